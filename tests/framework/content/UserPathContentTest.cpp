/*
 * Exercises user content paths end to end through a test product. It covers adding folders as
 * content sources, saving their records to the user-paths XML file, reading them back in a fresh
 * instance, and removing them. Other tests check the full tree scan, browsing one folder at a time
 * through the "curDir" state property, keeping names and folders inside the root, following
 * symbolic links without looping, remapping through an injected folder chooser, and leaving a
 * damaged user-paths file untouched. Each test builds Instance objects over one TemporaryFolder,
 * so a later instance reads what an earlier one wrote. Scoped blocks destroy the earlier instance
 * first.
 */
#include "tests/framework/content/UserPathsFixture.h"

#include <gtest/gtest.h>

#include "framework/core/SafeXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace user_paths_test;

namespace
{
    // Accepts only the 36-character form of lowercase hex digits with dashes at indices 8, 13, 18
    // and 23, e.g. "123e4567-e89b-12d3-a456-426614174000". Uppercase hex letters fail, because
    // only 'a' to 'f' pass besides digits.
    bool isRandomUuid (const juce::String& text)
    {
        if (text.length() != 36)
            return false;

        for (int i = 0; i < 36; ++i)
        {
            const auto c = text[i];
            const auto dash = i == 8 || i == 13 || i == 18 || i == 23;

            // The ternary chooses the test for each index: a dash position must hold '-', and
            // every other position must hold a digit or a lowercase hex letter.
            if (dash ? c != '-' : ! (juce::CharacterFunctions::isDigit (c) || (c >= 'a' && c <= 'f')))
                return false;
        }

        return true;
    }
}

// The first instance adds two paths, the second reads them back from disk and removes both, and
// the third confirms that nothing returns once the file is gone.
TEST (UserPathContent, UserPathsFileKeepsSourcesAcrossInstancesAndGoesWithTheLastRemoval)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("Music");
    const auto samples = folders.file ("samples");
    music.createDirectory();
    samples.createDirectory();
    juce::String firstId;

    {
        Instance first (folders);
        // No id is passed, so the source gets a generated uuid; the one at the next line keeps the
        // id it is given.
        auto* a = first.product->addUserContentPath (music, { ".wav", ".aiff" }, 0);
        auto* b = first.product->addUserContentPath (samples, { ".wav" }, 0, "fixed-id");

        ASSERT_NE (a, nullptr);
        ASSERT_NE (b, nullptr);
        // The generated id is kept outside the block so the second instance can look up the same
        // record.
        firstId = a->name;
        EXPECT_TRUE (isRandomUuid (firstId)) << firstId;
        EXPECT_EQ (b->name, "fixed-id");
        EXPECT_EQ (a->getDisplayName(), "Music");
        // The query uses a differently cased name than the added folder and is still expected to
        // match.
        EXPECT_TRUE (first.product->hasUserContentPath (folders.file ("MUSIC")));
        EXPECT_FALSE (first.product->hasUserContentPath (folders.file ("Other")));
        // Sources of kind 0 come back in the order they were added.
        EXPECT_EQ (first.product->getContentSourcesOfKind (0), (juce::Array<UserPathContent*> { a, b }));
        EXPECT_TRUE (first.product->getContentSourcesOfKind (1).isEmpty());
        // A type without a settings folder has no place for its record.
        EXPECT_EQ (first.product->addUserContentPath (music, { ".wav" }, 40), nullptr);

        // The saved file must start with the UTF-8 XML declaration followed by CRLF.
        const auto text = first.userPaths().loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        // Both sides are sorted because the order of records in the file is not asserted.
        EXPECT_EQ (sorted (namesInFile (first.userPaths(), "uuid")), sorted ({ firstId, "fixed-id" }));
    }

    {
        // The first instance has already been destroyed here, so these sources can only come from
        // the saved file.
        Instance second (folders);
        const auto sources = second.product->getContentSourcesOfKind (0);
        ASSERT_EQ (sources.size(), 2);

        const auto& records = second.product->getUserContentPaths();
        ASSERT_EQ (records.count (firstId), 1u);
        EXPECT_EQ (records.at (firstId).path, music.getFullPathName());
        // The extension list is stored as one string joined with ';'.
        EXPECT_EQ (records.at (firstId).fileExtensions, ".wav;.aiff");
        EXPECT_EQ (records.at ("fixed-id").path, samples.getFullPathName());

        for (auto* source : sources)
        {
            const juce::StringArray expected = source->name == "fixed-id" ? juce::StringArray { ".wav" }
                                                                         : juce::StringArray { ".wav", ".aiff" };
            EXPECT_EQ (source->getExtensions(), expected);
        }

        // An id that matches no record makes removal return false.
        EXPECT_FALSE (second.product->removeUserContentPath ("unknown"));
        EXPECT_TRUE (second.product->removeUserContentPath ("fixed-id"));
        EXPECT_EQ (namesInFile (second.userPaths(), "uuid"), juce::StringArray { firstId });
        EXPECT_TRUE (second.product->removeUserContentPath (firstId));
        // Removing the last record deletes the file instead of leaving an empty list.
        EXPECT_FALSE (second.userPaths().exists());
        EXPECT_TRUE (second.product->getContentSourcesOfKind (0).isEmpty());
    }

    // A fresh instance with no user-paths file on disk starts with no sources.
    Instance third (folders);
    EXPECT_TRUE (third.product->getContentSourcesOfKind (0).isEmpty());
}

