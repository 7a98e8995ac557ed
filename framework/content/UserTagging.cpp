/*
 * Keeps each item's tag list for a content source in one XML side file, with edits held as pending
 * changes until a deferred save. set and remove record, per name, the value before its first
 * unsaved change (beforeChanges) and the latest value (changes), then trigger an update. save
 * reads the file again, lays the pending changes over what it holds now and writes the whole set
 * back. If the save fails, undoChanges brings back the earlier values and tells the owner. load
 * rebuilds the tags from the file and lays any pending changes over them; the lock guards the maps
 * and the path.
 */
#include "framework/content/ContentSource.h"

#include "framework/content/FileNames.h"
#include "framework/content/SideFile.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/Preset.h"

#include <unordered_set>

ContentSource::UserTagging::UserTagging (ContentSource& ownerToUse, const juce::File& fileToUse)
    : owner (ownerToUse), file (fileToUse)
{
}

ContentSource::UserTagging::~UserTagging()
{
    // A pending save runs now, so edits reach the file before the object goes.
    flush();
}

bool ContentSource::UserTagging::isEnabled() const
{
    return owner.taggingEnabled;
}

void ContentSource::UserTagging::setFile (const juce::File& newFile)
{
    // Flushing before the swap writes pending changes to the old path, not the new one.
    flush();
    const juce::ScopedLock sl (lock);
    file = newFile;
}

juce::File ContentSource::UserTagging::getFile() const
{
    const juce::ScopedLock sl (lock);
    return file;
}

void ContentSource::UserTagging::load (const juce::StringArray& names)
{
    // With tagging off nothing is read, and the held tags stay as they are.
    if (! isEnabled())
        return;

    flush();

    const juce::ScopedLock sl (lock);
    tags.clear();

    const auto contents = SideFile::read (file, taggingTag);

    if (contents.root != nullptr)
        for (const auto* child : contents.root->getChildWithTagNameIterator ("item"))
            tags[child->getStringAttribute ("name")] = splitTags (child->getStringAttribute ("tags"));

    // An empty list keeps every name from the file; otherwise unlisted names are dropped, e.g. a
    // file holding a and b with the list {a} leaves only a.
    if (! names.isEmpty())
    {
        const std::unordered_set<juce::String> listed (names.begin(), names.end());

        for (auto entry = tags.begin(); entry != tags.end();)
            entry = listed.count (entry->first) > 0 ? std::next (entry) : tags.erase (entry);
    }

    // Changes the file could not take yet stay visible.
    for (const auto& [name, change] : changes)
    {
        if (change.has_value())
            tags[name] = *change;
        else
            tags.erase (name);
    }
}

bool ContentSource::UserTagging::save()
{
    if (! isEnabled())
        return false;

    const juce::ScopedLock sl (lock);

    // Without a path the pending changes are kept, not cleared, so a later save to a new path
    // still writes them.
    if (file == juce::File())
        return false;

    if (changes.empty())
        return true;

    // The file is read again at save time, so entries written to it since the last load survive
    // and only the changed names are replaced.
    const auto contents = SideFile::read (file, taggingTag);

    // An unreadable file is left untouched and the edits are rolled back.
    if (! contents.usable)
        return undoChanges ({});

    std::map<juce::String, juce::StringArray> merged;

    if (contents.root != nullptr)
        for (const auto* child : contents.root->getChildWithTagNameIterator ("item"))
            merged[child->getStringAttribute ("name")] = splitTags (child->getStringAttribute ("tags"));

    for (const auto& [name, change] : changes)
    {
        if (change.has_value())
            merged[name] = *change;
        else
            merged.erase (name);
    }

    juce::StringArray names;

    for (const auto& entry : merged)
        names.add (entry.first);

    juce::XmlElement root (taggingTag);

    // Entries are written in SideFile's sorted order, with tags joined by "|"; merged[name] always
    // exists because the names come from merged.
    for (const auto& name : SideFile::sortedNames (names))
    {
        auto* item = root.createNewChildElement ("item");
        item->setAttribute ("name", name);
        item->setAttribute ("tags", merged[name].joinIntoString ("|"));
    }

    // A failed folder creation or write rolls back, passing on the last file failure's
    // description.
    if (! FileNames::ensureFolder (file.getParentDirectory()) || ! SafeXml::writeFile (root, file))
        return undoChanges (RegularFile::describeLastFailure());

    // Both maps are cleared only after a successful write, so the next edit records a fresh
    // before-value.
    changes.clear();
    beforeChanges.clear();
    return true;
}

// Called from save with the lock held; each changed name gets back the value it had before its
// first unsaved change, or is erased if it did not exist then.
bool ContentSource::UserTagging::undoChanges (const juce::String& reason)
{
    for (const auto& [name, before] : beforeChanges)
    {
        if (before.has_value())
            tags[name] = *before;
        else
            tags.erase (name);
    }

    changes.clear();
    beforeChanges.clear();
    owner.saveFailed (file, reason);
    return false;
}

void ContentSource::UserTagging::noteChange (const juce::String& name)
{
    // Only the first change since the last save or undo is recorded: after set (a, x) then set (a,
    // y), an undo brings back a's value from before x.
    if (beforeChanges.count (name) > 0)
        return;

    const auto held = tags.find (name);
    beforeChanges[name] = held != tags.end() ? std::optional<juce::StringArray> (held->second) : std::nullopt;
}

juce::StringArray ContentSource::UserTagging::get (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    const auto found = tags.find (name);
    return found != tags.end() ? found->second : juce::StringArray();
}

bool ContentSource::UserTagging::contains (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return tags.count (name) > 0;
}

void ContentSource::UserTagging::set (const juce::String& name, const juce::StringArray& newTags)
{
    {
        const juce::ScopedLock sl (lock);
        noteChange (name);
        tags[name] = newTags;
        // changes holds the latest value for save, beforeChanges the earliest for undo.
        changes[name] = newTags;
    }

    // The update is triggered after the lock is released.
    triggerUpdate();
}

void ContentSource::UserTagging::remove (const juce::String& name)
{
    {
        const juce::ScopedLock sl (lock);
        noteChange (name);
        tags.erase (name);
        // nullopt marks a removal, so save erases the name even if the file gained it after the
        // last load.
        changes[name] = std::nullopt;
    }

    triggerUpdate();
}

juce::StringArray ContentSource::UserTagging::getNames() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray names;

    for (const auto& entry : tags)
        names.add (entry.first);

    return names;
}

void ContentSource::UserTagging::flush()
{
    // Cancelling first and then calling directly runs the pending save once, synchronously.
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        handleDeferredUpdate();
    }
}

void ContentSource::UserTagging::handleDeferredUpdate()
{
    save();
}
