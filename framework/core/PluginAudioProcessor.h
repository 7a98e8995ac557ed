#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class BasePlugin;
class BasePluginEditor;
class Parameter;
class PluginLayoutIdentifiers;

/**
    The host adapter: the juce::AudioProcessor that JUCE's wrappers drive. It owns exactly one
    product object, runs its whole set-up before the constructor returns (also for the throw-away
    instance a wrapper builds only to describe the plug-in), publishes one host parameter per
    host-automation slot and forwards every host call to the product. It holds no audio,
    parameter or state logic of its own.

    Threads: construction, destruction and createEditor on the message thread; processing and
    preparation on the host's audio or preparation thread; state save and restore and the host
    parameters on any host thread.
*/
class PluginAudioProcessor : public juce::AudioProcessor
{
public:
    class PluginAudioProcessorParameter;

    /** JUCE keeps its bus description protected; products name theirs through this. */
    using BusesProperties = juce::AudioProcessor::BusesProperties;

    /** Runs on the product after the adapter gave it its host environment and before its set-up:
        tests stand in for the host and the folders here. */
    using Preparation = std::function<void (BasePlugin&)>;

    PluginAudioProcessor (std::unique_ptr<BasePlugin> product, const BusesProperties& buses,
                          const Preparation& preparation = {});
    ~PluginAudioProcessor() override;

    [[nodiscard]] BasePlugin& getPlugin() const noexcept  { return *plugin; }

    /** What an AAX wrapper asks for its per-layout plug-in identifiers. */
    [[nodiscard]] const PluginLayoutIdentifiers& getPluginLayoutIdentifiers() const noexcept;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override  { return true; }
    bool producesMidi() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override  { return true; }

    int getNumPrograms() override                                   { return 1; }
    int getCurrentProgram() override                                { return 0; }
    void setCurrentProgram (int) override                           {}
    const juce::String getProgramName (int) override                { return {}; }
    void changeProgramName (int, const juce::String&) override      {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    void publishHostParameters (bool logicHost);
    /** Tells the wrapper every host parameter's current value, as if each had just changed. */
    void announceParameterValues();

    std::unique_ptr<BasePlugin> plugin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};

/**
    One host parameter per host-automation slot; its slot number is its index in the processor's
    flat parameter list. It reads and writes whatever plug-in parameter the slot holds at the time
    of the call, so a remapped slot changes its name and texts but never the host's list.

    Any host thread. The slot's entry is fetched once per call under the slot table's lock; the
    cached value and the echo guard are the plug-in's atomics.
*/
class PluginAudioProcessor::PluginAudioProcessorParameter final : public juce::AudioProcessorParameterWithID
{
public:
    /** The identifier, "slot001" for slot 0, stays with the slot whatever it holds. Formats that
        describe parameters by identifier (LV2) cannot take bare numbers, and hosts that sort by
        identifier then keep the slot order. In Logic, texts are the plain normalised value. */
    PluginAudioProcessorParameter (BasePlugin& plugin, int slot, bool logicHost);

    float getValue() const override;
    /** A host write: the slot's parameter takes it without sending it back to the host. */
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    /** The default before any state of the user's: what a fixed description of the plug-in, such
        as an LV2 bundle's, declares. */
    [[nodiscard]] float getBuiltInDefaultValue() const;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override  { return {}; }
    /** The display text of the given value; the live value is not touched. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    /** The normalised value the slot's parameter would take from a text it shows, typed by the
        user; the live value is not touched. */
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override;

    // Enumerations, integers and switches reach the host as steps with their value names, so
    // hosts draw lists and switches and step automation. Asked afresh on every call, since the
    // slot's parameter can change.
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::StringArray getAllValueStrings() const override;

private:
    [[nodiscard]] int getSlot() const noexcept  { return getParameterIndex(); }
    [[nodiscard]] bool isPublishedSlot() const noexcept;
    /** Null for an empty or unpublished slot. */
    [[nodiscard]] const Parameter* getMappedParameter() const;
    /** The mapped parameter's step count; 0 when continuous or empty. */
    [[nodiscard]] int getMappedSteps() const;

    BasePlugin& plugin;
    const bool logicHost;
};

/**
    The window content a host opens: shows the plug-in's long-lived editor component, sized to
    it. The editor outlives every wrapper; closing the window only hides it.
*/
class AudioProcessorEditorWrapper final : public juce::AudioProcessorEditor
{
public:
    AudioProcessorEditorWrapper (PluginAudioProcessor& processor, BasePluginEditor& editor);
    ~AudioProcessorEditorWrapper() override;

    void paint (juce::Graphics& g) override;
    void childBoundsChanged (juce::Component* child) override;

private:
    void loadRequestedSkinOnFirstOpening();
    void sizeToEditor();

    BasePluginEditor& editor;
    const bool aaxHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorEditorWrapper)
};
