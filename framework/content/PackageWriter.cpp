/*
 * Builds package bytes. collectFolder gathers a folder's files as sorted entries and createArchive
 * zips any entries in memory. sign turns the MD5 digest of the content bytes into the "hash" text
 * using a private key. createPackage wraps the content and its hash text into the outer archive.
 */
#include "framework/content/PackageWriter.h"

#include "framework/content/PackageArchive.h"
#include "framework/content/PackageKeys.h"
#include "framework/core/RegularFile.h"

namespace PackageWriter
{
namespace
{
    juce::Time fixedEntryTime()
    {
        return juce::Time (2024, 0, 1, 0, 0, 0, 0, true);
    }

    // Stored names always use "/", whatever the platform's separator.
    juce::String storedName (const juce::File& file, const juce::File& root)
    {
        juce::StringArray parts;

        // Walks up from the file, putting each name in front, until it reaches root:
        // root/Bass/Deep.x gives "Bass/Deep.x". A file outside root gives an empty name.
        for (auto f = file; f != root && f.isAChildOf (root); f = f.getParentDirectory())
            parts.insert (0, f.getFileName());

        return parts.joinIntoString ("/");
    }
}

juce::MemoryBlock createArchive (const std::vector<Entry>& entries, int compressionLevel)
{
    juce::ZipFile::Builder builder;

    // The entries outlive the builder's write, so the streams read them in place.
    for (const auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.data.getData(), entry.data.getSize(), false), compressionLevel,
                          entry.name, fixedEntryTime());

    juce::MemoryBlock result;
    juce::MemoryOutputStream out (result, false);
    const auto ok = builder.writeToStream (out, nullptr);
    // The stream is flushed before the block is returned, so the block holds every written byte.
    out.flush();
    jassert (ok);
    juce::ignoreUnused (ok);
    return result;
}

juce::String sign (const juce::MemoryBlock& content, const juce::RSAKey& privateKey)
{
    const auto key = PackageKeys::split (privateKey);

    if (! key.isUsable())
        return {};

    juce::BigInteger value;
    // The digest's hexadecimal text is read as one number. digestFromHashText raises the hash
    // number back with the public exponent so the two texts can be compared.
    value.parseString (PackageKeys::digestOf (content), 16);
    value.exponentModulo (key.exponent, key.modulus);
    return value.toString (16).toLowerCase();
}

juce::MemoryBlock createPackage (const juce::MemoryBlock& content, const std::optional<juce::String>& hashText)
{
    std::vector<Entry> entries;

    // The hash text is stored as its UTF-8 bytes, ahead of "content".
    if (hashText.has_value())
        entries.push_back ({ PackageArchive::hashEntryName, juce::MemoryBlock (hashText->toRawUTF8(), hashText->getNumBytesAsUTF8()) });

    entries.push_back ({ PackageArchive::contentEntryName, content });
    return createArchive (entries, 0);
}

std::optional<std::vector<Entry>> collectFolder (const juce::File& folder)
{
    std::vector<Entry> entries;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
    {
        // An unfinished write the writer left behind is no part of the content.
        if (RegularFile::isTemporaryName (file.getFileName()))
            continue;

        Entry entry;
        entry.name = storedName (file, folder);

        if (! file.loadFileAsData (entry.data))
            return std::nullopt;

        entries.push_back (std::move (entry));
    }

    // Sorting by stored name makes the order independent of the order in which findChildFiles
    // returns files.
    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}
}
