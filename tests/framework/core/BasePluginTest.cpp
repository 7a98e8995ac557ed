/*
 * Exercises the plug-in base through TestProduct, covering set-up order, content-type and preset
 * hooks, product and host information, audio preparation and processing, host slots and content
 * changes. Most tests build a SetUpProduct, which runs the adapter's set-up sequence against a
 * FakeHost in scratch folders. They then check parameter values, the shared log that TestProduct
 * and TestCore append to, and the counters and records FakeHost keeps. Changes made off the
 * message thread arrive only when DeferredUpdater::deliverAllPending runs, so tests that check
 * notifications or latency reports call it before asserting.
 */
#include "tests/framework/core/BasePluginTestProduct.h"

#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/PresetChangeDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#if JUCE_INTEL
 #include <xmmintrin.h>
#endif

using namespace base_plugin_test;

namespace
{
// Sets Gain to 0.25 under the preset name "Factory Default", so values taken from the default
// state can be told apart from the table's default Gain of 0.5.
const juce::String defaultStateWithGain (R"(<PluginState application="TestProduct"><ParametersState>)"
                                         R"(<Preset name="Factory Default"><Parameters><param name="Gain" value="0.25"/>)"
                                         R"(</Parameters></Preset></ParametersState></PluginState>)");

// Returns the position of the first matching log entry, or -1 when there is none; a missing entry
// therefore compares as earlier than any present one in the ordering checks.
int indexOf (const std::vector<std::string>& log, const std::string& entry)
{
    const auto found = std::find (log.begin(), log.end(), entry);
    return found == log.end() ? -1 : (int) std::distance (log.begin(), found);
}
} // namespace

//==============================================================================
TEST (BasePluginSetUp, BuildsQualityCopiesPresetTypeAndSlotsInOrder)
{
    Options options;
    options.defaultState = defaultStateWithGain;
    SetUpProduct setUp (options);
    auto& product = *setUp.product;
    auto& manager = product.getParameterManager();

    // Quality copies: new indices and names, the quality's value and items.
    ASSERT_NE (product.getQualityParameter(), nullptr);
    // Index 4 is the table's own "Processing Quality" entry, so the base keeps that parameter and
    // adds the real-time and offline copies under the indices it defines.
    EXPECT_EQ (product.getQualityParameter()->getIndex(), 4);
    EXPECT_EQ (manager.getParameterName (BasePlugin::realtimeQualityIndex), "Real-time Processing Quality");
    EXPECT_EQ (manager.getParameterName (BasePlugin::offlineQualityIndex), "Offline Processing Quality");
    // The offline copy starts with the quality's table value "Normal" and uses the same items.
    EXPECT_EQ (manager.getParameterText (BasePlugin::offlineQualityIndex), "Normal");

    // Content type 0: the preset ranges and "Preset Name".
    const auto& presets = product.getContentTypeInfo (0);
    EXPECT_EQ (presets.nameParameter, ParameterManager::presetNameIndex);
    ASSERT_EQ (presets.parameterRanges.size(), 1);
    // Range (0, 4) covers indices 0 to 3, which matches the default of four preset parameters in
    // Options.
    EXPECT_EQ (presets.parameterRanges[0], juce::Range<int> (0, 4));
    EXPECT_EQ (product.getNumContentTypes(), 1);
    EXPECT_NE (product.getContentChangeDetector (0), nullptr);
    // The user preset folder exists as a directory under the scratch roots once set-up is
    // complete.
    EXPECT_TRUE (product.getFolder ("UserPresets").isDirectory());

    // Host slots: the automatable preset parameters in index order.
    ASSERT_EQ (product.getNumHostSlots(), 3);
    EXPECT_EQ (product.getHostSlotParameter (0)->getName(), "Gain");
    EXPECT_EQ (product.getHostSlotParameter (1)->getName(), "Mix");
    EXPECT_EQ (product.getHostSlotParameter (2)->getName(), "Long Tail");
    EXPECT_EQ (product.findHostSlot (1), -1);

    // The name is "TestProduct" as getName returns it, not the product name "Test Product".
    EXPECT_EQ (product.getMidiControl().getApplicationName(), "TestProduct");

    // The core is filled before the editor exists; the default state comes after the editor.
    const auto& log = product.log;
    // Compares log positions, so each entry must be present; a missing one gives -1 and would
    // reverse the comparison.
    EXPECT_LT (indexOf (log, "createProcessingObjects"), indexOf (log, "core:push-begin"));
    EXPECT_LT (indexOf (log, "core:push-end"), indexOf (log, "createEditor"));
    EXPECT_LT (indexOf (log, "createEditor"), indexOf (log, "defaultStateLoaded"));
    // The editor is made exactly once during set-up.
    EXPECT_EQ (std::count (log.begin(), log.end(), "createEditor"), 1);

    // Made, but nothing of it runs before it shows.
    ASSERT_NE (product.getEditor(), nullptr);
    // The editor exists, but its timer stays stopped until it is shown.
    EXPECT_FALSE (product.getEditor()->isTimerRunning());

    // Host defaults and the current preset were taken after the default state was applied.
    EXPECT_FLOAT_EQ (setUp.parameter (0).getValue(), 0.25f);
    EXPECT_FLOAT_EQ (manager.getHostDefaultNormalised (0), 0.25f);
    const auto* current = product.getCurrentPreset (0);
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->getName(), "Factory Default");
    ASSERT_GT (current->getNumEntries(), 0);
    EXPECT_EQ (current->getEntry (0).index, 0);
    // Preset entries hold values as text, so the captured entry equals Gain's current text form.
    EXPECT_EQ (current->getEntry (0).value, setUp.parameter (0).getText());
}

