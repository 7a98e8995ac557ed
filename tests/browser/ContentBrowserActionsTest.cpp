/*
 * Drives the content browser's save, import, delete and rewrite actions through an ActionsRig
 * built over a presets folder. It checks the files left on disk, the name to select and the alert
 * each action leaves. Prompts and alerts are answered through the rig. Jobs that run on a worker
 * are awaited with waitForJob, followed by runMessages so that messages queued for the message
 * thread are handled before the checks. Failures come from the support helpers for a full disk, a
 * locked folder and a link to nothing, each scoped to the step that should fail.
 */
#include "tests/browser/ContentBrowserRig.h"
#include "framework/content/FileNames.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/LinkToNothing.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/LongFileNames.h"

using namespace browser_rig;

namespace
{
    /** A change through the browser that fails, and the alert it should leave. */
    struct FailingChange
    {
        const char* label;
        // Performs the change and returns the alert it left, or null; the expected message is
        // whatFailed, a newline, then the reason the failing condition gives.
        std::function<Orv::AlertWindow*()> change;
        const char* title;
        juce::String whatFailed;
    };
}

#include <unistd.h>

//==============================================================================
TEST (ContentBrowserActions, SavePromptOffersTheNameWithoutItsModifiedMark)
{
    // A leading '*' is dropped from the proposed name, a name without one is kept, and '*' alone
    // proposes an empty name.
    const struct { const char* current; const char* proposed; } cases[] = {
        { "*Lead", "Lead" }, { "Lead", "Lead" }, { "*", "" },
    };

    ActionsRig rig ({});

    for (const auto& c : cases)
    {
        rig.browser.askSaveName (c.current);
        EXPECT_EQ (rig.prompt().getText(), juce::String (c.proposed)) << c.current;
        EXPECT_EQ (rig.prompt().getWindowTitle(), juce::String ("Save main preset"));
    }

    // The open prompt is cancelled first, so a null prompt afterwards shows that a browser without
    // a source opened none.
    rig.browser.withSource = false;
    rig.answerPrompt ("x", false);
    rig.browser.askSaveName ("Lead");
    EXPECT_EQ (rig.browser.getSavePrompt(), nullptr);
}

TEST (ContentBrowserActions, SavingANewNameWritesTheItemAndSelectsItNext)
{
    ActionsRig rig ({ "Pad" });
    rig.f.gain().setValue (0.25f, true);

    rig.browser.askSaveName ("Pad");
    // Lead is a new name, so no overwrite question comes and the file is written beside the
    // existing Pad.
    rig.answerPrompt ("Lead", true);

    EXPECT_EQ (rig.browser.getOverwriteAlert(), nullptr);
    EXPECT_EQ (rig.browser.getSavePrompt(), nullptr);
    EXPECT_EQ (rig.browser.nameToSelect, juce::String ("Lead"));
    EXPECT_EQ (rig.f.filesInFolder(), juce::String ("Lead.vxprs|Pad.vxprs"));
}

TEST (ContentBrowserActions, OverwriteQuestionQuotesTheNameAndCancelReopensThePrompt)
{
    const auto name64 = juce::String::repeatedString ("n", 64);
    const auto name65 = juce::String::repeatedString ("m", 65);
    ActionsRig rig ({ "Bass" });
    writePreset (rig.f.presetFile (name64));
    writePreset (rig.f.presetFile (name65));
    rig.f.source().refresh (true);

    // A name of 64 characters is quoted whole; one of 65 becomes its first 63 characters followed
    // by '...'.
    const struct { juce::String typed, quoted; } cases[] = {
        { "Bass", "Bass" },
        { name64, name64 },
        { name65, name65.substring (0, 63) + "..." },
    };

    for (const auto& c : cases)
    {
        rig.browser.askSaveName ("x");
        rig.answerPrompt (c.typed, true);

        auto* question = rig.browser.getOverwriteAlert();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getWindowTitle(), juce::String ("Overwrite confirmation"));
        EXPECT_EQ (question->getMessage(), "'" + c.quoted + "'  already exists.\nDo you want to overwrite it?");

        // Cancelling the question drops it and reopens the prompt with the typed name; the prompt
        // is then cancelled too, so no case saves anything.
        rig.answer (question, false);
        EXPECT_EQ (rig.browser.getOverwriteAlert(), nullptr);
        EXPECT_EQ (rig.prompt().getText(), c.typed);
        rig.answerPrompt (c.typed, false);
    }

    EXPECT_TRUE (rig.browser.nameToSelect.isEmpty());
}

