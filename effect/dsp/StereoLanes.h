#pragma once

#include "effect/dsp/HalfBandStage.h"
#include "effect/dsp/SimdLanes.h"

/** Stages that run the left and the right side of a stereo signal in the lanes of one vector. */
namespace StereoLanes
{
    using SimdLanes::Double2;
    using SimdLanes::Float4;

    constexpr Float4 upCoefficients { HalfBandStage::coefficientA, HalfBandStage::coefficientB,
                                      HalfBandStage::coefficientA, HalfBandStage::coefficientB };
    constexpr Float4 downCoefficients { HalfBandStage::coefficientB, HalfBandStage::coefficientA,
                                        HalfBandStage::coefficientB, HalfBandStage::coefficientA };

    /** Half-band stages of both sides in one vector. An up-sampler's lanes are (A left, B left,
        A right, B right); a down-sampler's are (B, A, B, A), so that each side's pair of
        sub-samples enters in order, the earlier one through B. */
    struct HalfBandLanes
    {
        Float4 coefficient;
        Float4 previousInput {}, previousOutput {};

        Float4 process (Float4 x) noexcept
        {
            const auto y = coefficient * (x - previousOutput) + previousInput;
            previousInput = x;
            previousOutput = y;
            return y;
        }

        void reset() noexcept                   { previousInput = previousOutput = Float4 {}; }

        void resetSide (int side) noexcept
        {
            for (int lane = 2 * side; lane < 2 * side + 2; ++lane)
            {
                previousInput[lane] = 0.0f;
                previousOutput[lane] = 0.0f;
            }
        }
    };

    /** The one-pole low-pass step of both sides, in double precision. With v = (x - s) G the
        output is s + v and the new state s + 2 v; written as (1 - G) s + G x and
        (1 - 2 G) s + 2 G x, the state waits on one product and one sum per step instead of
        four operations in a row. The same filter; only the rounding differs, far below a
        float's. The factors depend on the gain alone, so a loop works them out once. */
    struct OnePoleLanes
    {
        Double2 state {};

        Double2 process (Double2 x, double gain) noexcept
        {
            const auto y = gain * x + (1.0 - gain) * state;
            state = (2.0 * gain) * x + (1.0 - 2.0 * gain) * state;
            return y;
        }
    };

    /** A one-pole low-pass clocked at twice the rate between a half-band up-sampler and
        down-sampler, both sides at once. */
    struct DoubleRateLowPass
    {
        HalfBandLanes up { upCoefficients }, down { downCoefficients };
        OnePoleLanes state;

        void process (float& left, float& right, double gain) noexcept
        {
            const auto o = up.process (Float4 { left, left, right, right });
            const auto early = state.process (Double2 { o[0], o[2] }, gain);
            const auto late = state.process (Double2 { o[1], o[3] }, gain);
            const auto z = down.process (Float4 { (float) early[0], (float) late[0], (float) early[1], (float) late[1] });
            left = (z[1] + z[0]) * 0.5f;
            right = (z[3] + z[2]) * 0.5f;
        }

        void reset() noexcept
        {
            up.reset();
            down.reset();
            state = {};
        }
    };
}
