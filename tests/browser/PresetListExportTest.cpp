/*
 * Tests the export of an expansion's preset list as semicolon-separated text. The fixture
 * expansion is read from a signed package whose entries hold "|"-separated tags, and a three-group
 * filter design gives the columns; PresetListText::create must reproduce goldenList byte for byte.
 * The exporter is driven two ways: through an injected asking callback, which checks the written
 * bytes, kept permission bits, cancelling and an answer arriving after the exporter is gone; and
 * through JUCE's file dialog, where the user types a name and confirms an overwrite. ExportRig
 * writes the package into a temporary folder and refreshes the expansion before any test reads its
 * items.
 */
#include "browser/PresetListExport.h"

#include "framework/content/ExpansionContent.h"
#include "gui/DefaultLookAndFeel.h"
#include "gui/SaveDialog.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/content/PackageFixtures.h"
#include "tests/gui/FileDialogDriver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    /** An expansion whose entries hold their tags as "a|b" text. */
    class TagListExpansion final : public ExpansionContent
    {
    public:
        // Passes ".vxprs" as the item extension and the fixture's public signing key, so the
        // package written by ExportRig must be signed with the matching fixture keys; with that
        // package the tests expect three items, leaving out "Skipped.txt" and the "__desc__"
        // entry.
        TagListExpansion (const juce::String& sourceName, const juce::File& packageFile)
            : ExpansionContent (nullptr, sourceName, packageFile, 0, ".vxprs", false, details(),
                                package_fixtures::signingKeys().publicKey)
        {
        }

        // Builds the record from the entry's text alone: "Slap|Warm|Tape" gives the tags Slap,
        // Warm and Tape in that order, and "Dark;Deep|Other" gives "Dark;Deep" and "Other", a tag
        // that belongs to no group and so never reaches a column.
        ContentItem createItemRecord (juce::InputStream& stream, const juce::String& itemName) override
        {
            ContentItem record;
            record.source = this;
            record.name = itemName;
            record.info.tags = juce::StringArray::fromTokens (stream.readEntireStreamAsString(), "|", {});
            return record;
        }

        // Reports failure for every stream; the export tests use only the records built above.
        bool loadItemStream (juce::InputStream&, const juce::String&) override   { return false; }

    private:
        // These details answer the last test: "desc" and "IG" are set here, and every other key
        // must come back empty.
        static Details details()
        {
            Details d;
            d.texts.set ("desc", "About it");
            d.socialLinks.set ("IG", "https://example.org/ig");
            return d;
        }
    };

    // The groups, in this order, are the export's columns Mood, Type and Empty. For "Plain" with
    // tags Slap|Warm|Tape, Mood gives "Warm" and Type gives "Tape, Slap" in the group's order, not
    // the item's. "Empty" has no tags, so every row shows "-" there. "Dark;Deep" contains the
    // separator, so its cell is quoted.
    FilterDesign exportDesign()
    {
        FilterDesign design;
        design.addGroup ("Mood", { "Warm", "Dark;Deep" }, false);
        design.addGroup ("Type", { "Tape", "Slap" }, true);
        design.addGroup ("Empty", {}, false);
        return design;
    }

    struct ExportRig
    {
        ExportRig()
        {
            using namespace package_fixtures;
            // The item names test quoting: one holds the separator and one holds quotes. The item
            // with empty text has no tags and so shows "-" in every column.
            const auto file = write (folder, "Vol.2.vxpkg",
                                     package ({ entry ("__desc__", description()),
                                                entry ("Plain.vxprs", "Slap|Warm|Tape"),
                                                entry ("Semi;colon.vxprs", "Dark;Deep|Other"),
                                                entry ("Say \"hi\".vxprs", ""),
                                                entry ("Skipped.txt", "Warm") }));
            expansion = std::make_unique<TagListExpansion> ("Vol.2", file);
            // The expansion is selected and refreshed here, once, so every test can read its items
            // right after construction.
            expansion->selected = true;
            expansion->refresh (true);
        }

        // Declared before expansion, so the expansion is destroyed first and the package file is
        // still there while it goes.
        TestSupport::TemporaryFolder folder;
        std::unique_ptr<TagListExpansion> expansion;
    };

    /** An exporter that asks with JUCE's own dialog under the product's look-and-feel, and notes
        the file it wrote. */
    struct DialogExportRig : ExportRig
    {
        // onFinished keeps the file only when it was written; a report without a write leaves
        // finishedWith empty, so the waits on a non-empty finishedWith pass only after a real
        // write.
        DialogExportRig()
        {
            editor_test::ignoreXErrors();
            exporter.onFinished = [this] (const juce::File& file, bool written) { finishedWith = written ? file : juce::File(); };
        }

        // Held for the rig's lifetime so the dialogs the exporter opens are drawn under the
        // product's look-and-feel.
        juce::SharedResourcePointer<DefaultLookAndFeelScope> lookAndFeel;
        PresetListExporter exporter;
        juce::File finishedWith;
    };

    // Columns follow the groups' tag order, not the item's; fields with ";" or quotes are quoted.
    const juce::String goldenList = ";Mood;Type;Empty\r\n"
                                    "Plain;Warm;Tape, Slap;-\r\n"
                                    "\"Semi;colon\";\"Dark;Deep\";-;-\r\n"
                                    "\"Say \"\"hi\"\"\";-;-;-";
}

