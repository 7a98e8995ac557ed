/*
 * Loads a side file's XML only when its root has the expected tag, and sorts names into the
 * natural, case-ignoring order used for writing. A missing path or an empty regular file gives
 * usable contents with no root; anything else that fails, a folder included, is marked unusable.
 */
#include "framework/content/SideFile.h"

#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <algorithm>

namespace SideFile
{
Contents read (const juce::File& file, const juce::String& rootTag)
{
    Contents contents;

    if (! file.exists() || (RegularFile::isRegular (file) && file.getSize() == 0))
        return contents;

    contents.root = SafeXml::readFile (file);
    contents.usable = contents.root != nullptr && contents.root->hasTagName (rootTag);

    if (! contents.usable)
        contents.root.reset();

    return contents;
}

juce::StringArray sortedNames (juce::StringArray names)
{
    std::sort (names.begin(), names.end(),
               [] (const juce::String& a, const juce::String& b) { return a.compareNatural (b, false) < 0; });
    return names;
}
}
