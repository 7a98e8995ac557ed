/*
 * Checks which sample paths may be opened, normalises the form a path is stored in, and derives a
 * sample's identity from a given id or from the file's MD5. It also pulls an item's data entry out
 * of a package source's archive, reading no more than the archive's entry limit before parsing it
 * as XML.
 */
#include "framework/content/SamplesContent.h"

#include "framework/content/PackageContent.h"
#include "framework/core/SafeXml.h"

#include <juce_cryptography/juce_cryptography.h>

#include <sys/stat.h>

namespace SampleFiles
{
bool isAcceptable (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

   #if JUCE_WINDOWS
    const juce::File file (path);
    return file.existsAsFile() && file.getSize() <= maxFileBytes;
   #else
    struct stat info {};

    // stat follows symbolic links, so a link to a regular file is accepted, while S_ISREG turns
    // away folders, FIFOs and devices.
    if (::stat (path.toRawUTF8(), &info) != 0)
        return false;

    return S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxFileBytes;
   #endif
}

juce::String toStoredPath (const juce::String& path)
{
   #if JUCE_WINDOWS
    return path.replaceCharacter ('\\', '/');
   #else
    return path;
   #endif
}
}

// The cases are taken in order. A given id wins, even for a relative path. A relative path with no
// id gets an empty id. An absolute path that fails isAcceptable or cannot be opened gets 32 zeros.
// Example: ("drums/kick.wav", "") gives {"drums/kick.wav", ""}.
StringPair makeSampleId (const juce::String& path, const juce::String& id)
{
    const auto stored = SampleFiles::toStoredPath (path);

    if (id.isNotEmpty())
        return { stored, id };

    if (! juce::File::isAbsolutePath (path))
        return { stored, {} };

    if (! SampleFiles::isAcceptable (path))
        return { stored, juce::String::repeatedString ("0", 32) };

    juce::FileInputStream stream { juce::File (path) };

    if (! stream.openedOk())
        return { stored, juce::String::repeatedString ("0", 32) };

    return { stored, juce::MD5 (stream).toHexString() };
}

juce::MemoryBlock readItemDataFile (ContentSource* packageSource, const juce::String& itemName)
{
    juce::MemoryBlock bytes;
    // Any source other than a PackageContent makes the cast yield null, so the empty block is
    // returned.
    auto* package = dynamic_cast<PackageContent*> (packageSource);

    const auto* item = package != nullptr ? package->findItem (itemName) : nullptr;

    if (item == nullptr)
        return bytes;

    // The entry is named by the listed item, whose letter case may differ from the name asked for.
    auto stream = package->getArchive().openEntry (item->name + ".orv_dat");

    if (stream == nullptr)
        return bytes;

    juce::MemoryBlock raw;

    if (! SafeXml::readBytes (*stream, raw, PackageArchive::maxEntryBytes))
        return bytes;

    // Only a parsable document reaches decodeDataElement; a failed parse returns the empty block.
    if (auto xml = SafeXml::parseBytes (raw.getData(), raw.getSize()))
        decodeDataElement (bytes, juce::ValueTree::fromXml (*xml));

    return bytes;
}
