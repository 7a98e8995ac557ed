/*
 * Derives the low-pass gain from the cutoff and the oversampled period; prepare refreshes the
 * period, then replays the last requested cutoff through setCutoff, which limits it and updates
 * the gain.
 */
#include "effect/dsp/OnePoleFilter.h"

#include <algorithm>

namespace
{
    constexpr double twoPi = 6.2831854820251465;   // 2 pi as a float, widened
}

OnePoleFilter::OnePoleFilter (const SampleRateConstants& c, double cutoffHz, double oversamplingFactor)
    : constants (c), requestedCutoff (cutoffHz), cutoff (cutoffHz), factor (oversamplingFactor)
{
    prepare();
}

void OnePoleFilter::prepare() noexcept
{
    period = (double) constants.samplePeriodFloat / factor;
    twoOverPeriod = 2.0 / period;
    halfPeriod = period / 2.0;
    state = {};

    // A lower rate may have moved the Nyquist limit under the cutoff asked for.
    const auto asked = requestedCutoff;
    // Cleared so that setCutoff's equality test cannot skip the replay.
    requestedCutoff = -1.0;
    setCutoff (asked);
}

void OnePoleFilter::setCutoff (double hz) noexcept
{
    if (hz == requestedCutoff || std::isnan (hz))
        return;

    requestedCutoff = hz;
    const double highest = maximumCutoffRatio * factor * constants.sampleRate;
    cutoff = hz < minimumCutoff ? minimumCutoff : std::min (hz, highest);
    updateGain();
}

void OnePoleFilter::updateGain() noexcept
{
    // The last two factors cancel to 1, leaving tan (pi fc T): 1000 Hz at a period of 1/48000
    // gives g ≈ 0.0655 and G ≈ 0.0615.
    g = std::tan (twoPi * cutoff * period / 2.0) * twoOverPeriod * halfPeriod;
    G = g / (g + 1.0);
}
