/*
 * Tests InputDrive, a tanh saturator run at four qualities, and PolyphaseOversampler, sized here
 * by InputDrive's factor and tap counts. Oversampler round trips are checked for flat gain and a
 * pure known delay, and the block and single-sample paths for identical bits. The driven output is
 * checked for tanh's harmonics, aliasing that falls as quality rises, finite output on any input,
 * and separate history per channel and quality. Most tests reuse one InputDrive across qualities
 * and inputs, so each relies on earlier calls not disturbing the values it reads.
 */
#include "effect/dsp/InputDrive.h"

#include "tests/effect/dsp/SignalMeasure.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <vector>

using namespace SignalMeasure;

namespace
{
    // Ordered from lowest to highest quality; the aliasing test depends on this order.
    constexpr int qualities[] = { InputDrive::draft, InputDrive::normal, InputDrive::high, InputDrive::ultra };

    // The oversamplers' gain in their pass band, within 0.03 dB of unity.
    constexpr double passBand = 0.0035;

    // Takes x by value, drives it in place on channel 0 and returns it, leaving the caller's
    // vector untouched.
    std::vector<float> drive (InputDrive& d, int quality, std::vector<float> x)
    {
        d.process (quality, 0, x.data(), (int) x.size());
        return x;
    }
}

TEST (PolyphaseOversampler, RoundTripIsAFlatLinearPhaseDelay)
{
    constexpr double rate = 48000.0;

    for (int quality : { InputDrive::normal, InputDrive::high, InputDrive::ultra })
    {
        const auto factor = InputDrive::getFactor (quality);
        const auto taps = InputDrive::getTaps (quality);
        const auto latency = InputDrive::getLatency (quality);

        PolyphaseOversampler stage (factor, taps);
        // The prototype filter holds factor × taps coefficients, for example 4 × 16 = 64.
        ASSERT_EQ ((int) stage.getPrototype().size(), factor * taps);

        for (double hz : { 100.0, 1000.0, 5000.0, 12000.0, 18000.0 })
        {
            SCOPED_TRACE (testing::Message() << "factor " << factor << ", " << hz << " Hz");
            std::vector<float> sub ((std::size_t) factor);
            // The complex response at hz of one interpolate followed by one decimate per sample.
            const auto h1 = response ([&] (float x) { stage.interpolate (x, sub.data()); return stage.decimate (sub.data()); }, hz, rate, 0.01);

            // Undo the expected delay, T + 1 - 1/L samples: what is left is the filters' gain (flat
            // to 12 kHz, rolling off past it for the 16-tap qualities), with no phase.
            const auto rest = h1 * std::polar (1.0, 2.0 * pi * hz / rate * latency);
            EXPECT_NEAR (decibels (std::abs (rest)), 0.0, hz <= 12000.0 ? 0.03 : 0.7);
            // Multiplying by a unit phasor advancing by ω·latency cancels the expected delay. The
            // leftover phase divided by ω is the delay error in samples, and it may be at most
            // 0.005.
            EXPECT_NEAR (std::arg (rest) / (2.0 * pi * hz / rate), 0.0, 0.005);
        }
    }
}

TEST (InputDrive, DraftIsTheTangent)
{
    struct Case { float in, out; };
    // tanh (0.5) is 0.46211716, and ±10 saturates to ±1 within 1e-6.
    for (auto c : { Case { 0.5f, 0.46211716f }, Case { 10.0f, 1.0f }, Case { -10.0f, -1.0f }, Case { 0.0f, 0.0f } })
        EXPECT_NEAR (InputDrive::saturate (c.in), c.out, 1.0e-6f) << c.in;
}

TEST (InputDrive, SubSampleTangentIsAccurateEverywhere)
{
    std::vector<float> x;
    // The float sweep drifts from exact thousandths. This does no harm, since each value is
    // compared with tanh of itself.
    for (float v = -30.0f; v <= 30.0f; v += 0.001f)
        x.push_back (v);
    // The extremes include tiny values, both infinities and the largest float; tanh of ±infinity
    // is ±1.
    for (float v : { 0.0f, 1.0e-6f, -3.0e-9f, 1.0e-30f, 1.0e30f, -1.0e30f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max() })
        x.push_back (v);
    // Padded with zeros to a whole number of groups of four.
    while (x.size() % 4 != 0)
        x.push_back (0.0f);

    auto y = x;
    InputDrive::saturateSubSamples (y.data(), (int) y.size());

    // Relative accuracy holds down to the smallest values, and silence stays exactly silent.
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const auto expected = std::tanh ((double) x[i]);
        // The tolerance scales with the expected value, so a zero input must give exactly zero.
        ASSERT_NEAR (y[i], expected, 5.0e-7 * std::abs (expected)) << x[i];
    }
}

