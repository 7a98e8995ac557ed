#include "framework/content/FilterDesign.h"

#include "framework/core/SafeXml.h"
#include "framework/parameters/Preset.h"

namespace
{
    bool readTruth (const juce::String& text)
    {
        const auto trimmed = text.trim();

        if (trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes"))
            return true;

        return trimmed.containsOnly ("0123456789+-.") && trimmed.containsAnyOf ("123456789")
            && trimmed.getDoubleValue() != 0.0;
    }
}

FilterDesign FilterDesign::fromValueTree (const juce::ValueTree& tree)
{
    FilterDesign design;

    if (! tree.isValid() || ! tree.hasType ("Filter"))
        return design;

    design.name = tree.getProperty ("name").toString();

    for (const auto& child : tree)
    {
        TagGroup group;
        group.name = child.getProperty ("name").toString();
        group.tags = splitTags (child.getProperty ("tags").toString());
        group.all = readTruth (child.getProperty ("all").toString()) ? 1 : 0;
        design.insertGroup (group);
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
    if (findGroup (group.name) != nullptr)
        return false;

    for (const auto& existing : groups)
        if (containsAnyOf (existing.tags, group.tags))
            return false;

    if (! groups.isEmpty() && groups.getReference (groups.size() - 1).name.isEmpty())
        groups.insert (groups.size() - 1, group);
    else
        groups.add (group);

    return true;
}

bool FilterDesign::addGroup (const juce::String& groupName, const juce::StringArray& tags, bool all)
{
    return insertGroup ({ groupName, tags, all ? 1 : 0 });
}

bool containsAnyOf (const juce::StringArray& list, const juce::StringArray& other)
{
    for (const auto& text : other)
        if (list.contains (text))
            return true;

    return false;
}

juce::StringArray subtractTags (const juce::StringArray& tags, const juce::StringArray& other)
{
    juce::StringArray result;

    for (const auto& tag : tags)
        if (! other.contains (tag))
            result.addIfNotAlreadyThere (tag);

    return result;
}

//==============================================================================
namespace
{
    void addUnique (juce::StringArray& target, const juce::StringArray& texts)
    {
        for (const auto& text : texts)
            target.addIfNotAlreadyThere (text);
    }

    TagGroup* findGroupExactly (FilterDesign& design, const juce::String& groupName)
    {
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

    juce::StringArray kept;

    for (const auto& text : a)
        if (b.contains (text))
            kept.addIfNotAlreadyThere (text);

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

    for (const auto& group : design.groups)
        addUnique (tags, group.tags);

    return tags;
}

bool addTagsToGroup (FilterDesign& design, const juce::StringArray& tags, const juce::String& groupName)
{
    if (tags.isEmpty())
        return false;

    auto* group = findGroupExactly (design, groupName);

    if (group == nullptr)
        return design.addGroup (groupName, tags, false);

    juce::StringArray elsewhere;

    for (const auto& other : design.groups)
        if (&other != group)
            addUnique (elsewhere, other.tags);

    addUnique (group->tags, subtractTags (tags, elsewhere));
    return containsAnyOf (group->tags, tags);
}

void mergeUserGroups (FilterDesign& design, const FilterDesign& other)
{
    // insertGroup applies exactly the merge's tests: a new name ignoring case, no tag grouped yet.
    for (const auto& group : other.groups)
        design.insertGroup (group);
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

    return design.insertGroup ({ groupName, fresh, 0 });
}
