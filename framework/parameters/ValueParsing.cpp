#include "framework/parameters/ValueParsing.h"

#include <cmath>
#include <limits>

namespace
{
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

juce::String::CharPointerType skipWhitespace (juce::String::CharPointerType p) noexcept
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    return p;
}
} // namespace

std::optional<ScannedNumber> scanRealNumber (const juce::String& text, int start)
{
    const auto length = text.length();
    auto at = [&] (int i) { return i < length ? text[i] : (juce::juce_wchar) 0; };

    auto i = juce::jmax (0, start);

    while (juce::CharacterFunctions::isWhitespace (at (i)))
        ++i;

    const auto numberStart = i;

    if (at (i) == '+' || at (i) == '-')
        ++i;

    bool hasDigits = false;

    while (isDigit (at (i))) { ++i; hasDigits = true; }

    if (at (i) == '.')
    {
        ++i;
        while (isDigit (at (i))) { ++i; hasDigits = true; }
    }

    if (! hasDigits)
        return std::nullopt;

    auto validated = text.substring (numberStart, i);

    // An exponent counts only when digits follow it, so "2e" reads as 2.
    if (at (i) == 'e' || at (i) == 'E')
    {
        auto exponent = i + 1;

        if (at (exponent) == '+' || at (exponent) == '-')
            ++exponent;

        if (isDigit (at (exponent)))
        {
            const auto digitsStart = exponent;
            i = exponent;
            while (isDigit (at (i)))
                ++i;

            // The reader below keeps the exponent in an int, which a long one overflows: past four
            // digits (beyond any double either way) it reads as 9999, giving the same infinity or 0.
            auto digits = text.substring (digitsStart, i).trimCharactersAtStart ("0");

            if (digits.length() > 4)
                digits = "9999";

            validated += text.substring (validated.length() + numberStart, digitsStart) + (digits.isEmpty() ? "0" : digits);
        }
    }

    // Only the validated characters reach the locale-independent reader.
    const auto number = validated.getDoubleValue();
    return ScannedNumber { std::isnan (number) ? 0.0 : number, i };
}

double readDoubleValue (const juce::String& text)
{
    if (const auto scanned = scanRealNumber (text))
        return scanned->value;

    auto rest = text.trimStart();
    const auto negative = rest.startsWithChar ('-');

    if (negative || rest.startsWithChar ('+'))
        rest = rest.substring (1);

    if (rest.startsWithIgnoreCase ("nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (rest.startsWithIgnoreCase ("inf"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    return 0.0;
}

float leadingRealNumber (const juce::String& text)
{
    const auto scanned = scanRealNumber (text);

    if (! scanned.has_value())
        return 0.0f;

    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, scanned->value);
}

int leadingInteger (const juce::String& text)
{
    auto p = skipWhitespace (text.getCharPointer());
    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');

    // Accumulate past the int range, then stop growing: the result is clamped anyway.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    while (isDigit (*p))
    {
        magnitude = std::min (limit, magnitude * 10 + (juce::int64) (*p - '0'));
        ++p;
    }

    const auto signedValue = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               signedValue);
}
