/*
 * Drives the plug-in's juce::AudioProcessor adapter the way a host would, building it with
 * createProcessor over a scratch folder. The tests check how parameter slots are published and
 * grouped, and how host writes and product changes reach each other. They also check how values
 * turn to text and back, how host calls are forwarded, and how the long-lived editor is lent to
 * host windows. Options and Host set the table, default state, automation map, tail or wrapper
 * type before the processor is made. productOf reaches the product behind the processor, so a test
 * can change a parameter directly and watch what the host is told.
 */
#include "AdapterTestProduct.h"

#include "editor/BasePluginEditor.h"
#include "framework/core/DeferredUpdater.h"

#include <gtest/gtest.h>

#include <thread>

using namespace adapter_test;

namespace
{
/** Records what the plug-in tells the host about its parameters. */
struct HostListener final : juce::AudioProcessorListener
{
    // Keeps every notification in arrival order as (slot index, normalised value), so a test can
    // count notifications and read the latest one.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }

    // Structural changes are not under test here and are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Grows for as long as the listener is attached; tests compare its size before and after an
    // action to detect echoes.
    std::vector<std::pair<int, float>> changes;
};

// Gives "id:name" of the top-level group whose parameters, searched recursively with getParameters
// (true), contain the parameter. It gives an empty string when the parameter sits directly under
// the tree's root. contains takes the array's non-const element type, so the const_cast serves
// only the lookup.
juce::String groupIdOf (const juce::AudioProcessor& processor, const juce::AudioProcessorParameter* parameter)
{
    for (auto* node : processor.getParameterTree())
        if (auto* group = node->getGroup())
            if (group->getParameters (true).contains (const_cast<juce::AudioProcessorParameter*> (parameter)))
                return group->getID() + ":" + group->getName();

    // A parameter directly in the root belongs to no group.
    return {};
}
} // namespace

TEST (PluginAudioProcessor, PublishesOneHostParameterPerSlotInTheTableGroups)
{
    TestSupport::TemporaryFolder scratch;
    const auto processor = createProcessor (scratch);
    const auto& parameters = processor->getParameters();

    // Slots follow the automatable parameters of the preset range in index order.
    const std::pair<const char*, const char*> expected[] = { { "Gain", "g0:Main" },
                                                             { "Mode", "g0:Main" },
                                                             { "Level", "g1:Second" } };
    // Lengths must match before the loop, so neither array is read past its end.
    ASSERT_EQ (parameters.size(), (int) std::size (expected));

    for (int slot = 0; slot < parameters.size(); ++slot)
    {
        // A slot's host index is its position in the list.
        EXPECT_EQ (parameters[slot]->getParameterIndex(), slot);
        EXPECT_EQ (parameters[slot]->getName (100), expected[slot].first);
        // Gain and Mode share g0 and Level is in g1, so group ids count groups in order of
        // appearance from zero.
        EXPECT_EQ (groupIdOf (*processor, parameters[slot]), expected[slot].second);
    }

    // The meta flag differs between the first two slots, so it is set per slot and not for the
    // whole processor.
    EXPECT_FALSE (parameters[0]->isMetaParameter());
    EXPECT_TRUE (parameters[1]->isMetaParameter());
    // Slot 0 hands the host an empty unit label.
    EXPECT_EQ (parameters[0]->getLabel(), "");
    EXPECT_EQ (processor->getName(), "AdapterProduct");
}

TEST (PluginAudioProcessor, SlotsOutsideEveryGroupKeepTheirPlaceBetweenGroups)
{
    TestSupport::TemporaryFolder scratch;
    Options options;
    // B sits at the top level between two groups, outside both.
    options.table = R"(<PluginParameters application="AdapterProduct">
        <group name="First"><param index="0" name="A" type="float" min="0" max="1" value="0" auto="true"/></group>
        <param index="1" name="B" type="float" min="0" max="1" value="0" auto="true"/>
        <group name="Second"><param index="2" name="C" type="float" min="0" max="1" value="0" auto="true"/></group>
      </PluginParameters>)";
    const auto processor = createProcessor (scratch, options);
    const auto& parameters = processor->getParameters();

    // B gets an empty group id, and C's group is still g1: the numbering counts groups only, so
    // the ungrouped slot does not shift it.
    const std::pair<const char*, const char*> expected[] = { { "A", "g0:First" }, { "B", "" }, { "C", "g1:Second" } };
    ASSERT_EQ (parameters.size(), (int) std::size (expected));

    for (int slot = 0; slot < parameters.size(); ++slot)
    {
        EXPECT_EQ (parameters[slot]->getName (100), expected[slot].first);
        EXPECT_EQ (groupIdOf (*processor, parameters[slot]), expected[slot].second);
    }
}