TEST (BasePluginSetUp, ProductWithoutPresetsHasNoContentTypesOrSlots)
{
    Options options;
    // Without presets, no content type is registered, and lookups for type 0 return null instead
    // of failing.
    options.presets = false;
    SetUpProduct setUp (options);

    EXPECT_EQ (setUp.product->getNumContentTypes(), 0);
    EXPECT_EQ (setUp.product->getCurrentPreset (0), nullptr);
    EXPECT_EQ (setUp.product->getContentChangeDetector (0), nullptr);
    EXPECT_EQ (setUp.product->getNumHostSlots(), 0);

    // With an automation map, every one of the maxHostSlots slots is published, and each starts
    // unmapped until assignHostSlot fills it.
    options.hostAutomationMap = true;
    SetUpProduct mapped (options);
    EXPECT_EQ (mapped.product->getNumHostSlots(), BasePlugin::maxHostSlots);
    EXPECT_EQ (mapped.product->getHostSlotParameter (0), nullptr);
}

TEST (BasePluginSetUp, DescriptionRunTouchesNoUserFiles)
{
    // An LV2 description run, identified by its executable name, still gets an editor and three
    // slots but creates no config or tmp folder under the root.
    SetUpProduct setUp ({}, true, std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_LV2,
                                                                           HostEnvironment::descriptionRunExecutable));

    EXPECT_FALSE (setUp.folders.root.getChildFile ("config").exists());
    EXPECT_FALSE (setUp.folders.root.getChildFile ("tmp").exists());
    EXPECT_NE (setUp.product->getEditor(), nullptr);
    EXPECT_EQ (setUp.product->getNumHostSlots(), 3);
}

TEST (BasePluginSetUp, DestructionDeletesOnlyItsOwnTemporaryFolder)
{
    // Both products share one set of roots and are only initialised, which is enough to create
    // their temporary folders.
    TestSupport::TemporaryFolder folders;
    auto first = std::make_unique<TestProduct>();
    auto second = std::make_unique<TestProduct>();

    for (auto* product : { first.get(), second.get() })
    {
        product->setFolderRoots (folders.roots());
        product->initialise();
    }

    const auto firstTemporary = first->getFolders().getTemporaryFolder();
    const auto secondTemporary = second->getFolders().getTemporaryFolder();
    // Each instance gets its own temporary folder under the shared root.
    ASSERT_NE (firstTemporary, secondTemporary);
    ASSERT_TRUE (firstTemporary.isDirectory());
    ASSERT_TRUE (secondTemporary.isDirectory());

    // Destroying the first product removes its folder and leaves the second product's folder
    // untouched.
    first.reset();
    EXPECT_FALSE (firstTemporary.exists());
    EXPECT_TRUE (secondTemporary.isDirectory());
}

//==============================================================================
TEST (BasePluginHooks, DefaultPresetRangesAndContentTypeLookups)
{
    Options options;
    // A negative count still yields one range, empty and starting at 0, so it acts like zero
    // preset parameters.
    options.numPresetParameters = -3;
    TestProduct product (options);

    const auto ranges = product.createPresetParameterRanges();
    ASSERT_EQ (ranges.size(), 1);
    EXPECT_TRUE (ranges[0].isEmpty());
    EXPECT_EQ (ranges[0].getStart(), 0);

    EXPECT_EQ (product.getContentTypeIndex ("Presets"), 0);
    // The lookup is case-sensitive, so "presets" does not match.
    EXPECT_EQ (product.getContentTypeIndex ("presets"), -1);
    // The name comes back as "Presets" for any index, including 7, which is not a registered type.
    EXPECT_EQ (product.getContentTypeName (7), "Presets");
    EXPECT_EQ (product.getContentParameterIdBase (0), ParameterManager::presetNameIndex);
    // Only type 0 has an id base, namely the preset name index; other types report -1.
    EXPECT_EQ (product.getContentParameterIdBase (1), -1);
    EXPECT_EQ (product.getContentSettingsFolder (3), juce::File());
    EXPECT_EQ (product.getTailLengthSeconds(), 0.0);
}

