#pragma once

#include "framework/content/ContentItemInfo.h"
#include "framework/core/StringPair.h"

#include <juce_core/juce_core.h>

class ContentSource;

/** A sample file a content source offers: its path with "/" separators and its information. */
struct SampleReference
{
    juce::String path;
    ContentItemInfo info;
};

/** The interface of content sources that provide sample files. */
class SamplesContent
{
public:
    virtual ~SamplesContent() = default;

    /** The empty reference when the item is not a sample file. */
    [[nodiscard]] virtual SampleReference getSampleReference (const juce::String& itemName) = 0;
};

namespace SampleFiles
{
    /** Larger files are neither hashed nor decoded. */
    inline constexpr juce::int64 maxFileBytes = juce::int64 (512) * 1024 * 1024;

    /** An absolute path naming a regular file (symbolic links followed) of at most maxFileBytes:
        never a folder, a FIFO or a device, which could block or never end. */
    [[nodiscard]] bool isAcceptable (const juce::String& path);

    /** The path as stored: on Windows "\" becomes "/"; elsewhere "\" is part of a file name and
        stays. */
    [[nodiscard]] juce::String toStoredPath (const juce::String& path);
}

/** Path (as stored) and identity of a sample: the given id when not empty; else for an absolute
    path the lower-case hex MD5 of the file (32 zeros when it is not an acceptable file); else
    empty. */
[[nodiscard]] StringPair makeSampleId (const juce::String& path, const juce::String& id);

/** The bytes of the package item's data entry (item name + ".orv_dat"); empty when the source is
    not a package source, lacks the item or the entry is not a "Data" document. */
[[nodiscard]] juce::MemoryBlock readItemDataFile (ContentSource* packageSource, const juce::String& itemName);
