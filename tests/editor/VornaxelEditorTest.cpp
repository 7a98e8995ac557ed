// The delay's editor on the shipped default skin, driven as a user and a host drive it.

#include "editor/AboutWindow.h"
#include "editor/SummaryWindow.h"
#include "editor/VornaxelEditor.h"
#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/Preset.h"
#include "gui/skin/Panel.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/effect/VornaxelProductRig.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using vornaxel_product_test::Index;

/** The product with its built skins and a host window open on its editor. */
struct EditorProductRig : vornaxel_product_test::ProductRig
{
    EditorProductRig() : ProductRig ({}, true, true)
    {
        editor_test::ignoreXErrors();
        window.reset (processor->createEditor());
    }

    ~EditorProductRig()  { window.reset(); }

    VornaxelEditor& editor() const  { return dynamic_cast<VornaxelEditor&> (*product().getEditor()); }

    template <typename Widget>
    Widget* widget (const juce::String& name) const
    {
        return dynamic_cast<Widget*> (editor().getSkin()->findComponentByName (name));
    }

    void tick() const  { static_cast<juce::Timer&> (editor()).timerCallback(); }

    std::unique_ptr<juce::AudioProcessorEditor> window;
};

/** Restores the modifier keys a test pretends are held. */
struct HeldModifiers
{
    explicit HeldModifiers (juce::ModifierKeys mods)  { juce::ModifierKeys::currentModifiers = mods; }
    ~HeldModifiers()                                  { juce::ModifierKeys::currentModifiers = {}; }
};
} // namespace

