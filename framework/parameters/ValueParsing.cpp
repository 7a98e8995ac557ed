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

float leadingRealNumber (const juce::String& text)
{
    auto p = skipWhitespace (text.getCharPointer());
    const auto start = p;

    if (*p == '+' || *p == '-')
        ++p;

    bool hasDigits = false;

    while (isDigit (*p)) { ++p; hasDigits = true; }

    if (*p == '.')
    {
        ++p;
        while (isDigit (*p)) { ++p; hasDigits = true; }
    }

    if (! hasDigits)
        return 0.0f;

    // An exponent counts only when digits follow it, so "2e" reads as 2.
    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;

        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        if (isDigit (*exponent))
        {
            p = exponent;
            while (isDigit (*p))
                ++p;
        }
    }

    // Only the validated characters reach the locale-independent reader.
    const auto number = juce::String (start, p).getDoubleValue();
    constexpr auto largest = (double) std::numeric_limits<float>::max();

    if (std::isnan (number))
        return 0.0f;

    return (float) juce::jlimit (-largest, largest, number);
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
