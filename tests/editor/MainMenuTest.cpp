/*
 * Tests the editor's main menu: the menu model from createMainMenu, the action handleMenuResult
 * takes for each id, and the file saves those actions start. walk flattens a menu into lines and
 * matching filters them by prefix, so each test compares a whole submenu as one string array.
 * ShownRig gives the editor a window, MappedRig adds a host automation map and a chooser that
 * answers at once, and DialogRig prepares content and an empty folder for tests that drive JUCE's
 * own file dialog. Saves are checked for extension handling, the overwrite question, and the
 * failure message on a full disk or a folder of the same name.
 */
#include "tests/editor/EditorTestRig.h"

#include "framework/core/BasePlugin.h"
#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/MidiControl.h"
#include "framework/core/SafeXml.h"
#include "tests/gui/FileDialogDriver.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/FullDisk.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{
/** The menu as lines "path/text #id", a tick as " *", separators as "path/---". */
juce::StringArray walk (const juce::PopupMenu& menu, const juce::String& path = {})
{
    // Recurses through submenus, and each level adds its text and a slash to the path; a submenu
    // item gives no line of its own, only its children do. For example, "Load Map" with id 100
    // inside "MIDI" becomes "MIDI/Load Map #100".
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add (path + "---");
        else if (item.subMenu != nullptr)
            lines.addArray (walk (*item.subMenu, path + item.text + "/"));
        else
            lines.add (path + item.text + " #" + juce::String (item.itemID) + (item.isTicked ? " *" : ""));
    }

    return lines;
}

// Keeps the lines in menu order. Prefixes end with a slash, so "MIDI/" does not match the
// top-level "MIDI / Automation Summary #210".
juce::StringArray matching (const juce::StringArray& lines, const juce::String& prefix)
{
    juce::StringArray found;

    for (const auto& line : lines)
        if (line.startsWith (prefix))
            found.add (line);

    return found;
}

// The base EditorRig has already built a processor with default options. It is rebuilt only when a
// host automation map is asked for, so other options passed without that flag have no effect.
struct ShownRig : EditorRig
{
    explicit ShownRig (adapter_test::Options options = {})
    {
        if (options.hostAutomationMap)
        {
            // The recorder is taken off the old processor before the assignment below destroys it,
            // then put on the new one, so it hears only the processor in use.
            processor->removeListener (&host);
            processor = createProcessorWithSkins (scratch, options);
            processor->addListener (&host);
        }

        // window is a member of this derived rig, so it is destroyed before EditorRig's destructor
        // runs and before the processor it came from.
        window.reset (processor->createEditor());
    }

    std::unique_ptr<juce::AudioProcessorEditor> window;
};

/** With a host automation map, and every file chooser answered with answer at once. */
struct MappedRig : ShownRig
{
    MappedRig() : ShownRig (withAutomationMap())
    {
        // Ignores the title, pattern and save flag and calls back at once; a default answer hands
        // the editor an empty File.
        editor().setFileChooserLauncher ([this] (const juce::String&, const juce::String&, bool, std::function<void (const juce::File&)> chosen)
        {
            chosen (answer);
        });
    }

    // Static, so DialogRig can use it in its own base initialiser.
    static adapter_test::Options withAutomationMap()
    {
        adapter_test::Options options;
        options.hostAutomationMap = true;
        return options;
    }

    juce::File answer;
};

/** For JUCE's own dialog: the maps hold an assignment each, and an empty folder waits for the
    files saved. */
struct DialogRig : ShownRig
{
    DialogRig() : ShownRig (MappedRig::withAutomationMap())
    {
        // This rig shows real dialog windows, so X errors must not end the process.
        ignoreXErrors();
        auto& plugin = processor->getPlugin();
        // CC 12 on parameter 3 and host slot 4 on the same parameter give both the MIDI map and
        // the automation map something to save.
        plugin.getMidiControl().assign (&parameter (3), 12);
        plugin.assignHostSlot (4, &parameter (3), false);
        folder.createDirectory();
    }

    // Initialised after the base rig, so scratch already exists; the constructor body then creates
    // the folder on disk.
    const juce::File folder = scratch.file ("chosen");
};
} // namespace