// Records loaded from disk without a usable uuid are given one, and the second round proves the
// ids were saved rather than made again on each load.
TEST (UserPathContent, ARecordWithoutUuidGetsOneOnce)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    music.createDirectory();
    juce::String givenId;

    {
        Instance setUp (folders);
        // The three records are one without a uuid, one whose uuid holds "..", and one with a
        // relative path.
        makeFile (setUp.userPaths(), "<UserContentPaths>"
                                     "<item path=\"" + music.getFullPathName() + "\" fileExtensions=\".wav\"/>"
                                     "<item uuid=\"../escape\" path=\"" + music.getFullPathName() + "\" fileExtensions=\".wav\"/>"
                                     "<item uuid=\"relative\" path=\"music\" fileExtensions=\".wav\"/>"
                                     "</UserContentPaths>");
    }

    // Round 0 records the assigned ids, and round 1 must find the same ones.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        Instance instance (folders);
        const auto sources = instance.product->getContentSourcesOfKind (0);

        // The relative path is dropped; the other two get usable uuids that stay.
        ASSERT_EQ (sources.size(), 2);

        juce::StringArray ids;

        for (auto* source : sources)
        {
            // The "../escape" id does not pass this check either, so it is expected to have been
            // replaced.
            EXPECT_TRUE (isRandomUuid (source->name)) << source->name;
            ids.add (source->name);
        }

        // The ids handed out must also have been written back to the file.
        EXPECT_EQ (sorted (namesInFile (instance.userPaths(), "uuid")), sorted (ids));

        if (round == 0)
            givenId = ids.joinIntoString (",");
        else
            EXPECT_EQ (sorted (ids).joinIntoString (","), sorted (juce::StringArray::fromTokens (givenId, ",", {})).joinIntoString (","));
    }
}

// Compares the full recursive listing with the per-folder view used while browsing.
TEST (UserPathContent, ListsTheTreeAndWalksOneFolderAtATime)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    makeFile (music.getChildFile ("a.wav"));
    makeFile (music.getChildFile ("b.WAV"));
    makeFile (music.getChildFile ("notes.txt"));
    makeFile (music.getChildFile ("sub/c.aiff"));
    makeFile (music.getChildFile ("sub/deep/d.wav"));

    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (music, { ".wav", ".aiff" }, 0);
    ASSERT_NE (source, nullptr);

    // A full scan gives tree-relative names of matching files at any depth; notes.txt is left out
    // because of its extension.
    source->refresh (true);
    juce::StringArray expected { "a.wav", "sub/c.aiff", "sub/deep/d.wav" };

    // "b.WAV" is expected only where file names are not case-sensitive.
    if (! juce::File::areFileNamesCaseSensitive())
        expected.add ("b.WAV");

    EXPECT_EQ (sorted (source->getItemNames()), sorted (expected));
    // Not selected: only names carrying an attribute are listed, and there are none yet.
    EXPECT_TRUE (source->getAllItems().isEmpty());
    // The current folder starts at the root, stored as ".".
    EXPECT_EQ (source->getState().getProperty ("curDir").toString(), ".");

    // Once selected, the items are only the direct children of the current folder: matching files
    // plus subfolders, which are marked with isFolder.
    source->selected = true;
    source->selectionChanged();
    EXPECT_EQ (sorted (itemNamesOf (*source)), sorted ({ "a.wav", "sub" }));
    ASSERT_NE (source->findItem ("sub"), nullptr);
    EXPECT_EQ (source->findItem ("sub")->isFolder, 1);
    EXPECT_EQ (source->findItem ("a.wav")->isFolder, 0);

    source->setCurrentDirectory (music.getChildFile ("sub"));
    // The listing for the new folder is applied through the deferred updater, so it must be
    // delivered before the check.
    DeferredUpdater::deliverAllPending();
    // Below the root, a "[..]" entry leads back up, and names stay relative to the root, e.g.
    // "sub/c.aiff".
    EXPECT_EQ (sorted (itemNamesOf (*source)), sorted ({ "[..]", "sub/c.aiff", "sub/deep" }));
    EXPECT_EQ (source->getState().getProperty ("curDir").toString(), "sub");

    auto* parent = source->findItem ("[..]");
    ASSERT_NE (parent, nullptr);
    EXPECT_EQ (parent->isFolder, 1);
    // loadItem refuses folder entries, the parent entry included, and accepts a file.
    EXPECT_FALSE (source->loadItem (parent));
    EXPECT_FALSE (source->loadItem (source->findItem ("sub/deep")));
    EXPECT_TRUE (source->loadItem (source->findItem ("sub/c.aiff")));

    const auto reference = source->getSampleReference ("sub/c.aiff");
    EXPECT_EQ (reference.path, music.getChildFile ("sub/c.aiff").getFullPathName());
    EXPECT_EQ (reference.info.origin, music.getChildFile ("sub/c.aiff").getFullPathName());
    // A folder name gives an empty sample reference path.
    EXPECT_TRUE (source->getSampleReference ("sub").path.isEmpty());
}

