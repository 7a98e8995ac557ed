#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The real number at the start of a text: optional white space and sign, digits with an
    optional fraction and exponent. No number gives 0; magnitudes beyond float are clamped. */
[[nodiscard]] float leadingRealNumber (const juce::String& text);

/** The number at the start of a text from outside, read as juce::String::getDoubleValue reads
    it ("nan" and "inf" included, no number giving 0) but safe on any exponent and any number of
    digits: JUCE's reader keeps the exponent in an int, which a long one overflows, and writes a
    count of dropped digits past three places wrongly, and it reads values below 1e-307 as 0.
    Here the value is the double nearest the text's number, whatever its digits and exponent,
    subnormal values and the sign of a zero included. Time is linear in the text's length. */
[[nodiscard]] double readDoubleValue (const juce::String& text);

/** The integer at the start of a text: optional white space and sign, then digits. No
    digits give 0; magnitudes beyond int are clamped. */
[[nodiscard]] int leadingInteger (const juce::String& text);

/** A real number found in a text: its value and the character position just past it. */
struct ScannedNumber
{
    double value = 0.0;
    int end = 0;
};

/** The real number at a character position of the text, after optional white space: sign,
    digits with an optional fraction and exponent, read as readDoubleValue reads them. Nothing
    when no digits are there. */
[[nodiscard]] std::optional<ScannedNumber> scanRealNumber (const juce::String& text, int start = 0);
