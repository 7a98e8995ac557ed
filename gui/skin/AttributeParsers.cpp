/*
 * Turns attribute text from a GUI description into versions, justifications, integer groups,
 * reals, flags and colours, mostly through leadingInteger and readDoubleValue. Every function
 * returns a value for any input rather than signalling an error, so callers use the result
 * directly.
 */
#include "gui/skin/AttributeParsers.h"

#include "framework/parameters/ValueParsing.h"

#include <cmath>
#include <limits>

int parseGuiVersion (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ".", {});
    // Only the low byte of each part is kept: "1.300.2" gives 0x012C02, because 300 & 255 is 44.
    const auto part = [&parts] (int i) { return leadingInteger (parts[i]) & 255; };
    return part (0) << 16 | part (1) << 8 | part (2);
}

int parseDescriptionVersion (const juce::String& text)
{
    juce::int64 value = 0;

    // Non-hex characters are skipped, so "v1.0a" reads as 0x10a.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit < 0)
            continue;

        value = value * 16 + digit;

        // The check runs after each digit, so value stays at most one digit past the int limit and
        // the int64 cannot overflow.
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
    }

    return (int) value;
}

juce::Justification parseJustification (const juce::String& text)
{
    using J = juce::Justification;

    // Names compare exactly, case included, so "Centred" falls through to top-left.
    static const std::pair<const char*, int> names[] = {
        { "left", J::left },
        { "right", J::right },
        { "horizontallyCentred", J::horizontallyCentred },
        { "top", J::top },
        { "bottom", J::bottom },
        { "verticallyCentred", J::verticallyCentred },
        { "horizontallyJustified", J::horizontallyJustified },
        { "centred", J::centred },
        { "centredLeft", J::centredLeft },
        { "centredRight", J::centredRight },
        { "centredTop", J::centredTop },
        { "centredBottom", J::centredBottom },
        { "topLeft", J::topLeft },
        { "topRight", J::topRight },
        { "bottomLeft", J::bottomLeft },
        { "bottomRight", J::bottomRight },
    };

    for (const auto& [name, flags] : names)
        if (text == name)
            return J (flags);

    return J::topLeft;
}

std::array<int, 4> parseIntQuad (const juce::String& text)
{
    if (text.isEmpty())
        return { 0, 0, 0, 0 };

    if (! text.containsChar (';'))
    {
        // One value fills all four: "5" gives 5, 5, 5, 5.
        const auto v = leadingInteger (text);
        return { v, v, v, v };
    }

    // Pieces beyond the fourth are ignored: "1;2;3;4;5" gives 1, 2, 3, 4.
    const auto pieces = juce::StringArray::fromTokens (text, ";", {});
    return { leadingInteger (pieces[0]), leadingInteger (pieces[1]), leadingInteger (pieces[2]), leadingInteger (pieces[3]) };
}

juce::BorderSize<int> parseBorder (const juce::String& text)
{
    const auto q = parseIntQuad (text);
    return { q[0], q[1], q[2], q[3] };
}

std::pair<int, int> parseIntRange (const juce::String& text)
{
    if (text.isEmpty())
        return { 0, 0 };

    if (! text.containsChar (';'))
    {
        const auto v = leadingInteger (text);
        return { v, v };
    }

    const auto pieces = juce::StringArray::fromTokens (text, ";", {});
    const auto a = leadingInteger (pieces[0]);
    const auto b = leadingInteger (pieces[1]);
    // The ends are sorted, so "9;3" gives (3, 9).
    return { juce::jmin (a, b), juce::jmax (a, b) };
}

double parseBoundedReal (const juce::String& text, double minimum, double maximum, double fallback)
{
    const auto value = readDoubleValue (text);
    // The finiteness test matters when a bound is infinite: with maximum infinity, an infinite
    // value would pass the range test alone.
    return std::isfinite (value) && minimum <= value && value <= maximum ? value : fallback;
}

int parseInteger (const juce::var& value)
{
    // Text goes through leadingInteger so it is clamped to int; other var types use var's own
    // conversion.
    return value.isString() ? leadingInteger (value.toString()) : (int) value;
}

bool parseFlag (const juce::var& value)
{
    if (! value.isString())
        return (bool) value;

    // Trimmed first, so " yes " counts; "2" is true through the integer and "no" is false.
    const auto text = value.toString().trim();
    return parseInteger (text) != 0 || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
}

juce::Colour parseColour (const juce::String& text)
{
    // Without an alpha byte the colour is transparent: "ff0000" is 0x00ff0000, with alpha 0.
    return juce::Colour ((juce::uint32) text.getHexValue32());
}

int setTextLines (juce::Label& label, const juce::String& text, const juce::Font& font, float& widest)
{
    // "a;;b" gives three lines, the middle one empty.
    const auto lines = juce::StringArray::fromTokens (text, ";", {});
    label.setText (lines.joinIntoString ("\n"), juce::dontSendNotification);

    widest = 0.0f;

    for (const auto& line : lines)
        widest = juce::jmax (widest, font.getStringWidthFloat (line));

    return lines.size();
}
