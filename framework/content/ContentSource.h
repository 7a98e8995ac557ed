#pragma once

#include "framework/content/ContentItem.h"
#include "framework/content/FilterDesign.h"
#include "framework/core/AsyncNotification.h"
#include "framework/core/DeferredUpdater.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class BasePlugin;

namespace juce { class PopupMenu; }

/**
    A named, flat list of the items of one content type, with the user's tags, favourites and
    pinned marks kept beside them. Subclasses store the items (a folder, a package); every storage
    operation has a neutral default here.

    Threads: created, refreshed, searched and changed on the message thread, except removeItem,
    which the browser's delete job calls from its worker thread. The item list takes its own lock
    for every read and change, and the three mark holders take theirs.
*/
class ContentSource
{
public:
    static constexpr const char* stateType = "ContentSource";
    static constexpr const char* taggingTag = "UserTagging";
    static constexpr const char* taggingExtension = ".tagging";
    static constexpr const char* attributesTag = "UserAttributes";
    static constexpr const char* favouritesExtension = ".favorites";
    static constexpr const char* descTag = "UserDesc";
    static constexpr const char* descExtension = ".desc";
    static constexpr const char* authorTag = "UserAuthor";
    static constexpr const char* authorExtension = ".author";
    static constexpr const char* packageDescEntry = "__desc__";

    enum Kind { packageKind = 1, directoryKind = 2, userFolderKind = 3 };

    //==============================================================================
    /**
        User tags per exact item name, kept in a ".tagging" side file.

        Saving writes only the entries changed since the last load, merged into what the file holds
        then, so two instances sharing the file keep each other's entries; a file that exists but
        cannot be read is never replaced. Changes save themselves later on the message thread.
    */
    class UserTagging final : private DeferredUpdater
    {
    public:
        UserTagging (ContentSource& owner, const juce::File& file);
        ~UserTagging() override;

        void setFile (const juce::File& newFile);
        [[nodiscard]] juce::File getFile() const;

        /** Runs a pending save first. An unreadable file leaves the map empty. An empty names list
            keeps every entry. */
        void load (const juce::StringArray& names);
        /** False when tagging is off, nothing could be written, or the file is unreadable. True
            with nothing written when nothing changed. When the file could not take the changes,
            they are undone and the owner told. */
        bool save();

        [[nodiscard]] juce::StringArray get (const juce::String& name) const;
        [[nodiscard]] bool contains (const juce::String& name) const;
        void set (const juce::String& name, const juce::StringArray& tags);
        void remove (const juce::String& name);
        [[nodiscard]] juce::StringArray getNames() const;

        /** Runs a pending save now. */
        void flush();

    private:
        void handleDeferredUpdate() override;
        [[nodiscard]] bool isEnabled() const;
        void noteChange (const juce::String& name);
        /** reason: why the file could not take them, in words for the user; may be empty. */
        bool undoChanges (const juce::String& reason);

        ContentSource& owner;
        juce::CriticalSection lock;
        juce::File file;
        std::map<juce::String, juce::StringArray> tags;
        std::map<juce::String, std::optional<juce::StringArray>> changes;
        // What each changed entry held before its first unsaved change: a failed save goes back to it.
        std::map<juce::String, std::optional<juce::StringArray>> beforeChanges;
    };

    //==============================================================================
    /**
        A set of exact item names: the favourites (with a ".favorites" side file) or the pinned
        marks (kept in the source's state only). Saves like UserTagging: changes only, merged.
    */
    class UserAttributes final : private DeferredUpdater
    {
    public:
        UserAttributes (ContentSource& owner, const juce::String& attributeName, const juce::File& file);
        ~UserAttributes() override;

        /** Message thread: called after every asynchronous save. */
        std::function<void()> onChange;

        void setFile (const juce::File& newFile);
        [[nodiscard]] juce::File getFile() const;
        [[nodiscard]] const juce::String& getAttributeName() const noexcept  { return attributeName; }

        [[nodiscard]] bool contains (const juce::String& name) const;
        /** Returns the new state: true when the name is now held. */
        bool toggle (const juce::String& name);
        /** Returns on. */
        bool set (const juce::String& name, bool on);
        /** Only when old is held. */
        void rename (const juce::String& oldName, const juce::String& newName);
        [[nodiscard]] juce::StringArray getNames() const;