TEST (PluginAudioProcessor, AnAutomationMapPublishes512EmptySlots)
{
    TestSupport::TemporaryFolder scratch;
    Options options;
    options.hostAutomationMap = true;
    const auto processor = createProcessor (scratch, options);
    const auto& parameters = processor->getParameters();

    // With an automation map the slot count is fixed at 512, whatever the table holds; the default
    // table has three automatable parameters.
    ASSERT_EQ (parameters.size(), 512);
    // Empty slots are named "Parameter n" with n counting from 1, so slot 511 is "Parameter 512".
    EXPECT_EQ (parameters[0]->getName (100), "Parameter 1");
    EXPECT_EQ (parameters[511]->getName (100), "Parameter 512");
    // A length of 5 cuts "Parameter 12" to its first five characters, "Param".
    EXPECT_EQ (parameters[11]->getName (5), "Param");
    EXPECT_EQ (groupIdOf (*processor, parameters[0]), "");

    // An empty slot still stores what it is given, so a host's write reads back unchanged.
    parameters[7]->setValue (0.75f);
    EXPECT_FLOAT_EQ (parameters[7]->getValue(), 0.75f);
    // An empty slot shows its value as plain text with eight decimals, and the length of 0 does
    // not shorten it.
    EXPECT_EQ (parameters[7]->getText (0.25f, 0), "0.25000000");
    EXPECT_FLOAT_EQ (parameters[7]->getValueForText ("0.5"), 0.5f);

    // Text that parses to NaN, an infinity or an overflowing number gives 0, the same as the
    // default, so no non-finite value reaches the host.
    for (const auto* notANumber : { "nan", "inf", "-inf", "1e999", "8.2E99999999999" })
        EXPECT_FLOAT_EQ (parameters[7]->getValueForText (notANumber), 0.0f) << notANumber;
    EXPECT_FLOAT_EQ (parameters[7]->getDefaultValue(), 0.0f);

    // Assigning a parameter later renames the slot without changing the list.
    auto& plugin = processor->getPlugin();
    // Product parameter 3 goes into slot 7; the list keeps its 512 entries, so the host sees only
    // a renamed slot.
    plugin.assignHostSlot (7, &productOf (*processor).parameter (3), true);
    EXPECT_EQ (parameters[7]->getName (100), "Level");
    EXPECT_EQ (processor->getParameters().size(), 512);
}

TEST (PluginAudioProcessor, HostWritesReachTheParameterWithoutEcho)
{
    TestSupport::TemporaryFolder scratch;
    const auto processor = createProcessor (scratch);
    auto& product = productOf (*processor);
    HostListener listener;
    processor->addListener (&listener);

    auto* gain = processor->getParameters()[0];
    // One call both sets the product's parameter and notifies the listener once.
    gain->setValueNotifyingHost (0.75f);

    // JUCE tells the host of its own write once; the plug-in adds nothing.
    ASSERT_EQ (listener.changes.size(), 1u);
    // The normalised value passes through unchanged to the product's parameter.
    EXPECT_FLOAT_EQ (product.parameter (0).getNormalisedValue(), 0.75f);
    EXPECT_FLOAT_EQ (gain->getValue(), 0.75f);

    // Any other change of a mapped parameter reaches the host.
    product.parameter (3).setNormalisedValue (0.2f, true);
    // Product parameter 3 is published in slot 2, so its change arrives with index 2 and its
    // normalised value 0.2.
    ASSERT_EQ (listener.changes.size(), 2u);
    EXPECT_EQ (listener.changes[1].first, 2);
    EXPECT_FLOAT_EQ (listener.changes[1].second, 0.2f);

    processor->removeListener (&listener);
}

