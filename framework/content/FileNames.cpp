#include "framework/content/FileNames.h"

namespace FileNames
{
bool isValidName (const juce::String& name)
{
    if (name.isEmpty() || name.length() > maxNameLength || name == "." || name == ".." || name.startsWithChar ('~'))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }

    return true;
}

juce::File resolveChild (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    if (folder == juce::File() || ! isValidName (name) || ! isValidName (name + extension))
        return {};

    const auto child = folder.getChildFile (name + extension);
    return child.getParentDirectory() == folder ? child : juce::File();
}
}
