#include "browser/UserFilterFile.h"

#include "framework/content/FileNames.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

UserFilterFile::UserFilterFile (const juce::File& userFile)
    : file (userFile)
{
}

FilterDesign UserFilterFile::read (const FilterDesign& factory)
{
    hiddenGroups.clear();
    readSucceeded = true;

    if (! file.existsAsFile() || file.getSize() == 0)
        return {};

    const auto xml = SafeXml::readFile (file);

    if (xml == nullptr || ! xml->hasTagName ("Filter"))
    {
        readSucceeded = false;
        return {};
    }

    auto user = FilterDesign::fromValueTree (juce::ValueTree::fromXml (*xml));

    for (int i = user.groups.size(); --i >= 0;)
    {
        const auto& group = user.groups.getReference (i);

        if (group.name.isNotEmpty() && factory.findGroup (group.name) != nullptr)
        {
            hiddenGroups.insert (0, group);
            user.groups.remove (i);
        }
    }

    user.removeTags (allTagsOf (factory));
    return user;
}

bool UserFilterFile::write (const FilterDesign& shown, const FilterDesign& factory)
{
    if (! readSucceeded)
        return false;

    auto user = userPartOf (shown, factory);

    // A tag the user has since put into a shown group leaves the hidden one, or the group holding
    // it twice would be dropped as a whole when the file is read back.
    // The hidden groups share no tag among themselves, so the shown tags are all they can meet.
    const auto shownTags = allTagsOf (user);
    FilterDesign hidden;

    for (auto group : hiddenGroups)
    {
        group.tags = subtractTags (group.tags, shownTags);
        hidden.groups.add (group);
    }

    mergeUserGroups (user, hidden);

    const auto xml = user.toValueTree().createXml();
    const auto text = SafeXml::toText (*xml);

    if (file.existsAsFile())
    {
        if (file.loadFileAsString() == text)
            return true;

        // Without its backup the file is not replaced either.
        juce::MemoryBlock previous;

        if (! RegularFile::read (file, previous, SafeXml::defaultMaxBytes)
            || ! RegularFile::replace (file.withFileExtension (file.getFileExtension() + backupExtension), previous))
            return false;
    }
    else if (! FileNames::ensureFolder (file.getParentDirectory()))
    {
        return false;
    }

    return SafeXml::writeFile (*xml, file);
}

FilterDesign UserFilterFile::userPartOf (const FilterDesign& shown, const FilterDesign& factory)
{
    auto user = shown;
    user.removeTags (allTagsOf (factory));
    user.removeGroupsNamed (factory.getGroupNames());
    user.removeGroupsNamed ({ juce::String() });
    return user;
}

FilterDesign UserFilterFile::merge (const FilterDesign& factory, const FilterDesign& user)
{
    auto merged = factory;
    mergeUserGroups (merged, user);
    return merged;
}