TEST (MainMenu, TheModelItemByItem)
{
    ShownRig rig;
    const auto lines = walk (rig.editor().createMainMenu());

    // Without a host automation map, Show Map #210 sits under MIDI after a separator.
    EXPECT_EQ (matching (lines, "MIDI/"), juce::StringArray ("MIDI/Load Map #100", "MIDI/Save Map #101", "MIDI/---", "MIDI/Show Map #210"));
    EXPECT_TRUE (matching (lines, "Host Automation/").isEmpty());

    // The rig installs the themes Default, Foreign and Old; the shown skin is Default/1200.
    EXPECT_EQ (matching (lines, "GUI/Theme/"), juce::StringArray ("GUI/Theme/Default #300 *", "GUI/Theme/Foreign #301", "GUI/Theme/Old #302"));
    // The two sizes are the skins 1200 and 1500 of the Default theme; 1500 / 1200 = 1.25, which
    // matches 125%, and 400 x 250 against 500 x 300 gives the same ratio. The tick is on 100%
    // because Default/1200 is shown.
    EXPECT_EQ (matching (lines, "GUI/Size/"), juce::StringArray ("GUI/Size/100% #310 *", "GUI/Size/125% #311"));

    const auto scales = matching (lines, "GUI/System Scale/");
    // Sixteen lines, separators included; the checks below fix both ends and the first separator.
    ASSERT_EQ (scales.size(), 16);
    EXPECT_EQ (scales[0], "GUI/System Scale/100% #350 *");
    EXPECT_EQ (scales[4], "GUI/System Scale/---");
    EXPECT_EQ (scales[5], "GUI/System Scale/200% #354");
    EXPECT_EQ (scales[15], "GUI/System Scale/400% #362");

    EXPECT_EQ (matching (lines, "Quality/Real-time/"),
               juce::StringArray ("Quality/Real-time/Draft #400", "Quality/Real-time/Normal #401 *", "Quality/Real-time/High #402"));
    EXPECT_EQ (matching (lines, "Quality/Offline/").size(), 3);

    EXPECT_EQ (matching (lines, "Default State/"), juce::StringArray ("Default State/Restore factory #500", "Default State/Save current #501"));
    EXPECT_EQ (lines[lines.size() - 1], "About #510");
    // The text after << is printed only if the expectation fails.
    EXPECT_TRUE (matching (lines, "Super Powers/").isEmpty()) << "no snapshot without developer settings";

    // With one theme there is no theme choice.
    auto skinsFolder = rig.processor->getPlugin().getEditor()->getSkins().getFolder();
    skinsFolder.getChildFile ("Foreign").deleteRecursively();
    skinsFolder.getChildFile ("Old").deleteRecursively();
    // The skins are scanned again after the folders are removed, so the menu reflects the single
    // theme left.
    rig.editor().initialiseSkins();
    EXPECT_TRUE (matching (walk (rig.editor().createMainMenu()), "GUI/Theme/").isEmpty());
}

TEST (MainMenu, WithAHostAutomationMapTheSummaryMovesToTheMainMenu)
{
    adapter_test::Options options;
    options.hostAutomationMap = true;
    ShownRig rig (options);
    const auto lines = walk (rig.editor().createMainMenu());

    EXPECT_EQ (matching (lines, "MIDI/"), juce::StringArray ("MIDI/Load Map #100", "MIDI/Save Map #101"));
    EXPECT_EQ (matching (lines, "Host Automation/"),
               juce::StringArray ("Host Automation/Load Template #201", "Host Automation/Save Template #202"));
    EXPECT_TRUE (lines.contains ("MIDI / Automation Summary #210"));
}

