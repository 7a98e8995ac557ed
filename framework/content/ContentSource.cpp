/*
 * Implements the base content source: neutral storage defaults, searching and lookup over the item
 * list, and the merge of user tags, favourites and pinned marks into the items. refresh scans
 * through the subclass, loads the side files and strips the user tags it merged last time. It then
 * rebuilds the tag unions and sets the favourite and pinned flags. Changes that need a new listing
 * go through requestRefresh, which folds requests into one asynchronous refresh, and failed saves
 * from any thread are queued under their own lock and reported later through onSaveFailed.
 */
#include "framework/content/ContentSource.h"

#include "framework/content/FileNames.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/RegularFile.h"
#include "framework/core/UniqueName.h"

#include <algorithm>

namespace
{
    juce::File sideFile (BasePlugin* owner, int contentType, const juce::String& sourceName, const char* extension)
    {
        // Without an owner, or when the owner gives no settings folder, the result is the empty
        // File.
        if (owner == nullptr)
            return {};

        const auto folder = owner->getContentSettingsFolder (contentType);
        return folder == juce::File() ? juce::File() : folder.getChildFile (sourceName + extension);
    }

    bool satisfiesFilter (const ContentItem& item, const FilterDesign& filter)
    {
        for (const auto& group : filter.groups)
        {
            // A group with no tags puts no condition on the item.
            if (group.tags.isEmpty())
                continue;

            // all == 1 needs every tag of the group, and any other value lets containsAnyOf
            // decide. Example: group {warm, pad} passes tags {pad} only when all is not 1.
            if (group.all == 1)
            {
                for (const auto& tag : group.tags)
                    if (! item.info.tags.contains (tag))
                        return false;
            }
            else if (! containsAnyOf (item.info.tags, group.tags))
            {
                return false;
            }
        }

        return true;
    }

    juce::String sortKey (const juce::String& name)
    {
        const auto slash = name.lastIndexOfChar ('/');
        // Example: "Factory/Pad" gives "Pad"; a name with no slash is kept whole.
        return slash < 0 ? name : name.substring (slash + 1);
    }
}

//==============================================================================
ContentSource::ContentSource (BasePlugin* ownerToUse, const juce::String& nameToUse, int contentTypeToUse,
                              bool readOnlyToUse, bool taggingEnabledToUse)
    : owner (ownerToUse),
      name (nameToUse),
      contentType (contentTypeToUse),
      readOnly (readOnlyToUse),
      taggingEnabled (taggingEnabledToUse),
      userTagging (*this, taggingEnabledToUse ? sideFile (ownerToUse, contentTypeToUse, nameToUse, taggingExtension)
                                              : juce::File()),
      favourites (*this, "favorites", sideFile (ownerToUse, contentTypeToUse, nameToUse, favouritesExtension)),
      pinned (*this, "pinned", {}),
      refreshNotification ([this] { refresh (forceRescan.load()); }),
      failedSavesNotification ([this] { reportFailedSaves(); })
{
    // Each asynchronous save of the pinned marks brings the items' pinned flags up to date.
    pinned.onChange = [this] { updatePinnedFlags(); };
}

ContentSource::~ContentSource()
{
    // The callbacks go first, so the flush below neither updates flags on a source being torn down
    // nor calls a listener.
    pinned.onChange = nullptr;
    onSaveFailed = nullptr;

    // While every member still lives: a failed save reports to this source.
    flushPendingSaves();

    // Only what changed is written, so a source that never loaded its marks cannot erase them.
    if (readOnly)
        userTagging.save();

    favourites.save();

    // Last: a save that failed above asked for a refresh and a report, and neither may reach a
    // source whose own class is gone already.
    refreshNotification.cancelPendingUpdate();
    failedSavesNotification.cancelPendingUpdate();
}

//==============================================================================
juce::ValueTree ContentSource::getState()
{
    juce::ValueTree state (stateType);
    state.setProperty ("name", name, nullptr);
    // The state holds the source's name and the pinned marks as a child; setState checks that
    // name.
    state.appendChild (pinned.toValueTree(), nullptr);
    return state;
}

