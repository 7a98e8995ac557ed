#include "framework/parameters/ValueParsing.h"

#include <algorithm>
#include <charconv>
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
    // Walked once with a pointer: indexing a String by position walks its UTF-8 from the start.
    auto p = text.getCharPointer();
    auto position = 0;

    auto advance = [&]
    {
        ++p;
        ++position;
    };

    while (position < start && ! p.isEmpty())
        advance();

    while (juce::CharacterFunctions::isWhitespace (*p))
        advance();

    bool negative = false;

    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        advance();
    }

    // The significant digits and the power of ten they are scaled by. However long the text, the
    // reader below gets a number of bounded length: a decimal halfway between two doubles has at
    // most 767 significant digits, so the first 768 and a final 1 standing for any nonzero digits
    // dropped after them round as the whole number does.
    constexpr size_t maxDigits = 768;
    char digits[maxDigits + 1 + 24];
    size_t numDigits = 0;
    juce::int64 scale = 0;
    bool hasDigits = false, droppedNonZero = false;

    auto addDigit = [&] (juce::juce_wchar c, bool inFraction)
    {
        hasDigits = true;

        if (numDigits == 0 && c == '0')
        {
            // No digit of its own, but in a fraction it moves the point.
            scale -= inFraction ? 1 : 0;
        }
        else if (numDigits < maxDigits)
        {
            digits[numDigits++] = (char) c;
            scale -= inFraction ? 1 : 0;
        }
        else
        {
            droppedNonZero = droppedNonZero || c != '0';
            scale += inFraction ? 0 : 1;    // an integer's digit past those kept is a power of ten
        }
    };

    while (isDigit (*p))
    {
        addDigit (*p, false);
        advance();
    }

    if (*p == '.')
    {
        advance();

        while (isDigit (*p))
        {
            addDigit (*p, true);
            advance();
        }
    }

    if (! hasDigits)
        return std::nullopt;

    // An exponent counts only when digits follow it, so "2e" reads as 2. Its size saturates far
    // beyond any double, where no digit count can bring it back.
    constexpr juce::int64 exponentLimit = 1'000'000'000'000;
    juce::int64 exponent = 0;

    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        auto qPosition = position + 1;
        const bool negativeExponent = *q == '-';

        if (*q == '+' || *q == '-')
        {
            ++q;
            ++qPosition;
        }

        if (isDigit (*q))
        {
            for (; isDigit (*q); ++q, ++qPosition)
                exponent = std::min (exponentLimit, exponent * 10 + (juce::int64) (*q - '0'));

            exponent = negativeExponent ? -exponent : exponent;
            p = q;
            position = qPosition;
        }
    }

    const auto sign = negative ? -1.0 : 1.0;

    if (numDigits == 0)
        return ScannedNumber { sign * 0.0, position };

    if (droppedNonZero)
    {
        digits[numDigits++] = '1';
        --scale;
    }

    // The digits as a whole number times a power of ten; past the widest power any double
    // needs, with at most 769 digits, the result is the same infinity or 0.
    const auto power = juce::jlimit ((juce::int64) -99999, (juce::int64) 99999, exponent + scale);
    auto* end = digits + numDigits;
    *end++ = 'e';
    end = std::to_chars (end, digits + sizeof (digits), power).ptr;

    // Read without a locale and exactly rounded; out of range, the digits' own magnitude tells an
    // overflow from an underflow.
    double magnitude = 0.0;

    if (std::from_chars (digits, end, magnitude).ec == std::errc::result_out_of_range)
        magnitude = power + (juce::int64) numDigits > 0 ? std::numeric_limits<double>::infinity() : 0.0;

    return ScannedNumber { sign * magnitude, position };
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
