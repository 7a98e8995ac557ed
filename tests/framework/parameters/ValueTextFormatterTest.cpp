/*
 * Tests how parameters turn their values into display text. Format names are looked up by exact
 * string with formatIdFromName, and each format's output is checked on FloatParameter objects with
 * a unit. The minus-infinity form of OutputVolume and formatSignificantPlaces are tested on their
 * own. The last test covers format 0, which falls back to a text converter or the plain value
 * text, and format ids that are unknown.
 */
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/CommonFloatParameters.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/ValueTextFormatter.h"

#include <gtest/gtest.h>

TEST (ValueTextFormatter, FormatNamesAreExact)
{
    struct Case { const char* name; int id; };
    // Names are case-sensitive and must match exactly, so a trailing space or an unknown precision
    // such as "decimal.4" gives 0.
    const Case cases[] = {
        { "",                   0 },
        { "integer",            1 },
        { "decimal_nosign.1",   2 },
        { "decimal",            4 },
        { "decimal.1-inf",      8 },
        { "decimalKilo.2",      10 },
        { "decimalOrKilo",      11 },
        { "significantPlaces.4", 16 },
        { "crossfade",          17 },
        { "panning",            18 },
        { "nanosMillisShort",   20 },
        { "Integer",            0 },
        { "decimal.1 ",         0 },
        { "decimal.4",          0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatIdFromName (c.name), c.id) << '"' << c.name << '"';
}

TEST (ValueTextFormatter, FloatValuesByFormat)
{
    struct Case { const char* format; float min, max, value; const char* unit; const char* expected; };
    // "integer" and plain "decimal" drop the fraction (55.9 reads 55, -37.8 reads -37). A plus
    // sign is added for any positive value, so 0.4 reads "+0%" while 0 reads "0%". decimalKilo
    // divides by 1000 under the given unit and drops trailing zeros, so 22000 reads "22kHz".
    // decimalOrKilo shows plain numbers below 1000 and adds a "k" before the unit from 1000
    // upwards.
    const Case cases[] = {
        { "integer",          0, 110, 55.9f,    "%",    "55%" },
        { "decimal_nosign.1", 0.1f, 1000, 100,  "ms",   "100.0ms" },
        { "decimal_nosign.2", -5, 5, -1.234f,   "",     "-1.23" },
        { "decimal",          -100, 100, 0,     "%",    "0%" },
        { "decimal",          -100, 100, 0.4f,  "%",    "+0%" },
        { "decimal",          -100, 100, -37.8f, "%",   "-37%" },
        { "decimal.1",        -12, 12, 0,       "dB",   "0dB" },
        { "decimal.1",        -12, 12, 0.04f,   "dB",   "+0.0dB" },
        { "decimal.1",        -12, 12, -3.26f,  "dB",   "-3.3dB" },
        { "decimal.2",        -12, 12, 1.5f,    "dB",   "+1.50dB" },
        { "decimal.3",        -12, 12, -0.25f,  "dB",   "-0.250dB" },
        { "decimalKilo.1",    1000, 22000, 1234, "kHz", "1.2kHz" },
        { "decimalKilo.2",    1000, 22000, 1234, "kHz", "1.23kHz" },
        { "decimalKilo.2",    1000, 22000, 22000, "kHz", "22kHz" },
        { "decimalOrKilo",    0, 44100, 999.9f, "Hz",   "999Hz" },
        { "decimalOrKilo",    0, 44100, 1000,   "Hz",   "1kHz" },
        { "decimalOrKilo",    0, 44100, 12500,  "Hz",   "12.5kHz" },
        { "decimalOrKilo.1",  0, 44100, 1234,   "Hz",   "1.2kHz" },
        { "decimalOrKilo.1",  0, 44100, 2000,   "Hz",   "2kHz" },
        { "decimalOrKilo.1",  0, 44100, 999,    "Hz",   "999Hz" },
        { "decimalOrKilo.2",  0, 44100, 1234,   "Hz",   "1.23kHz" },
        { "significantPlaces.2", 0, 100000, 12345, "Hz", "12.3kHz" },
        { "significantPlaces.3", 0, 100000, 1.234f, "s", "1.23s" },
        { "crossfade",        0, 100, 25,       "% (L/R)", "75/25% (L/R)" },
        { "crossfade",        0, 100, 100,      "%",    "0/100%" },
        { "panning",          0, 1, 0,          "L;R",  "L 100% / 0% R" },
        { "panning",          0, 1, 0.5f,       "L;R",  "L 100% / 100% R" },
        { "panning",          0, 1, 1,          "L;R",  "L 0% / 100% R" },
        { "panning",          0, 1, 0.75f,      "Left;Right;x", "Left 50% / 100% Right;x" },
        { "panning",          0, 1, 0.25f,      "Bal",  "Bal 100% / 50% " },
        { "nanosMillis",      0, 2000, 0.0015f, "s",    "1.50 milli s" },
        { "nanosMillisShort", 0, 2000, 0.0015f, "s",    "1.50 ms" },
        { "nanosMillis",      0, 2000, 0.25f,   "s",    "250 milli s" },
        { "nanosMillisShort", 0, 2000, 0.25f,   "s",    "250 ms" },
        { "nanosMillis",      0, 2000, 5e-5f,   "s",    "50.0 micro s" },
        { "nanosMillisShort", 0, 2000, 5e-5f,   "s",    "50.0 \xc2\xb5s" },
        { "nanosMillis",      0, 2000, 1.5e-7f, "s",    "150 nano s" },
        { "nanosMillisShort", 0, 2000, 1.5e-8f, "s",    "15.0 ns" },
        { "nanosMillisShort", 0, 2000, 0,       "s",    "0.00 ns" },
        { "nanosMillis",      0, 2000, 2.5f,    "s",    "2.50 s" },
        { "nanosMillis",      0, 2000, 1500,    "s",    "1500 s" },
    };

    for (const auto& c : cases)
    {
        // The value is clamped by the range given to the parameter, so each case's min and max
        // must contain its value.
        FloatParameter p { 0, "p", c.min, c.max, c.value };
        p.setUnit (juce::String::fromUTF8 (c.unit));
        p.setFormat (formatIdFromName (c.format));
        EXPECT_EQ (p.getFormattedText(), juce::String::fromUTF8 (c.expected)) << c.format << " of " << c.value;
    }
}

TEST (ValueTextFormatter, OutputVolumeBottomShowsMinusInfinity)
{
    CommonFloatParameters::OutputVolume volume { 32, "Output Volume", 0.0f, 0.0f, -320.0f };
    volume.setUnit ("dB");
    volume.setFormat (formatIdFromName ("decimal.1-inf"));
    // At the bottom of its range, the "decimal.1-inf" format prints "-inf." with no unit.
    EXPECT_EQ (volume.getFormattedText(), "-inf.");

    // One step above the bottom: 20 log10 (4e-8) = -147.96 dB, truncated to tenths.
    volume.setNormalisedValue (1e-4f, false);
    EXPECT_EQ (volume.getFormattedText(), "-147.9dB");

    volume.setValue (0.0f, false);
    EXPECT_EQ (volume.getFormattedText(), "0dB");
    volume.setValue (6.06f, false);
    // 6.06 reads "+6.0dB", one decimal with a plus sign.
    EXPECT_EQ (volume.getFormattedText(), "+6.0dB");
}

TEST (ValueTextFormatter, SignificantPlaces)
{
    struct Case { float value; int places; const char* expected; };
    // The count of places is filled with digits. The value switches to "k" only when its integer
    // digits exceed that count: 1234.5 with four places stays "1234", while with two places it
    // reads "1.2k". Integer digits are never dropped, so 123.4 with two places reads "123".
    const Case cases[] = {
        { 1.234f,   2, "1.2" },  { 12.34f,  2, "12" },   { 123.4f,  2, "123" },
        { 1234.5f,  2, "1.2k" }, { 12345,   2, "12.3k" },
        { 1.234f,   3, "1.23" }, { 12.345f, 3, "12.3" }, { 123.45f, 3, "123" },
        { 1234.5f,  3, "1.23k" }, { 12345,  3, "12.3k" },
        { 1.23456f, 4, "1.234" }, { 1234.5f, 4, "1234" }, { 12345.6f, 4, "12.34k" },
        // A "-" counts as a character...
        { -1.234f,  2, "-1" },   { -1234.5f, 2, "-1.2k" }, { -1234.5f, 4, "-1.23k" },
        // ...but never moves the thousands: these read the integer digits instead.
        { -123.4f,  2, "-123" }, { -123.4f, 3, "-123" }, { -12345, 2, "-12.3k" },
        { 123456,   2, "123.4k" }, { 123456, 4, "123.45k" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatSignificantPlaces (c.value, c.places), c.expected) << c.value << " with " << c.places;
}

TEST (ValueTextFormatter, NoFormatUsesTheConverterOrTheValueText)
{
    StateParameter state { 2, "Ping Pong Mode", true };
    // A state parameter with no format shows its own value text, "On".
    EXPECT_EQ (state.getFormattedText(), "On");

    FloatParameter p { 0, "p", 0.0f, 10.0f, 2.5f };
    p.setUnit (" ms");
    // With no format and no converter, the text is the plain value followed by the unit exactly as
    // given.
    EXPECT_EQ (p.getFormattedText(), "2.5 ms");

    struct Converter : ParameterTextConverter
    {
        juce::String getText (const Parameter& parameter) const override { return "<" + parameter.getText() + ">"; }
    } converter;

    p.setTextConverter (&converter);
    EXPECT_EQ (p.getFormattedText(), "<2.5>");

    p.setFormat (formatIdFromName ("decimal.1")); // the converter serves format 0 only
    EXPECT_EQ (p.getFormattedText(), "+2.5 ms");

    // An id past the last known format, or a negative id, gives empty text.
    p.setFormat (21);
    EXPECT_EQ (p.getFormattedText(), "");
    p.setFormat (-1);
    EXPECT_EQ (p.getFormattedText(), "");
}
