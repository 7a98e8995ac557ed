#pragma once

#include "framework/content/ContentSource.h"
#include "framework/content/FactoryPackageKey.h"
#include "framework/content/PackageArchive.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

/**
    The read-only source over the entries of one signed package: every inner entry whose
    extension is the item extension (exact, letter case counting) is an item, named by the entry
    name without it, so an entry in a folder of the package keeps the folder ("Bass/Deep").

    Also serves the package's factory ".filter", its images and its other entries. An unusable
    package lists nothing.

    Message thread, or the browser's job thread under the message-manager lock.
*/
class PackageContent : public ContentSource
{
public:
    static constexpr const char* factoryFilterEntry = ".filter";

    /** Opens the package (checked against the key); reads no entry yet. */
    PackageContent (BasePlugin* owner, const juce::String& name, const juce::File& packageFile,
                    int contentType, const juce::String& itemExtension, bool taggingEnabled,
                    const juce::RSAKey& publicKey = getFactoryPackageKey());

    ~PackageContent() override;

    [[nodiscard]] int getKind() const override                  { return packageKind; }
    [[nodiscard]] juce::StringArray getBuiltInTags() const override;
    void scan (bool force) override;
    [[nodiscard]] bool loadItem (ContentItem* item) override;
    [[nodiscard]] juce::String readItemText (const juce::String& itemName) override;

    /** Copies the item to folder / source name / item name + extension, creating the folders
        on the way and replacing an existing file. An item name that is absolute or climbs out
        of that folder is refused. The empty File unless the whole entry was written. */
    [[nodiscard]] juce::File exportItem (const juce::String& itemName, const juce::File& folder) override;

    /** Whether an entry with the item extension is listed; true here. */
    [[nodiscard]] virtual bool acceptsEntry (const juce::String& itemName);

    /** The listed record of an item read from its entry. */
    [[nodiscard]] virtual ContentItem createItemRecord (juce::InputStream& stream, const juce::String& itemName) = 0;

    /** Applies the item read from its entry to the plug-in. */
    [[nodiscard]] virtual bool loadItemStream (juce::InputStream& stream, const juce::String& itemName) = 0;

    /** The item's entry (item name + item extension), or null. */
    [[nodiscard]] std::unique_ptr<juce::InputStream> openItemStream (const juce::String& itemName);

    /** The package's ".filter"; an empty filter when there is none or it is not a "Filter". */
    [[nodiscard]] FilterDesign getFactoryFilter();

    /** Covers and thumbnails past this are refused unread. */
    static constexpr juce::int64 maxImagePixels = juce::int64 (1) << 25;

    /** The entry decoded as a PNG, JPEG or GIF; invalid when it is none of them, is larger than
        maxImagePixels or is damaged. */
    [[nodiscard]] juce::Image loadImage (const juce::String& entryName);

    [[nodiscard]] const juce::String& getItemExtension() const noexcept  { return itemExtension; }
    [[nodiscard]] PackageArchive& getArchive() noexcept                  { return archive; }

    /** Splits an entry name into item name and extension (from the last "." after the last
        backslash; none when there is no such "."). */
    static void splitEntryName (const juce::String& entryName, juce::String& itemName, juce::String& extension);

protected:
    [[nodiscard]] juce::String readEntryText (const juce::String& entryName);

private:
    PackageArchive archive;
    juce::StringArray packageTags;
    const juce::String itemExtension;
    bool scanned = false;
};

/** When the tree is a "Data" element, the block becomes the bytes of its base64 "data" text;
    any other tree leaves the block unchanged. */
void decodeDataElement (juce::MemoryBlock& block, const juce::ValueTree& tree);