void ContentSource::setState (const juce::ValueTree& tree)
{
    // A tree of another type, or one made for a source of another name, is ignored.
    if (! tree.isValid() || ! tree.hasType (stateType) || tree.getProperty ("name").toString() != name)
        return;

    // The flags are set here because onChange runs only after an asynchronous save.
    pinned.fromValueTree (tree.getChildWithName (attributesTag), getItemNames());
    updatePinnedFlags();
}

// A read-only source can neither rename nor delete, and keeps tags beside its items rather than in
// them.
bool ContentSource::canRenameItems() const                 { return ! readOnly; }
bool ContentSource::canDeleteItems() const                 { return ! readOnly; }
bool ContentSource::storesTagsInItems() const              { return ! readOnly; }
bool ContentSource::isRemovable() const                    { return false; }
bool ContentSource::acceptsImports() const                 { return false; }
juce::String ContentSource::getFileExtensions() const      { return {}; }
juce::String ContentSource::getDefaultItemDescription() const { return {}; }
juce::String ContentSource::getDisplayName() const         { return name; }
void ContentSource::selectionChanged()                     {}
juce::StringArray ContentSource::getBuiltInTags() const    { return {}; }
juce::String ContentSource::getRemoveQuestion() const      { return {}; }
juce::String ContentSource::getNameRefusal (const juce::String& itemName) const  { return FileNames::getRefusal ({}, itemName); }
bool ContentSource::loadItem (ContentItem*)                { return false; }
bool ContentSource::loadFromText (const juce::String&)     { return false; }
bool ContentSource::writeItemTags (const juce::String&, const juce::StringArray&)  { return false; }
bool ContentSource::writeItemAuthor (const juce::String&, const juce::String&)     { return false; }
bool ContentSource::writeItemDesc (const juce::String&, const juce::String&)       { return false; }
bool ContentSource::renameItem (const juce::String&, const juce::String&)          { return false; }
bool ContentSource::deleteItem (ContentItem*)              { return false; }
bool ContentSource::createItem (const juce::String&)       { return false; }
bool ContentSource::overwriteItem (const juce::String&)    { return false; }
bool ContentSource::addItemFromFile (const juce::File&, const juce::String&)       { return false; }
bool ContentSource::isNameTaken (const juce::String& itemName) const               { return findItem (itemName) != nullptr; }
juce::String ContentSource::readItemText (const juce::String&)                     { return {}; }
juce::File ContentSource::exportItem (const juce::String&, const juce::File&)      { return {}; }
juce::String ContentSource::getCurrentStateText()          { return {}; }
bool ContentSource::clearModifiedMarks (const juce::String&) { return false; }
bool ContentSource::rewriteItem (const juce::String&)      { return false; }

juce::StringArray ContentSource::getItemNames()
{
    // The lock spans the whole copy, so the names come from one state of the list.
    const juce::ScopedLock sl (items.getLock());
    juce::StringArray names;

    for (auto* item : items.getAll())
        names.add (item->name);

    return names;
}

juce::Array<ContentItem*> ContentSource::search (const FilterDesign& filter, const juce::String& text,
                                                 bool favouritesOnly, bool pinnedOnly)
{
    juce::Array<ContentItem*> result;

    // An unselected source contributes no results.
    if (! selected)
        return result;

    const juce::ScopedLock sl (items.getLock());

    for (auto* item : items.getAll())
    {
        // All conditions must hold; the text matches anywhere in the name, ignoring case.
        if ((pinnedOnly && ! item->pinned)
            || (favouritesOnly && ! item->favourite)
            || (text.isNotEmpty() && ! item->name.containsIgnoreCase (text))
            || ! satisfiesFilter (*item, filter))
            continue;

        result.add (item);
    }

    return result;
}

