#include "browser/ContentBrowser.h"
#include "tests/editor/EditorTestRig.h"

#include "framework/core/DeferredUpdater.h"
#include "gui/skin/Panel.h"
#include "gui/skin/Skin.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace editor_test;

namespace
{
/** Runs the message loop (timers, posted messages, deferred updates) until done, looking after
    every message, so that a state one message brings is seen before the next one ends it; false
    if the test seems hung. */
bool runUntil (const std::function<bool()>& done)
{
    return TestSupport::runMessageLoopUntil (done, [] { DeferredUpdater::deliverAllPending(); });
}

SkinKey currentOf (BasePluginEditor& editor)
{
    const auto [theme, name] = editor.getCurrentSkin().get();
    return { theme, name };
}

::testing::AssertionResult shows (BasePluginEditor& editor, const RigSkin& skin)
{
    if (! currentOf (editor).matches ({ skin.theme, skin.name }))
        return ::testing::AssertionFailure() << "current skin " << currentOf (editor).name;

    if (editor.getWidth() != skin.width || editor.getHeight() != skin.height)
        return ::testing::AssertionFailure() << "size " << editor.getWidth() << " x " << editor.getHeight();

    // The skin's background, as the skin tool draws it.
    const auto background = juce::parseXML ("<Background w=\"" + juce::String (skin.width) + "\" h=\"" + juce::String (skin.height)
                                            + "\" colour=\"" + juce::String::toHexString (skin.colour) + "\"/>");
    const auto expected = SkinMaker::drawImage (*background);
    const auto rendered = gui_test::render (*editor.getRootPanel());

    for (const auto& at : { juce::Point<int> (skin.width - 5, skin.height - 5), juce::Point<int> (5, skin.height / 2) })
        if (! gui_test::near (rendered.getPixelAt (at.x, at.y), expected.getPixelAt (at.x, at.y)))
            return ::testing::AssertionFailure() << "pixel " << rendered.getPixelAt (at.x, at.y).toString() << " at " << at.toString();

    return ::testing::AssertionSuccess();
}

/** The rig with a host window open on the editor, as a host opens it. */
struct OpenedRig : EditorRig
{
    OpenedRig() : window (processor->createEditor()) {}

    /** Asks for a skin and lets the background load run to its end. */
    bool load (const RigSkin& skin, bool prompt = false)
    {
        editor().requestSkin ({ skin.theme, skin.name }, prompt, false);
        DeferredUpdater::deliverAllPending();
        return finishLoads();
    }

    bool finishLoads()  { return runUntil ([this] { return idle(); }); }

    /** No load running or waiting for its thread. */
    bool idle()  { return ! editor().isLoadingSkin() && ! editor().isShown (loader()); }

    juce::Component* loader()
    {
        for (auto* child : editor().getChildren())
            if (dynamic_cast<SkinLoader*> (child) != nullptr)
                return child;

        return nullptr;
    }

    std::unique_ptr<juce::AudioProcessorEditor> window;
};
} // namespace

