/*
 * Presents a user-chosen folder tree as a content source of sample files whose extensions match a
 * given list. A scan walks the tree under the root to collect item names relative to it, reloads
 * the author and description side files against those names, then lists either the current
 * folder's entries (when the source is selected) or only the names that carry a mark or a text.
 * Authors and descriptions live in TextSideFile objects that save after a deferred update and roll
 * back when a save fails. Side files are taken from inside the root when present, otherwise from a
 * per-uuid file in the owner's content settings folder. Item names are turned back into files only
 * while they stay under the root.
 */
#include "framework/content/UserPathContent.h"

#include "framework/content/FileNames.h"
#include "framework/content/SideFile.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
    // An empty File here makes every side file derived from it empty too, so those files are never
    // saved.
    juce::File settingsBaseFor (BasePlugin* owner, int contentType, const juce::String& uuid)
    {
        if (owner == nullptr)
            return {};

        const auto folder = owner->getContentSettingsFolder (contentType);
        return folder == juce::File() ? juce::File() : folder.getChildFile (uuid);
    }

    juce::File withExtension (const juce::File& base, const juce::String& extension)
    {
        // Appends to the whole file name. Example: base "<settings>/abc" with extension ".x" gives
        // "<settings>/abc.x".
        return base == juce::File() ? juce::File() : base.getSiblingFile (base.getFileName() + extension);
    }

    /** The folder's identity with every symbolic link resolved; empty when it cannot be found. */
    std::string realPathOf (const juce::File& folder)
    {
        std::error_code error;
        // A missing folder or a broken link makes canonical fail, and the walk then skips that
        // folder.
        const auto real = std::filesystem::canonical (std::filesystem::path (folder.getFullPathName().toStdString()), error);
        return error ? std::string() : real.string();
    }

    class TreeWalk
    {
    public:
        explicit TreeWalk (const juce::StringArray& extensionsToUse) : extensions (extensionsToUse) {}

        void walk (const juce::File& folder, int depth)
        {
            const auto real = realPathOf (folder);

            // Each real folder once: a link back up the tree ends here instead of looping.
            if (real.empty() || ! visited.insert (real).second)
                return;

            juce::Array<juce::File> subfolders;

            // Entries are sorted into subfolders and matches first; subfolders are entered only
            // after the whole folder is listed.
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            {
                const auto& file = entry.getFile();

                if (entry.isDirectory())
                    subfolders.add (file);
                else if (matches (file.getFileName()))
                    found.add (file);
            }

            // The root is depth 0; a folder at maxFolderDepth still has its files listed, but its
            // subfolders are not entered.
            if (depth < UserPathContent::maxFolderDepth)
                for (const auto& subfolder : subfolders)
                    walk (subfolder, depth + 1);
        }

        juce::Array<juce::File> found;

    private:
        bool matches (const juce::String& fileName) const
        {
            // An unfinished write the checked writer left behind is no item.
            if (RegularFile::isTemporaryName (fileName))
                return false;

            // Case is ignored only on file systems whose names are case-insensitive.
            const auto ignoreCase = ! juce::File::areFileNamesCaseSensitive();

            for (const auto& extension : extensions)
                if (fileName.matchesWildcard ("*" + extension, ignoreCase))
                    return true;

            return false;
        }

        // Held by reference, so the walk must not outlive the array it was given.
        const juce::StringArray& extensions;
        // Canonical paths of the folders already entered.
        std::set<std::string> visited;
    };
}

//==============================================================================
UserPathContent::TextSideFile::TextSideFile (const char* rootTagToUse, const char* textAttributeToUse)
    : rootTag (rootTagToUse), textAttribute (textAttributeToUse)
{
}

UserPathContent::TextSideFile::~TextSideFile()
{
    // Its owner's own part is gone by now.
    onSaveFailed = nullptr;
    // With the callback cleared, a save that fails here reports to no one.
    flush();
}

