/*
 * Tests the side files that hold per-item metadata (descriptions, authors, tags and favourites)
 * for a user content path, keyed by names relative to the root. Edits are queued and reach disk
 * only when DeferredUpdater::deliverAllPending runs, together with flushPendingSaves where that is
 * called. Each side file lives in the content settings folder under the source uuid plus an
 * extension; for descriptions, a ".desc" file inside the content folder is used instead when
 * present. The tests cover write order, removal of entries, pruning of files that left the tree,
 * deletion on path removal, files left alone when never scanned, missing folders, and unreadable
 * files.
 */
#include "tests/framework/content/UserPathsFixture.h"

#include <gtest/gtest.h>

using namespace user_paths_test;

TEST (UserPathSideFiles, WriteInNaturalOrderOnceDeliveredAndEmptyTextsRemoveEntries)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    makeFile (music.getChildFile ("take2.wav"));
    makeFile (music.getChildFile ("take10.wav"));
    makeFile (music.getChildFile ("sub/deep/take1.wav"));

    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (music, { ".wav" }, 0);
    ASSERT_NE (source, nullptr);
    source->refresh (true);

    // Side file names are the source uuid plus an extension, placed in the kind 0 content settings
    // folder.
    const auto descFile = instance.settings().getChildFile (source->name + ".desc");
    const auto authorFile = instance.settings().getChildFile (source->name + ".author");
    EXPECT_EQ (source->findSideFile (".desc"), descFile);

    EXPECT_TRUE (source->writeItemDesc ("take10.wav", "ten"));
    EXPECT_TRUE (source->writeItemDesc ("take2.wav", "two"));
    EXPECT_TRUE (source->writeItemDesc ("sub/deep/take1.wav", "deep"));
    EXPECT_TRUE (source->writeItemAuthor ("take2.wav", "me"));
    // All four writes are only queued so far; nothing is on disk until delivery.
    EXPECT_FALSE (descFile.exists());

    DeferredUpdater::deliverAllPending();
    // Entries follow natural order, so "take2.wav" comes before "take10.wav", and
    // "sub/deep/take1.wav" sorts ahead of both.
    EXPECT_EQ (namesInFile (descFile), (juce::StringArray { "sub/deep/take1.wav", "take2.wav", "take10.wav" }));
    EXPECT_EQ (namesInFile (descFile, "desc"), (juce::StringArray { "deep", "two", "ten" }));
    EXPECT_EQ (namesInFile (authorFile, "author"), juce::StringArray { "me" });
    EXPECT_TRUE (descFile.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_EQ (juce::parseXML (descFile)->getTagName(), "UserDesc");

    // Listed items carry what the files hold, under their tree-relative names.
    source->refresh (true);
    ASSERT_NE (source->findItem ("take2.wav"), nullptr);
    EXPECT_EQ (source->findItem ("take2.wav")->info.author, "me");
    EXPECT_EQ (source->findItem ("sub/deep/take1.wav")->info.desc, "deep");

    // An empty text removes the entry instead of storing an empty value.
    EXPECT_TRUE (source->writeItemDesc ("take2.wav", ""));
    EXPECT_TRUE (source->writeItemAuthor ("take2.wav", ""));
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (namesInFile (descFile), (juce::StringArray { "sub/deep/take1.wav", "take10.wav" }));
    // The author file stays on disk even after its last entry is removed, now with no items.
    EXPECT_TRUE (authorFile.existsAsFile());
    EXPECT_TRUE (namesInFile (authorFile).isEmpty());

    // A file that left the tree drops out at the next scan and save.
    music.getChildFile ("take10.wav").deleteFile();
    source->refresh (true);
    // This write triggers a save, which drops take10.wav because the last scan no longer found it.
    EXPECT_TRUE (source->writeItemDesc ("take2.wav", "again"));
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (namesInFile (descFile), (juce::StringArray { "sub/deep/take1.wav", "take2.wav" }));
}