TEST (ContentBrowserActions, SavingOverANameInAnotherLetterCaseReplacesThatItem)
{
    ActionsRig rig ({ "Bass", "Pad" });
    const auto before = bytesOf (rig.f.presetFile ("Bass"));
    rig.f.gain().setValue (0.125f, true);

    rig.browser.askSaveName ("Bass");
    // 'bass' matches 'Bass' when letter case is ignored, so the overwrite question comes, and no
    // file changes until it is answered.
    rig.answerPrompt ("bass", true);
    EXPECT_EQ (rig.f.filesInFolder(), juce::String ("Bass.vxprs|Pad.vxprs")) << "nothing before the OK";

    rig.answer (rig.browser.getOverwriteAlert(), true);
    dialog_test::runMessages();

    // The saved file takes the typed letter case and replaces the old one rather than adding a
    // second, and its bytes differ because the gain changed.
    EXPECT_EQ (rig.f.filesInFolder(), juce::String ("Pad.vxprs|bass.vxprs"));
    EXPECT_NE (bytesOf (rig.f.presetFile ("bass")), before);
    EXPECT_EQ (rig.browser.nameToSelect, juce::String ("bass"));
    EXPECT_EQ (rig.browser.getMessageAlert(), nullptr);
    ASSERT_NE (rig.f.source().findExactItem ("bass"), nullptr);
    EXPECT_EQ (rig.f.source().findExactItem ("Bass"), nullptr);
}

TEST (ContentBrowserActions, AFailedSaveSaysSo)
{
    ActionsRig rig ({});
    // A folder where the file would go: nothing can be written there.
    ASSERT_TRUE (rig.f.presetFile ("Lead").createDirectory());

    rig.browser.askSaveName ("x");
    rig.answerPrompt ("Lead", true);

    // The reason names the folder in the way; that folder is left standing and nothing is
    // selected.
    ASSERT_NE (rig.browser.getMessageAlert(), nullptr);
    EXPECT_EQ (rig.browser.getMessageAlert()->getMessage(), "'Lead' could not be saved.\nA folder has that name.");
    EXPECT_TRUE (rig.browser.nameToSelect.isEmpty());
    EXPECT_EQ (rig.f.filesInFolder(), juce::String());
    EXPECT_TRUE (rig.f.presetFile ("Lead").isDirectory());
    rig.answer (rig.browser.getMessageAlert(), true);
    EXPECT_EQ (rig.browser.getMessageAlert(), nullptr);
}

