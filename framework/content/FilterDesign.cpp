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