TEST (BasePluginHooks, ContentTypeForParameterScansRangesInOrder)
{
    TestProduct product;
    // Registers the ranges [0, 10) and [20, 30) for type 0, leaving a gap from 10 to 19.
    product.setContentTypeInfo (0, makeRanges ({ { 0, 10 }, { 20, 30 } }), ParameterManager::presetNameIndex, {});

    // Range ends are exclusive, so 10 and 30 miss; 15 falls in the gap; 35 lies past every range
    // and -1 before them.
    const struct { int index; int type; } cases[] { { 0, 0 }, { 9, 0 }, { 10, -1 }, { 15, -1 }, { 25, 0 }, { 30, -1 }, { 35, -1 }, { -1, -1 } };

    for (const auto& c : cases)
        EXPECT_EQ (product.getContentTypeForParameter (c.index), c.type) << "index " << c.index;
}

TEST (BasePluginHooks, ContentTypeInfoOutsideTheTableIsIgnored)
{
    TestProduct product;

    // Type indices outside 0 to 31 are ignored everywhere: setting stores nothing, reading gives
    // an empty info with nameParameter -1, and notifying must not fail.
    for (const int type : { -1, 32, 1000 })
    {
        product.setContentTypeInfo (type, makeRanges ({ { 0, 5 } }), 7, "v");
        EXPECT_EQ (product.getContentTypeInfo (type).nameParameter, -1);
        EXPECT_TRUE (product.getContentTypeInfo (type).parameterRanges.isEmpty());
        product.notifyContentChanged (type);
    }

    // 31 is the highest index the table accepts, so it stores both the name parameter and the
    // version.
    product.setContentTypeInfo (31, makeRanges ({ { 0, 5 } }), 7, "v");
    EXPECT_EQ (product.getContentTypeInfo (31).nameParameter, 7);
    EXPECT_EQ (product.getContentTypeInfo (31).version, "v");
}

//==============================================================================
TEST (BasePluginProductInformation, WrapperTypeNames)
{
    // Unknown types stay inside the enumeration's range of values (0 to 15), as a newer JUCE could add them.
    using W = juce::AudioProcessor::WrapperType;
    // Each known wrapper type maps to its name, while 9 and 15, which have no name, give an empty
    // string.
    const struct { int type; const char* name; } cases[] {
        { 0, "Undefined" }, { 1, "VST" }, { 2, "VST3" }, { 3, "AU" }, { 4, "AUv3" },
        { 5, "AAX" }, { 6, "Standalone" }, { 7, "Unity" }, { 8, "LV2" }, { 9, "" }, { 15, "" }
    };

    TestProduct product;

    for (const auto& c : cases)
    {
        product.setHostEnvironment (std::make_unique<FixedHostEnvironment> ((W) c.type));
        EXPECT_EQ (product.getWrapperTypeName(), c.name) << "type " << c.type;
    }
}

TEST (BasePluginProductInformation, VersionDescription)
{
    // The format is wrapper name | 64bit | branch or release | build date | build id. "Release-2"
    // with a release version shows the version, "feature" keeps its branch name even with one, and
    // wrapper 9 leaves the first field empty.
    const struct { int wrapper; const char* branch; const char* release; const char* expected; } cases[] {
        { 5, "master", "", "AAX | 64bit | master | 2025-02-15 | ABCD1234" },
        { 2, "Release-2", "1.3.0", "VST3 | 64bit | 1.3.0 | 2025-02-15 | ABCD1234" },
        { 2, "release", "", "VST3 | 64bit | release | 2025-02-15 | ABCD1234" },
        { 8, "feature", "1.3.0", "LV2 | 64bit | feature | 2025-02-15 | ABCD1234" },
        { 9, "master", "", " | 64bit | master | 2025-02-15 | ABCD1234" },
    };

    for (const auto& c : cases)
    {
        Options options;
        options.branch = c.branch;
        options.releaseVersion = c.release;
        // Each case builds a fresh product, because the branch and release come from Options at
        // construction.
        TestProduct product (options);
        product.setHostEnvironment (std::make_unique<FixedHostEnvironment> ((juce::AudioProcessor::WrapperType) c.wrapper));
        EXPECT_EQ (product.getVersionDescription(), c.expected);
    }
}

