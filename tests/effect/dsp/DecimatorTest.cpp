/*
 * Tests a stereo decimator that holds the input at a chosen rate, smooths each step from a shared
 * band-limited residual kernel, optionally filters the hold's images, quantises to a grid and
 * closes a gate on silence. Each test sets up a Decimator with rate, images filter and levels,
 * usually prepares it at a host rate, then runs signals through in odd-sized blocks so processing
 * must carry across block edges. Results are checked against closed forms: the hold period and
 * kernel step, zero-order-hold sinc levels measured by a direct Fourier sum, grid plateaus, exact
 * zeros once the gate closes, and identical output across instances and SIMD lane widths. One test
 * checks the shape of the static step residual table on its own.
 */
#include "effect/dsp/Decimator.h"
#include "effect/dsp/SimdLanes.h"
#include "effect/dsp/StepResidualTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    struct Stereo
    {
        std::vector<float> left, right;
    };

    // Both channels get the same sine.
    Stereo sine (double frequency, double amplitude, double rate, size_t n)
    {
        Stereo s { std::vector<float> (n), std::vector<float> (n) };
        for (size_t i = 0; i < n; ++i)
            s.left[i] = s.right[i] = (float) (amplitude * std::sin (2.0 * pi * frequency * (double) i / rate));
        return s;
    }

    /** Runs the signal through in blocks of an odd size, so block edges fall everywhere. */
    void run (Decimator& d, Stereo& s)
    {
        constexpr size_t block = 457;
        for (size_t i = 0; i < s.left.size(); i += block)
        {
            // The last block is shorter when the length is not a multiple of 457.
            const auto n = (int) std::min (block, s.left.size() - i);
            d.process (s.left.data() + i, s.right.data() + i, n);
        }
    }

    /** Amplitude of one frequency over a window, by a direct Fourier sum. */
    double amplitudeAt (const std::vector<float>& x, size_t from, size_t n, double frequency, double rate)
    {
        std::complex<double> sum;
        // Multiplying by a complex exponential and summing picks out one frequency; 2|sum|/n is
        // that sine's amplitude when the window holds whole periods of it. For example, a 0.5 sine
        // gives |sum| = 0.25 n, hence 0.5.
        for (size_t i = 0; i < n; ++i)
            sum += (double) x[from + i] * std::polar (1.0, -2.0 * pi * frequency * (double) i / rate);
        return 2.0 * std::abs (sum) / (double) n;
    }

    double sinc (double x)
    {
        // Normalised sinc; the zero case avoids 0/0.
        return x == 0.0 ? 1.0 : std::sin (pi * x) / (pi * x);
    }

    double decibels (double ratio)
    {
        return 20.0 * std::log10 (ratio);
    }
}

TEST (DecimatorResidual, HasTheShapeOfABandLimitedStepResidual)
{
    const auto& r = stepResidualTable;
    ASSERT_EQ (r.size(), 4229u);

    // Before the step the residual is exactly -1.
    for (size_t i = 0; i <= 134; ++i)
        ASSERT_EQ (r[i], -1.0) << i;
    EXPECT_NE (r[135], -1.0);

    // Finds the largest rise between neighbouring entries; it must lie within 6 entries of 812.
    size_t steepest = 0;
    for (size_t i = 0; i + 1 < r.size(); ++i)
        if (r[i + 1] - r[i] > r[steepest + 1] - r[steepest])
            steepest = i;
    EXPECT_NEAR ((double) steepest, 812.0, 6.0);

    // Entries where the sign changes, and the largest magnitude between two changes.
    std::vector<size_t> crossings;
    for (size_t i = 1; i < r.size(); ++i)
        if ((r[i - 1] < 0.0) != (r[i] < 0.0))
            crossings.push_back (i);

    ASSERT_GE (crossings.size(), 6u);
    // The first five sign changes are pinned exactly.
    const std::vector<size_t> stated { 875, 1097, 1287, 1464, 1631 };
    EXPECT_EQ (std::vector<size_t> (crossings.begin(), crossings.begin() + 5), stated);

    // Each lobe between sign changes must be smaller than the one before; the first is compared
    // with 1.
    double previousPeak = 1.0;
    for (size_t k = 0; k + 1 < crossings.size(); ++k)
    {
        double peak = 0.0;
        for (size_t i = crossings[k]; i < crossings[k + 1]; ++i)
            peak = std::max (peak, std::abs (r[i]));

        EXPECT_LT (peak, previousPeak) << "lobe after entry " << crossings[k];
        previousPeak = peak;
    }

    // The last three entries are exactly zero and the one before them is not, so the residual ends
    // cleanly.
    for (size_t i = 4226; i < r.size(); ++i)
        ASSERT_EQ (r[i], 0.0) << i;
    EXPECT_NE (r[4225], 0.0);

    double sumOfDifferences = 0.0;
    for (size_t i = 0; i + 1 < r.size(); ++i)
        sumOfDifferences += r[i + 1] - r[i];
    // The differences add up to the last entry minus the first, 0 - (-1) = 1, and the check is
    // exact.
    EXPECT_EQ (sumOfDifferences, 1.0);
}

