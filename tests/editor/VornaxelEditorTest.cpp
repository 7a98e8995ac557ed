// The delay's editor on the shipped default skin, driven as a user and a host drive it.

#include "editor/AboutWindow.h"
#include "editor/ParameterInfo.h"
#include "editor/SummaryWindow.h"
#include "editor/VornaxelEditor.h"
#include "framework/content/PackageArchive.h"
#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/Preset.h"
#include "gui/skin/PackageSkin.h"
#include "gui/skin/Panel.h"
#include "gui/skin/Skin.h"
#include "gui/skin/SkinPackageCache.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/windows/InputTextWindow.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/effect/VornaxelProductRig.h"
#include "tests/gui/DesktopMouse.h"
#include "tests/gui/FallbackFaces.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/windows/DialogTestRig.h"
#include "tests/support/Waiting.h"
#include "tests/support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using vornaxel_product_test::Index;

/** The product with its built skins and a host window open on its editor. */
struct EditorProductRig : vornaxel_product_test::ProductRig
{
    // Drives the delay plug-in's editor on the shipped default skin, as both a user and a host
    // would. EditorProductRig builds the product, opens a host window on its editor, and can call
    // the editor's timer tick by hand. Many changes reach the editor through DeferredUpdater, so
    // tests call deliverAllPending, or settle(), which also pumps the message loop, before
    // checking what is shown. Work run on a joined std::thread plays the part of a host or audio
    // thread. Closing and reopening rig.window is how tests hide and show the editor, while the
    // product's VornaxelEditor itself stays alive between the two.
    explicit EditorProductRig (Factory factory = {}) : ProductRig (std::move (factory), true, true)
    {
        // Called before createEditor so that it already covers the creation of the window.
        editor_test::ignoreXErrors();
        // The rig's window owns the host-side editor component. editor() reaches the product's
        // VornaxelEditor through the plug-in, which is why tests keep using it after window is
        // reset.
        window.reset (processor->createEditor());
    }

    // The host window is destroyed first, while the processor held by the base rig still exists.
    ~EditorProductRig()  { window.reset(); }

    // The dynamic_cast to a reference throws std::bad_cast if the product's editor is of another
    // type, so a wrong editor fails at once.
    VornaxelEditor& editor() const  { return dynamic_cast<VornaxelEditor&> (*product().getEditor()); }

    template <typename Widget>
    Widget* widget (const juce::String& name) const
    {
        // Returns null when no skin component has that name or it is not a Widget; callers assert
        // on the result.
        return dynamic_cast<Widget*> (editor().getSkin()->findComponentByName (name));
    }

    // Calls the timer callback directly through the juce::Timer base. A test can then step the
    // editor one tick at a time without waiting on the real timer.
    void tick() const  { static_cast<juce::Timer&> (editor()).timerCallback(); }

    std::unique_ptr<juce::AudioProcessorEditor> window;
};

/** Restores the modifier keys a test pretends are held. */
struct HeldModifiers
{
    // juce::ModifierKeys::currentModifiers is a single global. The destructor clears it so no key
    // stays held for later code, even when an assertion leaves the scope early.
    explicit HeldModifiers (juce::ModifierKeys mods)  { juce::ModifierKeys::currentModifiers = mods; }
    ~HeldModifiers()                                  { juce::ModifierKeys::currentModifiers = {}; }
};
} // namespace

TEST (VornaxelEditor, ShowsTheDefaultSkinAtItsBaseWidth)
{
    EditorProductRig rig;
    auto& editor = rig.editor();

    ASSERT_NE (editor.getRootPanel(), nullptr);
    // A scale of 1.0 at baseSkinWidth means the editor opens at the skin's unscaled size.
    EXPECT_EQ (editor.getWidth(), QuillstoneEffectEditor::baseSkinWidth);
    EXPECT_FLOAT_EQ (editor.getScale(), 1.0f);
    // The default skin has every widget the editor looks for, so no missing-widgets alert is made.
    EXPECT_EQ (editor.getMissingWidgetsAlert(), nullptr);
    EXPECT_NE (editor.getDelayModelDisplay(), nullptr);
    EXPECT_NE (editor.getMixPadlockButton(), nullptr);

    // Writes a picture for inspection only; nothing in it is checked.
    gui_test::writePng (gui_test::render (editor), juce::File ("/tmp/vornaxel-editor.png"));
}

TEST (VornaxelEditor, MetersFollowTheCoreAndFallToZeroAfterRelease)
{
    // A released plug-in's level: 1.0 shows thirteen falling values, then 0 from the fourteenth tick.
    auto level = 1.0f;

    // Each tick multiplies the level by 0.675, so after 12 ticks it has fallen from 1.0 to about
    // 0.009.
    for (int tick = 0; tick < 13; ++tick)
    {
        EXPECT_NEAR (level, std::pow (0.675, tick), 1e-5) << tick;
        level = QuillstoneEffectEditor::fallen (level);
    }

    // The thirteenth fall, from about 0.009, gives exactly 0 rather than the 0.006 the curve would
    // reach.
    EXPECT_FLOAT_EQ (level, 0.0f);
    // A negative level such as -0.5 comes back unchanged.
    EXPECT_FLOAT_EQ (QuillstoneEffectEditor::fallen (-0.5f), -0.5f);

    EditorProductRig rig;
    rig.prepare (44100.0, 512);
    // Long enough for the default echo to come through.
    vornaxel_product_test::Stereo loud (44100);

    // A sine of amplitude 0.9, one second long at 44.1 kHz. At 0.05 radians per sample its
    // frequency is about 351 Hz.
    for (size_t i = 0; i < loud.size(); ++i)
        loud.left[i] = loud.right[i] = 0.9f * (float) std::sin ((double) i * 0.05);

    // Rendered in 512-sample blocks; the single tick that follows reads the core's levels into the
    // meters.
    rig.render (loud, 512);
    rig.tick();

    auto* leftMeter = rig.widget<ImgAnim> ("LeftVUMeter");
    ASSERT_NE (leftMeter, nullptr);
    EXPECT_GT (rig.editor().getShownLevel (0), 0.2f);
    EXPECT_GT (rig.editor().getShownLevel (1), 0.2f);
    // A frame above 0 shows that the meter's image strip moved with the level.
    EXPECT_GT (leftMeter->getFrame(), 0);

    rig.processor->releaseResources();

    // As many ticks as the curve above needs to take 1.0 to 0, plus one more.
    for (int tick = 0; tick < 14; ++tick)
        rig.tick();

    EXPECT_FLOAT_EQ (rig.editor().getShownLevel (0), 0.0f);
    EXPECT_FLOAT_EQ (rig.editor().getShownLevel (1), 0.0f);
    EXPECT_EQ (leftMeter->getFrame(), 0);
}

TEST (VornaxelEditor, AClosedEditorsTimerStopsAndDrawsNothingUntilShownAgain)
{
    EditorProductRig rig;
    rig.prepare (48000.0, 512);
    auto& editor = rig.editor();
    auto* leftMeter = rig.widget<ImgAnim> ("LeftVUMeter");
    ASSERT_NE (leftMeter, nullptr);

    // Closing the host window hides the editor but keeps it alive, and its timer is still running.
    // Only the next tick notices that the editor is hidden.
    rig.window.reset();
    ASSERT_FALSE (editor.isVisible());
    EXPECT_TRUE (editor.isTimerRunning());

    vornaxel_product_test::Stereo loud (48000);

    for (size_t i = 0; i < loud.size(); ++i)
        loud.left[i] = loud.right[i] = 0.9f * (float) std::sin ((double) i * 0.05);

    // Sound plays while the window is closed: the tick neither reads nor shows a level, and
    // stops the timer.
    rig.render (loud, 512);
    // The tick finds the editor hidden. It stops the timer and leaves the meter at frame 0, even
    // though loud audio was just rendered.
    rig.tick();
    EXPECT_FALSE (editor.isTimerRunning());
    EXPECT_FLOAT_EQ (editor.getShownLevel (0), 0.0f);
    EXPECT_EQ (leftMeter->getFrame(), 0);

    // A window opened again starts it at its interval, and the meters catch up at once.
    rig.window.reset (rig.processor->createEditor());
    // No tick runs before the frame check below, so the meters catch up inside createEditor
    // itself.
    EXPECT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.getTimerInterval(), BasePluginEditor::timerIntervalMs);
    EXPECT_GT (leftMeter->getFrame(), 0);
}

