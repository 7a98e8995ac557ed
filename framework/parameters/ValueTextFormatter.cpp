/*
 * Turns a parameter's current value into display text according to the format id it carries.
 * formatIdFromName maps the parameter table's names to ids by their position in formatNames, so
 * that array must follow the enum's order. formatParameterValue reads the value through the
 * parameter's getters and builds the text with the local helpers. Most formats then append the
 * parameter's unit; panning instead splits the unit into side labels. formatSignificantPlaces is
 * also used on its own.
 */
#include "framework/parameters/ValueTextFormatter.h"

#include "framework/parameters/Parameter.h"

#include <cmath>

namespace
{
// The position of each name is its id. Entry 0 is empty and is never matched, because the lookup
// loop starts at 1 and empty names return before it.
constexpr const char* formatNames[] = {
    "",
    "integer",
    "decimal_nosign.1",
    "decimal_nosign.2",
    "decimal",
    "decimal.1",
    "decimal.2",
    "decimal.3",
    "decimal.1-inf",
    "decimalKilo.1",
    "decimalKilo.2",
    "decimalOrKilo",
    "decimalOrKilo.1",
    "decimalOrKilo.2",
    "significantPlaces.2",
    "significantPlaces.3",
    "significantPlaces.4",
    "crossfade",
    "panning",
    "nanosMillis",
    "nanosMillisShort",
};

// Only the count is checked: reordering the names without changing their number would map them to
// the wrong ids unnoticed.
static_assert (std::size (formatNames) == (size_t) ValueTextFormat::count);

/** Truncates toward zero, limited to the int range so that the cast cannot overflow. */
int truncated (double x) noexcept
{
    // NaN would pass through jlimit unchanged, and casting it to int is undefined, so it is shown
    // as 0.
    if (std::isnan (x))
        return 0;

    // Values beyond the int range clamp to its ends: 3e9 gives 2147483647.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(),
                               (double) std::numeric_limits<int>::max(), x);
}

juce::String fixed (double x, int decimals) { return juce::String (x, decimals); }
juce::String general (float x) { return juce::String (x); }

juce::String signedFixed (float v, int decimals)
{
    // Zero gets neither a sign nor decimals. With 2 decimals, 1.5 gives "+1.50" and -1.5 gives
    // "-1.50".
    if (v == 0.0f)
        return "0";

    return (v > 0.0f ? "+" : "") + fixed (v, decimals);
}

/** Hundredths of a tenth of the integer value, as the kilo formats show them. */
juce::String kiloText (int i, int decimals)
{
    // Integer division drops the last digit before scaling: 12345 becomes 1234 and then about
    // 12.34. A whole result is written without forced decimals.
    const auto o = (float) (i / 10) * 0.01f;

    if (o != std::trunc (o))
        return fixed (o, decimals);

    return general (o);
}

juce::String panningText (float n, const juce::String& unit)
{
    // A unit "L;R" splits into two labels. Without ";" the whole unit is the left label and the
    // right label is empty.
    const auto separator = unit.indexOfChar (';');
    const auto leftLabel = separator < 0 ? unit : unit.substring (0, separator);
    const auto rightLabel = separator < 0 ? juce::String() : unit.substring (separator + 1);

    // The normalised value is doubled so that each side saturates at 100. n=0.5 gives 100% / 100%,
    // n=0.25 gives left 100 and right 50, and n=1 gives left 0 and right 100.
    const auto m = n * 2.0f;
    const auto right = truncated (std::min (m, 1.0f) * 100.0f);
    const auto left = truncated (std::min (2.0f - m, 1.0f) * 100.0f);

    return leftLabel + " " + juce::String (left) + "% / " + juce::String (right) + "% " + rightLabel;
}

juce::String timeText (float seconds, bool shortPrefix)
{
    const auto v = (double) seconds;
    // t counts tenths of a nanosecond. The branches pick nano below 1e-6 s, micro below 1e-3 s and
    // milli below 1 s; otherwise the value is in seconds with a bare space. For example, 0.0025
    // gives t=2.5e7, which takes the milli branch with x=2.5 and yields "2.50 milli ".
    const auto t = v * 1e10;

    double x = v;
    const char* prefix = " ";

    if (t < 1e4)
    {
        x = t * 0.1;
        prefix = shortPrefix ? " n" : " nano ";
    }
    else if (t < 1e7)
    {
        x = t * 1e-4;
        prefix = shortPrefix ? " \xc2\xb5" : " micro ";
    }
    else if (t < 1e10)
    {
        x = t * 1e-7;
        prefix = shortPrefix ? " m" : " milli ";
    }

    juce::String number;

    // Fewer decimals are shown as the number grows: above 100 the truncated integer (250.7 gives
    // "250"), above 10 one decimal, otherwise two.
    if (x > 100.0)
        number = juce::String (truncated (x));
    else if (x > 10.0)
        number = fixed (x, 1);
    else
        number = fixed (x, 2);

    return number + juce::String::fromUTF8 (prefix);
}
} // namespace

int formatIdFromName (const juce::String& formatName)
{
    if (formatName.isEmpty())
        return ValueTextFormat::none;

    for (int id = 1; id < ValueTextFormat::count; ++id)
        if (formatName == formatNames[id])
            return id;

    return ValueTextFormat::none;
}