TEST (BasePluginProductInformation, TestHostIsRecognisedByExecutableName)
{
    // "host.exe" matches in any letter case; the bare name, a longer name ending in it, and the
    // empty name are all rejected.
    const struct { const char* executable; bool testHost; } cases[] {
        { "host.exe", true }, { "HOST.EXE", true }, { "host", false }, { "myhost.exe", false }, { "", false }
    };

    for (const auto& c : cases)
        EXPECT_EQ (FixedHostEnvironment (juce::AudioProcessor::wrapperType_VST3, c.executable).isTestHost(), c.testHost)
            << c.executable;

    // JUCE's view of this process: the executable's file name, without its folders.
    const auto environment = createJuceHostEnvironment (juce::AudioProcessor::wrapperType_LV2);
    EXPECT_EQ (environment->getHostExecutableName(), "vornaxel_tests");
    EXPECT_EQ (environment->getWrapperType(), juce::AudioProcessor::wrapperType_LV2);
    // The wrapper type passes through unchanged, and this process counts neither as the test host
    // nor as a description run.
    EXPECT_FALSE (environment->isTestHost());
    EXPECT_FALSE (environment->isDescriptionRun());
}

//==============================================================================
TEST (BasePluginAudio, PreparationReportsRateAndBlockSizeChanges)
{
    SetUpProduct setUp;
    auto& product = *setUp.product;
    // Nothing is prepared before the first prepareToPlay call.
    EXPECT_FALSE (product.isPrepared());

    product.prepareToPlay (44100.0, 512);   // the rate the record already holds
    product.prepareToPlay (44100.0, 512);
    product.prepareToPlay (44100.0, 256);
    product.prepareToPlay (48000.0, 256);

    // After a release, the next preparation starts from silence as the first did.
    product.release();
    EXPECT_FALSE (product.isPrepared());
    product.prepareToPlay (48000.0, 256);
    // Repeats the same rate and size to show that a second call after a release reports no change.
    product.prepareToPlay (48000.0, 256);

    // The first call reports both changes even though 44100 is already recorded, and the repeat
    // reports none. 512 to 256 changes only the block size and 44100 to 48000 only the rate. After
    // the release, the next call reports both again.
    const std::vector<std::pair<bool, bool>> expected { { true, true }, { false, false }, { false, true }, { true, false },
                                                        { true, true }, { false, false } };
    EXPECT_EQ (product.prepareCalls, expected);
    EXPECT_TRUE (product.isPrepared());
    EXPECT_EQ (product.getSampleRateConstants().sampleRate, 48000.0);

    product.release();
    EXPECT_FALSE (product.isPrepared());
}

TEST (BasePluginAudio, ARefusedRateOrAPreparationWithoutMemoryLeavesItSilentUntilOneSucceeds)
{
    SetUpProduct setUp;
    auto& product = *setUp.product;
    int processed = 0;
    product.onProcess = [&processed] (ProcessContext&) { ++processed; };

    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    // Fills both channels with 1.0, processes one block, and returns the peak: 1 when the product
    // ran, 0 when the base silenced the output.
    const auto peakOfOnes = [&]
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 1.0f, buffer.getNumSamples());

        product.process (buffer, midi, false);
        return buffer.getMagnitude (0, buffer.getNumSamples());
    };

    product.prepareToPlay (48000.0, 32);
    EXPECT_FALSE (product.isUnusable());
    EXPECT_EQ (peakOfOnes(), 1.0f);
    // The one block processed so far ran the product, so processed becomes 1.
    EXPECT_EQ (processed, 1);

    // Refused before anything is made for them: the product never sees these rates.
    const auto infinity = std::numeric_limits<double>::infinity();
    // These rates are all refused: above highestRate or below lowestRate, infinite, NaN, denormal,
    // zero or negative.
    const double refused[] { SampleRateConstants::highestRate + 1.0, 1.0e7, 1.0e8, infinity, std::numeric_limits<double>::quiet_NaN(),
                             SampleRateConstants::lowestRate - 1.0, 7999.99, 4000.0, 3000.0, 1.0, 1.0e-300,
                             std::numeric_limits<double>::denorm_min(), 0.0, -0.0, -1.0, -48000.0, -infinity };

    for (const double rate : refused)
    {
        SCOPED_TRACE (rate);
        product.prepareCalls.clear();
        EXPECT_NO_THROW (product.prepareToPlay (rate, 32));
        // A refused rate never reaches prepare, keeps the last good record of 48000, silences the
        // output and stops the product from running, so processed stays at 1.
        EXPECT_TRUE (product.prepareCalls.empty());
        EXPECT_TRUE (product.isUnusable());
        EXPECT_FALSE (product.isPrepared());
        EXPECT_EQ (product.getSampleRateConstants().sampleRate, 48000.0);
        EXPECT_EQ (peakOfOnes(), 0.0f);
        EXPECT_EQ (processed, 1);
    }

    // Both bounds are accepted, so the accepted range is inclusive at each end.
    for (const double rate : { SampleRateConstants::lowestRate, SampleRateConstants::highestRate })
    {
        product.prepareToPlay (rate, 32);
        EXPECT_FALSE (product.isUnusable());
        EXPECT_EQ (product.getSampleRateConstants().sampleRate, rate);
        // Each bound runs one block, which brings processed to 3.
        EXPECT_EQ (peakOfOnes(), 1.0f);
    }

    // Memory runs out in the middle of a preparation: nothing reaches the host.
    product.onPrepare = [] { throw std::bad_alloc(); };
    // The bad_alloc thrown from prepare is caught inside prepareToPlay, and the product is left
    // unusable.
    EXPECT_NO_THROW (product.prepareToPlay (96000.0, 64));
    EXPECT_TRUE (product.isUnusable());
    EXPECT_FALSE (product.isPrepared());
    EXPECT_EQ (peakOfOnes(), 0.0f);
    // Still 3, because the silenced block did not run the product.
    EXPECT_EQ (processed, 3);

    // The same rate and size again: whatever was half made is made again in full.
    product.onPrepare = nullptr;
    product.prepareCalls.clear();
    // The rate and size are unchanged, yet prepare sees (true, true), because after a failed
    // preparation the next one rebuilds everything.
    product.prepareToPlay (96000.0, 64);
    const std::vector<std::pair<bool, bool>> full { { true, true } };
    EXPECT_EQ (product.prepareCalls, full);
    EXPECT_FALSE (product.isUnusable());
    EXPECT_TRUE (product.isPrepared());
    EXPECT_EQ (peakOfOnes(), 1.0f);
    // The block after recovery runs the product, which brings processed to 4.
    EXPECT_EQ (processed, 4);
}

