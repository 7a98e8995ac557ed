#pragma once

#include "framework/core/SampleRateConstants.h"

/** A two-integrator state-variable filter in the topology-preserving form, with an optional
    identical second stage, eleven response modes and compensation of the jump a mode change
    makes (the output starts from where it was and the difference fades out).

    The owner gives the frequency every sample; the tangent is only taken again when the
    frequency or a setting that shapes the coefficients changed.
*/
class StateVariableFilter
{
public:
    enum Mode
    {
        off = 0,
        lowPass,
        bandPass,
        highPass,
        notch,
        lowMinusHigh,
        normalisedBandPass,
        bandShelf,
        lowShelf,
        highShelf,
        allPass
    };

    static constexpr float maximumGainDecibels = 48.0f;
    static constexpr float minimumGainDecibels = -48.0f;

    explicit StateVariableFilter (const SampleRateConstants& constants, int mode = off);

    /** Sets the rate the filter runs at (the constants' rate times the factor) and clears it. */
    void prepare (float oversamplingFactor) noexcept;

    void setMode (int newMode) noexcept;
    [[nodiscard]] int getMode() const noexcept                  { return mode; }

    /** A second identical stage after the first (with a lower damping term). */
    void setTwoStage (bool shouldUseTwoStages) noexcept;
    void setResonance (float newResonance) noexcept;

    /** Gain of the shelving modes, limited to +-48 dB. */
    void setShelfGainDecibels (float decibels) noexcept;
    /** Scales the frequency of the high shelf up and of the low shelf down. */
    void setShelfScale (float newScale) noexcept;

    /** Frequency in Hz; below 1e-4 Hz it is taken as 1e-5 Hz, and it stays 1 Hz under the
        Nyquist frequency of the rate the filter runs at. */
    void setFrequency (float hz) noexcept;

    /** One sample; a sample that is not finite is taken as silence. */
    float processSample (float x) noexcept;

    /** What one step of a stage uses, for callers that keep their own states: high-pass =
        (x - (g + twoU) band - low) d, band-pass = g high-pass + band, and so on. */
    struct Coefficients
    {
        float g, twoU, d;
    };

    [[nodiscard]] Coefficients getCoefficients() const noexcept    { return { g, twoU, d }; }

private:
    struct Stage
    {
        float band = 0.0f, low = 0.0f;
    };

    void updateCoefficients() noexcept;
    void clearState() noexcept;

    const SampleRateConstants& constants;
    int mode;
    int previousMode;
    bool twoStage = false;

    float factor = 1.0f;
    float period = 0.0f;            // of the oversampled rate
    float twiceOversampledRate = 0.0f;
    float gain = 1.0f;              // r
    float shelfScale = 1.0f;

    Stage first, second;
    float lastOutput = 0.0f;
    float stepOffset = 0.0f;
    float stepOffsetDecay = 1.0f;

    float resonance = 0.53f;
    float frequency = -1.0f;
    bool coefficientsDirty = true;
    float omega = 0.0f;
    float warped = 0.0f;
    float g = 0.0f;
    float d = 0.0f;
    float u = 0.0f;
    float twoU = 0.0f;
};
