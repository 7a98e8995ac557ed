/*
 * Tests the editor's interaction paths. It covers preset-bar switch parameters that pulse on and
 * off before the message thread looks, the skin's preset name display, reverting a control to its
 * preset value by shift press or double click, the parameter tooltip that lives for one gesture,
 * the hovered "Settings" picture, keyboard focus taken from a surrounding window, and a click that
 * arrives while the display connection is waiting. Tests build either an EditorRig or a ShownRig,
 * whose open host window builds the default skin. Deferred work is brought in with
 * DeferredUpdater::deliverAllPending, and the last two tests need a real display.
 */
#include "tests/editor/EditorTestRig.h"

#include "editor/ParameterTooltip.h"

#include "framework/core/BasePlugin.h"
#include "framework/core/DeferredUpdater.h"
#include "gui/skin/Panel.h"
#include "gui/skin/Skin.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "tests/gui/BackloggedClick.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <thread>

using namespace editor_test;

namespace
{
// The level parameter. The tests expect 50 after a reload or a revert, and they set other values
// first so that the change shows.
constexpr int levelIndex = 3;

/** An editor of its own on the rig's plug-in that records what the base editor hands on. */
struct RecordingEditor : BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;

    // Records the action instead of running the browser, so the test can check what the base
    // editor passes on.
    void presetBrowserAction (int action) override  { browserActions.push_back (action); }
    void showAboutWindow() override                 { ++aboutWindows; }

    std::vector<int> browserActions;
    int aboutWindows = 0;
};

/** A bare bound control, as a knob or slider of a skin is for the editor. */
struct PlainControl : juce::Component, ParameterController
{
};

// Builds a press at the component's origin with the given buttons and click count. The component
// is both the event and the original component, so the editor sees the press as one on that
// control.
juce::MouseEvent pressOn (juce::Component& component, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, {}, now, clicks, false };
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

/** The rig with the first host window open, which builds the default skin at once. */
struct ShownRig : EditorRig
{
    // Opening the first host window builds the skin. The window is kept for the rig's lifetime,
    // and the base rig is built first, so processor already exists.
    ShownRig() : window (processor->createEditor()) {}

    std::unique_ptr<juce::AudioProcessorEditor> window;
};
} // namespace

TEST (EditorPresetBar, APulseTooShortForOneDeliveryStillActs)
{
    EditorRig rig;
    RecordingEditor editor (rig.processor->getPlugin());
    auto& level = rig.parameter (levelIndex);

    // Host or MIDI buttons go on and off again before the message thread looks.
    const auto pulse = [&] (int index)
    {
        rig.parameter (index).setBoolValue (true, true);
        rig.parameter (index).setBoolValue (false, true);
    };

    for (const auto index : { ParameterManager::presetNextIndex, ParameterManager::presetPreviousIndex,
                              ParameterManager::presetBrowseIndex, ParameterManager::presetSaveIndex })
        pulse (index);

    // From a thread other than the message thread too, as processBlock sets them.
    level.setValue (80.0f, true);
    // Level is set to 80 first so that the reload shows as a return to 50. The pulse runs on its
    // own thread and is joined before delivery.
    std::thread ([&] { pulse (ParameterManager::presetReloadIndex); }).join();

    // One delivery must act on all five pulses, even though each parameter is back to false by
    // now.
    DeferredUpdater::deliverAllPending();

    // One browser action per pulse, in the order expected here; reload acts on the values instead.
    EXPECT_EQ (editor.browserActions, (std::vector<int> { PresetNameDisplay::previousAction, PresetNameDisplay::nextAction,
                                                          PresetNameDisplay::nameClickAction, PresetNameDisplay::saveAction }));
    EXPECT_FLOAT_EQ (level.getValue(), 50.0f) << "reload sets the current preset's values back";

    // "About" opens the window once and is set off again.
    rig.parameter (ParameterManager::aboutIndex).setBoolValue (true, true);
    // About calls showAboutWindow once and the switch is set back to false.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (editor.aboutWindows, 1);
    EXPECT_FALSE (rig.parameter (ParameterManager::aboutIndex).getBoolValue());

    // Without a factory preset source, init loads nothing and does not reach the browser.
    level.setValue (70.0f, true);
    editor.browserActions.clear();
    // Level is at 70 before init; with no factory preset source, it must stay there.
    pulse (ParameterManager::presetInitIndex);
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (editor.browserActions.empty());
    EXPECT_FLOAT_EQ (level.getValue(), 70.0f);
}