        /** Runs a pending save first; reads the file (without one, does nothing). */
        void load (const juce::StringArray& names);
        /** Reads at most maxMarks entries: far more than any list of items shows. */
        void fromValueTree (const juce::ValueTree& tree, const juce::StringArray& names);
        static constexpr int maxMarks = 100000;
        [[nodiscard]] juce::ValueTree toValueTree() const;
        /** False without a file, when the write failed or the file is unreadable; true with
            nothing written when nothing changed. When the file could not take the changes, they
            are undone and the owner told. */
        bool save();

        /** Runs a pending save (and onChange) now. */
        void flush();

    private:
        void handleDeferredUpdate() override;
        void change (const juce::String& name, bool on);
        [[nodiscard]] bool isEnabled() const;
        /** reason: why the file could not take them, in words for the user; may be empty. */
        bool undoChanges (const juce::String& reason);

        ContentSource& owner;
        const juce::String attributeName;
        mutable juce::CriticalSection lock;
        juce::File file;
        std::map<juce::String, bool> members;
        std::map<juce::String, bool> changes;
        // Whether each changed name was held before its first unsaved change.
        std::map<juce::String, bool> beforeChanges;
    };

    //==============================================================================
    ContentSource (BasePlugin* owner, const juce::String& name, int contentType, bool readOnly,
                   bool taggingEnabled);
    virtual ~ContentSource();

    ContentSource (const ContentSource&) = delete;
    ContentSource& operator= (const ContentSource&) = delete;

    //==============================================================================
    // Storage, answered by the subclass

