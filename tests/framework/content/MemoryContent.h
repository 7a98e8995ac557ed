/*
 * Test double for a content source whose items live in the public stored vector and reach the base
 * class's item list only through scan or addItemFromFile. The tag and favourites side files are
 * placed in the given folder and named after the source, so a test controls where they are
 * written. The counters and lists (scans, loaded, importedFrom) record what the code under test
 * asked for. The public fields let a test change what the next scan returns.
 */
#pragma once

#include "framework/content/ContentSource.h"

#include <vector>

namespace content_test
{
    /** A source over an in-memory list, with side files in a folder of the test's choosing. */
    class MemoryContent : public ContentSource
    {
    public:
        /* The kind is fixed at construction and is what getKind reports. */
        MemoryContent (const juce::String& sourceName, const juce::File& settingsFolder, bool isReadOnly = false,
                       bool withTagging = true, int sourceKind = directoryKind)
            : ContentSource (nullptr, sourceName, 0, isReadOnly, withTagging), kind (sourceKind)
        {
            userTagging.setFile (settingsFolder.getChildFile (sourceName + taggingExtension));
            favourites.setFile (settingsFolder.getChildFile (sourceName + favouritesExtension));
        }

        /* Changes only the backing list; the visible items change on the next scan that actually
           runs. */
        void addStored (const juce::String& itemName, const juce::StringArray& tags = {})
        {
            ContentItem item;
            item.source = this;
            item.name = itemName;
            item.info.tags = tags;
            stored.push_back (item);
        }

        int getKind() const override              { return kind; }
        bool storesTagsInItems() const override   { return tagsInItems; }
        juce::StringArray getBuiltInTags() const override { return builtInTags; }

        void scan (bool force) override
        {
            /* Counted on every call, including calls that the check below skips. */
            ++scans;

            /* After the first scan, only a forced scan replaces the visible items with a fresh
               copy of stored. */
            if (scanned && ! force)
                return;

            items.assign (stored);
            scanned = true;
        }

        bool deleteItem (ContentItem* item) override
        {
            /* Matches by name rather than by address because the visible items are copies of
               stored; the visible list keeps the item until the next scan that runs. */
            stored.erase (std::remove_if (stored.begin(), stored.end(),
                                          [item] (const ContentItem& s) { return s.name == item->name; }),
                          stored.end());
            return true;
        }

        bool addItemFromFile (const juce::File& file, const juce::String& itemName) override
        {
            /* Records the file, then makes the new item visible at once without waiting for a
               scan. */
            importedFrom = file;
            addStored (itemName);
            items.add (stored.back());
            return true;
        }

        bool loadItem (ContentItem* item) override
        {
            loaded.add (item->name);
            return true;
        }

        std::vector<ContentItem> stored;
        juce::StringArray builtInTags;
        juce::StringArray loaded;
        juce::File importedFrom;
        bool tagsInItems = false;
        int scans = 0;
        bool scanned = false;
        const int kind;
    };
}