TEST (EditorPresetBar, TheSkinsPresetNameDisplayDrivesTheEditor)
{
    ShownRig rig;
    auto& editor = rig.editor();
    auto& level = rig.parameter (levelIndex);

    auto* display = editor.getPresetNameDisplay();
    ASSERT_NE (display, nullptr);
    // The display found in the skin must be the one reserved as the preset name widget.
    ASSERT_EQ (display, editor.getReservedWidgets().presetName);

    level.setValue (90.0f, true);
    // An action reported by that display reaches the editor and reloads the preset: 90 goes back
    // to 50.
    display->reportAction (PresetNameDisplay::reloadAction);
    EXPECT_FLOAT_EQ (level.getValue(), 50.0f);

    // Another display's actions are not the preset bar's.
    level.setValue (90.0f, true);
    // A null display stands for one that is not the preset bar, so reload is ignored and 90 stays.
    editor.presetNameAction (nullptr, PresetNameDisplay::reloadAction);
    EXPECT_FLOAT_EQ (level.getValue(), 90.0f);
}

TEST (EditorInteraction, ShiftClickAndDoubleClickRevertToThePresetValue)
{
    ShownRig rig;
    auto& editor = rig.editor();
    auto& level = rig.parameter (levelIndex);

    auto* levelText = editor.getSkin()->findComponentByName ("LevelText");
    ASSERT_NE (levelText, nullptr);

    PlainControl knob;
    knob.addParameter (&level);
    editor.getRootPanel()->addAndMakeVisible (knob);

    // One press: the control it lands on, the buttons held, whether it is a double click, the
    // knob's doubleClickReverts switch, and whether the level must go back to 50.
    struct Case
    {
        const char* what;
        juce::Component* control;
        juce::ModifierKeys mods;
        bool doubleClick, switchOn, reverts;
    };

    // On the knob, a double click obeys the switch, while a shift press reverts even with the
    // switch off. On the LevelText display only a shift press reverts. On the editor itself,
    // outside the skin, nothing reverts.
    const Case cases[] = {
        { "double click on a knob", &knob, left, true, true, true },
        { "double click, revert switched off", &knob, left, true, false, false },
        { "shift press ignores the switch", &knob, shiftLeft, false, false, true },
        { "plain press", &knob, left, false, true, false },
        { "double click on a text display", levelText, left, true, true, false },
        { "shift press on a text display", levelText, shiftLeft, false, true, true },
        { "shift press outside the skin", &editor, shiftLeft, false, true, false },
    };

    for (const auto& c : cases)
    {
        knob.doubleClickReverts = c.switchOn;
        // Level is set to 75 before each case, so a revert shows as 50 and no revert leaves 75.
        level.setValue (75.0f, true);

        // The click count is 2 for double clicks, and they go to mouseDoubleClick instead of
        // mouseDown.
        const auto event = pressOn (*c.control, c.mods, c.doubleClick ? 2 : 1);

        if (c.doubleClick)
            editor.mouseDoubleClick (event);
        else
            editor.mouseDown (event);

        EXPECT_FLOAT_EQ (level.getValue(), c.reverts ? 50.0f : 75.0f) << c.what;
    }

    // Takes the local knob out of the panel before it is destroyed.
    editor.getRootPanel()->removeChildComponent (&knob);
}

TEST (ParameterTooltip, FollowsTheDragAndGoesWithTheGesture)
{
    ShownRig rig;
    auto& editor = rig.editor();
    auto& level = rig.parameter (levelIndex);

    PlainControl knob;
    knob.setBounds (200, 100, 40, 40);
    knob.addParameter (&level);
    editor.getRootPanel()->addAndMakeVisible (knob);

    // The gesture is open before the press, which is when the tooltip appears.
    level.beginChangeGesture();
    editor.mouseDown (pressOn (knob, left));

    // A SafePointer, so deletion of the tooltip shows as null below.
    juce::Component::SafePointer<ParameterTooltip> tooltip (editor.getParameterTooltip());
    ASSERT_NE (tooltip, nullptr);
    EXPECT_TRUE (editor.isShown (tooltip));
    EXPECT_EQ (tooltip->getText(), "50%");

    // One line, as wide as the text plus its border (8 + 8) and 15.
    const auto textWidth = juce::Font (15.0f).getStringWidthFloat ("50%");
    // The width must be at least the text width plus 31.
    EXPECT_GE ((float) tooltip->getWidth(), textWidth + 31.0f);
    EXPECT_LT (tooltip->getHeight(), 30);

    // Above the control, centred.
    const auto area = tooltip->getBoundsInParent();
    // The knob's top is at 100 and its centre at 200 plus 20, which is 220.
    EXPECT_NEAR (area.getBottom(), 100, 1);
    EXPECT_NEAR (area.getCentreX(), 220, 1);

    level.setValue (62.0f, true);
    DeferredUpdater::deliverAllPending();
    // A value change shows in the text once it is delivered: 62 gives "62%".
    EXPECT_EQ (tooltip->getText(), "62%");

    // The gesture's end hides it; it goes once its own call has returned.
    level.endChangeGesture();
    // The first delivery takes the tooltip from the editor, and the second deletes it, once its
    // own call has returned.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (editor.getParameterTooltip(), nullptr);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (tooltip, nullptr);

    // A skin load closes a tooltip that is shown.
    editor.mouseDown (pressOn (knob, left));
    ASSERT_NE (editor.getParameterTooltip(), nullptr);
    // Starting a skin load, then delivering, closes a tooltip that is shown.
    editor.startSkinLoad (false);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (editor.getParameterTooltip(), nullptr);
}