    [[nodiscard]] virtual juce::ValueTree getState();
    virtual void setState (const juce::ValueTree& tree);
    /** Second key of the item order: see Kind. */
    [[nodiscard]] virtual int getKind() const = 0;
    [[nodiscard]] virtual bool canRenameItems() const;
    [[nodiscard]] virtual bool canDeleteItems() const;
    [[nodiscard]] virtual bool storesTagsInItems() const;
    [[nodiscard]] virtual bool isRemovable() const;
    [[nodiscard]] virtual bool acceptsImports() const;
    /** ";"-joined extensions of importable files. */
    [[nodiscard]] virtual juce::String getFileExtensions() const;
    [[nodiscard]] virtual juce::String getDefaultItemDescription() const;
    [[nodiscard]] virtual juce::String getDisplayName() const;
    virtual void selectionChanged();
    /** Tags the items carry by themselves, which a user cannot take away. */
    [[nodiscard]] virtual juce::StringArray getBuiltInTags() const;
    /** Empty unless the source is selected; items in list order. */
    [[nodiscard]] virtual juce::Array<ContentItem*> search (const FilterDesign& filter, const juce::String& text,
                                                          bool favouritesOnly, bool pinnedOnly);
    [[nodiscard]] virtual juce::StringArray getItemNames();
    [[nodiscard]] virtual juce::String getRemoveQuestion() const;
    /** Why an item could not be stored under this name, in words for the user (a name its file
        system cannot hold); empty when it could. Prompts for a new name ask it. */
    [[nodiscard]] virtual juce::String getNameRefusal (const juce::String& itemName) const;
    /** Rebuilds the item list from storage (through items.assign, so kept items keep their storage). */
    virtual void scan (bool force) = 0;
    [[nodiscard]] virtual bool loadItem (ContentItem* item);
    [[nodiscard]] virtual bool loadFromText (const juce::String& text);
    [[nodiscard]] virtual bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags);
    [[nodiscard]] virtual bool writeItemAuthor (const juce::String& itemName, const juce::String& author);
    [[nodiscard]] virtual bool writeItemDesc (const juce::String& itemName, const juce::String& desc);
    /** False when the item keeps its name; a failure of the file system then leaves its reason
        on this thread (RegularFile::describeLastFailure). */
    [[nodiscard]] virtual bool renameItem (const juce::String& oldName, const juce::String& newName);
    [[nodiscard]] virtual bool deleteItem (ContentItem* item);
    /** Stores the plug-in's current state as a new item. */
    [[nodiscard]] virtual bool createItem (const juce::String& itemName);
    /** Stores the plug-in's current state over the item listed under that name (ignoring case). */
    [[nodiscard]] virtual bool overwriteItem (const juce::String& itemName);
    /** Imports the file as a new item of that name; refused when the name is taken (isNameTaken). */
    [[nodiscard]] virtual bool addItemFromFile (const juce::File& file, const juce::String& itemName);
    /** Whether a new item cannot have this name because something has it already: here an item
        listed under it ignoring case (findItem); a subclass adds what its storage holds. */
    [[nodiscard]] virtual bool isNameTaken (const juce::String& itemName) const;
    [[nodiscard]] virtual juce::String readItemText (const juce::String& itemName);
    /** The new file, or the empty File. */
    [[nodiscard]] virtual juce::File exportItem (const juce::String& itemName, const juce::File& folder);
    [[nodiscard]] virtual juce::String getCurrentStateText();
    [[nodiscard]] virtual bool clearModifiedMarks (const juce::String& itemName);
    /** Any thread (the browser's rewrite job): reads the item and stores it again in the current
        format, without its modified marks and without touching the plug-in. False, with the item
        left as it was, when it cannot be read. */
    [[nodiscard]] virtual bool rewriteItem (const juce::String& itemName);

    //==============================================================================
    // Operations (message thread unless said otherwise)

    /** Synchronous: scan, tag unions, user tags, favourites, pinned flags, onContentChanged. */
    void refresh (bool force);
    /** Any number of requests before delivery fold into one refresh with the last force value. */
    void requestRefresh (bool force);
    /** First item whose name equals the argument ignoring case; null for an empty name. */
    [[nodiscard]] ContentItem* findItem (const juce::String& itemName) const;
    /** The item listed under exactly that name, else null. Names that differ only in letter case
        are two items on a case-sensitive file system. */
    [[nodiscard]] ContentItem* findExactItem (const juce::String& itemName) const;
    /** The exact match when there is one, else findItem. */
    [[nodiscard]] ContentItem* findRecord (const juce::String& itemName) const;
    [[nodiscard]] bool loadItemByName (const juce::String& itemName);
    /** False when the state could not be stored; a failure of the file system then leaves its
        reason on this thread (RegularFile::describeLastFailure), a refused name none. */
    [[nodiscard]] bool saveCurrentAs (const juce::String& itemName);
    /** The new item's name, or empty text: the file's name, or the first "name (n)" that is not
        taken (isNameTaken). A file refused for what it holds leaves no reason on this thread; one
        the source failed to write leaves the file system's (as saveCurrentAs). */
    [[nodiscard]] juce::String importFile (const juce::File& file);
    /** Any thread (the browser's delete job). Removes the item findRecord answers, and its marks. */
    [[nodiscard]] bool removeItem (const juce::String& itemName);
    [[nodiscard]] bool setItemTags (const juce::String& itemName, const juce::StringArray& tags);
    [[nodiscard]] juce::Array<ContentItem*> getAllItems() const;
    void updatePinnedFlags();
    /** Runs the pending saves of the three holders now. */
    void flushPendingSaves();

    [[nodiscard]] BasePlugin* getOwner() const noexcept   { return owner; }

    //==============================================================================
    std::function<void()> onContentChanged;
    std::function<void()> onSourceChanged;
    std::function<void (const juce::String& oldName, const juce::String& newName)> onItemRenamed;
    std::function<void (juce::PopupMenu&)> addMenuItems;
    /** Message thread: a save of user tags or favourites failed and the change was undone, so
        that the items show what the file holds. Called once per file that failed, with why in
        words for the user (empty when that is not known). */
    std::function<void (const juce::File& file, const juce::String& reason)> onSaveFailed;

    BasePlugin* const owner;
    ContentItemList items;
    juce::StringArray contentTags;
    juce::StringArray userTags;
    const juce::String name;
    const int contentType;
    bool selected = false;
    const bool readOnly;
    const bool taggingEnabled;
    bool attributesEnabled = true;

    UserTagging userTagging;
    UserAttributes favourites;
    UserAttributes pinned;

protected:
    /** Any thread: a save of user data failed (a holder's, or an item's own file) for the reason
        given (see RegularFile::describeLastFailure); the items are refreshed and onSaveFailed told. */
    void saveFailed (const juce::File& file, const juce::String& reason);

private:
    // The user tags the last refresh merged into each item, taken out again before the next one
    // so that a removed user tag does not linger on an item that was not scanned again.
    std::map<juce::String, juce::StringArray> appliedUserTags;
    void reportFailedSaves();

    std::atomic<bool> forceRescan { false };
    AsyncNotification refreshNotification;
    struct FailedSave
    {
        juce::File file;
        juce::String reason;
    };

    juce::CriticalSection failedSavesLock;
    std::vector<FailedSave> failedSaves;
    AsyncNotification failedSavesNotification;
};

/** Natural order of the names' last "/" parts ignoring case, then the sources' kinds. */
[[nodiscard]] int compareContentItems (const ContentItem* a, const ContentItem* b);
/** Replaces the first old by newTag when old is listed and newTag is not (exact). */
bool replaceTag (juce::StringArray& tags, const juce::String& oldTag, const juce::String& newTag);
