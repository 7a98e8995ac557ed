#include "tests/editor/EditorTestRig.h"

#include "framework/core/BasePlugin.h"
#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/MidiControl.h"
#include "gui/skin/Panel.h"
#include "gui/skin/Skin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace editor_test;

namespace
{
constexpr int gainIndex = 0;
constexpr int levelIndex = 3;

/** The rig with its first host window open, so the skin is shown. */
struct LearnRig : EditorRig
{
    LearnRig() : window (processor->createEditor())
    {
        levelText = editor().getSkin()->findComponentByName ("LevelText");
    }

    MidiControl& midi() const  { return processor->getPlugin().getMidiControl(); }

    /** A controller message handled on a thread of its own, as the audio thread handles it. */
    void sendController (int controller, int value)
    {
        std::thread ([&] { midi().handleControllerMessage (juce::MidiMessage::controllerEvent (1, controller, value)); }).join();
    }

    void rightClick (juce::Component& control)
    {
        const auto now = juce::Time::getCurrentTime();
        editor().mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), {},
                              juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                              juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                              juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                              juce::MouseInputSource::defaultTiltY, &control, &control, now, {}, now, 1, false });
    }

    ParameterInfo& openOnLevel()
    {
        rightClick (*levelText);
        return *editor().getParameterInfo();
    }

    void press (const juce::String& buttonName)
    {
        editor().getParameterInfo()->findButton (buttonName)->triggerClick();
        // triggerClick posts the click; run it, and what it defers, now.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        DeferredUpdater::deliverAllPending();
    }

    std::unique_ptr<juce::AudioProcessorEditor> window;
    juce::Component* levelText = nullptr;
};
} // namespace

TEST (ParameterInfo, ARightClickOpensItBesideTheControlOncePerParameter)
{
    LearnRig rig;
    auto& editor = rig.editor();
    ASSERT_NE (rig.levelText, nullptr);

    rig.midi().assign (&rig.parameter (levelIndex), 7);
    auto& info = rig.openOnLevel();

    EXPECT_TRUE (editor.isShown (&info));
    EXPECT_EQ (&info.getShownParameter(), &rig.parameter (levelIndex));
    EXPECT_EQ (info.getMidiCcText(), "#7");
    EXPECT_TRUE (info.showsValue());
    EXPECT_EQ (info.getValueText(), rig.parameter (levelIndex).getFormattedText());

    // Right of the control, 5 pixels away, when it fits.
    const auto control = editor.getLocalArea (rig.levelText, rig.levelText->getLocalBounds());
    EXPECT_NEAR ((float) info.getBoundsInParent().getX(), (float) control.getRight() + 5.0f, 1.0f);

    // The same control again keeps it; collapsing shrinks it and is remembered for the next one.
    rig.rightClick (*rig.levelText);
    EXPECT_EQ (editor.getParameterInfo(), &info);

    const auto expandedHeight = info.getHeight();
    info.getExpandButton().triggerClick();
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    EXPECT_FALSE (info.isExpanded());
    EXPECT_LT (info.getHeight(), expandedHeight);

    // The next pop-up opens collapsed too.
    editor.closeAll();
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (editor.getParameterInfo(), nullptr);
    EXPECT_FALSE (rig.openOnLevel().isExpanded());
}

TEST (ParameterInfo, LearnClearOkAndCancel)
{
    LearnRig rig;
    auto& level = rig.parameter (levelIndex);

    // Learn, a controller from the audio thread, cancel: the learned controller stays.
    auto& info = rig.openOnLevel();
    EXPECT_EQ (info.getMidiCcText(), "# ---");
    rig.press ("Learn");
    EXPECT_TRUE (info.isLearning());
    EXPECT_EQ (rig.midi().getLearnTarget(), &level);

    rig.sendController (20, 64);
    info.updateMidiCcText();
    EXPECT_EQ (info.getMidiCcText(), "#20");

    rig.press ("Cancel");
    EXPECT_FALSE (info.isLearning());
    EXPECT_FALSE (rig.midi().isLearning());
    EXPECT_EQ (rig.midi().getControllerForParameter (&level), 20);
    EXPECT_TRUE (rig.editor().isShown (&info));

    // Clear then cancel puts it back.
    rig.press ("Clear");
    EXPECT_EQ (info.getMidiCcText(), "# ---");
    EXPECT_EQ (rig.midi().getControllerForParameter (&level), -1);
    rig.press ("Cancel");
    EXPECT_EQ (rig.midi().getControllerForParameter (&level), 20);

    // Clear then OK leaves it unassigned and closes the pop-up.
    rig.press ("Clear");
    rig.press ("OK");
    EXPECT_EQ (rig.midi().getControllerForParameter (&level), -1);
    EXPECT_EQ (rig.editor().getParameterInfo(), nullptr);

    // Learn, a controller, OK: kept, and in the saved state.
    rig.openOnLevel();
    rig.press ("Learn");
    rig.sendController (21, 10);
    rig.press ("OK");
    EXPECT_EQ (rig.midi().getControllerForParameter (&level), 21);

    const auto state = rig.processor->getPlugin().createStateXml (false);
    ASSERT_NE (state, nullptr);
    const auto* map = state->getChildByName ("MidiControlMap");
    ASSERT_NE (map, nullptr);
    EXPECT_TRUE (map->toString().contains ("CC=\"21\"")) << map->toString();
}

TEST (ParameterInfo, ClosingWhileLearningRestoresEveryController)
{
    LearnRig rig;
    auto& level = rig.parameter (levelIndex);
    auto& gain = rig.parameter (gainIndex);

    struct Ending
    {
        const char* what;
        std::function<void (LearnRig&)> close;
    };

    const Ending endings[] = {
        { "closed by the layer", [] (LearnRig& r) { r.editor().closeAll(); } },
        { "another pop-up opened", [] (LearnRig& r) { r.editor().openParameterInfo (&r.parameter (gainIndex), r.levelText); } },
        { "a skin load starts", [] (LearnRig& r) { r.editor().startSkinLoad (false); } },
    };

    for (const auto& ending : endings)
    {
        rig.editor().closeAll();
        rig.midi().clear();
        rig.midi().assign (&gain, 7);
        rig.midi().assign (&level, 9);

        rig.openOnLevel();
        rig.press ("Learn");

        // Level takes controller 7 from Gain and leaves 9.
        rig.sendController (7, 100);
        ASSERT_EQ (rig.midi().getControllerForParameter (&level), 7) << ending.what;

        ending.close (rig);
        DeferredUpdater::deliverAllPending();

        EXPECT_FALSE (rig.midi().isLearning()) << ending.what;
        EXPECT_EQ (rig.midi().getControllerForParameter (&gain), 7) << ending.what;
        EXPECT_EQ (rig.midi().getControllerForParameter (&level), 9) << ending.what;

        // A skin load replaced the control.
        rig.levelText = rig.editor().getSkin()->findComponentByName ("LevelText");
    }
}
