#pragma once

#include <juce_core/juce_core.h>

/**
    The one check every name passes before it becomes a file name: an item saved, renamed or
    imported, a name read from a side file, a saved state or an archive.
*/
namespace FileNames
{
    inline constexpr int maxNameLength = 200;

    /** Not empty, no path separator ("/" or "\\"), not "." or "..", no control character, no
        leading "~", at most maxNameLength characters. */
    [[nodiscard]] bool isValidName (const juce::String& name);

    /** The file named name + extension inside folder, or the empty File when the name is not
        valid or the result would not lie directly inside the folder. */
    [[nodiscard]] juce::File resolveChild (const juce::File& folder, const juce::String& name,
                                           const juce::String& extension = {});

    /** Creates the folder and its parents. True when it is there afterwards, also when another
        process or thread made it at the same moment. */
    [[nodiscard]] bool ensureFolder (const juce::File& folder);
}
