/*
 * Exercises a content source through the in-memory double MemoryContent. The tests cover search by
 * text, marks and tag groups, natural ordering, case-insensitive lookup and loading, stable item
 * storage, concurrent removal, importing under unique names, coalesced refresh requests, user tags
 * and saved state. Most tests start from SourceFixture, which stores four tagged items, scans them
 * with refresh(true) and marks the source selected, because an unselected source returns nothing
 * from search. Favourite and pinned marks are set in their maps and then copied onto items by a
 * following refresh(false), so tests set marks before refreshing and searching.
 */
#include "tests/framework/content/MemoryContent.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using content_test::MemoryContent;

namespace
{
    // Keeps the order search returned, so each expectation checks both which items matched and
    // their order.
    juce::StringArray namesOf (const juce::Array<ContentItem*>& items)
    {
        juce::StringArray names;

        for (auto* item : items)
            names.add (item->name);

        return names;
    }

    struct SourceFixture
    {
        SourceFixture()
        {
            // Tags overlap on purpose: "Dark" is shared by Deep Bass and Dark Pad, and "Bass" by
            // Deep Bass and Bass Pluck, so the any and all tag cases below give different results.
            source.addStored ("Deep Bass", { "Bass", "Dark" });
            source.addStored ("Bright Lead", { "Lead", "Bright" });
            source.addStored ("Dark Pad", { "Pad", "Dark" });
            source.addStored ("Bass Pluck", { "Bass", "Pluck" });
            // refresh(true) rescans the stored entries into items; the later refresh(false) calls
            // only re-apply marks and tags without a rescan.
            source.refresh (true);
            // Without this, every search returns empty, as the end of the first test shows.
            source.selected = true;
        }

        // Declared before source so it is built first and temp.file can be used in source's
        // initialiser.
        TestSupport::TemporaryFolder temp;
        MemoryContent source { "Mem", temp.file ("settings") };
    };
}

TEST (ContentSource, SearchByTextMarksAndTagGroups)
{
    SourceFixture f;
    f.source.favourites.set ("Dark Pad", true);
    f.source.pinned.set ("Deep Bass", true);
    // Copies the marks just set onto the items; the favourites-only and pinned-only cases read the
    // marks from the items.
    f.source.refresh (false);

    // all is the group's need-all flag: with 1 an item must carry every tag of the group, and with
    // 0 any one tag is enough.
    const auto group = [] (juce::StringArray tags, int all) { return TagGroup { "G", tags, all }; };

    // Text matches ignoring case, and "BASS" finds both bass items. Results keep stored order, not
    // alphabetical order. An item must pass every group, and a tagless group does not narrow the
    // result: in the seventh case only the Pluck/Lead group decides. "pad" plus the Bass group
    // leaves nothing.
    const struct { juce::String text; bool favouritesOnly; bool pinnedOnly; juce::Array<TagGroup> groups; juce::StringArray expected; } cases[] {
        { "", false, false, {}, { "Deep Bass", "Bright Lead", "Dark Pad", "Bass Pluck" } },
        { "BASS", false, false, {}, { "Deep Bass", "Bass Pluck" } },
        { "", true, false, {}, { "Dark Pad" } },
        { "", false, true, {}, { "Deep Bass" } },
        { "", false, false, { group ({ "Bass", "Dark" }, 1) }, { "Deep Bass" } },
        { "", false, false, { group ({ "Bass", "Dark" }, 0) }, { "Deep Bass", "Dark Pad", "Bass Pluck" } },
        { "", false, false, { group ({}, 1), group ({ "Pluck", "Lead" }, 0) }, { "Bright Lead", "Bass Pluck" } },
        { "pad", false, false, { group ({ "Bass" }, 0) }, {} },
    };

    for (const auto& c : cases)
    {
        FilterDesign filter;
        filter.groups = c.groups;
        EXPECT_EQ (namesOf (f.source.search (filter, c.text, c.favouritesOnly, c.pinnedOnly)), c.expected) << c.text;
    }

    f.source.selected = false;
    // Deselecting empties even an unfiltered search.
    EXPECT_TRUE (f.source.search ({}, {}, false, false).isEmpty());
}

