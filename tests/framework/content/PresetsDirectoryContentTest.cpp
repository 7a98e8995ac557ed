/*
 * Exercises the user preset source against real files. It covers saving the current state,
 * scanning the folder, loading by name with the core notified under its lock, and case-insensitive
 * names on a case-sensitive file system. It also covers refusing names that leave the folder,
 * importing with numbered suffixes, exporting with the file's permissions, and edits to the
 * modified mark, author, tags and description. Many steps are followed by
 * DeferredUpdater::deliverAllPending, because notifications and saves run deferred and the checks
 * about them only hold after delivery.
 */
#include "tests/framework/content/PresetProductFixture.h"

#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

using content_test::PresetProductFixture;

namespace
{
    // Creates the parent folder first so presets can go into subfolders. The attributes are pasted
    // into the Preset element as they are, so callers pass quoted XML attribute text.
    void writePreset (const juce::File& file, const juce::String& attributes, const juce::String& parameters = {})
    {
        file.getParentDirectory().createDirectory();
        // ASSERT_TRUE here returns only from this helper, not from the calling test.
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<Preset " + attributes + "><Parameters>"
                                           + parameters + "</Parameters></Preset>"));
    }
}

TEST (PresetsDirectoryContent, SaveListAndLoadInsideTheContentChange)
{
    PresetProductFixture f;
    auto& source = f.source();

    f.gain().setValue (0.75f, true);
    const auto savedText = f.gain().getText();
    ASSERT_TRUE (source.saveCurrentAs ("Bass"));
    DeferredUpdater::deliverAllPending();

    ASSERT_NE (source.findItem ("Bass"), nullptr);
    // Items of the user folder carry an origin of "dir/Presets/" followed by the item name.
    EXPECT_EQ (source.findItem ("Bass")->info.origin, "dir/Presets/Bass");
    EXPECT_EQ (f.filesInFolder(), "Bass.vxprs");

    // An edit marks the name.
    f.product->setContentNameText ("Bass", 0);
    f.gain().setValue (0.1f, true);
    DeferredUpdater::deliverAllPending();
    // The leading "*" marks the loaded preset as edited since it was loaded.
    EXPECT_EQ (f.presetName(), "*Bass");

    f.changedTypes.clear();
    f.product->log.clear();
    // An upper-case spelling still finds "Bass", so lookup by name ignores case.
    f.product->loadContentItemByName ("BASS", 0);
    // Parameter writes of the load must not leave a mark behind once their notifications run.
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (f.gain().getText(), savedText);
    EXPECT_EQ (f.presetName(), "Bass");
    EXPECT_EQ (f.changedTypes, std::vector<int> { 0 });
    EXPECT_EQ (f.product->getCurrentItemInfo (0).origin, "dir/Presets/Bass");
    EXPECT_EQ (f.product->getCurrentPreset (0)->getName(), "Bass");
    // The log must hold the begin and end of change type 0, and unlockedCalls staying 0 shows both
    // arrived with the core lock held.
    EXPECT_NE (std::find (f.product->log.begin(), f.product->log.end(), "core:begin-0"), f.product->log.end());
    EXPECT_NE (std::find (f.product->log.begin(), f.product->log.end(), "core:end-0"), f.product->log.end());
    EXPECT_EQ (f.product->lockCheckingCore().unlockedCalls.load(), 0);

    // The same, unchanged item again is skipped.
    f.product->log.clear();
    // Loading the item already current with no edits since succeeds without touching the core, so
    // the log stays empty.
    EXPECT_TRUE (source.loadItemByName ("Bass"));
    EXPECT_TRUE (f.product->log.empty());
}

TEST (PresetsDirectoryContent, AFailedLoadReportsFailureAndChangesNothing)
{
    PresetProductFixture f;
    writePreset (f.presetFile ("Wrong Root"), "x=\"1\"");
    // The text writePreset wrote is replaced by a document whose root element is not Preset.
    f.presetFile ("Wrong Root").replaceWithText ("<Other><Parameters/></Other>");
    // XML cut off mid-element, which does not parse.
    f.presetFile ("Broken").replaceWithText ("<Preset><Parameters><param name=\"Gain\"");
    writePreset (f.presetFile ("Vanishing"), "");
    f.source().refresh (true);
    // Deleted after the refresh, so the item is still listed but has no file at load time.
    ASSERT_TRUE (f.presetFile ("Vanishing").deleteFile());

    f.product->setContentNameText ("Mine", 0);
    f.gain().setValue (0.3f, true);
    DeferredUpdater::deliverAllPending();
    const auto gainBefore = f.gain().getText();
    const auto nameBefore = f.presetName();
    f.product->log.clear();
    f.changedTypes.clear();

    for (const auto* name : { "Wrong Root", "Broken", "Vanishing", "Missing" })
        EXPECT_FALSE (f.source().loadItemByName (name)) << name;

    EXPECT_FALSE (f.source().loadFromText ("not a preset"));
    // Loading through the product must fail the same way and send no change notice.
    f.product->loadContentItemByName ("Broken", 0);
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (f.gain().getText(), gainBefore);
    EXPECT_EQ (f.presetName(), nameBefore);
    EXPECT_TRUE (f.product->log.empty());
    EXPECT_TRUE (f.changedTypes.empty());
}

