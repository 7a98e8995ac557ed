#include "framework/content/FileNames.h"

#include "framework/core/RegularFile.h"

#include <cerrno>
#include <limits>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace FileNames
{
namespace
{
    /** Every rule of isValidName but its length. */
    bool isCleanName (const juce::String& name)
    {
        if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('~'))
            return false;

        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
                return false;
        }

        return true;
    }

    juce::String tooLongBy (int excess, const char* singular, const char* plural, const juce::String& whatHolds)
    {
        return "Too long by " + juce::String (excess) + " " + (excess == 1 ? singular : plural) + ": " + whatHolds + ".";
    }
}

bool isValidName (const juce::String& name)
{
    return name.length() <= maxNameLength && isCleanName (name);
}

int maxFileNameBytes (const juce::File& folder)
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    auto existing = folder;

    while (existing != juce::File() && ! existing.isDirectory() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    if (existing == juce::File())
        return -1;

    const auto limit = ::pathconf (existing.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return limit > 0 && limit <= std::numeric_limits<int>::max() ? (int) limit : -1;
   #else
    juce::ignoreUnused (folder);
    return -1;
   #endif
}

juce::File withExtension (const juce::File& chosen, const juce::String& extension)
{
    const auto name = chosen.getFileName();
    const auto stem = name.endsWithIgnoreCase (extension) ? name.dropLastCharacters (extension.length()) : name;
    return chosen.getSiblingFile (stem + extension);
}

juce::String getRefusal (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    if (! isCleanName (name) || ! isCleanName (name + extension))
        return notAFileNameMessage;

    if (name.length() > maxNameLength)
        return tooLongBy (name.length() - maxNameLength, "character", "characters",
                          "a name holds at most " + juce::String (maxNameLength));

    if (folder == juce::File())
        return {};

    // Counted in the file name as written, extension included: a character beyond plain
    // ASCII takes two to four of its bytes.
    const auto limit = maxFileNameBytes (folder);
    const auto over = limit > 0 ? (int) (name + extension).getNumBytesAsUTF8() - limit : 0;

    return over > 0 ? tooLongBy (over, "byte", "bytes", "a file name here holds at most " + juce::String (limit))
                    : juce::String();
}

juce::File resolveChild (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    if (folder == juce::File() || getRefusal (folder, name, extension).isNotEmpty())
        return {};

    const auto child = folder.getChildFile (name + extension);
    return child.getParentDirectory() == folder ? child : juce::File();
}
}

bool FileNames::ensureFolder (const juce::File& folder)
{
    // Whichever way it ends is recorded as the thread's last failure (0 for none), so that a
    // save that cannot make its folder says why.
    if (folder == juce::File())
    {
        RegularFile::setLastFailure (ENOENT);
        return false;
    }

    if (folder.isDirectory())
    {
        RegularFile::setLastFailure (0);
        return true;
    }

    // File::createDirectory() gives up when a parallel mkdir wins the race for any folder on the
    // way, so each level is made here and counted as made when it is there afterwards.
    const auto parent = folder.getParentDirectory();

    if (parent != folder && ! ensureFolder (parent))
        return false;

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // Made here rather than by File::createDirectory(), whose later checks overwrite errno.
    const auto failure = ::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0 ? 0 : errno;
   #else
    const auto failure = folder.createDirectory().wasOk() ? 0 : EIO;
   #endif

    const auto made = failure == 0 || folder.isDirectory();

    // A link to a folder that is not there (a disk not mounted) answers as a name that is taken:
    // the link is what the user needs to hear of. Nothing is made where it points.
    if (! made && failure == EEXIST && RegularFile::noteLinkToNothing (folder))
        return false;

    RegularFile::setLastFailure (made ? 0 : failure);
    return made;
}