TEST (ContentSource, NaturalOrderOnTheLastNamePartThenKind)
{
    TestSupport::TemporaryFolder temp;
    // Built as a package-kind source, so its items sort before folder items whose last name parts
    // compare equal.
    MemoryContent package ("P", temp.file ("s"), true, true, ContentSource::packageKind);
    MemoryContent folder ("F", temp.file ("s"));

    // Hand-built records that are never added to a source; the source pointer is what lets the
    // comparison read the kind.
    const auto item = [] (ContentSource& source, const char* name) { ContentItem i; i.source = &source; i.name = name; return i; };

    // Only the part after the last "/" is compared, with numbers in natural order and case
    // ignored: "x/Lead" comes before "a/Mellow", and "Pad 9" before "Pad 10". Kind breaks ties, so
    // package "lead" comes before folder "Lead".
    const struct { ContentItem a; ContentItem b; int sign; } cases[] {
        { item (folder, "Pad 9"), item (folder, "Pad 10"), -1 },
        { item (folder, "pad 2"), item (folder, "Pad 10"), -1 },
        { item (folder, "x/Lead"), item (folder, "a/Mellow"), -1 },
        { item (package, "y/Lead"), item (folder, "x/Lead"), -1 },
        { item (folder, "Lead"), item (package, "lead"), 1 },
        { item (folder, "Same"), item (folder, "Same"), 0 },
    };

    for (const auto& c : cases)
    {
        const auto result = compareContentItems (&c.a, &c.b);
        // Only the sign of the comparison is specified, so it is reduced to -1, 0 or 1.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a.name << " vs " << c.b.name;
    }
}

TEST (ContentSource, FindItemIgnoresCaseAndLoadByNameChecksOwnership)
{
    SourceFixture f;

    // An empty name matches no item.
    EXPECT_EQ (f.source.findItem (""), nullptr);
    ASSERT_NE (f.source.findItem ("DARK PAD"), nullptr);
    EXPECT_EQ (f.source.findItem ("DARK PAD")->name, "Dark Pad");

    EXPECT_TRUE (f.source.loadItemByName ("bright lead"));
    EXPECT_FALSE (f.source.loadItemByName ("Missing"));
    // Only the successful load is recorded, under the item's stored spelling rather than the
    // spelling asked for.
    EXPECT_EQ (f.source.loaded, juce::StringArray ("Bright Lead"));

    // A record claiming another source is not loaded.
    f.source.findItem ("Dark Pad")->source = nullptr;
    EXPECT_FALSE (f.source.loadItemByName ("Dark Pad"));
}

TEST (ContentSource, ItemsKeepTheirStorageWhileOthersComeAndGo)
{
    // The pointers below are taken before the items container grows and shrinks, and they must
    // still point at the same records afterwards.
    SourceFixture f;
    auto* lead = f.source.findItem ("Bright Lead");
    auto* pluck = f.source.findItem ("Bass Pluck");

    for (int i = 0; i < 100; ++i)
        f.source.items.add ({ &f.source, "Extra " + juce::String (i), {}, false, false, 0 });

    ASSERT_TRUE (f.source.removeItem ("deep bass"));
    // Added only to stored, so it becomes an item only through the rescan that follows.
    f.source.stored.push_back ({ &f.source, "Late", {}, false, false, 0 });
    f.source.refresh (true);

    EXPECT_EQ (f.source.findItem ("Bright Lead"), lead);
    EXPECT_EQ (f.source.findItem ("Bass Pluck"), pluck);
    EXPECT_EQ (lead->name, "Bright Lead");
    // Deep Bass is removed, the hundred extras are gone after the rescan, and Late comes last.
    EXPECT_EQ (f.source.getItemNames(), juce::StringArray ("Bright Lead", "Dark Pad", "Bass Pluck", "Late"));
}

TEST (ContentSource, RemovalOnAWorkerThreadNeverOverlapsReaders)
{
    TestSupport::TemporaryFolder temp;
    MemoryContent source ("Mem", temp.file ("settings"));

    for (int i = 0; i < 300; ++i)
        source.addStored ("Item " + juce::String (i), { "T" + juce::String (i % 7) });

    source.refresh (true);
    source.selected = true;
    std::atomic<bool> done { false };

    std::thread remover ([&]
    {
        // Removes the 150 even-numbered items while the main thread keeps reading.
        for (int i = 0; i < 300; i += 2)
            (void) source.removeItem ("Item " + juce::String (i));

        done = true;
    });

    // Searches and lookups run until the remover finishes, and every returned item must still read
    // as a whole item.
    while (! done)
    {
        for (auto* item : source.search ({}, "item", false, false))
            EXPECT_TRUE (item->name.startsWith ("Item"));

        (void) source.findItem ("Item 299");
    }

    remover.join();
    // 300 items minus the 150 even-numbered ones.
    EXPECT_EQ (source.items.size(), 150);
}

