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
    return stream != nullptr && SafeXml::readBytes (*stream, dest, PackageArchive::maxEntryBytes);
}

juce::Image PackageSkin::getImage (const juce::String& name)
{
    if (! openPackage().isUsable())
        return {};

    return shared->getImage (name, [this, &name]() -> std::optional<juce::Image>
    {
        juce::MemoryBlock bytes;

        // A missing entry is not remembered: it is looked for again next time.
        if (! readEntry (name, bytes))
            return std::nullopt;

        return SkinImageDecoder::decode (bytes);
    });
}

juce::Typeface::Ptr PackageSkin::makeTypeface (const juce::String& name)
{
    if (! openPackage().isUsable())
        return Skin::makeTypeface (name);

    return shared->getTypeface (name, [this, &name] { return Skin::makeTypeface (name); });
}

bool PackageSkin::hasResource (const juce::String& name)
{
    auto& package = openPackage();

    for (int i = 0; i < package.getNumEntries(); ++i)
    {
        const auto entryName = package.getEntryName (i);

        if (entryName != PackageArchive::descriptionEntryName && entryName.equalsIgnoreCase (name))
            return true;
    }

    return false;
}

juce::String PackageSkin::getResourceText (const juce::String& name)
{
    juce::MemoryBlock bytes;
    return readEntry (name, bytes) ? SafeXml::decodeText (bytes.getData(), bytes.getSize()) : juce::String();
}

void PackageSkin::readResource (const juce::String& name, juce::MemoryBlock& dest)
{
    juce::MemoryBlock bytes;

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

    if (descriptions.isEmpty() || (name.isNotEmpty() && ! descriptions.contains (name)))
        return {};

    const auto chosen = name.isEmpty() ? descriptions[0] : name;
    const auto xml = SafeXml::parseText (getResourceText (chosen));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("PluginEditor"))
        return {};

    setRootDescriptionName (chosen);
    return juce::ValueTree::fromXml (*xml);
}
