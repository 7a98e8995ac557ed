/*
 * Looks up the files compiled into the generated binary-data table by their original file name,
 * scanning the whole table on each call.
 */
#include "gui/EmbeddedResources.h"

#include <VornaxelBinaryData.h>

namespace EmbeddedResources
{
    juce::MemoryBlock get (const juce::String& fileName)
    {
        for (int i = 0; i < VornaxelBinaryData::namedResourceListSize; ++i)
        {
            const auto* resourceName = VornaxelBinaryData::namedResourceList[i];

            // The first entry whose name matches case-sensitively and whose data is non-null is
            // returned.
            if (fileName == VornaxelBinaryData::getNamedResourceOriginalFilename (resourceName))
            {
                int size = 0;

                if (const auto* data = VornaxelBinaryData::getNamedResource (resourceName, size))
                    return { data, (size_t) size };
            }
        }

        return {};
    }

    juce::StringArray list (const juce::String& suffix)
    {
        juce::StringArray names;

        for (int i = 0; i < VornaxelBinaryData::namedResourceListSize; ++i)
        {
            const juce::String fileName (VornaxelBinaryData::getNamedResourceOriginalFilename (
                VornaxelBinaryData::namedResourceList[i]));

            if (fileName.endsWithIgnoreCase (suffix))
                names.add (fileName);
        }

        // Sorted ignoring case, just as the suffix match ignores case.
        names.sort (true);
        return names;
    }
}
