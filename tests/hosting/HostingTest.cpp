#include "HostedPlugin.h"
#include "XErrors.h"
#include "XWindows.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cmath>
#include <string>
#include <thread>

namespace
{
struct ExpectedParameter
{
    juce::String name;
    juce::String group;
};

// The host sees one parameter per automatable parameter of the preset range, in index order,
// grouped by the table's groups. Read from the table itself, not from the plug-in.
std::vector<ExpectedParameter> readExpectedParameters()
{
    constexpr int presetRangeEnd = 34;
    std::vector<std::pair<int, ExpectedParameter>> rows;
    const auto table = juce::parseXML (juce::File (VORNAXEL_PARAMETER_TABLE));

    if (table == nullptr)
        return {};

    for (auto* group : table->getChildWithTagNameIterator ("group"))
        for (auto* param : group->getChildWithTagNameIterator ("param"))
            if (param->getIntAttribute ("index") < presetRangeEnd && param->getBoolAttribute ("auto"))
                rows.push_back ({ param->getIntAttribute ("index"),
                                  { param->getStringAttribute ("name"), group->getStringAttribute ("name") } });

    std::sort (rows.begin(), rows.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ExpectedParameter> result;

    for (auto& row : rows)
        result.push_back (row.second);

    return result;
}

juce::String findGroupName (const juce::AudioProcessorParameterGroup& tree, const juce::AudioProcessorParameter* parameter)
{
    for (auto* node : tree)
    {
        if (auto* group = node->getGroup())
        {
            for (auto* member : group->getParameters (true))
                if (member == parameter)
                    return group->getName();
        }
    }

    return {};
}

// LV2 parameter changes travel as messages that the plug-in reads at its next process call.
void settle (juce::AudioProcessor& processor)
{
    TestSignal signal;
    processBlocks (processor, signal, 64, 1);
}

// JUCE's hosts show a plug-in's window through an embedding that answers each change of that window
// with a posted message holding a plain pointer to the embedding, which goes with the editor. A host
// that deletes the editor while such a message waits crashes when it runs, in whatever comes next.
// Every editor here is deleted only once every X event the server holds for the host has been handled
// and every message posted so far has run.
struct CloseEditor
{
    void operator() (juce::AudioProcessorEditor* editor) const
    {
        XWindows::handleEverythingSent();
        delete editor;
    }
};

using ShownEditor = std::unique_ptr<juce::AudioProcessorEditor, CloseEditor>;

// An LV2 plug-in tells the host the values it sets itself through its window, which writes them
// to the parameters' ports: the window is open while the host waits for them. Null without a
// display.
ShownEditor showEditor (juce::AudioProcessor& instance)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return nullptr;

    ignoreXErrors();
    ShownEditor editor (instance.createEditor());

    if (editor != nullptr)
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

class HostingTest : public testing::TestWithParam<HostedFormat>
{
protected:
    void SetUp() override
    {
        plugin = std::make_unique<HostedPlugin> (GetParam());
        ASSERT_TRUE (plugin->getError().isEmpty()) << plugin->getError();
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512)
    {
        auto instance = plugin->createInstance (sampleRate, blockSize);
        EXPECT_NE (instance, nullptr) << plugin->getError();

        if (instance != nullptr)
        {
            instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
        }

        return instance;
    }

    std::unique_ptr<HostedPlugin> plugin;
};

TEST_P (HostingTest, PublishesTheAutomatableParametersInGroupsWithDefaultsAndTexts)
{
    const auto expected = readExpectedParameters();
    ASSERT_FALSE (expected.empty());

    auto instance = create();
    ASSERT_NE (instance, nullptr);

    // A format may add parameters of its own (bypass); the plug-in's keep their order among them.
    int previousPosition = -1;

    for (const auto& row : expected)
    {
        SCOPED_TRACE (row.name);
        auto* parameter = findParameter (*instance, row.name);
        ASSERT_NE (parameter, nullptr);
        const int position = instance->getParameters().indexOf (parameter);
        EXPECT_GT (position, previousPosition);
        previousPosition = position;

        EXPECT_EQ (findGroupName (instance->getParameterTree(), parameter), row.group);

        // The instance starts at the values the host is told are the defaults.
        EXPECT_NEAR (parameter->getDefaultValue(), parameter->getValue(), 1.0e-4f);
        EXPECT_TRUE (parameter->getText (parameter->getValue(), 1024).isNotEmpty());
    }

    auto* gain = findParameter (*instance, "Input Gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_NEAR (gain->getDefaultValue(), 0.5f, 1.0e-4f);

    // A text is that of the value asked about, not of the current one. LV2 hosts make their own
    // texts from the normalised range.
    EXPECT_NE (gain->getText (0.0f, 1024), gain->getText (1.0f, 1024));

    if (GetParam() == HostedFormat::vst3)
        EXPECT_TRUE (gain->getText (1.0f, 1024).contains ("12")) << gain->getText (1.0f, 1024);
    EXPECT_NEAR (gain->getValue(), 0.5f, 1.0e-4f);
}

// LV2 hosts parse texts themselves; VST3 hosts ask the plug-in.
TEST (VST3Hosting, ParsesTypedTextsThroughThePlugin)
{
    HostedPlugin plugin (HostedFormat::vst3);
    auto instance = plugin.createInstance();
    ASSERT_NE (instance, nullptr) << plugin.getError();
    auto* gain = findParameter (*instance, "Input Gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_NEAR (gain->getValueForText ("6"), 0.75f, 1.0e-4f);
    EXPECT_NEAR (gain->getValueForText (gain->getText (0.25f, 1024)), 0.25f, 1.0e-3f);
}

TEST_P (HostingTest, DiscreteParametersShowAsStepsWithTheirNames)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);

    struct Case { const char* name; juce::StringArray names; bool isSwitch; };
    const Case cases[] = { { "Ping Pong Mode", { "Off", "On" }, true },
                           { "Stereo Spread", { "Off", "Mode A", "Mode B" }, false },
                           { "Delay Left Duration", { "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1" }, false },
                           { "Phase Invert Right", { "Off", "On" }, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* parameter = findParameter (*instance, c.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_TRUE (parameter->isDiscrete());
        ASSERT_EQ (parameter->getNumSteps(), c.names.size());

        // VST3 hosts name the steps by asking the plug-in for each step's text; LV2 hosts read
        // the names and switches from the bundle, where a switch is a plain toggle naming none.
        for (int step = 0; step < c.names.size(); ++step)
            if (GetParam() == HostedFormat::vst3)
                EXPECT_EQ (parameter->getText ((float) step / (float) (c.names.size() - 1), 1024), c.names[step]);

        if (GetParam() == HostedFormat::lv2)
        {
            EXPECT_EQ (parameter->getAllValueStrings(), c.isSwitch ? juce::StringArray() : c.names);
            EXPECT_EQ (parameter->isBoolean(), c.isSwitch);
        }
    }

    auto* gain = findParameter (*instance, "Input Gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_FALSE (gain->isDiscrete());
}

TEST_P (HostingTest, TypedValueNamesAndSnappedWritesReachTheHost)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    auto* duration = findParameter (*instance, "Delay Left Duration");
    ASSERT_NE (duration, nullptr);

    EXPECT_NEAR (duration->getValueForText ("1/2"), 5.0f / 6.0f, 1.0e-4f);
    EXPECT_NEAR (duration->getValueForText ("1/64"), 0.0f, 1.0e-4f);

    ShownEditor editor;

    if (GetParam() == HostedFormat::lv2 && (editor = showEditor (*instance)) == nullptr)
        GTEST_SKIP() << "no display";

    // A value between two items: the plug-in takes "1/2", and the host is told so. An LV2 takes
    // the write when it next runs.
    settle (*instance);
    duration->setValueNotifyingHost (0.75f);

    for (int round = 0; round < 100 && std::abs (duration->getValue() - 5.0f / 6.0f) > 1.0e-4f; ++round)
    {
        settle (*instance);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        settle (*instance);
    }

    EXPECT_NEAR (duration->getValue(), 5.0f / 6.0f, 1.0e-4f);
}

// VST3 hosts read typed values through the plug-in: whatever it shows reads back as that value.
TEST (VST3Hosting, TypedDisplayTextsReadBackAsTheirValues)
{
    HostedPlugin plugin (HostedFormat::vst3);
    auto instance = plugin.createInstance();
    ASSERT_NE (instance, nullptr) << plugin.getError();

    struct Case { const char* name; const char* typed; float normalised; };
    const Case cases[] = { { "Output Volume", "-inf.", 0.0f },
                           { "Output Volume", "0dB", 0.5f },
                           { "LPF Left Frequency", "22kHz", 1.0f },
                           { "LPF Left Frequency", "1.00KHZ", 0.0f },
                           { "Panning Left", "75/25% (L/R)", 0.25f },
                           { "Input Gain", "+6.0 db", 0.75f } };

    for (const auto& c : cases)
    {
        auto* parameter = findParameter (*instance, c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        EXPECT_NEAR (parameter->getValueForText (c.typed), c.normalised, 1.0e-4f) << c.name << " from " << c.typed;
    }

    // And every shown text of a few of them, across the range.
    for (const auto* name : { "Output Volume", "LPF Right Frequency", "Panning Right", "Feedback Left" })
    {
        auto* parameter = findParameter (*instance, name);
        ASSERT_NE (parameter, nullptr) << name;

        for (int point = 0; point <= 10; ++point)
        {
            const auto text = parameter->getText ((float) point / 10.0f, 1024);
            EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 1024), text) << name;
        }
    }
}

TEST (VST3Hosting, TheHostSeesTheProductVersion)
{
    HostedPlugin plugin (HostedFormat::vst3);
    auto instance = plugin.createInstance();
    ASSERT_NE (instance, nullptr) << plugin.getError();
    EXPECT_EQ (instance->getPluginDescription().version, VORNAXEL_VERSION);
}

// An LV2 host knows values only from what the plug-in's window writes to their ports: a user
// default state that differs from the bundle's defaults must reach it.
TEST (LV2Hosting, TheHostSeesTheValuesTheInstanceStartsWith)
{
    // A user folder of its own, so that the other formats' tests running at the same time
    // never meet this user default state.
    const juce::TemporaryFile userHome;
    ASSERT_TRUE (userHome.getFile().createDirectory());
    const auto previousConfigHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    ::setenv ("XDG_CONFIG_HOME", userHome.getFile().getFullPathName().toRawUTF8(), 1);

    struct Restore
    {
        juce::String configHome;
        juce::File home;
        ~Restore()
        {
            ::setenv ("XDG_CONFIG_HOME", configHome.toRawUTF8(), 1);
            home.deleteRecursively();
        }
    } restore { previousConfigHome, userHome.getFile() };

    const auto userFolder = userHome.getFile().getChildFile ("Orv Group").getChildFile ("Vornaxel");
    ASSERT_TRUE (userFolder.createDirectory());
    ASSERT_TRUE (userFolder.getChildFile ("Vornaxel.ini").replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginState application="Vornaxel">
  <ParametersState>
    <Preset name="Mine">
      <Parameters>
        <param name="Feedback Left" value="88"/>
        <param name="Ping Pong Mode" value="On"/>
        <param name="Delay Left Duration" value="1/2"/>
      </Parameters>
    </Preset>
  </ParametersState>
</PluginState>
)"));

    HostedPlugin plugin (HostedFormat::lv2);
    auto instance = plugin.createInstance();
    ASSERT_NE (instance, nullptr) << plugin.getError();
    const auto editor = showEditor (*instance);

    if (editor == nullptr)
        GTEST_SKIP() << "no display";

    for (int round = 0; round < 100 && std::abs (findParameter (*instance, "Ping Pong Mode")->getValue() - 1.0f) > 1.0e-3f; ++round)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        settle (*instance);
    }

    EXPECT_NEAR (findParameter (*instance, "Feedback Left")->getValue(), 0.8f, 1.0e-3f);
    EXPECT_NEAR (findParameter (*instance, "Ping Pong Mode")->getValue(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (findParameter (*instance, "Delay Left Duration")->getValue(), 5.0f / 6.0f, 1.0e-3f);
}

TEST_P (HostingTest, FreshInstanceStartsWithTheStartupPresetAndNormalLatency)
{
    auto instance = create();
    ASSERT_NE (instance, nullptr);
    settle (*instance);

    EXPECT_EQ (instance->getLatencySamples(), 42);

    // LV2 has no tail to report; VST3 hosts keep processing while the echoes sound.
    if (GetParam() == HostedFormat::vst3)
        EXPECT_GT (instance->getTailLengthSeconds(), 0.25);

    // What the start-up preset "Double S" sets, as normalised values (LV2 hosts see no texts).
    const std::pair<const char*, float> values[] = { { "Stereo Spread", 0.5f },             // "Mode A"
                                                     { "Delay Left Duration", 0.5f },       // "1/8"
                                                     { "Feedback Right", 50.0f / 110.0f },
                                                     { "Output Volume", 0.5f * std::sqrt (std::pow (10.0f, -4.40553f / 20.0f)) } };

    for (const auto& [name, value] : values)
    {
        auto* parameter = findParameter (*instance, name);
        ASSERT_NE (parameter, nullptr) << name;
        EXPECT_NEAR (parameter->getValue(), value, 1.0e-3f) << name;
    }
}

TEST_P (HostingTest, ProcessesOddBlockSizesAtSeveralSampleRates)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int blockSize : { 1, 250, 512 })
        {
            SCOPED_TRACE (juce::String (sampleRate) + " Hz, " + juce::String (blockSize) + " samples");
            auto instance = create (sampleRate, 512);
            ASSERT_NE (instance, nullptr);

            TestSignal signal;
            const int numBlocks = juce::jmax (1, (int) (sampleRate * 0.25) / blockSize);
            const float peak = processBlocks (*instance, signal, blockSize, numBlocks);
            EXPECT_GE (peak, 0.0f) << "output not finite";
            EXPECT_GT (peak, 0.01f) << "no output";
            EXPECT_LT (peak, 4.0f);
            instance->releaseResources();
        }
    }
}

TEST_P (HostingTest, ARateFarAboveTheHighestIsRefusedWithoutHarmToTheHost)
{
    for (const double sampleRate : { 1.0e7, 1.0e8 })
    {
        SCOPED_TRACE (juce::String (sampleRate) + " Hz");

        // LV2 can say so: no instance. JUCE's VST3 wrapper cannot fail the set-up, so the
        // instance stays silent.
        if (GetParam() == HostedFormat::lv2)
        {
            EXPECT_EQ (plugin->createInstance (sampleRate, 512), nullptr);
            continue;
        }

        auto instance = create (sampleRate, 512);
        ASSERT_NE (instance, nullptr);
        TestSignal signal;
        EXPECT_EQ (processBlocks (*instance, signal, 512, 4), 0.0f);

        // Prepared again at a rate it runs at, it plays.
        instance->prepareToPlay (48000.0, 512);
        EXPECT_GT (processBlocks (*instance, signal, 512, 32), 0.01f);
        instance->releaseResources();
    }
}

TEST_P (HostingTest, TakesAutomationFromAnotherThreadWhileAudioRuns)
{
    auto instance = create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    auto* feedback = findParameter (*instance, "Feedback Left");
    auto* gain = findParameter (*instance, "Input Gain");
    ASSERT_NE (feedback, nullptr);
    ASSERT_NE (gain, nullptr);

    std::atomic<bool> stop { false };
    std::thread automation ([&]
    {
        for (int step = 0; ! stop.load(); ++step)
        {
            feedback->setValueNotifyingHost ((float) (step % 101) / 100.0f);
            gain->setValueNotifyingHost ((float) (step % 37) / 36.0f);
            std::this_thread::yield();
        }
    });

    TestSignal signal;
    const float peak = processBlocks (*instance, signal, 256, 400);
    stop = true;
    automation.join();

    EXPECT_GE (peak, 0.0f) << "output not finite";
    EXPECT_LT (peak, 8.0f);
}

TEST_P (HostingTest, RestoresSavedStateIntoAFreshInstance)
{
    const std::pair<const char*, float> written[] = { { "Feedback Left", 0.25f },
                                                      { "Input Gain", 0.75f },
                                                      { "Ping Pong Mode", 1.0f } };
    juce::MemoryBlock first;
    {
        auto instance = create();
        ASSERT_NE (instance, nullptr);

        for (const auto& [name, value] : written)
        {
            auto* parameter = findParameter (*instance, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost (value);
        }

        settle (*instance);
        first = saveState (*instance);
    }

    ASSERT_GT (first.getSize(), 1u);
    auto restored = create();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (first.getData(), (int) first.getSize());
    settle (*restored);

    for (const auto& [name, value] : written)
        EXPECT_NEAR (findParameter (*restored, name)->getValue(), value, 1.0e-3f) << name;

    // A second round trip changes nothing, to the byte.
    const auto second = saveState (*restored);
    auto again = create();
    ASSERT_NE (again, nullptr);
    again->setStateInformation (second.getData(), (int) second.getSize());
    settle (*again);
    const auto third = saveState (*again);
    EXPECT_EQ (second, third);
}

TEST_P (HostingTest, SurvivesRepeatedCreationAndDestruction)
{
    for (int round = 0; round < 25; ++round)
    {
        auto instance = create (round % 2 == 0 ? 44100.0 : 48000.0, 128);
        ASSERT_NE (instance, nullptr) << "round " << round;

        if (round % 5 == 0)
        {
            TestSignal signal;
            EXPECT_GE (processBlocks (*instance, signal, 128, 4), 0.0f);
        }
    }
}

// The host paints its windows once and waits until no window of the editor has changed for a while,
// handling what comes meanwhile, so that what a check watches afterwards is the plug-in's doing.
void settleHostWindows (const std::vector<XWindows::Id>& windows)
{
    XWindows::ConfigureWatch watch (windows);

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);
        peer->repaint (peer->getComponent().getLocalBounds());
        peer->performAnyPendingRepaintsNow();
    }