TEST (SkinLoading, TheFirstHostWindowShowsTheDefaultSkinAtOnce)
{
    EditorRig rig;
    auto& editor = rig.editor();

    // Before any window: the default skin is asked for, nothing is built.
    EXPECT_TRUE (editor.getDefaultSkin().matches ({ "Default", "1200" }));
    EXPECT_EQ (editor.getRequestedSkin().getSecond(), "1200");
    EXPECT_EQ (editor.getRootPanel(), nullptr);
    EXPECT_EQ (editor.getMessageAlert(), nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> window (rig.processor->createEditor());

    EXPECT_TRUE (shows (editor, smallSkin));
    EXPECT_EQ (window->getWidth(), smallSkin.width);
    EXPECT_FLOAT_EQ (editor.getScale(), (float) smallSkin.width / 1200.0f);
    EXPECT_FALSE (editor.isLoadingSkin());
    EXPECT_EQ (editor.getNumEntries(), 0);

    // The reserved widgets are found by name; the bound widgets report to the editor.
    const auto& reserved = editor.getReservedWidgets();
    ASSERT_NE (reserved.settings, nullptr);
    EXPECT_EQ (reserved.settings->getComponentID(), "Settings");
    ASSERT_NE (reserved.presetName, nullptr);
    EXPECT_EQ (reserved.presetName->getComponentID(), "PresetName");
    EXPECT_EQ (reserved.presetNext, nullptr);

    auto* levelText = dynamic_cast<ParameterController*> (editor.getSkin()->findComponentByName ("LevelText"));
    ASSERT_NE (levelText, nullptr);
    EXPECT_TRUE (levelText->hasListener (&editor));

    // A second window opens on what is there.
    window.reset();
    window.reset (rig.processor->createEditor());
    EXPECT_TRUE (shows (editor, smallSkin));
}

TEST (SkinLoading, AChosenSkinLoadsBehindTheOverlayAndIsKeptOrReverted)
{
    OpenedRig rig;
    auto& editor = rig.editor();
    auto* firstPanel = editor.getRootPanel();

    editor.requestSkin ({ "default", "1500" }, true, false);
    ASSERT_TRUE (runUntil ([&] { return editor.isShown (rig.loader()); }));
    EXPECT_EQ (static_cast<SkinLoader*> (rig.loader())->getMessage(), "LOADING SKIN");
    EXPECT_TRUE (editor.isCoverShown());

    ASSERT_TRUE (runUntil ([&] { return editor.getSkinChangedAlert() != nullptr; }));
    EXPECT_TRUE (shows (editor, largeSkin));
    EXPECT_NE (editor.getRootPanel(), firstPanel);
    EXPECT_FALSE (editor.isShown (rig.loader()));
    EXPECT_EQ (editor.getSkinChangedAlert()->getWindowTitle(), "GUI was changed");

    // Cancel (also the countdown's own answer) goes back, saying so and asking nothing.
    editor.alertWindowClosed (editor.getSkinChangedAlert(), Orv::AlertWindow::cancel);
    ASSERT_TRUE (runUntil ([&] { return editor.isShown (rig.loader()); }));
    EXPECT_EQ (static_cast<SkinLoader*> (rig.loader())->getMessage(), "RESTORING SKIN");
    ASSERT_TRUE (runUntil ([&] { return rig.idle() && currentOf (editor).name == "1200"; }));
    EXPECT_TRUE (shows (editor, smallSkin));
    EXPECT_EQ (editor.getSkinChangedAlert(), nullptr);

    // OK keeps it and tells the host.
    ASSERT_TRUE (rig.load (largeSkin, true));
    ASSERT_TRUE (runUntil ([&] { return editor.getSkinChangedAlert() != nullptr; }));
    const auto notices = rig.host.stateChanges;
    editor.alertWindowClosed (editor.getSkinChangedAlert(), Orv::AlertWindow::ok);
    EXPECT_EQ (rig.host.stateChanges, notices + 1);
    EXPECT_TRUE (shows (editor, largeSkin));

    // The skin shown, asked for in other letter case, is not loaded again.
    editor.requestSkin ({ "DEFAULT", "1500" }, true, false);
    DeferredUpdater::deliverAllPending();
    EXPECT_FALSE (editor.isShown (rig.loader()));
}

TEST (SkinLoading, ASkinThatFailsKeepsTheOneShownAndSaysWhy)
{
    const struct { const char* theme; const char* name; bool deleted; const char* message; } cases[] {
        { "Foreign", "1200", false, "Skin could not be read.\n" },   // refused signature
        { "Default", "1500", true, "Skin could not be read.\n" },    // gone since the scan
        { "Old", "1200", false, "Skin is not compatible. Skin is older than current code.\n" },
    };

    for (const auto& c : cases)
    {
        OpenedRig rig;
        auto& editor = rig.editor();
        auto* panel = editor.getRootPanel();
        const auto file = editor.getSkins().findFile ({ c.theme, c.name });

        if (c.deleted)
            file.deleteFile();

        editor.requestSkin ({ c.theme, c.name }, true, false);
        ASSERT_TRUE (runUntil ([&] { return editor.getMessageAlert() != nullptr; })) << c.theme;
        EXPECT_TRUE (rig.finishLoads());

        auto* alert = editor.getMessageAlert();
        EXPECT_EQ (alert->getWindowTitle(), "Skin loading error") << c.theme;
        EXPECT_EQ (alert->getMessage(), c.message + file.getFullPathName());

        EXPECT_EQ (editor.getRootPanel(), panel) << c.theme;
        EXPECT_TRUE (shows (editor, smallSkin)) << c.theme;
        EXPECT_EQ (editor.getSkinChangedAlert(), nullptr) << c.theme;
        EXPECT_FALSE (editor.isLoadingSkin());

        editor.alertWindowClosed (alert, Orv::AlertWindow::ok);
        EXPECT_EQ (editor.getMessageAlert(), nullptr);
    }
}

TEST (SkinLoading, AHostileSkinIsRefusedWithItsReasonAndTheShownOneStays)
{
    // The 68-byte image that once crashed the decoder: a 100 x 100 header, its data cut short.
    const juce::uint8 damagedPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x08, 0x06, 0x00, 0x00, 0x00, 0x70, 0xe2, 0x95,
        0x54, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0xed, 0xc1, 0x31, 0x01, 0x00,
        0x00, 0x00, 0xc2, 0xa0, 0x64, 0x78, 0xaf, 0xe1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,
        0xae, 0x42, 0x60, 0x82 };
    const auto editorWith = [] (const juce::String& panel)
    {
        return package_fixtures::entry ("gui.orvgui", "<PluginEditor gui_ver=\"010101\">" + panel + "</PluginEditor>");
    };

    const struct { const char* what; std::vector<PackageWriter::Entry> entries; const char* message; } cases[] {
        { "damaged image", { editorWith ("<Panel background=\"bg.png\"/>"), { "bg.png", juce::MemoryBlock (damagedPng, sizeof (damagedPng)) } },
          "Skin image \"bg.png\" is damaged.\n" },
        { "root of INT_MAX", { editorWith ("<Panel w=\"2147483647\" h=\"2147483647\"/>") },
          "Skin element Panel is placed or sized beyond 16384 pixels.\n" },
        { "huge list", { editorWith ("<Panel w=\"20\" h=\"20\"><controls><ListBox h=\"99999999\"/></controls></Panel>") },
          "Skin element ListBox is placed or sized beyond 16384 pixels.\n" },
    };

    for (const auto& c : cases)
    {
        OpenedRig rig;
        auto& editor = rig.editor();
        auto* panel = editor.getRootPanel();

        // Signed with the tests' own key, in the place of an installed skin.
        const auto file = editor.getSkins().findFile ({ "Old", "1200" });
        const auto bytes = package_fixtures::package (c.entries, package_fixtures::signingKeys().privateKey);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        editor.requestSkin ({ "Old", "1200" }, true, false);
        ASSERT_TRUE (runUntil ([&] { return editor.getMessageAlert() != nullptr; })) << c.what;
        EXPECT_TRUE (rig.finishLoads());

        auto* alert = editor.getMessageAlert();
        EXPECT_EQ (alert->getWindowTitle(), "Skin loading error") << c.what;
        EXPECT_EQ (alert->getMessage(), c.message + file.getFullPathName()) << c.what;
        EXPECT_EQ (editor.getRootPanel(), panel) << c.what;
        EXPECT_TRUE (shows (editor, smallSkin)) << c.what;
        editor.alertWindowClosed (alert, Orv::AlertWindow::ok);
    }
}

