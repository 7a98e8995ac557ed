/*
 * Runs a topology-preserving state-variable filter. Setters store settings and mark the
 * coefficients dirty; setFrequency, called by the owner every sample, recomputes them only when
 * the frequency changed or something is dirty. processSample runs one or two stages, mixes their
 * outputs by mode, fades out the jump of a mode change, and clears itself when a state stops being
 * finite.
 */
#include "effect/dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float twoPi = 6.2831855f;
    constexpr float stepOffsetRate = 5.0000002e-5f;
}

StateVariableFilter::StateVariableFilter (const SampleRateConstants& c, int initialMode)
    : constants (c), mode (initialMode), previousMode (initialMode)
{
    // Runs at the base rate until the owner prepares it with its oversampling factor.
    prepare (1.0f);
}

void StateVariableFilter::prepare (float oversamplingFactor) noexcept
{
    factor = oversamplingFactor;
    period = (float) (1.0 / constants.sampleRate) / oversamplingFactor;
    twiceOversampledRate = 2.0f * constants.sampleRateFloat * oversamplingFactor;
    // This is the per-sample multiplier of the mode-change offset, scaled by the constants' rate
    // factor.
    stepOffsetDecay = 1.0f - constants.rateFactorFloat * stepOffsetRate;
    clearState();
    coefficientsDirty = true;
    updateCoefficients();
}

void StateVariableFilter::clearState() noexcept
{
    first = {};
    second = {};
    lastOutput = 0.0f;
    stepOffset = 0.0f;
    // Matching previousMode stops the next sample from capturing an offset against the cleared
    // output.
    previousMode = mode;
}

void StateVariableFilter::setMode (int newMode) noexcept
{
    if (newMode != mode)
    {
        mode = newMode;
        // Like the other setters, this only marks the coefficients dirty: the new mode reaches
        // them at the next setFrequency call, even with an unchanged frequency.
        coefficientsDirty = true;
    }
}

void StateVariableFilter::setTwoStage (bool shouldUseTwoStages) noexcept
{
    twoStage = shouldUseTwoStages;
    coefficientsDirty = true;
}

void StateVariableFilter::setResonance (float newResonance) noexcept
{
    resonance = newResonance;
    coefficientsDirty = true;
}

void StateVariableFilter::setShelfGainDecibels (float decibels) noexcept
{
    // The shelves reach r squared, so r is the square root of the linear gain.
    gain = std::pow (10.0f, std::clamp (decibels, minimumGainDecibels, maximumGainDecibels) / 40.0f);
    coefficientsDirty = true;
}

void StateVariableFilter::setShelfScale (float newScale) noexcept
{
    shelfScale = newScale;
    coefficientsDirty = true;
}

void StateVariableFilter::setFrequency (float hz) noexcept
{
    if (hz == frequency && ! coefficientsDirty)
        return;

    frequency = hz;
    coefficientsDirty = true;
    updateCoefficients();
}

void StateVariableFilter::updateCoefficients() noexcept
{
    auto f = frequency;

    // The negated test also catches NaN.
    if (! (f >= 1.0e-4f))
        f = 1.0e-5f;

    f = std::min (f, factor * constants.nyquistFloat - 1.0f);

    omega = twoPi * f;
    // Without shelf scaling, g = warped T / 2 below equals tan (pi f T): a frequency at a quarter
    // of the running rate gives g = 1.
    warped = std::tan (omega * period / 2.0f) * twiceOversampledRate;

    if (mode == highShelf)
        warped *= shelfScale;
    else if (mode == lowShelf)
        warped /= shelfScale;

    auto k = twoStage ? 0.244f : 0.976f;

    if (mode == bandShelf)
        k *= gain;

    g = warped * period / 2.0f;
    // With the default resonance 0.53 and one stage, u = 1 / (0.976 + 1.06) = 0.4912 and twoU =
    // 0.9823.
    u = 1.0f / (k + 2.0f * resonance);
    twoU = 2.0f * u;
    // d = 1 / (g squared + twoU g + 1) resolves each stage's feedback loop without a delay.
    d = 1.0f / ((twoU + g) * g + 1.0f);
    coefficientsDirty = false;
}

float StateVariableFilter::processSample (float x) noexcept
{
    // Off returns before the finiteness test, passing even NaN through unchanged.
    if (mode == off)
        return x;

    if (! std::isfinite (x))
        x = 0.0f;

    const auto r = gain;
    const auto r2 = r * r;

    auto runStage = [this] (Stage& s, float in, float& lp, float& bp, float& hp)
    {
        hp = (in - (g + twoU) * s.band - s.low) * d;
        bp = g * hp + s.band;
        // Each integrator state gains 2 g times its input, the trapezoidal update.
        s.band = g * hp + bp;
        lp = g * bp + s.low;
        s.low = g * bp + lp;
    };

    float lp, bp, hp;
    runStage (first, x, lp, bp, hp);

    float y;
    switch (mode)
    {
        case lowPass:               y = lp; break;
        case bandPass:              y = bp; break;
        case highPass:              y = hp; break;
        case notch:                 y = x - twoU * bp; break;
        case lowMinusHigh:          y = lp - hp; break;
        case normalisedBandPass:    y = twoU * bp; break;
        case bandShelf:             y = x + (r2 - 1.0f) * twoU * bp; break;
        case lowShelf:              y = x + (r2 - 1.0f) * lp + (r - 1.0f) * twoU * bp; break;
        case highShelf:             y = (1.0f - r) * twoU * r * bp + r2 * x + (1.0f - r2) * lp; break;
        case allPass:               y = x - 2.0f * twoU * bp; break;
        default:                    y = lp; break;
    }

    if (twoStage)
    {
        const auto in = y;
        runStage (second, in, lp, bp, hp);

        // The second stage has no lowPass case, so lowPass falls to the default and takes its low
        // output.
        switch (mode)
        {
            case bandPass:              y = bp; break;
            case highPass:              y = hp; break;
            case notch:                 y = in - twoU * bp; break;
            case lowMinusHigh:          y = lp - hp; break;
            case normalisedBandPass:    y = twoU * bp; break;
            case bandShelf:             y = in + (r2 - 1.0f) * twoU * bp; break;
            case lowShelf:              y = in + (r2 - 1.0f) * lp + (r - 1.0f) * twoU * bp; break;
            case highShelf:             y = (1.0f - r) * twoU * r * bp + r2 * in + (1.0f - r2) * lp; break;
            case allPass:               y = in - 2.0f * twoU * bp; break;
            default:                    y = lp; break;
        }
    }

    if (mode != previousMode)
    {
        // On the switching sample, out equals the previous y. For example, a previous 0.2 and a
        // new 0.5 give an offset of 0.3, which then fades by stepOffsetDecay each sample.
        stepOffset = y - lastOutput;
        previousMode = mode;
    }

    lastOutput = y;
    const auto out = y - stepOffset;
    stepOffset *= stepOffsetDecay;

    // A sum that is not finite, from any state or from overflow of the sum itself, clears the
    // filter and outputs silence.
    if (! std::isfinite (first.band + first.low + second.band + second.low + lastOutput + stepOffset))
    {
        clearState();
        return 0.0f;
    }

    return out;
}
