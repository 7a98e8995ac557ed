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
    unreadable = false;

    if (! file.existsAsFile())
        return {};

    juce::MemoryBlock bytes;

    // A file whose bytes cannot be had (too large to read whole, not readable, no regular file)
    // holds nothing that could be shown; the first save that has groups to keep puts it aside,
    // as one that can no longer be backed up.
    if (! RegularFile::read (file, bytes, SafeXml::defaultMaxBytes))
    {
        unreadable = true;
        return {};
    }

    if (bytes.isEmpty())
        return {};

    const auto xml = SafeXml::parseBytes (bytes.getData(), bytes.getSize());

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

    // Nothing of the user's to save over a file that could not be read: it stays as it is.
    if (unreadable && user.groups.isEmpty())
        return true;

    if (file.existsAsFile())
    {
        juce::MemoryBlock previous;
        int permissions = 0;
        const auto readWhole = RegularFile::read (file, previous, SafeXml::defaultMaxBytes, permissions);

        if (readWhole && previous.matches (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return true;

        // Without its backup the file is not replaced; one that cannot be backed up (it cannot
        // be read whole, or the backup not written) is kept aside instead, so that it blocks no
        // later save. The backup is as private as the file.
        if (! readWhole || ! RegularFile::replaceWithCopy (file.withFileExtension (file.getFileExtension() + backupExtension),
                                                           previous, permissions))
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

    // Renamed, so it keeps its permissions and owner; never over a file kept aside before.
    juce::File aside;

    for (int attempt = 0; attempt < 8 && aside == juce::File(); ++attempt)
    {
        const auto candidate = old.getSiblingFile (old.getFileName() + keptAsideExtension).getNonexistentSibling();

        if (RegularFile::renameWithoutReplacing (old, candidate))
            aside = candidate;
        else if (! candidate.exists())
            return false;
    }

    if (aside == juce::File())
        return false;

    // The new file stands in for the one kept aside, so it is as private as that one was.
    if (SafeXml::writeFile (xml, file, RegularFile::permissionsForSuccessor (aside)))
    {
        keptAside = aside;
        unreadable = false;
        return true;
    }

    // Nothing was written: the old file goes back to its name, and the write's failure stays
    // the one the user is told of.
    const auto failure = RegularFile::lastFailure();
    [[maybe_unused]] const auto restored = RegularFile::renameWithoutReplacing (aside, old);
    RegularFile::setLastFailure (failure);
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