    std::string changes = "none yet";

    for (int wait = 0; wait < 40 && changes != watch.getChanges(); ++wait)
    {
        changes = watch.getChanges();
        XWindows::stirDisplay();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
}

// A plug-in whose editor the host opens and closes: the product in each format, and the smallest
// JUCE plug-in with an editor, which shows what JUCE's LV2 host does with any plug-in's window.
struct EditorCase
{
    const char* name;
    HostedFormat format;
    const char* bundle;
    const char* lv2Uri;
};

// The windows of the host's own window objects, leaving out those listed.
std::vector<XWindows::Id> listPeerWindows (const std::vector<XWindows::Id>& except = {})
{
    std::vector<XWindows::Id> result;

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        const auto window = (XWindows::Id) juce::ComponentPeer::getPeer (i)->getNativeHandle();

        if (std::find (except.begin(), except.end(), window) == except.end())
            result.push_back (window);
    }

    return result;
}

void PrintTo (const EditorCase& editorCase, std::ostream* stream)
{
    *stream << editorCase.name;
}

class EditorHostingTest : public testing::TestWithParam<EditorCase>
{
};

// Hosts delete the editor while its window is still on the screen (a window's content goes before
// the window). Closing is checked with X events on their way: focus events queued for every window
// of the editor just before it goes, and another program's window coming and going just after, so
// that whatever was queued is read at once.
TEST_P (EditorHostingTest, OpensAndClosesTheEditorWhileEventsAreInFlight)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    HostedPlugin plugin (GetParam().format, GetParam().bundle, GetParam().lv2Uri);
    auto instance = plugin.createInstance();
    ASSERT_NE (instance, nullptr) << plugin.getError();
    instance->setRateAndBufferSizeDetails (48000.0, 512);
    instance->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (instance->hasEditor());
    ignoreXErrors();

    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const auto peersBefore = listPeerWindows();
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
        ASSERT_NE (editor, nullptr);
        const auto hostInnerWindows = listPeerWindows (peersBefore);
        XWindows::ConfigureWatch innerChanges (hostInnerWindows);
        editor->addToDesktop (0);
        editor->setVisible (true);

        // An LV2 window takes its size at the UI's first idle call, which a busy machine may delay.
        for (int wait = 0; wait < 50 && (editor->getWidth() <= 0 || editor->getHeight() <= 0); ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        const auto windows = XWindows::listTree ((XWindows::Id) editor->getPeer()->getNativeHandle());
        settleHostWindows (windows);

        // JUCE's LV2 host makes a window of its own for each editor, puts it inside the editor's
        // window and embeds it; once the editor is on the screen it sizes that window after the
        // plug-in's, for the smallest plug-in as for the product, and its embedding answers the
        // change with a posted message holding a plain pointer to itself (see CloseEditor). Should
        // this fail for the plain plug-in, JUCE's LV2 host no longer does so.
        if (GetParam().format == HostedFormat::lv2)
        {
            EXPECT_EQ (hostInnerWindows.size(), 1u);
            EXPECT_NE (innerChanges.getChanges(), "") << "the host's own window inside the editor kept its first size";
        }

        {
            // Once shown at the editor's size, the plug-in's window keeps its size and place. JUCE's
            // LV2 host can size the plug-in's window after its own inner window before that has a
            // size, and JUCE's LV2 plug-ins (the plain one too) then may stay 1 x 1 or take their
            // size back at any later idle call: such a window is not watched.
            const auto scale = editor->getPeer()->getPlatformScaleFactor();
            const auto editorSize = std::make_pair (juce::roundToInt (editor->getWidth() * scale),
                                                    juce::roundToInt (editor->getHeight() * scale));
            const auto pluginWindows = XWindows::findEmbeddedWindows (windows);
            EXPECT_FALSE (pluginWindows.empty());
            std::vector<XWindows::Id> shownWindows;
            std::copy_if (pluginWindows.begin(), pluginWindows.end(), std::back_inserter (shownWindows),
                          [&] (XWindows::Id window) { return XWindows::getSize (window) == editorSize; });

            if (GetParam().format == HostedFormat::vst3)
                EXPECT_EQ (shownWindows, pluginWindows);

            XWindows::ConfigureWatch watch (shownWindows);
            TestSignal signal;
            EXPECT_GE (processBlocks (*instance, signal, 256, 4), 0.0f);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            EXPECT_EQ (watch.getChanges(), "") << "the plug-in's window changed after it was shown";
        }

        XWindows::handleEverythingSent();
        XWindows::sendFocusEvents (windows);
        editor.reset();
        EXPECT_TRUE (XWindows::findTiesToGoneWindows (windows).empty())
            << "a window is still tied to a window object that went with the editor";

        XWindows::stirDisplay();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
}

