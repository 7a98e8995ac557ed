#pragma once

#include "effect/dsp/HalfBandStage.h"
#include "effect/dsp/SimdLanes.h"

#include <cstddef>

/** Stages that run the left and the right side of a stereo signal in the lanes of one vector.

    One stereo stage takes four float lanes, or two double lanes (left, right). Two stages of the
    same kind can run side by side in vectors twice as wide, the first stage in the lower half:
    every lane then goes through the same operations as it would alone, so the results are the
    same. Types and helpers are parameterised by that count of stages, 1 or 2.
*/
namespace StereoLanes
{
    using SimdLanes::Double2;
    using SimdLanes::Double4;
    using SimdLanes::Float4;
    using SimdLanes::Float8;

    template <int stages> struct Lanes;

    template <> struct Lanes<1>
    {
        using Float = Float4;
        using Int = SimdLanes::Int4;
        using Double = Double2;
        using Long = SimdLanes::Long2;
    };

    template <> struct Lanes<2>
    {
        using Float = Float8;
        using Int = SimdLanes::Int8;
        using Double = Double4;
        using Long = SimdLanes::Long4;
    };

    // Always inlined into their callers, so no wide vector crosses a call: the warning about the
    // calling convention of wide vectors does not apply.
   #pragma GCC diagnostic push
   #pragma GCC diagnostic ignored "-Wpsabi"

    /** The same rearrangement in every stage's four lanes: lane i of a stage takes that stage's
        lane p_i, of x for 0 to 3 and of y for 4 to 7. */
    template <int p0, int p1, int p2, int p3, typename Float>
    [[gnu::always_inline]] inline Float pick (Float x, Float y) noexcept
    {
        constexpr int width = (int) (sizeof (Float) / sizeof (float));

        if constexpr (width == 4)
        {
            return __builtin_shufflevector (x, y, p0, p1, p2, p3);
        }
        else
        {
            static_assert (width == 8);
            constexpr auto at = [] (int p, int stage) { return p < 4 ? 4 * stage + p : 8 + 4 * stage + p - 4; };
            return __builtin_shufflevector (x, y, at (p0, 0), at (p1, 0), at (p2, 0), at (p3, 0),
                                                  at (p0, 1), at (p1, 1), at (p2, 1), at (p3, 1));
        }
    }

    template <int p0, int p1, int p2, int p3, typename Float>
    [[gnu::always_inline]] inline Float pick (Float x) noexcept
    {
        return pick<p0, p1, p2, p3> (x, x);
    }

    /** Each stage's lanes 0 and 1 in double precision. */
    [[gnu::always_inline]] inline Double2 widen (Float4 x) noexcept
    {
        return __builtin_convertvector (__builtin_shufflevector (x, x, 0, 1), Double2);
    }

    [[gnu::always_inline]] inline Double4 widen (Float8 x) noexcept
    {
        return __builtin_convertvector (__builtin_shufflevector (x, x, 0, 1, 4, 5), Double4);
    }

    /** The reverse: each stage's two doubles to its lanes 0 and 1, lanes 2 and 3 cleared. */
    [[gnu::always_inline]] inline Float4 narrow (Double2 x) noexcept
    {
        using Float2 = float __attribute__ ((vector_size (8)));
        return __builtin_shufflevector (__builtin_convertvector (x, Float2), Float2 {}, 0, 1, 2, 3);
    }

    [[gnu::always_inline]] inline Float8 narrow (Double4 x) noexcept
    {
        return __builtin_shufflevector (__builtin_convertvector (x, Float4), Float4 {}, 0, 1, 4, 5, 2, 3, 6, 7);
    }

    /** Two single stages' vectors as one of two stages, and back. */
    template <typename Vector>
    [[gnu::always_inline]] inline auto join (Vector first, Vector second) noexcept
    {
        if constexpr (sizeof (Vector) == 4 * sizeof (first[0]))
            return __builtin_shufflevector (first, second, 0, 1, 2, 3, 4, 5, 6, 7);
        else
            return __builtin_shufflevector (first, second, 0, 1, 2, 3);
    }

    [[gnu::always_inline]] inline void split (Float8 x, Float4& first, Float4& second) noexcept
    {
        first = __builtin_shufflevector (x, x, 0, 1, 2, 3);
        second = __builtin_shufflevector (x, x, 4, 5, 6, 7);
    }

    [[gnu::always_inline]] inline void split (Double4 x, Double2& first, Double2& second) noexcept
    {
        first = __builtin_shufflevector (x, x, 0, 1);
        second = __builtin_shufflevector (x, x, 2, 3);
    }

    template <typename Wide, typename Narrow>
    [[gnu::always_inline]] inline void joinLanes (Wide& joined, const Narrow& first, const Narrow& second) noexcept
    {
        joined = join (first, second);
    }