TEST (Decimator, HoldClockStaysWithinTheHostRate)
{
    struct Case
    {
        double hostRate, frequency;
        bool imagesFilter;
        double holdPeriod, kernelStep;
    };

    // The hold period is the host rate over the frequency, never below 1. Without the images
    // filter the kernel step is 128; with it the step is 128 over the hold period, never below 1.
    // For example, 44100/4410 gives 10 and 12.8, 96000/44100 gives about 2.18 and 58.8, and 44.1
    // Hz gives 1000 and a step raised from 0.128 to 1.
    const Case cases[] {
        { 44100.0, 44100.0, false, 1.0, 128.0 },
        { 44100.0, 4410.0, false, 10.0, 128.0 },
        { 44100.0, 4410.0, true, 10.0, 12.8 },
        { 44100.0, 44.1, true, 1000.0, 1.0 },   // the stretched step never falls below one point per sample
        { 22050.0, 44100.0, true, 1.0, 128.0 },
        { 32000.0, 44100.0, false, 1.0, 128.0 },
        { 96000.0, 44100.0, true, 96000.0 / 44100.0, 128.0 * 44100.0 / 96000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hostRate << " Hz host, " << c.frequency << " Hz, images " << c.imagesFilter);
        Decimator d;
        d.setImagesFilter (c.imagesFilter);
        d.setRate (c.frequency);
        d.prepare (c.hostRate);

        EXPECT_NEAR (d.getHoldPeriod(), c.holdPeriod, 1e-9);
        EXPECT_NEAR (d.getKernelStep(), c.kernelStep, 1e-9);
    }

    // The requested frequency is kept: back at a rate above it, it holds at it again.
    Decimator d;
    // The rate is set before either prepare; preparing at 22050 caps the hold at 1 sample, then
    // 88200/44100 gives 2.
    d.setRate (44100.0);
    d.prepare (22050.0);
    d.prepare (88200.0);
    EXPECT_DOUBLE_EQ (d.getHoldPeriod(), 2.0);
}

TEST (Decimator, ImagesOfAHeldToneFollowTheZeroOrderHoldAndTheImagesFilterRemovesThem)
{
    // 4410 Hz at 44100 Hz holds every 10 samples; one second is a whole number of periods of
    // the tone and of the hold clock, so each component falls on its own Fourier bin.
    constexpr double rate = 44100.0, held = 4410.0, tone = 1000.0, amplitude = 0.5;
    // Images of the 1 kHz tone sit at 3410, 5410, 7820 and 9820 Hz.
    const double images[] { held - tone, held + tone, 2.0 * held - tone, 2.0 * held + tone };

    auto measure = [&] (bool imagesFilter)
    {
        Decimator d;
        d.setImagesFilter (imagesFilter);
        d.setRate (held);
        // Two seconds are rendered and only the second is measured, after start-up has passed.
        auto s = sine (tone, amplitude, rate, 2 * (size_t) rate);
        run (d, s);

        std::vector<double> levels { amplitudeAt (s.left, (size_t) rate, (size_t) rate, tone, rate) };
        for (const auto f : images)
            levels.push_back (amplitudeAt (s.left, (size_t) rate, (size_t) rate, f, rate));

        // Identical inputs must give identical channel outputs.
        EXPECT_EQ (s.left, s.right);
        return levels;
    };

    const auto plain = measure (false);
    const auto filtered = measure (true);

    // Holding scales the tone by sinc(1000/4410), about 0.918, so about 0.459.
    EXPECT_NEAR (plain[0], amplitude * sinc (tone / held), 0.002 * amplitude);

    for (size_t k = 0; k < std::size (images); ++k)
    {
        SCOPED_TRACE (testing::Message() << "image at " << images[k] << " Hz");
        // A zero-order hold gives each image the ratio of its sinc to the tone's.
        const double zeroOrderHold = std::abs (sinc (images[k] / held) / sinc (tone / held));
        EXPECT_NEAR (decibels (plain[k + 1] / plain[0]), decibels (zeroOrderHold), 0.25);
        // The images filter must push each image at least 30 dB below its unfiltered level
        // relative to the tone.
        EXPECT_LT (decibels (filtered[k + 1] / filtered[0]), decibels (plain[k + 1] / plain[0]) - 30.0);
    }
}