TEST (VornaxelEditor, BrowsersLiveWhileTheEditorShowsAndComeBackAsTheyWere)
{
    // Made when first needed, not with the window.
    EditorProductRig rig;
    auto& editor = rig.editor();
    EXPECT_FALSE (editor.areBrowsersMade());
    // Before any request not even content browser 0 exists.
    EXPECT_EQ (editor.getContentBrowser (0), nullptr);

    // Asking for the preset browser is what makes the browsers.
    auto* presets = editor.getPresetBrowser();
    ASSERT_NE (presets, nullptr);
    // The true argument sends the change message, so the search text reaches the browser's view
    // state.
    presets->searchInput.setText ("Dub", true);
    presets->leftPaneWidth = 230;

    // Closed with nothing in use: they go, and their state stays in the editor's.
    rig.window.reset();
    // Teardown is deferred and happens only when pending updates are delivered.
    DeferredUpdater::deliverAllPending();
    EXPECT_FALSE (editor.areBrowsersMade());
    EXPECT_EQ (editor.getContentBrowser (0), nullptr);
    EXPECT_EQ (editor.getContentBrowser (1), nullptr);
    // Even with no browser made, the editor's saved state keeps the search text as a search
    // attribute.
    EXPECT_TRUE (editor.createStateXml (false)->toString().contains ("search=\"Dub\""));

    // They come back as they were.
    rig.window.reset (rig.processor->createEditor());
    presets = editor.getPresetBrowser();
    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (presets->searchInput.getText(), "Dub");
    // The pane width is restored together with the search text.
    EXPECT_EQ (presets->leftPaneWidth, 230);

    // A browser left open, or a pop-up, keeps them all until a later close.
    editor.getDelayModelBrowser().open (false, nullptr);
    rig.window.reset();
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (editor.areBrowsersMade());
    EXPECT_TRUE (editor.getDelayModelBrowser().isVisible());
}

TEST (VornaxelEditor, InstancesInOneProcessShareOneDecodedSkin)
{
    // Counted relative to whatever earlier tests left live, so the test does not depend on the
    // order tests run in.
    const auto entriesBefore = SkinPackageCache::getNumLiveEntries();

    {
        EditorProductRig first;
        const auto entriesWithOne = SkinPackageCache::getNumLiveEntries();
        // Opening one editor adds exactly one cache entry.
        EXPECT_EQ (entriesWithOne, entriesBefore + 1);

        // A second instance over the same installed skins, as in one host's process.
        auto second = std::make_unique<PluginAudioProcessor> (
            std::make_unique<Vornaxel>(), Vornaxel::createBusesProperties(),
            [&first] (BasePlugin& plugin)
            {
                plugin.setHostEnvironment (std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_VST3, "daw"));
                // Points the second product at the first rig's folders, so both load the same
                // installed skin package.
                plugin.setFolderRoots (first.scratch.roots());
            });
        std::unique_ptr<juce::AudioProcessorEditor> secondWindow (second->createEditor());
        auto& secondEditor = dynamic_cast<VornaxelEditor&> (*second->getPlugin().getEditor());
        // The second editor reuses the first editor's cache entry, so the count does not rise.
        EXPECT_EQ (SkinPackageCache::getNumLiveEntries(), entriesWithOne);

        auto* firstSkin = dynamic_cast<PackageSkin*> (first.editor().getSkin());
        auto* secondSkin = dynamic_cast<PackageSkin*> (secondEditor.getSkin());
        ASSERT_NE (firstSkin, nullptr);
        ASSERT_NE (secondSkin, nullptr);
        // These are two distinct skin objects, so any sharing seen below must come through the
        // cache.
        ASSERT_NE (firstSkin, secondSkin);

        auto& package = firstSkin->openPackage();
        int images = 0;

        for (int i = 0; i < package.getNumEntries(); ++i)
        {
            const auto name = package.getEntryName (i);

            // Only .png entries are compared; every other entry in the package is skipped.
            if (! name.endsWithIgnoreCase (".png"))
                continue;

            ++images;
            const auto image = firstSkin->getImage (name);
            EXPECT_TRUE (image.isValid()) << name;
            // Equal pixel-data pointers mean both skins hold the very same decoded image, not two
            // equal copies.
            EXPECT_EQ (image.getPixelData(), secondSkin->getImage (name).getPixelData()) << name;
        }

        // More than ten images makes sure the loop above compared a real set, not almost nothing.
        EXPECT_GT (images, 10);

        // The second editor, built from the shared images, draws the same picture.
        const auto firstPicture = gui_test::render (first.editor());
        const auto secondPicture = gui_test::render (secondEditor);
        ASSERT_EQ (firstPicture.getBounds(), secondPicture.getBounds());
        int differing = 0;

        // Counts every pixel that differs between the two pictures; any count above zero fails.
        for (int y = 0; y < firstPicture.getHeight(); ++y)
            for (int x = 0; x < firstPicture.getWidth(); ++x)
                differing += firstPicture.getPixelAt (x, y) != secondPicture.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0);
        gui_test::writePng (secondPicture, juce::File ("/tmp/vornaxel-editor-second-instance.png"));

        // The editor window goes before its processor.
        secondWindow.reset();
        second.reset();
        // The first editor still holds the entry, so releasing the second leaves the count at
        // entriesWithOne.
        EXPECT_EQ (SkinPackageCache::getNumLiveEntries(), entriesWithOne);
    }

    // Released with the last skin that used it.
    EXPECT_EQ (SkinPackageCache::getNumLiveEntries(), entriesBefore);
}

TEST (VornaxelEditor, SyncModeSwapsTheKnobPanelsFromAnyThread)
{
    EditorProductRig rig;
    auto* time = rig.editor().getDelayTimePanel();
    auto* duration = rig.editor().getDelayDurationPanel();
    ASSERT_NE (time, nullptr);
    ASSERT_NE (duration, nullptr);

    // Sync mode Host shows the duration panel and hides the time panel; None does the reverse.
    rig.setText (Index::syncModeIndex, "Host");
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (duration->isVisible());
    EXPECT_FALSE (time->isVisible());

    rig.setText (Index::syncModeIndex, "None");
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (time->isVisible());
    EXPECT_FALSE (duration->isVisible());

    // A host thread's change reaches the panels on the message thread.
    std::thread ([&] { rig.setText (Index::syncModeIndex, "Host"); }).join();
    // Right after the thread joins the panels are unchanged, because the swap waits for delivery
    // on the message thread.
    EXPECT_TRUE (time->isVisible());
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (duration->isVisible());
    EXPECT_FALSE (time->isVisible());
}

TEST (VornaxelEditor, APresetParameterChangeTellsTheHost)
{
    EditorProductRig rig;
    editor_test::HostRecorder host;
    // Listens to the processor; stateChanges counts the state-change notices it receives.
    rig.processor->addListener (&host);

    rig.setText (Index::mixLeftIndex, "40");
    // The notice to the host is deferred and arrives only with deliverAllPending.
    DeferredUpdater::deliverAllPending();
    EXPECT_GT (host.stateChanges, 0);

    // Removed before host goes out of scope, so the processor is left holding no listener.
    rig.processor->removeListener (&host);
}

