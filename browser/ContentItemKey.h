#pragma once

#include "framework/content/ContentSource.h"

/**
    Names one item for as long as the browser needs it: its source and its exact name. Item
    records may go away whenever their source refreshes, while menus, prompts and jobs are still
    open; the browser's panes keep keys and look the record up again when they act on it.

    The source must outlive the key (sources are dropped from every view before they go).
*/
struct ContentItemKey
{
    ContentSource* source = nullptr;
    juce::String name;

    [[nodiscard]] static ContentItemKey of (const ContentItem& item)  { return { item.source, item.name }; }
    [[nodiscard]] static ContentItemKey of (const ContentItem* item)
    {
        return item != nullptr ? of (*item) : ContentItemKey();
    }

    [[nodiscard]] bool isEmpty() const noexcept  { return source == nullptr; }

    /** The live record, or null once its source no longer lists it. */
    [[nodiscard]] ContentItem* find() const
    {
        return source != nullptr && name.isNotEmpty() ? source->findExactItem (name) : nullptr;
    }

    [[nodiscard]] bool matches (const ContentItem& item) const noexcept
    {
        return source != nullptr && item.source == source && item.name == name;
    }

    bool operator== (const ContentItemKey& other) const noexcept
    {
        return source == other.source && name == other.name;
    }

    bool operator!= (const ContentItemKey& other) const noexcept  { return ! operator== (other); }
};
