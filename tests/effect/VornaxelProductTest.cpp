/*
 * Exercises the Vornaxel product through a ProductRig that owns the processor, its product and its
 * core. Most tests build a fresh rig, often call makeNeutral, set parameters by text before
 * prepare, then render and measure where the strongest echo lands. Some checks read state straight
 * after setText with no new prepare or render, so the processor must report latency, tail and
 * times immediately. RecordingVornaxel swaps in a core and a MIDI handler that append to one
 * shared log, so the order of MIDI events and core calls inside a block can be compared. The last
 * tests load every factory preset and delay model in turn on one prepared rig.
 */
#include "tests/effect/AllocationCounter.h"
#include "tests/effect/VornaxelProductRig.h"

#include "framework/content/ContentSource.h"
#include "framework/content/FactoryPackageKey.h"
#include "framework/content/FileNames.h"
#include "framework/content/PresetsPackageContent.h"

#include <gtest/gtest.h>

using namespace vornaxel_product_test;

namespace
{
    // Sample rate for most tests; the long-delay test prepares at the lowest supported rate
    // instead.
    constexpr double rate = 44100.0;

    // Stops at the first NaN or infinity on either channel; an empty Stereo returns true.
    bool allFinite (const Stereo& s)
    {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
                return false;

        return true;
    }

    /** Samples from the impulse to the strongest echo on the left. */
    double firstEchoSeconds (ProductRig& rig, double longestSeconds)
    {
        // The impulse sits 100 samples in, so the peak search and the subtraction below both start
        // from it.
        const std::size_t at = 100;
        // Leaves a 50 ms margin past the longest expected echo, e.g. (0.25 + 0.05) * 44100 =
        // 13230, so 13330 samples.
        const auto length = at + (std::size_t) ((longestSeconds + 0.05) * rig.sampleRate);
        const auto out = rig.render (impulse (length, at), 512);
        // The peak's distance from the impulse, divided by the rate, gives seconds.
        return (double) (peakPosition (out.left, at, length) - at) / rig.sampleRate;
    }
}

//==============================================================================
TEST (Vornaxel, ReportsTheLatencyOfEachProcessingQuality)
{
    ProductRig rig;
    rig.prepare (rate, 512);
    // After prepare, with no quality set yet, the processor reports 42 samples.
    EXPECT_EQ (rig.processor->getLatencySamples(), 42);

    // Normal and High share 42 samples; Draft is lower and Ultra higher.
    const std::pair<const char*, int> cases[] { { "Draft", 26 }, { "Normal", 42 }, { "High", 42 }, { "Ultra", 58 } };

    for (const auto& [quality, latency] : cases)
    {
        // Latency is read right after the quality change, with no new prepare.
        rig.setQuality (quality);
        EXPECT_EQ (rig.processor->getLatencySamples(), latency) << quality;
    }
}

TEST (Vornaxel, NamesItsContentKindsAndLayoutIdentifiers)
{
    ProductRig rig;
    auto& product = rig.product();

    EXPECT_EQ (product.getContentTypeName (1), "Delay Models");
    EXPECT_EQ (product.getContentTypeIndex ("Delay Models"), 1);
    // Name lookup is case-sensitive: a different case gives -1.
    EXPECT_EQ (product.getContentTypeIndex ("delay models"), -1);
    EXPECT_EQ (product.getPresetFileExtension (0), ".vxprs");
    EXPECT_EQ (product.getPresetFileExtension (1), ".vxdmprs");
    // The folder is still defined, as a child named after the content type inside the user store,
    // even though no user content object exists.
    EXPECT_EQ (product.getUserContentFolder (1), product.getFolder (PluginFolders::userStoreName).getChildFile ("Delay Models"));
    // Delay models come from the factory package and from user content paths, never a user folder.
    EXPECT_EQ (product.getUserContent (1), nullptr);

    const auto& info = product.getContentTypeInfo (1);
    EXPECT_EQ (info.nameParameter, Index::delayModelIndex);
    ASSERT_EQ (info.parameterRanges.size(), 1);
    // juce::Range excludes its end, so the delay model owns parameters 34 to 47.
    EXPECT_EQ (info.parameterRanges[0], juce::Range<int> (34, 48));

    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    // The ID depends on the channel sets and the flag; in and out layouts that differ, as in the
    // last case, give 0.
    EXPECT_EQ (product.getPluginIDForMainBusConfig (stereo, stereo, false), 0x6A636161);
    EXPECT_EQ (product.getPluginIDForMainBusConfig (stereo, stereo, true), 0x6A796161);
    EXPECT_EQ (product.getPluginIDForMainBusConfig (mono, mono, false), 0x6A636162);
    EXPECT_EQ (product.getPluginIDForMainBusConfig (mono, mono, true), 0x6A796162);
    EXPECT_EQ (product.getPluginIDForMainBusConfig (mono, stereo, false), 0);
}