void UserPathContent::TextSideFile::setFile (const juce::File& newFile)
{
    // A pending edit is saved to the old file before the path changes.
    flush();
    file = newFile;
}

void UserPathContent::TextSideFile::load (const juce::StringArray& itemNames)
{
    // An edit still waiting for its save must reach the file before it is read back.
    flush();
    // Cleared even when there is no file, so a source without one shows no texts.
    entries.clear();

    if (file == juce::File())
        return;

    const auto contents = SideFile::read (file, rootTag);

    if (contents.root != nullptr)
        for (const auto* child : contents.root->getChildWithTagNameIterator ("item"))
            entries[child->getStringAttribute ("name")] = child->getStringAttribute (textAttribute);

    if (! itemNames.isEmpty())
        removeUnlistedNames (itemNames);

    // The snapshot that undoChanges returns to.
    storedEntries = entries;
}

bool UserPathContent::TextSideFile::save()
{
    // Cancelled so that a direct save is not repeated by a deferred one.
    cancelPendingUpdate();

    if (file == juce::File())
        return false;

    // A file that cannot be read may hold texts the user wrote: it is never written over.
    if (! SideFile::read (file, rootTag).usable)
        return undoChanges ({});

    juce::XmlElement root (rootTag);

    // The file is replaced by the whole current map, not merged with it, so names pruned at load
    // time are dropped from it.
    for (const auto& name : SideFile::sortedNames (getNames()))
    {
        auto* item = root.createNewChildElement ("item");
        item->setAttribute ("name", name);
        item->setAttribute (textAttribute, entries[name]);
    }

    if (! FileNames::ensureFolder (file.getParentDirectory()) || ! SafeXml::writeFile (root, file))
        return undoChanges (RegularFile::describeLastFailure());

    storedEntries = entries;
    return true;
}

bool UserPathContent::TextSideFile::undoChanges (const juce::String& reason)
{
    // Every unsaved edit is lost, not only the one that failed.
    entries = storedEntries;

    if (onSaveFailed)
        onSaveFailed (file, reason);

    return false;
}

void UserPathContent::TextSideFile::write (const juce::String& itemName, const juce::String& text)
{
    // An empty text removes the entry, so it is not written.
    if (text.isEmpty())
        entries.erase (itemName);
    else
        entries[itemName] = text;

    triggerUpdate();
}

void UserPathContent::TextSideFile::flush()
{
    if (isUpdatePending())
        save();
}

juce::String UserPathContent::TextSideFile::get (const juce::String& itemName) const
{
    const auto entry = entries.find (itemName);
    return entry != entries.end() ? entry->second : juce::String();
}

juce::StringArray UserPathContent::TextSideFile::getNames() const
{
    juce::StringArray names;

    for (const auto& entry : entries)
        names.add (entry.first);

    return names;
}

void UserPathContent::TextSideFile::removeUnlistedNames (const juce::StringArray& itemNames)
{
    // Names must match exactly, letter case included.
    for (auto entry = entries.begin(); entry != entries.end();)
        entry = itemNames.contains (entry->first) ? std::next (entry) : entries.erase (entry);
}