INSTANTIATE_TEST_SUITE_P (Editors, EditorHostingTest,
                          testing::Values (EditorCase { "VST3", HostedFormat::vst3, VORNAXEL_VST3_BUNDLE, "" },
                                           EditorCase { "LV2", HostedFormat::lv2, VORNAXEL_LV2_BUNDLE, VORNAXEL_LV2_URI },
                                           EditorCase { "PlainEditorLV2", HostedFormat::lv2, VORNAXEL_PLAIN_EDITOR_LV2_BUNDLE,
                                                        VORNAXEL_PLAIN_EDITOR_LV2_URI }),
                          [] (const testing::TestParamInfo<EditorCase>& info) { return std::string (info.param.name); });

// JUCE's embedding of another program's window (juce::XEmbedComponent, which both of JUCE's hosts
// put in their editor windows) ties a keyboard window of its own to its top-level window object.
// When the top-level window is taken off the screen before its content is deleted, the window
// object goes and the tie stays until the embedding goes: an X event for the keyboard window read
// in between reaches freed memory. No plug-in takes part. Deleting the content while the window is
// on the screen, as hosts do, leaves no tie. Should this test fail, JUCE no longer keeps the tie.
TEST (JuceEmbedding, KeepsItsKeyWindowTiedToAWindowTakenOffTheScreenBeforeItsContent)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    struct Window : juce::Component
    {
        Window()
        {
            setSize (200, 100);
            embedding.setBounds (getLocalBounds());
            addAndMakeVisible (embedding);
        }

        juce::XEmbedComponent embedding { true, false };
    };

    ignoreXErrors();

    for (const bool offTheScreenFirst : { true, false })
    {
        SCOPED_TRACE (offTheScreenFirst ? "taken off the screen first" : "deleted on the screen");
        auto window = std::make_unique<Window>();
        window->addToDesktop (0);
        window->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        const auto windows = XWindows::listTree ((XWindows::Id) window->getPeer()->getNativeHandle());

        if (offTheScreenFirst)
        {
            window->removeFromDesktop();
            EXPECT_FALSE (XWindows::findTiesToGoneWindows (windows).empty());
            window.reset();
        }
        else
        {
            window.reset();
            EXPECT_TRUE (XWindows::findTiesToGoneWindows (windows).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostingTest, testing::Values (HostedFormat::vst3, HostedFormat::lv2),
                          [] (const testing::TestParamInfo<HostedFormat>& info)
                          { return std::string (getFormatName (info.param)); });
} // namespace