TEST (ContentBrowserActions, ANameLongerThanItsFileNameMayBeIsRefusedSayingByHowMuch)
{
    ActionsRig rig ({});
    const auto limit = FileNames::maxFileNameBytes (rig.f.folder());
    ASSERT_GT (limit, 0);

    // Counted in the file name that is written: the name as UTF-8, then the extension.
    const auto extension = rig.f.source().getExtension();
    const auto atLimit = TestSupport::nameFilling (limit, extension);
    const auto ideographs200 = juce::String::repeatedString (TestSupport::ideograph(), 200);
    const auto reasonFor = [limit] (int over) { return TestSupport::tooLongByBytes (over, limit); };

    struct Case { const char* label; juce::String name; int over; };
    // For example, with a 255-byte limit and a 6-character extension, 200 three-byte ideographs
    // give a 606-byte file name, 351 bytes over.
    const Case cases[] = {
        { "200 ideographs", ideographs200, 600 + extension.length() - limit },
        { "one byte over", atLimit + "x", 1 },
        { "exactly at the limit", atLimit, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Checks the case's own arithmetic first, so a wrong expectation fails here rather than in
        // the prompt.
        ASSERT_EQ ((int) rig.f.presetFile (c.name).getFileName().getNumBytesAsUTF8(), limit + c.over);

        rig.browser.askSaveName ("x");
        // The text change is sent as a notification; running the messages lets the prompt check
        // the name again before its state is read.
        rig.prompt().getEditor().setText (c.name, true);
        dialog_test::runMessages();
        // OK is enabled only at or under the limit, and the warning shows only when the name is
        // over it.
        EXPECT_EQ (rig.prompt().isTextAcceptable(), c.over == 0);
        EXPECT_EQ (rig.prompt().getWarningLabel().isVisible(), c.over > 0);

        if (c.over > 0)
        {
            EXPECT_EQ (rig.prompt().getWarningLabel().getText(), reasonFor (c.over));
            dialog_test::savePng (gui_test::render (rig.prompt()), "dialog-prompt-name-too-long.png");
        }

        rig.answerPrompt (c.name, true);

        if (c.over > 0)
        {
            // OK is off: the prompt stays, and nothing is written.
            ASSERT_NE (rig.browser.getSavePrompt(), nullptr);
            rig.answerPrompt (c.name, false);
            EXPECT_EQ (rig.f.filesInFolder(), juce::String());

            // A save asked for without the prompt says why it failed.
            EXPECT_FALSE (rig.browser.saveToUserSource (c.name));
            auto* alert = rig.browser.getMessageAlert();
            ASSERT_NE (alert, nullptr);
            EXPECT_TRUE (alert->getMessage().endsWith ("could not be saved.\n" + reasonFor (c.over))) << alert->getMessage();
            rig.answer (alert, true);
        }
        else
        {
            EXPECT_EQ (rig.browser.getMessageAlert(), nullptr);
            EXPECT_EQ (rig.f.filesInFolder(), rig.f.presetFile (c.name).getFileName());
            EXPECT_EQ (rig.browser.nameToSelect, c.name);
        }
    }
}

TEST (ContentBrowserActions, SavingOverAPresetTheDiskTakesOnlyPartOfKeepsTheOldOneAndSaysSo)
{
    ActionsRig rig ({ "Bass" });
    const auto target = rig.f.presetFile ("Bass");
    const auto before = bytesOf (target);
    rig.f.gain().setValue (0.125f, true);

    rig.browser.askSaveName ("Bass");
    // Saving over Bass raises the overwrite question; its OK is answered while the full-disk
    // helper is in scope, and the messages run after it has gone.
    rig.answerPrompt ("Bass", true);

    {
        // Far less than a preset's text: the new file is cut in the middle of its XML.
        const TestSupport::FullDisk disk (200);
        rig.answer (rig.browser.getOverwriteAlert(), true);
    }

    dialog_test::runMessages();

    // The old preset keeps its bytes, no other file is left, and after a rescan the item is still
    // there.
    EXPECT_EQ (bytesOf (target), before);
    EXPECT_EQ (rig.f.filesInFolder(), juce::String ("Bass.vxprs")) << "no temporary left behind";
    auto* alert = rig.browser.getMessageAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getWindowTitle(), juce::String ("Save failed"));
    EXPECT_EQ (alert->getMessage(), "'Bass' could not be saved.\nThe file is larger than allowed.");
    EXPECT_TRUE (rig.browser.nameToSelect.isEmpty());

    rig.f.source().refresh (true);
    EXPECT_NE (rig.f.source().findExactItem ("Bass"), nullptr);
}