TEST (MainMenu, ResultsChangeSkinScaleQualityAndAbout)
{
    ShownRig rig;
    auto& editor = rig.editor();
    auto& plugin = rig.processor->getPlugin();
    // The menu is built first, as it would be before any result arrives; the ids below are offsets
    // into the lists it holds.
    juce::ignoreUnused (editor.createMainMenu());

    // The second size item is 125%, which selects skin 1500.
    editor.handleMenuResult (BasePluginEditor::firstSizeId + 1);
    EXPECT_EQ (editor.getRequestedSkin().getSecond(), "1500");

    // The third system scale item; the assertion fixes it at 150%, and a change of scale shows an
    // alert.
    editor.handleMenuResult (BasePluginEditor::firstSystemScaleId + 2);
    EXPECT_FLOAT_EQ (editor.getSystemScale(), 1.5f);
    EXPECT_NE (editor.getScaleChangedAlert(), nullptr);

    // Offsets follow the item order Draft, Normal, High, so +2 is High (value 2) and the first
    // offline item is Draft (value 0).
    editor.handleMenuResult (BasePluginEditor::firstRealtimeQualityId + 2);
    editor.handleMenuResult (BasePluginEditor::firstOfflineQualityId);
    EXPECT_EQ (plugin.getRealtimeQualityParameter()->getIntValue(), 2);
    EXPECT_EQ (plugin.getOfflineQualityParameter()->getIntValue(), 0);

    editor.handleMenuResult (BasePluginEditor::restoreFactoryStateId);
    EXPECT_NE (editor.getRestoreDefaultAlert(), nullptr);
    editor.handleMenuResult (BasePluginEditor::saveDefaultStateId);
    EXPECT_NE (editor.getSaveDefaultAlert(), nullptr);
}

TEST (MainMenu, MapFilesGoThroughTheChooser)
{
    ShownRig rig;
    auto& editor = rig.editor();
    auto& midi = rig.processor->getPlugin().getMidiControl();
    auto& level = rig.parameter (3);

    juce::File answer;
    juce::StringArray asked;
    // Records every request, and calls back only when answer is set, so an empty answer acts as a
    // cancelled choice.
    editor.setFileChooserLauncher ([&] (const juce::String& title, const juce::String& pattern, bool forSaving,
                                        std::function<void (const juce::File&)> chosen)
    {
        asked.add (title + " | " + pattern + (forSaving ? " | save" : " | open"));

        if (answer != juce::File())
            chosen (answer);
    });

    midi.assign (&level, 12);
    // The name typed has the extension .XXccmap appended; the file named exactly as typed is never
    // created.
    answer = rig.scratch.file ("mymap.txt");
    editor.handleMenuResult (BasePluginEditor::saveMidiMapId);

    const auto written = rig.scratch.file ("mymap.txt.XXccmap");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (answer.exists());
    // The written map uses CRLF line endings.
    EXPECT_TRUE (written.loadFileAsString().contains ("\r\n"));

    midi.clear();
    answer = written;
    editor.handleMenuResult (BasePluginEditor::loadMidiMapId);
    EXPECT_EQ (midi.getControllerForParameter (&level), 12);

    // A cancelled choice changes nothing.
    midi.clear();
    answer = juce::File();
    editor.handleMenuResult (BasePluginEditor::loadMidiMapId);
    EXPECT_EQ (midi.getControllerForParameter (&level), -1);

    EXPECT_EQ (asked, juce::StringArray ("Save MIDI CC Map | *.XXccmap | save", "Load MIDI CC Map | *.XXccmap | open",
                                         "Load MIDI CC Map | *.XXccmap | open"));
}

TEST (MainMenu, APressOnSettingsOpensTheMenu)
{
    GUI_TEST_NEEDS_DISPLAY();
    ShownRig rig;
    auto* settings = rig.editor().getReservedWidgets().settings;
    ASSERT_NE (settings, nullptr);

    // Without a window manager nothing has the focus, and menus close when no JUCE component has it.
    rig.openWindow();
    settings->setWantsKeyboardFocus (true);

    // The menu opens asynchronously; it stays open while its target lives. Another test's
    // window on the shared display may take the focus meanwhile, which closes it: a few tries.
    bool opened = false;

    // At most three tries; the loop stops at the first one that finds a menu open.
    for (int attempt = 0; attempt < 3 && ! opened; ++attempt)
    {
        settings->grabKeyboardFocus();
        rig.click (*settings, settings->getLocalBounds().getCentre());

        // About 100 ms of message pumping, enough for the asynchronously opened menu to appear.
        for (int i = 0; i < 20; ++i)
        {
            gui_test::pumpMessages();
            juce::Thread::sleep (5);
        }

        // dismissAllActiveMenus closes any open menu and returns whether one was open, which also
        // leaves no menu for later tests.
        opened = juce::PopupMenu::dismissAllActiveMenus();
    }

    EXPECT_TRUE (opened);
}

