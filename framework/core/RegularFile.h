#pragma once

#include <juce_core/juce_core.h>

/** Reading files from outside without ever waiting on one, and replacing files whole or not at all.

    Only regular files are opened, symbolic links to them followed. A FIFO, device, socket or
    folder at the path is refused before anything could block on it: opening a FIFO for reading
    waits for a writer that may never come, and a device may never end.

    Safe on any thread; nothing is shared. */
namespace RegularFile
{
    enum class Extent
    {
        wholeFile,  ///< a file holding more than the limit is refused
        prefix      ///< at most the limit is read from the start of any size of file
    };

    /** True when the path names a regular file (through symbolic links). */
    [[nodiscard]] bool isRegular (const juce::File& file);

    /** Reads the file's bytes into dest, at most maxBytes of them. False (dest empty) when the
        path is no regular file, cannot be opened or read, or, for a whole file, holds more. */
    [[nodiscard]] bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes,
                             Extent extent = Extent::wholeFile);

    /** Replaces the file with the given bytes, or leaves it as it was.

        The bytes go into a new file beside it; every write is checked (a disk that is full, or
        a size limit, may take only part of one), the new file is flushed to the disk and only
        then renamed over the old one. False, with the old file untouched and no new file left
        behind, when anything fails. The folder must exist. */
    [[nodiscard]] bool replace (const juce::File& file, const void* data, size_t numBytes);
    [[nodiscard]] bool replace (const juce::File& file, const juce::MemoryBlock& bytes);
    /** The text as UTF-8, exactly as it is. */
    [[nodiscard]] bool replace (const juce::File& file, const juce::String& text);
    /** Everything the stream holds from its position on: false also when it cannot be read to its end. */
    [[nodiscard]] bool replace (const juce::File& file, juce::InputStream& source);
}
