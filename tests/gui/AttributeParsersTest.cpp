/*
 * Tests the parsers that turn skin attribute text into values. Each test runs a table of input
 * text and checks the parsed result. The parsers cover justification flags, integer lists of up to
 * four values and ranges, borders, bounded reals, integers and flags read from juce::var, version
 * numbers, colours, and the ';'-separated text lines put into a Label.
 */
#include "gui/skin/AttributeParsers.h"

#include <gtest/gtest.h>

TEST (AttributeParsers, JustificationNamesAreExactAndUnknownOnesAreTopLeft)
{
    // These are JUCE Justification flags; for example, centred is horizontallyCentred 4 plus
    // verticallyCentred 32, giving 36. Unknown or miscased names give topLeft, 9.
    const std::pair<const char*, int> cases[] = {
        { "", 9 }, { "left", 1 }, { "right", 2 }, { "horizontallyCentred", 4 }, { "top", 8 }, { "bottom", 16 },
        { "verticallyCentred", 32 }, { "horizontallyJustified", 64 }, { "centred", 36 }, { "centredLeft", 33 },
        { "centredRight", 34 }, { "centredTop", 12 }, { "centredBottom", 20 }, { "topLeft", 9 }, { "topRight", 10 },
        { "bottomLeft", 17 }, { "bottomRight", 18 }, { "Centred", 9 }, { "middle", 9 },
    };

    for (const auto& [text, flags] : cases)
        EXPECT_EQ (parseJustification (text).getFlags(), flags) << text;
}

TEST (AttributeParsers, IntQuadsAndRanges)
{
    // Values are split on ';'. A single value fills all four slots, missing or unreadable parts
    // become 0, a trailing unit such as "px" is ignored, and values after the fourth are dropped.
    const std::pair<const char*, std::array<int, 4>> quads[] = {
        { "", { 0, 0, 0, 0 } },        { "5", { 5, 5, 5, 5 } },       { "1;2", { 1, 2, 0, 0 } },
        { "1;;3", { 1, 0, 3, 0 } },    { "1;2;3;4;5", { 1, 2, 3, 4 } }, { "-2;x;7px", { -2, 0, 7, 0 } },
    };

    for (const auto& [text, expected] : quads)
        EXPECT_EQ (parseIntQuad (text), expected) << text;

    // A single value gives both ends, the ends are put in order, and an empty second part counts
    // as 0.
    const std::pair<const char*, std::pair<int, int>> ranges[] = {
        { "", { 0, 0 } }, { "4", { 4, 4 } }, { "7;3", { 3, 7 } }, { "3;7", { 3, 7 } }, { "5;", { 0, 5 } },
    };

    for (const auto& [text, expected] : ranges)
        EXPECT_EQ (parseIntRange (text), expected) << text;

    const auto border = parseBorder ("2;4");
    EXPECT_EQ (border, juce::BorderSize<int> (2, 4, 0, 0));
}

TEST (AttributeParsers, BoundedRealsKeepTheirRangeEndsAndGiveTheFallbackOutsideIt)
{
    // Values inside [-2, 2] are kept, including both ends. Values above 2, below -2, NaN or
    // infinite give the fallback 7. Empty text and junk read as 0, which lies inside the range.
    const std::pair<const char*, double> cases[] = {
        { "-2", -2.0 }, { "2", 2.0 }, { " 1.5px", 1.5 }, { "", 0.0 }, { "junk", 0.0 }, { "2.0000001", 7.0 },
        { "-3", 7.0 }, { "nan", 7.0 }, { "-inf", 7.0 }, { "1e99999999999", 7.0 }, { "-1e-99999999999", -0.0 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (parseBoundedReal (text, -2.0, 2.0, 7.0), expected) << text;
}

TEST (AttributeParsers, IntegersAndFlagsReadAsJuceReadsThemButStopAtTheIntRange)
{
    // JUCE's own reading wraps past 32 bits and overflows on the lowest int.
    const struct { juce::var value; int integer; bool flag; } cases[] = {
        { "1", 1, true }, { " 7px", 7, true }, { "0", 0, false }, { "", 0, false }, { "junk", 0, false },
        { "true", 0, true }, { " YES ", 0, true }, { "false", 0, false },
        { "-2147483648", std::numeric_limits<int>::min(), true },
        { "-6442450944", std::numeric_limits<int>::min(), true },
        { "4294967296", std::numeric_limits<int>::max(), true },
        { 5, 5, true }, { false, 0, false }, { true, 1, true }, { juce::var(), 0, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (parseInteger (c.value), c.integer) << c.value.toString();
        EXPECT_EQ (parseFlag (c.value), c.flag) << c.value.toString();
    }
}

TEST (AttributeParsers, VersionsAndColours)
{
    // Each part keeps only its low byte: 300 becomes 0x2c, so "2.300.4" gives 0x022c04.
    EXPECT_EQ (parseGuiVersion ("1.1.1"), 0x010101);
    EXPECT_EQ (parseGuiVersion ("2.300.4"), 0x022c04);

    // The dots are ignored and the digits are read as hex, so "1.1.1" gives 0x111. Too many digits
    // are clamped to the largest int.
    const std::pair<const char*, int> versions[] = {
        { "01.01.01", 0x010101 }, { "010101", 0x010101 }, { "1.1.1", 0x111 }, { "", 0 },
        // Too many digits must not wrap round to an accepted version.
        { "ff00010101", std::numeric_limits<int>::max() },
    };

    for (const auto& [text, expected] : versions)
        EXPECT_EQ (parseDescriptionVersion (text), expected) << text;

    // The leading '#' is optional.
    EXPECT_EQ (parseColour ("#FF102030"), parseColour ("FF102030"));
    EXPECT_EQ (parseColour ("FF102030").getARGB(), 0xFF102030u);
}

TEST (AttributeParsers, TextLinesKeepEmptyLinesAndMeasureTheWidest)
{
    juce::Label label;
    const juce::Font font (14.0f);
    float widest = -1.0f;

    // ';' becomes a line break and empty lines are kept, so the call returns 3 lines. The widest
    // line sets the width.
    EXPECT_EQ (setTextLines (label, "a;;bbbb", font, widest), 3);
    EXPECT_EQ (label.getText(), "a\n\nbbbb");
    EXPECT_FLOAT_EQ (widest, font.getStringWidthFloat ("bbbb"));

    // Empty text gives no lines and resets the width to 0.
    EXPECT_EQ (setTextLines (label, "", font, widest), 0);
    EXPECT_EQ (widest, 0.0f);
}
