#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>

/** The small text forms a GUI description writes placement, borders, ranges, colours and
    versions in. None of them fails: bad input gives the documented default. */

/** "a.b.c" (decimal) packed as (a & 255) << 16 | (b & 255) << 8 | (c & 255). */
[[nodiscard]] int parseGuiVersion (const juce::String& text);

/** A description's "gui_ver": one hexadecimal number, every other character skipped. Numbers
    that do not fit 32 bits read as the largest int, so they count as newer than any code
    instead of wrapping round to an accepted value. */
[[nodiscard]] int parseDescriptionVersion (const juce::String& text);

/** A justification by its exact name ("centredLeft", "topRight"...); empty or unknown text is
    top-left. */
[[nodiscard]] juce::Justification parseJustification (const juce::String& text);

/** Up to four integers separated by ";", in the order written; one value without ";" gives all
    four, missing ones are 0. */
[[nodiscard]] std::array<int, 4> parseIntQuad (const juce::String& text);

/** The same as top, left, bottom, right. */
[[nodiscard]] juce::BorderSize<int> parseBorder (const juce::String& text);

/** Up to two integers separated by ";", as (smaller, larger); one value gives it twice. */
[[nodiscard]] std::pair<int, int> parseIntRange (const juce::String& text);

/** The real number the text holds, read as readDoubleValue reads it (no number is 0), when it
    is finite and within [minimum, maximum]. Anything else (a NaN, an infinity, a number out of
    the range) is malformed and gives fallback, the value the attribute has when it is absent. */
[[nodiscard]] double parseBoundedReal (const juce::String& text, double minimum, double maximum, double fallback);

/** An attribute read as an integer, as juce::var reads one (leading digits after an optional
    sign, else 0), but clamped to int: JUCE's own reading wraps past 32 bits and overflows on
    "-2147483648". A value that is not text (a tree built in code) converts as juce::var does. */
[[nodiscard]] int parseInteger (const juce::var& value);

/** An attribute read as a flag, as juce::var reads one: a non-zero integer, "true" or "yes" in
    any case; the integer read by parseInteger. */
[[nodiscard]] bool parseFlag (const juce::var& value);

/** Hexadecimal ARGB; characters that are not hexadecimal digits are skipped. */
[[nodiscard]] juce::Colour parseColour (const juce::String& text);

/** Sets the label's text to the ";"-separated lines joined by new lines (empty lines kept),
    without notification. Returns the number of lines; widest receives the widest line's width
    in the font (0 without lines). */
int setTextLines (juce::Label& label, const juce::String& text, const juce::Font& font, float& widest);