TEST (BasePluginAudio, QualityFollowsTheHostsOfflineState)
{
    SetUpProduct setUp;
    auto& product = *setUp.product;
    auto& quality = *product.getQualityParameter();
    auto& realtime = *product.getRealtimeQualityParameter();
    auto& offline = *product.getOfflineQualityParameter();

    realtime.setFromText ("High", true);                 // takes effect at once while real-time
    EXPECT_EQ (quality.getText(), "High");
    offline.setFromText ("Ultra", true);                 // waits for the offline switch
    EXPECT_EQ (quality.getText(), "High");

    juce::AudioBuffer<float> buffer (2, 16);
    juce::MidiBuffer midi;
    product.prepareToPlay (44100.0, 16);

    // The offline switch is checked per processed block, not when the host flag changes.
    setUp.host->setNonRealtime (true);
    product.process (buffer, midi, true);                // a bypassed block does not switch
    EXPECT_EQ (quality.getText(), "High");
    // The first block that is not bypassed applies the offline setting "Ultra".
    product.process (buffer, midi, false);
    EXPECT_EQ (quality.getText(), "Ultra");
    EXPECT_TRUE (product.isOffline());

    realtime.setFromText ("Draft", true);                // not applied while offline
    EXPECT_EQ (quality.getText(), "Ultra");

    setUp.host->setNonRealtime (false);
    // Returning to real time applies "Draft", which was stored while offline but held back until
    // now.
    product.process (buffer, midi, false);
    EXPECT_EQ (quality.getText(), "Draft");

    // Preparation applies the setting of the host's current state.
    setUp.host->setNonRealtime (true);
    // Preparation reads the host's current offline state right away, with no block needed.
    product.prepareToPlay (44100.0, 16);
    EXPECT_EQ (quality.getText(), "Ultra");
}

TEST (BasePluginAudio, ContextCarriesTheBlockAndTheHostsLayout)
{
    SetUpProduct setUp;
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    ProcessContext seen;
    setUp.product->onProcess = [&seen] (ProcessContext& context) { seen = context; };

    // The bypass flag and the buffers pass to processBlock unchanged, and the channel counts come
    // from FakeHost's stereo buses.
    setUp.product->process (buffer, midi, true);

    EXPECT_EQ (seen.buffer, &buffer);
    EXPECT_EQ (seen.midi, &midi);
    EXPECT_EQ (seen.numInputChannels, 2);
    EXPECT_EQ (seen.numOutputChannels, 2);
    EXPECT_TRUE (seen.bypassed);
}

