#pragma once

#include <juce_core/juce_core.h>

/** The real number at the start of a text: optional white space and sign, digits with an
    optional fraction and exponent. No number gives 0; magnitudes beyond float are clamped. */
[[nodiscard]] float leadingRealNumber (const juce::String& text);

/** The integer at the start of a text: optional white space and sign, then digits. No
    digits give 0; magnitudes beyond int are clamped. */
[[nodiscard]] int leadingInteger (const juce::String& text);