TEST (ParameterTooltip, AttachesByTheMirroredJustification)
{
    using J = juce::Justification;
    // Each anchor maps to the tooltip's own side, mirrored on both axes; centred stays centred.
    const std::pair<int, int> cases[] = {
        { J::centredTop, J::centredBottom },
        { J::left | J::bottom, J::right | J::top },
        { J::centred, J::centred },
        { J::right | J::verticallyCentred, J::left | J::verticallyCentred },
    };

    for (const auto& [anchor, own] : cases)
        EXPECT_EQ (ParameterTooltip::mirrorJustification (anchor), own) << anchor;
}

TEST (ParameterTooltip, SizesToItsLinesAndDrawsAtTheGuiScale)
{
    /** An editor whose value text the test chooses. */
    struct TextEditor : BasePluginEditor
    {
        using BasePluginEditor::BasePluginEditor;
        // Returns the text the test chose, whatever the parameter.
        juce::String getParameterValueText (Parameter*) const override  { return valueText; }
        juce::String valueText;
    };

    EditorRig rig;
    TextEditor editor (rig.processor->getPlugin());
    editor.setSize (600, 400);
    juce::Component knob;
    editor.addAndMakeVisible (knob);
    auto& level = rig.parameter (levelIndex);

    // Builds a new tooltip against the same knob for each text.
    const auto tooltipFor = [&] (const juce::String& text)
    {
        editor.valueText = text;
        return std::make_unique<ParameterTooltip> (editor, level, knob);
    };

    const auto oneLine = tooltipFor ("a longer line");
    const auto twoLines = tooltipFor ("short\na longer line");
    // The width follows the wider line, so adding a short line leaves it unchanged.
    EXPECT_EQ (twoLines->getWidth(), oneLine->getWidth()) << "as wide as the wider line";
    EXPECT_GE ((float) oneLine->getWidth(), juce::Font (15.0f).getStringWidthFloat ("a longer line") + 31.0f);
    // Two lines must be taller than four thirds of one line.
    EXPECT_GT (twoLines->getHeight(), oneLine->getHeight() + oneLine->getHeight() / 3);

    const auto empty = tooltipFor ({});
    // Empty text gives a tooltip of zero width and height.
    EXPECT_EQ (empty->getBounds().getWidth() + empty->getBounds().getHeight(), 0);

    // Drawn at the editor's scale, like the skin.
    editor.setScale (1.5f);
    const auto scaled = tooltipFor ("a longer line");
    // At editor scale 1.5 the tooltip carries the same scale transform, while its own width stays
    // the unscaled one.
    EXPECT_EQ (scaled->getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (scaled->getWidth(), oneLine->getWidth());
}

TEST (EditorInteraction, TheSettingsPictureLightsWhileHovered)
{
    // Runs once with a two-frame strip and once with a single frame.
    for (const auto frames : { 2, 1 })
    {
        EditorRig rig;

        // The default skin with "Settings" drawn as a strip of pictures.
        writeSkin (rig.scratch.sharedDataFolder ("AdapterProduct").getChildFile ("Skins/Default/1200.orvskin"),
                   "<SkinLayout name=\"T\" product=\"AdapterProduct\"><Images>"
                   "<Background resource=\"bg.png\" w=\"400\" h=\"250\" colour=\"ff204060\"/>"
                   "<Frames resource=\"gear_" + juce::String (frames) + ".png\" w=\"20\" h=\"20\" frames=\"" + juce::String (frames) + "\"/></Images>"
                   "<Description entry=\"gui.orvgui\"><PluginEditor gui_ver=\"010101\" application=\"AdapterProduct\">"
                   "<Panel name=\"Root\" background=\"bg.png\"><controls>"
                   "<ImgAnim name=\"Settings\" x=\"10\" y=\"10\" img=\"gear_" + juce::String (frames) + ".png\"/>"
                   "</controls></Panel></PluginEditor></Description></SkinLayout>");

        // The window is created only after the skin file is written, so it loads that skin.
        std::unique_ptr<juce::AudioProcessorEditor> window (rig.processor->createEditor());
        auto* settings = dynamic_cast<ImageStripComponent*> (rig.editor().getReservedWidgets().settings);
        ASSERT_NE (settings, nullptr);
        ASSERT_EQ (settings->getNumFrames(), frames);

        // Hovering shows the last frame: frame 1 of two, or frame 0 when there is only one.
        // Leaving goes back to 0.
        rig.editor().mouseEnter (pressOn (*rig.editor().getReservedWidgets().settings, {}));
        EXPECT_EQ (settings->getFrame(), frames - 1);
        rig.editor().mouseExit (pressOn (*rig.editor().getReservedWidgets().settings, {}));
        EXPECT_EQ (settings->getFrame(), 0);
    }
}

TEST (EditorFocus, AClickOnTheEditorTakesTheKeysFromAButtonOfTheWindowAroundIt)
{
    GUI_TEST_NEEDS_DISPLAY();
    ShownRig rig;
    auto& editor = *rig.window;
    // Errors from the display are ignored for the rest of the test.
    ignoreXErrors();

    // As the Standalone's window holds the editor below a notice whose button takes the keys.
    juce::Component window;
    juce::TextButton settings ("Settings...");
    int pressed = 0;
    settings.onClick = [&pressed] { ++pressed; };
    settings.setBounds (0, 0, 70, 30);
    editor.setTopLeftPosition (0, 30);
    window.setSize (editor.getWidth(), editor.getBottom());
    window.addAndMakeVisible (settings);
    window.addAndMakeVisible (editor);
    window.addToDesktop (0);
    window.setVisible (true);
    // The window is destroyed before the rig that owns the editor, so the guard takes the editor
    // out of it first.
    const juce::ScopeGuard giveBack { [&] { window.removeChildComponent (&editor); } };

    // Without a window manager the focus may be refused; tried a few times.
    for (int attempt = 0; attempt < 20 && ! settings.hasKeyboardFocus (false); ++attempt)
    {
        settings.grabKeyboardFocus();
        gui_test::pumpMessages();
    }

    // Without focus on the button first, the test would prove nothing.
    ASSERT_TRUE (settings.hasKeyboardFocus (false));

    // An empty spot: the skin's own background, no widget.
    auto* peer = window.getPeer();
    const juce::Point<float> spot ((float) editor.getX() + 2.0f, (float) editor.getY() + 2.0f);
    // The spot is 2 pixels inside the editor's corner and must not fall inside any TextButton.
    ASSERT_EQ (window.getComponentAt (spot.toInt())->findParentComponentOfClass<juce::TextButton>(), nullptr);
    const auto now = juce::Time::currentTimeMillis();

    // A press at now and a release 50 ms later with no buttons held, both sent straight to the
    // window's peer.
    for (const auto& [mods, when] : { std::pair { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), now },
                                      std::pair { juce::ModifierKeys(), now + 50 } })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, spot, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);

    EXPECT_FALSE (settings.hasKeyboardFocus (false));
    // Return goes to the peer. If the button still held the keys, this would click Settings.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    gui_test::pumpMessages();
    EXPECT_EQ (pressed, 0);
}