TEST (BasePluginAudio, DenormalsAreFlushedInsideProcessingOnly)
{
    SetUpProduct setUp;
    juce::AudioBuffer<float> buffer (2, 8);
    juce::MidiBuffer midi;

    // The smallest normal float divided by 4 gives a subnormal unless denormals are flushed;
    // volatile keeps the compiler from folding the division.
    volatile float smallest = std::numeric_limits<float>::min();
    volatile float divisor = 4.0f;
    // Starts at -1, so a result of 0 shows the callback ran and its division was flushed.
    float inside = -1.0f;
    setUp.product->onProcess = [&] (ProcessContext&) { inside = smallest / divisor; };

   #if JUCE_INTEL
    const auto hostRegister = _mm_getcsr();
    unsigned int insideRegister = 0;
    // On Intel, this replaces the callback with one that also records the control register seen
    // inside processing.
    setUp.product->onProcess = [&] (ProcessContext&) { insideRegister = _mm_getcsr(); inside = smallest / divisor; };
   #endif

    setUp.product->process (buffer, midi, false);
    EXPECT_EQ (inside, 0.0f);

   #if JUCE_INTEL
    EXPECT_EQ (insideRegister & 0x8040u, 0x8040u);   // flush-to-zero and denormals-are-zero
    // The host's register is restored once processing returns.
    EXPECT_EQ (_mm_getcsr(), hostRegister);
   #endif

    // The host's own arithmetic still produces denormals afterwards.
    const float outside = smallest / divisor;
    EXPECT_GT (outside, 0.0f);
    EXPECT_EQ (std::fpclassify (outside), FP_SUBNORMAL);
}

TEST (BasePluginAudio, LatencyRelevantChangesReachTheHost)
{
    struct LatentProduct : TestProduct
    {
        int getLatencySamples() const override
        {
            // Reports 64 samples while Long Tail (index 3, marked affectLatency in the table) is
            // on, and 0 otherwise.
            return getParameterManager().getParameter (3)->getBoolValue() ? 64 : 0;
        }
    };

    TestSupport::TemporaryFolder folders;
    FakeHost host;
    LatentProduct product;
    // Set up by hand, without publishing slots or creating a core; latency reporting needs only
    // the adapter and initialise.
    product.setAdapter (&host);
    product.setFolderRoots (folders.roots());
    product.initialise();

    // A change made on this thread reaches the host at once, as a single latency change.
    product.getParameterManager().getParameter (3)->setBoolValue (true, true);
    EXPECT_EQ (host.getLatencySamples(), 64);
    EXPECT_EQ (host.latencyChanges, 1);

    // From another thread the report waits for the message thread.
    std::thread writer ([&] { product.getParameterManager().getParameter (3)->setBoolValue (false, true); });
    writer.join();
    EXPECT_EQ (host.getLatencySamples(), 64);
    // Delivering pending updates on this thread applies the deferred report, bringing latency back
    // to 0.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (host.getLatencySamples(), 0);
}

//==============================================================================
TEST (BasePluginHostSlots, HostWritesAreNotEchoedButOtherChangesAre)
{
    SetUpProduct setUp;
    auto& host = *setUp.host;
    auto& mix = setUp.parameter (2);
    // Mix, parameter 2, sits in slot 1, since slots follow index order among the automatable
    // preset parameters.
    ASSERT_EQ (setUp.product->findHostSlot (2), 1);

    // The host's write goes through writeHostSlot. It sets Mix's normalised value, meaning 70 on
    // its 0 to 100 range, and caches 0.7 for the slot, but sends nothing back to the host.
    host.getParameters()[1]->setValue (0.7f);
    EXPECT_FLOAT_EQ (mix.getNormalisedValue(), 0.7f);
    EXPECT_FLOAT_EQ (setUp.product->getHostSlotCachedValue (1), 0.7f);
    EXPECT_TRUE (host.parameterChanges.empty());

    // The same value set from elsewhere reaches the host.
    mix.setNormalisedValue (0.2f, false);
    mix.setNormalisedValue (0.7f, true);
    ASSERT_EQ (host.parameterChanges.size(), 1u);
    EXPECT_EQ (host.parameterChanges[0].first, 1);
    EXPECT_FLOAT_EQ (host.parameterChanges[0].second, 0.7f);

    // An unmapped parameter never reaches the host.
    setUp.parameter (1).setIntValue (1, true);
    EXPECT_EQ (host.parameterChanges.size(), 1u);

    // Gestures are reported under slot 1, not under Mix's parameter index 2.
    mix.beginChangeGesture();
    mix.endChangeGesture();
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 1", "end 1" }));
}