TEST (PluginAudioProcessor, TextsAreOfTheGivenValueAndParseThroughTheParameter)
{
    TestSupport::TemporaryFolder scratch;
    const auto processor = createProcessor (scratch);
    auto& product = productOf (*processor);
    const auto& parameters = processor->getParameters();

    // slot is the host slot and index the product parameter behind it (slot 2 holds parameter 3).
    // value is the normalised value whose text is compared, typed the text the host parses, and
    // parsed the normalised value expected from it.
    struct Case { int slot; int index; float value; const char* typed; float parsed; };
    // On Gain, "6" and "+6.0dB" both parse to 0.75 and "-6 DB" to 0.25, so a dB suffix is taken in
    // any case, with or without a space. On Level, "25%" and "25" both give 0.25.
    const Case cases[] = { { 0, 0, 1.0f, "6", 0.75f },
                           { 0, 0, 0.0f, "-12", 0.0f },
                           { 0, 0, 0.75f, "+6.0dB", 0.75f },
                           { 0, 0, 0.25f, "-6 DB", 0.25f },
                           { 1, 1, 0.5f, "b", 0.5f },
                           { 2, 3, 0.25f, "25%", 0.25f },
                           { 1, 1, 0.5f, "C", 1.0f },
                           { 2, 3, 0.25f, "25", 0.25f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto& parameter = product.parameter (c.index);
        // The live value is kept so the reference text can be made and the parameter put back
        // exactly.
        const auto live = parameter.getNormalisedValue();

        // The reference: the live parameter itself, set to the value and back.
        parameter.setNormalisedValue (c.value, false);
        // The reference is the parameter's own formatted text at the case's value, so slot texts
        // must match the product's formatting.
        const auto reference = parameter.getFormattedText();
        parameter.setNormalisedValue (live, false);

        EXPECT_EQ (parameters[c.slot]->getText (c.value, 100), reference);
        EXPECT_FLOAT_EQ (parameters[c.slot]->getValueForText (c.typed), c.parsed);
        // Neither getText nor getValueForText may move the live parameter.
        EXPECT_FLOAT_EQ (parameter.getNormalisedValue(), live);
    }

    // A maximum length cuts the full text to that many characters.
    EXPECT_EQ (parameters[0]->getText (1.0f, 3), parameters[0]->getText (1.0f, 100).substring (0, 3));
}

TEST (PluginAudioProcessor, LogicSeesThePlainValue)
{
    TestSupport::TemporaryFolder scratch;
    Host logic;
    logic.wrapper = juce::AudioProcessor::wrapperType_AudioUnit;
    logic.logic = true;
    const auto processor = createProcessor (scratch, {}, logic);

    // Under the Logic flag with the Audio Unit wrapper, the slot shows the normalised value with
    // two decimals instead of the parameter's formatted text.
    EXPECT_EQ (processor->getParameters()[0]->getText (0.5f, 100), "0.50");
}

TEST (PluginAudioProcessor, HostDefaultsAreTheValuesTheInstanceStartsWith)
{
    TestSupport::TemporaryFolder scratch;
    Options options;
    // The default preset gives Gain 6 and Level 10; the instance starts with these values.
    options.defaultState = R"(<PluginState application="AdapterProduct"><ParametersState>
        <Preset name="Start"><Parameters><param name="Gain" value="6"/><param name="Level" value="10"/></Parameters></Preset>
        </ParametersState></PluginState>)";
    const auto processor = createProcessor (scratch, options);

    // Every slot's host default equals the value it starts with, so a host's reset to default
    // restores the preset.
    for (auto* parameter : processor->getParameters())
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), parameter->getValue()) << parameter->getName (100);

    // Gain 6 is 0.75 normalised, as the text case "6" showed, and Level 10 is 0.1.
    EXPECT_FLOAT_EQ (processor->getParameters()[0]->getDefaultValue(), 0.75f);
    EXPECT_FLOAT_EQ (processor->getParameters()[2]->getDefaultValue(), 0.1f);
}