//==============================================================================
void ContentSource::refresh (bool force)
{
    // scan runs first, so the marks below are read against the new names.
    scan (force);

    const auto names = getItemNames();
    // User tags come from the side file only when the items cannot store tags and tagging is on.
    const auto tagItems = ! storesTagsInItems() && taggingEnabled;

    // Pending saves go out before the files are read again, so no edit is lost.
    if (tagItems)
        userTagging.load (names);

    favourites.load (names);

    {
        const juce::ScopedLock sl (items.getLock());

        for (auto* item : items.getAll())
        {
            // Example: the last refresh merged "warm" into Pad, and the user has removed it since.
            // Stripping it here keeps it from lingering when Pad was not rescanned. A tag Pad
            // carried itself was never recorded, so it stays.
            const auto applied = appliedUserTags.find (item->name);

            if (applied != appliedUserTags.end())
                for (const auto& tag : applied->second)
                    item->info.tags.removeString (tag);
        }

        appliedUserTags.clear();
        contentTags.clear();

        // Taken after the strip and before the merge, so contentTags is the union of the tags the
        // items carry themselves.
        for (auto* item : items.getAll())
            for (const auto& tag : item->info.tags)
                contentTags.addIfNotAlreadyThere (tag);

        if (tagItems)
        {
            userTags.clear();

            for (auto* item : items.getAll())
            {
                for (const auto& tag : userTagging.get (item->name))
                {
                    userTags.addIfNotAlreadyThere (tag);

                    // A tag the item already has is not recorded as applied, so the next strip
                    // leaves it on the item.
                    if (item->info.tags.contains (tag))
                        continue;

                    item->info.tags.add (tag);
                    appliedUserTags[item->name].add (tag);
                }
            }
        }

        for (auto* item : items.getAll())
            item->favourite = favourites.contains (item->name);
    }

    updatePinnedFlags();

    if (onContentChanged)
        onContentChanged();
}

void ContentSource::requestRefresh (bool force)
{
    // Stored before the trigger; a later request overwrites it, so the refresh uses the last value
    // given.
    forceRescan = force;
    refreshNotification.triggerUpdate();
}

ContentItem* ContentSource::findItem (const juce::String& itemName) const
{
    if (itemName.isEmpty())
        return nullptr;

    const juce::ScopedLock sl (items.getLock());

    for (auto* item : items.getAll())
        if (item->name.equalsIgnoreCase (itemName))
            return item;

    return nullptr;
}

ContentItem* ContentSource::findExactItem (const juce::String& itemName) const
{
    const juce::ScopedLock sl (items.getLock());

    for (auto* item : items.getAll())
        if (item->name == itemName)
            return item;

    return nullptr;
}

ContentItem* ContentSource::findRecord (const juce::String& itemName) const
{
    // One lock spans both lookups, so they see the same list.
    const juce::ScopedLock sl (items.getLock());

    // Example: with Pad and pad both listed, "pad" gives pad itself, while "PAD" gives whichever
    // of the two comes first in the list.
    if (auto* exact = findExactItem (itemName))
        return exact;

    return findItem (itemName);
}

bool ContentSource::loadItemByName (const juce::String& itemName)
{
    auto* item = findItem (itemName);

    // The item must belong to this source and still be in its list.
    if (item == nullptr || item->source != this || ! items.contains (item))
        return false;

    return loadItem (item);
}

bool ContentSource::saveCurrentAs (const juce::String& itemName)
{
    // Only a failure of the file system on the way leaves a reason, never an earlier call's.
    RegularFile::setLastFailure (0);

    const auto* existing = findItem (itemName);
    const auto oldName = existing != nullptr ? existing->name : juce::String();
    // Example: Pad is listed and the user saves as PAD; overwriteItem is used, and the marks then
    // move from Pad to PAD.
    const auto caseOnly = existing != nullptr && oldName != itemName;

    const auto ok = existing != nullptr ? overwriteItem (itemName) : createItem (itemName);

    if (! ok)
        return false;

    if (caseOnly)
    {
        pinned.rename (oldName, itemName);
        favourites.rename (oldName, itemName);
    }

    requestRefresh (false);
    return true;
}

juce::String ContentSource::importFile (const juce::File& file)
{
    // A file refused for what it holds leaves no reason; a write that failed leaves its own.
    RegularFile::setLastFailure (0);

    if (readOnly)
        return {};

    // Taken as addItemFromFile counts it, so that a file whose name an item has in another
    // letter case, or a folder has, gets a free name rather than being refused.
    const auto newName = makeUniqueName (file.getFileNameWithoutExtension(),
                                         [this] (const juce::String& candidate) { return isNameTaken (candidate); });

    if (! addItemFromFile (file, newName))
        return {};

    requestRefresh (false);
    return newName;
}