TEST (MainMenu, AutomationMapsAndTheDefaultState)
{
    MappedRig rig;
    auto& editor = rig.editor();
    auto& plugin = rig.processor->getPlugin();
    auto& answer = rig.answer;

    // A template saved, the map changed, the template loaded back.
    auto& level = rig.parameter (3);
    plugin.assignHostSlot (4, &level, false);
    // findHostSlot takes the parameter's index, here 3, and returns the slot, or -1 when the
    // parameter is unassigned.
    ASSERT_EQ (plugin.findHostSlot (3), 4);
    // The map's XML is kept as text so the reload can be compared exactly.
    const auto before = plugin.createHostAutomationMap().toXmlString();
    answer = rig.scratch.file ("template");
    // "template" is saved as template.XXautomap.
    editor.handleMenuResult (BasePluginEditor::saveAutomationMapId);
    const auto written = rig.scratch.file ("template.XXautomap");
    ASSERT_TRUE (written.existsAsFile());

    plugin.unassignHostSlot (&level);
    ASSERT_EQ (plugin.findHostSlot (3), -1);

    answer = written;
    editor.handleMenuResult (BasePluginEditor::loadAutomationMapId);
    EXPECT_EQ (plugin.findHostSlot (3), 4);
    // Loading the template restores the very same assignment, not just slot 4 for parameter 3.
    EXPECT_EQ (plugin.createHostAutomationMap().toXmlString(), before);

    // A file that is no map changes nothing.
    const auto junk = rig.scratch.file ("junk.XXautomap");
    junk.replaceWithText ("not xml");
    answer = junk;
    editor.handleMenuResult (BasePluginEditor::loadAutomationMapId);
    EXPECT_EQ (plugin.createHostAutomationMap().toXmlString(), before);

    // "Save current" writes the default state only when confirmed; "Restore factory" removes it.
    const auto stateFile = plugin.getUserDefaultStateFile();
    stateFile.deleteFile();

    editor.handleMenuResult (BasePluginEditor::saveDefaultStateId);
    // Cancel clears the pending alert and writes nothing.
    editor.alertWindowClosed (editor.getSaveDefaultAlert(), Orv::AlertWindow::cancel);
    EXPECT_EQ (editor.getSaveDefaultAlert(), nullptr);
    EXPECT_FALSE (stateFile.exists());

    editor.handleMenuResult (BasePluginEditor::saveDefaultStateId);
    editor.alertWindowClosed (editor.getSaveDefaultAlert(), Orv::AlertWindow::ok);
    EXPECT_TRUE (stateFile.existsAsFile());

    editor.handleMenuResult (BasePluginEditor::restoreFactoryStateId);
    // Restore factory removes the user default state file that the confirmed save wrote.
    editor.alertWindowClosed (editor.getRestoreDefaultAlert(), Orv::AlertWindow::ok);
    EXPECT_EQ (editor.getRestoreDefaultAlert(), nullptr);
    EXPECT_FALSE (stateFile.exists());
}

TEST (MainMenu, TheSnapshotIsAPictureOfTheEditorWhereTheUserChose)
{
    ShownRig rig;
    auto& editor = rig.editor();
    const auto target = rig.scratch.file ("shot.png");
    juce::String askedPattern;

    editor.setFileChooserLauncher ([&] (const juce::String&, const juce::String& pattern, bool forSaving,
                                        std::function<void (const juce::File&)> chosen)
    {
        askedPattern = pattern;
        EXPECT_TRUE (forSaving);
        chosen (target);
    });

    // The launcher answers synchronously, so the file is written when saveSnapshot returns.
    editor.saveSnapshot();
    EXPECT_EQ (askedPattern, "*.png");

    const auto image = juce::ImageFileFormat::loadFrom (target);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), editor.getLocalBounds());
    // The skin, not a blank picture.
    EXPECT_NE (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2), juce::Colour());
}