TEST (Decimator, QuantiserHoldsARampOnItsGrid)
{
    // levels = 2^bits - 1 over -1..1, cut toward zero, so a ramp from -1.2 to 1.2 reaches the
    // negative levels one step later than the positive ones. Plateaus (the output unchanged for
    // 40 samples, long enough for every step's residual to die away) must sit on the grid and
    // climb it one level at a time; dither may toggle across a boundary, never skip a level.
    struct Case
    {
        double levels;
        std::vector<double> climb;
    };

    // With 7 levels the grid starts at -6/7, not -1, because values are cut toward zero.
    const Case cases[] {
        { 7.0, { -6.0 / 7, -4.0 / 7, -2.0 / 7, 0.0, 2.0 / 7, 4.0 / 7, 6.0 / 7, 1.0 } },
        { 3.0, { -2.0 / 3, 0.0, 2.0 / 3, 1.0 } },
        { 1.0, { 0.0, 1.0 } },
        { 0.0, { -1.0, 1.0 } },     // no levels at all: a sign quantiser
    };

    constexpr size_t n = 60000, settled = 40;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.levels << " levels");
        Decimator d;
        d.setQuantisationLevels (c.levels);

        Stereo s { std::vector<float> (n), std::vector<float> (n) };
        // The ramp goes past plus and minus 1, so both ends of the grid are reached.
        for (size_t i = 0; i < n; ++i)
            s.left[i] = s.right[i] = (float) (-1.2 + 2.4 * (double) i / (double) n);
        run (d, s);

        std::vector<size_t> climbed;
        // The first 100 samples are skipped as start-up.
        for (size_t i = 100; i < n; ++i)
        {
            ASSERT_TRUE (std::isfinite (s.left[i]));

            // Only plateaus count: the 40 samples before must all equal this one.
            if (! std::all_of (s.left.begin() + (long) (i - settled), s.left.begin() + (long) i,
                               [&] (float v) { return v == s.left[i]; }))
                continue;

            const auto level = std::find_if (c.climb.begin(), c.climb.end(),
                                             [&] (double g) { return std::abs (g - s.left[i]) < 1e-6; });
            ASSERT_NE (level, c.climb.end()) << s.left[i] << " at sample " << i;

            const auto index = (size_t) std::distance (c.climb.begin(), level);
            // A level is recorded only when it differs from the last one, so a long plateau counts
            // once.
            if (climbed.empty() || climbed.back() != index)
                climbed.push_back (index);
        }

        ASSERT_FALSE (climbed.empty());
        EXPECT_EQ (climbed.front(), 0u);
        EXPECT_EQ (climbed.back(), c.climb.size() - 1);

        // Neighbouring recorded levels differ by exactly one grid step, in either direction.
        for (size_t k = 1; k < climbed.size(); ++k)
            EXPECT_EQ (std::abs ((long) climbed[k] - (long) climbed[k - 1]), 1) << "from " << c.climb[climbed[k - 1]];
    }
}

TEST (Decimator, TwoInstancesGiveTheSameOutputAndShareOneKernel)
{
    auto first = std::make_unique<Decimator>();
    auto second = std::make_unique<Decimator>();
    // Every call returns the same kernel object, so all instances share it.
    EXPECT_EQ (&Decimator::getKernel(), &Decimator::getKernel());
    EXPECT_EQ (Decimator::getKernel().size(), (size_t) Decimator::kernelSize);

    Stereo a { std::vector<float> (20000), std::vector<float> (20000) };
    std::uint32_t seed = 12345;
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        // A linear congruential generator gives repeatable noise in -0.5 to 0.5 on the left, while
        // the right gets a slow sine.
        seed = seed * 1664525u + 1013904223u;
        a.left[i] = (float) ((double) seed / 4294967296.0 - 0.5);
        a.right[i] = 0.3f * (float) std::sin ((double) i * 0.01);
    }
    auto b = a;

    for (auto* d : { first.get(), second.get() })
    {
        d->prepare (48000.0);
        d->setQuantisationLevels (15.0);
        d->setImagesFilter (true);
        d->setRate (7777.7);
    }

    run (*first, a);
    run (*second, b);

    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    // The channels differ, so the equal outputs above are not trivially equal.
    EXPECT_NE (a.left, a.right);
}

