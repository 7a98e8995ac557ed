/*
 * Small GUI helpers: unique naming against a string list, reading a hyphenated UUID into bytes,
 * today's local midnight, and a fixed table that maps each social-link kind number to a name and
 * an embedded SVG icon. The two social-link functions share that table, and both treat any kind
 * outside 0 to numSocialLinkKinds - 1 as unknown.
 */
#include "gui/GuiUtilities.h"

#include "framework/core/UniqueName.h"
#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"

namespace
{
    struct SocialLinkKind
    {
        const char* name;
        const char* iconFile;
    };

    constexpr SocialLinkKind socialLinkKinds[numSocialLinkKinds] = {
        { "WWW", "LinkWeb.svg" },
        { "FB", "LinkF.svg" },
        { "IG", "LinkI.svg" },
        { "TikTok", "LinkT.svg" },
        { "X-Twitter", "LinkX.svg" },
        { "SoundCloud", "LinkS.svg" },
        { "LinkedIn", "LinkL.svg" }
    };
}

juce::String makeUniqueName (const juce::StringArray& names, const juce::String& name)
{
    // Adapts the list to the predicate form of makeUniqueName: a candidate counts as taken when
    // the list contains it, compared case-sensitively.
    return makeUniqueName (name, [&names] (const juce::String& candidate) { return names.contains (candidate); });
}

std::array<juce::uint8, 16> parseUuidText (const juce::String& text)
{
    // Cuts the five hex groups out by fixed positions, so the characters at 8, 13, 18 and 23 are
    // dropped whatever they are; a 36-character text gives 32 digits.
    const auto digits = text.substring (0, 8) + text.substring (9, 13) + text.substring (14, 18)
                      + text.substring (19, 23) + text.substring (24, 36);

    std::array<juce::uint8, 16> bytes {};

    // Two digits per byte, and the bound stops at the last full pair: 7 digits fill bytes 0 to 2,
    // and every later byte stays zero.
    for (size_t i = 0; i < bytes.size() && (int) i * 2 + 1 < digits.length(); ++i)
        bytes[i] = (juce::uint8) digits.substring ((int) i * 2, (int) i * 2 + 2).getHexValue32();

    return bytes;
}

juce::int64 getTodayStartMillis()
{
    const auto now = juce::Time::getCurrentTime();
    // Rebuilds the current date with the time of day zeroed, read as local time because of the
    // final true.
    return juce::Time (now.getYear(), now.getMonth(), now.getDayOfMonth(), 0, 0, 0, 0, true).toMilliseconds();
}

juce::String getSocialLinkName (int kind)
{
    return juce::isPositiveAndBelow (kind, numSocialLinkKinds) ? juce::String (socialLinkKinds[kind].name)
                                                               : juce::String();
}

std::unique_ptr<juce::Drawable> createSocialLinkIcon (int kind)
{
    if (! juce::isPositiveAndBelow (kind, numSocialLinkKinds))
        return {};

    return createDrawableFromSvg (EmbeddedResources::get (socialLinkKinds[kind].iconFile));
}
