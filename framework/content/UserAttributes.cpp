/*
 * Keeps a named set of item marks for a content source in memory and writes edits to an XML side
 * file after a deferred update. Each change records the member's state before the first pending
 * edit together with the requested new state. save merges only those edits into what the file
 * currently holds, so names the file lists that were not edited survive. On failure undoChanges
 * restores the earlier states and reports through the owner. The lock guards members, changes and
 * file; flush runs a pending update at once, and setFile, load and the destructor call it first.
 */
#include "framework/content/ContentSource.h"

#include "framework/content/FileNames.h"
#include "framework/content/SideFile.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <unordered_set>

ContentSource::UserAttributes::UserAttributes (ContentSource& ownerToUse, const juce::String& attributeNameToUse,
                                               const juce::File& fileToUse)
    : owner (ownerToUse), attributeName (attributeNameToUse), file (fileToUse)
{
}

ContentSource::UserAttributes::~UserAttributes()
{
    flush();
}

bool ContentSource::UserAttributes::isEnabled() const
{
    return owner.attributesEnabled;
}

void ContentSource::UserAttributes::setFile (const juce::File& newFile)
{
    flush();
    const juce::ScopedLock sl (lock);
    file = newFile;
}

juce::File ContentSource::UserAttributes::getFile() const
{
    const juce::ScopedLock sl (lock);
    return file;
}

bool ContentSource::UserAttributes::contains (const juce::String& name) const
{
    const juce::ScopedLock sl (lock);
    return members.count (name) > 0;
}

void ContentSource::UserAttributes::change (const juce::String& name, bool on)
{
    {
        const juce::ScopedLock sl (lock);

        // The pinned set has no file: its members reach storage through the source's state.
        if (file != juce::File())
        {
            // emplace keeps the first recorded state, so undo returns to the state before the
            // whole batch. Example: off, then on, then off again leaves beforeChanges false and
            // changes false.
            beforeChanges.emplace (name, members.count (name) > 0);
            changes[name] = on;
        }

        // Members change even with no file, so the pinned set still updates in memory.
        if (on)
            members[name] = true;
        else
            members.erase (name);
    }

    // The save and onChange run later in handleDeferredUpdate, or at once when flush is called.
    triggerUpdate();
}

bool ContentSource::UserAttributes::toggle (const juce::String& name)
{
    // When disabled, nothing changes and the current membership is returned.
    if (! isEnabled())
        return contains (name);

    const auto on = ! contains (name);
    change (name, on);
    return on;
}

bool ContentSource::UserAttributes::set (const juce::String& name, bool on)
{
    if (isEnabled())
        change (name, on);

    // Returns the requested value even when disabled and nothing was changed.
    return on;
}

void ContentSource::UserAttributes::rename (const juce::String& oldName, const juce::String& newName)
{
    if (! isEnabled() || ! contains (oldName))
        return;

    // Two separate changes, so the save removes the old name and adds the new one. With equal
    // names the member stays, since the add comes last.
    change (oldName, false);
    change (newName, true);
}

juce::StringArray ContentSource::UserAttributes::getNames() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray names;

    for (const auto& entry : members)
        names.add (entry.first);

    return names;
}

void ContentSource::UserAttributes::load (const juce::StringArray& names)
{
    if (! isEnabled() || getFile() == juce::File())
        return;

    // A pending edit is saved before the file is read back.
    flush();

    const juce::ScopedLock sl (lock);
    const auto contents = SideFile::read (file, attributesTag);
    // A missing or empty file gives an invalid tree, which fromValueTree turns into an empty set.
    fromValueTree (contents.root != nullptr ? juce::ValueTree::fromXml (*contents.root) : juce::ValueTree(), names);

    // Changes the file could not take yet stay visible.
    for (const auto& [name, on] : changes)
    {
        if (on)
            members[name] = true;
        else
            members.erase (name);
    }
}

void ContentSource::UserAttributes::fromValueTree (const juce::ValueTree& tree, const juce::StringArray& names)
{
    if (! isEnabled())
        return;

    const juce::ScopedLock sl (lock);
    members.clear();

    // At most maxMarks children are examined, and children that are not "item" elements count
    // toward that limit.
    if (tree.hasType (attributesTag))
        for (int i = 0; i < juce::jmin (tree.getNumChildren(), maxMarks); ++i)
            if (const auto child = tree.getChild (i); child.hasType ("item"))
                members[child.getProperty ("name").toString()] = true;

    // An empty list keeps every member; otherwise members not named exactly in the list are
    // dropped.
    if (! names.isEmpty())
    {
        const std::unordered_set<juce::String> listed (names.begin(), names.end());

        for (auto entry = members.begin(); entry != members.end();)
            entry = listed.count (entry->first) > 0 ? std::next (entry) : members.erase (entry);
    }
}

juce::ValueTree ContentSource::UserAttributes::toValueTree() const
{
    juce::ValueTree tree (attributesTag);
    tree.setProperty ("name", attributeName, nullptr);

    for (const auto& name : SideFile::sortedNames (getNames()))
    {
        juce::ValueTree item ("item");
        item.setProperty ("name", name, nullptr);
        tree.appendChild (item, nullptr);
    }

    return tree;
}

bool ContentSource::UserAttributes::save()
{
    const juce::ScopedLock sl (lock);

    if (! isEnabled() || file == juce::File())
        return false;

    // No pending edits means nothing is written, and the save counts as successful.
    if (changes.empty())
        return true;

    const auto contents = SideFile::read (file, attributesTag);

    // An unreadable file is left untouched; the edits are rolled back and reported with an empty
    // reason.
    if (! contents.usable)
        return undoChanges ({});

    // Map keys are unique, so a name listed twice in the file is written once.
    std::map<juce::String, bool> merged;

    if (contents.root != nullptr)
        for (const auto* child : contents.root->getChildWithTagNameIterator ("item"))
            merged[child->getStringAttribute ("name")] = true;

    for (const auto& [name, on] : changes)
    {
        if (on)
            merged[name] = true;
        else
            merged.erase (name);
    }

    juce::StringArray names;

    for (const auto& entry : merged)
        names.add (entry.first);

    juce::XmlElement root (attributesTag);
    root.setAttribute ("name", attributeName);

    for (const auto& name : SideFile::sortedNames (names))
        root.createNewChildElement ("item")->setAttribute ("name", name);

    if (! FileNames::ensureFolder (file.getParentDirectory()) || ! SafeXml::writeFile (root, file))
        return undoChanges (RegularFile::describeLastFailure());

    changes.clear();
    beforeChanges.clear();
    return true;
}

// Only the names that were edited are restored; the rest of members is kept as it is. Both records
// are cleared, so a later save writes nothing of this batch.
bool ContentSource::UserAttributes::undoChanges (const juce::String& reason)
{
    for (const auto& [name, held] : beforeChanges)
    {
        if (held)
            members[name] = true;
        else
            members.erase (name);
    }

    changes.clear();
    beforeChanges.clear();
    owner.saveFailed (file, reason);
    return false;
}

void ContentSource::UserAttributes::flush()
{
    if (isUpdatePending())
    {
        cancelPendingUpdate();
        handleDeferredUpdate();
    }
}

void ContentSource::UserAttributes::handleDeferredUpdate()
{
    // A set with no file skips the save and only notifies.
    if (getFile() != juce::File())
        save();

    if (onChange)
        onChange();
}
