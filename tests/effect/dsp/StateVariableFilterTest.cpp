/*
 * Tests a state-variable filter in six modes against the pre-warped analog prototypes at a fixed
 * quality. It also checks that constant input settles, that a mode change starts from the previous
 * output and fades from there, and that extreme frequencies and inputs keep the output finite.
 * prepare (factor) makes the filter run at rate times factor, so each test drives and measures it
 * at that rate. setFrequency follows prepare.
 */
#include "effect/dsp/StateVariableFilter.h"

#include "tests/effect/dsp/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace SignalMeasure;

namespace
{
    // Damping of one stage: the quality is (0.976 + 2 R) / 2 with the default resonance 0.53.
    constexpr double quality = (0.976 + 2.0 * 0.53) / 2.0;
}

TEST (StateVariableFilter, ModesFollowTheirAnalogPrototypes)
{
    using SVF = StateVariableFilter;
    struct Case { int mode; double (*magnitude) (double w); };

    // The bandPass mode is expected to peak at gain quality, about 1.018, and normalisedBandPass
    // at 1. Notch is 1 - w^2 over the low-pass denominator, and allPass is flat.
    const Case cases[] = {
        { SVF::lowPass,             [] (double w) { return lowPass2 (w, quality); } },
        { SVF::highPass,            [] (double w) { return highPass2 (w, quality); } },
        { SVF::bandPass,            [] (double w) { return quality * bandPass2 (w, quality); } },
        { SVF::normalisedBandPass,  [] (double w) { return bandPass2 (w, quality); } },
        { SVF::notch,               [] (double w) { return std::abs (1.0 - w * w) * lowPass2 (w, quality); } },
        { SVF::allPass,             [] (double) { return 1.0; } },
    };

    struct Setting { double rate; float factor; double cutoff; };

    // The settings cover factor 1 and factor 4. With factor 4 at 22050 Hz and a 5000 Hz cutoff,
    // the filter runs at 88200 Hz.
    for (auto s : { Setting { 48000.0, 1.0f, 1000.0 }, Setting { 22050.0, 4.0f, 5000.0 }, Setting { 192000.0, 4.0f, 300.0 } })
    {
        SampleRateConstants constants (s.rate);
        const double runRate = s.rate * s.factor;

        for (const auto& c : cases)
        {
            StateVariableFilter filter (constants, c.mode);
            filter.prepare (s.factor);
            filter.setFrequency ((float) s.cutoff);

            for (double ratio : { 0.3, 0.9, 1.0, 2.5 })
            {
                const double hz = s.cutoff * ratio;
                SCOPED_TRACE (testing::Message() << "mode " << c.mode << " at " << runRate << " Hz, " << hz << " Hz");
                // The sine is generated at runRate, so each input sample fed in is one filter
                // step.
                const auto h = response ([&] (float x) { return filter.processSample (x); }, hz, runRate, 0.05);
                const auto expected = c.magnitude (warped (hz, s.cutoff, runRate));
                // The tolerance is 0.2 %, relative above gain 1.
                EXPECT_NEAR (std::abs (h), expected, 2e-3 * std::max (1.0, expected));
            }
        }
    }
}

TEST (StateVariableFilter, ConstantInputSettles)
{
    SampleRateConstants constants;
    StateVariableFilter lowPass (constants, StateVariableFilter::lowPass);
    StateVariableFilter highPass (constants, StateVariableFilter::highPass);

    for (auto* f : { &lowPass, &highPass })
    {
        f->prepare (4.0f);
        f->setFrequency (200.0f);
    }

    // high starts at 1, so its expected 0 can only come from the filter's output.
    float low = 0.0f, high = 1.0f;
    for (int i = 0; i < 100000; ++i)
    {
        low = lowPass.processSample (0.7f);
        high = highPass.processSample (0.7f);
    }

    // A 200 Hz low-pass passes the constant 0.7, and the high-pass removes it.
    EXPECT_NEAR (low, 0.7f, 1e-5f);
    EXPECT_NEAR (high, 0.0f, 1e-5f);
}

TEST (StateVariableFilter, ModeChangeStartsFromThePreviousOutput)
{
    SampleRateConstants constants;
    StateVariableFilter filter (constants, StateVariableFilter::lowPass);
    filter.setFrequency (1000.0f);

    float y = 0.0f;
    for (int i = 0; i < 20000; ++i)
        y = filter.processSample (1.0f);
    ASSERT_NEAR (y, 1.0f, 1e-4f);

    // A high-pass of a constant is 0: the switch would jump by 1 without compensation.
    filter.setMode (StateVariableFilter::highPass);
    // Just after the switch to high-pass, the output stays near the low-pass value of 1 instead of
    // dropping to 0.
    const auto first = filter.processSample (1.0f);
    EXPECT_NEAR (first, 1.0f, 1e-3f);

    // The jump then fades with a time constant of 20000 samples at 44.1 kHz.
    for (int i = 1; i < 20000; ++i)
        y = filter.processSample (1.0f);
    // After 20000 samples, which is one time constant, about e^-1 = 0.37 of the jump remains.
    EXPECT_NEAR (y, std::exp (-1.0f), 0.01f);
}

TEST (StateVariableFilter, StaysFiniteAtTheLimits)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e38f, -3.0e38f };

    for (double rate : { 22050.0, 192000.0 })
    {
        SampleRateConstants constants (rate);

        // The frequencies range from zero, tiny and near-Nyquist to far beyond Nyquist and NaN, at
        // both a low and a high rate.
        for (float hz : { 0.0f, 1.0e-4f, 22000.0f, 1.0e9f, std::numeric_limits<float>::quiet_NaN() })
        {
            SCOPED_TRACE (testing::Message() << hz << " Hz at " << rate);
            StateVariableFilter filter (constants, StateVariableFilter::lowPass);
            filter.prepare (4.0f);
            filter.setFrequency (hz);

            for (int i = 0; i < 1000; ++i)
                ASSERT_TRUE (std::isfinite (filter.processSample (i % 3 == 0 ? bad[(i / 3) % 4] : 0.1f)));

            float y = 0.0f;
            // 1000 clean samples afterwards must also give finite output.
            for (int i = 0; i < 1000; ++i)
                y = filter.processSample (0.25f);
            EXPECT_TRUE (std::isfinite (y));
        }
    }
}
