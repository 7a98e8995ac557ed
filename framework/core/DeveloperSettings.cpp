/*
 * Builds the developer settings from the user-data file, keeping its tree only for a build that is
 * not released, that has a check, and whose file's passcode hashes to that check. Every later
 * query only reads properties of the kept tree, so rejected settings answer false everywhere.
 */
#include "framework/core/DeveloperSettings.h"

#include "framework/core/SafeXml.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
    const juce::Identifier passcodeProperty { "passcode" };
    const juce::Identifier contentTypesTag { "ContentTypes" };
    const juce::Identifier contentTag { "Content" };
    const juce::Identifier nameProperty { "name" };

    /** Compares without stopping at the first difference, so timing tells nothing. */
    bool sameText (const juce::String& a, const juce::String& b)
    {
        const auto* pa = a.toRawUTF8();
        const auto* pb = b.toRawUTF8();
        const auto length = a.getNumBytesAsUTF8();

        // Texts of different byte lengths differ, so no loop is needed for them.
        if (length != b.getNumBytesAsUTF8())
            return false;

        unsigned difference = 0;

        // Each byte pair's XOR is ORed in, so one differing byte anywhere leaves the total
        // non-zero.
        for (size_t i = 0; i < length; ++i)
            difference |= (unsigned) (unsigned char) pa[i] ^ (unsigned) (unsigned char) pb[i];

        return difference == 0;
    }
}

bool DeveloperSettings::passcodeMatches (const juce::String& passcode, const juce::String& passcodeSha256)
{
    if (passcode.isEmpty() || passcodeSha256.isEmpty())
        return false;

    // The digest is lower-case hex, so the check is lowered first; an upper-case check still
    // matches.
    const auto digest = juce::SHA256 (passcode.toUTF8()).toHexString();
    return sameText (digest, passcodeSha256.toLowerCase());
}

DeveloperSettings DeveloperSettings::read (const juce::File& userDataFolder,
                                           const juce::String& branch,
                                           const juce::String& passcodeSha256)
{
    DeveloperSettings settings;

    // Released builds never look at the file, and a build without a check has nothing to accept.
    if (branch.equalsIgnoreCase ("master") || passcodeSha256.isEmpty())
        return settings;

    const auto xml = SafeXml::readFile (userDataFolder.getChildFile (fileName));

    if (xml == nullptr)
        return settings;

    auto tree = juce::ValueTree::fromXml (*xml);

    // A tree that is not valid or has the wrong passcode leaves the settings empty, so isAccepted
    // stays false.
    if (! tree.isValid() || ! passcodeMatches (tree.getProperty (passcodeProperty).toString(), passcodeSha256))
        return settings;

    // The passcode is dropped so that getTree never hands it on.
    tree.removeProperty (passcodeProperty, nullptr);
    settings.tree = tree;
    return settings;
}

bool DeveloperSettings::getOption (const juce::Identifier& name) const
{
    // A missing property falls back to false before the cast.
    return (bool) tree.getProperty (name, false);
}

bool DeveloperSettings::getContentTypeOption (const juce::String& contentTypeName,
                                              const juce::Identifier& name) const
{
    // The first "Content" entry with the name decides, even when its switch is missing.
    for (const auto& entry : tree.getChildWithName (contentTypesTag))
        if (entry.hasType (contentTag) && entry.getProperty (nameProperty).toString() == contentTypeName)
            return (bool) entry.getProperty (name, false);

    // Reached when there is no ContentTypes child or no entry with that name.
    return false;
}
