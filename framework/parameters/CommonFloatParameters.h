#pragma once

#include "framework/parameters/FloatParameter.h"

/** Float parameters with curved normalised mappings. Each constructor sets the normalised
    value through its own curve. */
namespace CommonFloatParameters
{
/** Decibels over the forced range -320..12; normalised 0.5 is 0 dB. */
class OutputVolume : public FloatParameter
{
public:
    /** The given range is ignored. */
    OutputVolume (int index, const juce::String& name, float min, float max, float value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

    static constexpr float minimumDecibels = -320.0f;
    static constexpr float maximumDecibels = 12.0f;

private:
    OutputVolume (const OutputVolume& other, int index, const juce::String& name);
};

/** An exponential curve from 1 at normalised 0 to 500 at normalised 1. */
class AttDec1To500 : public FloatParameter
{
public:
    AttDec1To500 (int index, const juce::String& name, float min, float max, float value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    AttDec1To500 (const AttDec1To500& other, int index, const juce::String& name);

    double curveScale = -0.7830802603036866;
    double curveRate = 6.458694249470994;
};

/** A square curve from 1 to 1000. */
class AttDec1To1000 : public FloatParameter
{
public:
    AttDec1To1000 (int index, const juce::String& name, float min, float max, float value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    AttDec1To1000 (const AttDec1To1000& other, int index, const juce::String& name);
};

/** A power curve from 2 Hz to 22 kHz. */
class Freq2To22kHz : public FloatParameter
{
public:
    Freq2To22kHz (int index, const juce::String& name, float min, float max, float value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    Freq2To22kHz (const Freq2To22kHz& other, int index, const juce::String& name);
};
} // namespace CommonFloatParameters
