#pragma once

#include "framework/core/SampleRateConstants.h"

#include <array>
#include <cstddef>

/** Four values, each gliding exponentially towards its target once per sample.

    The step is a base rate tuned at 44100 Hz times the rate factor, so a glide takes the same
    time in seconds at every sample rate.
*/
class ParameterSmoother
{
public:
    static constexpr int numLanes = 4;
    /** The slow step at 44100 Hz, whatever rate the constants hold when the smoother is made. */
    static constexpr float defaultBase = 0.002f;

    explicit ParameterSmoother (const SampleRateConstants& constants);

    /** Sets the base step (at 44100 Hz) and recomputes the coefficient. */
    void setBase (float newBase) noexcept;
    [[nodiscard]] float getBase() const noexcept                { return base; }
    [[nodiscard]] float getCoefficient() const noexcept         { return coefficient; }

    /** Recomputes the coefficient from the constants; call after a rate change. */
    void reset() noexcept;

    /** A target that is not a finite number is taken as 0. */
    void setTarget (int lane, float value) noexcept;
    void setTargets (float lane0, float lane1, float lane2, float lane3) noexcept;

    /** Every lane takes its target at once. */
    void jump() noexcept;

    /** One step of every lane. */
    void advance() noexcept
    {
        for (int i = 0; i < numLanes; ++i)
            current[(std::size_t) i] -= (current[(std::size_t) i] - target[(std::size_t) i]) * coefficient;
    }

    /** numSteps steps; stops early once a step no longer changes any lane, which gives the same
        result as stepping on but costs nothing while the values rest. */
    void advance (int numSteps) noexcept;

    /** True when a further step would change nothing. */
    [[nodiscard]] bool isSettled() const noexcept;

    [[nodiscard]] float operator[] (int lane) const noexcept    { return current[(std::size_t) lane]; }
    [[nodiscard]] float getTarget (int lane) const noexcept     { return target[(std::size_t) lane]; }

private:
    const SampleRateConstants& constants;
    float base;
    float coefficient = 0.0f;
    std::array<float, numLanes> current {};
    std::array<float, numLanes> target {};
};
