/*
 * Gives four FloatParameter subclasses their own curves between plain and normalised values, with
 * each toNormalised undoing its fromNormalised across the range. Each constructor lets the base
 * build with its linear mapping, then calls resetNormalisedFromValue so the stored position
 * follows the curve; copies take both stored values from the source.
 */
#include "framework/parameters/CommonFloatParameters.h"

#include <cmath>

// The curves' constants are single precision where marked f; exponentials, logarithms and
// powers are taken in double on single-precision inputs and rounded back to float.

namespace CommonFloatParameters
{
OutputVolume::OutputVolume (int indexToUse, const juce::String& nameToUse, float, float, float initialValue)
    : FloatParameter (indexToUse, nameToUse, minimumDecibels, maximumDecibels, initialValue)
{
    resetNormalisedFromValue();
}

OutputVolume::OutputVolume (const OutputVolume& other, int indexToUse, const juce::String& nameToUse)
    : FloatParameter (other, indexToUse, nameToUse)
{
}

std::unique_ptr<Parameter> OutputVolume::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new OutputVolume (*this, indexToUse, nameToUse));
}

float OutputVolume::fromNormalised (float n) const
{
    // Power grows with the square of n: n = 0.5 gives 1, which is 0 dB, and n = 1 gives 4, about
    // 12.04 dB, which setNormalisedValue clamps to 12.
    const auto power = 4.0f * n * n;

    // 20·log10(1e-16) is -320, so below that power, including n = 0 where the logarithm would be
    // infinite, the floor is returned directly.
    if (power > 1e-16f)
        return 20.0f * (float) std::log10 ((double) power);

    return minimumDecibels;
}

float OutputVolume::toNormalised (float decibels) const
{
    // Inverts the curve: 0 dB gives power 1 and n = sqrt(0.25) = 0.5; -320 dB gives about 5e-9
    // rather than exactly 0.
    const auto power = (float) std::pow (10.0, (double) (decibels * 0.05f));
    return (float) std::sqrt ((double) (power * 0.25f));
}

AttDec1To500::AttDec1To500 (int indexToUse, const juce::String& nameToUse, float min, float max, float initialValue)
    : FloatParameter (indexToUse, nameToUse, min, max, initialValue)
{
    resetNormalisedFromValue();
}

AttDec1To500::AttDec1To500 (const AttDec1To500& other, int indexToUse, const juce::String& nameToUse)
    : FloatParameter (other, indexToUse, nameToUse),
      curveScale (other.curveScale),
      curveRate (other.curveRate)
{
}

std::unique_ptr<Parameter> AttDec1To500::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new AttDec1To500 (*this, indexToUse, nameToUse));
}

float AttDec1To500::fromNormalised (float n) const
{
    // At n = 0 the exponential is 1, so the result is exactly 1; curveScale is negative, so the
    // result rises with n as the exponential grows.
    return (float) ((1.0 - std::exp ((double) n * curveRate)) * curveScale + 1.0);
}

float AttDec1To500::toNormalised (float v) const
{
    return (float) (std::log (1.0 / curveScale - (double) v / curveScale + 1.0) / curveRate);
}

AttDec1To1000::AttDec1To1000 (int indexToUse, const juce::String& nameToUse, float min, float max, float initialValue)
    : FloatParameter (indexToUse, nameToUse, min, max, initialValue)
{
    resetNormalisedFromValue();
}

AttDec1To1000::AttDec1To1000 (const AttDec1To1000& other, int indexToUse, const juce::String& nameToUse)
    : FloatParameter (other, indexToUse, nameToUse)
{
}

std::unique_ptr<Parameter> AttDec1To1000::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new AttDec1To1000 (*this, indexToUse, nameToUse));
}

float AttDec1To1000::fromNormalised (float n) const
{
    // n = 0 gives 1, n = 0.5 gives 250.75, n = 1 gives 1000.
    return 999.0f * n * n + 1.0f;
}

float AttDec1To1000::toNormalised (float v) const
{
    // 0.001001001 is about 1/999, undoing fromNormalised: 1000 gives about 1. A value below 1
    // makes the root's argument negative; the resulting NaN is stored as 0 by FloatParameter's
    // clamping.
    return (float) std::sqrt ((double) ((v - 1.0f) * 0.001001001f));
}

Freq2To22kHz::Freq2To22kHz (int indexToUse, const juce::String& nameToUse, float min, float max, float initialValue)
    : FloatParameter (indexToUse, nameToUse, min, max, initialValue)
{
    resetNormalisedFromValue();
}

Freq2To22kHz::Freq2To22kHz (const Freq2To22kHz& other, int indexToUse, const juce::String& nameToUse)
    : FloatParameter (other, indexToUse, nameToUse)
{
}

std::unique_ptr<Parameter> Freq2To22kHz::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new Freq2To22kHz (*this, indexToUse, nameToUse));
}

float Freq2To22kHz::fromNormalised (float n) const
{
    // n = 0 gives 2 Hz and n = 1 gives 22000 Hz; the high exponent favours low frequencies: n =
    // 0.5 gives about 2000 Hz.
    return 21998.0f * (float) std::pow ((double) n, 3.46074) + 2.0f;
}

float Freq2To22kHz::toNormalised (float v) const
{
    // The constants are about 1/21998 and 1/3.46074, so this undoes fromNormalised; 22000 Hz gives
    // about 1.
    return (float) std::pow ((double) ((v - 2.0f) * 4.5458677e-05f), 0.2889555413004155);
}
} // namespace CommonFloatParameters