TEST (ContentBrowserActions, EveryChangeAPresetsFolderTheUserCannotWriteToRefusesSaysWhyAndKeepsTheFiles)
{
    ActionsRig rig ({ "Bass" });
    const auto bass = rig.f.presetFile ("Bass");
    const auto before = bytesOf (bass);
    const auto dropped = rig.f.folders.file ("outside").getChildFile ("Dropped.vxprs");
    writePreset (dropped);
    rig.f.gain().setValue (0.125f, true);

    const FailingChange cases[] = {
        { "a new preset", [&] { return rig.saveThroughPrompt ("Fail Walk"); }, "Save failed", "'Fail Walk' could not be saved." },
        { "a preset saved over", [&] { return rig.saveThroughPrompt ("Bass"); }, "Save failed", "'Bass' could not be saved." },
        { "a rename", [&]
          {
              // A rename goes through the list's rename window and its default button, and its
              // alert is the list's, not the browser's.
              rig.browser.list.askRename (rig.f.source().findExactItem ("Bass"));
              auto* prompt = rig.browser.list.getRenameWindow();
              EXPECT_NE (prompt, nullptr);
              prompt->getEditor().setText ("Warm Bass", true);
              prompt->getDefaultButton()->triggerClick();
              dialog_test::runMessages();
              return rig.browser.list.getMessageAlert();
          }, "Rename failed", "'Bass' could not be renamed." },
        { "an import", [&] { return rig.importDropped ({ dropped.getFullPathName() }); },
          "Import failed", "'" + dropped.getFullPathName() + "' could not be imported." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Orv::AlertWindow* alert = nullptr;
        juce::String reason;

        {
            // The folder is locked only while the change runs; the checks below run once it is
            // unlocked again.
            const TestSupport::LockedFolder lock (rig.f.folder());

            // Where no folder can be locked, the whole test is skipped rather than failed.
            if (! lock.isLocked())
                GTEST_SKIP() << "no folder can be locked here";

            // The reason the message must end with comes from the lock helper.
            reason = lock.expectedReason();
            alert = c.change();
        }

        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getWindowTitle(), juce::String (c.title));
        EXPECT_EQ (alert->getMessage(), c.whatFailed + "\n" + reason);
        EXPECT_EQ (rig.f.filesInFolder(), juce::String ("Bass.vxprs"));
        EXPECT_EQ (bytesOf (bass), before);
        rig.answer (alert, true);
    }

    ASSERT_NE (rig.f.source().findExactItem ("Bass"), nullptr);
    EXPECT_TRUE (rig.browser.nameToSelect.isEmpty());
}

//==============================================================================
TEST (ContentBrowserActions, ImportTakesReadablePresetFilesOnlyAndSelectsThem)
{
    ActionsRig rig ({ "Pad" });
    const auto outside = rig.f.folders.file ("outside");
    outside.createDirectory();

    const auto good = outside.getChildFile ("Good.vxprs");
    writePreset (good);
    const auto second = outside.getChildFile ("Pad.vxprs");
    writePreset (second);

    // Each file from here on is expected to be left out: a DOCTYPE, a file over maxImportBytes
    // (its description alone has that many bytes), a root other than Preset, a folder, a link to a
    // file elsewhere and a named pipe.
    const auto doctype = outside.getChildFile ("Doctype.vxprs");
    ASSERT_TRUE (doctype.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE Preset [<!ENTITY x \"y\">]>\n"
                                          "<Preset><Parameters/></Preset>"));
    const auto oversized = outside.getChildFile ("Huge.vxprs");
    writePreset (oversized, "desc=\"" + juce::String::repeatedString ("x", (int) DirectoryContent::maxImportBytes) + "\"");
    const auto notAPreset = outside.getChildFile ("Other.vxprs");
    ASSERT_TRUE (notAPreset.replaceWithText ("<?xml version=\"1.0\"?>\n<PluginState/>"));
    const auto folder = outside.getChildFile ("Folder.vxprs");
    ASSERT_TRUE (folder.createDirectory());

    const auto secret = rig.f.folders.file ("elsewhere").getChildFile ("secret.vxprs");
    writePreset (secret);
    const auto link = outside.getChildFile ("Link.vxprs");
    ASSERT_TRUE (secret.createSymbolicLink (link, true));

    const auto fifo = outside.getChildFile ("Pipe.vxprs");
    // mkfifo makes a named pipe, whose opening for reading blocks until a writer appears.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const juce::StringArray dropped { good.getFullPathName(), doctype.getFullPathName(), oversized.getFullPathName(),
                                      notAPreset.getFullPathName(), folder.getFullPathName(), link.getFullPathName(),
                                      fifo.getFullPathName(), second.getFullPathName() };

    ASSERT_TRUE (rig.browser.isInterestedInDroppedFiles (dropped));
    ASSERT_TRUE (rig.browser.filesDropped (dropped, 0, 0));
    // The product is marked busy while the import job runs and is cleared once the job ends.
    EXPECT_TRUE (rig.f.product->isContentBusy (0));
    ASSERT_TRUE (rig.browser.waitForJob());
    EXPECT_FALSE (rig.f.product->isContentBusy (0));

    // The dropped file named Pad takes the first free name, Pad (1), beside the existing Pad.
    EXPECT_EQ (rig.f.filesInFolder(), juce::String ("Good.vxprs|Pad (1).vxprs|Pad.vxprs"));
    // Row updates suspended for the job are resumed by its end.
    EXPECT_EQ (rig.browser.list.rowUpdatesSuspended.load(), 0);
    EXPECT_EQ (rig.browser.getMessageAlert(), nullptr) << "files refused for what they hold are skipped without a word";

    juce::StringArray selected;

    for (const auto& key : rig.browser.list.getSelectedKeys())
        selected.add (key.name);

    EXPECT_EQ (selected.joinIntoString ("|"), juce::String ("Good|Pad (1)"));
}