TEST (Vornaxel, FreshInstanceIsDoubleSWithDigital42AndRestoreFactoryBringsItBack)
{
    ProductRig rig;
    auto& product = rig.product();

    // Run on the fresh instance and again after loadDefaultState, so both paths must reach the
    // same state.
    auto expectFactoryState = [&]
    {
        EXPECT_EQ (product.getContentNameText (Vornaxel::presetContentType), "Double S");
        EXPECT_EQ (rig.parameter (Index::delayModelIndex).getText(), "Digital 42");
        EXPECT_EQ (rig.parameter (3).getText(), "Mode A");
        EXPECT_EQ (rig.parameter (6).getText(), "1/8");
        EXPECT_EQ (rig.parameter (8).getText(), "1/8");
        EXPECT_NEAR (rig.parameter (11).getValue(), 28.3797f, 1e-4f);
        EXPECT_NEAR (rig.parameter (20).getValue(), 10433.5f, 0.1f);
        EXPECT_NEAR (rig.parameter (32).getValue(), -4.40553f, 1e-4f);
        EXPECT_EQ (rig.parameter (qualityIndex).getText(), "Normal");

        // The model's own values arrived with it, and the echoes follow 1/8 at 120 bpm.
        Preset model;
        auto* models = product.getFactoryContent (Vornaxel::delayModelContentType);
        ASSERT_NE (models, nullptr);
        // Parses the factory model's XML text against the live parameter manager; every entry it
        // holds must then match a parameter.
        ASSERT_TRUE (model.readFromXmlText (models->readItemText ("Digital 42"), &product.getParameterManager(), false));

        for (const auto& entry : model.getEntries())
        {
            // Parsing the entry's text through a clone of the same parameter compares values in
            // the parameter's own units, not as strings.
            auto expected = rig.parameter (entry.index).clone (-1, "expected");
            expected->setFromText (entry.value, false);
            EXPECT_EQ (rig.parameter (entry.index).getValue(), expected->getValue()) << rig.parameter (entry.index).getName();
        }

        // At 120 bpm a quarter note is 0.5 s, so an eighth is 0.25 s on each side.
        for (int side = 0; side < 2; ++side)
            EXPECT_DOUBLE_EQ (rig.core().getExactDelaySeconds (side), 0.25);
    };

    expectFactoryState();

    // The model is changed both by parameter text and by loading content, and both quality
    // settings are moved, so loadDefaultState must undo each of these.
    rig.setText (Index::delayModelIndex, "Digital Delay");
    rig.product().loadContentItemByName ("Tape Echo", Vornaxel::delayModelContentType);
    rig.setText (3, "Off");
    rig.setText (6, "1/2");
    rig.setText (qualityIndex, "Ultra");
    rig.setText (BasePlugin::realtimeQualityIndex, "Ultra");

    product.loadDefaultState();
    expectFactoryState();
}

