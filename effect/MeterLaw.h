#pragma once

#include <algorithm>
#include <cmath>

/**
    Where a level stands on the output meters, as a proportion of their height: two thirds of
    the height per decade of amplitude, full scale at 0.8. So 0 dBFS shows at 0.8, -6 dB at 0.6,
    -24 dB and below at the bottom, and +6 dB fills the meter.

    The DSP core's meter curve and the printed scale of the skin tool both come from here, so
    the marks stay where the bars reach.
*/
namespace MeterLaw
{
    inline constexpr double fullScaleProportion = 0.8;
    inline constexpr double decibelsPerHeight = 30.0;

    [[nodiscard]] inline double proportionOfDecibels (double decibels) noexcept
    {
        return std::clamp (fullScaleProportion + decibels / decibelsPerHeight, 0.0, 1.0);
    }

    /** Silence, and any amplitude of 0, sits at the bottom. */
    [[nodiscard]] inline double proportionOfAmplitude (double amplitude) noexcept
    {
        const auto magnitude = std::abs (amplitude);
        return magnitude > 0.0 ? proportionOfDecibels (20.0 * std::log10 (magnitude)) : 0.0;
    }
}
