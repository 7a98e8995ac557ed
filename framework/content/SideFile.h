#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading the small XML files kept beside a source's items (user tags, favourites). */
namespace SideFile
{
    struct Contents
    {
        /** False when something exists at the path but is not a readable document with the
            expected root (a folder or a FIFO included): such a file is never written over. */
        bool usable = true;
        /** Null for a missing or empty file. */
        std::unique_ptr<juce::XmlElement> root;
    };

    [[nodiscard]] Contents read (const juce::File& file, const juce::String& rootTag);

    /** Names sorted in natural order ignoring case, the order the files are written in. */
    [[nodiscard]] juce::StringArray sortedNames (juce::StringArray names);
}
