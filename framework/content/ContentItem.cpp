/*
 * Keeps a source's items behind one re-entrant lock, each in its own allocation, and defers
 * freeing the items that are removed off the message thread. remove, clear and assign hand what
 * they drop to retire. retire frees it at once on the message thread; otherwise it parks it in
 * retired and triggers retiredDeletion, whose callback empties that list later.
 */
#include "framework/content/ContentItem.h"

#include <juce_events/juce_events.h>

#include <algorithm>

ContentItemList::ContentItemList()
    : retiredDeletion ([this]
      {
          // deleted is declared before the lock, so it is destroyed after the lock is released:
          // the items are freed outside it.
          OwnedItems deleted;
          const juce::ScopedLock sl (lock);
          deleted.swap (retired);
      })
{
}

void ContentItemList::retire (OwnedItems&& removed)
{
    // On the message thread the items are freed at once; only removals from other threads wait for
    // the notification.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        removed.clear();
        return;
    }

    // Null entries are skipped, since assign leaves the slots it moved records out of null.
    for (auto& item : removed)
        if (item != nullptr)
            retired.push_back (std::move (item));

    removed.clear();
    retiredDeletion.triggerUpdate();
}

int ContentItemList::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) items.size();
}

ContentItem* ContentItemList::operator[] (int index) const
{
    const juce::ScopedLock sl (lock);
    return juce::isPositiveAndBelow (index, (int) items.size()) ? items[(size_t) index].get() : nullptr;
}

bool ContentItemList::contains (const ContentItem* item) const
{
    const juce::ScopedLock sl (lock);
    return item != nullptr
        && std::any_of (items.begin(), items.end(), [item] (const auto& owned) { return owned.get() == item; });
}

juce::Array<ContentItem*> ContentItemList::getAll() const
{
    const juce::ScopedLock sl (lock);
    juce::Array<ContentItem*> result;
    result.ensureStorageAllocated ((int) items.size());

    for (const auto& item : items)
        result.add (item.get());

    return result;
}

ContentItem* ContentItemList::add (const ContentItem& item)
{
    auto owned = std::make_unique<ContentItem> (item);
    auto* added = owned.get();

    const juce::ScopedLock sl (lock);
    items.push_back (std::move (owned));
    return added;
}

bool ContentItemList::remove (const ContentItem* item)
{
    const juce::ScopedLock sl (lock);
    const auto found = std::find_if (items.begin(), items.end(),
                                     [item] (const auto& owned) { return owned.get() == item; });

    if (found == items.end())
        return false;

    OwnedItems removed;
    removed.push_back (std::move (*found));
    items.erase (found);
    retire (std::move (removed));
    return true;
}

void ContentItemList::clear()
{
    OwnedItems removed;

    const juce::ScopedLock sl (lock);
    removed.swap (items);
    retire (std::move (removed));
}

void ContentItemList::assign (const std::vector<ContentItem>& newItems)
{
    std::vector<std::unique_ptr<ContentItem>> result;
    result.reserve (newItems.size());

    const juce::ScopedLock sl (lock);

    for (const auto& item : newItems)
    {
        const auto kept = std::find_if (items.begin(), items.end(), [&item] (const auto& owned)
        {
            // The null check skips records an earlier entry already took, so a name given twice
            // gets a fresh copy for its second entry.
            return owned != nullptr && owned->name == item.name;
        });

        // Example: old list Pad, Lead; new list Lead, Bass. Lead's record is overwritten and
        // moved, Bass is new, and Pad stays in the old vector to be retired.
        if (kept != items.end())
        {
            **kept = item;
            result.push_back (std::move (*kept));
        }
        else
        {
            result.push_back (std::make_unique<ContentItem> (item));
        }
    }

    // The records no longer listed end up in result.
    items.swap (result);
    retire (std::move (result));
}