TEST (ContentBrowserActions, ImportGivesAFileWhoseNameIsTakenIgnoringCaseOrByAFolderTheFirstFreeName)
{
    struct Case
    {
        const char* label;
        juce::StringArray present;
        const char* folderInPresets;
        juce::StringArray dropped;
        const char* files;
        const char* imported;
    };

    // Each dropped file's name counts as taken as the source's own refusal counts it, also
    // against the items imported before it in the same drop.
    const Case cases[] = {
        { "an item in another letter case", { "bass" }, nullptr, { "lead", "bass", "Bass" },
          "Bass (2).vxprs|bass (1).vxprs|bass.vxprs|lead.vxprs", "bass (1)|Bass (2)|lead" },
        { "an item in capitals", { "Bass" }, nullptr, { "bass" }, "Bass.vxprs|bass (1).vxprs", "bass (1)" },
        { "a folder of the file's name", {}, "Dir Preset.vxprs", { "Dir Preset" }, "Dir Preset (1).vxprs", "Dir Preset (1)" },
    };

    // In the first case 'bass' is taken, so the dropped 'bass' becomes 'bass (1)'; 'Bass' then
    // clashes, ignoring case, with both 'bass' and 'bass (1)', so it becomes 'Bass (2)'.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // A fresh rig for each case keeps the names of one case from taking names in the next.
        ActionsRig rig ({});

        for (const auto& name : c.present)
            writePreset (rig.f.presetFile (name));

        if (c.folderInPresets != nullptr)
        {
            ASSERT_TRUE (rig.f.folder().getChildFile (c.folderInPresets).createDirectory());
        }

        rig.f.source().refresh (true);

        juce::StringArray paths;

        for (const auto& name : c.dropped)
        {
            const auto file = rig.f.folders.file ("outside").getChildFile (name + ".vxprs");
            // Each file's author is its dropped name, so the check below can tell which file
            // became which item.
            writePreset (file, "author=\"" + name + "\"");
            paths.add (file.getFullPathName());
        }

        EXPECT_EQ (rig.importDropped (paths), nullptr);
        EXPECT_EQ (rig.f.filesInFolder(), juce::String (c.files));

        juce::StringArray selected;

        for (const auto& key : rig.browser.list.getSelectedKeys())
            selected.add (key.name);

        // Only the members of the selection are compared, not its order.
        selected.sort (true);
        EXPECT_EQ (selected.joinIntoString ("|"), juce::String (c.imported));

        // Each file became the item of its new name.
        for (const auto& name : selected)
        {
            const auto* item = rig.f.source().findExactItem (name);
            ASSERT_NE (item, nullptr) << name;
            // Removing the ' (n)' suffix from the item's name gives back the author written into
            // its file.
            EXPECT_EQ (item->info.author, name.upToFirstOccurrenceOf (" (", false, false));
        }
    }
}

TEST (ContentBrowserActions, ASaveOrImportIntoAPresetsFolderThatIsALinkToNothingSaysWhereItPoints)
{
    ActionsRig rig ({});
    const auto disk = rig.f.folders.file ("unmounted disk");
    // The presets folder becomes a link whose target lies in a folder that does not exist.
    const TestSupport::LinkToNothing link (rig.f.folder(), disk.getChildFile ("Presets").getFullPathName());
    ASSERT_TRUE (link.isMade());
    rig.f.source().refresh (true);

    const auto dropped = rig.f.folders.file ("outside").getChildFile ("Dropped.vxprs");
    writePreset (dropped);

    const FailingChange cases[] = {
        { "a save", [&] { return rig.saveThroughPrompt ("Via Link"); }, "Save failed", "'Via Link' could not be saved." },
        { "an import", [&] { return rig.importDropped ({ dropped.getFullPathName() }); },
          "Import failed", "'" + dropped.getFullPathName() + "' could not be imported." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto* alert = c.change();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getWindowTitle(), juce::String (c.title));
        EXPECT_EQ (alert->getMessage(), c.whatFailed + "\n'" + rig.f.folder().getFullPathName() + "' is a link to '"
                                        + disk.getFullPathName() + "/Presets', which does not exist.");
        rig.answer (alert, true);
    }

    // Neither action creates the missing target, and the presets folder is still a link.
    EXPECT_FALSE (disk.exists()) << "nothing is made where the link points";
    EXPECT_TRUE (rig.f.folder().isSymbolicLink());
    EXPECT_TRUE (rig.browser.nameToSelect.isEmpty());
}