TEST (VornaxelEditor, MidiLearnTakesAControllerFromTheAudioThread)
{
    EditorProductRig rig;
    rig.prepare (48000.0, 256);
    auto& editor = rig.editor();
    auto& mixLeft = rig.parameter (Index::mixLeftIndex);
    auto* knob = rig.widget<juce::Component> ("MixLeft");
    ASSERT_NE (knob, nullptr);

    const auto press = [&] (const juce::String& name)
    {
        // Clicks the info panel's button and then drains both the system queue and the deferred
        // updates. The click's effects have landed before the next step.
        editor.getParameterInfo()->findButton (name)->triggerClick();
        // dispatchNextMessageOnSystemQueue returns false once the queue is empty, which ends the
        // loop.
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        DeferredUpdater::deliverAllPending();
    };

    // A controller in a block the host processes on its own thread.
    const auto sendController = [&] (int controller, int value)
    {
        vornaxel_product_test::Stereo block (256);
        std::thread ([&]
        {
            // Adds a controller event on MIDI channel 1, at sample offset 10 within the 256-sample
            // block.
            rig.render (block, 256, [&] (int, juce::MidiBuffer& midi)
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 10);
            });
        }).join();
    };

    // Opens the parameter info panel for MixLeft, anchored at its knob.
    editor.openParameterInfo (&mixLeft, knob);
    ASSERT_NE (editor.getParameterInfo(), nullptr);
    press ("Learn");
    // Controller 33 arrives at value 90 while learning is on, so 33 becomes MixLeft's controller.
    sendController (33, 90);
    press ("OK");

    auto& midi = rig.product().getMidiControl();
    EXPECT_FALSE (midi.isLearning());
    EXPECT_EQ (midi.getControllerForParameter (&mixLeft), 33);

    const auto state = rig.product().createStateXml (false);
    const auto* map = state->getChildByName ("MidiControlMap");
    ASSERT_NE (map, nullptr);
    // The learned mapping is saved in the product's state under MidiControlMap, carrying a CC
    // attribute.
    EXPECT_TRUE (map->toString().contains ("CC=\"33\"")) << map->toString();

    // Once learned, the controller moves the parameter.
    sendController (33, 0);
    // Controller value 0 sets the parameter exactly to 0.0.
    EXPECT_FLOAT_EQ (mixLeft.getValue(), 0.0f);
}

TEST (VornaxelEditor, CtrlOnALinkSwitchSetsAllSeven)
{
    EditorProductRig rig;
    auto* linkMix = rig.widget<ParameterController> ("LinkMix");
    ASSERT_NE (linkMix, nullptr);

    const auto set = [&] (bool on, juce::ModifierKeys mods)
    {
        // The modifiers are held only for this one change; HeldModifiers clears them when the
        // lambda returns.
        HeldModifiers held (mods);
        rig.parameter (Index::linkMixIndex).setBoolValue (on, true);
        // controllerChanged reads the switch's new value and the held keys to decide whether the
        // other switches follow.
        rig.editor().controllerChanged (linkMix);
    };

    // Every link switch starts on.
    for (auto index : VornaxelEditor::linkSwitches)
        rig.parameter (index).setBoolValue (true, true);

    // Without Ctrl only LinkMix changes, so LinkDelay stays on.
    set (false, {});
    EXPECT_TRUE (rig.parameter (Index::linkDelayIndex).getBoolValue());

    // With Ctrl held the same value is copied to every switch in linkSwitches, whether turning
    // them off or, below, back on.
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

    // The right time as the preset set it, kept for the check after the revert.
    const auto presetRight = rig.parameter (Index::delayRightTimeIndex).getValue();
    rig.parameter (Index::linkDelayIndex).setBoolValue (true, true);
    rig.parameter (Index::delayLeftTimeIndex).setValue (321.0f, true);
    // With the link on, editing the left time copies 321 to the right time.
    rig.editor().controllerChanged (leftTime);
    EXPECT_NEAR (rig.parameter (Index::delayRightTimeIndex).getValue(), 321.0f, 0.01f);

    // Set directly, without controllerChanged, so the left side keeps 321 and only the right side
    // moves to 123.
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
    // Taps read now, which the test advances by hand, so each interval between taps is exact.
    manager.setTapClock ([&] { return now; });

    // Each pass pulses the tap parameter on then off, delivers, and then advances the clock. Two
    // taps therefore measure exactly one interval.
    const auto tapTwice = [&] (juce::uint32 interval)
    {
        for (int i = 0; i < 2; ++i)
        {
            rig.parameter (Index::tempoTapIndex).setBoolValue (true, true);
            rig.parameter (Index::tempoTapIndex).setBoolValue (false, true);
            DeferredUpdater::deliverAllPending();
            now += interval;
        }
    };

    rig.setText (Index::syncModeIndex, "None");
    tapTwice (437);
    // With sync None the 437 ms interval becomes both delay times directly.
    EXPECT_NEAR (rig.parameter (Index::delayLeftTimeIndex).getValue(), 437.0f, 0.01f);
    EXPECT_NEAR (rig.parameter (Index::delayRightTimeIndex).getValue(), 437.0f, 0.01f);

    // Host: the nearest note at the host tempo.
    rig.setText (Index::syncModeIndex, "Host");
    now += 10000;   // a new sequence
    // The expected note comes from the same table at the host's tempo, so the test hard-codes no
    // tempo.
    tapTwice (1000);
    const auto expected = manager.getNoteValueTable().findNearest (1000.0f, manager.getHostTempo());

    // Both sides receive the same duration and the same scale.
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
    // The captured preset holds a mix of 50.
    rig.product().capturePreset (&preset, 0);

    // sendNotificationSync makes the button's change reach the padlock before the next line runs.
    padlock->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (rig.product().getVornaxelParameters().getMixPadlock().isClosed());

    rig.setText (Index::mixLeftIndex, "37");
    rig.product().loadContentItem (&preset, 0);
    // With the padlock closed, loading the preset keeps the mix at 37 instead of the preset's 50.
    EXPECT_NEAR (rig.parameter (Index::mixLeftIndex).getValue(), 37.0f, 0.01f);

    padlock->setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (rig.product().getVornaxelParameters().getMixPadlock().isClosed());
    rig.product().loadContentItem (&preset, 0);
    // Once the padlock is open, the same load restores the preset's 50.
    EXPECT_NEAR (rig.parameter (Index::mixLeftIndex).getValue(), 50.0f, 0.01f);
}

TEST (VornaxelEditor, ASkinWithoutTheDelayWidgetsShowsAnAlert)
{
    TestSupport::TemporaryFolder scratch;
    vornaxel_product_test::installFactoryPackages (scratch);
    // A minimal skin whose root panel has no controls, so none of the delay's widgets exist.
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
    // Set before createEditor, which is where the skin is loaded.
    editor.setSkinPublicKey (package_fixtures::signingKeys().publicKey);
    editor_test::ignoreXErrors();
    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());

    ASSERT_NE (editor.getRootPanel(), nullptr);
    // The alert is shown, and the padlock, which is a skin widget, is absent.
    ASSERT_NE (editor.getMissingWidgetsAlert(), nullptr);
    EXPECT_EQ (editor.getMixPadlockButton(), nullptr);

    // The rules that need no widget still hold.
    processor->getPlugin().getParameterManager().getParameter (Index::syncModeIndex)->setFromText ("Host", true);
    // The sync change above must leave the editor in a state where it can still close.
    window.reset();
}

TEST (VornaxelEditor, AboutAndSummaryOpenInsideTheEditor)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    // Counted relative to popups that are already open.
    const auto before = editor.getOwnedPopups().getNumOpen();

    // About opens only after deferred delivery, while Summary below opens at once.
    editor.handleMenuResult (BasePluginEditor::aboutId);
    DeferredUpdater::deliverAllPending();
    ASSERT_EQ (editor.getOwnedPopups().getNumOpen(), before + 1);

    // The newest popup is the editor's last child.
    auto* about = dynamic_cast<AboutWindow*> (editor.getChildComponent (editor.getNumChildComponents() - 1));
    ASSERT_NE (about, nullptr);
    EXPECT_NE (about->getInfoPane().productLogo, nullptr);
    // The About window is 950 units wide, scaled with the editor; at scale 1.0 that is 950 pixels.
    EXPECT_EQ (about->getBoundsInParent().getWidth(), juce::roundToInt (950 * editor.getScale()));

    editor.handleMenuResult (BasePluginEditor::summaryId);
    ASSERT_EQ (editor.getOwnedPopups().getNumOpen(), before + 2);

    auto* summary = dynamic_cast<HostAutomationWindow*> (editor.getChildComponent (editor.getNumChildComponents() - 1));
    ASSERT_NE (summary, nullptr);
    // The title depends on whether the product has a host automation map.
    EXPECT_EQ (summary->getWindowTitle(), rig.product().hasHostAutomationMap() ? "MIDI / Automation Summary" : "MIDI Summary");
    EXPECT_TRUE (editor.getLocalBounds().contains (summary->getBoundsInParent()));
}

