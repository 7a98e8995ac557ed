#pragma once

#include <juce_core/juce_core.h>

/** Files compiled into the library from resources/embedded, found by their file name. */
namespace EmbeddedResources
{
    /** The bytes of the embedded file of that name (without folder), or an empty block. */
    [[nodiscard]] juce::MemoryBlock get (const juce::String& fileName);

    /** The file names of every embedded file whose name ends with the suffix (e.g. ".svg"). */
    [[nodiscard]] juce::StringArray list (const juce::String& suffix);
}
