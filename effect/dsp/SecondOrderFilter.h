#pragma once

#include "framework/core/SampleRateConstants.h"

#include <array>
#include <cstddef>
#include <cmath>
#include <memory>

/** A stereo biquad whose coefficients come from sine and cosine tables in half-hertz steps up to
    1999.5 Hz, so a block's coefficient update costs no trigonometric call. The tables depend only
    on the rate and are shared by every filter prepared at that rate.

    Types: 0 silent, 1 low-pass, 2 band-pass with peak gain Q, 3 band-pass with 0 dB peak,
    4 high-pass, 5 a first-order section (unit gain at DC, its corner at the frequency).
*/
class SecondOrderFilter
{
public:
    enum Type
    {
        silent = 0,
        lowPass,
        bandPassPeakQ,
        bandPass,
        highPass,
        firstOrder
    };

    static constexpr int tableSize = 4000;

    struct Tables
    {
        std::array<float, tableSize> sine {}, cosine {};
    };

    explicit SecondOrderFilter (const SampleRateConstants& constants, int type = silent,
                                float frequencyHz = 1000.0f, float q = 1.0f);

    /** Takes the tables for the constants' rate, zeroes the states and updates the coefficients.
        May allocate: call outside processing. */
    void prepare();

    void setType (int newType) noexcept                        { type = newType; }
    void setFrequency (float hz) noexcept                       { frequency = hz; }
    void setFrequencyOffset (float hz) noexcept                 { frequencyOffset = hz; }
    void setQ (float q, float qOffset = 0.0f) noexcept          { qBase = q; qExtra = qOffset; }

    /** Once per block, after any of the setters. */
    void updateCoefficients() noexcept;

    /** One sample of a channel (0 left, 1 right); a sample that is not finite is taken as
        silence. */
    float processSample (int channel, float x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0f;

        auto& s = state[(std::size_t) channel];
        const auto y = b0 * x + b1 * s.x1 + b2 * s.x2 + c1 * s.y1 - c2 * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;

        if (! std::isfinite (y))
        {
            s = {};
            return 0.0f;
        }

        return y;
    }

    void reset() noexcept                                       { state = {}; }

    /** y = b0 x + b1 x1 + b2 x2 + c1 y1 - c2 y2, for callers that keep their own states. */
    struct Coefficients
    {
        float b0, b1, b2, c1, c2;
    };

    [[nodiscard]] Coefficients getCoefficients() const noexcept    { return { b0, b1, b2, c1, c2 }; }

private:
    struct ChannelState
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    const SampleRateConstants& constants;
    int type;
    float frequency;
    float frequencyOffset = 0.0f;
    float qBase;
    float qExtra = 0.0f;
    std::shared_ptr<const Tables> tables;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, c1 = 0.0f, c2 = 0.0f;
    std::array<ChannelState, 2> state {};
};
