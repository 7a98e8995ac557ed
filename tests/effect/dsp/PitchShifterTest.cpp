#include "effect/dsp/PitchShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    constexpr float twoPi = 6.2831855f;

    std::vector<float> noise (size_t n, std::uint32_t seed = 1)
    {
        std::vector<float> x (n);
        for (auto& v : x)
        {
            seed = seed * 1664525u + 1013904223u;
            v = (float) ((double) seed / 2147483648.0 - 1.0);
        }
        return x;
    }

    /** Frequency from the first and last rising zero crossings in [from, to), each placed
        between samples by linear interpolation. */
    double measuredFrequency (const std::vector<float>& x, size_t from, size_t to, double rate)
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;

        for (size_t i = from + 1; i < to; ++i)
        {
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double at = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = at;
                last = at;
                ++crossings;
            }
        }

        return (crossings - 1) * rate / (last - first);
    }
}

TEST (PitchShifter, TwentyCentsLowersAToneToTheHeadsSpeedBetweenTheCrossfades)
{
    // A head falling behind by 2^(20/1200) - 1 samples per sample plays a 1 kHz tone at
    // 1000 (2 - 2^(1/60)) = 988.4 Hz, at any sample rate. With a 1 Hz wobble the cross-fades take
    // the first 7.5 % of each second: head A plays the rest of the first turn, head B the second.
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const SampleRateConstants constants (rate);
        PitchShifter shifter (constants);
        shifter.setDepth (20.0f);
        shifter.setWobbleRate (1.0f);
        shifter.setFadeRegion (0.15f * 3.1415927f);

        std::vector<float> x ((size_t) (2.0 * rate));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.5f * (float) std::sin (2.0 * 3.14159265358979323846 * 1000.0 * (double) i / rate);
        shifter.process (x.data(), (int) x.size());

        EXPECT_NEAR (measuredFrequency (x, (size_t) (0.1 * rate), (size_t) (0.95 * rate), rate), 988.4, 0.05);
        EXPECT_NEAR (measuredFrequency (x, (size_t) (1.1 * rate), (size_t) (1.95 * rate), rate), 988.4, 0.05);
    }
}

TEST (PitchShifter, DepthZeroIsAOneSampleDelayWhateverTheWobble)
{
    struct Case
    {
        double rate;
        float wobbleHz, fadeRegion;
    };

    const Case cases[] {
        { 44100.0, 30.0f, 0.5f * twoPi },
        { 96000.0, 17.0f, 0.15f * 3.1415927f },
        { 22050.0, 0.0f, twoPi },
        { 48000.0, 13.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, wobble " << c.wobbleHz << ", fade " << c.fadeRegion);
        const SampleRateConstants constants (c.rate);
        PitchShifter shifter (constants);
        shifter.setDepth (0.0f);
        shifter.setWobbleRate (c.wobbleHz);
        shifter.setFadeRegion (c.fadeRegion);
        EXPECT_EQ (shifter.getSpeed(), 0.0f);

        const auto input = noise (50000);
        float previous = 0.0f;

        for (size_t i = 0; i < input.size(); ++i)
        {
            const float y = shifter.processSample (input[i]);
            // Inside a cross-fade the two gains sum to 1 only to within rounding.
            ASSERT_NEAR (y, previous, 4e-7f * std::abs (previous)) << i;
            previous = input[i];
        }
    }
}

TEST (PitchShifter, ReadsStayInsideTheRingAtLowRatesMinimumWobbleAndFullFade)
{
    // The first cases run long enough for a head to fall behind through the whole ring. The last
    // one puts a head half a sample short of the ring's length on the very first sample, while
    // the write position is 0: the read that would reach before the ring's first entry.
    constexpr float length = (float) PitchShifter::ringLength;
    const float catchingDepth = 1200.0f * std::log2 (1.0f + length - 0.5f);

    struct Case
    {
        double rate;
        float depth, wobbleHz, fadeRegion;
        size_t samples;
    };

    const Case cases[] {
        { 22050.0, 20.0f, 0.0f, 0.15f * 3.1415927f, 1700000 },
        { 32000.0, 20.0f, 0.0f, twoPi, 1700000 },
        { 32000.0, 20.0f, 30.0f, twoPi, 400000 },
        { 44100.0, catchingDepth, 0.0f, 0.15f * 3.1415927f, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, depth " << c.depth << ", wobble " << c.wobbleHz);
        const SampleRateConstants constants (c.rate);
        PitchShifter shifter (constants);
        shifter.setDepth (c.depth);
        shifter.setWobbleRate (c.wobbleHz);
        shifter.setFadeRegion (c.fadeRegion);

        // Every output is a blend of ring entries with gains summing to 1, so it stays within
        // the input's range.
        auto x = noise (c.samples, 7);
        shifter.process (x.data(), (int) x.size());

        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_LE (std::abs (x[i]), 1.0f + 1e-6f) << i;
    }

    const SampleRateConstants constants (44100.0);
    PitchShifter shifter (constants);
    shifter.setDepth (catchingDepth);
    EXPECT_NEAR (shifter.getSpeed(), length - 0.5f, 0.1f);
}

TEST (PitchShifter, SpeedFollowsTheDepthAloneAcrossARateChange)
{
    SampleRateConstants constants (44100.0);
    PitchShifter shifter (constants);
    shifter.setDepth (20.0f);
    EXPECT_NEAR (shifter.getSpeed(), 0.011619, 1e-6);

    (void) constants.setSampleRate (88200.0);
    shifter.sampleRateChanged();
    EXPECT_NEAR (shifter.getSpeed(), 0.011619, 1e-6);
}