//==============================================================================
UserPathContent::UserPathContent (BasePlugin* ownerToUse, const juce::String& uuid, int contentTypeToUse,
                                  const juce::File& folder, const juce::StringArray& extensions)
    : ContentSource (ownerToUse, uuid, contentTypeToUse, false, true),
      rootFolder (folder),
      currentFolder (folder),
      displayName (folder.getFileName()),
      fileExtensions (extensions),
      settingsBase (settingsBaseFor (ownerToUse, contentTypeToUse, uuid))
{
    // A root that is not a folder leaves the tagging and favourites sets with no file, so they
    // never save.
    if (rootFolder.isDirectory())
    {
        findSideFiles();
        favourites.setFile (withExtension (settingsBase, favouritesExtension));
    }
    else
    {
        userTagging.setFile ({});
        favourites.setFile ({});
    }

    // Both text files report through textsSaveFailed, which also resyncs the listed items with the
    // rolled-back texts.
    const auto reportTextsFailure = [this] (const juce::File& file, const juce::String& reason) { textsSaveFailed (file, reason); };
    authors.onSaveFailed = reportTextsFailure;
    descriptions.onSaveFailed = reportTextsFailure;

    // Remap goes through this replaceable hook, which by default opens the asynchronous chooser.
    chooseFolder = [this] (std::function<void (const juce::File&)> onChosen) { launchFolderChooser (std::move (onChosen)); };
    addMenuItems = [this] (juce::PopupMenu& menu) { menu.addItem (remapItemText, [this] { remap(); }); };
}

UserPathContent::~UserPathContent()
{
    // The chooser goes first, so its pending callback, which reaches this source, cannot run
    // during destruction.
    folderChooser.reset();

    // Only edits are written back: a source that was never scanned holds empty maps, and saving
    // them would erase what the files hold.
    authors.flush();
    descriptions.flush();
}

void UserPathContent::findSideFiles()
{
    authors.setFile (findSideFile (authorExtension));
    descriptions.setFile (findSideFile (descExtension));
    userTagging.setFile (findSideFile (taggingExtension));
}

juce::File UserPathContent::findSideFile (const juce::String& extension) const
{
    // A file named by the extension inside the root wins over the settings copy.
    if (const auto inside = rootFolder.getChildFile (extension); inside.existsAsFile())
        return inside;

    return withExtension (settingsBase, extension);
}

//==============================================================================
juce::String UserPathContent::getRelativeItemName (const juce::File& file) const
{
    // Files outside the root get an empty name, which every caller skips.
    if (! file.isAChildOf (rootFolder))
        return {};

    // Example: with root C:\S, the file C:\S\drums\kick.wav gives "drums/kick.wav" on every
    // platform.
    const auto relative = file.getRelativePathFrom (rootFolder);
   #if JUCE_WINDOWS
    return relative.replaceCharacter ('\\', '/');
   #else
    return relative;
   #endif
}

juce::File UserPathContent::resolveItemName (const juce::String& itemName) const
{
    if (itemName.isEmpty() || itemName == parentItemName || rootFolder == juce::File())
        return {};

    // Names come from side files and saved states too: ".." or an absolute name must not leave
    // the root.
    const auto file = rootFolder.getChildFile (itemName);
    // Example: "../x.wav" resolves outside the root and gives an empty File.
    return file.isAChildOf (rootFolder) ? file : juce::File();
}

void UserPathContent::setCurrentDirectory (const juce::File& folder)
{
    // Any folder outside the root, an empty File included, falls back to the root.
    currentFolder = (folder == rootFolder || folder.isAChildOf (rootFolder)) ? folder : rootFolder;
    requestRefresh (true);
}

//==============================================================================
juce::ValueTree UserPathContent::getState()
{
    auto state = ContentSource::getState();
    // "." stands for the root; otherwise the path is stored relative to it.
    state.setProperty ("curDir", currentFolder == rootFolder ? juce::String (".") : getRelativeItemName (currentFolder), nullptr);
    return state;
}

void UserPathContent::setState (const juce::ValueTree& tree)
{
    ContentSource::setState (tree);

    // A state saved for another source is ignored.
    if (! tree.isValid() || ! tree.hasType (stateType) || tree.getProperty ("name").toString() != name)
        return;

    const auto curDir = tree.getProperty ("curDir").toString();
    // A name that resolveItemName rejects gives an empty File, which setCurrentDirectory turns
    // into the root.
    setCurrentDirectory (curDir.isEmpty() || curDir == "." ? rootFolder : resolveItemName (curDir));
}

