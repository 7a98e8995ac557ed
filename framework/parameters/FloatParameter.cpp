/*
 * Implements a ranged float parameter that keeps its plain value and normalised position side by
 * side. Each setter works out both, writes the plain value with exchange and, only if that changed
 * it, stores the position and notifies. The linear mapping is virtual so curved subclasses
 * substitute theirs, except in the constructor, which calls the base version by name.
 */
#include "framework/parameters/FloatParameter.h"

#include "framework/parameters/ValueParsing.h"

#include <cmath>
#include <limits>

namespace
{
// Not-a-number maps to 0, so a curve that fails at the edge of its domain still stores a valid
// position.
float clampUnit (float n) noexcept
{
    if (std::isnan (n))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, n);
}
} // namespace

// minimum and maximum are declared before value, so they are already set when clampToRange runs in
// this initializer list; reordering the fields would break that.
FloatParameter::FloatParameter (int indexToUse, const juce::String& nameToUse, float a, float b, float initialValue)
    : Parameter (indexToUse, nameToUse),
      minimum (std::min (a, b)),
      maximum (std::max (a, b)),
      value (clampToRange (initialValue)),
      normalised (0.0f)
{
    // Linear even in a curved subclass: its constructor replaces it through its own curve.
    normalised.store (clampUnit (FloatParameter::toNormalised (value.load())));
}

FloatParameter::FloatParameter (const FloatParameter& other, int indexToUse, const juce::String& nameToUse)
    : Parameter (other, indexToUse, nameToUse),
      minimum (other.minimum),
      maximum (other.maximum),
      value (other.value.load()),
      normalised (other.normalised.load())
{
}

std::unique_ptr<Parameter> FloatParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new FloatParameter (*this, indexToUse, nameToUse));
}

void FloatParameter::resetNormalisedFromValue()
{
    normalised.store (clampUnit (toNormalised (value.load())));
}

float FloatParameter::clampToRange (float v) const noexcept
{
    // NaN and anything below go to the minimum, anything above, infinity too, to the maximum.
    if (std::isnan (v) || v < minimum)
        return minimum;

    return std::min (v, maximum);
}

float FloatParameter::getValue() const { return value.load(); }
float FloatParameter::getNormalisedValue() const { return normalised.load(); }

int FloatParameter::getIntValue() const
{
    // Truncates toward zero; limited first so that a huge value cannot overflow the cast.
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    // For example 3.9 gives 3 and -3.9 gives -3.
    return (int) juce::jlimit (lowest, highest, (double) value.load());
}

// Decided on the normalised position, so on a curved range the switch point is the curve's
// midpoint, not the plain midpoint.
bool FloatParameter::getBoolValue() const { return normalised.load() >= 0.5f; }
juce::String FloatParameter::getText() const { return juce::String (value.load()); }
juce::var FloatParameter::getVarValue() const { return (double) value.load(); }

void FloatParameter::storeValue (float v, bool notify)
{
    const auto clamped = clampToRange (v);
    const auto n = toNormalised (clamped);

    // When the clamped value equals the stored one nothing else happens: no normalised write, no
    // notification.
    if (value.exchange (clamped) == clamped)
        return;

    normalised.store (clampUnit (n));

    if (notify)
        notifyValueChanged();
}

void FloatParameter::setValue (float v, bool notify) { storeValue (v, notify); }
void FloatParameter::setIntValue (int i, bool notify) { storeValue ((float) i, notify); }
void FloatParameter::setFromText (const juce::String& text, bool notify) { storeValue (leadingRealNumber (text), notify); }
void FloatParameter::copyValueFrom (const Parameter& other, bool notify) { storeValue (other.getValue(), notify); }

void FloatParameter::setNormalisedValue (float n, bool notify)
{
    const auto clampedNormalised = clampUnit (n);
    // Clamped again because a curve can overshoot: OutputVolume gives about 12.04 dB at 1 against
    // a maximum of 12.
    const auto v = clampToRange (fromNormalised (clampedNormalised));

    // When two positions map to the same plain value, or the range is a single value, the stored
    // position keeps its old value.
    if (value.exchange (v) == v)
        return;

    normalised.store (clampedNormalised);

    if (notify)
        notifyValueChanged();
}

void FloatParameter::setBoolValue (bool b, bool notify)
{
    const auto v = b ? maximum : minimum;

    if (value.exchange (v) == v)
        return;

    // Stored as exactly 0 or 1 without consulting the curve.
    normalised.store (b ? 1.0f : 0.0f);

    if (notify)
        notifyValueChanged();
}

// Mapped in double, so that a range spanning most of the float type cannot overflow.
float FloatParameter::fromNormalised (float n) const
{
    // For example, range 20..100 with n = 0.25 gives 40.
    return (float) ((double) minimum + (double) n * ((double) maximum - (double) minimum));
}

float FloatParameter::toNormalised (float v) const
{
    const auto range = (double) maximum - (double) minimum;

    if (range <= 0.0)
        return 0.0f;

    return (float) (((double) v - (double) minimum) / range);
}
