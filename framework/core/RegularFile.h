#pragma once

#include <juce_core/juce_core.h>

/** Reading files from outside without ever waiting on one.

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
}
