/*
 * Tests the favourite, pinned and user-tag marks of a MemoryContent source, kept in side files
 * named after the source in a settings folder. Tests open sources over the same folder, change
 * marks, let DeferredUpdater deliver the deferred saves, and read the files back. They cover two
 * instances sharing the files, no writes without changes, pending edits surviving a refresh,
 * unreadable files left alone, marks following a rename, and full-disk failures that are undone
 * and reported.
 */
#include "tests/framework/content/MemoryContent.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

using content_test::MemoryContent;

namespace
{
    struct MarksFixture
    {
        // Each call builds a fresh source over the same settings folder, so two calls act like two
        // instances sharing the side files.
        std::unique_ptr<MemoryContent> open (const juce::String& name = "Mem")
        {
            auto source = std::make_unique<MemoryContent> (name, settings);

            for (const auto* item : { "Bass", "Lead", "Pad", "Keys" })
                source->addStored (item);

            source->refresh (true);
            return source;
        }

        TestSupport::TemporaryFolder temp;
        juce::File settings = temp.file ("settings");
        juce::File favouritesFile = settings.getChildFile ("Mem.favorites");
        juce::File taggingFile = settings.getChildFile ("Mem.tagging");
    };
}

TEST (UserMarks, TwoInstancesKeepEachOthersMarks)
{
    MarksFixture f;
    auto first = f.open();
    auto second = f.open();

    first->favourites.set ("Bass", true);
    first->userTagging.set ("Bass", { "Mine" });
    second->favourites.set ("Lead", true);
    second->userTagging.set ("Pad", { "Yours" });
    DeferredUpdater::deliverAllPending();

    // The second instance clears its own mark. Bass, Mine and Yours must all survive reopening, so
    // each save keeps the other instance's marks.
    second->favourites.set ("Lead", false);
    first.reset();
    second.reset();

    auto reopened = f.open();
    EXPECT_EQ (reopened->favourites.getNames(), juce::StringArray ("Bass"));
    EXPECT_EQ (reopened->userTagging.get ("Bass"), juce::StringArray ("Mine"));
    EXPECT_EQ (reopened->userTagging.get ("Pad"), juce::StringArray ("Yours"));
    EXPECT_TRUE (reopened->findItem ("Bass")->favourite);
}

TEST (UserMarks, DestructionWithoutChangesWritesNothing)
{
    MarksFixture f;
    f.settings.createDirectory();
    const juce::String favourites = "<UserAttributes name=\"favorites\"><item name=\"Pad\"/></UserAttributes>";
    ASSERT_TRUE (f.favouritesFile.replaceWithText (favourites));

    // Never loaded, never changed: the file must survive untouched.
    auto source = std::make_unique<MemoryContent> ("Mem", f.settings, true);
    source.reset();
    EXPECT_EQ (f.favouritesFile.loadFileAsString(), favourites);
    EXPECT_FALSE (f.taggingFile.exists());
}

TEST (UserMarks, AnEditStillPendingSurvivesARefresh)
{
    MarksFixture f;
    auto source = f.open();

    source->favourites.toggle ("Keys");
    source->userTagging.set ("Keys", { "Soft" });
    // The file holds Keys with no delivery in between, so this refresh has written the pending
    // edit rather than discarding it.
    source->refresh (false);

    EXPECT_TRUE (source->findItem ("Keys")->favourite);
    EXPECT_TRUE (source->findItem ("Keys")->info.tags.contains ("Soft"));
    EXPECT_TRUE (f.favouritesFile.loadFileAsString().contains ("Keys"));
}

TEST (UserMarks, TogglingTwiceBeforeDeliveryLeavesTheFileAsItWas)
{
    MarksFixture f;
    auto source = f.open();

    source->favourites.set ("Pad", true);
    DeferredUpdater::deliverAllPending();
    const auto before = f.favouritesFile.loadFileAsString();

    // toggle returns the new state: on, then off again.
    EXPECT_TRUE (source->favourites.toggle ("Lead"));
    EXPECT_FALSE (source->favourites.toggle ("Lead"));
    DeferredUpdater::deliverAllPending();

    // The two toggles cancel, and the file keeps its earlier text exactly.
    EXPECT_EQ (f.favouritesFile.loadFileAsString(), before);
    EXPECT_EQ (source->favourites.getNames(), juce::StringArray ("Pad"));
}

TEST (UserMarks, AnUnreadableSideFileIsNeverOverwritten)
{
    MarksFixture f;
    f.settings.createDirectory();

    // A cut-off document, a wrong root element and bytes that are not XML.
    for (const auto* content : { "<UserAttributes><item name=\"Bass\"", "<Other/>", "\x01\x02garbage" })
    {
        ASSERT_TRUE (f.favouritesFile.replaceWithText (content));
        auto source = f.open();
        EXPECT_TRUE (source->favourites.getNames().isEmpty()) << content;

        source->favourites.set ("Lead", true);
        // A file that could not be read is not replaced, so the save reports failure.
        EXPECT_FALSE (source->favourites.save()) << content;
        source.reset();

        EXPECT_EQ (f.favouritesFile.loadFileAsString(), content);
    }
}

