/*
 * Implements the host adapter and its two helpers. The constructor runs the product's whole set-up
 * under the message-thread lock, then publishes one PluginAudioProcessorParameter per host slot,
 * grouped by the product's parameter groups. Each host parameter looks up the slot's parameter
 * afresh on every call. Conversions between text and value for any value but the live one run on a
 * throw-away clone, so host queries never move the live value. AudioProcessorEditorWrapper borrows
 * the product's long-lived editor for each window the host opens and sizes itself from that
 * editor.
 */
#include "framework/core/PluginAudioProcessor.h"

#include "editor/BasePluginEditor.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/MessageThreadLock.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/ValueParsing.h"
#include "gui/DisplayRefresh.h"

#include <cmath>

namespace
{
// Used when the host passes a length below 1 to getText, so even then a text never runs past 256
// characters.
constexpr int textLengthWhenUnlimited = 256;

/** The position of the first group of the manager whose range holds the index; -1 when none. */
int findParameterGroupIndex (const ParameterManager& manager, int index)
{
    // Groups are scanned in position order, so when ranges overlap the earliest group that holds
    // the index wins.
    for (int position = 0; position < manager.getNumGroups(); ++position)
        if (manager.getGroup (position).range.contains (index))
            return position;

    return -1;
}

/** Parsing and formatting for a value other than the live one happen on a throw-away copy. */
std::unique_ptr<Parameter> makeScratchCopy (const Parameter& parameter)
{
    // The clone keeps the index and name; values set on it never reach the live parameter that the
    // host and the audio read.
    return parameter.clone (parameter.getIndex(), parameter.getName());
}

/** The normalised value of the parameter, moved by a few units in the last place where the
    value it maps back to would fall just across a truncating format's step (10939.999 Hz shows
    "10.93kHz" where 10940 Hz shows "10.94kHz"; -13.999% shows "-13%"): the host then sees the
    text that was typed. */
float normalisedShowingTheSameText (const Parameter& parameter)
{
    // Bounded so a text that no nearby value shows costs at most 16 probes beyond the first.
    constexpr int mostNudges = 8;
    const auto text = parameter.getFormattedText();
    const auto probe = makeScratchCopy (parameter);
    const auto normalised = parameter.getNormalisedValue();

    auto showsTheText = [&] (float candidate)
    {
        probe->setNormalisedValue (candidate, false);
        return probe->getFormattedText() == text;
    };

    // The usual case: the value already shows its own text and is returned untouched.
    if (showsTheText (normalised))
        return normalised;

    auto up = normalised, down = normalised;

    // Each round tries one step up and then one step down, so the nearest float on either side
    // wins; at equal distance, up wins.
    for (int nudge = 0; nudge < mostNudges; ++nudge)
    {
        // Stepping toward 2 and -1 moves exactly one unit in the last place; a candidate outside 0
        // to 1 is skipped while the other direction keeps going.
        up = std::nextafter (up, 2.0f);
        down = std::nextafter (down, -1.0f);

        if (up <= 1.0f && showsTheText (up))
            return up;

        if (down >= 0.0f && showsTheText (down))
            return down;
    }

    // No value within reach shows the text, so the unnudged value stands.
    return normalised;
}
} // namespace

//==============================================================================
PluginAudioProcessor::PluginAudioProcessor (std::unique_ptr<BasePlugin> product, const BusesProperties& buses,
                                            const Preparation& preparation)
    : juce::AudioProcessor (buses),
      plugin (std::move (product))
{
    // Every method below dereferences the product without a check.
    jassert (plugin != nullptr);

    // JUCE's Linux wrappers build the processor on the host's thread while the plug-in's own
    // message thread runs; the set-up creates the editor component, which needs that thread's lock.
    const MessageThreadLock messageManagerLock;

    // The adapter and the host environment are set first, so a preparation step sees them and can
    // replace what it needs before initialise.
    plugin->setAdapter (this);
    plugin->setHostEnvironment (createJuceHostEnvironment (wrapperType));

    if (preparation)
        preparation (*plugin);

    plugin->initialise();
    // Runs after initialise, so the slot count and slot mappings it reads are those of the
    // initialised product.
    publishHostParameters (plugin->getHostEnvironment().isAppleLogic());
    plugin->createProcessingObjects();
    plugin->completeSetup();
    plugin->setupCompleted();
    plugin->reportLatency();
}