TEST (MainMenu, EverySaveTheDiskCutsShortKeepsTheFileThereAndSaysSo)
{
    MappedRig rig;
    auto& editor = rig.editor();
    auto& plugin = rig.processor->getPlugin();
    auto& answer = rig.answer;
    plugin.getMidiControl().assign (&rig.parameter (3), 12);

    // Each case names the file its save writes and how to start that save; the default state save
    // also confirms its alert with OK.
    struct Case { const char* label; juce::File file; std::function<void()> save; };
    const Case cases[] = {
        { "MIDI map", rig.scratch.file ("map.XXccmap"), [&] { editor.handleMenuResult (BasePluginEditor::saveMidiMapId); } },
        { "automation map", rig.scratch.file ("map.XXautomap"), [&] { editor.handleMenuResult (BasePluginEditor::saveAutomationMapId); } },
        { "snapshot", rig.scratch.file ("shot.png"), [&] { editor.saveSnapshot(); } },
        { "default state", plugin.getUserDefaultStateFile(),
          [&] { editor.handleMenuResult (BasePluginEditor::saveDefaultStateId);
                editor.alertWindowClosed (editor.getSaveDefaultAlert(), Orv::AlertWindow::ok); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The default state file may sit in a folder that does not exist yet.
        ASSERT_TRUE (c.file.getParentDirectory().createDirectory());
        // Gives each target a known earlier content, which a failed save must leave in place.
        ASSERT_TRUE (c.file.replaceWithText ("kept"));
        answer = c.file;

        // The file is there: a save from a dialog asks first, and goes on with Overwrite.
        const auto saveOver = [&]
        {
            c.save();

            // The pointer is null when the save needs no question; then nothing is clicked.
            if (auto* question = editor.getOverwriteAlert())
                editor.alertWindowClosed (question, Orv::AlertWindow::overwrite);
        };

        {
            // The FullDisk lives only for this block, so the second save below has room.
            const TestSupport::FullDisk disk (16);
            saveOver();
        }

        EXPECT_EQ (c.file.loadFileAsString(), "kept");
        auto* alert = editor.getMessageAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getWindowTitle(), juce::String ("Save failed"));
        EXPECT_EQ (alert->getMessage(), "'" + c.file.getFullPathName() + "' could not be written.\n"
                                        "The file is larger than allowed.\nAny file already there was kept.");
        // Closing the alert resets the message alert to null, which the successful save below
        // relies on.
        editor.alertWindowClosed (alert, Orv::AlertWindow::ok);

        // With room on the disk, the same save goes through without a word.
        saveOver();
        EXPECT_NE (c.file.loadFileAsString(), "kept");
        EXPECT_EQ (editor.getMessageAlert(), nullptr);
    }
}

TEST (MainMenu, ASaveOverAFileAsksAboutTheFileWrittenAndReplacesItOnlyOnOverwrite)
{
    MappedRig rig;
    auto& editor = rig.editor();
    auto& plugin = rig.processor->getPlugin();
    plugin.getMidiControl().assign (&rig.parameter (3), 12);
    plugin.assignHostSlot (4, &rig.parameter (3), false);

    const auto saveMidiMap = [&] { editor.handleMenuResult (BasePluginEditor::saveMidiMapId); };
    const auto saveAutomationMap = [&] { editor.handleMenuResult (BasePluginEditor::saveAutomationMapId); };
    const auto saveSnapshot = [&] { editor.saveSnapshot(); };

    struct Case
    {
        std::function<void()> save;
        const char* typed;
        const char* written;
    };

    // The maps keep the name typed and end with their own extension, in its own case.
    const Case cases[] = {
        { saveMidiMap, "exist", "exist.XXccmap" },
        { saveMidiMap, "exist.XXccmap", "exist.XXccmap" },
        { saveMidiMap, "exist.xxccmap", "exist.XXccmap" },
        { saveMidiMap, "Live set v1.5", "Live set v1.5.XXccmap" },
        { saveAutomationMap, "exist.txt", "exist.txt.XXautomap" },
        { saveAutomationMap, "exist.XXautomap", "exist.XXautomap" },
        { saveAutomationMap, "Live set v1.5", "Live set v1.5.XXautomap" },
        { saveSnapshot, "shot.png", "shot.png" },
    };

    // Maps whose names the ones typed above would once have been cut to.
    const auto earlierMidiMap = rig.scratch.file ("Live set v1.XXccmap");
    // These must still hold "kept" at the end, which shows that the ".5" in "Live set v1.5" is
    // never taken as an extension and cut off.
    const auto earlierAutomationMap = rig.scratch.file ("Live set v1.XXautomap");
    ASSERT_TRUE (earlierMidiMap.replaceWithText ("kept"));
    ASSERT_TRUE (earlierAutomationMap.replaceWithText ("kept"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto written = rig.scratch.file (c.written);
        // A file already at the written name is what makes the save ask.
        ASSERT_TRUE (written.replaceWithText ("old"));
        rig.answer = rig.scratch.file (c.typed);

        c.save();
        auto* question = editor.getOverwriteAlert();
        ASSERT_NE (question, nullptr) << "replaced without a question";
        // Nothing is replaced while the question is open.
        EXPECT_EQ (written.loadFileAsString(), "old");
        EXPECT_EQ (question->getWindowTitle(), juce::String ("File already exists"));
        EXPECT_EQ (question->getMessage(),
                   "There's already a file called: " + written.getFullPathName() + "\n\nAre you sure you want to overwrite it?");
        ASSERT_EQ (question->getNumButtons(), 2);
        EXPECT_EQ (question->getEscapeButton()->getButtonText(), "Cancel");
        EXPECT_EQ (question->getDefaultButton()->getButtonText(), "Overwrite");

        // Cancel leaves the old content and clears the question.
        editor.alertWindowClosed (question, Orv::AlertWindow::cancel);
        EXPECT_EQ (editor.getOverwriteAlert(), nullptr);
        EXPECT_EQ (written.loadFileAsString(), "old");

        c.save();
        question = editor.getOverwriteAlert();
        ASSERT_NE (question, nullptr);
        // Overwrite replaces the file and shows no failure message.
        editor.alertWindowClosed (question, Orv::AlertWindow::overwrite);
        EXPECT_EQ (editor.getOverwriteAlert(), nullptr);
        EXPECT_NE (written.loadFileAsString(), "old");
        EXPECT_EQ (editor.getMessageAlert(), nullptr);

        // A file not there yet is written without a question.
        ASSERT_TRUE (written.deleteFile());
        c.save();
        EXPECT_EQ (editor.getOverwriteAlert(), nullptr);
        EXPECT_TRUE (written.existsAsFile());

        // A folder of that name is no file to ask about: the save fails, says why and leaves it.
        ASSERT_TRUE (written.deleteFile());
        // The folder gets a child so that it is a non-empty directory, which the failed save must
        // leave intact.
        ASSERT_TRUE (written.getChildFile ("inside").createDirectory().wasOk());
        c.save();
        EXPECT_EQ (editor.getOverwriteAlert(), nullptr);
        auto* alert = editor.getMessageAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getWindowTitle(), juce::String ("Save failed"));
        EXPECT_EQ (alert->getMessage(), "'" + written.getFullPathName() + "' could not be written.\n"
                                        "A folder has that name.\nAny file already there was kept.");
        EXPECT_TRUE (written.getChildFile ("inside").isDirectory());
        editor.alertWindowClosed (alert, Orv::AlertWindow::ok);
        // Several cases share a written name (exist.XXccmap three times), so the folder must be
        // gone before the next case writes "old" there.
        ASSERT_TRUE (written.deleteRecursively());
    }

    EXPECT_EQ (earlierMidiMap.loadFileAsString(), "kept");
    EXPECT_EQ (earlierAutomationMap.loadFileAsString(), "kept");
}

TEST (MainMenu, TheSaveDialogLeavesTheQuestionToTheNameWritten)
{
    // JUCE's own dialog: a map typed without its extension, then with it, over a map already
    // there. Each save asks once, about the map written, and replaces it only after Overwrite.
    GUI_TEST_NEEDS_JUCE_FILE_DIALOG();

    DialogRig rig;
    auto& editor = rig.editor();
    auto& midi = rig.processor->getPlugin().getMidiControl();
    const auto& folder = rig.folder;
    ASSERT_TRUE (folder.isDirectory());
    const auto existing = folder.getChildFile ("exist.XXccmap");

    // The same save is run with the name typed without the extension and then with it.
    for (const auto* typed : { "exist", "exist.XXccmap" })
    {
        SCOPED_TRACE (typed);
        ASSERT_TRUE (existing.replaceWithText ("old"));
        editor.handleMenuResult (BasePluginEditor::saveMidiMapId);
        ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() != nullptr; }));
        // An empty result from saveAs is what the test takes as success.
        ASSERT_EQ (file_dialog_test::saveAs (folder, typed), juce::String());

        // Waits until the dialog closes or JUCE's own alert appears, whichever comes first.
        ASSERT_TRUE (file_dialog_test::waitFor ([]
        {
            return file_dialog_test::findDialog() == nullptr || file_dialog_test::findJuceAlert() != nullptr;
        }));

        if (file_dialog_test::findJuceAlert() != nullptr)
        {
            // Any modal alert is cancelled before failing so that it does not block the tests that
            // follow.
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            FAIL() << "the dialog asked about the name typed";
        }

        EXPECT_EQ (existing.loadFileAsString(), "old");
        auto* question = editor.getOverwriteAlert();
        ASSERT_NE (question, nullptr) << "replaced without a question";
        EXPECT_TRUE (question->getMessage().contains (existing.getFullPathName())) << question->getMessage();

        // The default button is Overwrite, as the previous test checks.
        question->getDefaultButton()->triggerClick();
        ASSERT_TRUE (file_dialog_test::waitFor ([&] { return editor.getOverwriteAlert() == nullptr; }));
        // The replaced file holds exactly the MIDI map's XML text.
        EXPECT_EQ (existing.loadFileAsString(), SafeXml::toText (*midi.createXml()));
        EXPECT_EQ (editor.getMessageAlert(), nullptr);
    }

    // Only the .XXccmap file exists, so no file named "exist" without the extension was created.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (MainMenu, EverySaveDialogTakesATypedName)
{
    // JUCE's own dialog, as a system without zenity or kdialog shows it: the user goes to a
    // folder, types a name into the name box and clicks Save.
    GUI_TEST_NEEDS_JUCE_FILE_DIALOG();

    DialogRig rig;
    auto& editor = rig.editor();
    auto& plugin = rig.processor->getPlugin();
    const auto& folder = rig.folder;
    ASSERT_TRUE (folder.isDirectory());

    // A null XML gives an empty string.
    const auto textOf = [] (const std::unique_ptr<juce::XmlElement>& xml) { return xml != nullptr ? SafeXml::toText (*xml) : juce::String(); };
    const auto sameText = [] (const juce::String& expected)
    {
        // An empty expected text never matches, so a map that produced no XML cannot pass against
        // an empty file.
        return [expected] (const juce::File& file) { return expected.isNotEmpty() && file.loadFileAsString() == expected; };
    };
    // The picture counts only if it loads and has the editor's size.
    const auto editorPicture = [&editor] (const juce::File& file)
    {
        const auto image = juce::ImageFileFormat::loadFrom (file);
        return image.isValid() && image.getBounds() == editor.getLocalBounds();
    };

    struct Case
    {
        const char* title;
        std::function<void()> open;
        const char* typed;
        const char* written;
        std::function<bool (const juce::File&)> holdsWhatWasSaved;
    };

    // The expected texts are taken when the cases are built, after DialogRig has made its
    // assignments and before any save.
    const Case cases[] = {
        { "Save MIDI CC Map", [&] { editor.handleMenuResult (BasePluginEditor::saveMidiMapId); }, "mymap", "mymap.XXccmap",
          sameText (textOf (plugin.getMidiControl().createXml())) },
        { "Save Host Automation Map", [&] { editor.handleMenuResult (BasePluginEditor::saveAutomationMapId); }, "template.txt",
          "template.txt.XXautomap", sameText (textOf (plugin.createHostAutomationMap().createXml())) },
        { "Save snapshot as", [&] { editor.saveSnapshot(); }, "shot.png", "shot.png", editorPicture },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        c.open();
        ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() != nullptr; }));
        // The dialog's name is the chooser title the save passes in.
        EXPECT_EQ (file_dialog_test::findDialog()->getName(), juce::String (c.title));

        ASSERT_EQ (file_dialog_test::saveAs (folder, c.typed), juce::String());
        const auto written = folder.getChildFile (c.written);
        ASSERT_TRUE (file_dialog_test::waitFor ([&] { return file_dialog_test::findDialog() == nullptr; }));
        ASSERT_TRUE (written.existsAsFile());
        EXPECT_TRUE (c.holdsWhatWasSaved (written));
        EXPECT_EQ (editor.getMessageAlert(), nullptr);
    }

    // One file per case, with no leftover names written as typed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3);
}

