/*
 * Supplies a small BasePlugin subclass built from a fixed parameter table and wraps it in the real
 * PluginAudioProcessor, as a host would load it. Options switch a few host-facing behaviours and
 * the default state, and Host picks the wrapper type, executable name and logic flag.
 * createProcessor passes a setup callback that installs a fixed host environment and the scratch
 * folder roots on the plugin. productOf casts the processor's plugin back to Product.
 */
#pragma once

#include "framework/core/BasePlugin.h"
#include "framework/core/BasePluginCore.h"
#include "framework/core/PluginAudioProcessor.h"
#include "framework/core/PluginFolders.h"
#include "framework/parameters/ParameterManager.h"

#include <cstring>
#include <memory>
#include <string>
#include "tests/support/TemporaryFolder.h"

/** A small product run through the real host adapter, in scratch folders, in a host of the
    test's choosing. */
namespace adapter_test
{
    /* Five parameters in two groups. "Hidden" and "Processing Quality" carry no auto flag, and
       "Mode" is the only one marked meta. */
    inline const char* const parameterTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="AdapterProduct">
  <group name="Main">
    <param index="0" name="Gain" type="float" min="-12" max="12" value="0" format="decimal.1" unit="dB" auto="true"/>
    <param index="1" name="Mode" type="enum" enum="A;B;C" value="A" auto="true" meta="true"/>
    <param index="2" name="Hidden" type="float" min="0" max="1" value="0"/>
  </group>
  <group name="Second">
    <param index="3" name="Level" type="float" min="0" max="100" value="50" format="integer" unit="%" auto="true"/>
    <param index="4" name="Processing Quality" type="enum" enum="Draft;Normal;High" value="Normal"/>
  </group>
</PluginParameters>)";

    /* Every behaviour defaults to off and the table defaults to parameterTable, so a test only
       sets what it needs. */
    struct Options
    {
        bool hostAutomationMap = false;
        bool keepsStateDump = false;
        double tailSeconds = 0.0;
        juce::String defaultState;
        const char* table = parameterTable;
    };

    class Product : public BasePlugin
    {
    public:
        /* The base class reads the table from optionsToUse before the move. defaultStateBytes is
           declared after options, so it copies from options once that member already holds the
           moved value. */
        explicit Product (Options optionsToUse = {})
            : BasePlugin (std::make_unique<ParameterManager> (optionsToUse.table, (int) std::strlen (optionsToUse.table))),
              options (std::move (optionsToUse)),
              defaultStateBytes (options.defaultState.toStdString())
        {
        }

        static PluginAudioProcessor::BusesProperties buses()
        {
            return PluginAudioProcessor::BusesProperties()
                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
        }

        bool hasPresets() const override                   { return true; }
        int getNumPresetParameters() const override        { return 4; }
        bool hasHostAutomationMap() const override         { return options.hostAutomationMap; }
        bool keepsStateDump() const override               { return options.keepsStateDump; }
        double getTailLengthSeconds() const override       { return options.tailSeconds; }
        juce::String getName() const override              { return "AdapterProduct"; }
        juce::String getProductName() const override      { return "Adapter Product"; }
        /* An empty default state gives a null pointer rather than an empty string. */
        const char* getDefaultStateXml() const override    { return defaultStateBytes.empty() ? nullptr : defaultStateBytes.data(); }
        int getDefaultStateXmlSize() const override        { return (int) defaultStateBytes.size(); }
        /* The core exists only after createProcessingObjects; before that, getCore returns null. */
        void createProcessingObjects() override            { core = std::make_unique<BasePluginCore> (*this); }
        BasePluginCore* getCore() override                 { return core.get(); }

        juce::String getDescription() const override       { return "A product for adapter tests"; }
        juce::String getVersion() const override           { return "1.0.0"; }
        juce::String getWebPage() const override           { return {}; }
        juce::String getFirstYear() const override         { return "2025"; }
        juce::String getBuildDate() const override         { return "2025-02-15"; }

        /* The index is not checked, so it must lie within the table, 0 to 4 for the default one. */
        Parameter& parameter (int index) const             { return *getParameterManager().getParameter (index); }

    private:
        Options options;
        std::string defaultStateBytes;
        std::unique_ptr<BasePluginCore> core;
    };


    struct Host
    {
        /* The defaults describe a VST3 host that is not Logic. */
        juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3;
        juce::String executable = "daw";
        bool logic = false;
    };

    /** The product behind the adapter, as a host would create it. */
    inline std::unique_ptr<PluginAudioProcessor> createProcessor (const TestSupport::TemporaryFolder& scratch, Options options = {},
                                                                  Host host = {})
    {
        /* The callback captures host and scratch by reference, so it is valid only while this call
           is running. */
        return std::make_unique<PluginAudioProcessor> (
            std::make_unique<Product> (std::move (options)), Product::buses(),
            [&] (BasePlugin& plugin)
            {
                plugin.setHostEnvironment (std::make_unique<FixedHostEnvironment> (host.wrapper, host.executable,
                                                                                   false, host.logic));
                plugin.setFolderRoots (scratch.roots());
            });
    }

    inline Product& productOf (const PluginAudioProcessor& processor)
    {
        /* The cast is valid only for processors whose plugin is a Product, such as those from
           createProcessor. */
        return static_cast<Product&> (processor.getPlugin());
    }
}