TEST (BasePluginHostSlots, AssignAndUnassignKeepOneSlotPerParameter)
{
    Options options;
    options.hostAutomationMap = true;
    SetUpProduct setUp (options);
    auto& product = *setUp.product;
    auto& gain = setUp.parameter (0);

    // Assigning with notification counts one parameterInfoChanged at the host.
    product.assignHostSlot (4, &gain, true);
    EXPECT_EQ (product.findHostSlot (0), 4);
    EXPECT_EQ (setUp.host->parameterInfoChanges, 1);

    // Each of these assignments is refused without notice: Gain already has slot 4, slot 4 is
    // taken, Mode is not automatable, and maxHostSlots is one past the last slot.
    product.assignHostSlot (9, &gain, true);              // already mapped: stays in 4
    product.assignHostSlot (4, &setUp.parameter (2), true); // slot taken
    product.assignHostSlot (5, &setUp.parameter (1), true); // not automatable
    product.assignHostSlot (BasePlugin::maxHostSlots, &setUp.parameter (2), true);
    EXPECT_EQ (product.findHostSlot (0), 4);
    EXPECT_EQ (product.getHostSlotParameter (9), nullptr);
    EXPECT_EQ (product.findHostSlot (2), -1);
    EXPECT_EQ (setUp.host->parameterInfoChanges, 1);

    // Unassigning a parameter with no slot does nothing and sends no notice.
    product.unassignHostSlot (&setUp.parameter (2));      // unmapped: no notice
    EXPECT_EQ (setUp.host->parameterInfoChanges, 1);
    product.unassignHostSlot (&gain);
    EXPECT_EQ (product.findHostSlot (0), -1);
    EXPECT_EQ (product.getHostSlotParameter (4), nullptr);
    EXPECT_EQ (setUp.host->parameterInfoChanges, 2);

    // An empty slot keeps what the host wrote to it.
    setUp.host->getParameters()[4]->setValue (0.75f);
    EXPECT_FLOAT_EQ (setUp.host->getParameters()[4]->getValue(), 0.75f);
}

TEST (BasePluginHostSlots, AutomationMapRoundTrip)
{
    Options options;
    options.hostAutomationMap = true;
    SetUpProduct source (options);
    // Mix goes to slot 0 and Gain to slot 5, without host notification.
    source.product->assignHostSlot (0, &source.parameter (2), false);
    source.product->assignHostSlot (5, &source.parameter (0), false);

    const auto map = source.product->createHostAutomationMap();
    EXPECT_EQ (map["name"].toString(), "TestProduct");
    EXPECT_EQ (map["ver"].toString(), "1.2.5");
    ASSERT_EQ (map.getNumChildren(), 2);
    // Children follow slot order, and their index attribute is the slot plus one, so slot 0 is
    // written as "1" and slot 5 as "6".
    EXPECT_EQ (map.getChild (0)["index"].toString(), "1");
    EXPECT_EQ (map.getChild (0)["param"].toString(), "Mix");
    EXPECT_EQ (map.getChild (1)["index"].toString(), "6");

    SetUpProduct target (options);
    target.product->assignHostSlot (3, &target.parameter (3), false);

    auto foreign = map.createCopy();
    foreign.setProperty ("name", "OtherProduct", nullptr);
    // A map carrying another product's name is ignored, so the target keeps Long Tail in slot 3.
    target.product->restoreHostAutomationMap (foreign);
    EXPECT_EQ (target.product->findHostSlot (3), 3);

    auto upperCase = map.createCopy();
    upperCase.setProperty ("name", "TESTPRODUCT", nullptr);
    // The name match ignores letter case. Restoring replaces the whole mapping, which moves Mix
    // and Gain into place and clears Long Tail's slot.
    target.product->restoreHostAutomationMap (upperCase);
    EXPECT_EQ (target.product->findHostSlot (2), 0);
    EXPECT_EQ (target.product->findHostSlot (0), 5);
    EXPECT_EQ (target.product->findHostSlot (3), -1);
}

//==============================================================================
TEST (BasePluginContent, NotificationsFoldPerTypeInAscendingOrder)
{
    TestProduct product;
    std::vector<int> calls;
    product.setContentChangedCallback ([&calls] (int type) { calls.push_back (type); });

    // Notifications raised off the message thread are queued rather than calling back at once.
    std::thread audio ([&product]
    {
        product.notifyContentChanged (3);
        product.notifyContentChanged (3);
        product.notifyContentChanged (0);
    });
    audio.join();

    EXPECT_TRUE (calls.empty());
    DeferredUpdater::deliverAllPending();
    // The two notices for type 3 fold into one call, and delivery runs in ascending type order, so
    // 0 comes before 3.
    EXPECT_EQ (calls, (std::vector<int> { 0, 3 }));

    // A second delivery finds nothing queued and makes no call.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (calls.size(), 2u);
}