TEST (SaveDialogFocus, EveryEditorSaveTakesANameTypedAtOnce)
{
    // The name typed as soon as the dialog shows, no click into the name box first, and Return.
    GUI_TEST_NEEDS_JUCE_FILE_DIALOG();
    GUI_TEST_NEEDS_OWN_DISPLAY();

    DialogRig rig;
    auto& editor = rig.editor();
    const auto& folder = rig.folder;
    ASSERT_TRUE (folder.isDirectory());

    struct Case
    {
        std::function<void()> open;
        const char* typed;
        const char* written;
    };

    const Case cases[] = {
        { [&] { editor.handleMenuResult (BasePluginEditor::saveMidiMapId); }, "mymap", "mymap.XXccmap" },
        { [&] { editor.handleMenuResult (BasePluginEditor::saveAutomationMapId); }, "template", "template.XXautomap" },
        { [&] { editor.saveSnapshot(); }, "shot.png", "shot.png" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        c.open();
        ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() != nullptr; }));
        // An empty result means the name was typed and accepted; anything else describes what went
        // wrong.
        const auto typing = file_dialog_test::typeAtOnce (folder, c.typed);

        // On failure the dialog is still modal, so it is cancelled before the assertion ends the
        // test.
        if (typing.isNotEmpty())
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();

        ASSERT_EQ (typing, juce::String());
        ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() == nullptr; }));
        // A written file of non-zero size shows the save went through with the name typed.
        EXPECT_GT (folder.getChildFile (c.written).getSize(), 0);
    }
}