TEST (SkinLoading, LoadsBackToBackAllFinish)
{
    OpenedRig rig;
    auto& editor = rig.editor();

    // A load started again while its thread runs...
    editor.requestSkin ({ largeSkin.theme, largeSkin.name }, false, false);
    editor.startSkinLoad (true);
    ASSERT_TRUE (runUntil ([&] { return editor.isLoadingSkin(); }));
    editor.startSkinLoad (true);
    ASSERT_TRUE (rig.finishLoads());
    EXPECT_TRUE (shows (editor, largeSkin));

    // ...and loads started the moment the one before was applied, while its thread may still
    // be on its way out.
    for (int round = 0; round < 20; ++round)
    {
        const auto& next = round % 2 == 0 ? smallSkin : largeSkin;
        editor.requestSkin ({ next.theme, next.name }, false, false);
        editor.startSkinLoad (true);
        ASSERT_TRUE (runUntil ([&] { return rig.idle() && currentOf (editor).name == next.name; })) << round;
        EXPECT_TRUE (shows (editor, next)) << round;
    }
}

TEST (SkinLoading, DestroyingTheEditorDuringALoadStopsIt)
{
    // Once while the thread waits for the message thread, once before it started. The load
    // builds only while it holds the message thread, and hands its result over on a later timer
    // tick: with the messages run one at a time, the tick that starts the thread is the last one
    // run, and the load is still waiting when the editor goes.
    for (const bool threadStarted : { true, false })
    {
        OpenedRig rig;
        auto& editor = rig.editor();

        editor.requestSkin ({ largeSkin.theme, largeSkin.name }, false, false);
        editor.startSkinLoad (true);

        if (threadStarted)
        {
            ASSERT_TRUE (runUntil ([&] { return editor.isLoadingSkin(); }));
        }

        // The load is under way or yet to start, not over: the editor shows the skin it opened with.
        EXPECT_EQ (editor.isLoadingSkin(), threadStarted);
        EXPECT_TRUE (currentOf (editor).matches ({ smallSkin.theme, smallSkin.name }));

        // As a host ends: its window first, then the plug-in with its editor.
        rig.window.reset();
        rig.processor->removeListener (&rig.host);
        rig.processor.reset();

        // Nothing of the load is left to run.
        for (int round = 0; round < 5; ++round)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            DeferredUpdater::deliverAllPending();
            juce::Thread::sleep (SkinLoader::timerIntervalMs);
        }
    }
}

