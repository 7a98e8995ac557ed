#include "framework/content/ExpansionContent.h"

ExpansionContent::ExpansionContent (BasePlugin* ownerPlugin, const juce::String& sourceName, const juce::File& packageFile,
                                    int type, const juce::String& extension, bool withTagging,
                                    Details expansionDetails, const juce::RSAKey& publicKey)
    : PackageContent (ownerPlugin, sourceName, packageFile, type, extension, withTagging, publicKey),
      details (std::move (expansionDetails))
{
}

// StringPairArray answers empty text for a missing key; its keys ignore case, as the names it
// is asked for are fixed words.
juce::String ExpansionContent::getText (const juce::String& key) const          { return details.texts[key]; }
juce::String ExpansionContent::getAuthorText (const juce::String& key) const    { return details.author[key]; }
juce::String ExpansionContent::getSocialLink (const juce::String& linkName) const { return details.socialLinks[linkName]; }