TEST (MainMenu, ExtensionsAddTheirItemsAndReceiveTheirResults)
{
    ShownRig rig;
    auto& editor = rig.editor();
    juce::Array<int> handled;

    // Each extender adds to its own submenu or to the top level; only the MIDI result handler is
    // set here.
    editor.midiMenuExtender = [] (juce::PopupMenu& menu) { menu.addItem (150, "Learn All"); };
    editor.midiMenuResultHandler = [&handled] (int id) { handled.add (id); };
    editor.guiMenuExtender = [] (juce::PopupMenu& menu) { menu.addItem (250, "Outline"); };
    editor.mainMenuExtender = [] (juce::PopupMenu& menu) { menu.addItem (700, "Register"); };

    const auto lines = walk (editor.createMainMenu());
    // The MIDI extender's item follows Save Map and comes before the separator and Show Map.
    EXPECT_EQ (matching (lines, "MIDI/"), juce::StringArray ("MIDI/Load Map #100", "MIDI/Save Map #101", "MIDI/Learn All #150",
                                                             "MIDI/---", "MIDI/Show Map #210"));
    EXPECT_TRUE (lines.contains ("GUI/Outline #250"));
    // The main menu extender's item comes directly before the first line of Default State.
    EXPECT_EQ (lines.indexOf ("Register #700") + 1, lines.indexOf ("Default State/Restore factory #500"));

    // Only ids the editor has no action for reach the handlers; the editor's own ids do not.
    editor.handleMenuResult (150);
    editor.handleMenuResult (700);
    editor.handleMenuResult (BasePluginEditor::firstSystemScaleId + 1);
    // 700 comes from the main menu extender, yet it reaches the only handler set,
    // midiMenuResultHandler; the system scale id stays with the editor.
    EXPECT_EQ (handled, juce::Array<int> (150, 700));
}