TEST (SkinLoading, NoSkinsInstalledSaysWhereTheyWereLookedFor)
{
    TestSupport::TemporaryFolder scratch;
    const auto processor = adapter_test::createProcessor (scratch);
    auto& editor = *processor->getPlugin().getEditor();

    ASSERT_NE (editor.getMessageAlert(), nullptr);
    EXPECT_EQ (editor.getMessageAlert()->getWindowTitle(), "Skin error");
    EXPECT_EQ (editor.getMessageAlert()->getMessage(),
               "Plugin skins not found in directory:\n"
                   + scratch.sharedDataFolder ("AdapterProduct").getChildFile ("Skins").getFullPathName()
                   + "\nPlease reinstall to repair.");

    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    EXPECT_EQ (editor.getRootPanel(), nullptr);
    EXPECT_EQ (editor.getWidth(), BasePluginEditor::defaultWidth);
    EXPECT_EQ (editor.getHeight(), BasePluginEditor::defaultHeight);
}

//==============================================================================
namespace
{
std::unique_ptr<juce::XmlElement> editorState (const juce::String& children)
{
    return juce::parseXML ("<Editor systemScale=\"1\">" + children + "</Editor>");
}
} // namespace

TEST (EditorSkinState, ASavedSkinIsRequestedOnlyWhenItNamesAnInstalledSkin)
{
    const struct { const char* skin; const char* theme; const char* name; } cases[] {
        { R"(<Skin theme="Default" name="1500"/>)", "Default", "1500" },
        { R"(<skin theme="default" name="1500"/>)", "default", "1500" },
        // A theme not installed, ".", or none at all: the default theme's skin of that name.
        { R"(<Skin theme="Dark" name="1500"/>)", "Default", "1500" },
        { R"(<Skin theme="." name="1500"/>)", "Default", "1500" },
        { R"(<Skin name="1500"/>)", "Default", "1500" },
        { R"(<Skin theme="Default/../Default" name="1500"/>)", "Default", "1500" },
        // Anything else leaves the request alone.
        { R"(<Skin theme="Default" name="900"/>)", "Default", "1200" },
        { R"(<Skin theme=".." name="Default/1500"/>)", "Default", "1200" },
        { R"(<Skin theme="Default" name="../Default/1500"/>)", "Default", "1200" },
        { "", "Default", "1200" },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        auto& editor = rig.editor();
        editor.restoreStateXml (editorState (c.skin).get());

        EXPECT_EQ (editor.getRequestedSkin().get(), std::make_pair (juce::String (c.theme), juce::String (c.name))) << c.skin;
        EXPECT_EQ (editor.createStateXml (false)->getChildByName ("Skin")->getStringAttribute ("name"), c.name) << c.skin;
        EXPECT_EQ (editor.getRootPanel(), nullptr) << "built before any window: " << c.skin;
    }
}

TEST (EditorSkinState, ThePresetBrowsersViewStateRoundTrips)
{
    EditorRig rig;
    auto& editor = rig.editor();
    ASSERT_NE (editor.getPresetBrowser(), nullptr);

    const auto browsersOf = [] (const juce::XmlElement& state) { return state.getChildByName ("Browsers"); };
    const auto name = editor.getPresetBrowser()->getContentName();

    const auto written = editor.createStateXml (false);
    ASSERT_NE (browsersOf (*written), nullptr);
    ASSERT_EQ (browsersOf (*written)->getNumChildElements(), 1);
    EXPECT_EQ (browsersOf (*written)->getChildElement (0)->getStringAttribute ("name"), name);
    EXPECT_EQ (written->getChildElement (written->getNumChildElements() - 1), browsersOf (*written));

    // A view of another kind is ignored; one of this kind is taken.
    editor.restoreStateXml (editorState ("<Browsers><ContentBrowser name=\"Other\" leftPane=\"160\"/>"
                                         "<ContentBrowser name=\"" + name + "\" leftPane=\"210\" search=\"abc\"/></Browsers>").get());

    // A state without the element keeps the view as it is.
    editor.restoreStateXml (editorState (R"(<Skin theme="Default" name="1500"/>)").get());

    const auto state = editor.createStateXml (false);
    const auto* view = browsersOf (*state)->getChildElement (0);
    EXPECT_EQ (browsersOf (*state)->getNumChildElements(), 1);
    EXPECT_EQ (view->getIntAttribute ("leftPane"), 210);
    EXPECT_EQ (view->getStringAttribute ("search"), "abc");
    EXPECT_EQ (state->getChildElement (0)->getTagName(), "Skin");
}