    template <typename Wide, typename Narrow, std::size_t count>
    [[gnu::always_inline]] inline void joinLanes (Wide (&joined)[count], const Narrow (&first)[count], const Narrow (&second)[count]) noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
            joined[i] = join (first[i], second[i]);
    }

    template <typename Wide, typename Narrow>
    [[gnu::always_inline]] inline void splitLanes (const Wide& joined, Narrow& first, Narrow& second) noexcept
    {
        split (joined, first, second);
    }

    template <typename Wide, typename Narrow, std::size_t count>
    [[gnu::always_inline]] inline void splitLanes (const Wide (&joined)[count], Narrow (&first)[count], Narrow (&second)[count]) noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
            split (joined[i], first[i], second[i]);
    }

    /** The states of two stages as one state of both, and back: a state type lists its vector
        members through a static zip (fn, each...), which calls fn with the same member of each
        state given. */
    template <typename Joined, typename Single>
    [[gnu::always_inline]] inline Joined joinStates (const Single& first, const Single& second) noexcept
    {
        Joined joined;
        Joined::zip ([] (auto& j, const auto& a, const auto& b) __attribute__ ((always_inline)) { joinLanes (j, a, b); }, joined, first, second);
        return joined;
    }

    template <typename Joined, typename Single>
    [[gnu::always_inline]] inline void splitStates (const Joined& joined, Single& first, Single& second) noexcept
    {
        Joined::zip ([] (const auto& j, auto& a, auto& b) __attribute__ ((always_inline)) { splitLanes (j, a, b); }, joined, first, second);
    }

    /** The same four lane flags in every stage. */
    template <int stages>
    [[gnu::always_inline]] inline typename Lanes<stages>::Int lanesOf (int f0, int f1, int f2, int f3) noexcept
    {
        typename Lanes<stages>::Int lanes {};

        for (int stage = 0; stage < stages; ++stage)
        {
            lanes[4 * stage] = f0;
            lanes[4 * stage + 1] = f1;
            lanes[4 * stage + 2] = f2;
            lanes[4 * stage + 3] = f3;
        }

        return lanes;
    }

    /** The half-band coefficients in each stage's lanes: an up-sampler's (A, B, A, B), a
        down-sampler's (B, A, B, A). */
    template <int stages>
    inline typename Lanes<stages>::Float halfBandCoefficients (bool up) noexcept
    {
        const auto a = HalfBandStage::coefficientA, b = HalfBandStage::coefficientB;
        typename Lanes<stages>::Float c {};

        for (int lane = 0; lane < 4 * stages; ++lane)
            c[lane] = (lane % 2 == 0) == up ? a : b;

        return c;
    }

    /** Half-band stages of both sides in one vector. An up-sampler's lanes are (A left, B left,
        A right, B right); a down-sampler's are (B, A, B, A), so that each side's pair of
        sub-samples enters in order, the earlier one through B. */
    template <int stages>
    struct HalfBandLanes
    {
        using Float = typename Lanes<stages>::Float;

        Float coefficient;
        Float previousInput {}, previousOutput {};

        [[gnu::always_inline]] Float process (Float x) noexcept
        {
            const auto y = coefficient * (x - previousOutput) + previousInput;
            previousInput = x;
            previousOutput = y;
            return y;
        }

        void reset() noexcept                   { previousInput = previousOutput = Float {}; }

        void resetSide (int side, int stage = 0) noexcept
        {
            for (int lane = 4 * stage + 2 * side; lane < 4 * stage + 2 * side + 2; ++lane)
            {
                previousInput[lane] = 0.0f;
                previousOutput[lane] = 0.0f;
            }
        }

        /** Calls fn with the same vector member of each of the given stages, member by member. */
        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            fn (each.coefficient...);
            fn (each.previousInput...);
            fn (each.previousOutput...);
        }
    };

    /** The one-pole low-pass step of both sides, in double precision. With v = (x - s) G the
        output is s + v and the new state s + 2 v; written as (1 - G) s + G x and
        (1 - 2 G) s + 2 G x, the state waits on one product and one sum per step instead of
        four operations in a row. The same filter; only the rounding differs, far below a
        float's. The factors depend on the gain alone, so a loop works them out once. */
    template <int stages>
    struct OnePoleLanes
    {
        using Double = typename Lanes<stages>::Double;

        Double state {};

        /** The gain in each stage's lanes. */
        [[gnu::always_inline]] Double process (Double x, Double gain) noexcept
        {
            const auto y = gain * x + (1.0 - gain) * state;
            state = (2.0 * gain) * x + (1.0 - 2.0 * gain) * state;
            return y;
        }

        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            fn (each.state...);
        }
    };

    /** A one-pole low-pass clocked at twice the rate between a half-band up-sampler and
        down-sampler, both sides at once. */
    template <int stages>
    struct DoubleRateLowPass
    {
        using Float = typename Lanes<stages>::Float;
        using Double = typename Lanes<stages>::Double;

        HalfBandLanes<stages> up { halfBandCoefficients<stages> (true) }, down { halfBandCoefficients<stages> (false) };
        OnePoleLanes<stages> state;

        /** Each stage's left and right in its lanes 0 and 1; gives them in lanes 0 and 1, and
            again in 2 and 3. */
        [[gnu::always_inline]] Float process (Float sides, Double gain) noexcept
        {
            const auto o = up.process (pick<0, 0, 1, 1> (sides));
            const auto early = narrow (state.process (widen (pick<0, 2, 0, 2> (o)), gain));
            const auto late = narrow (state.process (widen (pick<1, 3, 1, 3> (o)), gain));
            const auto z = down.process (pick<0, 4, 1, 5> (early, late));
            return (pick<1, 3, 1, 3> (z) + pick<0, 2, 0, 2> (z)) * 0.5f;
        }

        void process (float& left, float& right, double gain) noexcept
        {
            const auto y = process (Float { left, right, 0.0f, 0.0f }, Double { gain, gain });
            left = y[0];
            right = y[1];
        }

        void reset() noexcept
        {
            up.reset();
            down.reset();
            state = {};
        }

        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            HalfBandLanes<stages>::zip (fn, each.up...);
            HalfBandLanes<stages>::zip (fn, each.down...);
            OnePoleLanes<stages>::zip (fn, each.state...);
        }
    };
   #pragma GCC diagnostic pop
}