//==============================================================================
// The browsers

namespace
{
juce::String currentModel (const EditorProductRig& rig)
{
    return rig.parameter (Index::delayModelIndex).getText();
}

// Gives an empty string when nothing is selected, so a comparison with a real name fails instead
// of dereferencing null.
juce::String selectedName (ContentBrowser& browser)
{
    const auto* item = browser.resultsList.getCurrentItem();
    return item != nullptr ? item->name : juce::String();
}
} // namespace

TEST (VornaxelEditorBrowsers, ThePresetBrowserUnfoldsBelowTheSkinAndCancelRestoresThePreset)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);

    const auto width = editor.getWidth();
    const auto height = editor.getHeight();
    // Rounds the editor height down to a multiple of 20 and adds 10. A height of 255 gives 240 +
    // 10 = 250.
    const auto panelHeight = (height / 20) * 20 + 10;
    // The browser area starts at the editor's current bottom and spans its full width.
    EXPECT_EQ (editor.getBrowserArea(), juce::Rectangle<int> (0, height, width, panelHeight));
    EXPECT_EQ (browser->getBoundsInParent(), editor.getBrowserArea());

    rig.setText (Index::mixLeftIndex, "40");
    const auto presetName = rig.parameter (ParameterManager::presetNameIndex).getText();

    // A click on the preset's name: the panel unfolds, the host window follows.
    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nameClickAction);
    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (editor.getHeight(), height + panelHeight);
    // The host window grows together with the editor.
    EXPECT_EQ (rig.window->getHeight(), height + panelHeight);

    // Another preset from the browser, then Cancel: the preset at opening returns whole.
    ASSERT_TRUE (browser->selectNextItem());
    EXPECT_NE (rig.parameter (ParameterManager::presetNameIndex).getText(), presetName);
    // close(false) cancels the choice.
    browser->close (false);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (editor.getHeight(), height);
    EXPECT_EQ (rig.parameter (ParameterManager::presetNameIndex).getText(), presetName);
    // The edit to 40 was made before the browser opened, so Cancel returns to it rather than to
    // the stored preset's value.
    EXPECT_NEAR (rig.parameter (Index::mixLeftIndex).getValue(), 40.0f, 0.01f);

    // A second click folds it away, keeping what was chosen.
    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nameClickAction);
    // Selecting the next item loads it, and that choice is the one the second click must keep.
    ASSERT_TRUE (browser->selectNextItem());
    const auto chosen = rig.parameter (ParameterManager::presetNameIndex).getText();
    // A second click on the name closes the browser and keeps the choice, as close(true) does.
    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nameClickAction);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (editor.getHeight(), height);
    EXPECT_EQ (rig.parameter (ParameterManager::presetNameIndex).getText(), chosen);
}

TEST (VornaxelEditorBrowsers, OnAScreenTooShortTheBrowserTakesTheRoomLeftAndTheWindowStaysOnIt)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);

    // The large skin: unfolded at full height it would be taller than the screen.
    editor.requestSkin ({ "Default", "1475" }, false, false);
    // The skin loads asynchronously. The loop pumps messages until the width reaches 1475 or the
    // deadline passes.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) TestSupport::hungAfterMs;

    while ((editor.isLoadingSkin() || editor.getWidth() != 1475) && juce::Time::getMillisecondCounter() < deadline)
    {
        gui_test::pumpMessages();
        DeferredUpdater::deliverAllPending();
        juce::Thread::sleep (1);
    }

    ASSERT_EQ (editor.getWidth(), 1475);

    // A window of our own, low on the screen, as the Standalone's may be.
    juce::DocumentWindow window ("Vornaxel", juce::Colours::black, 0);
    // The rig still owns the editor's window. True makes the document window resize whenever its
    // content changes size.
    window.setContentNonOwned (rig.window.get(), true);
    window.setTopLeftPosition (40, 400);
    window.addToDesktop();
    window.setVisible (true);

    // userArea is the part of the display that windows may use.
    const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds())->userArea;
    const auto skinHeight = editor.getSkinHeight();
    // The same formula the editor uses for a full-height browser panel.
    const auto fullHeight = (skinHeight / 20) * 20 + 10;
    // Frame is whatever the window adds around the skin, such as its title bar.
    const auto frame = window.getHeight() - skinHeight;
    // Fails instead of passing on a screen tall enough, since the fitting would then not be
    // exercised.
    ASSERT_GT (skinHeight + fullHeight + frame, screen.getHeight()) << "a screen this size needs no fitting";

    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nameClickAction);
    ASSERT_TRUE (browser->isVisible());

    const auto area = editor.getBrowserArea();
    // The browser gets exactly the room left on the screen. A 1000-high screen with frame 30 and
    // skin 700 gives 270.
    EXPECT_EQ (area.getHeight(), screen.getHeight() - frame - skinHeight);
    // It is never less than the minimum browser height, scaled with the editor.
    EXPECT_GE (area.getHeight(), juce::roundToInt (QuillstoneEffectEditor::minimumBrowserHeight * editor.getScale()));
    EXPECT_EQ (editor.getHeight(), skinHeight + area.getHeight());
    // Placed in unscaled units: within a pixel of the area.
    EXPECT_EQ (browser->getY(), juce::roundToInt (skinHeight / editor.getScale()));
    EXPECT_NEAR (browser->getBoundsInParent().getBottom(), editor.getHeight(), 1);
    // The whole window, with the browser unfolded, lies within the screen's user area.
    EXPECT_TRUE (screen.contains (window.getScreenBounds())) << window.getScreenBounds().toString();

    // Closing folds the editor back to the skin's height.
    browser->close (true);
    EXPECT_EQ (editor.getHeight(), skinHeight);
}

TEST (VornaxelEditorBrowsers, ThePresetBarStepsThroughTheBrowsersList)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);

    // Stepping from the display loads the next preset, and the browser's selection follows it.
    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nextAction);
    const auto first = rig.parameter (ParameterManager::presetNameIndex).getText();
    EXPECT_EQ (selectedName (*browser), first);

    // From the host or MIDI: a pulse on "Preset Next", then one on "Preset Previous".
    for (const auto index : { ParameterManager::presetNextIndex, ParameterManager::presetPreviousIndex })
    {
        // A pulse is on then off, with one delivery after both edges.
        rig.parameter (index).setBoolValue (true, true);
        rig.parameter (index).setBoolValue (false, true);
        DeferredUpdater::deliverAllPending();

        // Next must move away from the first preset, and the Previous after it must bring the
        // first back, as checked after the loop.
        if (index == ParameterManager::presetNextIndex)
        {
            EXPECT_NE (rig.parameter (ParameterManager::presetNameIndex).getText(), first);
        }
    }

    EXPECT_EQ (rig.parameter (ParameterManager::presetNameIndex).getText(), first);

    // Init loads the shipped initial preset and the list marks it, also the second time, when
    // it is loaded already and nothing changed.
    const auto init = rig.product().getDefaultPresetName (0);

    // Two rounds: in the second, Init is already loaded, and it must still be loaded and marked.
    for (int round = 0; round < 2; ++round)
    {
        editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::initAction);
        DeferredUpdater::deliverAllPending();
        EXPECT_EQ (rig.parameter (ParameterManager::presetNameIndex).getText(), init) << round;
        EXPECT_EQ (selectedName (*browser), init) << round;
    }
}

TEST (VornaxelEditorBrowsers, InitFromTheHostLoadsTheInitialPresetAndTheBrowserMarksIt)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    const auto init = rig.product().getDefaultPresetName (0);

    // A load by name from outside the browser is also marked in the list.
    rig.product().loadContentItemByName ("Dub Send", 0);
    DeferredUpdater::deliverAllPending();
    ASSERT_EQ (selectedName (*browser), "Dub Send");

    // Pulses Init as the host would, rather than through the display.
    rig.parameter (ParameterManager::presetInitIndex).setBoolValue (true, true);
    rig.parameter (ParameterManager::presetInitIndex).setBoolValue (false, true);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (rig.parameter (ParameterManager::presetNameIndex).getText(), init);
    EXPECT_EQ (selectedName (*browser), init);
}

