#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** A named group of tags; an item satisfies it by carrying all of them (all == 1) or any one. */
struct TagGroup
{
    juce::String name;
    juce::StringArray tags;
    int all = 0;
};

/**
    A tag filter: groups in display and evaluation order. insertGroup keeps the groups consistent:
    names unique ignoring case, no tag in two groups, the unnamed catch-all group last.
*/
struct FilterDesign
{
    juce::String name;
    juce::Array<TagGroup> groups;

    /** An empty design unless the tree is a "Filter"; groups breaking the rules are dropped. */
    [[nodiscard]] static FilterDesign fromValueTree (const juce::ValueTree& tree);
    /** Parsed through the safe XML reader. */
    [[nodiscard]] static FilterDesign fromXmlText (const juce::String& text);

    /** The "Filter" tree the filter is stored as: "name" when not empty, one "group" child per
        group with "name", "tags" joined with "|" and "all" only when the group needs all tags. */
    [[nodiscard]] juce::ValueTree toValueTree() const;

    /** The first group whose name equals the argument ignoring case. */
    [[nodiscard]] TagGroup* findGroup (const juce::String& groupName);
    [[nodiscard]] const TagGroup* findGroup (const juce::String& groupName) const;

    /** False when the group was refused. */
    bool insertGroup (const TagGroup& group);
    bool addGroup (const juce::String& groupName, const juce::StringArray& tags, bool all);
};

/** True when some text of other is in list (exact comparison). */
[[nodiscard]] bool containsAnyOf (const juce::StringArray& list, const juce::StringArray& other);