TEST (ContentBrowserActions, DropsFromTheTemporaryFolderOrOfOtherFilesAreRefused)
{
    ActionsRig rig ({});
    // A preset under the temporary folder's User folder is refused even though it has the preset
    // extension, as are files with another extension or none.
    const auto temporary = rig.f.product->getFolders().getTemporaryFolder();
    const auto dragged = temporary.getChildFile ("User").getChildFile ("A.vxprs");
    writePreset (dragged);
    const auto text = rig.f.folders.file ("notes.txt");
    const auto bare = rig.f.folders.file ("noextension");
    ASSERT_TRUE (text.replaceWithText ("x") && bare.replaceWithText ("x"));

    EXPECT_FALSE (rig.browser.isInterestedInDroppedFiles ({ dragged.getFullPathName() }));
    EXPECT_FALSE (rig.browser.isInterestedInDroppedFiles ({ text.getFullPathName(), bare.getFullPathName() }));

    // With no source, even a preset file is neither wanted nor taken.
    rig.browser.withSource = false;
    writePreset (rig.f.folders.file ("B.vxprs"));
    EXPECT_FALSE (rig.browser.isInterestedInDroppedFiles ({ rig.f.folders.file ("B.vxprs").getFullPathName() }));
    EXPECT_FALSE (rig.browser.filesDropped ({ rig.f.folders.file ("B.vxprs").getFullPathName() }, 0, 0));
}

//==============================================================================
TEST (ContentBrowserActions, DeleteJobTakesTheConfirmedItemsWhileTheMessageThreadReadsOn)
{
    ActionsRig rig ({ "A", "B", "C", "D", "E" });
    // B is pinned so that the test can check its pin is removed with it.
    rig.f.source().pinned.set ("B", true);

    rig.browser.list.selectItems ({ rig.f.source().findExactItem ("B"), rig.f.source().findExactItem ("D") });
    rig.browser.list.askDelete();

    {
        // The job's worker waits on the list's lock, held here, so that the job is still at
        // work while the answer's messages run, however quick the machine or soon its poll.
        const juce::ScopedLock held (rig.f.source().items.getLock());
        rig.answer (rig.browser.list.getDeleteAlert(), true);

        // The rows and the pane let go before the job removes anything.
        ASSERT_TRUE (rig.browser.isJobRunning());
        EXPECT_EQ (rig.browser.shownNames().joinIntoString ("|"), juce::String ("A|C|E"));
        EXPECT_EQ (rig.browser.info.getNumItems(), 0);
    }

    int reads = 0;
    // Handed to waitForJob below; its reads of the source and the shown rows are counted so the
    // test can tell that it ran.
    const auto reader = [&]
    {
        for (auto* item : rig.f.source().search ({}, {}, false, false))
            reads += item->name.length() + (item->pinned ? 1 : 0);

        for (auto* item : rig.browser.list.getShownItems())
            reads += item->name.length();
    };

    ASSERT_TRUE (rig.browser.waitForJob (reader));
    dialog_test::runMessages();

    EXPECT_GT (reads, 0);
    EXPECT_EQ (rig.f.filesInFolder(), juce::String ("A.vxprs|C.vxprs|E.vxprs"));
    EXPECT_EQ (rig.f.source().getItemNames().joinIntoString ("|"), juce::String ("A|C|E"));
    // The removed item's pin is dropped too, and the browser refreshed at least twice.
    EXPECT_FALSE (rig.f.source().pinned.contains ("B"));
    EXPECT_EQ (rig.browser.shownNames().joinIntoString ("|"), juce::String ("A|C|E"));
    EXPECT_GE (rig.browser.refreshes, 2);
}

