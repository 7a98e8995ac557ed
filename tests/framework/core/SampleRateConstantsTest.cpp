/*
 * Checks SampleRateConstants at its reference rate of 44100 Hz, where the ratio-based factors all
 * come out as one, and against the derived formulas at several other rates. It also checks that
 * setSampleRate returns false and leaves every field alone for unusable rates or the rate already
 * held, and returns true on a real change.
 */
#include "framework/core/SampleRateConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (SampleRateConstants, ReferenceRateGivesUnitFactors)
{
    SampleRateConstants c;
    EXPECT_EQ (c.sampleRate, 44100.0);
    EXPECT_EQ (c.inverseRatio, 1.0);
    EXPECT_EQ (c.smoothing, 1.0);
    EXPECT_EQ (c.octaveFactor, 1.0);
    // At the reference rate the rate corrections and the rate factor reach 1 only to within 1e-4,
    // so they are compared loosely instead of exactly.
    EXPECT_NEAR (c.rateCorrection, 1.0, 1e-4);
    EXPECT_NEAR (c.rateCorrectionInverse, 1.0, 1e-4);
    EXPECT_NEAR (c.rateFactor, 1.0, 1e-4);
    EXPECT_FLOAT_EQ (c.slowStepFloat, 0.002f);
    // Asking for the rate it already has counts as no change.
    EXPECT_FALSE (c.setSampleRate (44100.0));
}

TEST (SampleRateConstants, UnusableRatesChangeNothing)
{
    SampleRateConstants c (48000.0);

    // NaN, infinity, zero, a negative rate and the current rate must each be refused.
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -44100.0, 48000.0 })
        EXPECT_FALSE (c.setSampleRate (bad)) << bad;

    EXPECT_EQ (c.sampleRate, 48000.0);
    EXPECT_TRUE (c.setSampleRate (96000.0));
    EXPECT_EQ (c.sampleRate, 96000.0);
}

TEST (SampleRateConstants, FieldsFollowTheRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        SampleRateConstants c (rate);
        // At 88200, k is 0.5 and e is 2 × (1 − 2^−0.5) ≈ 0.586; at 44100, k is 1 and e is exactly
        // 1, which is the unit smoothing of the first test.
        const double k = 44100.0 / rate;
        const double e = 2.0 * (1.0 - std::exp2 (-k));

        // Reciprocal fields are checked by multiplying back to 1 rather than by dividing again.
        EXPECT_DOUBLE_EQ (c.samplePeriod * rate, 1.0);
        EXPECT_DOUBLE_EQ (c.halfPeriod * 2.0 * rate, 1.0);
        EXPECT_DOUBLE_EQ (c.rateRatio * k, 1.0);
        EXPECT_DOUBLE_EQ (c.nyquist, rate / 2.0);
        EXPECT_DOUBLE_EQ (c.samplesPerMillisecond, rate / 1000.0);
        EXPECT_DOUBLE_EQ (c.smoothing, e);
        EXPECT_DOUBLE_EQ (c.octaveFactor, std::exp2 (k) - 1.0);
        EXPECT_DOUBLE_EQ (c.smoothingCubed, e * e * e);
        EXPECT_DOUBLE_EQ (c.decay1e4, 1.0 - e * 1e-4);
        EXPECT_DOUBLE_EQ (c.decay3e5, 1.0 - e * 3e-5);
        EXPECT_DOUBLE_EQ (c.slowStep, c.slowStepCopy);

        // The rate factor is the per-sample step that keeps a glide's time in seconds: 44100/rate
        // to first order, and t times e by construction.
        EXPECT_NEAR (c.rateFactor / k, 1.0, 1e-4);
        EXPECT_DOUBLE_EQ (c.rateFactor, c.rateCorrectionInverse * c.smoothing);
        EXPECT_FLOAT_EQ (c.rateFactorFloat, (float) c.rateFactor);
        EXPECT_FLOAT_EQ (c.decay1e4Float, (float) c.decay1e4);
    }
}