TEST (VornaxelEditorBrowsers, TheDelayModelBrowserOpensBelowItsDisplayAndCancelRestoresTheModel)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto& browser = editor.getDelayModelBrowser();
    auto* display = editor.getDelayModelDisplay();
    ASSERT_NE (display, nullptr);

    // The display's bounds expressed in the editor's coordinates.
    const auto displayArea = editor.getLocalArea (display, display->getLocalBounds());
    // The browser sits half a display height below the display and measures 725 by 210. A display
    // at y 100 that is 40 high puts its top at 160.
    EXPECT_EQ (browser.getBoundsInParent(),
               juce::Rectangle<int> (displayArea.getX(), displayArea.getBottom() + displayArea.getHeight() / 2, 725, 210));
    // No item-info pane, and result columns 170 pixels wide.
    EXPECT_FALSE (browser.showItemInfo);
    EXPECT_EQ (browser.resultsList.columnWidth, 170);

    // The browser shows the model in use, and follows a model loaded elsewhere.
    const auto before = currentModel (rig);
    EXPECT_EQ (selectedName (browser), before);
    // A model loaded outside the browser moves its selection once delivery runs.
    rig.loadModel ("Digital Delay");
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (selectedName (browser), "Digital Delay");

    // The model display opens its browser with the same name-click action as the preset bar.
    editor.presetNameAction (display, PresetNameDisplay::nameClickAction);
    EXPECT_TRUE (browser.isVisible());
    ASSERT_TRUE (browser.selectNextItem());
    EXPECT_NE (currentModel (rig), "Digital Delay");

    // Cancel restores Digital Delay, the model in use when the browser opened.
    browser.close (false);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (currentModel (rig), "Digital Delay");

    editor.presetNameAction (display, PresetNameDisplay::nameClickAction);
    ASSERT_TRUE (browser.selectNextItem());
    const auto chosen = currentModel (rig);
    // close(true) keeps the model chosen in the browser.
    browser.close (true);
    EXPECT_EQ (currentModel (rig), chosen);
    EXPECT_NE (chosen, "Digital Delay");
}

TEST (VornaxelEditorBrowsers, DelayModelButtonsStepOncePerPress)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    rig.loadModel ("Digital Delay");
    DeferredUpdater::deliverAllPending();

    const auto press = [&] (int index)
    {
        rig.parameter (index).setBoolValue (true, true);
        rig.parameter (index).setBoolValue (false, true);
        DeferredUpdater::deliverAllPending();
    };

    // The display's arrows and the host's buttons step the same list.
    editor.presetNameAction (editor.getDelayModelDisplay(), PresetNameDisplay::nextAction);
    // Model after one step forward from Digital Delay.
    const auto second = currentModel (rig);
    EXPECT_NE (second, "Digital Delay");
    editor.presetNameAction (editor.getDelayModelDisplay(), PresetNameDisplay::previousAction);
    EXPECT_EQ (currentModel (rig), "Digital Delay");

    // A press too short for one delivery, even from the audio thread, still steps, and once.
    std::thread ([&] { rig.parameter (Index::delayModelNextIndex).setBoolValue (true, true);
                       rig.parameter (Index::delayModelNextIndex).setBoolValue (false, true); }).join();
    DeferredUpdater::deliverAllPending();
    // Exactly one step was taken: the model is second, not two past Digital Delay.
    EXPECT_EQ (currentModel (rig), second);

    // A normal pulse on Previous from the test's thread steps back once.
    press (Index::delayModelPrevIndex);
    EXPECT_EQ (currentModel (rig), "Digital Delay");
}

TEST (VornaxelEditorBrowsers, TheHostsBrowserButtonsWhileTheWindowIsClosedLeaveNoBrowsersBehind)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    // Browsers are not made while the window is closed.
    rig.window.reset();
    DeferredUpdater::deliverAllPending();
    ASSERT_FALSE (editor.areBrowsersMade());

    const auto pulse = [&] (int index)
    {
        rig.parameter (index).setBoolValue (true, true);
        rig.parameter (index).setBoolValue (false, true);
        DeferredUpdater::deliverAllPending();
    };

    // Joins the preset name and the model, so a step of either changes the string.
    const auto shown = [&] { return rig.parameter (ParameterManager::presetNameIndex).getText() + " / " + currentModel (rig); };
    juce::String lastPreset;

    // Next, Previous and Next on presets, then one model step. Each must change what is shown
    // without making a browser.
    for (const auto index : { ParameterManager::presetNextIndex, ParameterManager::presetPreviousIndex,
                              ParameterManager::presetNextIndex, (int) Index::delayModelNextIndex })
    {
        const auto before = shown();
        pulse (index);
        EXPECT_NE (shown(), before) << "a step is taken";
        EXPECT_FALSE (editor.areBrowsersMade()) << index;

        // A model step leaves the preset alone, so lastPreset keeps the name from the last preset
        // step.
        if (index != Index::delayModelNextIndex)
            lastPreset = rig.parameter (ParameterManager::presetNameIndex).getText();
    }

    // Shown again, the list marks what the host's buttons loaded.
    rig.window.reset (rig.processor->createEditor());
    // Reopening makes the browser, and it marks the preset loaded by the host's buttons while the
    // window was closed.
    EXPECT_EQ (selectedName (*editor.getPresetBrowser()), lastPreset);
}

TEST (VornaxelEditorBrowsers, BothBrowsersViewStatesTravelWithTheEditorState)
{
    std::unique_ptr<juce::XmlElement> saved;

    {
        EditorProductRig rig;
        auto& editor = rig.editor();
        editor.getPresetBrowser()->searchInput.setText ("Tape", true);
        editor.getDelayModelBrowser().searchInput.setText ("Digital", true);

        saved = editor.createStateXml (false);
        // Browsers holds exactly one child per browser, presets first and delay models second. It
        // is also the last child of the editor state.
        const auto* browsers = saved->getChildByName ("Browsers");
        ASSERT_NE (browsers, nullptr);
        ASSERT_EQ (browsers->getNumChildElements(), 2);
        EXPECT_EQ (browsers->getChildElement (0)->getStringAttribute ("name"), "Presets");
        EXPECT_EQ (browsers->getChildElement (1)->getStringAttribute ("name"), "Delay Models");
        EXPECT_EQ (saved->getChildElement (saved->getNumChildElements() - 1), browsers);
    }

    EditorProductRig rig;
    auto& editor = rig.editor();

    // Restored from a host thread: kept at once for a save, shown once the message thread runs.
    std::thread ([&] { editor.restoreStateXml (saved.get()); }).join();
    std::unique_ptr<juce::XmlElement> early;
    // This save also runs on another thread, before any delivery to the message thread.
    std::thread ([&] { early = editor.createStateXml (false); }).join();
    // False makes attribute order count too, so the saved element must match the restored one
    // closely.
    EXPECT_TRUE (early->getChildByName ("Browsers")->isEquivalentTo (saved->getChildByName ("Browsers"), false));

    // Only the delivery puts the search texts into the browsers themselves.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (editor.getPresetBrowser()->searchInput.getText(), "Tape");
    EXPECT_EQ (editor.getDelayModelBrowser().searchInput.getText(), "Digital");
    EXPECT_TRUE (editor.createStateXml (false)->getChildByName ("Browsers")->isEquivalentTo (saved->getChildByName ("Browsers"), false));
}

TEST (VornaxelEditorBrowsers, ThePlugInGoesWithEverythingOpen)
{
    auto rig = std::make_unique<EditorProductRig>();
    auto& editor = rig->editor();

    // Opens both browsers, About, Summary and the info panel, so destruction has to deal with all
    // of them at once.
    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nameClickAction);
    editor.presetNameAction (editor.getDelayModelDisplay(), PresetNameDisplay::nameClickAction);
    editor.handleMenuResult (BasePluginEditor::aboutId);
    editor.handleMenuResult (BasePluginEditor::summaryId);
    editor.openParameterInfo (&rig->parameter (Index::mixLeftIndex), rig->widget<juce::Component> ("MixLeft"));
    DeferredUpdater::deliverAllPending();

    ASSERT_TRUE (editor.getPresetBrowser()->isVisible());
    ASSERT_TRUE (editor.getDelayModelBrowser().isVisible());
    ASSERT_NE (editor.getParameterInfo(), nullptr);

    // The host closes its window and deletes the plug-in: the editor takes everything with it.
    rig.reset();
    // Delivers afterwards so any deferred work queued for the editor runs after it has gone; the
    // test checks only that this completes.
    DeferredUpdater::deliverAllPending();
}

