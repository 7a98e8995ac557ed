#pragma once

#include <juce_core/juce_core.h>

/** Descriptive data of one content item, shared by presets and the items the sources list. */
struct ContentItemInfo
{
    juce::StringArray tags;
    juce::String author;
    juce::String desc;
    juce::String origin;

    bool operator== (const ContentItemInfo& other) const
    {
        return tags == other.tags && author == other.author && desc == other.desc && origin == other.origin;
    }

    bool operator!= (const ContentItemInfo& other) const  { return ! operator== (other); }
};