TEST (ContentSource, ImportPicksAUniqueNameAndReadOnlySourcesRefuseChanges)
{
    SourceFixture f;
    // With "Pad" and "Pad (1)" taken, importing Pad.vxprs must move on to "Pad (2)".
    f.source.addStored ("Pad");
    f.source.addStored ("Pad (1)");
    f.source.refresh (true);

    // Only the file's own name counts: folders on the way and backslashes are not name separators.
    const auto file = f.temp.file ("in\\side").getChildFile ("Pad.vxprs");
    EXPECT_EQ (f.source.importFile (file), "Pad (2)");
    EXPECT_EQ (f.source.importedFrom, file);
    // The backslash stays part of the imported name.
    EXPECT_EQ (f.source.importFile (f.temp.file ("a\\b.vxprs")), "a\\b");
    // Names are taken ignoring case, as items are found.
    EXPECT_EQ (f.source.importFile (f.temp.file ("PAD.vxprs")), "PAD (3)");

    // The third argument true makes this source refuse imports and removals, so stored and
    // importedFrom stay as they were.
    MemoryContent readOnly ("RO", f.temp.file ("settings"), true);
    readOnly.addStored ("Pad");
    readOnly.refresh (true);
    EXPECT_TRUE (readOnly.importFile (file).isEmpty());
    EXPECT_FALSE (readOnly.removeItem ("Pad"));
    EXPECT_EQ (readOnly.stored.size(), 1u);
    EXPECT_TRUE (readOnly.importedFrom == juce::File());
}

TEST (ContentSource, RefreshRequestsFoldIntoOneWithTheLastForce)
{
    SourceFixture f;
    int changes = 0;
    f.source.onContentChanged = [&changes] { ++changes; };
    const auto scansBefore = f.source.scans;

    // Two requests before delivery fold into one refresh that uses the last force value.
    f.source.requestRefresh (true);
    f.source.requestRefresh (false);
    // Runs the deferred refresh now, so the scan and change counts can be checked straight away.
    DeferredUpdater::deliverAllPending();

    // One scan only, although the last request asked for no forced rescan.
    EXPECT_EQ (f.source.scans, scansBefore + 1);
    EXPECT_EQ (changes, 1);
}

TEST (ContentSource, UserTagsJoinTheItemsAndBuiltInTagsStayOut)
{
    SourceFixture f;
    f.source.builtInTags = { "Bass", "Dark", "Lead", "Bright", "Pad", "Pluck" };

    // The duplicate "Warm" is kept once, and "Pad" is already built in, so only "Warm" becomes a
    // user tag, listed after the item's own tags.
    ASSERT_TRUE (f.source.setItemTags ("Dark Pad", { "Pad", "Warm", "Warm" }));
    f.source.refresh (false);
    EXPECT_EQ (f.source.findItem ("Dark Pad")->info.tags, juce::StringArray ("Pad", "Dark", "Warm"));
    EXPECT_EQ (f.source.userTags, juce::StringArray ("Warm"));
    EXPECT_TRUE (f.source.contentTags.contains ("Dark"));

    // All built in: the user entry goes, and so does the tag on the next refresh without a rescan.
    ASSERT_TRUE (f.source.setItemTags ("Dark Pad", { "Pad", "Dark" }));
    // When every given tag is built in, the item's user entry is removed.
    EXPECT_FALSE (f.source.userTagging.contains ("Dark Pad"));
    f.source.refresh (false);
    EXPECT_EQ (f.source.findItem ("Dark Pad")->info.tags, juce::StringArray ("Pad", "Dark"));
    EXPECT_TRUE (f.source.userTags.isEmpty());

    // Built with the fourth argument false; a source made this way refuses tag edits.
    MemoryContent untagged ("NoTags", f.temp.file ("settings"), false, false);
    EXPECT_FALSE (untagged.setItemTags ("x", { "y" }));
}

TEST (ContentSource, StateCarriesThePinnedMarksOfListedItems)
{
    SourceFixture f;
    f.source.pinned.set ("Dark Pad", true);
    f.source.pinned.set ("Gone", true);
    // The state is taken while the fixture's source, named "Mem", pins a listed item and an
    // unlisted one.
    const auto state = f.source.getState();

    SourceFixture other;
    // A second source with the same name restores the pin on its listed item and drops the mark
    // for "Gone", which it does not list.
    other.source.setState (state.createCopy());
    EXPECT_TRUE (other.source.findItem ("Dark Pad")->pinned);
    EXPECT_FALSE (other.source.pinned.contains ("Gone"));

    MemoryContent renamed ("Other", f.temp.file ("settings"));
    renamed.addStored ("Dark Pad");
    renamed.refresh (true);
    // A source under another name does not take the pinned marks from this state.
    renamed.setState (state);
    EXPECT_FALSE (renamed.findItem ("Dark Pad")->pinned);
}

TEST (ContentSource, TagListHelpers)
{
    // Subtraction also drops repeats, so the second "a" goes.
    EXPECT_EQ (subtractTags ({ "a", "b", "a", "c" }, { "c" }), juce::StringArray ("a", "b"));

    juce::StringArray tags ("a", "b");
    // replaceTag refuses when the new tag is already in the list or the old one is missing, and
    // leaves the list unchanged.
    EXPECT_TRUE (replaceTag (tags, "a", "z"));
    EXPECT_EQ (tags, juce::StringArray ("z", "b"));
    EXPECT_FALSE (replaceTag (tags, "z", "b"));
    EXPECT_FALSE (replaceTag (tags, "missing", "q"));
    EXPECT_EQ (tags, juce::StringArray ("z", "b"));
}
