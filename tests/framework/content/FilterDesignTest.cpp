/*
 * Tests FilterDesign and its tag-set helpers. The reader, from XML text or a value tree, keeps
 * each group name unique ignoring case, puts each tag in at most one group, puts the unnamed group
 * last and caps group and tag counts. Other tests cover writing back, equality, tag retention,
 * removal and restriction, group edits and moves. Designs are written in filter_text's compact
 * form through designOf and describe, or built with makeDesign and printed by the local describe
 * in a "Name:tag|tag ; ..." form. readByScanning is a plain reference reader that the real reader
 * must match on random trees.
 */
#include "framework/content/FilterDesign.h"
#include "framework/parameters/Preset.h"
#include "tests/framework/content/FilterDesignText.h"

#include <gtest/gtest.h>

namespace
{
    // Group names in design order, including the empty name of the unnamed group.
    juce::StringArray groupNames (const FilterDesign& design)
    {
        juce::StringArray names;

        for (const auto& group : design.groups)
            names.add (group.name);

        return names;
    }
}

TEST (FilterDesign, ReaderKeepsTheInvariantsAndPutsTheUnnamedGroupLast)
{
    // Child elements with any tag name are read as groups, so the "anything" element gives
    // "drums". Tags split on "|" and ";", and a "Name:" prefix is stripped, which turns the C
    // group into Deep, Sub and Bright. The first unnamed group goes last.
    const auto design = FilterDesign::fromXmlText (R"(<Filter name="Mine">
        <group name="A" tags="Kick|Snare" all="1"/>
        <group name="" tags="Misc"/>
        <anything name="drums" tags="Hat"/>
        <group name="a" tags="Other"/>
        <group name="B" tags="Hat|Snare"/>
        <group name="C" tags="Bass:Deep|Sub;Lead:Bright"/>
        <group name="" tags="Again"/>
    </Filter>)");

    EXPECT_EQ (design.name, "Mine");
    // "a" repeats a name ignoring case; "B" repeats a tag and is dropped whole; a second unnamed
    // group repeats the empty name.
    EXPECT_EQ (groupNames (design), juce::StringArray ("A", "drums", "C", ""));
    EXPECT_EQ (design.groups[0].all, 1);
    EXPECT_EQ (design.groups[2].tags, juce::StringArray ("Deep", "Sub", "Bright"));
    ASSERT_NE (design.findGroup ("DRUMS"), nullptr);
    EXPECT_EQ (design.findGroup ("DRUMS")->tags, juce::StringArray ("Hat"));
}

TEST (FilterDesign, AllFlagTruthValues)
{
    // The text is trimmed and compared ignoring case; any nonzero number also counts as true, and
    // unknown words count as false.
    const struct { const char* text; int all; } cases[] {
        { "1", 1 }, { "true", 1 }, { " Yes ", 1 }, { "2", 1 }, { "0", 0 }, { "no", 0 }, { "", 0 }, { "maybe", 0 }
    };

    for (const auto& c : cases)
    {
        const auto design = FilterDesign::fromXmlText ("<Filter><group name=\"G\" tags=\"T\" all=\""
                                                       + juce::String (c.text) + "\"/></Filter>");
        ASSERT_EQ (design.groups.size(), 1) << c.text;
        EXPECT_EQ (design.groups[0].all, c.all) << c.text;
    }
}

TEST (FilterDesign, ForeignOrBrokenDocumentsGiveAnEmptyDesign)
{
    // A root other than Filter and text that is not XML give an empty design, and so does a Filter
    // document carrying a DOCTYPE.
    for (const auto* text : { "<Other name=\"x\"><group name=\"G\" tags=\"T\"/></Other>", "not xml",
                              "<!DOCTYPE Filter><Filter name=\"x\"/>" })
    {
        const auto design = FilterDesign::fromXmlText (text);
        EXPECT_TRUE (design.name.isEmpty()) << text;
        EXPECT_TRUE (design.groups.isEmpty()) << text;
    }
}

