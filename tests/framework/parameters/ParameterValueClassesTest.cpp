/*
 * Tests the parameter value classes and the number-reading helpers beneath them. Most tests are
 * tables: each row builds a fresh parameter, applies one action through the base Parameter
 * interface, and checks the result through several readers (plain, normalised, int, bool, text).
 * The parsing tests use strtod_l in the C locale as the reference, and add a unit suffix to check
 * where a scan stops. Listener tests attach a RecordingListener synchronously and count changes.
 * One test passes TestSupport::growsInProportion a factory of parsing work built for a given text
 * length.
 */
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/CommonFloatParameters.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/StringParameter.h"
#include "framework/parameters/ValueParsing.h"
#include "tests/framework/parameters/RecordingListener.h"
#include "tests/support/WorkGrowth.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <typeinfo>

namespace
{
// Fed to every setter to check that no parameter stores or reports NaN.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
// Bounds for whole-int-range parameters, whose width max - min does not fit in an int, and the
// clamped results of overflowing text.
constexpr int intMin = std::numeric_limits<int>::min();
constexpr int intMax = std::numeric_limits<int>::max();
// Expected real result once an exponent overflows float: reading clamps to ±floatMax rather than
// giving infinity.
constexpr float floatMax = std::numeric_limits<float>::max();

using Action = std::function<void (Parameter&)>;
} // namespace

//==============================================================================
TEST (ValueParsing, LeadingNumbers)
{
    // Each row gives the expected leadingRealNumber and leadingInteger results. The integer reader
    // stops at '.' or 'e', so "1e3" gives 1 and "12.75" gives 12. A bare sign, or a sign followed
    // by a space, gives 0. Leading whitespace and '+' are skipped. Too large an integer clamps to
    // intMin or intMax, and a huge negative exponent gives 0.
    struct Case { const char* text; float real; int integer; };
    const Case cases[] = {
        { "",               0.0f,      0 },
        { "abc",            0.0f,      0 },
        { "-",              0.0f,      0 },
        { "- 5",            0.0f,      0 },
        { "  -12x",         -12.0f,    -12 },
        { "\t+7 dB",        7.0f,      7 },
        { "12.75",          12.75f,    12 },
        { ".5",             0.5f,      0 },
        { "1e3",            1000.0f,   1 },
        { "2.5E-2",         0.025f,    2 },
        { "2e",             2.0f,      2 },
        { "1e999",          floatMax,  1 },
        { "-1e999",         -floatMax, -1 },
        { "2E99999999999",  floatMax,  2 },      // an exponent past any int
        { "-8.2e-99999999999", 0.0f,   -8 },
        { "1e00000000003",  1000.0f,   1 },      // leading zeros are no size
        { "99999999999",    99999999999.0f, intMax },
        { "-99999999999",   -99999999999.0f, intMin },
        { "nan",            0.0f,      0 },
    };

    for (const auto& c : cases)
    {
        // Names the failing text, since the same expectations run for every row.
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (leadingRealNumber (c.text), c.real);
        EXPECT_EQ (leadingInteger (c.text), c.integer);
    }
}

