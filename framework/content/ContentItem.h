#pragma once

#include "framework/content/ContentItemInfo.h"
#include "framework/core/AsyncNotification.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class ContentSource;

/** One listed item of a content source. */
class ContentItem
{
public:
    ContentSource* source = nullptr;
    /** File or entry name without extension; a package entry in a sub-folder keeps it as folder/name. */
    juce::String name;
    ContentItemInfo info;
    bool pinned = false;
    bool favourite = false;
    /** 1 for a folder entry of a user folder source. */
    int isFolder = 0;
};

/**
    The item list of a source. Every item lives in its own allocation, so adding or removing one
    never moves another: a pointer stays valid until that very item is removed. An item removed on
    another thread (the browser's jobs) is deleted later on the message thread, so the message
    thread's readers never hold a pointer to freed memory while they run.

    Every operation takes the list's lock, which is re-entrant; hold getLock() across several calls
    that must see one state (the browser's jobs change the list from a worker thread).
*/
class ContentItemList
{
public:
    ContentItemList();
    ContentItemList (const ContentItemList&) = delete;
    ContentItemList& operator= (const ContentItemList&) = delete;

    [[nodiscard]] const juce::CriticalSection& getLock() const noexcept   { return lock; }

    [[nodiscard]] int size() const;
    /** Null outside the list. */
    [[nodiscard]] ContentItem* operator[] (int index) const;
    [[nodiscard]] bool contains (const ContentItem* item) const;
    [[nodiscard]] juce::Array<ContentItem*> getAll() const;

    /** Appends a copy of the item; returns where it lives. */
    ContentItem* add (const ContentItem& item);
    /** Deletes the item; false when it is not in the list. */
    bool remove (const ContentItem* item);
    void clear();

    /** Makes the list hold the given items in their order. An item whose name (exact) was already
        listed keeps its old storage, with its fields replaced, so pointers to it stay valid;
        listed items that are not given any more are deleted. */
    void assign (const std::vector<ContentItem>& newItems);

private:
    using OwnedItems = std::vector<std::unique_ptr<ContentItem>>;

    /** Takes removed items off the caller's hands: freed now on the message thread, later from
        any other. Called with the lock held. */
    void retire (OwnedItems&& removed);

    juce::CriticalSection lock;
    OwnedItems items;
    OwnedItems retired;
    AsyncNotification retiredDeletion;
};
