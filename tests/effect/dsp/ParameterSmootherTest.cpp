/*
 * Tests a four-lane parameter smoother. It checks that the 63 % time constant is the same in
 * seconds at every rate, that lanes move independently, that jump lands on the targets, that
 * advance (n) matches n single steps exactly, and that non-finite targets are taken as zero. A
 * rate change goes through constants.setSampleRate, followed by reset.
 */
#include "effect/dsp/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // Samples a lane needs to cover 63 % (1 - 1/e) of a step from 0 to 1.
    int samplesToTimeConstant (ParameterSmoother& s)
    {
        // Setting all targets to zero and jumping gives every lane a known start before lane 0
        // alone is stepped to 1.
        s.setTargets (0.0f, 0.0f, 0.0f, 0.0f);
        s.jump();
        s.setTarget (0, 1.0f);

        int n = 0;
        // The threshold is 1 - 1/e, about 0.632. The ten-million cap ends the loop if the lane
        // never gets there.
        while (s[0] < 1.0f - (float) std::exp (-1.0) && n < 10'000'000)
        {
            s.advance();
            ++n;
        }
        return n;
    }
}

TEST (ParameterSmoother, ReachesSixtyThreePercentInTheSameTimeAtEveryRate)
{
    SampleRateConstants constants;
    ParameterSmoother smoother (constants);

    const auto atReference = samplesToTimeConstant (smoother);
    // The reference count is compared with rates divided by 44100 below, so 500 samples there is
    // about 11.3 ms.
    EXPECT_NEAR (atReference, 500, 1);

    for (double rate : { 22050.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        ASSERT_TRUE (constants.setSampleRate (rate));
        smoother.reset();
        // For example, at 96000 Hz the test expects about 500 * 96000 / 44100, or 1088 samples.
        const double seconds = samplesToTimeConstant (smoother) / rate;
        EXPECT_NEAR (seconds / (atReference / 44100.0), 1.0, 0.005);
    }
}

TEST (ParameterSmoother, LanesMoveIndependentlyAndJumpLands)
{
    SampleRateConstants constants;
    ParameterSmoother smoother (constants);
    smoother.setTargets (1.0f, -2.0f, 0.5f, 0.0f);

    for (int i = 0; i < 100; ++i)
        smoother.advance();

    EXPECT_GT (smoother[0], 0.0f);
    EXPECT_LT (smoother[0], 1.0f);
    // Every lane covers the same fraction of its step, so the ratios of the values equal the
    // ratios of the targets.
    EXPECT_FLOAT_EQ (smoother[1] / smoother[0], -2.0f);
    EXPECT_FLOAT_EQ (smoother[2] / smoother[0], 0.5f);
    EXPECT_EQ (smoother[3], 0.0f);

    smoother.jump();
    EXPECT_EQ (smoother[1], -2.0f);
    EXPECT_TRUE (smoother.isSettled());
}

TEST (ParameterSmoother, BulkAdvanceMatchesSingleSteps)
{
    SampleRateConstants constants (48000.0);
    ParameterSmoother stepped (constants), bulk (constants);

    for (auto* s : { &stepped, &bulk })
        s->setTargets (1.0f, -0.25f, 3.0f, 1.0e-3f);

    // Long enough for every lane to come to rest, so the bulk form stops early.
    for (int n : { 1, 17, 4096, 200'000 })
    {
        for (int i = 0; i < n; ++i)
            stepped.advance();
        // The counts add up across passes, so the smoothers are compared after 1, 18, 4114 and
        // 204114 samples. EXPECT_EQ demands bit-identical values.
        bulk.advance (n);

        for (int lane = 0; lane < ParameterSmoother::numLanes; ++lane)
            EXPECT_EQ (stepped[lane], bulk[lane]) << n << " " << lane;
    }

    EXPECT_TRUE (bulk.isSettled());
}

TEST (ParameterSmoother, NonFiniteTargetsAreTakenAsZero)
{
    SampleRateConstants constants;
    ParameterSmoother smoother (constants);
    smoother.setTargets (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0f, 1.0f);
    // After 1000 samples at the default rate, about two time constants, lane 2 is near 1 - e^-2 =
    // 0.86.
    smoother.advance (1000);

    EXPECT_EQ (smoother[0], 0.0f);
    EXPECT_EQ (smoother[1], 0.0f);
    EXPECT_GT (smoother[2], 0.5f);
}