//==============================================================================
// The preset bar, and browsers that mark what is loaded

namespace
{
juce::String presetName (const EditorProductRig& rig)
{
    return rig.parameter (ParameterManager::presetNameIndex).getText();
}

// Position among the items the list currently shows, or -1 if the name is not among them.
int shownIndexOf (ContentBrowser& browser, const juce::String& name)
{
    const auto shown = browser.resultsList.getShownItems();

    for (int i = 0; i < shown.size(); ++i)
        if (shown[i]->name == name)
            return i;

    return -1;
}

/** The message loop's work: answers, deferred deliveries and what they post in turn. */
void settle()
{
    // Four rounds, each delivering what the previous round posted.
    for (int round = 0; round < 4; ++round)
    {
        gui_test::pumpMessages();
        DeferredUpdater::deliverAllPending();
    }
}

juce::Point<float> centreOf (const juce::Component& component)
{
    // The centre in the component's own coordinates, the form DesktopMouse::at takes.
    return component.getLocalBounds().getCentre().toFloat();
}
} // namespace

TEST (VornaxelEditorPresetBar, TheSkinsButtonsStepFromTheLoadedPresetAndSaveAUserPreset)
{
    EditorProductRig rig;
    auto* browser = rig.editor().getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    // Lets the browser fill its list before items are looked up.
    settle();

    const auto loaded = presetName (rig);
    // The loaded preset must be shown and must not be the last item, so a following item exists.
    const auto at = shownIndexOf (*browser, loaded);
    ASSERT_GE (at, 0) << loaded;
    ASSERT_LT (at + 1, browser->resultsList.getShownItems().size());
    const auto following = browser->resultsList.getShownItems()[at + 1]->name;

    // Clicks go through the host window as real pointer events, reaching the skin's buttons by the
    // normal click path.
    gui_test::DesktopMouse mouse (*rig.window);
    const auto press = [&] (const char* name)
    {
        auto* button = rig.widget<ImgButton> (name);
        ASSERT_NE (button, nullptr) << name;
        mouse.click (mouse.at (*button, centreOf (*button)));
        settle();
    };

    // The first step after start goes from the loaded preset, not from the top of the list.
    press ("PresetNext");
    EXPECT_EQ (presetName (rig), following);
    press ("PresetPrevious");
    EXPECT_EQ (presetName (rig), loaded);

    press ("PresetSave");
    // Save opens a prompt already filled with the loaded preset's name.
    auto* prompt = browser->getSavePrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getText(), loaded);

    // Each press was a pulse: the parameters are off again.
    for (const auto index : { ParameterManager::presetPreviousIndex, ParameterManager::presetNextIndex, ParameterManager::presetSaveIndex })
        EXPECT_FALSE (rig.parameter (index).getBoolValue()) << index;

    // The true argument sends the change message, so the prompt sees the new name before its
    // button is clicked.
    prompt->getEditor().setText ("My Echo", true);
    prompt->getDefaultButton()->triggerClick();
    settle();

    auto& product = rig.product();
    // The saved file is the entered name plus the product's preset extension, in the user content
    // folder.
    EXPECT_TRUE (product.getUserContentFolder (0).getChildFile ("My Echo" + product.getPresetFileExtension (0)).existsAsFile());
    EXPECT_GE (shownIndexOf (*browser, "My Echo"), 0);
    // The new preset is both loaded and selected in the list.
    EXPECT_EQ (selectedName (*browser), "My Echo");
    EXPECT_EQ (presetName (rig), "My Echo");
}

TEST (VornaxelEditorPresetBar, ANameInAScriptTheSkinsFaceLacksIsDrawnInTheBarTheListAndThePrompt)
{
    SKIP_WITHOUT_CJK_FACE();
    using namespace fallback_faces;
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* browser = editor.getPresetBrowser();
    auto* display = editor.getPresetNameDisplay();
    ASSERT_NE (browser, nullptr);
    ASSERT_NE (display, nullptr);
    settle();

    // Each save goes through the display's save action and the prompt's default button, then
    // requires the new name to be loaded. An ASSERT inside the lambda leaves only the lambda.
    const auto save = [&] (const juce::String& name)
    {
        editor.presetNameAction (display, PresetNameDisplay::saveAction);
        settle();
        auto* prompt = browser->getSavePrompt();
        ASSERT_NE (prompt, nullptr);
        prompt->getEditor().setText (name, true);
        prompt->getDefaultButton()->triggerClick();
        settle();
        ASSERT_EQ (presetName (rig), name);
    };

    // The bar in the skin's own face.
    const auto first = ideographs (firstIdeograph, 6), second = ideographs (secondIdeograph, 6);
    save (second);
    // Rendered on white so the glyphs stand out.
    const auto secondBar = gui_test::renderOnWhite (*display);
    save (first);
    // Names made of different characters must draw differently, which shows that each character is
    // actually drawn.
    EXPECT_FALSE (sameImages (gui_test::renderOnWhite (*display), secondBar));

    // Saved again under a longer name, with the browser open and the prompt over it, for a look.
    const auto name = ideographs (firstIdeograph, 3) + " " + ideographs (secondIdeograph, 2) + " Echo";
    save (name);
    editor.presetNameAction (display, PresetNameDisplay::nameClickAction);
    settle();
    ASSERT_TRUE (browser->isVisible());
    // The longer name, mixing scripts, is selected in the opened list.
    EXPECT_EQ (selectedName (*browser), name);
    editor.presetNameAction (display, PresetNameDisplay::saveAction);
    settle();
    ASSERT_NE (browser->getSavePrompt(), nullptr);
    // The prompt opened over the browser shows the full name.
    EXPECT_EQ (browser->getSavePrompt()->getText(), name);
    dialog_test::savePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), "vornaxel-cjk-preset.png");
}

TEST (VornaxelEditorPresetBar, TheNameMenuRunsInitAndReloadAndTheArrowsAltClickOpensTheirPopups)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* display = editor.getPresetNameDisplay();
    ASSERT_NE (display, nullptr);
    settle();
    // Starting from a preset other than Init lets choosing Init visibly change the name.
    ASSERT_NE (presetName (rig), "- Init -");

    juce::StringArray items;
    const auto actionMenu = display->createActionMenu();

    for (juce::PopupMenu::MenuItemIterator it (actionMenu); it.next();)
        items.add (it.getItem().text);

    // Exactly two entries, Init before Reload, which choose() below relies on.
    EXPECT_EQ (items, juce::StringArray ({ "Init", "Reload" }));

    gui_test::DesktopMouse mouse (*rig.window);
    const auto choose = [&] (int downs)
    {
        // The last menu's stand-in target may lie over the display until its window has gone,
        // which can take a few rounds of the message loop on a busy machine.
        juce::Component* menu = nullptr;

        // Up to 50 attempts, 20 ms apart after the first, so roughly a second plus the settle
        // rounds before giving up.
        for (int attempt = 0; attempt < 50 && menu == nullptr; ++attempt)
        {
            if (attempt > 0)
                juce::Thread::sleep (20);

            settle();
            mouse.click (mouse.at (*display, centreOf (*display)), gui_test::DesktopMouse::right);
            menu = gui_test::findMenuWindow();
        }

        ASSERT_NE (menu, nullptr);

        // One Down then Return picks Init and two pick Reload, following the menu order checked
        // above.
        for (int i = 0; i < downs; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        settle();
    };

    // Init puts a setting moved away from its default back to it ("Stereo Spread" is "Off" by
    // default); Reload then undoes an edit made since.
    auto& manager = rig.product().getParameterManager();
    auto& spread = rig.parameter (3);
    rig.setText (3, "Mode B");
    settle();
    // Precondition: the edit really moved the setting away from its default text.
    ASSERT_NE (spread.getText(), manager.getTableDefaultText (3));

    // Choosing Init loads the initial preset and resets the setting to its default.
    choose (1);
    EXPECT_EQ (presetName (rig), "- Init -");
    EXPECT_EQ (selectedName (*editor.getPresetBrowser()), "- Init -");
    EXPECT_EQ (spread.getText(), manager.getTableDefaultText (3));

    auto& mix = rig.parameter (Index::mixLeftIndex);
    const auto stored = mix.getText();
    // Picks whichever of 40 and 60 differs from the stored text, so the edit always changes
    // something.
    rig.setText (Index::mixLeftIndex, stored == "40" ? "60" : "40");
    settle();
    ASSERT_NE (mix.getText(), stored);

    // Reload returns to the stored mix while keeping the name Init.
    choose (2);
    EXPECT_EQ (mix.getText(), stored);
    EXPECT_EQ (presetName (rig), "- Init -");

    // The shipped display draws no arrows; a skin's arrows call these on a Shift- or right-click.
    const std::pair<const std::function<void()>&, int> altClicks[] {
        { display->onPreviousArrowAltClick, ParameterManager::presetPreviousIndex },
        { display->onNextArrowAltClick, ParameterManager::presetNextIndex },
    };

    // Each alt-click handler must be set, and it opens the info panel on its own preset parameter.
    for (const auto& [altClick, index] : altClicks)
    {
        ASSERT_TRUE (altClick) << index;
        altClick();
        ASSERT_NE (editor.getParameterInfo(), nullptr) << index;
        EXPECT_EQ (editor.getParameterInfo()->getShownParameter().getIndex(), index);
    }
}