TEST (Vornaxel, FirstEchoArrivesAtTheSyncedNoteLength)
{
    struct Case
    {
        double bpm;
        const char* duration;
        const char* scale;
        double seconds;
    };

    // Dotted is 1.5 times and triplet 2/3 of the note. For example, 1/2 triplet at 100 bpm is 0.6
    // * 2 * 2/3 = 0.8 s, and 1/64 at 150 bpm is 0.4 / 16 = 0.025 s.
    const Case cases[] {
        { 120.0, "1/8", "Full", 0.25 },
        { 120.0, "1/8", "Dotted", 0.375 },
        { 120.0, "1/8", "Triplet", 0.25 * 2.0 / 3.0 },
        { 120.0, "1/4", "Full", 0.5 },
        { 90.0, "1/16", "Full", 60.0 / 90.0 / 4.0 },
        { 150.0, "1/64", "Full", 60.0 / 150.0 / 16.0 },
        { 100.0, "1/2", "Triplet", 60.0 / 100.0 * 2.0 * 2.0 / 3.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " bpm " + c.duration + " " + c.scale);
        // A fresh rig for each case, with tempo and note set before prepare, so no glide from an
        // earlier length affects the echo.
        ProductRig rig;
        rig.makeNeutral();
        rig.playHead.bpm = c.bpm;
        rig.setText (6, c.duration);
        rig.setText (7, c.scale);
        rig.prepare (rate, 512);

        // Eight samples of tolerance, about 0.18 ms at 44100 Hz.
        EXPECT_NEAR (firstEchoSeconds (rig, c.seconds), c.seconds, 8.0 / rate);
    }
}

TEST (Vornaxel, HostTempoChangeMovesTheEcho)
{
    ProductRig rig;
    rig.makeNeutral();
    rig.prepare (rate, 512);
    EXPECT_NEAR (firstEchoSeconds (rig, 0.25), 0.25, 8.0 / rate);

    // 1/8 at 80 bpm; the first block at the new tempo carries it to the core.
    rig.playHead.bpm = 80.0;
    rig.settle();
    // At 80 bpm a quarter is 0.75 s, so an eighth is 0.375 s.
    EXPECT_DOUBLE_EQ (rig.core().getExactDelaySeconds (0), 0.375);
    EXPECT_NEAR (firstEchoSeconds (rig, 0.375), 0.375, 8.0 / rate);
}

TEST (Vornaxel, FreeTimesAreCutToATenthOfAMillisecond)
{
    ProductRig rig;
    rig.makeNeutral();
    // With sync off and the link off, each side takes its own free time in milliseconds.
    rig.setText (Index::syncModeIndex, "None");
    rig.setText (Index::linkDelayIndex, "Off");
    rig.setText (Index::delayLeftTimeIndex, "123.456");
    rig.setText (Index::delayRightTimeIndex, "400");
    rig.prepare (rate, 512);

    // The core keeps the exact 123.456 ms; the next check expects the rendered echo at 123.4 ms.
    EXPECT_NEAR (rig.core().getExactDelaySeconds (0), 0.123456, 1e-7);
    EXPECT_NEAR (firstEchoSeconds (rig, 0.13), 0.1234, 8.0 / rate);
    // The tail runs 0.3 s past the longer side: 0.4 + 0.3 = 0.7 s.
    EXPECT_NEAR (rig.core().getTailLength(), 0.7, 1e-9);
}

TEST (Vornaxel, LongNotesAtSlowTempiHoldAtTheLongestDelay)
{
    // A dotted whole note at 30 bpm is 12 s; the line holds 10 s.
    ProductRig rig;
    rig.makeNeutral();
    rig.playHead.bpm = 30.0;
    rig.setText (6, "1/1");
    rig.setText (7, "Dotted");
    const auto lowRate = SampleRateConstants::lowestRate;
    rig.prepare (lowRate, 512);

    // The product reports the full note length: at 30 bpm a quarter is 2 s, a whole 8 s and a
    // dotted whole 12 s. The core clamps that to its maximum.
    EXPECT_DOUBLE_EQ (rig.product().getSyncedLeftDelaySeconds(), 12.0);
    EXPECT_DOUBLE_EQ (rig.core().getExactDelaySeconds (0), VornaxelCore::maximumDelaySeconds);

    const std::size_t at = 100;
    // Renders 10.2 s so the clamped echo at 10 s falls inside the buffer.
    const auto length = at + (std::size_t) (10.2 * lowRate);
    const auto out = rig.render (impulse (length, at), 512);
    // Nothing sounds before 9.9 s, so no echo sits at a wrapped or shortened length.
    EXPECT_LT (peakLevel (out.left, at + 1, at + (std::size_t) (9.9 * lowRate)), 1e-6);
    EXPECT_NEAR ((double) (peakPosition (out.left, at, length) - at) / lowRate, 10.0, 4.0 / lowRate);
}