TEST (EditorSkinState, TheFactoryStateLandsOnTheDefaultSkinWithoutReloadOrAlert)
{
    // The shape the product's default state has: the skin under the theme ".".
    adapter_test::Options options;
    options.defaultState = R"(<PluginState application="AdapterProduct"><Editor systemScale="1.0"><Skin theme="." name="1200"/></Editor></PluginState>)";

    TestSupport::TemporaryFolder scratch;
    const auto processor = createProcessorWithSkins (scratch, options);
    auto& plugin = processor->getPlugin();
    auto& editor = *plugin.getEditor();

    EXPECT_EQ (editor.getMessageAlert(), nullptr);
    EXPECT_EQ (editor.getRequestedSkin().get(), std::make_pair (juce::String ("Default"), juce::String ("1200")));

    std::unique_ptr<juce::AudioProcessorEditor> window (processor->createEditor());
    EXPECT_TRUE (shows (editor, smallSkin));
    auto* panel = editor.getRootPanel();

    // "Restore factory" while the window is open.
    plugin.loadDefaultState();
    DeferredUpdater::deliverAllPending();
    EXPECT_FALSE (editor.isLoadingSkin());
    EXPECT_EQ (editor.getNumEntries(), 0);
    EXPECT_EQ (editor.getRootPanel(), panel);
    EXPECT_EQ (editor.getMessageAlert(), nullptr);
}

TEST (EditorSkinState, ARestoreOnTheHostsThreadLoadsTheSkinOnTheMessageThread)
{
    OpenedRig rig;
    auto& editor = rig.editor();
    const auto element = editorState (R"(<Skin theme="Default" name="1500"/>)");
    std::unique_ptr<juce::XmlElement> savedThere;

    std::thread host ([&]
    {
        editor.restoreStateXml (element.get());
        savedThere = editor.createStateXml (false);
    });
    host.join();

    EXPECT_EQ (savedThere->getChildByName ("Skin")->getStringAttribute ("name"), "1500");
    EXPECT_TRUE (shows (editor, smallSkin));
    EXPECT_FALSE (editor.isShown (rig.loader()));

    ASSERT_TRUE (runUntil ([&] { return rig.idle() && currentOf (editor).name == "1500"; }));
    EXPECT_TRUE (shows (editor, largeSkin));
    EXPECT_EQ (editor.getSkinChangedAlert(), nullptr);
}

TEST (EditorSkinState, ANewSystemScaleIsKeptOnlyWhenConfirmed)
{
    EditorRig rig;
    auto& editor = rig.editor();

    editor.setSystemScale (0.5f);   // clamped to 1: no change, no question
    EXPECT_EQ (editor.getScaleChangedAlert(), nullptr);

    editor.setSystemScale (2.0f);
    ASSERT_NE (editor.getScaleChangedAlert(), nullptr);
    EXPECT_EQ (editor.getScaleChangedAlert()->getWindowTitle(), "System scale was changed");
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 0.5f);

    editor.alertWindowClosed (editor.getScaleChangedAlert(), Orv::AlertWindow::cancel);
    EXPECT_EQ (editor.getScaleChangedAlert(), nullptr);
    EXPECT_FLOAT_EQ (editor.getSystemScale(), 1.0f);
    EXPECT_TRUE (editor.getTransform().isIdentity());

    editor.setSystemScale (7.0f);
    const auto notices = rig.host.stateChanges;
    editor.alertWindowClosed (editor.getScaleChangedAlert(), Orv::AlertWindow::ok);
    EXPECT_FLOAT_EQ (editor.getSystemScale(), 4.0f);
    EXPECT_EQ (rig.host.stateChanges, notices + 1);
}
