#include "framework/content/FilterDesign.h"

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_TRUE (design.addGroup ("", { "Misc" }, false));
    EXPECT_TRUE (design.addGroup ("Drums", { "Kick", "Snare" }, true));
    EXPECT_FALSE (design.addGroup ("Other", { "Snare" }, false));

    const auto tree = design.toValueTree();
    EXPECT_FALSE (tree.getChild (1).hasProperty ("all"));

    const auto readBack = FilterDesign::fromValueTree (tree);
    EXPECT_EQ (readBack.name, "Saved");
    EXPECT_EQ (groupNames (readBack), juce::StringArray ("Drums", ""));
    EXPECT_EQ (readBack.groups[0].all, 1);
    EXPECT_EQ (readBack.groups[0].tags, juce::StringArray ("Kick", "Snare"));
}

//==============================================================================
namespace
{
    // "Name:tag|tag" per group, groups joined with " ; ", in order.
    juce::String describe (const FilterDesign& design)
    {
        juce::StringArray parts;

        for (const auto& group : design.groups)
            parts.add (group.name + ":" + group.tags.joinIntoString ("|"));

        return parts.joinIntoString (" ; ");
    }

    FilterDesign makeDesign (std::initializer_list<std::pair<const char*, juce::StringArray>> groups)
    {
        FilterDesign design;

        for (const auto& [name, tags] : groups)
            design.groups.add ({ name, tags, 0 });

        return design;
    }

    juce::StringArray list (const char* text)
    {
        return juce::StringArray::fromTokens (text, " ", "");
    }
}

TEST (TagSets, CommonAndSubtractedStrings)
{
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
    auto design = makeDesign ({ { "Drums", { "Kick" } }, { "", { "Misc" } } });
    auto user = makeDesign ({ { "drums", { "Hat" } },          // name differs only in case
                              { "Bass", { "Sub", "Kick" } },   // shares a tag
                              { "Keys", { "Piano" } },
                              { "Pads", { "Warm", "Piano" } }, // shares a tag with a merged group
                              { "Leads", { "Saw" } } });
    user.groups.getReference (2).all = 1;

    mergeUserGroups (design, user);

    EXPECT_EQ (describe (design), "Drums:Kick ; Keys:Piano ; Leads:Saw ; :Misc");
    EXPECT_EQ (design.groups[1].all, 1);

    auto noUnnamed = makeDesign ({ { "A", { "a" } } });
    mergeUserGroups (noUnnamed, makeDesign ({ { "B", { "b" } } }));
    EXPECT_EQ (describe (noUnnamed), "A:a ; B:b");
}

TEST (TagSets, AddUngroupedTags)
{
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
    EXPECT_TRUE (addUngroupedTags (empty, list ("t"), ""));
    EXPECT_EQ (describe (empty), ":t");
}
