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

bool FileNames::ensureFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return false;

    if (folder.isDirectory())
        return true;

    // File::createDirectory() gives up when a parallel mkdir wins the race for any folder on the
    // way, so each level is made here and counted as made when it is there afterwards.
    const auto parent = folder.getParentDirectory();

    if (parent != folder && ! ensureFolder (parent))
        return false;

    return folder.createDirectory().wasOk() || folder.isDirectory();
}
