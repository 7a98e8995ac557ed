/*
 * Builds, edits and stores tag filters made of ordered tag groups. Each group added here goes
 * through GroupInserter, which holds the group names in upper case and the tags in hash sets. It
 * refuses a group whose name is taken ignoring case, or any of whose tags is grouped already, and
 * it slots accepted groups in before a trailing unnamed group. The editing methods and the free
 * tag-set functions rebuild lists in one pass over hash sets, comparing exactly and keeping
 * first-seen order.
 */
#include "framework/content/FilterDesign.h"

#include "framework/core/SafeXml.h"
#include "framework/parameters/Preset.h"
#include "framework/parameters/ValueParsing.h"

#include <algorithm>
#include <unordered_set>

namespace
{
    using TextSet = std::unordered_set<juce::String>;

    // Repeated texts collapse; callers only ask whether a text is present.
    TextSet makeSet (const juce::StringArray& texts)
    {
        TextSet set;
        set.reserve ((size_t) texts.size());

        for (const auto& text : texts)
            set.insert (text);

        return set;
    }

    // Group names compare ignoring case the way juce::String::equalsIgnoreCase does: character by
    // character in upper case.
    juce::String groupKey (const juce::String& groupName)
    {
        // An empty name keys as empty, so a second unnamed group is refused like any repeated
        // name.
        return groupName.toUpperCase();
    }

    /** insertGroup's rules with the names and tags held in sets, so that building a design costs
        time in proportion to its size. */
    class GroupInserter
    {
    public:
        // Seeds the sets from the groups already in the design, so one inserter can take many
        // groups and check each against all earlier ones.
        explicit GroupInserter (FilterDesign& designToFill) : design (designToFill)
        {
            for (const auto& group : design.groups)
            {
                names.insert (groupKey (group.name));

                for (const auto& tag : group.tags)
                    tags.insert (tag);
            }
        }

        bool insert (const TagGroup& group)
        {
            if (names.count (groupKey (group.name)) > 0)
                return false;

            for (const auto& tag : group.tags)
                if (tags.count (tag) > 0)
                    return false;

            // Only reached when the name and every tag are new, so a refused group leaves the sets
            // and the design untouched.
            names.insert (groupKey (group.name));

            for (const auto& tag : group.tags)
                tags.insert (tag);

            auto& groups = design.groups;

            // Keeps the unnamed group last: with groups [A, ""], inserting B gives [A, B, ""]. An
            // unnamed group itself lands at the end.
            if (! groups.isEmpty() && groups.getReference (groups.size() - 1).name.isEmpty())
                groups.insert (groups.size() - 1, group);
            else
                groups.add (group);

            return true;
        }

    private:
        FilterDesign& design;
        TextSet names, tags;
    };

    // Reads the "all" flag. It is true for "true" or "yes" in any case, or for numeric text with a
    // non-zero digit whose value is non-zero. So "1", "-2" and " YES " count, while "0.0", "on"
    // and "1e3" do not; the last fails because "e" is not an allowed character.
    bool readTruth (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes"))
            return true;

        return trimmed.containsOnly ("0123456789+-.") && trimmed.containsAnyOf ("123456789")
            && readDoubleValue (trimmed) != 0.0;
    }
}

FilterDesign FilterDesign::fromValueTree (const juce::ValueTree& tree)
{
    FilterDesign design;

    // Anything but a valid "Filter" tree yields a design with no name and no groups.
    if (! tree.isValid() || ! tree.hasType ("Filter"))
        return design;

    design.name = tree.getProperty ("name").toString();
    // The design has no groups yet, so the inserter starts with empty sets and then sees each
    // group read before the current one.
    GroupInserter inserter (design);

    // What no filter pane could show is not read at all.
    for (int i = 0; i < juce::jmin (tree.getNumChildren(), maxGroups); ++i)
    {
        // Children are taken as groups whatever their type. A missing "name" gives an unnamed
        // group, and a missing "all" reads as 0.
        const auto child = tree.getChild (i);
        TagGroup group;
        group.name = child.getProperty ("name").toString();
        group.tags = splitTags (child.getProperty ("tags").toString());
        group.all = readTruth (child.getProperty ("all").toString()) ? 1 : 0;

        // Tags past the limit are cut before insertion, so they take no part in the duplicate
        // check. With 10003 tags, the last 3 go.
        if (group.tags.size() > maxTagsPerGroup)
            group.tags.removeRange (maxTagsPerGroup, group.tags.size() - maxTagsPerGroup);

        // The result is ignored: a group repeating an earlier name or tag is dropped and reading
        // goes on.
        inserter.insert (group);
    }

    return design;
}

FilterDesign FilterDesign::fromXmlText (const juce::String& text)
{
    const auto xml = SafeXml::parseText (text);
    return fromValueTree (xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree());
}

