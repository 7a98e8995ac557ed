#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace TestSupport
{
    /** A symbolic link at a folder's place whose target is not there, as for a folder on a disk
        that is not mounted or was moved away. A folder at the place (one a product made at its
        start) goes first, with what it holds. */
    struct LinkToNothing
    {
        /** target: as the link holds it, absolute or relative to the link's folder. */
        LinkToNothing (const juce::File& placeToUse, const juce::String& targetToUse)
            : place (placeToUse), target (targetToUse)
        {
            if (place.isDirectory())
                place.deleteRecursively();

            place.getParentDirectory().createDirectory();
            made = ::symlink (target.toRawUTF8(), place.getFullPathName().toRawUTF8()) == 0;
        }

        [[nodiscard]] bool isMade() const noexcept  { return made; }

        /** What a write that meets the link says of it. */
        [[nodiscard]] juce::String expectedReason() const
        {
            return "'" + place.getFullPathName() + "' is a link to '" + target + "', which does not exist.";
        }

        /** Where the link points, resolved as the system resolves it. */
        [[nodiscard]] juce::File pointsTo() const
        {
            return juce::File::isAbsolutePath (target) ? juce::File (target) : place.getParentDirectory().getChildFile (target);
        }

        const juce::File place;
        const juce::String target;

    private:
        bool made = false;
    };
}