TEST (Vornaxel, RecordsAndTimesFollowTheParametersWhateverTheDefaultStateHolds)
{
    // No default state: the table's own "1/4" "Full" in "Host", which the push of every
    // parameter at set-up never reports to the product.
    struct WithoutDefaultState final : Vornaxel
    {
        // With no XML and size 0 the product has no default state, so the parameters stay at their
        // table values.
        const char* getDefaultStateXml() const override  { return nullptr; }
        int getDefaultStateXmlSize() const override      { return 0; }
    };

    ProductRig rig ([] { return std::make_unique<WithoutDefaultState>(); });

    for (int side = 0; side < 2; ++side)
    {
        // Note index 8 with the full modifier is the table's 1/4.
        EXPECT_EQ (rig.product().getNoteRate (side).getNoteIndex(), 8);
        EXPECT_EQ (rig.product().getNoteRate (side).getModifier(), NoteRate::full);
        // A quarter at 120 bpm is 0.5 s.
        EXPECT_DOUBLE_EQ (rig.core().getExactDelaySeconds (side), 0.5);
    }
}

TEST (Vornaxel, TailFollowsTheDelay)
{
    ProductRig rig;
    rig.makeNeutral();
    rig.prepare (rate, 512);
    const auto shortTail = rig.processor->getTailLengthSeconds();
    // The 1/8 delay of 0.25 s plus at least 0.3 s.
    EXPECT_GT (shortTail, 0.25 + 0.3);

    rig.setText (6, "1/2");
    // 1/2 at 120 bpm is 1 s, 0.75 s longer than 1/8, and the tail must grow by more than that with
    // no new prepare.
    EXPECT_GT (rig.processor->getTailLengthSeconds(), shortTail + 0.75);

    rig.setText (11, "110");
    rig.setText (12, "110");
    // With parameters 11 and 12 set to 110, the processor reports an infinite tail.
    EXPECT_EQ (rig.processor->getTailLengthSeconds(), std::numeric_limits<double>::infinity());
}

TEST (Vornaxel, OutputIsTheSameForAnyBlockSize)
{
    // 3000 samples of two sines followed by silence, so the rest of the 30000 samples holds only
    // repeats.
    Stereo input (30000);

    for (std::size_t i = 0; i < 3000; ++i)
    {
        input.left[i] = 0.3f * (float) std::sin (0.03 * (double) i);
        input.right[i] = 0.2f * (float) std::sin (0.05 * (double) i);
    }

    std::vector<Stereo> outputs;

    // Sizes include 1, an odd 37 and sizes on either side of 512; each rig is prepared with the
    // block size it then renders in.
    for (const int blockSize : { 512, 1, 37, 250, 4096 })
    {
        ProductRig rig;
        rig.prepare (rate, blockSize);
        outputs.push_back (rig.render (input, blockSize));
    }

    // Makes sure the repeats are audible, so matching outputs are not just matching silence.
    EXPECT_GT (peakLevel (outputs[0].left, 3000, 30000), 0.01);

    for (std::size_t k = 1; k < outputs.size(); ++k)
    {
        EXPECT_EQ (outputs[k].left, outputs[0].left) << k;
        EXPECT_EQ (outputs[k].right, outputs[0].right) << k;
    }
}

TEST (Vornaxel, MonoInputFeedsBothSidesOfTheCore)
{
    ProductRig rig;
    rig.makeNeutral();
    rig.setText (27, "0");      // right echo to the left too: the right side must carry signal

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // Mono in with stereo out is accepted.
    ASSERT_TRUE (rig.processor->setBusesLayout (layout));

    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    // Mono in with mono out is refused.
    EXPECT_FALSE (rig.processor->checkBusesLayoutSupported (layout));

    rig.setText (27, "100");
    rig.prepare (rate, 512);
    auto input = impulse (20000, 100);
    // Only the left input carries the impulse.
    std::fill (input.right.begin(), input.right.end(), 0.0f);
    const auto out = rig.render (input, 512);

    // The right channel held no input, yet its echo sounds: the core read the left for both.
    EXPECT_NEAR ((double) (peakPosition (out.right, 100, 20000) - 100) / rate, 0.25, 8.0 / rate);
    // The echo must carry real level, not just a faint peak.
    EXPECT_GT (peakLevel (out.right, 100, 20000), 0.1);
}