TEST (EditorWindow, AClickXlibTookInWhileJuceWaitedForAnAnswerReachesTheEditorWithoutAnotherEvent)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    rig.openWindow();
    auto& editor = rig.editor();

    // Counts presses on the editor and, through the listener added below, on its children.
    struct PressCount final : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override  { ++presses; }
        int presses = 0;
    } count;

    editor.addMouseListener (&count, true);
    const juce::ScopeGuard stopCounting { [&] { editor.removeMouseListener (&count); } };

    // The new window is mapped, exposed and painted first, so that nothing more is on its way.
    for (int round = 0; round < 20; ++round)
    {
        // About 200 ms of pumping and sleeping, so that no window events are still pending before
        // the click.
        gui_test::pumpMessages();
        juce::Thread::sleep (10);
    }

    // Nothing follows the click on the connection; the window's ticks must bring it in. A tick
    // comes every few tens of milliseconds; the wait ends only a hung test.
    gui_test::clickWhileWaitingForAnAnswer (editor, { 40, 40 });
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) TestSupport::hungAfterMs;

    // Pumps until the press is counted or the deadline passes. No further event arrives to wake
    // the loop, so only the window's ticks can bring the press in.
    while (count.presses == 0 && juce::Time::getMillisecondCounter() < deadline)
    {
        gui_test::pumpMessages();
        juce::Thread::sleep (5);
    }

    // Exactly one press must arrive, neither lost nor doubled.
    EXPECT_EQ (count.presses, 1);
}
