/*
 * Supplies the fixtures for the plug-in base tests. They are a parameter table, a TestProduct
 * whose overrides return fixed product information and record set-up, preparation and processing,
 * a TestCore that logs the calls reaching the core, a FakeHost that publishes one host parameter
 * per slot and counts what the host is told, and SetUpProduct, which runs the set-up steps in the
 * adapter's order. Options fix presets, preset count, automation map, default state and version
 * strings at construction. TestProduct and TestCore append to one shared log, so tests can compare
 * the order of their entries.
 */
#pragma once

#include "editor/BasePluginEditor.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/BasePluginCore.h"
#include "framework/core/PluginFolders.h"
#include "framework/parameters/ParameterManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/EmptyAudioProcessor.h"
#include "tests/support/TemporaryFolder.h"

/** A small product over the plug-in base, a core that logs what reaches it, and a stand-in for
    the host adapter that records what the host would hear. */
namespace base_plugin_test
{
    /* Indices 5 and 7 to 99 are unused. Aux (6) lies outside the default preset range, and Extra
       (100) sits outside the group. Only Gain, Mix and Long Tail carry auto="true", and Long Tail
       alone affects latency. */
    inline const char* const parameterTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="TestProduct">
  <group name="Main">
    <param index="0" name="Gain" type="float" min="0" max="1" value="0.5" auto="true"/>
    <param index="1" name="Mode" type="enum" enum="A;B" value="A"/>
    <param index="2" name="Mix" type="float" min="0" max="100" value="50" auto="true"/>
    <param index="3" name="Long Tail" type="state" value="Off" auto="true" affectLatency="true"/>
    <param index="4" name="Processing Quality" type="enum" enum="Draft;Normal;High;Ultra" value="Normal"/>
    <param index="6" name="Aux" type="float" min="0" max="1" value="0"/>
  </group>
  <param index="100" name="Extra" type="float" min="0" max="1" value="0"/>
</PluginParameters>)";

    /* Turns each pair into one range, keeping list order, which getContentTypeForParameter scans
       in that same order. */
    inline BasePlugin::IndexRanges makeRanges (std::initializer_list<std::pair<int, int>> list)
    {
        BasePlugin::IndexRanges result;

        for (const auto& [start, end] : list)
            result.add ({ start, end });

        return result;
    }

    class TestCore : public BasePluginCore
    {
    public:
        /* Writes into the log owned by TestProduct, so the product must outlive its core. */
        TestCore (BasePlugin& plugin, std::vector<std::string>& logToUse) : BasePluginCore (plugin), log (logToUse) {}

        void beginParameterUpdate() override             { log.push_back ("core:push-begin"); }
        void endParameterUpdate() override               { log.push_back ("core:push-end"); }
        /* Records pushed indices separately, which keeps per-parameter entries out of the ordering
           log. */
        void parameterChanged (Parameter* p) override    { pushed.push_back (p->getIndex()); }
        void beginContentChange (int type) override      { log.push_back ("core:begin-" + std::to_string (type)); }
        void endContentChange (int type) override        { log.push_back ("core:end-" + std::to_string (type)); }
        /* Tests set ranges and skipPush directly; by default the ranges are empty and the push is
           not skipped. */
        IndexRanges getParameterRanges() const override  { return ranges; }
        bool skipsParameterPush() const override         { return skipPush; }

        std::vector<std::string>& log;
        std::vector<int> pushed;
        IndexRanges ranges;
        bool skipPush = false;
    };

    struct Options
    {
        bool presets = true;
        /* The default of 4 matches the preset range (0, 4) that the set-up test expects. */
        int numPresetParameters = 4;
        bool hostAutomationMap = false;
        /* Left empty, the product reports no default state, because getDefaultStateXml then
           returns null. */
        juce::String defaultState;
        juce::String branch = "master";
        juce::String releaseVersion;
        juce::String buildId = "ABCD1234";
    };

    class TestProduct : public BasePlugin
    {
    public:
        /* defaultStateBytes reads from options after the move. This works only because options is
           declared before defaultStateBytes and is therefore initialised first. */
        explicit TestProduct (Options optionsToUse = {})
            : BasePlugin (std::make_unique<ParameterManager> (parameterTable, (int) std::strlen (parameterTable))),
              options (std::move (optionsToUse)),
              defaultStateBytes (options.defaultState.toStdString())
        {
        }

        bool hasPresets() const override                   { return options.presets; }
        int getNumPresetParameters() const override        { return options.numPresetParameters; }
        bool hasHostAutomationMap() const override         { return options.hostAutomationMap; }
        juce::String getProductName() const override      { return "Test Product"; }
        juce::String getName() const override              { return "TestProduct"; }
        BasePluginCore* getCore() override                 { return core.get(); }

        juce::String getDescription() const override       { return "A product for tests"; }
        juce::String getVersion() const override           { return "1.2.5"; }
        juce::String getWebPage() const override           { return "https://example.invalid"; }
        juce::String getFirstYear() const override         { return "2016"; }
        juce::String getBuildDate() const override         { return "2025-02-15"; }
        juce::String getBuildId() const override           { return options.buildId; }
        juce::String getBranch() const override            { return options.branch; }
        juce::String getReleaseVersion() const override    { return options.releaseVersion; }

        /* Returns null when there is no default state, and otherwise a pointer into the bytes this
           product owns, valid while it lives. */
        const char* getDefaultStateXml() const override    { return defaultStateBytes.empty() ? nullptr : defaultStateBytes.data(); }
        int getDefaultStateXmlSize() const override        { return (int) defaultStateBytes.size(); }

        /* The core is created only here, so getCore returns null until set-up reaches this step. */
        void createProcessingObjects() override
        {
            log.push_back ("createProcessingObjects");
            core = std::make_unique<TestCore> (*this, log);
        }

        std::unique_ptr<BasePluginEditor> createEditor() override
        {
            log.push_back ("createEditor");
            /* Logs the call and then hands creation to the base. */
            return BasePlugin::createEditor();
        }

        void defaultStateLoaded() override                 { log.push_back ("defaultStateLoaded"); }

        /* Records the change flags of each call; onPrepare may throw to simulate a failed
           preparation. */
        void prepare (bool rateChanged, bool blockSizeChanged) override
        {
            prepareCalls.push_back ({ rateChanged, blockSizeChanged });

            if (onPrepare)
                onPrepare();
        }

        /* Runs onProcess only when a test has set it, so a product without it processes blocks
           silently. */
        void processBlock (ProcessContext& context) override
        {
            if (onProcess)
                onProcess (context);
        }

        Options options;
        std::string defaultStateBytes;
        std::vector<std::string> log;
        std::unique_ptr<TestCore> core;
        /* Each pair is (rate changed, block size changed), in call order. */
        std::vector<std::pair<bool, bool>> prepareCalls;
        std::function<void (ProcessContext&)> onProcess;
        std::function<void()> onPrepare;
    };

    /** Stands in for the host adapter: one host parameter per published slot, and a record of
        what reached the host. */
    class FakeHost : public EmptyAudioProcessor,
                     private juce::AudioProcessorListener
    {
    public:
        /* Host parameter for one slot. Its parameter index is its slot, because publish adds the
           slots in order. */
        class SlotParameter : public juce::AudioProcessorParameter
        {
        public:
            explicit SlotParameter (BasePlugin& p) : plugin (p) {}

            float getValue() const override
            {
                const auto slot = getParameterIndex();

                /* Shows the mapped parameter's normalised value, or the slot's cached value when
                   no parameter is mapped. */
                if (auto* parameter = plugin.getHostSlotParameter (slot))
                    return parameter->getNormalisedValue();

                return plugin.getHostSlotCachedValue (slot);
            }

            /* Every host write goes through writeHostSlot, which decides whether to apply the
               value or only cache it. */
            void setValue (float value) override                            { plugin.writeHostSlot (getParameterIndex(), value); }
            float getDefaultValue() const override                          { return 0.0f; }
            juce::String getName (int) const override                      { return "Slot"; }
            juce::String getLabel() const override                          { return {}; }
            float getValueForText (const juce::String&) const override      { return 0.0f; }

        private:
            BasePlugin& plugin;
        };

        /* Stereo in and out, which gives the two-channel counts seen in the processing context. */
        FakeHost()
            : EmptyAudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                                     .withOutput ("Output", juce::AudioChannelSet::stereo()))
        {
            /* Listens to itself, so notifications about its own parameters and changes land in the
               records below. */
            addListener (this);
        }

        ~FakeHost() override { removeListener (this); }

        /* Called by SetUpProduct after initialise, and adds one parameter for each slot count the
           product reports. */
        void publish (BasePlugin& plugin)
        {
            for (int slot = 0; slot < plugin.getNumHostSlots(); ++slot)
                addParameter (new SlotParameter (plugin));
        }

        std::vector<std::pair<int, float>> parameterChanges;
        std::vector<std::string> gestures;
        int parameterInfoChanges = 0;
        int latencyChanges = 0;
        int stateChanges = 0;

        const juce::String getName() const override  { return "FakeHost"; }

    private:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            parameterChanges.emplace_back (index, value);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails& details) override
        {
            /* Each change flag is counted on its own, so one notice can raise several counters. */
            parameterInfoChanges += details.parameterInfoChanged ? 1 : 0;
            latencyChanges += details.latencyChanged ? 1 : 0;
            stateChanges += details.nonParameterStateChanged ? 1 : 0;
        }

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            gestures.push_back ("begin " + std::to_string (index));
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            gestures.push_back ("end " + std::to_string (index));
        }
    };


    /** A product set up the way the adapter does it, in scratch folders, optionally with a host. */
    struct SetUpProduct
    {
        /* Follows the adapter's order: adapter, optional environment, folder roots, initialise,
           slot publication, processing objects, then completion. */
        explicit SetUpProduct (Options options = {}, bool withHost = true,
                               std::unique_ptr<HostEnvironment> environment = {})
            : product (std::make_unique<TestProduct> (std::move (options)))
        {
            if (withHost)
                host = std::make_unique<FakeHost>();

            /* Without a host the adapter pointer is null. */
            product->setAdapter (host.get());

            if (environment != nullptr)
                product->setHostEnvironment (std::move (environment));

            product->setFolderRoots (folders.roots());
            product->initialise();

            if (host != nullptr)
                host->publish (*product);

            product->createProcessingObjects();
            product->completeSetup();
            product->setupCompleted();
        }

        /* Deletes the editor before the product. The explicit reset also destroys the product
           before the host and folders it refers to. */
        ~SetUpProduct()
        {
            product->deleteEditor();
            product.reset();
        }

        /* The index must exist in the table, because the lookup result is dereferenced without a
           check. */
        Parameter& parameter (int index) const { return *product->getParameterManager().getParameter (index); }

        /* Declared first, so the scratch folders are destroyed last. */
        TestSupport::TemporaryFolder folders;
        std::unique_ptr<FakeHost> host;
        std::unique_ptr<TestProduct> product;
    };
}