TEST (Decimator, OutputsExactZerosOnceTheGateClosesAndRestartsAtOnce)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Decimator d;
        d.prepare (rate);
        // A hold rate of a third of the host rate, so holding is active at both host rates.
        d.setRate (rate / 3.0);

        const auto loud = (size_t) (0.2 * rate), quiet = (size_t) (0.7 * rate);
        auto s = sine (440.0, 0.5, rate, loud + quiet);
        std::fill (s.left.begin() + (long) loud, s.left.end(), 0.0f);
        std::fill (s.right.begin() + (long) loud, s.right.end(), 0.0f);
        run (d, s);

        EXPECT_FALSE (d.isActive());
        // Counts from the end of the loud part to 0.84 s; at 44100 Hz that is 37044 - 8820 = 28224
        // samples.
        const auto closed = (size_t) ((0.2 + 0.64) * rate) - loud;   // the envelope falls to -96 dB in about 0.63 s
        for (size_t i = loud + closed; i < s.left.size(); ++i)
        {
            ASSERT_EQ (s.left[i], 0.0f) << i;
            ASSERT_EQ (s.right[i], 0.0f) << i;
        }

        std::vector<float> left (64, 0.0f), right (64, 0.0f);
        left[0] = 0.5f;
        // A single non-zero sample reopens the gate at once.
        d.process (left.data(), right.data(), 1);
        EXPECT_TRUE (d.isActive());

        d.process (left.data() + 1, right.data() + 1, 63);
        // The rest of the impulse's smoothing must reach the output.
        EXPECT_TRUE (std::any_of (left.begin(), left.end(), [] (float v) { return v != 0.0f; }));
    }
}

TEST (Decimator, HostRatesBelowTheHoldFrequencyPassAToneUnchanged)
{
    // Above the host's rate the hold clock is capped there: a value is held every sample and the
    // kernel is read at fractions within one sample, so a tone passes at its level.
    for (const double rate : { 22050.0, 32000.0 })
    {
        for (const bool imagesFilter : { false, true })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, images " << imagesFilter);
            Decimator d;
            d.setImagesFilter (imagesFilter);
            // The rate is set above each host rate, so prepare caps the hold at one sample.
            d.setRate (44100.0);
            d.prepare (rate);

            auto s = sine (1000.0, 0.5, rate, (size_t) rate);
            run (d, s);

            for (const float v : s.left)
                ASSERT_LE (std::abs (v), 0.55f);
            // Measured over the second half of the second, after start-up.
            EXPECT_NEAR (amplitudeAt (s.left, (size_t) rate / 2, (size_t) rate / 2, 1000.0, rate), 0.5, 0.005);
        }
    }
}

TEST (Decimator, WideAndNarrowLanesGiveTheSameOutput)
{
    constexpr double rate = 48000.0;
    auto input = sine (1234.5, 0.7, rate, 6000);

    // The right channel is made different from the left, so both lanes carry distinct data.
    for (size_t i = 0; i < input.right.size(); ++i)
        input.right[i] *= (i % 3 == 0 ? -0.5f : 1.1f);

    auto runWith = [&] (bool wide)
    {
        // The flag is global: it is set back to true before returning, so later tests get wide
        // lanes again.
        SimdLanes::wideLanesAllowed() = wide;
        auto d = std::make_unique<Decimator>();
        d->prepare (rate);
        d->setImagesFilter (true);
        d->setRate (42000.0);
        // 2^14 - 1 = 16383 levels.
        d->setQuantisationLevels (std::exp2 (14.0) - 1.0);
        auto s = input;
        run (*d, s);
        SimdLanes::wideLanesAllowed() = true;
        return s;
    };

    const auto narrow = runWith (false);
    const auto wide = runWith (true);
    EXPECT_EQ (wide.left, narrow.left);
    EXPECT_EQ (wide.right, narrow.right);
}
