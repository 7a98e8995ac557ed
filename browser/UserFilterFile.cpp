#include "browser/UserFilterFile.h"

#include "framework/content/FileNames.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <cstdio>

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

    keptAside = juce::File();

    if (file.existsAsFile())
    {
        juce::MemoryBlock previous;
        const auto readWhole = RegularFile::read (file, previous, SafeXml::defaultMaxBytes);

        if (readWhole && previous.matches (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return true;

        // Without its backup the file is not replaced; one that cannot be backed up (it cannot
        // be read whole, or the backup not written) is kept aside instead, so that it blocks no
        // later save.
        if (! readWhole || ! RegularFile::replace (file.withFileExtension (file.getFileExtension() + backupExtension), previous))
            return writeKeepingOldFileAside (*xml);
    }
    else if (! FileNames::ensureFolder (file.getParentDirectory()))
    {
        return false;
    }

    return SafeXml::writeFile (*xml, file);
}

bool UserFilterFile::writeKeepingOldFileAside (const juce::XmlElement& xml)
{
    // The file a link leads to is what is kept, beside itself: a link stays where it is.
    const auto old = RegularFile::resolveLinks (file);

    if (old == juce::File())
        return false;

    const auto aside = old.getSiblingFile (old.getFileName() + keptAsideExtension).getNonexistentSibling();

    if (std::rename (old.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        return false;

    if (SafeXml::writeFile (xml, file))
    {
        keptAside = aside;
        return true;
    }

    // Nothing was written: the old file goes back to its name.
    [[maybe_unused]] const auto restored = std::rename (aside.getFullPathName().toRawUTF8(), old.getFullPathName().toRawUTF8());
    return false;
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