// Out-of-root folder states fall back to the root, and out-of-root item names resolve to nothing.
TEST (UserPathContent, NamesAndFoldersFromOutsideStayInsideTheRoot)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    makeFile (music.getChildFile ("a.wav"));
    music.getChildFile ("sub").createDirectory();
    const auto secret = makeFile (folders.file ("secret.wav"));

    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (music, { ".wav" }, 0);
    ASSERT_NE (source, nullptr);

    // Builds a copy of the source state with "curDir" set to the given value, or removed when the
    // value is void.
    const auto stateWith = [source] (const juce::var& curDir)
    {
        auto state = source->getState();

        if (curDir.isVoid())
            state.removeProperty ("curDir", nullptr);
        else
            state.setProperty ("curDir", curDir, nullptr);

        return state;
    };

    // Any value that resolves above the root or is absolute ends at the root. For example,
    // "sub/../.." climbs one level above music, so the result is music itself.
    const struct { const char* curDir; juce::File expected; } folderCases[] {
        { "sub", music.getChildFile ("sub") },
        { "../..", music },
        { "..", music },
        { "sub/../..", music },
        { "/", music },
        { ".", music },
    };

    for (const auto& c : folderCases)
    {
        SCOPED_TRACE (c.curDir);
        // Each case starts from "sub", so a fallback visibly goes to the root and not to the
        // previous folder.
        source->setCurrentDirectory (music.getChildFile ("sub"));
        source->setState (stateWith (c.curDir));
        EXPECT_EQ (source->getCurrentFolder(), c.expected);
    }

    source->setState (stateWith ({}));
    EXPECT_EQ (source->getCurrentFolder(), music);

    // Relative escapes and an absolute path to a file outside the root all resolve to an empty
    // File and an empty reference.
    for (const auto& name : { juce::String ("../secret.wav"), secret.getFullPathName(), juce::String ("sub/../../secret.wav") })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (source->resolveItemName (name), juce::File());
        EXPECT_TRUE (source->getSampleReference (name).path.isEmpty());
    }

    // A name read from a side file is listed (a tree without matching files keeps every entry),
    // but never reaches the file outside the root.
    const auto bare = folders.file ("bare");
    bare.createDirectory();
    auto* bareSource = instance.product->addUserContentPath (bare, { ".wav" }, 0);
    ASSERT_NE (bareSource, nullptr);
    // The write is accepted, and delivery then puts it into the bare folder's description file.
    EXPECT_TRUE (bareSource->writeItemDesc ("../secret.wav", "outside"));
    DeferredUpdater::deliverAllPending();
    bareSource->refresh (true);
    auto* outside = bareSource->findItem ("../secret.wav");
    ASSERT_NE (outside, nullptr);
    EXPECT_EQ (outside->info.desc, "outside");
    // The listed entry still cannot be loaded, because its name resolves outside the root.
    EXPECT_FALSE (bareSource->loadItem (outside));
}