TEST (PresetListExport, TextMatchesTheGoldenList)
{
    // All three items must be present before the comparison, or a golden mismatch would hide a
    // loading problem.
    ExportRig rig;
    ASSERT_EQ (rig.expansion->getAllItems().size(), 3);
    EXPECT_EQ (PresetListText::create (rig.expansion->getAllItems(), exportDesign()), goldenList);
}

TEST (PresetListExport, DegenerateLists)
{
    ExportRig rig;
    // No items give the header alone with no trailing line break; no groups give a lone ";" header
    // and each name followed by ";", names still quoted as needed.
    EXPECT_EQ (PresetListText::create ({}, exportDesign()), juce::String (";Mood;Type;Empty"));
    EXPECT_EQ (PresetListText::create (rig.expansion->getAllItems(), {}),
               juce::String (";\r\nPlain;\r\n\"Semi;colon\";\r\n\"Say \"\"hi\"\"\";"));

    // A comma is not a separator and stays unquoted, while a newline or carriage return forces
    // quotes; an empty field stays empty, not "".
    const struct { const char* field; const char* expected; } quoting[] {
        { "plain, with comma", "plain, with comma" },
        { "two\nlines", "\"two\nlines\"" },
        { "cr\r", "\"cr\r\"" },
        { "", "" },
    };

    for (const auto& c : quoting)
        EXPECT_EQ (PresetListText::quoteField (c.field), juce::String (c.expected));
}

TEST (PresetListExport, SuggestedFileKeepsTheWholeSourceName)
{
    const juce::File folder ("/home/someone/Desktop");
    // The dot in "Vol.2" is kept, not treated as an extension; names holding ".." or a path
    // separator fall back to the bare "List of Presets.csv" in the same folder.
    EXPECT_EQ (PresetListText::suggestFile ("Vol.2", folder), folder.getChildFile ("Vol.2 - List of Presets.csv"));
    EXPECT_EQ (PresetListText::suggestFile ("../up", folder), folder.getChildFile ("List of Presets.csv"));
    EXPECT_EQ (PresetListText::suggestFile ("a/b", folder), folder.getChildFile ("List of Presets.csv"));

    const auto start = PresetListExporter::getStartFolder();
    EXPECT_TRUE (start == juce::File::getSpecialLocation (juce::File::userDesktopDirectory)
                 || start == juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

TEST (PresetListExport, WritesTheChosenFileOnlyWhenAnswered)
{
    ExportRig rig;
    juce::File suggested;
    std::function<void (const juce::File&)> pendingAnswer;

    // The injected asker only stores the suggested file and the answer callback. Nothing is
    // written until the test calls pendingAnswer, so each phase can be checked before and after
    // answering.
    auto exporter = std::make_unique<PresetListExporter> ([&] (const juce::File& file, auto answer)
    {
        suggested = file;
        pendingAnswer = std::move (answer);
    });

    int finished = 0;
    // Each written report adds 1 and any unwritten report adds 100, so one stray unwritten report
    // shows as a jump of a hundred.
    exporter->onFinished = [&] (const juce::File&, bool written) { finished += written ? 1 : 100; };

    const auto target = rig.folder.file ("list.csv");

    // Answered: the golden bytes, no byte-order mark.
    exporter->exportPresetList (*rig.expansion, exportDesign());
    EXPECT_EQ (suggested.getFileName(), "Vol.2 - List of Presets.csv");
    pendingAnswer (target);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), goldenList);
    EXPECT_EQ (finished, 1);

    // Over a list of the user's own: its permission bits stay.
    for (const auto mode : { 0600, 0640 })
    {
        // The target starts as another file with a known mode; after the export the content must
        // be the golden list and the mode unchanged, for both 0600 and 0640.
        ASSERT_TRUE (target.replaceWithText ("older list"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        exporter->exportPresetList (*rig.expansion, exportDesign());
        pendingAnswer (target);
        EXPECT_EQ (target.loadFileAsString(), goldenList);
        struct stat info {};
        ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ ((int) (info.st_mode & 0777), mode);
    }

    // One first write plus two overwrites give 3, with no unwritten report among them.
    EXPECT_EQ (finished, 3);

    // Cancelled: nothing written, nothing reported.
    target.deleteFile();
    exporter->exportPresetList (*rig.expansion, exportDesign());
    // An empty file is the cancelled answer; finished stays 3, so a cancel calls onFinished not at
    // all.
    pendingAnswer (juce::File());
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (finished, 3);

    // The exporter went away while the dialog was open: the late answer writes nothing.
    exporter->exportPresetList (*rig.expansion, exportDesign());
    // The exporter is destroyed before its answer arrives; the stored callback can still be called
    // and must write nothing.
    exporter.reset();
    pendingAnswer (target);
    EXPECT_FALSE (target.exists());
}

TEST (PresetListExport, TheSaveDialogTakesATypedName)
{
    // JUCE's own dialog under the product's look-and-feel, as a system without zenity or kdialog
    // shows it: the user goes to a folder, types a name over the suggested one and clicks Save.
    GUI_TEST_NEEDS_JUCE_FILE_DIALOG();

    DialogExportRig rig;
    auto& exporter = rig.exporter;
    auto& finishedWith = rig.finishedWith;

    exporter.exportPresetList (*rig.expansion, exportDesign());
    ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() != nullptr; }));
    auto* dialog = file_dialog_test::findDialog();
    EXPECT_EQ (dialog->getName(), juce::String ("Save Expansion List of Presets in CSV"));
    auto* browser = file_dialog_test::findWithin<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (SaveDialog::findNameBox (*browser)->getText(), juce::String ("Vol.2 - List of Presets.csv"));

    // saveAs returns an empty string when it could navigate, type and click Save.
    ASSERT_EQ (file_dialog_test::saveAs (rig.folder.file ({}), "presets.csv"), juce::String());
    const auto target = rig.folder.file ("presets.csv");
    ASSERT_TRUE (file_dialog_test::waitFor ([&] { return finishedWith != juce::File(); }));
    EXPECT_EQ (finishedWith, target);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), goldenList);
    // The dialog must also close once the list is written.
    EXPECT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() == nullptr; }));

    // The list is written under the name typed: the dialog asks about that file, and only it.
    ASSERT_TRUE (target.replaceWithText ("older list"));
    // Cleared so the wait below sees only this export's report.
    finishedWith = juce::File();
    exporter.exportPresetList (*rig.expansion, exportDesign());
    ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() != nullptr; }));
    ASSERT_EQ (file_dialog_test::saveAs (rig.folder.file ({}), "presets.csv"), juce::String());
    ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findJuceAlert() != nullptr; }));
    auto* question = file_dialog_test::findJuceAlert();
    EXPECT_EQ (question->getName(), juce::String ("File already exists"));
    // While the overwrite question is open the old content is untouched.
    EXPECT_EQ (target.loadFileAsString(), "older list");

    auto* overwrite = file_dialog_test::findWithin<juce::TextButton> (*question, [] (juce::TextButton& b) { return b.getButtonText() == "Overwrite"; });
    ASSERT_NE (overwrite, nullptr);
    // Only after Overwrite is clicked may the file change, and the question must then be gone.
    overwrite->triggerClick();
    ASSERT_TRUE (file_dialog_test::waitFor ([&] { return finishedWith != juce::File(); }));
    EXPECT_EQ (target.loadFileAsString(), goldenList);
    EXPECT_EQ (file_dialog_test::findJuceAlert(), nullptr);
}

