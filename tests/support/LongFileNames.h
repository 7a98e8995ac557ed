#pragma once

#include <juce_core/juce_core.h>

/** Names measured in the bytes of the file names they become, for the checks of a folder's
    limit on one file name. */
namespace TestSupport
{
    /** An ideograph: three bytes of UTF-8. */
    inline juce::String ideograph()
    {
        return juce::String::charToString ((juce::juce_wchar) 0x97f3);
    }

    /** A name of ideographs, filled up with ASCII letters, whose file name (the name and the
        extension, as UTF-8) takes exactly fileNameBytes. */
    inline juce::String nameFilling (int fileNameBytes, const juce::String& extension)
    {
        const auto room = fileNameBytes - (int) extension.getNumBytesAsUTF8();
        return juce::String::repeatedString (ideograph(), room / 3) + juce::String::repeatedString ("x", room % 3);
    }

    /** What the user is told of a file name over the folder's limit. */
    inline juce::String tooLongByBytes (int over, int limit)
    {
        return "Too long by " + juce::String (over) + (over == 1 ? " byte" : " bytes")
             + ": a file name here holds at most " + juce::String (limit) + ".";
    }
}
