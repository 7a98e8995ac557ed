#pragma once

#include <juce_core/juce_core.h>

namespace TestSupport
{
    /** Every file under the folder, hidden ones included, by its relative path with its bytes, in
        path order: two answers are equal only when no file was added, removed or changed. */
    inline juce::String filesWithBytes (const juce::File& folder)
    {
        juce::StringArray entries;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        {
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            entries.add (entry.getFile().getRelativePathFrom (folder) + "=" + bytes.toBase64Encoding());
        }

        entries.sort (false);
        return entries.joinIntoString ("|");
    }
}
