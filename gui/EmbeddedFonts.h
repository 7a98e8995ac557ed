#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The fonts compiled into the library: DejaVu Sans Book (regular), DejaVu Sans Bold (bold) and
    DejaVu Sans Condensed Bold (the brand face). Their typefaces are made once, on first use, and
    live until JUCE shuts down. Any thread. Every font the framework draws with comes from them, so
    text measures the same on every machine, with or without system fonts.
*/
namespace EmbeddedFonts
{
    /** Height of the regular and bold fonts when none is given. */
    inline constexpr float defaultHeight = 14.0f;

    /** The family names the brand face answers to. */
    inline constexpr const char* brandFamily = "DejaVu Sans Condensed";
    inline constexpr const char* brandAlias = "Orv Group Classic";

    [[nodiscard]] juce::Typeface::Ptr getRegularTypeface();
    [[nodiscard]] juce::Typeface::Ptr getBoldTypeface();
    [[nodiscard]] juce::Typeface::Ptr getBrandTypeface();

    /** DejaVu Sans Book at the default height. */
    [[nodiscard]] juce::Font getRegularFont();
    /** DejaVu Sans Bold at the default height. */
    [[nodiscard]] juce::Font getBoldFont();

    [[nodiscard]] inline juce::Font regular (float height)  { return getRegularFont().withHeight (height); }
    [[nodiscard]] inline juce::Font bold (float height)     { return getBoldFont().withHeight (height); }

    /** The embedded typeface for any font: the brand face for its own family names, else bold or
        regular by the font's style. System names ("Tahoma", the default sans-serif) and unknown
        names all map to DejaVu Sans. */
    [[nodiscard]] juce::Typeface::Ptr getTypefaceFor (const juce::Font& font);
}
