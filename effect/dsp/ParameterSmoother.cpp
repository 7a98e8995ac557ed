/*
 * Moves four float lanes each step by the coefficient's fraction of their distance to the targets;
 * the coefficient is the base times the constants' rate factor, re-derived by reset, which the
 * constructor and setBase call.
 */
#include "effect/dsp/ParameterSmoother.h"

#include <cmath>

ParameterSmoother::ParameterSmoother (const SampleRateConstants& c)
    : constants (c), base (defaultBase)
{
    reset();
}

void ParameterSmoother::setBase (float newBase) noexcept
{
    base = newBase;
    reset();
}

void ParameterSmoother::reset() noexcept
{
    coefficient = base * constants.rateFactorFloat;
}

void ParameterSmoother::setTarget (int lane, float value) noexcept
{
    target[(std::size_t) lane] = std::isfinite (value) ? value : 0.0f;
}

void ParameterSmoother::setTargets (float lane0, float lane1, float lane2, float lane3) noexcept
{
    setTarget (0, lane0);
    setTarget (1, lane1);
    setTarget (2, lane2);
    setTarget (3, lane3);
}

void ParameterSmoother::jump() noexcept
{
    current = target;
}

bool ParameterSmoother::isSettled() const noexcept
{
    for (int i = 0; i < numLanes; ++i)
    {
        const auto x = current[(std::size_t) i];
        // Mirrors advance's float update exactly, so rounding decides when a lane is settled.
        if (x - (x - target[(std::size_t) i]) * coefficient != x)
            return false;
    }

    return true;
}

void ParameterSmoother::advance (int numSteps) noexcept
{
    for (int step = 0; step < numSteps; ++step)
    {
        const auto before = current;
        advance();

        // Each later step would repeat this one, so stopping here is exact.
        if (current == before)
            return;
    }
}