TEST (VornaxelEditorBrowsers, BothBrowsersMarkWhatIsLoadedByEveryPath)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* presets = editor.getPresetBrowser();
    auto& models = editor.getDelayModelBrowser();
    ASSERT_NE (presets, nullptr);
    settle();

    // An edit since the load (another model) marks the name "*"; the item is still the one loaded.
    const auto expectMarked = [&] (const char* path)
    {
        // Drops any leading '*', so an edited name can be compared with the item's name.
        const auto loaded = presetName (rig).trimCharactersAtStart ("*");
        EXPECT_EQ (selectedName (*presets), loaded) << path;
        // The item-info pane follows the list's selection too.
        EXPECT_EQ (presets->itemInfo.getCurrentItem().name, loaded) << path;
        EXPECT_EQ (selectedName (models), currentModel (rig)) << path;
    };

    expectMarked ("start");
    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nameClickAction);
    ASSERT_TRUE (presets->isVisible());

    auto& product = rig.product();
    // Choosing an item in the open browser loads that preset.
    presets->resultsList.selectItem (product.findContentItem ("Dub Send", 0), true, true);
    settle();
    EXPECT_EQ (presetName (rig), "Dub Send");
    expectMarked ("browser");

    editor.presetNameAction (editor.getPresetNameDisplay(), PresetNameDisplay::nextAction);
    settle();
    expectMarked ("preset arrow");

    const auto modelBefore = currentModel (rig);
    // The host's Previous pulse for the model, not a click in the browser.
    rig.parameter (Index::delayModelPrevIndex).setBoolValue (true, true);
    rig.parameter (Index::delayModelPrevIndex).setBoolValue (false, true);
    settle();
    EXPECT_NE (currentModel (rig), modelBefore);
    expectMarked ("model arrow");

    // The host's state: saved now, restored from a host thread after another preset came in.
    juce::MemoryBlock state;
    // The host's state is taken now, with the preset and model marked above.
    rig.processor->getStateInformation (state);
    const auto savedPreset = presetName (rig).trimCharactersAtStart ("*");
    const auto savedModel = currentModel (rig);

    product.loadContentItemByName ("Country Slap", 0);
    settle();
    ASSERT_EQ (presetName (rig), "Country Slap");
    expectMarked ("by name");

    // Restored from a host thread, then settled so the browsers can follow.
    std::thread ([&] { rig.processor->setStateInformation (state.getData(), (int) state.getSize()); }).join();
    settle();
    EXPECT_EQ (presetName (rig), savedPreset);
    EXPECT_EQ (currentModel (rig), savedModel);
    expectMarked ("host state");

    // Restoring the factory state asks for confirmation first; its default button confirms.
    editor.handleMenuResult (BasePluginEditor::restoreFactoryStateId);
    ASSERT_NE (editor.getRestoreDefaultAlert(), nullptr);
    editor.getRestoreDefaultAlert()->getDefaultButton()->triggerClick();
    settle();
    EXPECT_EQ (presetName (rig), "Double S");
    expectMarked ("restore factory");

    // A state whose preset no list holds: nothing is marked, and nothing stale is shown.
    auto renamed = product.createStateXml (false);
    ASSERT_NE (renamed, nullptr);
    auto* parameters = renamed->getChildByName ("ParametersState");
    auto* preset = parameters != nullptr ? parameters->getChildByName ("Preset") : nullptr;
    ASSERT_NE (preset, nullptr);
    // Renames the preset in the state to a name that no list holds.
    preset->setAttribute ("name", "Lost Preset");
    std::thread ([&] { product.setStateXml (renamed.get()); }).join();
    settle();
    ASSERT_EQ (presetName (rig), "Lost Preset");
    // Neither the list nor the info pane keeps the earlier item.
    EXPECT_EQ (presets->resultsList.getCurrentItem(), nullptr);
    EXPECT_FALSE (presets->itemInfo.hasCurrentItem());
}

TEST (VornaxelEditorPresetBar, ANameCutShortShowsWholeInATooltip)
{
    EditorProductRig rig;
    auto& editor = rig.editor();
    auto* display = editor.getPresetNameDisplay();
    ASSERT_NE (display, nullptr);

    // The plug-in is also built where there is no display: the tips come with a window, and
    // only while the pointer is over the editor (they poll the pointer while they exist).
    EXPECT_EQ (editor.getTooltipWindow(), nullptr);

    // Away from where other tests' windows open on the shared display: the tips follow the
    // system's pointer, which must find this window under it.
    rig.window->setTopLeftPosition (700, 600);
    // Placed at 700, 600 so the window does not sit under other tests' windows on the shared
    // display.
    gui_test::DesktopMouse mouse (*rig.window);
    const juce::Point<int> away (1919, 1079);
    // The resting point must lie outside this window.
    ASSERT_FALSE (rig.window->getScreenBounds().contains (away));
    juce::Desktop::setMousePosition (away);
    // Moves the rig's pointer to negative coordinates, off the editor.
    mouse.move ({ -10.0f, -10.0f });
    settle();
    // With the pointer away, no tooltip window exists.
    EXPECT_EQ (editor.getTooltipWindow(), nullptr);

    const juce::String longName ("A Very Long Preset Name That Cannot Fit The Display");
    rig.setText (ParameterManager::presetNameIndex, longName);
    settle();
    // The display's tooltip holds the full name, even though the display can show only part of it.
    ASSERT_EQ (display->getTooltip(), longName);

    // The window has the focus, as a plug-in's window the user works in has (tips show only in
    // the active application), and the pointer comes to rest on the display: the tips follow
    // the system's pointer, which may have been over another widget (a source's first event
    // only makes it).
    auto* peer = rig.window->getPeer();
    ASSERT_NE (peer, nullptr);
    // Gives the window focus, since tips show only in the active application.
    peer->grabFocus();
    settle();
    // The system pointer rests on the display. Then come two events: one off the editor, which
    // only makes the source, and one at the display's centre.
    juce::Desktop::setMousePosition (display->localPointToGlobal (display->getLocalBounds().getCentre()));

    for (const auto position : { juce::Point<float> (-10.0f, -10.0f), mouse.at (*display, centreOf (*display)) })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {}, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());

    // Timing starts after the events, for the delay check below.
    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_NE (editor.getTooltipWindow(), nullptr);
    // The tooltip window is a child of the editor, not a desktop window, and it is not opaque.
    EXPECT_EQ (editor.getTooltipWindow()->getParentComponent(), &editor);
    EXPECT_FALSE (editor.getTooltipWindow()->isOpaque());

    // The system's own pointer events for the moves above come in meanwhile: the window is
    // looked up afresh each time.
    const auto tipShown = [&editor]
    {
        auto* window = editor.getTooltipWindow();
        return window != nullptr && window->isVisible();
    };

    // Polls every 20 ms until the tip shows or hungAfterMs has passed.
    while (! tipShown() && juce::Time::getMillisecondCounter() - start < (juce::uint32) TestSupport::hungAfterMs)
    {
        gui_test::pumpMessages();
        juce::Thread::sleep (20);
    }

    ASSERT_TRUE (tipShown());
    auto* tips = editor.getTooltipWindow();
    // At least 900 ms passed before the tip showed.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 900u) << "shown before its delay";
    EXPECT_TRUE (editor.getLocalBounds().contains (tips->getBoundsInParent()));

    // The pointer leaves: the tip and its window go.
    juce::Desktop::setMousePosition (away);
    // With the system pointer away, an event off the editor ends the hover.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -10.0f, -10.0f }, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
    settle();
    EXPECT_EQ (editor.getTooltipWindow(), nullptr);
}