TEST (ContentBrowserActions, DeleteJobLeavesAnItemOfAnotherLetterCase)
{
    // Both 'a' and 'A' exist; deleting the selected 'A' removes only its own file.
    ActionsRig rig ({ "a", "A" });
    rig.browser.list.selectItems ({ rig.f.source().findExactItem ("A") });
    rig.browser.list.askDelete();
    rig.answer (rig.browser.list.getDeleteAlert(), true);
    ASSERT_TRUE (rig.browser.waitForJob());

    EXPECT_EQ (rig.f.filesInFolder(), juce::String ("a.vxprs"));
}

//==============================================================================
TEST (ContentBrowserActions, RewriteJobWorksFileToFileAndLeavesThePlugInAlone)
{
    ActionsRig rig ({});
    const auto gainIs = [] (const char* value) { return "<param name=\"Gain\" value=\"" + juce::String (value) + "\"/>"; };
    // Old carries an old version and a parameter named Gone; Broken is cut off inside its XML.
    writePreset (rig.f.presetFile ("Old"), "version=\"0.1\" author=\"Ann\"",
                 gainIs ("0.75") + "<param name=\"Gone\" value=\"3\"/>");
    ASSERT_TRUE (rig.f.presetFile ("Broken").replaceWithText ("<Preset><Parameters>"));
    const auto broken = bytesOf (rig.f.presetFile ("Broken"));
    rig.f.source().refresh (true);

    rig.f.gain().setValue (0.125f, true);
    dialog_test::runMessages();
    // The plug-in's state and the count of change notices are taken after the gain change has been
    // handled, so the later comparison covers only the job.
    const auto stateBefore = rig.f.product->createStateXml (false)->toString();
    const auto changesBefore = rig.f.changedTypes.size();

    std::atomic<int> started { 0 }, finished { 0 };
    rig.browser.onRewriteStarted = [&] (ContentBrowserActions&) { ++started; };
    rig.browser.onRewriteFinished = [&] (ContentBrowserActions&) { ++finished; };

    rig.browser.startRewriteJob (&rig.f.source());
    ASSERT_TRUE (rig.browser.waitForJob());
    dialog_test::runMessages();

    EXPECT_EQ (started.load(), 1);
    EXPECT_EQ (finished.load(), 1);
    EXPECT_EQ (rig.f.product->createStateXml (false)->toString(), stateBefore);
    EXPECT_EQ (rig.f.changedTypes.size(), changesBefore);
    EXPECT_FLOAT_EQ (rig.f.gain().getValue(), 0.125f);

    EXPECT_EQ (bytesOf (rig.f.presetFile ("Broken")), broken) << "an unreadable item is left as it was";

    // The rewritten file keeps its gain value and its author and loses the parameter Gone.
    const auto rewritten = rig.f.presetFile ("Old").loadFileAsString();
    EXPECT_TRUE (rewritten.contains ("0.75")) << rewritten;
    EXPECT_TRUE (rewritten.contains ("Ann")) << rewritten;
    EXPECT_FALSE (rewritten.contains ("Gone")) << rewritten;
}

TEST (ContentBrowserActions, ClosingTheBrowserMidJobStopsItWithoutCompletion)
{
    ActionsRig rig ({});

    // 200 presets keep the job running long enough for the browser to be deleted while it works.
    for (int i = 0; i < 200; ++i)
        writePreset (rig.f.presetFile ("P" + juce::String (i)));

    rig.f.source().refresh (true);

    // A browser of its own, so deleting it leaves the rig's browser untouched.
    auto browser = std::make_unique<TestBrowser> (rig.f);
    rig.layer.addAndMakeVisible (*browser);
    int finished = 0;
    browser->onRewriteFinished = [&] (ContentBrowserActions&) { ++finished; };
    browser->startRewriteJob (&rig.f.source());
    ASSERT_TRUE (rig.f.product->isContentBusy (0));

    // Deleting the browser mid-job must stop the job without calling onRewriteFinished, and must
    // clear the busy flag.
    browser.reset();
    dialog_test::runMessages();

    EXPECT_EQ (finished, 0);
    EXPECT_FALSE (rig.f.product->isContentBusy (0));
}