//==============================================================================
namespace
{
    /** Records the core's pieces and the MIDI messages in the order they happen. */
    struct RecordingVornaxel final : Vornaxel
    {
        // Logs each call's sample count, then runs the real processing, so the audio output is
        // unchanged.
        struct RecordingCore final : VornaxelCore
        {
            RecordingCore (BasePlugin& owner, std::vector<juce::String>& log) : VornaxelCore (owner), events (log) {}

            void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n, bool bypassed) override
            {
                events.push_back ("core " + juce::String (n));
                VornaxelCore::processStereo (inL, inR, outL, outR, n, bypassed);
            }

            // Refers to the owning product's log, so the core must not outlive the product.
            std::vector<juce::String>& events;
        };

        std::unique_ptr<QuillstoneEffectCore> createCore() override
        {
            return std::make_unique<RecordingCore> (*this, events);
        }

        // Logs only the controller value and does not call the base handler, so these events
        // change no parameter.
        void handleMidiMessage (const juce::MidiMessage& message) override
        {
            events.push_back ("midi " + juce::String (message.getControllerValue()));
        }

        std::vector<juce::String> events;
    };
}

TEST (Vornaxel, MidiEventsSplitTheBlockAndLateOnesCarryOver)
{
    ProductRig rig ([] { return std::make_unique<RecordingVornaxel>(); });
    // The cast is valid because the rig's factory built a RecordingVornaxel.
    auto& events = static_cast<RecordingVornaxel&> (rig.product()).events;
    rig.prepare (rate, 64);

    struct Case
    {
        const char* name;
        std::vector<int> positions;     // in the first block; each event's value is its order
        std::vector<juce::String> expected;
    };

    // Each event splits the block at its position, and events at the same position come before the
    // core call that follows them. An event at 70 in a 64-sample block moves to position 6 of the
    // next block, giving core 64, core 6, midi 0, core 58.
    const Case cases[] {
        { "none", {}, { "core 64", "core 64" } },
        { "0, 10, 10", { 0, 10, 10 }, { "midi 0", "core 10", "midi 1", "midi 2", "core 54", "core 64" } },
        { "at the end", { 63 }, { "core 63", "midi 0", "core 1", "core 64" } },
        { "beyond the block", { 70 }, { "core 64", "core 6", "midi 0", "core 58" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        events.clear();
        // 128 samples in two 64-sample blocks; events go only into the first block, with each
        // event's value set to its order.
        rig.render (Stereo (128), 64, [&] (int start, juce::MidiBuffer& midi)
        {
            if (start == 0)
                for (int i = 0; i < (int) c.positions.size(); ++i)
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, i), c.positions[(size_t) i]);
        });

        EXPECT_EQ (events, c.expected);
    }
}

TEST (Vornaxel, AControllerTogglingSyncConvertsTheTimesWithoutAllocating)
{
    ProductRig rig;
    rig.makeNeutral();
    rig.prepare (rate, 64);
    auto& sync = rig.parameter (Index::syncIndex);
    // Controller 30 now drives the sync switch.
    rig.product().getMidiControl().assign (&sync, 30);

    auto toggle = [&] (int value)
    {
        juce::MidiBuffer midi;
        // The event at sample 5 splits the block, so the switch happens partway through the
        // processing call.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 30, value), 5);
        // The buffers are created before the counter starts, so only allocations inside
        // processBlock are counted.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();

        AllocationCounter counter;
        rig.processor->processBlock (buffer, midi);
        return counter.getAllocations();
    };

    // "1/8" at 120 bpm becomes 250 ms, and 375 ms comes back as a dotted eighth.
    EXPECT_EQ (toggle (0), 0u);
    EXPECT_EQ (rig.parameter (Index::syncModeIndex).getText(), "None");
    EXPECT_FLOAT_EQ (rig.parameter (Index::delayLeftTimeIndex).getValue(), 250.0f);

    // Both sides are set to 375 ms before switching back, so each converts to a dotted eighth.
    rig.parameter (Index::delayLeftTimeIndex).setValue (375.0f, true);
    rig.parameter (Index::delayRightTimeIndex).setValue (375.0f, true);
    EXPECT_EQ (toggle (127), 0u);
    EXPECT_EQ (rig.parameter (Index::syncModeIndex).getText(), "Host");
    EXPECT_EQ (rig.parameter (6).getText(), "1/8");
    EXPECT_EQ (rig.parameter (7).getText(), "Dotted");
    // A dotted eighth at 120 bpm is 1.5 * 0.25 = 0.375 s.
    EXPECT_DOUBLE_EQ (rig.core().getExactDelaySeconds (0), 0.375);
}

