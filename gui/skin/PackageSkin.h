#pragma once

#include "gui/skin/Skin.h"
#include "gui/skin/SkinPackageCache.h"

#include <juce_cryptography/juce_cryptography.h>

#include <memory>
#include <unordered_set>

class PackageArchive;

/**
    A skin read from one signed ".orvskin" package. The package is opened and its signature
    checked on the first access, once; a package that fails the check offers nothing. Images
    are decoded once and cached (a failed decoding too), and typefaces made once, in a cache
    that every skin of the same package shares within the process; a missing image is looked
    up again. Each skin counts the images it uses against its own total, and an entry of a
    known image format that does not decode, or exceeds the skin's pixel bounds, refuses the
    skin (Skin::refuse).
*/
class PackageSkin : public Skin
{
public:
    static constexpr const char* fileExtension = ".orvskin";
    static constexpr const char* descriptionPattern = "*.orvgui";

    /** Checked against the built-in public key. */
    PackageSkin (ParameterManager& parameterManager, const juce::File& packageFile);
    /** Checked against another key, for tools and tests. */
    PackageSkin (ParameterManager& parameterManager, const juce::File& packageFile, const juce::RSAKey& publicKey);
    ~PackageSkin() override;

    [[nodiscard]] juce::Image getImage (const juce::String& name) override;
    [[nodiscard]] bool hasResource (const juce::String& name) override;
    [[nodiscard]] juce::String getResourceText (const juce::String& name) override;
    [[nodiscard]] juce::ValueTree readDescription (const juce::String& name) override;
    void readResource (const juce::String& name, juce::MemoryBlock& dest) override;

    /** The archive, opened on first use; null never, but it may be unusable. */
    PackageArchive& openPackage();

protected:
    [[nodiscard]] juce::Typeface::Ptr makeTypeface (const juce::String& name) override;

    [[nodiscard]] const juce::File& getPackageFile() const noexcept { return packageFile; }

private:
    [[nodiscard]] bool readEntry (const juce::String& name, juce::MemoryBlock& dest);
    /** The entry's image, its pixels taken from the skin's total; a damaged or oversized image
        refuses the skin. */
    [[nodiscard]] juce::Image decodeEntry (const juce::String& name, const juce::MemoryBlock& bytes);

    const juce::File packageFile;
    const juce::RSAKey publicKey;
    std::unique_ptr<PackageArchive> archive;
    std::shared_ptr<SkinPackageCache::Entry> shared;
    std::unordered_set<juce::String> countedImages;
};