int UserPathContent::getKind() const                          { return userFolderKind; }
bool UserPathContent::canRenameItems() const                  { return false; }
bool UserPathContent::canDeleteItems() const                  { return false; }
bool UserPathContent::storesTagsInItems() const               { return false; }
bool UserPathContent::isRemovable() const                     { return true; }
bool UserPathContent::acceptsImports() const                  { return false; }
juce::String UserPathContent::getFileExtensions() const       { return {}; }
juce::String UserPathContent::getDefaultItemDescription() const { return {}; }
juce::String UserPathContent::getDisplayName() const          { return displayName; }
// Refreshed because the listing depends on whether the source is selected.
void UserPathContent::selectionChanged()                      { refresh (true); }
juce::StringArray UserPathContent::getBuiltInTags() const     { return {}; }
juce::StringArray UserPathContent::getItemNames()             { return itemNames; }

juce::String UserPathContent::getRemoveQuestion() const
{
    return "Do you want to remove this path?\n\nIt'll remove the reference to the path as well as all the "
           "attributes you could set as tags, author, desc, pins and favorites.";
}

bool UserPathContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    authors.write (itemName, author);
    return true;
}

bool UserPathContent::writeItemDesc (const juce::String& itemName, const juce::String& desc)
{
    descriptions.write (itemName, desc);
    return true;
}

void UserPathContent::textsSaveFailed (const juce::File& file, const juce::String& reason)
{
    {
        // Runs after undoChanges has put back the last saved texts, so each listed item shows them
        // again.
        const juce::ScopedLock sl (items.getLock());

        for (auto* item : items.getAll())
        {
            if (item->name != parentItemName)
            {
                item->info.author = authors.get (item->name);
                item->info.desc = descriptions.get (item->name);
            }
        }
    }

    saveFailed (file, reason);
}

//==============================================================================
void UserPathContent::scan (bool force)
{
    // With the current folder missing, nothing happens and the scanned flag is left unchanged.
    if (! currentFolder.isDirectory())
        return;

    if (force)
        scanned = false;

    if (scanned)
        return;

    // Names come first because the loads below prune the texts to them.
    collectItemNames();
    descriptions.load (itemNames);
    authors.load (itemNames);

    // A selected source lists the current folder; otherwise only the items that carry a mark or a
    // text.
    items.assign (selected ? listCurrentFolder() : listAttributedNames());
    scanned = true;
}

void UserPathContent::collectItemNames()
{
    itemNames.clear();

    TreeWalk walk (fileExtensions);
    walk.walk (rootFolder, 0);

    for (const auto& file : walk.found)
        if (const auto itemName = getRelativeItemName (file); itemName.isNotEmpty())
            itemNames.add (itemName);
}

ContentItem UserPathContent::makeItem (const juce::String& itemName, bool isFolder)
{
    ContentItem item;
    item.source = this;
    item.name = itemName;
    item.isFolder = isFolder ? 1 : 0;

    // The parent entry never carries texts.
    if (itemName != parentItemName)
    {
        item.info.author = authors.get (itemName);
        item.info.desc = descriptions.get (itemName);
    }

    return item;
}

std::vector<ContentItem> UserPathContent::listCurrentFolder()
{
    std::vector<ContentItem> records;

    // The parent entry is added only away from the root, comparing paths without regard to case.
    if (! currentFolder.getFullPathName().equalsIgnoreCase (rootFolder.getFullPathName()))
        records.push_back (makeItem (parentItemName, true));

    currentListing.clear();

    for (const auto& entry : juce::RangedDirectoryIterator (currentFolder, false, "*", juce::File::findFilesAndDirectories))
        currentListing.add (entry.getFile());

    for (const auto& file : currentListing)
    {
        const auto isFolder = file.isDirectory();

        // Folders are always listed. A file needs its extension, dot included, to be exactly in
        // fileExtensions, and must not have a temporary name.
        if (! isFolder && (! fileExtensions.contains (file.getFileExtension()) || RegularFile::isTemporaryName (file.getFileName())))
            continue;

        if (const auto itemName = getRelativeItemName (file); itemName.isNotEmpty())
            records.push_back (makeItem (itemName, isFolder));
    }

    return records;
}