TEST (PolyphaseOversampler, BlocksGiveExactlyWhatSingleSamplesGive)
{
    // Blocks run in the widest lanes the processor has, single samples in four: the sums are
    // split alike, so every bit agrees.
    const std::pair<int, int> shapes[] { { 4, 16 }, { 8, 16 }, { 16, 32 }, { 3, 5 } };

    // The shape { 3, 5 } fits no lane width evenly.
    for (const auto& [factor, taps] : shapes)
    {
        SCOPED_TRACE (juce::String (factor) + " x " + juce::String (taps));
        PolyphaseOversampler single (factor, taps), block (factor, taps);
        const auto n = 300;
        std::vector<float> x ((std::size_t) n), subSingle ((std::size_t) (n * factor)), subBlock (subSingle.size());

        for (int i = 0; i < n; ++i)
            x[(std::size_t) i] = (float) std::sin (0.37 * i) * (i % 7 == 0 ? 1.5f : 0.4f);

        std::vector<float> ySingle ((std::size_t) n), yBlock ((std::size_t) n);

        for (int i = 0; i < n; ++i)
        {
            single.interpolate (x[(std::size_t) i], subSingle.data() + i * factor);
            ySingle[(std::size_t) i] = single.decimate (subSingle.data() + i * factor);
        }

        // In pieces of every length the block code treats apart: a few samples, a group of
        // lanes with some left over, longer than its chunk.
        const int pieces[] { 1, 3, 8, 13, 100, 175 };

        // The pieces add up to 300 = n, so piece never runs past the array; count still clips a
        // piece that would overrun.
        for (int start = 0, piece = 0; start < n; start += pieces[piece++])
        {
            const auto count = std::min (pieces[piece], n - start);
            block.interpolate (x.data() + start, count, subBlock.data() + start * factor);
            block.decimate (subBlock.data() + start * factor, count, yBlock.data() + start);
        }

        // EXPECT_EQ on float vectors demands identical values, not nearness, even though single
        // interpolates and decimates one sample at a time while block does a whole piece of each.
        EXPECT_EQ (subBlock, subSingle);
        EXPECT_EQ (yBlock, ySingle);
    }

    // The tangent likewise: eight at a time against four at a time.
    std::vector<float> eight { -3.0f, -0.7f, -1.0e-6f, 0.0f, 0.2f, 0.9f, 4.0f, 25.0f }, four = eight;
    // One call of eight is compared against two calls of four on the same values.
    InputDrive::saturateSubSamples (eight.data(), 8);
    InputDrive::saturateSubSamples (four.data(), 4);
    InputDrive::saturateSubSamples (four.data() + 4, 4);
    EXPECT_EQ (eight, four);
}

TEST (InputDrive, ConstantSettlesOnTheTangentAtEveryQuality)
{
    InputDrive d;

    for (int quality : qualities)
    {
        for (float c : { 0.3f, -1.0f, 2.5f })
        {
            // 400 samples of a constant let every quality settle. The tolerance is passBand
            // relative to tanh |c|: about 0.00345 for 2.5.
            const auto y = drive (d, quality, std::vector<float> (400, c));
            EXPECT_NEAR (y.back(), std::tanh (c), passBand * std::tanh (std::abs (c))) << quality << " " << c;
        }
    }
}

TEST (InputDrive, HarmonicsMatchTheFourierSeriesOfTheTangent)
{
    constexpr double rate = 48000.0;
    constexpr std::size_t period = 48;          // 1 kHz
    constexpr double amplitude = 2.0;

    InputDrive d;
    // 200 periods at amplitude 2, 9600 samples in all.
    const auto in = sine (1000.0, rate, 200 * (int) period, amplitude);

    for (int quality : qualities)
    {
        const auto y = drive (d, quality, in);

        for (int k : { 1, 3, 5, 7, 9 })
        {
            // Only odd harmonics are checked, as tanh is odd. The expected value is the k-th sine
            // coefficient of tanh (2 sin t).
            const auto expected = std::abs (sineCoefficient ([] (double x) { return std::tanh (x); }, amplitude, k));
            // Measures 4800 samples starting at sample 4800, which skips start-up. 4800 samples at
            // 48 kHz give 10 Hz bins, so bin 100 k is k kHz.
            const auto measured = binAmplitude (y, 100 * period, 100 * period, (std::size_t) (100 * k));
            // The tolerance is passBand relative to the expected value plus 2e-4 absolute, which
            // covers the small high harmonics.
            EXPECT_NEAR (measured, expected, passBand * expected + 2.0e-4) << "quality " << quality << ", harmonic " << k;
        }
    }
}