//==============================================================================
TEST (Vornaxel, TheInitialPresetIsShippedAndPutsEveryParameterAtItsDefault)
{
    ProductRig rig;
    auto& product = rig.product();
    auto& manager = product.getParameterManager();
    const auto name = product.getDefaultPresetName (Vornaxel::presetContentType);
    // The name must be valid as a file name, since the preset is stored under it.
    EXPECT_TRUE (FileNames::isValidName (name)) << name;

    auto* presets = product.getFactoryContent (Vornaxel::presetContentType);
    ASSERT_NE (presets, nullptr);
    ASSERT_TRUE (presets->loadItemByName (name)) << name;
    EXPECT_EQ (product.getContentNameText (Vornaxel::presetContentType), name);

    // The preset's own parameters and, through the model it names, the model's too.
    for (int index = 0; index < Index::endModelIndex; ++index)
    {
        // The model parameter is compared by text below; its value as a number is skipped here.
        if (index == Index::delayModelIndex)
            continue;

        // The loop runs below endModelIndex, so it covers both the preset's parameters and those
        // the named model sets.
        auto expected = rig.parameter (index).clone (-1, "expected");
        expected->setFromText (manager.getTableDefaultText (index), false);
        EXPECT_EQ (rig.parameter (index).getValue(), expected->getValue()) << rig.parameter (index).getName();
    }

    EXPECT_EQ (rig.parameter (Index::delayModelIndex).getText(), manager.getTableDefaultText (Index::delayModelIndex));
}

TEST (Vornaxel, EveryFactoryPresetAndDelayModelPlaysBoundedAndFinite)
{
    ProductRig rig;
    rig.prepare (rate, 512);
    auto& product = rig.product();
    auto* presets = product.getFactoryContent (Vornaxel::presetContentType);
    auto* models = product.getFactoryContent (Vornaxel::delayModelContentType);
    ASSERT_NE (presets, nullptr);
    ASSERT_NE (models, nullptr);

    // Half a second at 44100 Hz: 0.1 s of sines, then silence for the repeats.
    Stereo input (22050);

    for (std::size_t i = 0; i < 4410; ++i)
    {
        input.left[i] = 0.5f * (float) std::sin (0.07 * (double) i);
        input.right[i] = 0.5f * (float) std::sin (0.11 * (double) i);
    }

    // Renders with no new prepare, so each item starts from the state the previous one left. The
    // output must stay finite and peak below 4.
    auto play = [&] (const juce::String& what)
    {
        const auto out = rig.render (input, 512);
        EXPECT_TRUE (allFinite (out)) << what;
        EXPECT_LT (std::max (peakLevel (out.left, 0, out.size()), peakLevel (out.right, 0, out.size())), 4.0) << what;
    };

    const auto presetNames = presets->getItemNames();
    const auto modelNames = models->getItemNames();
    // Lower bounds only, so adding content keeps the test passing.
    EXPECT_GE (presetNames.size(), 40);
    EXPECT_GE (modelNames.size(), 12);

    for (const auto& name : presetNames)
    {
        ASSERT_TRUE (presets->loadItemByName (name)) << name;
        EXPECT_EQ (product.getContentNameText (Vornaxel::presetContentType), name);
        play (name);
    }

    for (const auto& name : modelNames)
    {
        ASSERT_TRUE (models->loadItemByName (name)) << name;
        // Loading a model sets the model parameter's text to the model's name.
        EXPECT_EQ (rig.parameter (Index::delayModelIndex).getText(), name);
        play (name);
    }
}