TEST (VornaxelEditor, ShowsTheDefaultSkinAtItsBaseWidth)
{
    EditorProductRig rig;
    auto& editor = rig.editor();

    ASSERT_NE (editor.getRootPanel(), nullptr);
    EXPECT_EQ (editor.getWidth(), QuillstoneEffectEditor::baseSkinWidth);
    EXPECT_FLOAT_EQ (editor.getScale(), 1.0f);
    EXPECT_EQ (editor.getMissingWidgetsAlert(), nullptr);
    EXPECT_NE (editor.getDelayModelDisplay(), nullptr);
    EXPECT_NE (editor.getMixPadlockButton(), nullptr);

    const auto image = gui_test::render (editor);
    juce::FileOutputStream out (juce::File ("/tmp/vornaxel-editor.png"));
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

TEST (VornaxelEditor, MetersFollowTheCoreAndFallToZeroAfterRelease)
{
    // A released plug-in's level: 1.0 shows thirteen falling values, then 0 from the fourteenth tick.
    auto level = 1.0f;

    for (int tick = 0; tick < 13; ++tick)
    {
        EXPECT_NEAR (level, std::pow (0.675, tick), 1e-5) << tick;
        level = QuillstoneEffectEditor::fallen (level);
    }

    EXPECT_FLOAT_EQ (level, 0.0f);
    EXPECT_FLOAT_EQ (QuillstoneEffectEditor::fallen (-0.5f), -0.5f);

    EditorProductRig rig;
    rig.prepare (44100.0, 512);
    // Long enough for the default echo to come through.
    vornaxel_product_test::Stereo loud (44100);

    for (size_t i = 0; i < loud.size(); ++i)
        loud.left[i] = loud.right[i] = 0.9f * (float) std::sin ((double) i * 0.05);

    rig.render (loud, 512);
    rig.tick();

    auto* leftMeter = rig.widget<ImgAnim> ("LeftVUMeter");
    ASSERT_NE (leftMeter, nullptr);
    EXPECT_GT (rig.editor().getShownLevel (0), 0.2f);
    EXPECT_GT (rig.editor().getShownLevel (1), 0.2f);
    EXPECT_GT (leftMeter->getFrame(), 0);

    rig.processor->releaseResources();

    for (int tick = 0; tick < 14; ++tick)
        rig.tick();

    EXPECT_FLOAT_EQ (rig.editor().getShownLevel (0), 0.0f);
    EXPECT_FLOAT_EQ (rig.editor().getShownLevel (1), 0.0f);
    EXPECT_EQ (leftMeter->getFrame(), 0);
}

TEST (VornaxelEditor, SyncModeSwapsTheKnobPanelsFromAnyThread)
{
    EditorProductRig rig;
    auto* time = rig.editor().getDelayTimePanel();
    auto* duration = rig.editor().getDelayDurationPanel();
    ASSERT_NE (time, nullptr);
    ASSERT_NE (duration, nullptr);

    rig.setText (Index::syncModeIndex, "Host");
    EXPECT_TRUE (duration->isVisible());
    EXPECT_FALSE (time->isVisible());

    rig.setText (Index::syncModeIndex, "None");
    EXPECT_TRUE (time->isVisible());
    EXPECT_FALSE (duration->isVisible());

    // A host thread's change reaches the panels on the message thread.
    std::thread ([&] { rig.setText (Index::syncModeIndex, "Host"); }).join();
    EXPECT_TRUE (time->isVisible());
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (duration->isVisible());
    EXPECT_FALSE (time->isVisible());
}

TEST (VornaxelEditor, CtrlOnALinkSwitchSetsAllSeven)
{
    EditorProductRig rig;
    auto* linkMix = rig.widget<ParameterController> ("LinkMix");
    ASSERT_NE (linkMix, nullptr);

    const auto set = [&] (bool on, juce::ModifierKeys mods)
    {
        HeldModifiers held (mods);
        rig.parameter (Index::linkMixIndex).setBoolValue (on, true);
        rig.editor().controllerChanged (linkMix);
    };

    for (auto index : VornaxelEditor::linkSwitches)
        rig.parameter (index).setBoolValue (true, true);

    set (false, {});
    EXPECT_TRUE (rig.parameter (Index::linkDelayIndex).getBoolValue());

    set (false, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    for (auto index : VornaxelEditor::linkSwitches)
        EXPECT_FALSE (rig.parameter (index).getBoolValue()) << index;

    set (true, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    for (auto index : VornaxelEditor::linkSwitches)
        EXPECT_TRUE (rig.parameter (index).getBoolValue()) << index;
}

TEST (VornaxelEditor, AnEditedSideMovesItsLinkedPartnerAndARevertToo)
{
    EditorProductRig rig;
    auto* leftTime = rig.widget<ParameterController> ("DelayLeftTime");
    ASSERT_NE (leftTime, nullptr);

    const auto presetRight = rig.parameter (Index::delayRightTimeIndex).getValue();
    rig.parameter (Index::linkDelayIndex).setBoolValue (true, true);
    rig.parameter (Index::delayLeftTimeIndex).setValue (321.0f, true);
    rig.editor().controllerChanged (leftTime);
    EXPECT_NEAR (rig.parameter (Index::delayRightTimeIndex).getValue(), 321.0f, 0.01f);

    rig.parameter (Index::delayRightTimeIndex).setValue (123.0f, true);
    // Reverting one side puts its partner back to the preset's value too.
    rig.editor().parameterReverted (&rig.parameter (Index::delayLeftTimeIndex));
    EXPECT_NEAR (rig.parameter (Index::delayRightTimeIndex).getValue(), presetRight, 0.01f);
}

TEST (VornaxelEditor, TempoTapSetsTimesOrNotesBySyncMode)
{
    EditorProductRig rig;
    juce::uint32 now = 1000;
    auto& manager = rig.product().getVornaxelParameters();
    manager.setTapClock ([&] { return now; });

    const auto tapTwice = [&] (juce::uint32 interval)
    {
        for (int i = 0; i < 2; ++i)
        {
            rig.parameter (Index::tempoTapIndex).setBoolValue (true, true);
            rig.parameter (Index::tempoTapIndex).setBoolValue (false, true);
            now += interval;
        }
    };

    rig.setText (Index::syncModeIndex, "None");
    tapTwice (437);
    EXPECT_NEAR (rig.parameter (Index::delayLeftTimeIndex).getValue(), 437.0f, 0.01f);
    EXPECT_NEAR (rig.parameter (Index::delayRightTimeIndex).getValue(), 437.0f, 0.01f);

    // Host: the nearest note at the host tempo.
    rig.setText (Index::syncModeIndex, "Host");
    now += 10000;   // a new sequence
    tapTwice (1000);
    const auto expected = manager.getNoteValueTable().findNearest (1000.0f, manager.getHostTempo());

    for (auto [duration, scale] : { std::pair (Index::delayLeftDurationIndex, Index::delayLeftScaleIndex),
                                    std::pair (Index::delayRightDurationIndex, Index::delayRightScaleIndex) })
    {
        EXPECT_EQ (rig.parameter (duration).getText(), juce::String (expected.duration));
        EXPECT_EQ (rig.parameter (scale).getText(), juce::String (expected.scale));
    }
}

TEST (VornaxelEditor, TheMixPadlockKeepsTheMixThroughAPresetLoad)
{
    EditorProductRig rig;
    auto* padlock = rig.editor().getMixPadlockButton();
    ASSERT_NE (padlock, nullptr);
    rig.setText (Index::mixLeftIndex, "50");
    Preset preset;
    rig.product().capturePreset (&preset, 0);

    padlock->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (rig.product().getVornaxelParameters().getMixPadlock().isClosed());

    rig.setText (Index::mixLeftIndex, "37");
    rig.product().loadContentItem (&preset, 0);
    EXPECT_NEAR (rig.parameter (Index::mixLeftIndex).getValue(), 37.0f, 0.01f);

    padlock->setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (rig.product().getVornaxelParameters().getMixPadlock().isClosed());
    rig.product().loadContentItem (&preset, 0);
    EXPECT_NEAR (rig.parameter (Index::mixLeftIndex).getValue(), 50.0f, 0.01f);
}

TEST (VornaxelEditor, ASkinWithoutTheDelayWidgetsShowsAnAlert)
{
    TestSupport::TemporaryFolder scratch;
    vornaxel_product_test::installFactoryPackages (scratch);
    editor_test::writeSkin (scratch.sharedDataFolder ("Vornaxel").getChildFile ("Skins/Default/1180.orvskin"),
                            "<SkinLayout name=\"T\" product=\"Vornaxel\"><Images>"
                            "<Background resource=\"bg.png\" w=\"300\" h=\"200\" colour=\"ff204060\"/></Images>"
                            "<Description entry=\"gui.orvgui\"><PluginEditor gui_ver=\"010101\" application=\"Vornaxel\">"
                            "<Panel name=\"Root\" background=\"bg.png\"><controls/></Panel>"
                            "</PluginEditor></Description></SkinLayout>");

    auto processor = std::make_unique<PluginAudioProcessor> (
        std::make_unique<Vornaxel>(), Vornaxel::createBusesProperties(),
        [&] (BasePlugin& plugin)
        {
            plugin.setHostEnvironment (std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_VST3, "daw"));
            plugin.setFolderRoots (scratch.roots());
        });

    auto& editor = dynamic_cast<VornaxelEditor&> (*processor->getPlugin().getEditor());
    editor.setSkinPublicKey (package_fixtures::signingKeys().publicKey);
    editor_test::ignoreXErrors();
    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());

    ASSERT_NE (editor.getRootPanel(), nullptr);
    ASSERT_NE (editor.getMissingWidgetsAlert(), nullptr);
    EXPECT_EQ (editor.getMixPadlockButton(), nullptr);

    // The rules that need no widget still hold.
    processor->getPlugin().getParameterManager().getParameter (Index::syncModeIndex)->setFromText ("Host", true);
    window.reset();
}

TEST (VornaxelEditor, AboutAndSummaryOpenInsideTheEditor)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    const auto before = editor.getOwnedPopups().getNumOpen();

    editor.handleMenuResult (BasePluginEditor::aboutId);
    DeferredUpdater::deliverAllPending();
    ASSERT_EQ (editor.getOwnedPopups().getNumOpen(), before + 1);

    auto* about = dynamic_cast<AboutWindow*> (editor.getChildComponent (editor.getNumChildComponents() - 1));
    ASSERT_NE (about, nullptr);
    EXPECT_NE (about->getInfoPane().productLogo, nullptr);
    EXPECT_EQ (about->getBoundsInParent().getWidth(), juce::roundToInt (950 * editor.getScale()));

    editor.handleMenuResult (BasePluginEditor::summaryId);
    ASSERT_EQ (editor.getOwnedPopups().getNumOpen(), before + 2);

    auto* summary = dynamic_cast<HostAutomationWindow*> (editor.getChildComponent (editor.getNumChildComponents() - 1));
    ASSERT_NE (summary, nullptr);
    EXPECT_EQ (summary->getWindowTitle(), rig.product().hasHostAutomationMap() ? "MIDI / Automation Summary" : "MIDI Summary");
    EXPECT_TRUE (editor.getLocalBounds().contains (summary->getBoundsInParent()));
}