TEST (PresetsDirectoryContent, ItemNamesIgnoreCaseOnACaseSensitiveFileSystem)
{
    PresetProductFixture f;
    auto& source = f.source();

    f.gain().setValue (0.2f, true);
    ASSERT_TRUE (source.saveCurrentAs ("Bass"));
    DeferredUpdater::deliverAllPending();
    source.favourites.set ("Bass", true);
    source.pinned.set ("Bass", true);

    // Saving as "bass" overwrites "Bass" and the item takes the new spelling with its marks.
    f.gain().setValue (0.9f, true);
    const auto newText = f.gain().getText();
    // "bass" matches "Bass" ignoring case, so it replaces that file. One file remains, and
    // favourite and pinned move to the new spelling.
    ASSERT_TRUE (source.saveCurrentAs ("bass"));
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (f.filesInFolder(), "bass.vxprs");
    EXPECT_EQ (source.getItemNames(), juce::StringArray ("bass"));
    EXPECT_TRUE (source.findItem ("bass")->favourite);
    EXPECT_TRUE (source.findItem ("bass")->pinned);

    f.gain().setValue (0.0f, true);
    EXPECT_TRUE (source.loadItemByName ("BASS"));
    EXPECT_EQ (f.gain().getText(), newText);

    // Two files whose names differ only in case: a case-only rename must not destroy the other.
    writePreset (f.presetFile ("Bass"), "author=\"other\"");
    source.refresh (true);
    // Each rename only changes case onto a name another file already has, so both are refused and
    // both files kept.
    EXPECT_FALSE (source.renameItem ("bass", "Bass"));
    EXPECT_FALSE (source.renameItem ("Bass", "bass"));
    EXPECT_EQ (f.filesInFolder(), "Bass.vxprs|bass.vxprs");
    // With two items differing only in case, the exact spelling picks the file.
    EXPECT_EQ (source.getItemFile ("Bass"), f.presetFile ("Bass"));
    EXPECT_EQ (source.getItemFile ("bass"), f.presetFile ("bass"));
    EXPECT_TRUE (source.removeItem ("Bass"));
    EXPECT_EQ (f.filesInFolder(), "bass.vxprs");

    // A lone file may change the case of its name; another item's name is refused.
    EXPECT_TRUE (source.renameItem ("bass", "BASS"));
    EXPECT_EQ (f.filesInFolder(), "BASS.vxprs");
    writePreset (f.presetFile ("Lead"), "");
    source.refresh (true);
    EXPECT_FALSE (source.renameItem ("BASS", "Lead"));
    EXPECT_FALSE (source.renameItem ("BASS", "lead"));
    // Renaming an item to its own name is refused as well.
    EXPECT_FALSE (source.renameItem ("BASS", "BASS"));
}

TEST (PresetsDirectoryContent, ScanListsItemFilesOfTheExtensionInAnyCase)
{
    PresetProductFixture f;
    writePreset (f.presetFile ("a"), "tags=\"One|Two\" author=\"Me\"");
    // The extension is matched in any case, so b.VXPRS is listed as "b". The .txt file, the
    // subfolder file and the temporary file are left out.
    writePreset (f.folder().getChildFile ("b.VXPRS"), "");
    writePreset (f.folder().getChildFile ("c.txt"), "");
    writePreset (f.folder().getChildFile ("sub").getChildFile ("d.vxprs"), "");
    // What a write cut short by a crash left behind.
    writePreset (f.folder().getChildFile (RegularFile::temporaryNameFor ("e.vxprs")), "");
    f.source().refresh (true);

    auto names = f.source().getItemNames();
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ("a", "b"));
    EXPECT_EQ (f.source().findItem ("a")->info.tags, juce::StringArray ("One", "Two"));
    EXPECT_EQ (f.source().findItem ("a")->info.author, "Me");
    EXPECT_TRUE (f.source().loadItemByName ("b"));
    // Lookup by "B" returns the file with its spelling on disk.
    EXPECT_EQ (f.source().getItemFile ("B"), f.folder().getChildFile ("b.VXPRS"));
}