TEST (PluginAudioProcessor, ForwardsTheHostCallsToThePlugin)
{
    TestSupport::TemporaryFolder scratch;
    Options options;
    options.tailSeconds = 2.5;
    const auto processor = createProcessor (scratch, options);

    // The tail length comes from Options.tailSeconds.
    EXPECT_DOUBLE_EQ (processor->getTailLengthSeconds(), 2.5);
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_TRUE (processor->hasEditor());

    // prepareToPlay marks the plug-in prepared and passes the sample rate on; releaseResources
    // clears the prepared state again.
    processor->prepareToPlay (48000.0, 256);
    EXPECT_TRUE (processor->getPlugin().isPrepared());
    EXPECT_DOUBLE_EQ (processor->getPlugin().getSampleRateConstants().sampleRate, 48000.0);
    processor->releaseResources();
    EXPECT_FALSE (processor->getPlugin().isPrepared());
}

TEST (PluginAudioProcessor, TheHostWindowBorrowsTheLongLivedEditor)
{
    TestSupport::TemporaryFolder scratch;

    for (const auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_AAX })
    {
        Host host;
        host.wrapper = wrapper;
        const auto processor = createProcessor (scratch, {}, host);
        // The plug-in owns one editor for its whole life; each host window made below only borrows
        // it.
        auto* editor = processor->getPlugin().getEditor();
        ASSERT_NE (editor, nullptr);

        // A state at system scale 2 halves the window outside AAX.
        auto state = std::make_unique<juce::XmlElement> ("Editor");
        // The system scale is restored before the size is set, so the window sizes checked below
        // follow from both.
        state->setAttribute ("systemScale", 2.0);
        editor->restoreStateXml (state.get());
        editor->setSize (800, 600);

        // A second opening checks that the editor can be lent again once the first window is gone.
        for (int opening = 0; opening < 2; ++opening)
        {
            std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
            ASSERT_NE (window, nullptr);
            // The editor is the window's last child, above anything else the window holds.
            EXPECT_EQ (window->getIndexOfChildComponent (editor), window->getNumChildComponents() - 1);
            EXPECT_TRUE (editor->isVisible());
            EXPECT_FALSE (editor->isFirstOpening());

            // Outside AAX the window is the editor's size divided by the system scale: 800 x 600
            // at scale 2 gives 400 x 300. Under AAX it equals the editor's size.
            if (wrapper == juce::AudioProcessor::wrapperType_AAX)
                EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
            else
                EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 400, 300));

            // The window follows later editor resizes by the same rule: 900 wide gives 450 outside
            // AAX.
            editor->setSize (900, 600);
            EXPECT_EQ (window->getWidth(), wrapper == juce::AudioProcessor::wrapperType_AAX ? 900 : 450);
            editor->setSize (800, 600);

            // Destroying the window hides and detaches the editor, but the plug-in still holds the
            // same one.
            window.reset();
            EXPECT_FALSE (editor->isVisible());
            EXPECT_EQ (editor->getParentComponent(), nullptr);
            EXPECT_EQ (processor->getPlugin().getEditor(), editor);
        }
    }
}

TEST (PluginAudioProcessor, StateRestoredOnAnotherThreadReachesTheEditorOnTheMessageThread)
{
    TestSupport::TemporaryFolder scratch;
    const auto source = createProcessor (scratch);
    // Product parameter 3 at 0.3 and an editor system scale of 3 are the two values the chunk must
    // carry.
    productOf (*source).parameter (3).setNormalisedValue (0.3f, true);
    auto state = std::make_unique<juce::XmlElement> ("Editor");
    state->setAttribute ("systemScale", 3.0);
    source->getPlugin().getEditor()->restoreStateXml (state.get());

    juce::MemoryBlock chunk;
    source->getStateInformation (chunk);

    const auto target = createProcessor (scratch);
    // setStateInformation runs on a plain std::thread, not the thread the editor lives on.
    std::thread hostThread ([&] { target->setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    hostThread.join();
    // The editor's part of the state waits in DeferredUpdater; delivering all pending updates here
    // lets the check below see the scale.
    DeferredUpdater::deliverAllPending();

    EXPECT_FLOAT_EQ (productOf (*target).parameter (3).getNormalisedValue(), 0.3f);
    EXPECT_FLOAT_EQ (target->getPlugin().getEditor()->getSystemScale(), 3.0f);
}