TEST (BasePluginContent, ContentChangeBracketsTheCoreAndClearsTheModifiedMark)
{
    SetUpProduct setUp;
    auto& product = *setUp.product;
    auto* detector = product.getContentChangeDetector (0);
    std::vector<int> changed;
    product.setContentChangedCallback ([&changed] (int type) { changed.push_back (type); });
    // Clears the set-up entries so that only the core's bracket calls remain to compare.
    product.log.clear();

    Preset item;
    item.setName ("Warm");
    item.addEntry (0, "0.75");
    item.getInfo().origin = "factory";

    product.beginContentChange (0);
    EXPECT_TRUE (detector->isSuppressed());
    // Inside the bracket the detector is suppressed, so changing Mix adds no modified mark.
    setUp.parameter (2).setValue (10.0f, true);   // a change inside the bracket marks nothing
    product.loadContentItem (&item, 0);
    // Ending the bracket applies the item's name and info, lifts the suppression and queues the
    // change notice, which arrives at the delivery below.
    product.endContentChange (&item, 0, true);
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (product.log, (std::vector<std::string> { "core:begin-0", "core:end-0" }));
    EXPECT_EQ (product.getContentNameText (0), "Warm");
    EXPECT_FALSE (detector->isSuppressed());
    EXPECT_EQ (changed, std::vector<int> { 0 });
    EXPECT_EQ (product.getCurrentItemInfo (0).origin, "factory");
    EXPECT_EQ (product.getCurrentPreset (0)->getName(), "Warm");
    EXPECT_FLOAT_EQ (setUp.parameter (0).getValue(), 0.75f);
    // Loading the item resets every parameter it does not list, so Mix goes back to its table
    // default of 50.
    EXPECT_FLOAT_EQ (setUp.parameter (2).getValue(), 50.0f);   // unlisted: back to its default

    // Exactly one leading mark is removed.
    product.setContentNameText ("**Warm", 0);
    product.beginContentChange (0);
    // With no item, ending the change only strips one leading mark from the current name.
    product.endContentChange (nullptr, 0, false);
    EXPECT_EQ (product.getContentNameText (0), "*Warm");
}

TEST (BasePluginContent, SelectingTheUnchangedCurrentItemIsSkipped)
{
    SetUpProduct setUp;
    auto& product = *setUp.product;

    Preset item;
    item.setName ("Warm");
    item.addEntry (0, "0.75");
    item.getInfo().origin = "factory";
    // Loads "Warm" once so that it becomes the current item.
    product.selectContentItem (&item, 0, true);
    DeferredUpdater::deliverAllPending();
    product.log.clear();

    // Selecting the same item while the name still matches is skipped, and nothing reaches the
    // core.
    product.selectContentItem (&item, 0, true);
    EXPECT_TRUE (product.log.empty());

    // The modified mark makes the names differ, so the item is loaded again.
    setUp.parameter (0).setValue (0.1f, true);
    DeferredUpdater::deliverAllPending();
    ASSERT_EQ (product.getContentNameText (0), "*Warm");
    product.selectContentItem (&item, 0, true);
    // The two log entries are the core's begin and end for type 0, which shows the item was loaded
    // again.
    EXPECT_EQ (product.log.size(), 2u);
    EXPECT_EQ (product.getContentNameText (0), "Warm");
    EXPECT_FLOAT_EQ (setUp.parameter (0).getValue(), 0.75f);
}

TEST (BasePluginContent, CaptureKeepsTheTargetsVersionWhenTheTypeHasNone)
{
    SetUpProduct setUp;
    Preset target;
    target.setVersion ("7");

    // Type 0 was registered with no version, so the capture leaves the target's "7" as it is.
    setUp.product->capturePreset (&target, 0);
    EXPECT_EQ (target.getVersion(), "7");

    setUp.product->setContentTypeInfo (0, makeRanges ({ { 0, 4 } }), ParameterManager::presetNameIndex, "2");
    setUp.product->capturePreset (&target, 0);
    EXPECT_EQ (target.getVersion(), "2");
    // After type 0 is given version "2" and range (0, 4), the capture stamps "2" and stores one
    // entry for each of the four indices.
    EXPECT_EQ (target.getNumEntries(), 4);
}

TEST (BasePluginContent, ReloadParameterFromPresetRestoresOnlyListedIndices)
{
    SetUpProduct setUp;
    auto& gain = setUp.parameter (0);
    const auto stored = gain.getValue();

    gain.setValue (0.9f, true);
    // Gain is listed in the current preset, so reloading restores its stored value.
    setUp.product->reloadParameterFromPreset (0);
    EXPECT_FLOAT_EQ (gain.getValue(), stored);

    auto& aux = setUp.parameter (6);   // outside every type's ranges
    aux.setValue (0.3f, true);
    // Aux has no entry to restore, so its value stays as set.
    setUp.product->reloadParameterFromPreset (6);
    EXPECT_FLOAT_EQ (aux.getValue(), 0.3f);
}