juce::ValueTree FilterDesign::toValueTree() const
{
    juce::ValueTree tree ("Filter");

    if (name.isNotEmpty())
        tree.setProperty ("name", name, nullptr);

    for (const auto& group : groups)
    {
        juce::ValueTree child ("group");
        child.setProperty ("name", group.name, nullptr);
        child.setProperty ("tags", group.tags.joinIntoString ("|"), nullptr);

        // Omitted when 0. readTruth reads a stored true back as 1 whether it returns as "1" or
        // "true".
        if (group.all == 1)
            child.setProperty ("all", true, nullptr);

        tree.appendChild (child, nullptr);
    }

    return tree;
}

TagGroup* FilterDesign::findGroup (const juce::String& groupName)
{
    for (auto& group : groups)
        if (group.name.equalsIgnoreCase (groupName))
            return &group;

    return nullptr;
}

const TagGroup* FilterDesign::findGroup (const juce::String& groupName) const
{
    return const_cast<FilterDesign&> (*this).findGroup (groupName);
}

bool FilterDesign::insertGroup (const TagGroup& group)
{
    // A fresh inserter per call scans the whole design into its sets, so adding n groups this way
    // costs n passes. fromValueTree and mergeUserGroups keep one inserter instead.
    return GroupInserter (*this).insert (group);
}

bool FilterDesign::addGroup (const juce::String& groupName, const juce::StringArray& tags, bool all)
{
    return insertGroup ({ groupName, tags, all ? 1 : 0 });
}

bool FilterDesign::operator== (const FilterDesign& other) const
{
    if (groups.size() != other.groups.size())
        return false;

    for (int i = 0; i < groups.size(); ++i)
    {
        const auto& a = groups.getReference (i);
        const auto& b = other.groups.getReference (i);

        // StringArray's own comparison is exact (case-sensitive) and order-sensitive.
        if (a.name != b.name || a.all != b.all || a.tags != b.tags)
            return false;
    }

    return true;
}

juce::StringArray FilterDesign::getGroupNames() const
{
    juce::StringArray names;

    for (const auto& group : groups)
        names.add (group.name);

    return names;
}

namespace
{
    // One pass over the array: removing one by one would move the rest each time.
    template <typename Predicate>
    void removeGroupsWhere (juce::Array<TagGroup>& groups, Predicate shouldRemove)
    {
        // Kept groups are moved, not copied. After the swap, the old, partly moved-from array sits
        // in kept and is destroyed with it.
        juce::Array<TagGroup> kept;
        kept.ensureStorageAllocated (groups.size());

        for (auto& group : groups)
            if (! shouldRemove (group))
                kept.add (std::move (group));

        groups.swapWith (kept);
    }

    // Keeps the texts whose membership in set equals inSet, each once, in first-seen order. For
    // example, [a, b, a, c] with set {a, c} gives [a, c] when inSet is true and [b] when false.
    juce::StringArray keepTexts (const juce::StringArray& texts, const TextSet& set, bool inSet)
    {
        juce::StringArray result;
        TextSet added;

        for (const auto& text : texts)
            if ((set.count (text) > 0) == inSet && added.insert (text).second)
                result.add (text);

        return result;
    }
}

void FilterDesign::removeEmptyGroups()
{
    // Also drops groups that were empty before, such as an empty unnamed group.
    removeGroupsWhere (groups, [] (const TagGroup& group) { return group.tags.isEmpty(); });
}

void FilterDesign::retainTags (const juce::StringArray& tags, bool removeEmpty)
{
    const auto kept = makeSet (tags);

    // Empty groups are skipped, so they stay as they were when removeEmpty is false. keepTexts
    // also removes repeated tags within a group.
    for (auto& group : groups)
        if (! group.tags.isEmpty())
            group.tags = keepTexts (group.tags, kept, true);

    if (removeEmpty)
        removeEmptyGroups();
}

void FilterDesign::removeGroupsNamed (const juce::StringArray& names)
{
    const auto named = makeSet (names);
    // Names compare exactly here, unlike findGroup and moveGroup, so "Drums" does not remove
    // "drums".
    removeGroupsWhere (groups, [&named] (const TagGroup& group) { return named.count (group.name) > 0; });
}

void FilterDesign::removeTags (const juce::StringArray& tags)
{
    // Without this return, an empty list would still rebuild every group's tags and drop repeated
    // ones.
    if (tags.isEmpty())
        return;

    const auto removed = makeSet (tags);

    for (auto& group : groups)
        if (! group.tags.isEmpty())
            group.tags = keepTexts (group.tags, removed, false);
}

void FilterDesign::keepOnlyTagsOf (const FilterDesign& other)
{
    // removeEmpty is true, so groups left without tags go, as do groups that had none to begin
    // with.
    retainTags (allTagsOf (other), true);
}

FilterDesign FilterDesign::restrictedTo (const FilterDesign& other) const
{
    auto copy = *this;
    copy.keepOnlyTagsOf (other);
    return copy;
}

TagGroup* FilterDesign::findGroupContainingTag (const juce::String& tag)
{
    for (auto& group : groups)
        if (group.tags.contains (tag))
            return &group;

    return nullptr;
}

