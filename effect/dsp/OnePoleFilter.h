#pragma once

#include "framework/core/SampleRateConstants.h"

#include <array>
#include <cstddef>
#include <cmath>

/** A one-pole low-pass in the topology-preserving form, with a left and a right state in double
    precision. Its high-pass complement is x - processSample (x).

    The cutoff is kept between 0.001 Hz and just below the Nyquist frequency of the rate it runs
    at: at Nyquist the tangent of the pre-warp has its pole, and past it the filter's pole leaves
    the unit circle.
*/
class OnePoleFilter
{
public:
    static constexpr double minimumCutoff = 0.001;
    /** Highest cutoff as a fraction of the rate it runs at. */
    static constexpr double maximumCutoffRatio = 0.499;

    explicit OnePoleFilter (const SampleRateConstants& constants, double cutoffHz = 1000.0,
                            double oversamplingFactor = 1.0);

    /** Takes the rate from the constants, recomputes the gain and zeroes both states. */
    void prepare() noexcept;

    /** Nothing happens when the value equals the last one asked for; a value that is not a
        number is ignored. */
    void setCutoff (double hz) noexcept;

    /** The cutoff in use, after limiting. */
    [[nodiscard]] double getCutoff() const noexcept           { return cutoff; }
    /** The value last given to setCutoff, before limiting. */
    [[nodiscard]] double getRequestedCutoff() const noexcept  { return requestedCutoff; }
    /** The normalised gain G of the low-pass step, for callers that keep their own states. */
    [[nodiscard]] double getGain() const noexcept             { return G; }

    /** Low-passes one sample of a channel (0 left, 1 right). A sample that is not finite is
        taken as silence, and a state that overflows starts again from zero. */
    double processSample (int channel, double x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        auto& s = state[(std::size_t) channel];
        const double v = (x - s) * G;
        const double y = v + s;
        s = y + v;

        if (! std::isfinite (s))
            s = 0.0;

        return y;
    }

    void reset() noexcept                                       { state = {}; }

private:
    void updateGain() noexcept;

    const SampleRateConstants& constants;
    double requestedCutoff;
    double cutoff;
    double factor;
    double period = 0.0;
    double twoOverPeriod = 0.0;
    double halfPeriod = 0.0;
    double G = 0.0;
    double g = 0.0;
    std::array<double, 2> state {};
};
