/*
 * Serves the entries of a signed package as content items. scan walks the archive once, splits
 * each entry name into item name and extension, and keeps a record for each entry that has the
 * item extension, collecting the tags of those records. The subclass builds each record in
 * createItemRecord. Loading, text reads, exports, images and the factory filter each reopen their
 * entry through the archive, which gives null for an unusable package, so these calls return empty
 * or false.
 */
#include "framework/content/PackageContent.h"

#include "framework/content/FileNames.h"
#include "framework/core/RegularFile.h"
#include "framework/core/ImageDecoder.h"
#include "framework/core/SafeXml.h"

namespace
{
    // The file for a "/"-separated item name inside folder, each part checked as a file name;
    // the empty File when a part is refused (an absolute name, "..", a backslash).
    juce::File resolveItemFile (const juce::File& folder, const juce::String& itemName,
                                const juce::String& extension)
    {
        // "Bass/Deep" gives the parts "Bass" and "Deep": every part but the last becomes a folder
        // and the last takes the extension, so the result is folder/Bass/Deep plus the extension.
        auto parts = juce::StringArray::fromTokens (itemName, "/", {});

        if (parts.isEmpty())
            return {};

        auto target = folder;

        for (int i = 0; i < parts.size() - 1; ++i)
        {
            target = FileNames::resolveChild (target, parts[i]);

            if (target == juce::File())
                return {};
        }

        target = FileNames::resolveChild (target, parts[parts.size() - 1], extension);
        // Even after each part passes resolveChild, the result is kept only if it lies inside
        // folder.
        return target != juce::File() && target.isAChildOf (folder) ? target : juce::File();
    }
}

PackageContent::PackageContent (BasePlugin* ownerToUse, const juce::String& sourceName, const juce::File& packageFile,
                                int type, const juce::String& extension, bool tagging,
                                const juce::RSAKey& publicKey)
    : ContentSource (ownerToUse, sourceName, type, true, tagging),
      archive (packageFile, publicKey),
      itemExtension (extension)
{
}

PackageContent::~PackageContent() = default;

juce::StringArray PackageContent::getBuiltInTags() const
{
    return packageTags;
}

void PackageContent::splitEntryName (const juce::String& entryName, juce::String& itemName, juce::String& extension)
{
    const auto base = entryName.substring (entryName.lastIndexOfChar ('\\') + 1);
    const auto dot = base.lastIndexOfChar ('.');

    itemName = dot >= 0 ? base.substring (0, dot) : base;
    extension = dot >= 0 ? base.substring (dot) : juce::String();
}

void PackageContent::scan (bool force)
{
    // force only clears the flag; without it a repeated scan keeps the earlier list and tags.
    if (force)
        scanned = false;

    if (scanned)
        return;

    packageTags.clear();
    // Records gather here and replace the items in one assign after the loop.
    std::vector<ContentItem> records;

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto entryName = archive.getEntryName (i);

        if (entryName == PackageArchive::descriptionEntryName)
            continue;

        const auto stream = archive.openEntry (i);

        // A null stream, such as one for an entry above maxEntryBytes, ends the walk, and entries
        // after it are not listed.
        if (stream == nullptr)
            break;

        juce::String itemName, extension;
        splitEntryName (entryName, itemName, extension);

        // The comparison counts letter case, so ".A" does not match an item extension of ".a".
        if (extension != itemExtension || ! acceptsEntry (itemName))
            continue;

        auto record = createItemRecord (*stream, itemName);

        for (const auto& tag : record.info.tags)
            packageTags.addIfNotAlreadyThere (tag);

        records.push_back (std::move (record));
    }

    items.assign (records);
    scanned = true;
}

bool PackageContent::loadItem (ContentItem* item)
{
    if (item == nullptr)
        return false;

    const auto stream = openItemStream (item->name);
    return stream != nullptr && loadItemStream (*stream, item->name);
}

juce::String PackageContent::readEntryText (const juce::String& entryName)
{
    const auto stream = archive.openEntry (entryName);
    juce::MemoryBlock bytes;

    if (stream == nullptr || ! SafeXml::readBytes (*stream, bytes, PackageArchive::maxEntryBytes))
        return {};

    return SafeXml::decodeText (bytes.getData(), bytes.getSize());
}

juce::String PackageContent::readItemText (const juce::String& itemName)
{
    return readEntryText (itemName + itemExtension);
}

juce::File PackageContent::exportItem (const juce::String& itemName, const juce::File& folder)
{
    // The entry is opened before any folder is made, so a missing item creates nothing on disk.
    const auto stream = openItemStream (itemName);

    if (stream == nullptr)
        return {};

    // Exporting "Bass/Deep" from a source named "Factory" into F writes F/Factory/Bass/Deep plus
    // the item extension. A source name refused by resolveChild refuses the whole export.
    const auto sourceFolder = FileNames::resolveChild (folder, name);
    const auto target = sourceFolder != juce::File() ? resolveItemFile (sourceFolder, itemName, itemExtension)
                                                     : juce::File();

    if (target == juce::File() || ! FileNames::ensureFolder (target.getParentDirectory()))
        return {};

    return RegularFile::replace (target, *stream) ? target : juce::File();
}

bool PackageContent::acceptsEntry (const juce::String&)
{
    return true;
}

std::unique_ptr<juce::InputStream> PackageContent::openItemStream (const juce::String& itemName)
{
    if (itemName.isEmpty())
        return {};

    return archive.openEntry (itemName + itemExtension);
}

FilterDesign PackageContent::getFactoryFilter()
{
    const auto text = readEntryText (factoryFilterEntry);
    // A missing or unreadable ".filter" gives empty text, and so the default filter, without any
    // parsing.
    return text.isEmpty() ? FilterDesign() : FilterDesign::fromXmlText (text);
}

juce::Image PackageContent::loadImage (const juce::String& entryName)
{
    const auto stream = archive.openEntry (entryName);
    juce::MemoryBlock bytes;

    if (stream == nullptr || ! SafeXml::readBytes (*stream, bytes, PackageArchive::maxEntryBytes))
        return {};

    // maxImagePixels is 2^25, which is 33,554,432 pixels, the size of an 8192 by 4096 image. Only
    // the image part of the decoder's result is kept.
    return ImageDecoder::decodeImage (bytes.getData(), bytes.getSize(), maxImagePixels).image;
}

void decodeDataElement (juce::MemoryBlock& block, const juce::ValueTree& tree)
{
    // Elements of any other type leave the block's earlier bytes as they were.
    if (tree.hasType ("Data"))
        block.fromBase64Encoding (tree.getProperty ("data").toString());
}