// Digit strings far longer than a double holds still read as the nearest double, including
// overflow to ±infinity and underflow to 0.
TEST (ValueParsing, AnyNumberOfDigitsReadsAsItsValue)
{
    const auto digits = [] (const char* digit, int count) { return juce::String::repeatedString (digit, count); };
    constexpr double inf = std::numeric_limits<double>::infinity();

    // Both the readDoubleValue result and the scan end are checked for every row.
    struct Case { const char* label; juce::String text; double value; };
    const Case cases[] = {
        { "an integer beyond any double", "1" + digits ("0", 2000), inf },
        { "a negative one", "-" + digits ("9", 5000), -inf },
        { "scaled back by its exponent", "1" + digits ("0", 2000) + "e-2000", 1.0 },
        { "leading zeros", digits ("0", 5000) + "42.5", 42.5 },
        { "a fraction's leading zeros", "0." + digits ("0", 20) + "123", 1.23e-21 },
        { "a fraction below any double", "0." + digits ("0", 5000) + "1", 0.0 },
        { "a long fraction", "0." + digits ("3", 5000), 1.0 / 3.0 },
        { "digits past those kept", "12345678901234567890123", 12345678901234567890123.0 },
        { "a long exponent on many digits", digits ("9", 3000) + "e-99999999999999999999", 0.0 },
        { "zeros alone", "-" + digits ("0", 300) + ".000e5", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_DOUBLE_EQ (readDoubleValue (c.text), c.value);
        // The " ms" suffix checks that the scan stops exactly where the number ends, so end equals
        // the length of the number's own text.
        const auto scanned = scanRealNumber (c.text + " ms");
        ASSERT_TRUE (scanned.has_value());
        EXPECT_EQ (scanned->end, c.text.length());
    }
}

// Uses strtod_l as the correctly rounded reference, including subnormals, ties and the sign of
// zero.
TEST (ValueParsing, ReadsTheDoubleNearestTheNumber)
{
    const auto repeated = [] (const char* digit, int count) { return juce::String::repeatedString (digit, count).toStdString(); };

    // The decimal digits of 5^n: 5^n times 10^-n is 2^-n exactly, so these make numbers that lie
    // exactly halfway between two subnormal doubles.
    const auto powerOfFive = [] (int n)
    {
        // Digits are kept least significant first so that each multiplication can append a new
        // high digit at the end.
        std::string digits = "1";    // least significant first

        // Each pass multiplies by 5. For example, "5" (5^1) becomes 5*5 = 25: digit '5', carry 2,
        // appended as "52", which reverses to "25".
        for (int i = 0; i < n; ++i)
        {
            int carry = 0;

            for (auto& d : digits)
            {
                // The product is at most 9*5 + 4 = 49, so the carry is always one digit.
                const auto product = (d - '0') * 5 + carry;
                d = (char) ('0' + product % 10);
                carry = product / 10;
            }

            // The carry is below 5 after the last digit, so at most one digit is added per pass.
            if (carry > 0)
                digits += (char) ('0' + carry);
        }

        // Reversed to normal reading order before use as decimal text.
        return std::string (digits.rbegin(), digits.rend());
    };

    // 5 * 2^-1075: halfway between 2 and 3 times the smallest subnormal, so rounded to the even 2;
    // a nonzero digit far past the 768th lifts it to 3.
    const auto halfway = powerOfFive (1076);
    // The digit count of 5^1076. The last text pads with 1075 - count zeros after "0.", so its
    // digits sit at the same scale as halfway + "e-1075", plus a trailing 1.
    const auto count = (int) halfway.size();

    // Covers the edges of the double range, underflow and overflow at both signs, negative zeros,
    // exponents beyond any integer, long fractions and the halfway cases built above.
    const std::string texts[] = {
        "1.2345678901e-300", "2.2250738585072014e-308", "2.2250738585072011e-308",
        "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
        "-0.0", "-0", "-0e99", "-1e-400", "-1e400", "1.7976931348623157e308", "1.7976931348623159e308",
        "1e99999999999999999999", "-1e-99999999999999999999", "0." + repeated ("0", 400) + "1e400",
        "9007199254740993", "9007199254740993.000000000000000000000000001",
        "9007199254740993." + repeated ("0", 900) + "1", "1" + repeated ("2", 1000) + "e-1300",
        "4.9406564584124654417656879286822137236505980e-324", "0.1", "123456.789e-3",
        halfway + "e-1075",
        halfway + repeated ("0", 100) + "e-1175",
        halfway + repeated ("0", 100) + "1e-1176",
        "-0." + repeated ("0", 1075 - count) + halfway + repeated ("0", 50) + "1",
    };

    // A C locale makes the reference always read '.' as the decimal point whatever the process
    // locale is. It is static, so it is created once.
    static const auto cLocale = newlocale (LC_ALL_MASK, "C", nullptr);

    for (const auto& text : texts)
    {
        // Long texts are shortened in the trace to 60 characters, followed by their full length.
        SCOPED_TRACE (text.substr (0, 60) + (text.size() > 60 ? "... (" + std::to_string (text.size()) + " characters)" : ""));
        const auto expected = strtod_l (text.c_str(), nullptr, cLocale);
        const auto value = readDoubleValue (juce::String (text));

        // The same double, the sign of a zero included.
        EXPECT_EQ (value, expected);
        // EXPECT_EQ counts -0.0 as equal to 0.0, so the sign bit is compared separately.
        EXPECT_EQ (std::signbit (value), std::signbit (expected));

        const auto scanned = scanRealNumber (juce::String (text) + " s");
        ASSERT_TRUE (scanned.has_value());
        // These texts are ASCII only, so their byte size equals the character count the scan
        // returns.
        EXPECT_EQ (scanned->end, (int) text.size());
        EXPECT_EQ (std::signbit (scanned->value), std::signbit (expected));
    }

    // Agreement with strtod alone does not show the rounding direction. This pins the nonzero
    // digit past 100 zeros to rounding up to three times the smallest subnormal.
    EXPECT_EQ (readDoubleValue (juce::String (halfway + repeated ("0", 100) + "1e-1176")),
               3 * std::numeric_limits<double>::denorm_min());
    // The float reader also keeps the sign of a negative zero.
    EXPECT_TRUE (std::signbit (leadingRealNumber ("-0.0")));
}

// Scan positions are character indices into the juce::String, not byte offsets, so multi-byte
// characters before the number count once each.
TEST (ValueParsing, ScanPositionsCountCharacters)
{
    // Characters of several bytes before and inside the text.
    const auto text = juce::String::fromUTF8 ("L \xc3\xa4\xe2\x82\xac 12.5\xc2\xb5s / 3e2 \xc3\xa4");
    // A start inside a number reads only its tail: start 6 gives 2.5 with the same end 9 as start
    // 4. Starts at 1000 or -3 lie outside the text and give no number rather than failing.
    struct Case { int start; std::optional<double> value; int end; };
    const Case cases[] = {
        { 0, std::nullopt, 0 }, { 4, 12.5, 9 }, { 6, 2.5, 9 }, { 12, std::nullopt, 0 }, { 13, 300.0, 17 },
        { 17, std::nullopt, 0 }, { 1000, std::nullopt, 0 }, { -3, std::nullopt, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        const auto scanned = scanRealNumber (text, c.start);
        ASSERT_EQ (scanned.has_value(), c.value.has_value());

        if (scanned.has_value())
        {
            EXPECT_DOUBLE_EQ (scanned->value, *c.value);
            EXPECT_EQ (scanned->end, c.end);
        }
    }
}

// Checks that the cost of reading grows in proportion to the text length for every reader and text
// shape.
TEST (ValueParsing, LongNumbersAreReadInTimeLinearInTheirLength)
{
    // 200,000 digits: read by position they took minutes, read in one walk they take milliseconds.
    const auto textsOf = [] (int length)
    {
        const auto digits = juce::String::repeatedString ("7", length);
        // Four shapes: bare digits, a fraction, a signed number with an exponent and a unit, and
        // digits after a prefix of multi-byte characters. The exponent of -(length - 10) leaves
        // ten integer digits.
        return std::vector<juce::String> { digits, "0." + digits, " -" + digits + "e-" + juce::String (length - 10) + " Hz",
                                           juce::String::fromUTF8 ("\xc3\xa4 ") + digits };
    };

    EXPECT_TRUE (TestSupport::growsInProportion ([&] (int length)
    {
        // The texts are built when the factory runs and are captured by value, not rebuilt inside
        // the returned lambda.
        return [texts = textsOf (length)]
        {
            for (const auto& text : texts)
            {
                (void) readDoubleValue (text);
                (void) leadingRealNumber (text);
                (void) scanRealNumber (text, 2);
            }
        };
    }, 200000));
    // 200,000 sevens scaled by 10^-199990 keep ten integer digits: -7777777777.77..., which is
    // -7.7777777777777777e9.
    EXPECT_DOUBLE_EQ (readDoubleValue (textsOf (200000)[2]), -7.7777777777777777e9);
}

//==============================================================================
TEST (FloatParameter, SettersClampAndMapLinearly)
{
    // Each case builds FloatParameter (index, name, a, b, initial) and expects linear mapping. For
    // example, -12..12 at normalised 0.25 gives -12 + 0.25 * 24 = -6. Reversed bounds 10, 0 act as
    // the range 0..10, so initial 20 clamps to 10, at normalised 1. NaN, and text without a number
    // (read as 0), land on the minimum.
    struct Case { const char* what; float a, b, initial; Action action; float value, normalised; };
    const Case cases[] = {
        { "above range",           0, 1000, 100, [] (Parameter& p) { p.setValue (5000.0f, true); },       1000.0f, 1.0f },
        { "below range",           0, 1000, 100, [] (Parameter& p) { p.setValue (-1.0f, true); },         0.0f,    0.0f },
        { "not a number",          0, 1000, 100, [] (Parameter& p) { p.setValue (notANumber, true); },           0.0f,    0.0f },
        { "reversed range",        10, 0,   20,  [] (Parameter&) {},                                      10.0f,   1.0f },
        { "normalised",            -12, 12, 0,   [] (Parameter& p) { p.setNormalisedValue (0.25f, true); }, -6.0f, 0.25f },
        { "normalised not a number", -12, 12, 5, [] (Parameter& p) { p.setNormalisedValue (notANumber, true); }, -12.0f,  0.0f },
        { "normalised above one",  -12, 12, 0,   [] (Parameter& p) { p.setNormalisedValue (3.0f, true); }, 12.0f,  1.0f },
        { "bool true",             5, 25, 10,    [] (Parameter& p) { p.setBoolValue (true, true); },      25.0f,   1.0f },
        { "bool false",            5, 25, 10,    [] (Parameter& p) { p.setBoolValue (false, true); },     5.0f,    0.0f },
        { "int",                   0, 100, 0,    [] (Parameter& p) { p.setIntValue (40, true); },         40.0f,   0.4f },
        { "text",                  0, 100, 0,    [] (Parameter& p) { p.setFromText ("  12.5 ms", true); }, 12.5f,  0.125f },
        { "text without number",   10, 100, 50,  [] (Parameter& p) { p.setFromText ("fast", true); },     10.0f,   0.0f },
        { "single value range",    3, 3, 7,      [] (Parameter& p) { p.setValue (1.0f, true); },          3.0f,    0.0f },
        { "single value normalised", 3, 3, 3,    [] (Parameter& p) { p.setNormalisedValue (0.7f, true); }, 3.0f,   0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh parameter per row, so no row depends on the one before.
        FloatParameter p { 0, "p", c.a, c.b, c.initial };
        c.action (p);
        EXPECT_FLOAT_EQ (p.getValue(), c.value);
        EXPECT_FLOAT_EQ (p.getNormalisedValue(), c.normalised);
        // Covers the single-value range 3..3, where a linear mapping divides by zero width; the
        // normalised value reads 0 instead.
        EXPECT_FALSE (std::isnan (p.getNormalisedValue()));
    }
}

TEST (FloatParameter, NotifiesOnlyWhenTheStoredValueChanges)
{
    FloatParameter p { 0, "p", 0.0f, 1000.0f, 100.0f };
    RecordingListener listener;
    p.addSynchronousListener (&listener);

    // 5000 clamps to 1000 and changes the stored value, so the first notification fires.
    p.setValue (5000.0f, true);
    // 2000 also clamps to 1000, which is already stored, so no second notification fires.
    p.setValue (2000.0f, true);
    EXPECT_EQ (p.getValue(), 1000.0f);
    EXPECT_EQ (listener.changes, 1);

    // With the notify flag false, no notification fires even though the value changes. The
    // normalised value is 10 / 1000 = 0.01.
    p.setValue (10.0f, false);
    EXPECT_EQ (listener.changes, 1);
    EXPECT_EQ (p.getNormalisedValue(), 0.01f);
}

TEST (FloatParameter, ReadersAndTextRoundTrip)
{
    FloatParameter p { 0, "p", -10.0f, 10.0f, -2.7f };
    // The int reader truncates toward zero: -2.7 gives -2, not -3.
    EXPECT_EQ (p.getIntValue(), -2);
    // -2.7 sits at normalised 7.3 / 20 = 0.365, below the 0.5 threshold for true.
    EXPECT_FALSE (p.getBoolValue());
    EXPECT_EQ (p.getText(), "-2.7");
    EXPECT_TRUE (p.getVarValue().isDouble());

    p.setValue (0.0f, false);
    // Normalised exactly 0.5 reads true, so the threshold includes 0.5.
    EXPECT_TRUE (p.getBoolValue()); // normalised 0.5

    FloatParameter tiny { 0, "tiny", 0.0f, 1.0f, 1.5e-5f };
    // Small values are shown in exponent form, and the next lines check that this form reads back
    // to the same float.
    EXPECT_EQ (tiny.getText(), "1.5e-05");
    FloatParameter reread { 0, "reread", 0.0f, 1.0f, 0.5f };
    reread.setFromText (tiny.getText(), false);
    EXPECT_FLOAT_EQ (reread.getValue(), 1.5e-5f);

    FloatParameter precise { 0, "precise", 0.0f, 1000.0f, 123.456789f };
    // Text keeps six significant digits, rounding 123.456789 to 123.457.
    EXPECT_EQ (precise.getText(), "123.457");
}

//==============================================================================
TEST (CommonFloatParameters, CurvesMeetTheirEndPointsAndInvert)
{
    // A factory returning the FloatParameter base, so each curve is driven only through the base
    // interface. OutputVolume reports -320..12 though it is built with 0 and 1, so its range does
    // not come from those arguments.
    struct Case { const char* what; std::function<std::unique_ptr<FloatParameter>()> make; float bottom, top; };
    const Case cases[] = {
        { "output volume", [] { return std::make_unique<CommonFloatParameters::OutputVolume> (0, "v", 0.0f, 1.0f, 0.0f); }, -320.0f, 12.0f },
        { "1 to 500",      [] { return std::make_unique<CommonFloatParameters::AttDec1To500> (0, "a", 1.0f, 500.0f, 1.0f); }, 1.0f, 500.0f },
        { "1 to 1000",     [] { return std::make_unique<CommonFloatParameters::AttDec1To1000> (0, "d", 1.0f, 1000.0f, 1.0f); }, 1.0f, 1000.0f },
        { "2 Hz to 22 kHz", [] { return std::make_unique<CommonFloatParameters::Freq2To22kHz> (0, "f", 2.0f, 22000.0f, 2.0f); }, 2.0f, 22000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = c.make();
        EXPECT_EQ (p->getMinimum(), c.bottom);
        EXPECT_EQ (p->getMaximum(), c.top);

        p->setNormalisedValue (0.0f, false);
        // The tolerance is relative to each end, so it fits both the -320 dB floor and a bottom of
        // 1 or 2.
        EXPECT_NEAR (p->getValue(), c.bottom, std::abs (c.bottom) * 1e-5f);
        p->setNormalisedValue (1.0f, false);
        EXPECT_NEAR (p->getValue(), c.top, c.top * 1e-4f);

        // Inverse curves: a value stored through the plain setter lands on the same position.
        for (const auto n : { 0.1f, 0.3f, 0.5f, 0.8f, 0.95f })
        {
            p->setNormalisedValue (n, false);
            const auto v = p->getValue();
            // Resets to 0 first so that the following setValue must move the position, not leave
            // it where setNormalisedValue put it.
            p->setNormalisedValue (0.0f, false);
            p->setValue (v, false);
            // setValue must invert the curve back to n within 2e-5.
            EXPECT_NEAR (p->getNormalisedValue(), n, 2e-5f) << "n = " << n;
        }
    }
}

TEST (CommonFloatParameters, KnownPointsAndConstructionThroughTheCurve)
{
    // 0 dB sits at the middle: 4 * 0.5^2 = 1.
    CommonFloatParameters::OutputVolume volume { 0, "v", -1.0f, 1.0f, 0.0f };
    EXPECT_FLOAT_EQ (volume.getNormalisedValue(), 0.5f);
    volume.setNormalisedValue (0.25f, false);
    EXPECT_NEAR (volume.getValue(), -12.0412f, 1e-3f); // 20 log10 (0.25)
    volume.setNormalisedValue (1.0f, false);
    EXPECT_EQ (volume.getValue(), 12.0f);              // 20 log10 (4) clamps to 12

    CommonFloatParameters::AttDec1To1000 decay { 0, "d", 1.0f, 1000.0f, 250.75f };
    // The decay curve is quadratic here: 1 + 999 * 0.5^2 = 250.75, so that value sits at exactly
    // the middle.
    EXPECT_NEAR (decay.getNormalisedValue(), 0.5f, 1e-6f);

    CommonFloatParameters::Freq2To22kHz frequency { 0, "f", 2.0f, 22000.0f, 1000.0f };
    // The frequency curve's position is ((v - 2) / 21998)^(1 / 3.46074), so 1000 Hz lies well
    // above the linear 0.045.
    EXPECT_NEAR (frequency.getNormalisedValue(), std::pow ((1000.0 - 2.0) / 21998.0, 1.0 / 3.46074), 1e-5);
    frequency.setValue (1.0f, false); // below the curve's start, inside no range: minimum
    EXPECT_EQ (frequency.getValue(), 2.0f);
    EXPECT_EQ (frequency.getNormalisedValue(), 0.0f);

    // A plain float of the same range would sit at its linear position instead.
    FloatParameter linear { 0, "l", 2.0f, 22000.0f, 1000.0f };
    EXPECT_NEAR (linear.getNormalisedValue(), 998.0f / 21998.0f, 1e-6f);
}

//==============================================================================
TEST (IntParameter, SettersClampRoundAndTruncate)
{
    // setValue truncates toward zero (2.9 to 2, -2.9 to -2). setNormalisedValue rounds to nearest:
    // -5 + 0.55 * 10 is about 0.5 and gives 1. NaN lands on the minimum. Text reads only the
    // leading integer, so "4.9" gives 4. Over the whole int range, normalised 0 and 1 reach intMin
    // and intMax exactly, and huge floats or text clamp rather than overflow.
    struct Case { const char* what; int min, max, initial; Action action; int value; };
    const Case cases[] = {
        { "normalised half",     -5, 5, 0, [] (Parameter& p) { p.setNormalisedValue (0.5f, true); },  0 },
        { "normalised rounds",   -5, 5, 0, [] (Parameter& p) { p.setNormalisedValue (0.55f, true); }, 1 },
        { "normalised nan",      -5, 5, 3, [] (Parameter& p) { p.setNormalisedValue (notANumber, true); },   -5 },
        { "text clamps",         -5, 5, 0, [] (Parameter& p) { p.setFromText ("  -12x", true); },     -5 },
        { "text",                -5, 5, 0, [] (Parameter& p) { p.setFromText ("4.9", true); },        4 },
        { "truncates up",        -5, 5, 0, [] (Parameter& p) { p.setValue (2.9f, true); },            2 },
        { "truncates down",      -5, 5, 0, [] (Parameter& p) { p.setValue (-2.9f, true); },           -2 },
        { "value nan",           -5, 5, 3, [] (Parameter& p) { p.setValue (notANumber, true); },             -5 },
        { "bool true",           -5, 5, 0, [] (Parameter& p) { p.setBoolValue (true, true); },        5 },
        { "bool false",          -5, 5, 0, [] (Parameter& p) { p.setBoolValue (false, true); },       -5 },
        { "constructor clamps",  -5, 5, 99, [] (Parameter&) {},                                      5 },
        { "whole range top",     intMin, intMax, 0, [] (Parameter& p) { p.setNormalisedValue (1.0f, true); }, intMax },
        { "whole range bottom",  intMin, intMax, 0, [] (Parameter& p) { p.setNormalisedValue (0.0f, true); }, intMin },
        { "whole range middle",  intMin, intMax, 5, [] (Parameter& p) { p.setNormalisedValue (0.5f, true); }, 0 },
        { "huge float",          intMin, intMax, 0, [] (Parameter& p) { p.setValue (1e20f, true); },  intMax },
        { "huge negative float", intMin, intMax, 0, [] (Parameter& p) { p.setValue (-1e20f, true); }, intMin },
        { "huge text",           intMin, intMax, 0, [] (Parameter& p) { p.setFromText ("99999999999", true); }, intMax },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // IntParameter (index, name, min, max, initial); the constructor clamps the initial value
        // too.
        IntParameter p { 0, "p", c.min, c.max, c.initial };
        c.action (p);
        EXPECT_EQ (p.getIntValue(), c.value);
    }
}

TEST (IntParameter, NormalisedReadsStayFiniteOverAnyRange)
{
    // Normalised reads must stay finite even when max - min overflows an int, and must be 0 for
    // the single-value range 3..3 rather than NaN.
    struct Case { int min, max, value; float normalised; };
    const Case cases[] = {
        { -5, 5, 0, 0.5f },
        { 0, 4, 1, 0.25f },
        { 3, 3, 3, 0.0f },
        { intMin, intMax, intMin, 0.0f },
        { intMin, intMax, intMax, 1.0f },
        { intMin, intMax, 0, 0.5f },
    };

    for (const auto& c : cases)
    {
        IntParameter p { 0, "p", c.min, c.max, c.value };
        EXPECT_FLOAT_EQ (p.getNormalisedValue(), c.normalised) << c.min << ".." << c.max << " at " << c.value;
    }

    IntParameter p { 0, "p", -5, 5, -5 };
    // The int bool reading is not the 0.5 threshold floats use: -5 at the minimum reads false.
    EXPECT_FALSE (p.getBoolValue());
    p.setIntValue (-4, false);
    // -4 sits at normalised 0.1 yet reads true.
    EXPECT_TRUE (p.getBoolValue());
    EXPECT_EQ (p.getText(), "-4");
    EXPECT_TRUE (p.getVarValue().isInt());
}

//==============================================================================
TEST (EnumParameter, TextSelectsItemsOrReadsANormalisedNumber)
{
    // Text matching an item exactly selects it. Otherwise a number is read as a normalised
    // position: "0.9" over 0..1 rounds to item 1, and "0.2" to item 0. Text with neither gives
    // item 0.
    struct Case { const char* items; const char* text; int value; const char* shown; };
    const Case cases[] = {
        { "None;Host", "Host", 1, "Host" },
        { "None;Host", "0.9",  1, "Host" },
        { "None;Host", "0.2",  0, "None" },
        { "None;Host", "host", 0, "None" }, // exact compare: no item, no number
        { "Off;Mode A;Mode B", "Mode B", 2, "Mode B" },
        { "A;;B", "", 1, "" },              // the empty middle item
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.items) + " <- " + c.text);
        // EnumParameter is built with only an index and a name; its range comes from setItems.
        EnumParameter p { 0, "p" };
        p.setItems (c.items);
        p.setFromText (c.text, false);
        EXPECT_EQ (p.getIntValue(), c.value);
        EXPECT_EQ (p.getText(), c.shown);
    }
}

TEST (EnumParameter, ItemsSetTheRange)
{
    // Items split on ';' and keep empty ones, including a trailing one ("A;" gives 2). The maximum
    // is count - 1, except that no items at all still gives a maximum of 1.
    struct Case { const char* items; int count, max; };
    const Case cases[] = {
        { "",            0, 1 },
        { "Only",        1, 0 },
        { "A;;B",        3, 2 },
        { "A;",          2, 1 },
        { "1;2;3;4;Off", 5, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.items);
        EnumParameter p { 0, "p" };
        p.setItems (c.items);
        EXPECT_EQ (p.getItems().size(), c.count);
        EXPECT_EQ (p.getMinimum(), 0);
        EXPECT_EQ (p.getMaximum(), c.max);
        // Finite even for "Only", whose range 0..0 has zero width.
        EXPECT_FALSE (std::isnan (p.getNormalisedValue()));
    }

    EnumParameter empty { 0, "empty" };
    empty.setItems ("");
    EXPECT_EQ (empty.getText(), "");
    // With no items, selecting index 1 inside the 0..1 range still shows empty text rather than an
    // item.
    empty.setIntValue (1, false);
    EXPECT_EQ (empty.getText(), "");
}

TEST (EnumParameter, ShrinkingTheItemsReclampsAndNotifies)
{
    EnumParameter p { 0, "p" };
    p.setItems ("A;B;C");
    p.setIntValue (2, false);

    RecordingListener listener;
    p.addSynchronousListener (&listener);
    // Setting the same items again changes no stored value, so no notification fires.
    p.setItems ("A;B;C");
    EXPECT_EQ (listener.changes, 0);

    // Shrinking to two items reclamps the selected index from 2 to 1 and notifies once.
    p.setItems ("X;Y");
    EXPECT_EQ (p.getIntValue(), 1);
    EXPECT_EQ (p.getText(), "Y");
    EXPECT_EQ (listener.changes, 1);
    // getItemsText joins the items back with ';'.
    EXPECT_EQ (p.getItemsText(), "X;Y");
}

//==============================================================================
TEST (NoteParameter, NamesBothWays)
{
    struct Written { int note; const char* text; };
    // Names are a letter, then '#' or '-', then the octave note / 12 (60 gives C-5). Octave 10 is
    // written as 'H', so 127 shows as "G-H".
    for (const auto& c : { Written { 0, "C-0" }, Written { 3, "D#0" }, Written { 60, "C-5" },
                           Written { 69, "A-5" }, Written { 118, "A#9" }, Written { 127, "G-H" } })
    {
        NoteParameter p { 0, "n", c.note };
        EXPECT_EQ (p.getText(), c.text);
    }

    struct Read { const char* text; int note; };
    // A sharp on E or B adds nothing: "E#4" reads 52 and "B#0" reads 11, the same as their
    // naturals. "B#H" clamps to 127. Lowercase letters, a missing dash, two octave digits, an
    // unknown letter or separator, or a bad octave give no note and no number, so 0. "0.5" is read
    // as normalised: 63.5 over 0..127, which gives 64.
    const Read reads[] = {
        { "C-5", 60 }, { "A#9", 118 }, { "G-H", 127 }, { "B#H", 127 }, { "E#4", 52 }, { "B#0", 11 },
        { "c-5", 0 }, { "C5", 0 }, { "C-55", 0 }, { "X-1", 0 }, { "C+1", 0 }, { "C-A", 0 },
        { "0.5", 64 },
    };

    for (const auto& c : reads)
    {
        SCOPED_TRACE (c.text);
        // Starts from 100 so that each read must change the note.
        NoteParameter p { 0, "n", 100 };
        p.setFromText (c.text, false);
        EXPECT_EQ (p.getIntValue(), c.note);
    }

    EXPECT_EQ (NoteParameter::parseNoteName ("c-5"), -1);
    EXPECT_EQ (NoteParameter::noteLetter (-1), "");
    EXPECT_FALSE (NoteParameter::isNaturalNote (-1));
    EXPECT_FALSE (NoteParameter::isNaturalNote (61));
    EXPECT_TRUE (NoteParameter::isNaturalNote (64));
}

//==============================================================================
TEST (BoolParameter, TextFormsOfEachClass)
{
    enum Kind { plain, state, logic, answer };
    // Builds each bool class through the Parameter base, so the text reading under test is the one
    // each class itself provides.
    const auto make = [] (Kind kind, bool value) -> std::unique_ptr<Parameter>
    {
        switch (kind)
        {
            case state:  return std::make_unique<StateParameter> (0, "s", value);
            case logic:  return std::make_unique<LogicParameter> (0, "l", value);
            case answer: return std::make_unique<AnswerParameter> (0, "a", value);
            case plain:  break;
        }

        // plain breaks out of the switch to here, so every Kind returns a parameter.
        return std::make_unique<BoolParameter> (0, "b", value);
    };

    struct Shown { Kind kind; const char* on; const char* off; };
    for (const auto& c : { Shown { plain, "true", "false" }, Shown { state, "On", "Off" },
                           Shown { logic, "1", "0" }, Shown { answer, "yes", "no" } })
    {
        EXPECT_EQ (make (c.kind, true)->getText(), c.on);
        EXPECT_EQ (make (c.kind, false)->getText(), c.off);
    }

    struct Read { Kind kind; const char* text; bool result; };
    // Plain bools compare words case-sensitively ("True" and "ON" read false). The On/Off class
    // reads "ON" and "oFF" whatever their case. Each class also accepts the other classes' words.
    // Numbers are read as normalised against 0.5: 0.7 is true and 0.49 is false.
    const Read reads[] = {
        { plain, "true", true },  { plain, "1", true },   { plain, "on", true },  { plain, "yes", true },
        { plain, "false", false }, { plain, "0", false }, { plain, "off", false }, { plain, "no", false },
        { plain, "True", false }, { plain, "ON", false }, { plain, "0.7", true }, { plain, "0.49", false },
        { state, "ON", true },    { state, "Off", false }, { state, "oFF", false }, { state, "true", true },
        { state, "0.6", true },
        { logic, "1", true },     { logic, "0", false },  { logic, "yes", true },
        { answer, "yes", true },  { answer, "no", false }, { answer, "on", true },
    };

    for (const auto& c : reads)
    {
        SCOPED_TRACE (c.text);
        // Starts from the opposite value, so a read that left the value unchanged would fail.
        auto p = make (c.kind, ! c.result);
        p->setFromText (c.text, false);
        EXPECT_EQ (p->getBoolValue(), c.result) << "kind " << (int) c.kind;
    }
}

TEST (BoolParameter, NumericSettersAndReaders)
{
    struct Case { const char* what; Action action; bool result; };
    // setValue is true for any nonzero value, even -0.5, and false for NaN. setNormalisedValue
    // uses 0.5 as an inclusive threshold. Any nonzero int is true.
    const Case cases[] = {
        { "value nan",         [] (Parameter& p) { p.setValue (notANumber, true); },             false },
        { "value negative",    [] (Parameter& p) { p.setValue (-0.5f, true); },           true },
        { "normalised half",   [] (Parameter& p) { p.setNormalisedValue (0.5f, true); },  true },
        { "normalised below",  [] (Parameter& p) { p.setNormalisedValue (0.49f, true); }, false },
        { "normalised nan",    [] (Parameter& p) { p.setNormalisedValue (notANumber, true); },   false },
        { "int",               [] (Parameter& p) { p.setIntValue (2, true); },            true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both starting values, so a setter that leaves the value alone cannot pass.
        for (const auto initial : { false, true })
        {
            BoolParameter p { 0, "b", initial };
            c.action (p);
            EXPECT_EQ (p.getBoolValue(), c.result);
            // Whatever was set, every reader reports exactly 0 or 1.
            EXPECT_EQ (p.getValue(), c.result ? 1.0f : 0.0f);
            EXPECT_EQ (p.getNormalisedValue(), c.result ? 1.0f : 0.0f);
            EXPECT_EQ (p.getIntValue(), c.result ? 1 : 0);
        }
    }

    BoolParameter p { 0, "b", true };
    EXPECT_TRUE (p.getVarValue().isBool());
}

//==============================================================================
TEST (StringParameter, ReadsNumbersFromItsText)
{
    struct Case { const char* text; float value, normalised; int integer; bool flag; };
    // The plain value is the leading number of the text. The normalised value is that number
    // clamped to 0..1 (3.5 to 1, -42 to 0). The bool is true for "true" or a nonzero number and
    // false otherwise.
    const Case cases[] = {
        { "3.5 dB",   3.5f,  1.0f,  3,   true },
        { "0.25",     0.25f, 0.25f, 0,   true },
        { "  -42abc", -42.0f, 0.0f, -42, true },
        { "true",     0.0f,  0.0f,  0,   true },
        { "false",    0.0f,  0.0f,  0,   false },
        { "abc",      0.0f,  0.0f,  0,   false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        StringParameter p { 0, "s", c.text };
        EXPECT_FLOAT_EQ (p.getValue(), c.value);
        EXPECT_FLOAT_EQ (p.getNormalisedValue(), c.normalised);
        EXPECT_EQ (p.getIntValue(), c.integer);
        EXPECT_EQ (p.getBoolValue(), c.flag);
        EXPECT_TRUE (p.getVarValue().isString());
    }
}

TEST (StringParameter, SettersWriteTextAndNotifyOnChangeOnly)
{
    StringParameter p { 0, "s", "Digital Delay" };
    RecordingListener listener;
    p.addSynchronousListener (&listener);

    p.setFromText ("Tape", true);
    // The same text again changes nothing, so listener.changes stays at 1.
    p.setFromText ("Tape", true);
    EXPECT_EQ (listener.changes, 1);

    struct Case { Action action; const char* text; };
    // Each setter writes its value as text. The normalised setter writes 2.5 without clamping it
    // to 0..1.
    const Case cases[] = {
        { [] (Parameter& s) { s.setValue (0.1f, false); },           "0.1" },
        { [] (Parameter& s) { s.setNormalisedValue (2.5f, false); }, "2.5" },
        { [] (Parameter& s) { s.setIntValue (-7, false); },          "-7" },
        { [] (Parameter& s) { s.setBoolValue (true, false); },       "true" },
    };

    for (const auto& c : cases)
    {
        c.action (p);
        EXPECT_EQ (p.getText(), c.text);
    }

    EnumParameter mode { 1, "Mode" };
    mode.setItems ("None;Host");
    mode.setIntValue (1, false);
    // Copying from an EnumParameter takes its shown item text, not its index. It notifies once
    // more because the setters above passed false.
    p.copyValueFrom (mode, true);
    EXPECT_EQ (p.getText(), "Host");
    EXPECT_EQ (listener.changes, 2);
}

//==============================================================================
TEST (ParameterCopies, CopyValueFromGoesThroughTheTargetsKind)
{
    // 6.8 in -10..10 sits at normalised (6.8 + 10) / 20 = 0.84.
    FloatParameter source { 0, "f", -10.0f, 10.0f, 6.8f };

    IntParameter asInt { 1, "i", 0, 5, 0 };
    asInt.copyValueFrom (source, false);
    // The int target takes the plain value, truncated to 6, then clamps it to its maximum 5.
    EXPECT_EQ (asInt.getIntValue(), 5); // 6 clamped

    BoolParameter asBool { 2, "b", false };
    asBool.copyValueFrom (source, false); // normalised 0.84
    EXPECT_TRUE (asBool.getBoolValue());

    FloatParameter asFloat { 3, "g", 0.0f, 100.0f, 0.0f };
    asFloat.copyValueFrom (source, false);
    // The float target takes the plain 6.8, not the position 0.84, which would have given 84 over
    // 0..100.
    EXPECT_FLOAT_EQ (asFloat.getValue(), 6.8f);
}

TEST (ParameterCopies, ClonesKeepClassRangeValueAndPropertiesButNoListeners)
{
    std::vector<std::unique_ptr<Parameter>> originals;
    originals.push_back (std::make_unique<FloatParameter> (0, "float", -5.0f, 5.0f, 2.5f));
    // Built with range arguments 0, 0 and initial value -6.
    originals.push_back (std::make_unique<CommonFloatParameters::OutputVolume> (0, "volume", 0.0f, 0.0f, -6.0f));
    originals.push_back (std::make_unique<CommonFloatParameters::AttDec1To500> (0, "attack", 1.0f, 500.0f, 30.0f));
    originals.push_back (std::make_unique<CommonFloatParameters::AttDec1To1000> (0, "decay", 1.0f, 1000.0f, 30.0f));
    originals.push_back (std::make_unique<CommonFloatParameters::Freq2To22kHz> (0, "freq", 2.0f, 22000.0f, 440.0f));
    originals.push_back (std::make_unique<IntParameter> (0, "int", -3, 9, 4));
    originals.push_back (std::make_unique<NoteParameter> (0, "note", 61));
    originals.push_back (std::make_unique<StateParameter> (0, "state", true));
    originals.push_back (std::make_unique<LogicParameter> (0, "logic", true));
    originals.push_back (std::make_unique<AnswerParameter> (0, "answer", true));
    originals.push_back (std::make_unique<BoolParameter> (0, "bool", true));
    originals.push_back (std::make_unique<StringParameter> (0, "string", "words"));
    auto enumeration = std::make_unique<EnumParameter> (0, "enum");
    enumeration->setItems ("Off;Mode A;Mode B");
    enumeration->setIntValue (2, false);
    originals.push_back (std::move (enumeration));

    for (auto& original : originals)
    {
        SCOPED_TRACE (original->getName());
        // Every property and a listener are set on the original before cloning, so the clone's
        // copies, or lack of them, can be checked.
        original->setUnit ("u");
        original->setFormat (4);
        original->setAutomatable (true);
        original->setMeta (true);
        RecordingListener listener;
        original->addSynchronousListener (&listener);

        const auto copy = original->clone (42, "copy");
        const auto& copyRef = *copy;
        const auto& originalRef = *original;
        // Compares the dynamic classes through references, so a clone that fell back to a base
        // class fails.
        EXPECT_EQ (typeid (copyRef), typeid (originalRef));
        EXPECT_EQ (copy->getIndex(), 42);
        EXPECT_EQ (copy->getName(), "copy");
        EXPECT_EQ (copy->getText(), original->getText());
        EXPECT_EQ (copy->getNormalisedValue(), original->getNormalisedValue());
        EXPECT_EQ (copy->getUnit(), "u");
        EXPECT_EQ (copy->getFormat(), 4);
        EXPECT_TRUE (copy->isAutomatable());
        EXPECT_TRUE (copy->isMeta());
        // Never set on the original, so this checks the clone does not turn it on.
        EXPECT_FALSE (copy->affectsLatency());

        // Range: the clone clamps as the original does.
        copy->setNormalisedValue (1.0f, true);
        original->setNormalisedValue (1.0f, false);
        // Equal text at normalised 1 shows that the clone clamps to the same range as the
        // original.
        EXPECT_EQ (copy->getText(), original->getText());
        EXPECT_EQ (listener.changes, 0);
    }
}