namespace
{
    // The first child with that tag whose name attribute matches, or null if there is none.
    juce::XmlElement* childNamed (juce::XmlElement& parent, const juce::String& tag, const juce::String& name)
    {
        for (auto* child : parent.getChildWithTagNameIterator (tag))
            if (child->getStringAttribute ("name") == name)
                return child;

        return nullptr;
    }

    /** Adds make (0) to make (count - 1), in order. XmlElement appends by walking its children,
        so they go in at the front, last first. */
    void addNumberedChildren (juce::XmlElement& parent, int count, const std::function<juce::XmlElement* (int)>& make)
    {
        // With count 3 this inserts make (2), then make (1), then make (0), each at the front,
        // leaving the order 0, 1, 2.
        for (int i = count; --i >= 0;)
            parent.insertChildElement (make (i), 0);
    }

    // With prefix "t" and count 3 this gives "t0|t1|t2".
    juce::String joinedNumbered (const juce::String& prefix, int count)
    {
        juce::StringArray parts;
        // Reserves room for count strings before the loop fills them.
        parts.ensureStorageAllocated (count);

        for (int i = 0; i < count; ++i)
            parts.add (prefix + juce::String (i));

        return parts.joinIntoString ("|");
    }
}

TEST (VornaxelEditorBrowsers, HostileViewStatesAreAppliedInBoundedWorkAndTheEditorStillOpens)
{
    using Edit = std::function<void (juce::XmlElement& browsers, juce::XmlElement& presets, int size)>;

    // Expects FiltersEditor with a Filter in the saved state. It renames that Filter to State and
    // empties it, ready for a case to fill.
    const auto filterOf = [] (juce::XmlElement& presets) -> juce::XmlElement&
    {
        auto* filters = presets.getChildByName ("FiltersEditor");
        auto* filter = filters->getChildByName ("Filter");
        filter->setAttribute ("name", "State");
        filter->deleteAllChildElements();
        return *filter;
    };

    const auto sourceStateOf = [] (juce::XmlElement& presets) -> juce::XmlElement&
    {
        // Follows SourcesManager, Sources and ContentSource to the first source's state.
        return *presets.getChildByName ("SourcesManager")->getChildByName ("Sources")->getChildByName ("ContentSource");
    };

    struct Case { const char* name; int size; Edit edit; };
    // Each case scales one part of the preset browser's view state up to its size.
    const Case cases[] {
        { "80,000 tag groups", 80000, [&] (juce::XmlElement&, juce::XmlElement& presets, int size)
          {
              auto& filter = filterOf (presets);

              // Each of the groups gets a name and a single tag.
              addNumberedChildren (filter, size, [] (int g)
              {
                  auto* group = new juce::XmlElement ("group");
                  group->setAttribute ("name", "g" + juce::String (g));
                  group->setAttribute ("tags", "t" + juce::String (g));
                  return group;
              });
          } },
        { "a group of a million tags", 1000000, [&] (juce::XmlElement&, juce::XmlElement& presets, int size)
          {
              // A single group whose tags string joins size tags with '|'.
              auto* group = filterOf (presets).createNewChildElement ("group");
              group->setAttribute ("name", "Huge");
              group->setAttribute ("tags", joinedNumbered ("t", size));
          } },
        { "50,000 browsers", 50000, [] (juce::XmlElement& browsers, juce::XmlElement& presets, int size)
          {
              // Emptied copies of the preset browser element, each already carrying the applied
              // search marker, placed before the real one.
              addNumberedChildren (browsers, size, [&presets] (int)
              {
                  auto* copy = new juce::XmlElement (presets);
                  copy->deleteAllChildElements();
                  return copy;
              });
          } },
        { "200,000 pins and 50,000 source states", 200000, [&] (juce::XmlElement&, juce::XmlElement& presets, int size)
          {
              auto& source = sourceStateOf (presets);
              auto* pins = source.getChildByName ("UserAttributes");
              pins->deleteAllChildElements();

              // Replaces the source's pins with size items named p0, p1 and so on.
              addNumberedChildren (*pins, size, [] (int p)
              {
                  auto* item = new juce::XmlElement ("item");
                  item->setAttribute ("name", "p" + juce::String (p));
                  return item;
              });

          } },
        { "a million characters of search text", 1000000, [] (juce::XmlElement&, juce::XmlElement& presets, int size)
          {
              // A search text of size repeated 'a' characters.
              presets.setAttribute ("search", juce::String::repeatedString ("a", size));
          } },
    };

    EditorProductRig rig;
    juce::MemoryBlock saved;
    // The default state, taken once; every case edits a copy of it.
    rig.processor->getStateInformation (saved);
    const auto base = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (base, nullptr);
    // Closed, so states are applied to a hidden editor; each case reopens it below.
    rig.window.reset();

    for (const auto& c : cases)
    {
        // Labels each failure with the name of its case.
        SCOPED_TRACE (c.name);

        // The state with the case's part at a given size, applied as a host applies it.
        const auto applying = [&] (int size) -> std::function<void()>
        {
            // A fresh copy, so no case sees another case's edits.
            auto state = std::make_unique<juce::XmlElement> (*base);
            auto* browsers = state->getChildByName ("Editor")->getChildByName ("Browsers");
            auto* presets = childNamed (*browsers, "ContentBrowser", "Presets");

            // When there is no preset browser, this returns a callable that records a failure
            // instead of applying.
            if (presets == nullptr)
                return [] { ADD_FAILURE() << "no preset browser in the state"; };

            // A marker that shows whether the state's search text was applied.
            presets->setAttribute ("search", "applied");
            c.edit (*browsers, *presets, size);

            auto chunk = std::make_shared<juce::MemoryBlock>();
            // Packed into binary as a host's state chunk.
            juce::AudioProcessor::copyXmlToBinary (*state, *chunk);

            // The chunk is shared, so the returned callable can be run more than once.
            return [&rig, chunk]
            {
                rig.processor->setStateInformation (chunk->getData(), (int) chunk->getSize());
                DeferredUpdater::deliverAllPending();
            };
        };

        // Bounded work: the cases took from 14 s to minutes while their work grew with the square
        // of their size; now it grows in proportion to it, or stops at a limit.
        EXPECT_TRUE (TestSupport::growsInProportion (applying, c.size, 8, 3.0, 2));
        // Applied once more at full size, so the checks below see the largest case.
        applying (c.size)();

        auto& browser = *rig.editor().getPresetBrowser();
        // The chunk passed the safe reader and was applied.
        const auto search = browser.searchInput.getText();
        // Only the marker, or exactly maxSearchLength 'a' characters, may remain, so a longer
        // search never survives whole.
        EXPECT_TRUE (search == "applied" || search == juce::String::repeatedString ("a", ContentBrowser::maxSearchLength));
        // The filter never holds more groups than FilterDesign::maxGroups.
        EXPECT_LE (browser.filtersEditor.getState().getChildWithName ("Filter").getNumChildren(), FilterDesign::maxGroups);

        // With the case's state still applied, reopening the editor must succeed and load a skin.
        rig.window.reset (rig.processor->createEditor());
        ASSERT_NE (rig.window, nullptr);
        EXPECT_TRUE (rig.editor().getSkin() != nullptr);
        rig.window.reset();
    }
}