TEST (InputDrive, AliasingFallsAsTheQualityRises)
{
    // 4410 Hz driven 24 dB into the tangent: harmonics past Nyquist fold back between the
    // harmonic bins.
    constexpr double rate = 48000.0;
    constexpr std::size_t n = 4800;
    // 4800 samples at 48 kHz give 10 Hz bins, so 4410 Hz is bin 441 and exactly 441 periods fit.
    constexpr std::size_t bin = 441;

    InputDrive d;
    double previous = 0.0;

    for (int quality : qualities)
    {
        const auto y = drive (d, quality, sine (4410.0, rate, 2 * (int) n, 16.0));

        double total = 0.0;
        // Mean power over the second half, after start-up.
        for (std::size_t i = n; i < 2 * n; ++i)
            total += (double) y[i] * y[i];
        total /= (double) n;

        double harmonic = 0.0;
        // Sums the odd harmonic bins below Nyquist (441, 1323 and 2205); a sine of amplitude A
        // carries A²/2. The 7th harmonic, 30870 Hz, folds to 17130 Hz, bin 1713, which lies
        // between two of them.
        for (std::size_t k = bin; k < n / 2; k += 2 * bin)
            harmonic += 0.5 * std::pow (binAmplitude (y, n, n, k), 2.0);

        const auto fundamental = 0.5 * std::pow (binAmplitude (y, n, n, bin), 2.0);
        // Everything off the harmonic bins, relative to the fundamental, in dB. The floor of 1e-30
        // keeps the logarithm finite when the difference is zero or negative.
        const auto aliasing = 10.0 * std::log10 (std::max (total - harmonic, 1.0e-30) / fundamental);
        SCOPED_TRACE (testing::Message() << "quality " << quality << ": aliasing " << aliasing << " dB");

        // Draft has nothing before it, so it only has to alias heavily. Each higher quality must
        // be at least 6 dB cleaner than the one before.
        if (quality == InputDrive::draft)
        {
            EXPECT_GT (aliasing, -20.0);
        }
        else
        {
            EXPECT_LT (aliasing, previous - 6.0);
        }

        previous = aliasing;
    }

    // previous now holds the aliasing of the last and highest quality.
    EXPECT_LT (previous, -100.0);
}

TEST (InputDrive, OutputIsFiniteForAnyInput)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    InputDrive d;

    for (int quality : qualities)
    {
        std::vector<float> x;
        // Forty samples of each value, then 100 samples of 0.25 to check recovery.
        for (float v : { nan, inf, -inf, 3.0e38f, -3.0e38f, 1.0e6f, nan, 0.5f })
            x.insert (x.end(), 40, v);
        x.insert (x.end(), 100, 0.25f);

        const auto y = drive (d, quality, x);
        for (std::size_t i = 0; i < y.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (y[i])) << quality << " " << i;
            // Outputs stay within ±1.5 even from ±3e38 and infinities.
            ASSERT_LE (std::abs (y[i]), 1.5f) << quality << " " << i;
        }

        // Not a number reads as silence; the stage then carries on as before.
        if (quality == InputDrive::draft)
        {
            EXPECT_EQ (y[0], 0.0f);
        }
        // After 100 samples of 0.25, the output is back on tanh (0.25) at every quality.
        EXPECT_NEAR (y.back(), std::tanh (0.25f), passBand * std::tanh (0.25f)) << quality;
    }
}

TEST (InputDrive, ChannelsAndQualitiesKeepTheirOwnHistory)
{
    InputDrive d;
    std::vector<float> left (200, 0.8f), right (200, 0.0f);
    // Channel 0 is driven at 0.8. Channel 1, fed silence right after, must end exactly at zero, so
    // it holds no trace of channel 0.
    d.process (InputDrive::normal, 0, left.data(), 200);
    d.process (InputDrive::normal, 1, right.data(), 200);
    EXPECT_EQ (right.back(), 0.0f);

    // "High" has not been used yet: its first outputs start from silence.
    std::vector<float> high (1, 0.8f);
    // This is the same channel 0 that just saw 0.8 at normal quality, yet the high-quality output
    // stays within 1e-3 of zero.
    d.process (InputDrive::high, 0, high.data(), 1);
    EXPECT_NEAR (high[0], 0.0f, 1.0e-3f);
}
