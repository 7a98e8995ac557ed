/*
 * Checks that DelayLine turns left and right times plus a spread into per-side lengths in samples
 * at three rates, and that unusable times give a length of zero. It also checks that PreDelayCore
 * delays both channels by whole samples through a ring whose write position has wrapped.
 */
#include "effect/dsp/DelayLine.h"
#include "effect/dsp/PreDelayCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (DelayLine, TimesAndSpreadGiveSideLengths)
{
    // Times are in seconds; the expected values are scaled by the rate before they are compared
    // with lengths in samples.
    struct Case { double left, right, spread, expectedLeft, expectedRight; };

    // The spread is taken from the left and added to the right. A left below zero is raised to 1
    // ms and the right moves by the same amount: 0.010 and 0.300 with 0.020 give -0.010 → 0.001
    // and 0.320 + 0.011 = 0.331. A left of exactly zero (0.020 - 0.020) stays zero.
    const Case cases[] = {
        { 0.100, 0.250, 0.000, 0.100, 0.250 },
        { 0.100, 0.100, 0.020, 0.080, 0.120 },      // the spread moves the sides apart
        { 0.005, 0.005, 0.020, 0.001, 0.041 },      // left held at 1 ms, the sides still 2 spread apart
        { 0.010, 0.300, 0.020, 0.001, 0.331 },
        { 0.020, 0.001, 0.020, 0.000, 0.021 },
        { 3.000, 0.500, 0.000, 2.000, 0.500 },      // clamped to the maximum
    };

    for (double rate : { 22050.0, 48000.0, 192000.0 })
    {
        SampleRateConstants constants (rate);
        DelayLine line (constants);
        line.prepare (rate, 512, 2.0);
        // The maximum is the 2 s passed to prepare, truncated to whole samples: 44100 at 22050 Hz.
        EXPECT_EQ (line.getMaximumLength(), (int) (2.0 * rate));

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.left << " " << c.right << " " << c.spread << " at " << rate);
            // Every case sets all three values, each followed by its update, so nothing carries
            // over from the previous case on the same line.
            line.setLeftTime (c.left);
            line.updateLeftLength();
            line.setRightTime (c.right);
            line.updateRightLength();
            line.setSpread (c.spread);
            line.updateSpread();

            EXPECT_NEAR (line.getLeftLength(), c.expectedLeft * rate, 1e-6);
            EXPECT_NEAR (line.getRightLength(), c.expectedRight * rate, 1e-6);
        }
    }
}

TEST (DelayLine, UnusableTimesGiveZeroLength)
{
    SampleRateConstants constants;
    DelayLine line (constants);

    // Negative and not-a-number times both give zero, here without prepare having been called.
    for (double bad : { -1.0, std::numeric_limits<double>::quiet_NaN() })
    {
        line.setRightTime (bad);
        line.updateRightLength();
        EXPECT_EQ (line.getRightLength(), 0.0) << bad;
    }
}

TEST (PreDelayCore, DelaysByWholeSamples)
{
    constexpr double rate = 48000.0;
    SampleRateConstants constants (rate);
    PreDelayCore stage (constants);
    constexpr int maximum = 480;

    struct Case { double lengthInSamples; int expectedShift; };

    // Fractions are dropped; 0 passes the input straight through; the maximum and beyond read
    // the oldest sample still held, one less than the maximum.
    for (auto c : { Case { 10.0, 10 }, Case { 10.75, 10 }, Case { 0.0, 0 }, Case { 479.0, 479 }, Case { 480.0, 479 }, Case { 5000.0, 479 } })
    {
        SCOPED_TRACE (c.lengthInSamples);
        // The right side is set 3 samples longer, so the two channels are checked at different
        // shifts.
        stage.setLeftTime (c.lengthInSamples / rate);
        stage.setRightTime (c.lengthInSamples / rate + 3.0 / rate);
        stage.updateLeftLength();
        // The maximum is 480 samples, 10 ms at 48 kHz.
        stage.prepare (rate, 512, maximum / rate);

        // Run past a full ring first, so the write position has wrapped.
        std::vector<float> left (3000, 0.0f), right (3000, 0.0f);
        left[1000] = 1.0f;
        // The NaN must not spread: every right output is checked to be finite, and the -1 one
        // sample later must still come through.
        right[1000] = std::numeric_limits<float>::quiet_NaN();
        right[1001] = -1.0f;
        // The stage processes in place, with the same buffers as input and output.
        stage.process (left.data(), right.data(), left.data(), right.data(), (int) left.size());

        for (int i = 0; i < (int) left.size(); ++i)
        {
            ASSERT_EQ (left[(std::size_t) i], i == 1000 + c.expectedShift ? 1.0f : 0.0f) << i;
            ASSERT_TRUE (std::isfinite (right[(std::size_t) i]));
        }

        // For example, 10.75 gives 13, and 480 gives 483, which is held at 479.
        const auto rightShift = std::min (maximum - 1, (int) (c.lengthInSamples + 3.0));
        EXPECT_EQ (right[(std::size_t) (1001 + rightShift)], -1.0f);
    }
}