// sub/loop and sub/self form cycles back into the tree, while "linked" points to a folder outside
// it.
TEST (UserPathContent, FollowsSymbolicLinksWithoutLooping)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    makeFile (music.getChildFile ("a.wav"));
    makeFile (music.getChildFile ("sub/b.wav"));
    makeFile (folders.file ("elsewhere/e.wav"));

    ASSERT_TRUE (music.createSymbolicLink (music.getChildFile ("sub/loop"), true));
    ASSERT_TRUE (music.getChildFile ("sub").createSymbolicLink (music.getChildFile ("sub/self"), true));
    ASSERT_TRUE (folders.file ("elsewhere").createSymbolicLink (music.getChildFile ("linked"), true));

    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (music, { ".wav" }, 0);
    ASSERT_NE (source, nullptr);

    source->refresh (true);
    // Each file appears once; files reached only through the cycling links add no entries. e.wav
    // is listed under its path through the link.
    EXPECT_EQ (sorted (source->getItemNames()), sorted ({ "a.wav", "linked/e.wav", "sub/b.wav" }));
    // A file reached through a link inside the tree resolves, although its real location is
    // outside the root.
    EXPECT_TRUE (source->getSampleReference ("linked/e.wav").path.isNotEmpty());
}

// Remapping changes the root only for a usable new folder and reports each accepted change once.
TEST (UserPathContent, RemapGoesThroughTheChooserAndKeepsTheSourceOnCancel)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    const auto other = folders.file ("other");
    makeFile (music.getChildFile ("a.wav"));
    makeFile (other.getChildFile ("x.wav"));

    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (music, { ".wav" }, 0);
    ASSERT_NE (source, nullptr);

    juce::File answer;
    int asked = 0, changed = 0;
    // The injected chooser counts its calls and answers at once with whatever "answer" holds at
    // that moment.
    source->chooseFolder = [&] (std::function<void (const juce::File&)> onChosen) { ++asked; onChosen (answer); };
    source->onSourceChanged = [&] { ++changed; };

    juce::PopupMenu menu;
    source->addMenuItems (menu);
    juce::PopupMenu::MenuItemIterator iterator (menu);
    // The first menu item must be "Remap", and its action must go through the chooser.
    ASSERT_TRUE (iterator.next());
    EXPECT_EQ (iterator.getItem().text, "Remap");
    // "answer" is still an empty File here, so this call changes nothing.
    iterator.getItem().action();
    EXPECT_EQ (asked, 1);

    // The refused answers are an empty File, the current folder, a missing folder and a plain
    // file. Each one leaves the root and the saved record as they were.
    for (const auto& refused : { juce::File(), music, folders.file ("missing"), makeFile (folders.file ("plain.wav")) })
    {
        answer = refused;
        source->remap();
        EXPECT_EQ (source->getRootFolder(), music);
    }

    // No refused answer may fire onSourceChanged.
    EXPECT_EQ (changed, 0);
    EXPECT_EQ (instance.product->getUserContentPaths().at (source->name).path, music.getFullPathName());

    answer = other;
    source->remap();
    EXPECT_EQ (changed, 1);
    EXPECT_EQ (source->getRootFolder(), other);
    // An accepted remap also resets browsing to the new root and renames the source after it.
    EXPECT_EQ (source->getCurrentFolder(), other);
    EXPECT_EQ (source->getDisplayName(), "other");
    EXPECT_EQ (instance.product->getUserContentPaths().at (source->name).path, other.getFullPathName());
    EXPECT_TRUE (instance.userPaths().loadFileAsString().contains (other.getFullPathName()));

    // The rescan after remapping is deferred, so x.wav is listed only after delivery.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (source->getItemNames(), juce::StringArray { "x.wav" });
    EXPECT_FALSE (instance.product->setUserContentPathFolder ("unknown", music.getFullPathName()));
}

namespace
{
    /** Two kinds of content with user paths, each with its own settings folder. */
    class TwoKindProduct : public base_plugin_test::TestProduct
    {
    public:
        // Kind 1 gets its own settings folder, so each kind has a separate user-paths file and
        // damage to one can be tested against the other.
        int getNumContentTypes() const override  { return 2; }

        juce::File getUserContentFolder (int contentType) const override
        {
            return contentType == 1 ? getFolder (PluginFolders::userStoreName).getChildFile ("Kind One")
                                    : TestProduct::getUserContentFolder (contentType);
        }
    };