bool ContentSource::removeItem (const juce::String& itemName)
{
    if (readOnly)
        return false;

    juce::String removedName;

    {
        // Held across find, delete and removal so a reader on the message thread never sees the
        // record after its file is gone, and never while it is being taken out.
        const juce::ScopedLock sl (items.getLock());
        // deleteItem runs under the lock before the record leaves the list, so a failed delete
        // leaves the record where it was.
        auto* item = findRecord (itemName);

        if (item == nullptr || ! deleteItem (item))
            return false;

        // The name is copied first, because on the message thread remove frees the record at once.
        removedName = item->name;
        items.remove (item);
    }

    // The marks are kept under the record's own spelling.
    pinned.set (removedName, false);
    favourites.set (removedName, false);
    requestRefresh (false);
    return true;
}

bool ContentSource::setItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    if (! taggingEnabled)
        return false;

    bool ok = true;

    // When the items store their tags, only a failed write stops the refresh; the side-file path
    // always goes on to it.
    if (storesTagsInItems())
    {
        ok = writeItemTags (itemName, tags);
    }
    else
    {
        // The side file keeps what subtractTags leaves after taking out the built-in tags; when
        // nothing is left, the entry is removed rather than stored empty.
        const auto extra = subtractTags (tags, getBuiltInTags());

        if (extra.isEmpty())
            userTagging.remove (itemName);
        else
            userTagging.set (itemName, extra);
    }

    if (! ok)
        return false;

    requestRefresh (false);
    return true;
}

juce::Array<ContentItem*> ContentSource::getAllItems() const
{
    return items.getAll();
}

void ContentSource::updatePinnedFlags()
{
    const juce::ScopedLock sl (items.getLock());

    // Pinned marks are matched by exact name.
    for (auto* item : items.getAll())
        item->pinned = pinned.contains (item->name);
}

void ContentSource::saveFailed (const juce::File& file, const juce::String& reason)
{
    {
        const juce::ScopedLock sl (failedSavesLock);

        // Only the first failure per file is queued, with its reason; later ones for the same file
        // are dropped until the report.
        if (std::none_of (failedSaves.begin(), failedSaves.end(), [&file] (const FailedSave& failed) { return failed.file == file; }))
            failedSaves.push_back ({ file, reason });
    }

    // The items take back what the files hold.
    refreshNotification.triggerUpdate();
    // Both notifications are delivered asynchronously, so this may be called on any thread.
    failedSavesNotification.triggerUpdate();
}

void ContentSource::reportFailedSaves()
{
    std::vector<FailedSave> failures;

    {
        const juce::ScopedLock sl (failedSavesLock);
        // Swapped out under the lock, so onSaveFailed runs without it, and a save failing
        // meanwhile is queued for the next report.
        failures.swap (failedSaves);
    }

    for (const auto& failure : failures)
        if (onSaveFailed)
            onSaveFailed (failure.file, failure.reason);
}

void ContentSource::flushPendingSaves()
{
    userTagging.flush();
    favourites.flush();
    pinned.flush();
}

//==============================================================================
int compareContentItems (const ContentItem* a, const ContentItem* b)
{
    // compareNatural with false ignores case. Example: Factory/Pad from a package (kind 1) and Pad
    // from a user folder (kind 3) tie by name, and -2 puts the package's item first.
    const auto byName = sortKey (a->name).compareNatural (sortKey (b->name), false);

    if (byName != 0)
        return byName;

    // An item with no source counts as kind 0, before every Kind.
    const auto kindOf = [] (const ContentItem* item) { return item->source != nullptr ? item->source->getKind() : 0; };
    return kindOf (a) - kindOf (b);
}

bool replaceTag (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag)
{
    const auto index = tags.indexOf (oldTag);

    // Example: {a, b} with a replaced by c gives {c, b}; replacing a by b is refused since b is
    // listed, and the list stays as it was.
    if (index < 0 || tags.contains (newTag))
        return false;

    tags.set (index, newTag);
    return true;
}