juce::String formatSignificantPlaces (float value, int places)
{
    // p is the number of characters before the point, including any "-". The fixed text always has
    // a point here, because places is at least 2 in every shown call.
    const auto s = fixed (value, places);
    const auto p = s.indexOfChar ('.');
    const auto c = [&s] (int a, int b) { return s.substring (a, b); };

    // The kilo rows count the "-" of a negative value as a digit, which shows -123.4 as
    // "-.1k" and -12345 as "-1.2k"; those, and values of six or more integer digits, are
    // written from the integer digits instead: thousands, then the places left over.
    const auto negative = s.startsWithChar ('-');
    const auto integerDigits = p - (negative ? 1 : 0);
    const auto misplacedSign = negative && p == 4 && places < 4;

    if (p >= 6 || misplacedSign)
    {
        // With at most three integer digits the integer part is shown whole: -123.4 at 2 places
        // gives "-123".
        if (integerDigits <= 3)
            return c (0, p);

        // For example, 1234567 at 3 places has p=7, so the split falls at 4 and the result is
        // "1234.5k".
        const auto thousandsEnd = p - 3;
        const auto decimals = places == 4 ? 2 : 1;
        return c (0, thousandsEnd) + "." + c (thousandsEnd, thousandsEnd + decimals) + "k";
    }

    // The digits of the fixed text are cut off, not rounded further. At 3 places, 12.345 gives
    // "12.3" and 12345 gives "12.3k"; at 2 places, 1234 gives "1.2k".
    switch (places)
    {
        case 2:
            if (p == 2) return c (0, 2);
            if (p == 4) return c (0, 1) + "." + c (1, 2) + "k";
            if (p >= 5) return c (0, 2) + "." + c (2, 3) + "k";
            return c (0, 3);

        case 3:
            if (p == 3) return c (0, 3);
            if (p == 4) return c (0, 1) + "." + c (1, 3) + "k";
            if (p >= 5) return c (0, 2) + "." + c (2, 3) + "k";
            return c (0, 4);

        case 4:
            if (p == 4) return c (0, 4);
            if (p >= 5) return c (0, 2) + "." + c (2, 4) + "k";
            return c (0, 5);

        default:
            // Places outside 2 to 4 give an empty text.
            return {};
    }
}

juce::String formatParameterValue (const Parameter& parameter)
{
    const auto id = parameter.getFormat();
    const auto& unit = parameter.getUnit();

    switch (id)
    {
        case ValueTextFormat::none:
            // A converter's text is returned as it is, without the unit.
            if (auto* converter = parameter.getTextConverter())
                return converter->getText (parameter);

            return parameter.getText() + unit;

        case ValueTextFormat::integer:
            return juce::String (parameter.getIntValue()) + unit;

        case ValueTextFormat::decimalNoSign1:
            return fixed (parameter.getValue(), 1) + unit;

        case ValueTextFormat::decimalNoSign2:
            return fixed (parameter.getValue(), 2) + unit;

        case ValueTextFormat::decimal:
        {
            // The sign follows the value, the digits its truncated integer: 0.4 shows "+0".
            const auto v = parameter.getValue();
            const auto i = juce::String (parameter.getIntValue());

            if (v == 0.0f) return "0" + unit;
            if (v > 0.0f)  return "+" + i + unit;
            return i + unit;
        }

        case ValueTextFormat::decimal1: return signedFixed (parameter.getValue(), 1) + unit;
        case ValueTextFormat::decimal2: return signedFixed (parameter.getValue(), 2) + unit;
        case ValueTextFormat::decimal3: return signedFixed (parameter.getValue(), 3) + unit;

        case ValueTextFormat::decimal1Inf:
        {
            // Normalised values below 1e-8 show "-inf." with no unit.
            if (parameter.getNormalisedValue() < 1e-8f)
                return "-inf.";

            // The value is truncated to tenths before formatting: -3.47 becomes -34, then "-3.4".
            const auto w = (float) truncated (parameter.getValue() * 10.0f) * 0.1f;
            return signedFixed (w, 1) + unit;
        }

        case ValueTextFormat::decimalKilo1: return kiloText (parameter.getIntValue(), 1) + unit;
        case ValueTextFormat::decimalKilo2: return kiloText (parameter.getIntValue(), 2) + unit;

        case ValueTextFormat::decimalOrKilo:
        {
            const auto v = parameter.getValue();

            // From 1000 the value is shown in thousands followed by "k"; below that, as its
            // truncated integer.
            if (v >= 1000.0f)
                return general (v * 0.001f) + "k" + unit;

            return juce::String (truncated (v)) + unit;
        }

        case ValueTextFormat::decimalOrKilo1:
        case ValueTextFormat::decimalOrKilo2:
        {
            const auto i = parameter.getIntValue();

            if (i < 1000)
                return juce::String (i) + unit;

            // Only values of 1000 or more reach kiloText, which drops their last digit: 1234 with
            // 1 decimal gives "1.2k".
            return kiloText (i, id == ValueTextFormat::decimalOrKilo1 ? 1 : 2) + "k" + unit;
        }

        case ValueTextFormat::significantPlaces2: return formatSignificantPlaces (parameter.getValue(), 2) + unit;
        case ValueTextFormat::significantPlaces3: return formatSignificantPlaces (parameter.getValue(), 3) + unit;
        case ValueTextFormat::significantPlaces4: return formatSignificantPlaces (parameter.getValue(), 4) + unit;

        case ValueTextFormat::crossfade:
        {
            // The left number is the complement of the right: a normalised 0.25 gives "75/25"
            // followed by the unit.
            const auto t = truncated (parameter.getNormalisedValue() * 100.0f);
            return juce::String (100 - t) + "/" + juce::String (t) + unit;
        }

        case ValueTextFormat::panning:
            return panningText (parameter.getNormalisedValue(), unit);

        case ValueTextFormat::nanosMillis:      return timeText (parameter.getValue(), false) + unit;
        case ValueTextFormat::nanosMillisShort: return timeText (parameter.getValue(), true) + unit;

        default:
            // Ids outside the enum give an empty text.
            return {};
    }
}