    /** What lies at the path: the kind of thing, and a regular file's bytes. */
    juce::String snapshot (const juce::File& file)
    {
        // lstat reports the path itself without following it, and a FIFO is never opened.
        struct stat info {};

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return "missing";

        if (! S_ISREG (info.st_mode))
            return "mode " + juce::String ((int) (info.st_mode & S_IFMT));

        juce::MemoryBlock bytes;
        // Regular file contents are encoded so a before-and-after comparison catches any byte
        // change.
        return file.loadFileAsData (bytes) ? "file " + bytes.toBase64Encoding() : juce::String ("unreadable");
    }
}

TEST (UserPathContent, AUserPathsFileThatCannotBeReadIsNeverRewrittenOrDeleted)
{
    // Builds a one-record document for the given folder and uuid.
    const auto record = [] (const juce::File& folder, const char* uuid)
    {
        return "<UserContentPaths><item uuid=\"" + juce::String (uuid) + "\" path=\"" + folder.getFullPathName()
             + "\" fileExtensions=\".wav\"/></UserContentPaths>";
    };

    struct Case
    {
        const char* label;
        std::function<void (const juce::File& file, const juce::String& validText)> damage;
        // The superuser ignores permission bits, so a file with mode 0 could still be read by that
        // user; such cases are skipped when running with that identity.
        bool readableBySuperuser = false;
    };

    // Every case damages the kind 1 file, while the kind 0 file stays valid.
    const Case cases[] = {
        { "truncated", [] (const juce::File& file, const juce::String& text) { makeFile (file, text.substring (0, text.length() / 2)); } },
        { "not a document", [] (const juce::File& file, const juce::String&) { makeFile (file, juce::String::repeatedString ("\x01\xfe", 50)); } },
        { "another root", [] (const juce::File& file, const juce::String& text) { makeFile (file, text.replace ("UserContentPaths", "Other")); } },
        { "beyond the size cap",
          [] (const juce::File& file, const juce::String& text)
          { makeFile (file, text + juce::String::repeatedString (" ", (int) SafeXml::defaultMaxBytes)); } },
        { "no permission to read",
          [] (const juce::File& file, const juce::String& text)
          {
              makeFile (file, text);
              ::chmod (file.getFullPathName().toRawUTF8(), 0);
          }, true },
        { "a folder", [] (const juce::File& file, const juce::String&) { file.createDirectory(); } },
        { "a FIFO",
          [] (const juce::File& file, const juce::String&)
          {
              // The parent folder is made first because the kind 1 settings folder may not exist
              // yet.
              file.getParentDirectory().createDirectory();
              ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
          } },
    };

    for (const auto& c : cases)
    {
        if (c.readableBySuperuser && ::geteuid() == 0)
            continue;

        SCOPED_TRACE (c.label);
        TestSupport::TemporaryFolder folders;
        const auto music = folders.file ("Music");
        const auto models = folders.file ("Models");
        music.createDirectory();
        models.createDirectory();
        juce::File fine, damaged;

        {
            Instance setUp (folders, std::make_unique<TwoKindProduct>());
            // The readable kind 0 file holds one record, named "music".
            fine = makeFile (setUp.product->getUserPathsFile (0), record (music, "music"));
            damaged = setUp.product->getUserPathsFile (1);
            c.damage (damaged, record (models, "models"));
        }

        // The snapshot is taken after the set-up instance is gone, so any change from here on
        // comes from the instances under test.
        const auto before = snapshot (damaged);

        // Two starts check that a damaged file that survived one session also survives being
        // loaded again.
        for (int start = 0; start < 2; ++start)
        {
            Instance instance (folders, std::make_unique<TwoKindProduct>());
            // Kind 0 still loads its one record, while kind 1 loads none.
            EXPECT_EQ (instance.product->getContentSourcesOfKind (0).size(), 1);
            EXPECT_TRUE (instance.product->getContentSourcesOfKind (1).isEmpty());

            // Edits of either kind save: the readable file follows, the other stays as it is.
            EXPECT_NE (instance.product->addUserContentPath (models, { ".vxdmprs" }, 1, "added"), nullptr);
            EXPECT_TRUE (instance.product->removeUserContentPath ("added"));
            EXPECT_NE (instance.product->addUserContentPath (models, { ".wav" }, 0, "second"), nullptr);
            EXPECT_TRUE (instance.product->removeUserContentPath ("second"));

            // After adding and removing "second", the readable file again holds only "music".
            EXPECT_EQ (namesInFile (fine, "uuid"), juce::StringArray { "music" });
            EXPECT_EQ (snapshot (damaged), before);
        }
    }
}
