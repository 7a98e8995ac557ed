/*
 * Tests a one-pole low-pass filter: its magnitude against the bilinear image of the analog curve,
 * separate state per channel, the limits on its cutoff, and recovery from non-finite input. Each
 * test builds a SampleRateConstants and hands it to the filter. A rate change goes through
 * constants.setSampleRate, followed by filter.prepare. The expected cutoff limits are just under
 * Nyquist and at least minimumCutoff.
 */
#include "effect/dsp/OnePoleFilter.h"

#include "tests/effect/dsp/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace SignalMeasure;

namespace
{
    // The bilinear image of 1 / (1 + s / wc), pre-warped at the cutoff.
    double onePoleMagnitude (double hz, double cutoff, double rate)
    {
        // w is 1 at the cutoff, so the magnitude there is 1 / sqrt 2 at every rate.
        const double w = warped (hz, cutoff, rate);
        return 1.0 / std::sqrt (1.0 + w * w);
    }
}

TEST (OnePoleFilter, MagnitudeFollowsTheAnalyticCurve)
{
    struct Case { double rate, cutoff; };

    // The pairs put the cutoff between about 0.002 and 0.15 of the rate, so the pre-warping is
    // tested far from and close to Nyquist.
    for (auto c : { Case { 22050.0, 500.0 }, Case { 44100.0, 50.0 }, Case { 48000.0, 3500.0 }, Case { 96000.0, 1000.0 }, Case { 192000.0, 12000.0 } })
    {
        SampleRateConstants constants (c.rate);
        OnePoleFilter filter (constants, c.cutoff);

        for (double ratio : { 0.25, 1.0, 3.0 })
        {
            const double hz = c.cutoff * ratio;
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, cutoff " << c.cutoff << ", at " << hz);
            // Each measurement starts from zero state, so the previous frequency's output cannot
            // leak into it.
            filter.reset();
            const auto h = response ([&] (float x) { return (float) filter.processSample (0, x); }, hz, c.rate);
            EXPECT_NEAR (decibels (std::abs (h)), decibels (onePoleMagnitude (hz, c.cutoff, c.rate)), 0.02);

            if (ratio == 1.0)
            {
                // At the cutoff, 20 log10 (1 / sqrt 2) = -3.01 dB.
                EXPECT_NEAR (decibels (std::abs (h)), -3.01, 0.02);
            }
        }
    }
}

TEST (OnePoleFilter, ChannelsKeepSeparateStates)
{
    SampleRateConstants constants;
    OnePoleFilter filter (constants, 100.0);

    // With a 100 Hz cutoff, 20000 samples are enough for channel 0 to settle at 1. If the channels
    // shared state, the zeros fed to channel 1 would pull channel 0 down.
    for (int i = 0; i < 20000; ++i)
    {
        (void) filter.processSample (0, 1.0);
        (void) filter.processSample (1, 0.0);
    }

    EXPECT_NEAR (filter.processSample (0, 1.0), 1.0, 1e-9);
    EXPECT_NEAR (filter.processSample (1, 0.0), 0.0, 1e-12);
}

TEST (OnePoleFilter, CutoffStaysBelowNyquistAndAboveZero)
{
    struct Case { double rate, asked; };

    // 100 kHz at 44.1 kHz, and the product's 22 kHz at rates whose Nyquist lies below it.
    for (auto c : { Case { 44100.0, 100000.0 }, Case { 22050.0, 22000.0 }, Case { 32000.0, 22000.0 }, Case { 44100.0, 22050.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.asked << " Hz at " << c.rate);
        SampleRateConstants constants (c.rate);
        OnePoleFilter filter (constants);
        filter.setCutoff (c.asked);

        // A request at or above Nyquist is expected to land between 0.49 and 0.5 of the rate.
        EXPECT_LT (filter.getCutoff(), c.rate / 2.0);
        EXPECT_GT (filter.getCutoff(), 0.49 * c.rate);

        // Stable: the impulse response dies away and noise stays bounded.
        double tail = 0.0;
        // An impulse on channel 0 must decay below 1e-6 within 4000 samples.
        for (int i = 0; i < 4000; ++i)
            tail = std::abs (filter.processSample (0, i == 0 ? 1.0 : 0.0));
        EXPECT_LT (tail, 1e-6);

        // A fixed seed makes the run repeatable. Channel 1 keeps the noise apart from the impulse
        // on channel 0.
        std::mt19937 random (1);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        double peak = 0.0;
        for (int i = 0; i < 100000; ++i)
            peak = std::max (peak, std::abs (filter.processSample (1, noise (random))));
        EXPECT_LT (peak, 2.0);
    }

    SampleRateConstants constants;
    OnePoleFilter filter (constants);
    // Both zero and NaN fall back to minimumCutoff.
    filter.setCutoff (0.0);
    EXPECT_EQ (filter.getCutoff(), OnePoleFilter::minimumCutoff);
    filter.setCutoff (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (filter.getCutoff(), OnePoleFilter::minimumCutoff);
}

TEST (OnePoleFilter, ALowerRateLimitsAStoredCutoffAgain)
{
    SampleRateConstants constants (96000.0);
    OnePoleFilter filter (constants, 20000.0);
    EXPECT_EQ (filter.getCutoff(), 20000.0);

    ASSERT_TRUE (constants.setSampleRate (22050.0));
    // After a drop to 22050 Hz, the stored 20000 Hz must be limited below the new Nyquist of 11025
    // Hz. Raising the rate again restores 20000, so the requested cutoff is kept apart from the
    // limited one.
    filter.prepare();
    EXPECT_LT (filter.getCutoff(), 11025.0);

    ASSERT_TRUE (constants.setSampleRate (96000.0));
    filter.prepare();
    EXPECT_EQ (filter.getCutoff(), 20000.0);
}

TEST (OnePoleFilter, NonFiniteInputDoesNotPoisonTheState)
{
    SampleRateConstants constants;
    OnePoleFilter filter (constants, 1000.0);

    // The value 1.0e308 is finite but near the double's maximum.
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1.0e308 })
    {
        SCOPED_TRACE (bad);
        EXPECT_TRUE (std::isfinite (filter.processSample (0, bad)));

        double y = 0.0;
        // A constant 0.5 must reach 0.5 within 1e-9 after each bad sample, so no NaN or overflow
        // stays in the state.
        for (int i = 0; i < 10000; ++i)
            y = filter.processSample (0, 0.5);
        EXPECT_NEAR (y, 0.5, 1e-9);
    }
}
