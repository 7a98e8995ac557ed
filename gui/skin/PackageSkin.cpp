/*
 * A Skin whose descriptions, images and fonts come from one package archive, opened with the given
 * public key on first use. Decoded images and typefaces go through a cache shared by every skin of
 * the same file and content digest, while each skin counts its own image pixels against its total.
 * A damaged or oversized image refuses this skin without being cached for the others.
 */
#include "gui/skin/PackageSkin.h"

#include "framework/content/FactoryPackageKey.h"
#include "framework/content/PackageArchive.h"
#include "framework/core/SafeXml.h"
#include "gui/skin/SkinImageDecoder.h"

PackageSkin::PackageSkin (ParameterManager& manager, const juce::File& file)
    : PackageSkin (manager, file, getFactoryPackageKey())
{
}

PackageSkin::PackageSkin (ParameterManager& manager, const juce::File& file, const juce::RSAKey& key)
    : Skin (manager), packageFile (file), publicKey (key)
{
}

PackageSkin::~PackageSkin()
{
    archive.reset();
    shared.reset();
}

PackageArchive& PackageSkin::openPackage()
{
    // The archive is opened once. An unusable package leaves shared empty, so each method that
    // uses shared checks isUsable first.
    if (archive == nullptr)
    {
        archive = std::make_unique<PackageArchive> (packageFile, publicKey);

        if (archive->isUsable())
            shared = SkinPackageCache::get (packageFile, archive->getContentDigest());
    }

    return *archive;
}

bool PackageSkin::readEntry (const juce::String& name, juce::MemoryBlock& dest)
{
    const auto stream = openPackage().openEntry (name);
    // Reading is capped at PackageArchive::maxEntryBytes; a missing entry gives a null stream and
    // false.
    return stream != nullptr && SafeXml::readBytes (*stream, dest, PackageArchive::maxEntryBytes);
}

juce::Image PackageSkin::getImage (const juce::String& name)
{
    // Without a usable package, shared was never set, so this check must come before any use of
    // it.
    if (! openPackage().isUsable())
        return {};

    auto decodedHere = false;

    // The cache runs this only when it lacks the name, so decodedHere tells whether decodeEntry
    // has already counted the pixels for this skin.
    auto image = shared->getImage (name, [this, &name, &decodedHere]() -> std::optional<juce::Image>
    {
        juce::MemoryBlock bytes;

        // A missing entry is not remembered: it is looked for again next time.
        if (! readEntry (name, bytes))
            return std::nullopt;

        decodedHere = true;
        // wasRefused separates a refusal caused by this decode from one that was already in place.
        const auto wasRefused = isRefused();
        auto decoded = decodeEntry (name, bytes);

        // What refused this skin is not shared: every skin of the package finds it again and is
        // refused in its turn.
        if (isRefused() && ! wasRefused)
            return std::nullopt;

        return decoded;
    });

    // An image another skin decoded still counts against this skin's total, once.
    if (decodedHere)
        countedImages.insert (name);
    else if (image.isValid() && countedImages.insert (name).second)
        if (! takeImagePixels ((juce::int64) image.getWidth() * image.getHeight(), name))
            return {};

    return image;
}

juce::Typeface::Ptr PackageSkin::makeTypeface (const juce::String& name)
{
    if (! openPackage().isUsable())
        return Skin::makeTypeface (name);

    // A missing typeface is made by the base Skin once, and every skin of the package then shares
    // it.
    return shared->getTypeface (name, [this, &name] { return Skin::makeTypeface (name); });
}

juce::Image PackageSkin::decodeEntry (const juce::String& name, const juce::MemoryBlock& bytes)
{
    // The pixels are counted against the skin's total before any memory is taken for them.
    if (const auto size = SkinImageDecoder::readImageSize (bytes.getData(), bytes.getSize()))
        if (! takeImagePixels ((juce::int64) size->getWidth() * size->getHeight(), name))
            return {};

    // A refused pixel count has already returned, so no memory is taken for the pixels.
    const auto decoded = SkinImageDecoder::decodeImage (bytes.getData(), bytes.getSize());

    // An entry that is no image at all is simply none; a damaged one is the skin's fault.
    if (decoded.outcome == SkinImageDecoder::Outcome::damaged)
        refuse ("Skin image \"" + name + "\" is damaged.");
    else if (decoded.outcome == SkinImageDecoder::Outcome::tooLarge)
        refuse ("Skin image \"" + name + "\" is too large.");

    return decoded.image;
}

bool PackageSkin::hasResource (const juce::String& name)
{
    auto& package = openPackage();

    for (int i = 0; i < package.getNumEntries(); ++i)
    {
        const auto entryName = package.getEntryName (i);

        // Names compare without case, and the package's description entry never counts as a
        // resource.
        if (entryName != PackageArchive::descriptionEntryName && entryName.equalsIgnoreCase (name))
            return true;
    }

    return false;
}

juce::String PackageSkin::getResourceText (const juce::String& name)
{
    juce::MemoryBlock bytes;
    // A missing or unreadable entry gives empty text.
    return readEntry (name, bytes) ? SafeXml::decodeText (bytes.getData(), bytes.getSize()) : juce::String();
}

void PackageSkin::readResource (const juce::String& name, juce::MemoryBlock& dest)
{
    juce::MemoryBlock bytes;

    // Appends, so dest keeps what it held before, and nothing is added on failure.
    if (readEntry (name, bytes))
        dest.append (bytes.getData(), bytes.getSize());
}

juce::ValueTree PackageSkin::readDescription (const juce::String& name)
{
    auto& package = openPackage();

    if (! package.isUsable())
        return {};

    juce::StringArray descriptions;

    for (int i = 0; i < package.getNumEntries(); ++i)
    {
        const auto entryName = package.getEntryName (i);

        if (entryName != PackageArchive::descriptionEntryName && entryName.matchesWildcard (descriptionPattern, true))
            descriptions.add (entryName);
    }

    // A given name must match an entry exactly, case included; with no name, the first matching
    // entry in archive order is taken.
    if (descriptions.isEmpty() || (name.isNotEmpty() && ! descriptions.contains (name)))
        return {};

    const auto chosen = name.isEmpty() ? descriptions[0] : name;
    const auto xml = SafeXml::parseText (getResourceText (chosen));

    // The root tag must be PluginEditor in any case; otherwise an empty tree is returned and the
    // root name stays as it was.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PluginEditor"))
        return {};

    // The root name is set only once the description has parsed.
    setRootDescriptionName (chosen);
    return juce::ValueTree::fromXml (*xml);
}