// A description file inside the content folder is used instead of one in the settings folder.
// Removing the path deletes every side file, including that one, but no content file.
TEST (UserPathSideFiles, FilesInsideTheFolderAreUsedAndRemovalDeletesEveryOne)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    makeFile (music.getChildFile ("a.wav"));
    const auto ownDesc = makeFile (music.getChildFile (".desc"),
                                   "<UserDesc><item name=\"a.wav\" desc=\"from the folder\"/></UserDesc>");

    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (music, { ".wav" }, 0);
    ASSERT_NE (source, nullptr);
    const auto id = source->name;

    // Only descriptions come from the folder's own file; authors and favourites still go to the
    // settings folder.
    EXPECT_EQ (source->getDescriptions().getFile(), ownDesc);
    EXPECT_EQ (source->getAuthors().getFile(), instance.settings().getChildFile (id + ".author"));
    EXPECT_EQ (source->favourites.getFile(), instance.settings().getChildFile (id + ".favorites"));

    source->selected = true;
    source->refresh (true);
    ASSERT_NE (source->findItem ("a.wav"), nullptr);
    EXPECT_EQ (source->findItem ("a.wav")->info.desc, "from the folder");

    EXPECT_TRUE (source->writeItemAuthor ("a.wav", "me"));
    EXPECT_TRUE (source->setItemTags ("a.wav", { "Drums" }));
    source->favourites.toggle ("a.wav");
    // Flushing and delivery together put every queued edit on disk before the files are checked.
    source->flushPendingSaves();
    DeferredUpdater::deliverAllPending();

    const juce::File sideFiles[] { ownDesc, instance.settings().getChildFile (id + ".author"),
                                   instance.settings().getChildFile (id + ".tagging"),
                                   instance.settings().getChildFile (id + ".favorites") };

    for (const auto& file : sideFiles)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();

    // An edit still pending must not bring a file back after the removal.
    EXPECT_TRUE (source->writeItemDesc ("a.wav", "pending"));
    ASSERT_TRUE (instance.product->removeUserContentPath (id));
    DeferredUpdater::deliverAllPending();

    for (const auto& file : sideFiles)
        EXPECT_FALSE (file.exists()) << file.getFullPathName();

    // The content file itself survives the removal.
    EXPECT_TRUE (music.getChildFile ("a.wav").existsAsFile());
}

// An author file made before the source exists is picked up through the fixed id.
TEST (UserPathSideFiles, ASourceNeverScannedLeavesItsFilesAsTheyWere)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    music.createDirectory();
    const juce::String text = "<UserAuthor><item name=\"gone.wav\" author=\"kept\"/></UserAuthor>";
    juce::File authorFile;

    {
        Instance instance (folders);
        authorFile = makeFile (instance.settings().getChildFile ("fixed.author"), text);
        ASSERT_NE (instance.product->addUserContentPath (music, { ".wav" }, 0, "fixed"), nullptr);
    }

    // Creating and destroying an instance without a scan leaves the text byte for byte, including
    // the entry for a file that does not exist.
    EXPECT_EQ (authorFile.loadFileAsString(), text);

    // A scan that finds no matching file keeps every entry.
    Instance again (folders);
    auto* source = again.product->getContentSourcesOfKind (0)[0];
    ASSERT_NE (source, nullptr);
    source->refresh (true);
    // The entry for a file the scan did not find is still readable after the scan.
    EXPECT_EQ (source->getAuthors().get ("gone.wav"), "kept");
    EXPECT_EQ (itemNamesOf (*source), juce::StringArray { "gone.wav" });
}

// A path to a missing folder gets no side files at all.
TEST (UserPathSideFiles, AMissingFolderHasNoSideFiles)
{
    TestSupport::TemporaryFolder folders;
    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (folders.file ("missing"), { ".wav" }, 0);
    ASSERT_NE (source, nullptr);

    // Every side file resolves to an empty File.
    EXPECT_EQ (source->getDescriptions().getFile(), juce::File());
    EXPECT_EQ (source->getAuthors().getFile(), juce::File());
    EXPECT_EQ (source->userTagging.getFile(), juce::File());
    EXPECT_EQ (source->favourites.getFile(), juce::File());

    // The write is still accepted, but delivery leaves no description file in the settings folder
    // and the scan finds nothing.
    EXPECT_TRUE (source->writeItemDesc ("a.wav", "nowhere"));
    DeferredUpdater::deliverAllPending();
    source->refresh (true);
    EXPECT_TRUE (source->getItemNames().isEmpty());
    EXPECT_EQ (instance.settings().findChildFiles (juce::File::findFiles, false, "*.desc").size(), 0);
}

// A truncated description file inside the folder is never replaced, even though a new description
// is accepted.
TEST (UserPathSideFiles, ADescriptionFileThatCannotBeReadIsNeverWrittenOver)
{
    TestSupport::TemporaryFolder folders;
    const auto music = folders.file ("music");
    makeFile (music.getChildFile ("a.wav"));
    const juce::String damagedText ("<UserDesc><item name=\"a.wav\" desc=\"writ");
    const auto ownDesc = makeFile (music.getChildFile (".desc"), damagedText);

    Instance instance (folders);
    auto* source = instance.product->addUserContentPath (music, { ".wav" }, 0);
    ASSERT_NE (source, nullptr);
    source->refresh (true);

    EXPECT_TRUE (source->writeItemDesc ("a.wav", "new"));
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (ownDesc.loadFileAsString(), damagedText);
}