TEST (FilterDesign, WrittenTreeReadsBackTheSame)
{
    FilterDesign design;
    design.name = "Saved";
    // addGroup refuses "Other" because "Snare" already belongs to Drums.
    EXPECT_TRUE (design.addGroup ("", { "Misc" }, false));
    EXPECT_TRUE (design.addGroup ("Drums", { "Kick", "Snare" }, true));
    EXPECT_FALSE (design.addGroup ("Other", { "Snare" }, false));

    const auto tree = design.toValueTree();
    // Child 1 is the unnamed group, because it is written last; its all flag is false, so no
    // attribute is written.
    EXPECT_FALSE (tree.getChild (1).hasProperty ("all"));

    const auto readBack = FilterDesign::fromValueTree (tree);
    EXPECT_EQ (readBack.name, "Saved");
    EXPECT_EQ (groupNames (readBack), juce::StringArray ("Drums", ""));
    EXPECT_EQ (readBack.groups[0].all, 1);
    EXPECT_EQ (readBack.groups[0].tags, juce::StringArray ("Kick", "Snare"));
}

using filter_text::designOf;

// Groups are compared in order with exact names, exact tags, tag order and all flags; only the
// design name is ignored, so an extra empty group still makes two designs unequal.
TEST (FilterDesign, EqualityIgnoresTheDesignNameOnly)
{
    const struct { const char* a; const char* b; bool equal; } cases[] {
        { "G=A,B H=C",  "G=A,B H=C",  true },
        { "G=A,B",      "G=B,A",      false },   // tag order counts
        { "G=A,B",      "G!=A,B",     false },   // all-flag counts
        { "G=A",        "g=A",        false },   // names compare exactly
        { "G=A H=B",    "H=B G=A",    false },   // group order counts
        { "G=A",        "G=a",        false },
        { "",           "",           true },
        { "G=A",        "G=A H=",     false },
    };

    for (const auto& c : cases)
    {
        auto a = designOf (c.a);
        auto b = designOf (c.b);
        a.name = "First";
        b.name = "Second";
        EXPECT_EQ (a == b, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ (a != b, ! c.equal) << c.a << " vs " << c.b;
    }
}

TEST (FilterDesign, TagRestrictions)
{
    // Keeps only the listed tags, exact case, with repeats dropped; removeEmpty decides whether
    // emptied groups go, and each group keeps its all flag.
    const struct { const char* design; const char* tags; bool removeEmpty; const char* expected; } retainCases[] {
        { "G1=A,B,C G2=D G3=E,F",  "B,D",  true,   "G1=B G2=D" },
        { "G1=A,B,C G2=D G3=E,F",  "B,D",  false,  "G1=B G2=D G3=" },
        { "G1=A,B G2!=C",          "",     false,  "G1= G2!=" },
        { "G1=A,B G2=C",           "",     true,   "" },
        { "G1=A,B,A",              "A",    false,  "G1=A" },        // a repeated tag is kept once
        { "G1= G2=A",              "A",    false,  "G1= G2=A" },    // an empty group stays
        { "G1=a",                  "A",    true,   "" },            // exact comparison
    };

    for (const auto& c : retainCases)
    {
        auto design = designOf (c.design);
        design.retainTags (juce::StringArray::fromTokens (c.tags, ",", {}), c.removeEmpty);
        EXPECT_EQ (filter_text::describe (design), c.expected) << c.design << " retain " << c.tags;
    }

    // Removing a nonempty list also drops repeats, as "A,B,A" minus B gives "A", but an empty list
    // leaves the design untouched, repeats included.
    const struct { const char* design; const char* tags; const char* expected; } removeCases[] {
        { "G1=A,B,C G2=C,D",  "C",    "G1=A,B G2=D" },
        { "G1=A,B,A G2=",     "B",    "G1=A G2=" },
        { "G1=A,A",           "",     "G1=A,A" },       // an empty list changes nothing at all
        { "G1=A G2=B",        "A,B",  "G1= G2=" },       // emptied groups stay
    };

    for (const auto& c : removeCases)
    {
        auto design = designOf (c.design);
        design.removeTags (juce::StringArray::fromTokens (c.tags, ",", {}));
        EXPECT_EQ (filter_text::describe (design), c.expected) << c.design << " remove " << c.tags;
    }

    // Keeps the tags that appear in any group of the other design, drops repeats and empty groups,
    // and keeps the name and all flags. For example, S!=A,X against A,B and Y gives S!=A. The
    // source design is left as it was.
    const struct { const char* design; const char* other; const char* expected; } keepCases[] {
        { "S!=A,X T=Y",       "G=A,B H=Y",  "S!=A T=Y" },
        { "S=X T=Y",          "G=A",        "" },
        { "S=A",              "",           "" },
        { "S=A,B,A E=",       "G=B H=A",    "S=A,B" },
    };

    for (const auto& c : keepCases)
    {
        auto design = designOf (c.design);
        design.name = "State";
        const auto restricted = design.restrictedTo (designOf (c.other));
        EXPECT_EQ (filter_text::describe (restricted), c.expected) << c.design << " restricted to " << c.other;
        EXPECT_EQ (restricted.name, "State");
        EXPECT_EQ (filter_text::describe (design), juce::String (c.design)) << "restrictedTo changed its source";
    }
}

TEST (FilterDesign, GroupEdits)
{
    // "=D" is the unnamed group, and allTagsOf lists tags in group order.
    auto design = designOf ("F=A,B U= V=C =D");
    EXPECT_EQ (design.getGroupNames(), juce::StringArray ("F", "U", "V", ""));
    EXPECT_EQ (allTagsOf (design), juce::StringArray ("A", "B", "C", "D"));

    design.removeGroupsNamed ({ "" });
    EXPECT_EQ (filter_text::describe (design), "F=A,B U= V=C");

    // Drops U, the only group left without tags.
    design.removeEmptyGroups();
    EXPECT_EQ (filter_text::describe (design), "F=A,B V=C");

    ASSERT_NE (design.findGroupContainingTag ("C"), nullptr);
    EXPECT_EQ (design.findGroupContainingTag ("C")->name, "V");
    // Tag lookup is case-sensitive.
    EXPECT_EQ (design.findGroupContainingTag ("c"), nullptr);

    // B leaves F and is appended to the end of V's tags.
    EXPECT_TRUE (design.moveTagToGroup ("B", design.groups.getReference (1)));
    EXPECT_EQ (filter_text::describe (design), "F=A V=C,B");
    EXPECT_FALSE (design.moveTagToGroup ("Missing", design.groups.getReference (0)));

    // Groups are found by name ignoring case, and the offset is clamped to the ends. Y at index 2
    // plus 10 lands at 3. A move returns false when the name is missing, the offset is 0 or the
    // group is already at the edge.
    const struct { const char* name; int offset; bool moved; const char* expected; } moveCases[] {
        { "W",  1,   true,   "X=1 W=2 Y=3 Z=4" },
        { "w",  -1,  false,  "W=2 X=1 Y=3 Z=4" },     // ignoring case; already first
        { "Y",  10,  true,   "W=2 X=1 Z=4 Y=3" },     // clamped to the end
        { "Z",  -9,  true,   "Z=4 W=2 X=1 Y=3" },
        { "Q",  1,   false,  "W=2 X=1 Y=3 Z=4" },
        { "X",  0,   false,  "W=2 X=1 Y=3 Z=4" },
    };

    for (const auto& c : moveCases)
    {
        auto groups = designOf ("W=2 X=1 Y=3 Z=4");
        EXPECT_EQ (groups.moveGroup (c.name, c.offset), c.moved) << c.name;
        EXPECT_EQ (filter_text::describe (groups), c.expected) << c.name;
    }
}

//==============================================================================
namespace
{
    // "Name:tag|tag" per group, groups joined with " ; ", in order.
    juce::String describe (const FilterDesign& design)
    {
        // A second output form, with ":" and " ; ", used by the free-function tests below.
        juce::StringArray parts;

        for (const auto& group : design.groups)
            parts.add (group.name + ":" + group.tags.joinIntoString ("|"));

        return parts.joinIntoString (" ; ");
    }

    FilterDesign makeDesign (std::initializer_list<std::pair<const char*, juce::StringArray>> groups)
    {
        // Every group starts with an all flag of 0.
        FilterDesign design;

        for (const auto& [name, tags] : groups)
            design.groups.add ({ name, tags, 0 });

        return design;
    }

    juce::StringArray list (const char* text)
    {
        // Splits on spaces; empty text gives an empty list.
        return juce::StringArray::fromTokens (text, " ", "");
    }
}

TEST (TagSets, CommonAndSubtractedStrings)
{
    // Each case runs the in-place retainCommonStrings, the returning commonStrings and
    // subtractTags on the same pair. Matching is exact, and repeats in the first list are kept
    // once.
    const struct { const char* a; const char* b; const char* common; const char* subtracted; } cases[] {
        { "x y z", "z x", "x z", "y" },
        { "x y x", "x", "x", "y" },     // a repeated text is kept once
        { "x y", "", "", "x y" },       // an empty second list empties the first
        { "", "x", "", "" },
        { "X y", "x Y", "", "X y" },    // exact comparison
    };

    for (const auto& c : cases)
    {
        auto a = list (c.a);
        retainCommonStrings (a, list (c.b));
        EXPECT_EQ (a.joinIntoString (" "), c.common) << c.a << " / " << c.b;
        EXPECT_EQ (commonStrings (list (c.a), list (c.b)).joinIntoString (" "), c.common) << c.a << " / " << c.b;
        EXPECT_EQ (subtractTags (list (c.a), list (c.b)).joinIntoString (" "), c.subtracted) << c.a << " / " << c.b;
    }
}

TEST (TagSets, AddTagsToGroup)
{
    // An existing group is found by exact name and receives only the tags that are not grouped
    // elsewhere; the call is false if no tag was added. A new group goes before the unnamed one.
    // It is refused whole if any tag is already grouped, or if its name matches an existing name
    // ignoring case.
    const struct { const char* tags; const char* group; bool result; const char* after; } cases[] {
        { "c a", "G", true, "G:a|b|c ; H:d ; :u" },
        { "d e", "G", true, "G:a|b|e ; H:d ; :u" },       // d stays in H: one tag, one group
        { "d", "G", false, "G:a|b ; H:d ; :u" },
        { "", "Missing", false, "G:a|b ; H:d ; :u" },
        { "x", "New", true, "G:a|b ; H:d ; New:x ; :u" }, // new groups go before the unnamed one
        { "a x", "New", false, "G:a|b ; H:d ; :u" },       // refused: a is grouped already
        { "x", "g", false, "G:a|b ; H:d ; :u" },           // refused: the name exists ignoring case
    };

    for (const auto& c : cases)
    {
        auto design = makeDesign ({ { "G", { "a", "b" } }, { "H", { "d" } }, { "", { "u" } } });
        EXPECT_EQ (addTagsToGroup (design, list (c.tags), c.group), c.result) << c.tags << " > " << c.group;
        EXPECT_EQ (describe (design), c.after) << c.tags << " > " << c.group;
    }
}

TEST (TagSets, MergeUserGroupsSkipsKnownNamesAndGroupedTags)
{
    // A user group is skipped if its name exists ignoring case, or if any of its tags is already
    // in the design or in a group merged earlier; Pads loses to Keys over Piano.
    auto design = makeDesign ({ { "Drums", { "Kick" } }, { "", { "Misc" } } });
    auto user = makeDesign ({ { "drums", { "Hat" } },          // name differs only in case
                              { "Bass", { "Sub", "Kick" } },   // shares a tag
                              { "Keys", { "Piano" } },
                              { "Pads", { "Warm", "Piano" } }, // shares a tag with a merged group
                              { "Leads", { "Saw" } } });
    // Sets Keys's all flag, which the merge must carry over, as design.groups[1] checks.
    user.groups.getReference (2).all = 1;

    mergeUserGroups (design, user);

    EXPECT_EQ (describe (design), "Drums:Kick ; Keys:Piano ; Leads:Saw ; :Misc");
    EXPECT_EQ (design.groups[1].all, 1);

    auto noUnnamed = makeDesign ({ { "A", { "a" } } });
    // Without an unnamed group, merged groups are appended at the end.
    mergeUserGroups (noUnnamed, makeDesign ({ { "B", { "b" } } }));
    EXPECT_EQ (describe (noUnnamed), "A:a ; B:b");
}

TEST (TagSets, AddUngroupedTags)
{
    // Only tags that no group holds are added, once each, to the named group or, with an empty
    // name, to the unnamed one. A new group goes before the unnamed group, and a name clashing
    // ignoring case is refused.
    const struct { const char* tags; const char* group; bool result; const char* after; } cases[] {
        { "a x y x", "", true, "G:a ; :u|x|y" },
        { "a u", "", false, "G:a ; :u" },
        { "z", "Other", true, "G:a ; Other:z ; :u" },
        { "z", "g", false, "G:a ; :u" },
    };

    for (const auto& c : cases)
    {
        auto design = makeDesign ({ { "G", { "a" } }, { "", { "u" } } });
        EXPECT_EQ (addUngroupedTags (design, list (c.tags), c.group), c.result) << c.tags;
        EXPECT_EQ (describe (design), c.after) << c.tags;
    }

    auto empty = makeDesign ({});
    // An empty design gains an unnamed group holding the tag.
    EXPECT_TRUE (addUngroupedTags (empty, list ("t"), ""));
    EXPECT_EQ (describe (empty), ":t");
}

namespace
{
    // The reader's rules applied by scanning every group, as a reference for the reader's sets.
    FilterDesign readByScanning (const juce::ValueTree& tree)
    {
        // A group is refused if its name equals an earlier kept name ignoring case, or if it
        // shares a tag with any kept group. Kept groups go before a last unnamed group, which is
        // the order the reader must reproduce. No size caps are applied.
        FilterDesign design;

        for (const auto& child : tree)
        {
            // The all flag is reduced to 0 or 1 as the reader stores it.
            const TagGroup group { child["name"].toString(), splitTags (child["tags"].toString()), (bool) child["all"] ? 1 : 0 };
            bool refused = false;

            for (const auto& existing : design.groups)
            {
                refused = refused || existing.name.equalsIgnoreCase (group.name);

                for (const auto& tag : group.tags)
                    refused = refused || existing.tags.contains (tag);
            }

            if (refused)
                continue;

            if (! design.groups.isEmpty() && design.groups.getLast().name.isEmpty())
                design.groups.insert (design.groups.size() - 1, group);
            else
                design.groups.add (group);
        }

        return design;
    }
}

TEST (FilterDesign, ReaderKeepsTheOrderOfAPlainScanOnRealSizedFilters)
{
    const juce::StringArray names { "Drums", "drums", "DRUMS", "Keys", "Pads", "pads", "", "Ölig", "öLIG", "FX" };
    // A fixed seed makes every run produce the same 200 trees.
    juce::Random random (32);

    for (int trial = 0; trial < 200; ++trial)
    {
        juce::ValueTree tree ("Filter");

        for (int g = random.nextInt (30); --g >= 0;)
        {
            juce::StringArray tags;

            // Only 60 distinct tags, so groups often collide on tags as well as on names.
            for (int t = random.nextInt (8); --t >= 0;)
                tags.add ("Tag" + juce::String (random.nextInt (60)));

            tree.appendChild (juce::ValueTree ("group", { { "name", names[random.nextInt (names.size())] },
                                                          { "tags", tags.joinIntoString ("|") },
                                                          { "all", random.nextBool() } }), nullptr);
        }

        const auto read = FilterDesign::fromValueTree (tree);
        const auto expected = readByScanning (tree);
        // The tree's XML is printed on failure so a differing case can be replayed.
        ASSERT_TRUE (read == expected) << tree.toXmlString();

        // The merge keeps the same rules and order.
        auto merged = expected;
        // Every group of an identical design is already present by name, so merging it must add
        // nothing.
        mergeUserGroups (merged, FilterDesign::fromValueTree (tree.createCopy()));
        EXPECT_TRUE (merged == expected);
    }
}

TEST (FilterDesign, ReaderDropsGroupsAndTagsPastItsLimits)
{
    juce::ValueTree tree ("Filter");
    juce::StringArray manyTags;

    // Three tags past the cap; the reader keeps the first maxTagsPerGroup of them.
    for (int t = 0; t < FilterDesign::maxTagsPerGroup + 3; ++t)
        manyTags.add ("t" + juce::String (t));

    tree.appendChild (juce::ValueTree ("group", { { "name", "Huge" }, { "tags", manyTags.joinIntoString ("|") } }), nullptr);

    // With Huge, maxGroups + 4 groups are offered; only the first maxGroups are kept, so the last
    // kept is g(maxGroups - 1).
    for (int g = 1; g < FilterDesign::maxGroups + 5; ++g)
        tree.appendChild (juce::ValueTree ("group", { { "name", "g" + juce::String (g) }, { "tags", "x" + juce::String (g) } }), nullptr);

    const auto design = FilterDesign::fromValueTree (tree);
    ASSERT_EQ (design.groups.size(), FilterDesign::maxGroups);
    EXPECT_EQ (design.groups[0].tags.size(), FilterDesign::maxTagsPerGroup);
    EXPECT_EQ (design.groups[0].tags[FilterDesign::maxTagsPerGroup - 1], "t" + juce::String (FilterDesign::maxTagsPerGroup - 1));
    EXPECT_EQ (design.groups.getLast().name, "g" + juce::String (FilterDesign::maxGroups - 1));
}
