#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The name when the list doesn't hold it (exact comparison), else the first free "name (n)". */
[[nodiscard]] juce::String makeUniqueName (const juce::StringArray& names, const juce::String& name);

/** Reads a UUID written 8-4-4-4-12 in hexadecimal into its 16 bytes, in text order. The four
    separators are skipped unchecked; missing bytes are zero. */
[[nodiscard]] std::array<juce::uint8, 16> parseUuidText (const juce::String& text);

/** Today's local midnight, in milliseconds since 1970-01-01 00:00 UTC. */
[[nodiscard]] juce::int64 getTodayStartMillis();

/** Kinds of social links: 0 "WWW", 1 "FB", 2 "IG", 3 "TikTok", 4 "X-Twitter", 5 "SoundCloud",
    6 "LinkedIn". */
inline constexpr int numSocialLinkKinds = 7;

/** The kind's name; empty for unknown kinds. */
[[nodiscard]] juce::String getSocialLinkName (int kind);

/** The kind's icon, drawn in black: a globe for web sites, a neutral lettered badge for the
    others. Null for unknown kinds. */
[[nodiscard]] std::unique_ptr<juce::Drawable> createSocialLinkIcon (int kind);