PluginAudioProcessor::~PluginAudioProcessor()
{
    // The dump is written before the lock is taken and while the editor and product still exist.
    if (plugin->keepsStateDump() || plugin->getHostEnvironment().isTestHost())
    {
        // Nobody is left to tell at this point; the dump is a convenience of test hosts.
        [[maybe_unused]] const bool written = plugin->saveStateDump();
    }

    // The editor is deleted before the product is reset, both under the same lock the constructor
    // took.
    const MessageThreadLock messageManagerLock;
    plugin->deleteEditor();
    plugin.reset();
}

void PluginAudioProcessor::publishHostParameters (bool logicHost)
{
    // Slot k must stay the k-th host parameter. Consecutive slots of one table group share a
    // host group; with the system's table every group is one run, in slot order. Should a group
    // ever be split by other slots, each run gets a group of its own.
    const auto& manager = plugin->getParameterManager();
    // run collects the current stretch of consecutive slots of one group; runGroupPosition -1
    // stands for ungrouped slots, and runsPerGroup counts the stretches already made per group.
    std::unique_ptr<juce::AudioProcessorParameterGroup> run;
    int runGroupPosition = -1;
    juce::HashMap<int, int> runsPerGroup;

    auto closeRun = [&]
    {
        if (run != nullptr)
            addParameterGroup (std::move (run));
    };

    for (int slot = 0; slot < plugin->getNumHostSlots(); ++slot)
    {
        auto parameter = std::make_unique<PluginAudioProcessorParameter> (*plugin, slot, logicHost);
        const auto* mapped = plugin->getHostSlotParameter (slot);
        const int groupPosition = mapped != nullptr ? findParameterGroupIndex (manager, mapped->getIndex()) : -1;

        // Example: slots in groups 0, 0, 1, 0 give "g0" with slots 0 and 1, "g1" with slot 2, and
        // "g0_1" with slot 3. A slot in no group closes the open stretch and is added on its own.
        if (groupPosition != runGroupPosition)
        {
            closeRun();
            runGroupPosition = groupPosition;

            if (groupPosition >= 0)
            {
                // A group not yet seen reads as 0, so its first stretch takes the plain
                // identifier.
                const int earlierRuns = runsPerGroup[groupPosition];
                runsPerGroup.set (groupPosition, earlierRuns + 1);
                const auto identifier = "g" + juce::String (groupPosition)
                                        + (earlierRuns > 0 ? "_" + juce::String (earlierRuns) : juce::String());
                run = std::make_unique<juce::AudioProcessorParameterGroup> (identifier,
                                                                            manager.getGroup (groupPosition).name,
                                                                            juce::String());
            }
        }

        // A stretch is always closed before a lone parameter is added, so the processor's flat
        // list stays in slot order and each parameter's index equals its slot.
        if (run != nullptr)
            run->addChild (std::move (parameter));
        else
            addParameter (parameter.release());
    }

    // The last stretch is still open when the loop ends.
    closeRun();
}

const PluginLayoutIdentifiers& PluginAudioProcessor::getPluginLayoutIdentifiers() const noexcept
{
    // The product is itself the identifiers object, so no copy is made.
    return *plugin;
}

//==============================================================================
const juce::String PluginAudioProcessor::getName() const
{
    return plugin->getName();
}

void PluginAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    plugin->prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);

    // An LV2 host knows parameter values only from the messages the plug-in sends, and JUCE's
    // wrapper sends only changes: without this the host would show every value as 0.
    if (wrapperType == wrapperType_LV2)
        announceParameterValues();
}

void PluginAudioProcessor::announceParameterValues()
{
    // Each parameter reports its current value, read from its slot at the time of the call.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void PluginAudioProcessor::releaseResources()
{
    plugin->release();
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    plugin->process (buffer, midi, false);
}

void PluginAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    plugin->process (buffer, midi, true);
}

double PluginAudioProcessor::getTailLengthSeconds() const
{
    return plugin->getTailLengthSeconds();
}

bool PluginAudioProcessor::producesMidi() const
{
    return plugin->producesMidi();
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return plugin->isBusesLayoutSupported (layouts);
}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    // Each opening gets a new wrapper around the same editor; the caller owns the wrapper.
    if (auto* editor = plugin->getEditor())
        return new AudioProcessorEditorWrapper (*this, *editor);

    return nullptr;
}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    plugin->writeHostChunk (destData);
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    plugin->readHostChunk (data, sizeInBytes);
}

