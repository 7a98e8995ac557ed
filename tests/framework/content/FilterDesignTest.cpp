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