TEST (SaveDialogFocus, TheListExportTakesANameTypedAtOnce)
{
    // The name typed over the suggested one as soon as the dialog shows, no click first, and Return.
    GUI_TEST_NEEDS_JUCE_FILE_DIALOG();
    GUI_TEST_NEEDS_OWN_DISPLAY();

    DialogExportRig rig;
    auto& exporter = rig.exporter;
    auto& finishedWith = rig.finishedWith;

    exporter.exportPresetList (*rig.expansion, exportDesign());
    ASSERT_TRUE (file_dialog_test::waitFor ([] { return file_dialog_test::findDialog() != nullptr; }));
    const auto typing = file_dialog_test::typeAtOnce (rig.folder.file ({}), "typed.csv");

    // If typing failed, the open dialog is cancelled first so the assertion below does not leave a
    // modal dialog behind for later tests.
    if (typing.isNotEmpty())
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();

    ASSERT_EQ (typing, juce::String());
    ASSERT_TRUE (file_dialog_test::waitFor ([&] { return finishedWith != juce::File(); }));
    EXPECT_EQ (finishedWith, rig.folder.file ("typed.csv"));
    EXPECT_EQ (finishedWith.loadFileAsString(), goldenList);
}

TEST (ExpansionContent, AnswersItsDetailsAndEmptyTextForTheRest)
{
    ExportRig rig;
    // Known detail keys return their values; unknown text keys and author text give empty strings,
    // and the package has no thumbnail.
    EXPECT_EQ (rig.expansion->getText ("desc"), "About it");
    EXPECT_EQ (rig.expansion->getText ("WWW"), "");
    EXPECT_EQ (rig.expansion->getAuthorText ("bio"), "");
    EXPECT_EQ (rig.expansion->getSocialLink ("IG"), "https://example.org/ig");
    EXPECT_FALSE (rig.expansion->getThumbnail().isValid());
}