std::vector<ContentItem> UserPathContent::listAttributedNames()
{
    // The marks are read before the listing so a first scan shows them too.
    userTagging.load (itemNames);
    favourites.load (itemNames);

    juce::StringArray names;

    // Names are merged ignoring case, so of two spellings the one from the earlier group
    // (favourites first) is kept.
    for (const auto& group : { favourites.getNames(), pinned.getNames(), userTagging.getNames(),
                               authors.getNames(), descriptions.getNames() })
        for (const auto& itemName : group)
            names.addIfNotAlreadyThere (itemName, true);

    std::vector<ContentItem> records;

    // Listed in natural order, all as files.
    for (const auto& itemName : SideFile::sortedNames (names))
        records.push_back (makeItem (itemName, false));

    return records;
}

//==============================================================================
bool UserPathContent::loadItem (ContentItem* item)
{
    // Succeeds once the file exists, even with no owner to load it.
    if (item == nullptr || ! resolveItemName (item->name).existsAsFile())
        return false;

    const auto reference = getSampleReference (item->name);

    if (owner != nullptr)
        owner->loadSampleFromBrowser (reference.path);

    return true;
}

SampleReference UserPathContent::getSampleReference (const juce::String& itemName)
{
    const auto file = resolveItemName (itemName);

    if (! file.existsAsFile())
        return {};

    SampleReference reference;
    // The path uses "/" separators, while origin keeps the full native path.
    reference.path = SampleFiles::toStoredPath (file.getFullPathName());
    reference.info.origin = file.getFullPathName();
    return reference;
}

//==============================================================================
void UserPathContent::remap()
{
    if (chooseFolder)
        chooseFolder ([this] (const juce::File& chosen) { remapTo (chosen); });
}

void UserPathContent::launchFolderChooser (std::function<void (const juce::File&)> onChosen)
{
    folderChooser = std::make_unique<juce::FileChooser> ("Choose folder",
                                                         juce::File::getSpecialLocation (juce::File::userDesktopDirectory));

    // Owned by the source, so the callback never outlives it.
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                {
                                    onChosen (chooser.getResult());
                                });
}

void UserPathContent::remapTo (const juce::File& chosen)
{
    // An empty choice, a non-folder, or the current root (case ignored) changes nothing.
    if (chosen == juce::File() || ! chosen.isDirectory()
        || chosen.getFullPathName().equalsIgnoreCase (rootFolder.getFullPathName()))
        return;

    // The owner must accept the new folder first; otherwise the source is left as it was.
    if (owner == nullptr || ! owner->setUserContentPathFolder (name, chosen.getFullPathName()))
        return;

    rootFolder = chosen;
    currentFolder = chosen;
    displayName = chosen.getFileName();
    // setFile flushes pending edits to the old side files before switching to the new ones.
    findSideFiles();
    // findSideFiles does not cover favourites, which always live in the settings folder.
    favourites.setFile (withExtension (settingsBase, favouritesExtension));

    if (onSourceChanged)
        onSourceChanged();

    requestRefresh (true);
}

void UserPathContent::deleteSideFiles()
{
    // Paths are captured before the objects lose them.
    const juce::File files[] { authors.getFile(), descriptions.getFile(), userTagging.getFile(), favourites.getFile() };

    authors.cancel();
    descriptions.cancel();
    // After setFile({}) a save writes nothing, since every save returns early with no file.
    authors.setFile ({});
    descriptions.setFile ({});
    userTagging.setFile ({});
    favourites.setFile ({});

    // Empty entries stand for side files that never had a path.
    for (const auto& file : files)
        if (file != juce::File())
            file.deleteFile();
}
