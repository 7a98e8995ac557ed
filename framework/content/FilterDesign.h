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

    /** Far more than a filter pane can show; a read document's excess is dropped. */
    static constexpr int maxGroups = 1000;
    static constexpr int maxTagsPerGroup = 10000;

    /** An empty design unless the tree is a "Filter"; groups breaking the rules are dropped, and
        so are groups and tags past the limits above. */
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

    /** Same group names, all-flags and tag lists in the same order (exact); the designs' own names
        are not compared. */
    [[nodiscard]] bool operator== (const FilterDesign& other) const;
    [[nodiscard]] bool operator!= (const FilterDesign& other) const   { return ! operator== (other); }

    [[nodiscard]] juce::StringArray getGroupNames() const;

    void removeEmptyGroups();
    /** Every group that has tags keeps only those in the list (exact), each once; an empty list
        empties them. Groups that were empty already are left as they are. */
    void retainTags (const juce::StringArray& tags, bool removeEmptyGroups);
    /** Exact names. */
    void removeGroupsNamed (const juce::StringArray& names);
    /** Takes the listed tags out of every group; an empty list changes nothing. */
    void removeTags (const juce::StringArray& tags);
    /** Keeps only the tags other uses anywhere, then drops the groups left without tags. */
    void keepOnlyTagsOf (const FilterDesign& other);
    [[nodiscard]] FilterDesign restrictedTo (const FilterDesign& other) const;

    /** The first group listing the tag (exact), or null. */
    [[nodiscard]] TagGroup* findGroupContainingTag (const juce::String& tag);
    [[nodiscard]] const TagGroup* findGroupContainingTag (const juce::String& tag) const;
    /** Takes the tag out of its group and into target (which must be one of this design's groups).
        False when no group lists the tag. */
    bool moveTagToGroup (const juce::String& tag, TagGroup& target);
    /** Moves the group named so (ignoring case) by offset places, clamped to the list. False when
        there is no such group or it stays where it is. */
    bool moveGroup (const juce::String& groupName, int offset);
};

/** True when some text of other is in list (exact comparison). */
[[nodiscard]] bool containsAnyOf (const juce::StringArray& list, const juce::StringArray& other);

//==============================================================================
// Tag sets. Comparisons are exact; results keep first-seen order and hold each text once.

/** The tags of the first list not in the second. */
[[nodiscard]] juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& other);

/** Keeps the texts of a that b holds. An empty b empties a; an empty a stays empty. */
void retainCommonStrings (juce::StringArray& a, const juce::StringArray& b);
[[nodiscard]] juce::StringArray commonStrings (const juce::StringArray& a, const juce::StringArray& b);

/** Every tag of every group of the design, each once. */
[[nodiscard]] juce::StringArray allTagsOf (const FilterDesign& design);

/** Adds the tags to the group named exactly groupName, or makes that group. Tags already in
    another group stay where they are: a tag in two groups would make the saved filter drop the
    later group when read back. False when there was nothing to add or the new group was refused. */
bool addTagsToGroup (FilterDesign& design, const juce::StringArray& tags, const juce::String& groupName);

/** Adds each group of other whose name (ignoring case) and tags are all new to the design,
    before a trailing unnamed group. */
void mergeUserGroups (FilterDesign& design, const FilterDesign& other);

/** Collects the tags that belong to no group into the group named exactly groupName, made when
    missing. False when every tag is grouped already or the new group was refused. */
bool addUngroupedTags (FilterDesign& design, const juce::StringArray& tags, const juce::String& groupName);