TEST (PresetsDirectoryContent, ANameOfManyByteCharactersWithinTheLimitSaves)
{
    PresetProductFixture f;
    juce::String name;

    // 78 characters of three bytes each: the file name is near the file system's limit in bytes.
    for (int i = 0; i < 78; ++i)
        name << juce::String::fromUTF8 ("\xe6\x98\x9f");

    ASSERT_TRUE (f.source().saveCurrentAs (name));
    EXPECT_NE (f.source().findItem (name), nullptr);
    EXPECT_TRUE (f.presetFile (name).existsAsFile());
    EXPECT_EQ (f.filesInFolder(), name + ".vxprs");
}

TEST (PresetsDirectoryContent, NamesThatTryToLeaveTheFolderAreRefused)
{
    PresetProductFixture f;
    auto& source = f.source();
    ASSERT_TRUE (source.saveCurrentAs ("Bass"));
    DeferredUpdater::deliverAllPending();
    const auto outside = f.folder().getParentDirectory();
    // Counts everything below the parent folder, so any file written outside the content folder
    // shows up as a changed count.
    const auto before = outside.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Parent references, separators, an absolute path, a leading tilde, an empty name and a
    // control character. Each must fail both as a save name and as a rename target.
    for (const auto* name : { "../Escape", "..", "a/b", "/tmp/abs", "~home", "", "tab\tname" })
    {
        EXPECT_FALSE (source.saveCurrentAs (name)) << name;
        EXPECT_FALSE (source.renameItem ("Bass", name)) << name;
    }

    // Built by hand: getChildFile would read a leading "~" as the home folder.
    const juce::File hidden (f.folders.root.getFullPathName() + "/~Escape.vxprs");
    writePreset (hidden, "");
    // Importing a file named "~Escape" is refused and returns an empty name.
    EXPECT_TRUE (source.importFile (hidden).isEmpty());

    EXPECT_EQ (outside.findChildFiles (juce::File::findFilesAndDirectories, true).size(), before);
    EXPECT_EQ (f.filesInFolder(), "Bass.vxprs");
}