//==============================================================================
PluginAudioProcessor::PluginAudioProcessorParameter::PluginAudioProcessorParameter (BasePlugin& pluginToUse, int slot,
                                                                                    bool isLogicHost)
    : juce::AudioProcessorParameterWithID (juce::ParameterID ("slot" + juce::String (slot + 1).paddedLeft ('0', 3), 1),
                                           "Parameter " + juce::String (slot + 1)),
      plugin (pluginToUse),
      logicHost (isLogicHost)
{
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isPublishedSlot() const noexcept
{
    // A parameter not yet in the processor's list has index -1 and falls outside; so does a slot
    // beyond the current slot count.
    return getSlot() >= 0 && getSlot() < plugin.getNumHostSlots();
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValue() const
{
    if (! isPublishedSlot())
        return 0.0f;

    if (const auto* parameter = plugin.getHostSlotParameter (getSlot()))
        return parameter->getNormalisedValue();

    // An empty slot still answers with the last value the host wrote to it, kept by the product.
    return plugin.getHostSlotCachedValue (getSlot());
}

void PluginAudioProcessor::PluginAudioProcessorParameter::setValue (float newValue)
{
    if (isPublishedSlot())
        plugin.writeHostSlot (getSlot(), newValue);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getDefaultValue() const
{
    // The host default can differ from the built-in one that getBuiltInDefaultValue reports.
    if (const auto* parameter = getMappedParameter())
        return plugin.getParameterManager().getHostDefaultNormalised (parameter->getIndex());

    return 0.0f;
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getBuiltInDefaultValue() const
{
    if (const auto* parameter = getMappedParameter())
        return plugin.getParameterManager().getBuiltInDefaultNormalised (parameter->getIndex());

    return 0.0f;
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getName (int maximumStringLength) const
{
    if (! isPublishedSlot())
        return {};

    juce::String text;

    if (const auto* parameter = plugin.getHostSlotParameter (getSlot()))
        text = plugin.getParameterName (parameter->getIndex());
    else
        text = "Parameter " + juce::String (getSlot() + 1);

    return text.substring (0, maximumStringLength);
}

juce::String PluginAudioProcessor::PluginAudioProcessorParameter::getText (float normalisedValue,
                                                                          int maximumStringLength) const
{
    // In Logic every text is the normalised value with two decimals, whatever the slot holds.
    if (logicHost)
        return juce::String (normalisedValue, 2);

    if (! isPublishedSlot())
        return {};

    juce::String text;

    if (const auto* parameter = plugin.getHostSlotParameter (getSlot()))
    {
        const auto scratch = makeScratchCopy (*parameter);
        scratch->setNormalisedValue (normalisedValue, false);
        text = scratch->getFormattedText();
    }
    else
    {
        // An empty slot shows the bare normalised value with eight decimals, which getValueForText
        // reads back.
        text = juce::String (normalisedValue, 8);
    }

    // A host limit below 1 stands for no limit, and the 256-character cap applies instead.
    return text.substring (0, maximumStringLength >= 1 ? maximumStringLength : textLengthWhenUnlimited);
}

float PluginAudioProcessor::PluginAudioProcessorParameter::getValueForText (const juce::String& text) const
{
    if (! isPublishedSlot())
        return 0.0f;

    if (const auto* parameter = plugin.getHostSlotParameter (getSlot()))
    {
        const auto scratch = makeScratchCopy (*parameter);
        // The typed text is parsed on a clone, then the result is nudged so that it shows the same
        // text again.
        scratch->setFromFormattedText (text, false);
        return normalisedShowingTheSameText (*scratch);
    }

    // A slot without a parameter reads plain numbers; "nan" and infinities are no value at all.
    const auto value = readDoubleValue (text);
    // Example: "1.5" clamps to 1, "-3" to 0, and "nan" gives 0.
    return std::isfinite (value) ? (float) juce::jlimit (0.0, 1.0, value) : 0.0f;
}

const Parameter* PluginAudioProcessor::PluginAudioProcessorParameter::getMappedParameter() const
{
    return isPublishedSlot() ? plugin.getHostSlotParameter (getSlot()) : nullptr;
}

int PluginAudioProcessor::PluginAudioProcessorParameter::getMappedSteps() const
{
    const auto* parameter = getMappedParameter();
    return parameter != nullptr ? parameter->getNumSteps() : 0;
}

int PluginAudioProcessor::PluginAudioProcessorParameter::getNumSteps() const
{
    const auto steps = getMappedSteps();
    // A continuous or empty slot reports JUCE's default step count, while isDiscrete reports false
    // for it.
    return steps >= 2 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isDiscrete() const
{
    return getMappedSteps() >= 2;
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isBoolean() const
{
    const auto* parameter = getMappedParameter();
    return parameter != nullptr && parameter->isBoolean();
}

juce::StringArray PluginAudioProcessor::PluginAudioProcessorParameter::getAllValueStrings() const
{
    const auto* parameter = getMappedParameter();
    const auto steps = getMappedSteps();

    if (parameter == nullptr || steps < 2)
        return {};

    juce::StringArray names;
    const auto scratch = makeScratchCopy (*parameter);

    for (int step = 0; step < steps; ++step)
    {
        // Steps are spread evenly over 0 to 1: three steps give 0, 0.5 and 1.
        scratch->setNormalisedValue ((float) step / (float) (steps - 1), false);
        names.add (scratch->getFormattedText());
    }

    return names;
}

bool PluginAudioProcessor::PluginAudioProcessorParameter::isMetaParameter() const
{
    if (const auto* parameter = getMappedParameter())
        return parameter->isMeta();

    return false;
}

//==============================================================================
AudioProcessorEditorWrapper::AudioProcessorEditorWrapper (PluginAudioProcessor& processorToUse,
                                                          BasePluginEditor& editorToShow)
    : juce::AudioProcessorEditor (processorToUse),
      editor (editorToShow),
      aaxHost (processorToUse.getPlugin().getHostEnvironment().isAAX())
{
    // Before the host puts the window on screen, which starts its refreshes.
    DisplayRefresh::assumeRateWhereUnreported();
    // The skin is loaded before the editor is attached and measured, so the first size comes from
    // the requested skin.
    loadRequestedSkinOnFirstOpening();
    editor.setVisible (true);
    // Made visible first, then added at the front of the child order.
    addChildComponent (editor, -1);
    sizeToEditor();
}

AudioProcessorEditorWrapper::~AudioProcessorEditorWrapper()
{
    // Hidden and detached but never deleted: the editor outlives this wrapper and is shown again
    // by the next one.
    editor.setVisible (false);
    removeChildComponent (&editor);
}

void AudioProcessorEditorWrapper::loadRequestedSkinOnFirstOpening()
{
    // Marked before the skins are read, so a later opening never starts a second load.
    if (! editor.isFirstOpening())
        return;

    editor.markOpened();
    std::pair<juce::String, juce::String> current, requested;

    {
        // Both pairs are read under one lock, so they come from the same moment.
        const juce::ScopedLock sl (editor.getSkinLock());
        current = editor.getCurrentSkin().get();
        requested = editor.getRequestedSkin().get();
    }

    // Both parts are compared ignoring case; the load starts only when the two differ.
    if (! current.first.equalsIgnoreCase (requested.first) || ! current.second.equalsIgnoreCase (requested.second))
        editor.startSkinLoad (false);
}

void AudioProcessorEditorWrapper::paint (juce::Graphics& g)
{
    // Opaque black fills the area behind the editor.
    g.fillAll (juce::Colour (0xff000000));
}

void AudioProcessorEditorWrapper::childBoundsChanged (juce::Component* child)
{
    // Resizes follow the editor; changes to any other child are ignored.
    if (child == &editor)
        sizeToEditor();
}

void AudioProcessorEditorWrapper::sizeToEditor()
{
    // An AAX host sizes its window to the editor itself; the others see it at the user's scale.
    if (aaxHost)
    {
        setSize (editor.getWidth(), editor.getHeight());
        return;
    }

    // Example: an editor of 1200 by 800 at system scale 1.5 gives a window of 800 by 533, since
    // the cast truncates 533.33.
    const float inverseScale = 1.0f / editor.getSystemScale();
    setSize ((int) ((float) editor.getWidth() * inverseScale), (int) ((float) editor.getHeight() * inverseScale));
}
