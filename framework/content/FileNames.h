#pragma once

#include <juce_core/juce_core.h>

/**
    The one check every name passes before it becomes a file name: an item saved, renamed or
    imported, a name read from a side file, a saved state or an archive.
*/
namespace FileNames
{
    inline constexpr int maxNameLength = 200;

    inline constexpr const char* notAFileNameMessage = "This name cannot be used as a file name.";

    /** Not empty, no path separator ("/" or "\\"), not "." or "..", no control character, no
        leading "~", at most maxNameLength characters. */
    [[nodiscard]] bool isValidName (const juce::String& name);

    /** How many bytes one file name may take in the folder's file system (a folder not made
        yet is measured by the nearest one above it that exists); -1 when it sets no limit or
        none can be had. */
    [[nodiscard]] int maxFileNameBytes (const juce::File& folder);

    /** Why name + extension cannot name a file in the folder, in words for the user; empty
        when it can: a valid name, whose file name (name + extension) breaks no rule of
        isValidName but its length and, as UTF-8, is no longer than maxFileNameBytes allows.
        Without a folder only the name and extension are checked. */
    [[nodiscard]] juce::String getRefusal (const juce::File& folder, const juce::String& name,
                                           const juce::String& extension = {});

    /** The file named name + extension inside folder, or the empty File when the name is not
        valid, the file name is longer than the folder allows (see getRefusal) or the result
        would not lie directly inside the folder. */
    [[nodiscard]] juce::File resolveChild (const juce::File& folder, const juce::String& name,
                                           const juce::String& extension = {});

    /** The file a save writes when its files have this extension (".ext"): the chosen file
        with the extension added to its name, unless the name already ends with it, in any
        letter case, when that end takes the extension's own case. Whatever the name has after
        a dot of its own stays: "Live set v1.5" gives "Live set v1.5.ext", never "Live set v1.ext". */
    [[nodiscard]] juce::File withExtension (const juce::File& chosen, const juce::String& extension);

    /** Creates the folder and its parents. True when it is there afterwards, also when another
        process or thread made it at the same moment. A folder or parent that is a link to
        nothing fails with that link as the reason (RegularFile::noteLinkToNothing); nothing is
        made where it points. */
    [[nodiscard]] bool ensureFolder (const juce::File& folder);
}