const TagGroup* FilterDesign::findGroupContainingTag (const juce::String& tag) const
{
    return const_cast<FilterDesign&> (*this).findGroupContainingTag (tag);
}

bool FilterDesign::moveTagToGroup (const juce::String& tag, TagGroup& target)
{
    // The holder is found exactly, but removeString with true ignores case, so every entry equal
    // to the tag ignoring case leaves the holder. When target is the holder, the tag ends up last
    // in its list.
    auto* holder = findGroupContainingTag (tag);

    if (holder == nullptr)
        return false;

    holder->tags.removeString (tag, true);
    target.tags.addIfNotAlreadyThere (tag);
    return true;
}

bool FilterDesign::moveGroup (const juce::String& groupName, int offset)
{
    int from = -1;

    for (int i = 0; i < groups.size() && from < 0; ++i)
        if (groups.getReference (i).name.equalsIgnoreCase (groupName))
            from = i;

    if (from < 0)
        return false;

    // With 3 groups and from 0, an offset of 5 gives 2, while an offset of -1 gives 0 and so
    // returns false.
    const auto to = juce::jlimit (0, groups.size() - 1, from + offset);

    if (to == from)
        return false;

    groups.move (from, to);
    return true;
}

bool containsAnyOf (const juce::StringArray& list, const juce::StringArray& other)
{
    // The search asks this for every item and group: short lists are cheaper compared directly.
    if (list.size() * other.size() <= 256)
    {
        for (const auto& text : other)
            if (list.contains (text))
                return true;

        return false;
    }

    // Above 256 pairs, a set makes each lookup constant: 40 by 40 tags would be 1600 direct
    // comparisons.
    const auto listed = makeSet (list);
    return std::any_of (other.begin(), other.end(), [&listed] (const juce::String& text) { return listed.count (text) > 0; });
}

juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& other)
{
    // Repeats in tags go too: [a, a, b] minus [b] gives [a].
    return keepTexts (tags, makeSet (other), false);
}

//==============================================================================
namespace
{
    void addUnique (juce::StringArray& target, const juce::StringArray& texts)
    {
        // Target's existing texts stay, repeats included; only texts it does not yet hold are
        // appended, each once.
        auto held = makeSet (target);

        for (const auto& text : texts)
            if (held.insert (text).second)
                target.add (text);
    }

    TagGroup* findGroupExactly (FilterDesign& design, const juce::String& groupName)
    {
        // Exact comparison, so a name differing only in case is not found. addGroup then refuses
        // it, because insertGroup compares ignoring case.
        for (auto& group : design.groups)
            if (group.name == groupName)
                return &group;

        return nullptr;
    }
}

void retainCommonStrings (juce::StringArray& a, const juce::StringArray& b)
{
    if (a.isEmpty())
        return;

    // Repeats in a are dropped as well.
    auto kept = keepTexts (a, makeSet (b), true);
    a.swapWith (kept);
}

juce::StringArray commonStrings (const juce::StringArray& a, const juce::StringArray& b)
{
    auto result = a;
    retainCommonStrings (result, b);
    return result;
}

juce::StringArray allTagsOf (const FilterDesign& design)
{
    juce::StringArray tags;
    TextSet held;

    for (const auto& group : design.groups)
        for (const auto& tag : group.tags)
            if (held.insert (tag).second)
                tags.add (tag);

    return tags;
}

bool addTagsToGroup (FilterDesign& design, const juce::StringArray& tags, const juce::String& groupName)
{
    if (tags.isEmpty())
        return false;

    auto* group = findGroupExactly (design, groupName);

    // A new group gets the tags as given. If any tag is in another group, the whole group is
    // refused and the result is false.
    if (group == nullptr)
        return design.addGroup (groupName, tags, false);

    // Tags of every other group, which therefore stay where they are.
    TextSet elsewhere;

    for (const auto& other : design.groups)
        if (&other != group)
            for (const auto& tag : other.tags)
                elsewhere.insert (tag);

    addUnique (group->tags, keepTexts (tags, elsewhere, false));
    // True when the group now holds any requested tag, including one it held before. Tags [x] with
    // x already there give true; tags that are all elsewhere give false.
    return containsAnyOf (group->tags, tags);
}

void mergeUserGroups (FilterDesign& design, const FilterDesign& other)
{
    // insertGroup's rules are exactly the merge's tests: a new name ignoring case, no tag grouped yet.
    GroupInserter inserter (design);

    for (const auto& group : other.groups)
        inserter.insert (group);
}

bool addUngroupedTags (FilterDesign& design, const juce::StringArray& tags, const juce::String& groupName)
{
    const auto fresh = subtractTags (tags, allTagsOf (design));

    if (fresh.isEmpty())
        return false;

    if (auto* group = findGroupExactly (design, groupName))
    {
        addUnique (group->tags, fresh);
        return true;
    }

    // Refused when another group has this name in a different letter case.
    return design.insertGroup ({ groupName, fresh, 0 });
}