TEST (UserMarks, FilesAreReadWhateverTheirNameAttributeAndLaterTagEntriesWin)
{
    MarksFixture f;
    f.settings.createDirectory();
    // The name attribute says "pinned", yet the file is read as favourites. "Deleted" matches no
    // stored item and is not listed.
    ASSERT_TRUE (f.favouritesFile.replaceWithText ("<UserAttributes name=\"pinned\"><item name=\"Pad\"/>"
                                                  "<item name=\"Deleted\"/></UserAttributes>"));
    ASSERT_TRUE (f.taggingFile.replaceWithText ("<UserTagging><item name=\"Bass\" tags=\"a\"/>"
                                               "<item name=\"Bass\" tags=\"Mood:Dark|Deep;Use:Sub\"/></UserTagging>"));
    auto source = f.open();

    EXPECT_EQ (source->favourites.getNames(), juce::StringArray ("Pad"));
    EXPECT_EQ (source->userTagging.get ("Bass"), juce::StringArray ("Dark", "Deep", "Sub"));
}

TEST (UserMarks, SavingUnderANewLetterCaseMovesTheMarks)
{
    MarksFixture f;
    auto source = f.open();
    source->favourites.set ("Bass", true);
    source->pinned.set ("Bass", true);

    source->favourites.rename ("Bass", "bass");
    source->pinned.rename ("Bass", "bass");
    // Renaming a name with no mark changes nothing.
    source->pinned.rename ("Missing", "Other");

    EXPECT_EQ (source->favourites.getNames(), juce::StringArray ("bass"));
    EXPECT_EQ (source->pinned.getNames(), juce::StringArray ("bass"));
    // Writes the pending saves at once, without waiting for delivery.
    source->flushPendingSaves();
    EXPECT_TRUE (f.favouritesFile.loadFileAsString().contains ("\"bass\""));
    EXPECT_FALSE (f.favouritesFile.loadFileAsString().contains ("\"Bass\""));
}

TEST (UserMarks, ASaveThatFailsAsTheSourceGoesReachesNothingOfItAfterwards)
{
    MarksFixture f;
    f.settings.createDirectory();
    const juce::String stored = "<UserAttributes name=\"favorites\"><item name=\"Pad\"/></UserAttributes>";
    ASSERT_TRUE (f.favouritesFile.replaceWithText (stored));
    int reported = 0;

    {
        auto source = f.open();
        source->onSaveFailed = [&reported] (const juce::File&, const juce::String&) { ++reported; };
        EXPECT_TRUE (source->favourites.toggle ("Bass"));

        // Written as the source goes, cut short: the failure asks for a refresh and a report.
        const TestSupport::FullDisk disk (8);
        // The destructor saves the pending toggle while the disk is full.
        source.reset();
    }

    // Several passes, so any follow-up work queued by earlier deliveries runs too.
    for (int pass = 0; pass < 3; ++pass)
        DeferredUpdater::deliverAllPending();

    // A source that is gone reports nothing, and the stored file keeps its text.
    EXPECT_EQ (reported, 0);
    EXPECT_EQ (f.favouritesFile.loadFileAsString(), stored);
}

TEST (UserMarks, AChangeNoFileCanTakeIsUndoneAndReported)
{
    MarksFixture f;
    f.settings.createDirectory();
    const juce::String stored = "<UserAttributes name=\"favorites\"><item name=\"Pad\"/></UserAttributes>";
    ASSERT_TRUE (f.favouritesFile.replaceWithText (stored));

    // Read-only, so that its tags go to the ".tagging" file.
    MemoryContent source ("Mem", f.settings, true);

    for (const auto* item : { "Bass", "Lead", "Pad" })
        source.addStored (item);

    source.refresh (true);
    source.userTagging.set ("Lead", { "Old" });
    DeferredUpdater::deliverAllPending();
    ASSERT_TRUE (f.taggingFile.existsAsFile());
    const auto storedTags = f.taggingFile.loadFileAsString();

    juce::Array<juce::File> reported;
    source.onSaveFailed = [&reported] (const juce::File& file, const juce::String&) { reported.add (file); };

    EXPECT_TRUE (source.favourites.toggle ("Bass"));
    // Pad was a favourite, so this toggle turns it off.
    EXPECT_FALSE (source.favourites.toggle ("Pad"));
    source.userTagging.set ("Lead", { "New" });
    source.userTagging.set ("Bass", { "Mine" });

    {
        // While this object lives, every deferred save fails.
        const TestSupport::FullDisk fullDisk;

        for (int pass = 0; pass < 3; ++pass)
            DeferredUpdater::deliverAllPending();
    }

    // What is shown is what was there before the changes; the files already there are intact.
    EXPECT_EQ (source.favourites.getNames(), juce::StringArray ("Pad"));
    EXPECT_FALSE (source.findItem ("Bass")->favourite);
    EXPECT_TRUE (source.findItem ("Pad")->favourite);
    EXPECT_EQ (source.userTagging.get ("Lead"), juce::StringArray ("Old"));
    EXPECT_FALSE (source.userTagging.contains ("Bass"));
    EXPECT_FALSE (source.findItem ("Bass")->info.tags.contains ("Mine"));
    EXPECT_EQ (f.favouritesFile.loadFileAsString(), stored);
    EXPECT_EQ (f.taggingFile.loadFileAsString(), storedTags);

    // One report for each file whose save failed.
    ASSERT_EQ (reported.size(), 2);
    EXPECT_TRUE (reported.contains (f.favouritesFile));
    EXPECT_TRUE (reported.contains (f.taggingFile));

    // Nothing is left to fail again later.
    reported.clear();
    // No failed save stays queued, so flushing and delivering again report nothing.
    source.flushPendingSaves();
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (reported.isEmpty());
}