TEST (PresetsDirectoryContent, ImportRenameDeleteAndExport)
{
    PresetProductFixture f;
    auto& source = f.source();
    const auto incoming = f.folders.file ("incoming").getChildFile ("Pad.vxprs");
    writePreset (incoming, "author=\"Someone\" version=\"0.1\"");

    EXPECT_EQ (source.importFile (incoming), "Pad");
    // A second import of the same file gets the first free numbered name.
    EXPECT_EQ (source.importFile (incoming), "Pad (1)");
    EXPECT_EQ (source.findItem ("Pad")->info.author, "Someone");

    // Its name is taken by "Pad" and "Pad (1)" ignoring case.
    const auto lower = f.folders.file ("lower").getChildFile ("pad.vxprs");
    writePreset (lower, "");
    // "pad" clashes with "Pad" and "pad (1)" with "Pad (1)" ignoring case, so the first free name
    // is "pad (2)", keeping the incoming spelling.
    EXPECT_EQ (source.importFile (lower), "pad (2)");
    EXPECT_TRUE (source.importFile (f.folders.file ("absent.vxprs")).isEmpty());

    EXPECT_TRUE (source.renameItem ("Pad (1)", "Warm Pad"));
    source.refresh (true);
    EXPECT_TRUE (source.getItemNames().contains ("Warm Pad"));

    source.favourites.set ("Warm Pad", true);
    // Removal finds the item ignoring case. The second call fails because the item is gone.
    EXPECT_TRUE (source.removeItem ("warm pad"));
    EXPECT_FALSE (f.presetFile ("Warm Pad").exists());
    EXPECT_FALSE (source.removeItem ("warm pad"));

    // The copy is as private as the item, also over an older export.
    const auto modeOf = [] (const juce::File& file)
    {
        struct stat info {};
        // Keeps only the permission bits, or gives -1 when stat fails.
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
    };

    // The second pass exports over the copy from the first, which was set to 0644. Ending at 0640
    // shows the mode is taken from the item rather than kept from the old copy.
    for (const auto mode : { 0600, 0640 })
    {
        ASSERT_EQ (::chmod (f.presetFile ("Pad").getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        const auto exported = source.exportItem ("pad", f.folders.file ("out"));
        // The export goes into a "User" subfolder of the target, under the item's file name as
        // spelled on disk.
        EXPECT_EQ (exported, f.folders.file ("out").getChildFile ("User").getChildFile ("Pad.vxprs"));
        EXPECT_EQ (exported.loadFileAsString(), f.presetFile ("Pad").loadFileAsString());
        EXPECT_EQ (modeOf (exported), mode);
        ASSERT_EQ (::chmod (exported.getFullPathName().toRawUTF8(), 0644), 0);
    }

    // An unknown item exports nothing and gives a default File.
    EXPECT_EQ (source.exportItem ("Missing", f.folders.file ("out")), juce::File());
}

TEST (PresetsDirectoryContent, ClearingTheModifiedMarkTouchesOnlyTheNameAndItsParameter)
{
    PresetProductFixture f;
    writePreset (f.presetFile ("Lead"), "name=\"**Lead\"",
                 "<param name=\"Preset Name\" value=\"*Lead\"/><param name=\"Mix\" value=\"*5\"/>");
    f.source().refresh (true);

    // One leading "*" comes off the name attribute and off the "Preset Name" parameter. The Mix
    // parameter keeps its "*".
    ASSERT_TRUE (f.source().clearModifiedMarks ("lead"));

    const auto xml = SafeXml::readFile (f.presetFile ("Lead"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "*Lead");
    const auto* parameters = xml->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    EXPECT_EQ (parameters->getChildElement (0)->getStringAttribute ("value"), "Lead");
    EXPECT_EQ (parameters->getChildElement (1)->getStringAttribute ("value"), "*5");
    EXPECT_FALSE (f.source().clearModifiedMarks ("Missing"));
}

TEST (PresetsDirectoryContent, InfoEditsReachTheFileAndOnlyTheCurrentItemsInformation)
{
    PresetProductFixture f;
    auto& source = f.source();
    ASSERT_TRUE (source.saveCurrentAs ("Current"));
    ASSERT_TRUE (source.saveCurrentAs ("Other"));
    DeferredUpdater::deliverAllPending();
    ASSERT_TRUE (source.loadItemByName ("Current"));

    // Author and tags go to another item, found ignoring case. The description goes to the current
    // item.
    EXPECT_TRUE (source.writeItemAuthor ("other", "Someone Else"));
    EXPECT_TRUE (source.setItemTags ("Other", { "Dark", "Wide" }));
    EXPECT_TRUE (source.writeItemDesc ("Current", "Mine"));
    DeferredUpdater::deliverAllPending();

    // The listing keeps the old author until a refresh rereads the file.
    EXPECT_EQ (source.findItem ("Other")->info.author, "");
    source.refresh (true);
    EXPECT_EQ (source.findItem ("Other")->info.author, "Someone Else");
    EXPECT_EQ (source.findItem ("Other")->info.tags, juce::StringArray ("Dark", "Wide"));

    // The current item's information takes the description edit but not the author or tags written
    // to the other item.
    const auto current = f.product->getCurrentItemInfo (0);
    EXPECT_EQ (current.author, "");
    EXPECT_TRUE (current.tags.isEmpty());
    EXPECT_EQ (current.desc, "Mine");
    EXPECT_FALSE (source.writeItemDesc ("Missing", "x"));
}

TEST (PresetsDirectoryContent, RemovingTakesTheExactSpellingFirstAndTheRecordsOwnMarks)
{
    PresetProductFixture f;
    auto& source = f.source();
    writePreset (f.presetFile ("Bass"), "author=\"upper\"");
    writePreset (f.presetFile ("bass"), "author=\"lower\"");
    source.refresh (true);
    source.favourites.set ("Bass", true);
    source.pinned.set ("Bass", true);
    const auto upper = f.presetFile ("Bass").loadFileAsString();

    // Whichever the folder lists first, "bass" is the lower-case file.
    EXPECT_TRUE (source.removeItem ("bass"));
    EXPECT_EQ (f.filesInFolder(), "Bass.vxprs");
    EXPECT_EQ (f.presetFile ("Bass").loadFileAsString(), upper);
    EXPECT_EQ (source.findExactItem ("bass"), nullptr);
    // With the exact "bass" gone, findRecord reaches the remaining "Bass" ignoring case.
    EXPECT_EQ (source.findRecord ("bass"), source.findExactItem ("Bass"));

    // Another spelling still reaches the one item left, and its marks go with it.
    EXPECT_TRUE (source.removeItem ("BASS"));
    EXPECT_EQ (f.filesInFolder(), "");
    // Removing the last item also drops its favourite and pinned marks.
    EXPECT_TRUE (source.favourites.getNames().isEmpty());
    EXPECT_TRUE (source.pinned.getNames().isEmpty());
}
