#pragma once

#include "framework/content/PackageContent.h"

/**
    A package source of the expansion kind: a package of items that also presents itself, with
    texts and links about the expansion, its author and social links. The framework's browser
    shows these; which products ship expansions, and how their details are read from the package,
    is up to the product's subclass.
*/
class ExpansionContent : public PackageContent
{
public:
    struct Details
    {
        /** Named texts and links of the expansion: "desc", "WWW", "SoundCloud". */
        juce::StringPairArray texts;
        /** About the author: "bio". */
        juce::StringPairArray author;
        /** Keyed by the social link names ("WWW", "FB", "IG", ...). */
        juce::StringPairArray socialLinks;
    };

    static constexpr const char* thumbnailEntry = "Thumbnail.jpg";

    ExpansionContent (BasePlugin* owner, const juce::String& name, const juce::File& packageFile,
                      int contentType, const juce::String& itemExtension, bool taggingEnabled,
                      Details details, const juce::RSAKey& publicKey = getFactoryPackageKey());

    /** Empty text when the expansion has no such entry. */
    [[nodiscard]] juce::String getText (const juce::String& key) const;
    [[nodiscard]] juce::String getAuthorText (const juce::String& key) const;
    [[nodiscard]] juce::String getSocialLink (const juce::String& linkName) const;

    /** Invalid when the package has no readable thumbnail. */
    [[nodiscard]] juce::Image getThumbnail()   { return loadImage (thumbnailEntry); }

private:
    const Details details;
};
