#include "effect/dsp/DelayCore.h"

#include "tests/effect/dsp/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace SignalMeasure;

namespace
{
    struct Output
    {
        std::vector<float> left, right;
    };

    /** A stage with every filter open, lengths set before preparing so they need no glide,
        sides panned hard left and right, and no feedback unless a test asks for it. */
    struct Stage
    {
        explicit Stage (double r, double leftSamples, double rightSamples, double maximumSeconds = 1.0)
            : rate (r), constants (r), core (std::make_unique<DelayCore> (constants))
        {
            core->setLeftTime (leftSamples / rate);
            core->setRightTime (rightSamples / rate);
            core->setHighPassFrequency (0, 40.0f);
            core->setHighPassFrequency (1, 40.0f);
            core->setLowPassFrequency (0, 22000.0f);
            core->setLowPassFrequency (1, 22000.0f);
            core->setPan (0, 0.0f);
            core->setPan (1, 2.0f);
            core->prepare (rate, 512, maximumSeconds);
        }

        void prepare() { core->prepare (rate, 512, (core->getMaximumLength() + 0.5) / rate); }

        Output run (std::vector<float> left, std::vector<float> right, int blockSize = 512)
        {
            Output out { std::vector<float> (left.size()), std::vector<float> (left.size()) };

            for (std::size_t i = 0; i < left.size(); i += (std::size_t) blockSize)
            {
                const auto n = (int) std::min ((std::size_t) blockSize, left.size() - i);
                core->process (left.data() + i, right.data() + i, out.left.data() + i, out.right.data() + i, n);
            }

            return out;
        }

        Output runLeft (std::vector<float> left, int blockSize = 512)
        {
            return run (left, std::vector<float> (left.size(), 0.0f), blockSize);
        }

        double rate;
        SampleRateConstants constants;
        std::unique_ptr<DelayCore> core;
    };

    std::vector<float> impulse (std::size_t length, float amplitude = 0.1f, std::size_t at = 0)
    {
        std::vector<float> x (length, 0.0f);
        x[at] = amplitude;
        return x;
    }

    int firstNonZero (const std::vector<float>& x)
    {
        for (std::size_t i = 0; i < x.size(); ++i)
            if (std::abs (x[i]) > 1.0e-9f)
                return (int) i;
        return -1;
    }

    /** A Hann-windowed 1 kHz burst of 20 ms. */
    std::vector<float> burst (double rate, float amplitude)
    {
        const auto n = (std::size_t) (0.02 * rate);
        std::vector<float> x (n);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = amplitude * (float) ((0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) n)) * std::sin (2.0 * pi * 1000.0 * (double) i / rate));
        return x;
    }

    struct Echo
    {
        int position;
        double gain;
    };

    /** The strongest match of the burst within +-window around an expected position, by
        cross-correlation; gain relative to the burst itself. */
    Echo findEcho (const std::vector<float>& y, const std::vector<float>& pattern, int expected, int window)
    {
        double energy = 0.0;
        for (auto p : pattern)
            energy += (double) p * p;

        Echo best { -1, 0.0 };
        for (int at = std::max (0, expected - window); at <= expected + window && at + (int) pattern.size() <= (int) y.size(); ++at)
        {
            double c = 0.0;
            for (std::size_t i = 0; i < pattern.size(); ++i)
                c += (double) y[(std::size_t) at + i] * pattern[i];
            if (std::abs (c / energy) > std::abs (best.gain))
                best = { at, c / energy };
        }
        return best;
    }

    // The stage's fixed filters, in the form of their analog prototypes: the 50 Hz DC blocker,
    // and the output high-pass and low-pass (quality 1.018) at four times the rate.
    constexpr double svfQuality = (0.976 + 2.0 * 0.53) / 2.0;

    double dcBlocker (double hz, double rate)
    {
        const double w = warped (hz, 50.0, rate);
        return w / std::sqrt (1.0 + w * w);
    }

    double outputFilters (double hz, double rate, double highPass = 40.0, double lowPass = 22000.0)
    {
        return highPass2 (warped (hz, highPass, 4 * rate), svfQuality) * lowPass2 (warped (hz, lowPass, 4 * rate), svfQuality);
    }
}

TEST (DelayCore, ImpulseArrivesAfterTheLengthAndFractionsInterpolate)
{
    for (double rate : { 22050.0, 48000.0, 192000.0 })
    {
        for (double length : { 1.0, 37.0, 1000.0 })
        {
            SCOPED_TRACE (testing::Message() << length << " samples at " << rate);
            Stage whole (rate, length, length + 5.0);
            const auto out = whole.run (impulse (3000), impulse (3000, -0.1f));

            EXPECT_EQ (firstNonZero (out.left), (int) length);
            EXPECT_EQ (firstNonZero (out.right), (int) length + 5);

            // With loop gain 0 nothing returns: past the filters' ring only their slow tail is left.
            auto largest = [] (auto from, auto to) { return std::abs (*std::max_element (from, to, [] (float a, float b) { return std::abs (a) < std::abs (b); })); };
            const auto echo = largest (out.left.begin(), out.left.end());
            EXPECT_LT (largest (out.left.begin() + (long) length + 200, out.left.end()), 0.01f * echo);

            // A quarter sample more: three quarters of the echo at the length, a quarter one later.
            Stage fraction (rate, length + 0.25, length + 0.25);
            const auto shifted = fraction.runLeft (impulse (3000));
            for (std::size_t i = 1; i < out.left.size(); ++i)
                ASSERT_NEAR (shifted.left[i], 0.75f * out.left[i] + 0.25f * out.left[i - 1], 1.0e-7f) << i;
        }
    }
}

TEST (DelayCore, LengthsOutsideTheRingAreHeldInsideIt)
{
    constexpr double rate = 48000.0;
    constexpr int maximum = 480;

    struct Case { double asked; int arrives; };

    // 0 would read the sample being written; the maximum would wrap round onto it.
    for (auto c : { Case { 0.0, 1 }, Case { 0.4, 1 }, Case { 479.0, 479 }, Case { 480.0, 479 }, Case { 10000.0, 479 } })
    {
        SCOPED_TRACE (c.asked);
        Stage stage (rate, c.asked, c.asked, maximum / rate);
        ASSERT_EQ (stage.core->getMaximumLength(), maximum);

        // Wrap the ring once before the impulse.
        auto in = impulse (3000, 0.1f, 1000);
        const auto out = stage.runLeft (in);
        EXPECT_EQ (firstNonZero (out.left), 1000 + c.arrives);
    }
}

TEST (DelayCore, EachRepeatDecaysByTheLoopGain)
{
    constexpr double rate = 48000.0;
    constexpr int length = 4800;

    for (float feedback : { 0.5f, 0.9f })
    {
        SCOPED_TRACE (feedback);
        Stage stage (rate, length, length);
        stage.core->setFeedback (0, feedback);
        stage.prepare();

        const auto pattern = burst (rate, 0.3f);
        auto in = pattern;
        in.resize (6 * length, 0.0f);
        const auto out = stage.runLeft (in);

        // One trip round the loop: the length, the sample between read and write, and the small
        // delay of the half-band pair; the DC blocker is the only other gain in the loop.
        const auto first = findEcho (out.left, pattern, length, 10);
        const auto second = findEcho (out.left, pattern, 2 * length, 10);
        const auto period = second.position - first.position;
        EXPECT_GE (period, length + 1);
        EXPECT_LE (period, length + 4);

        const double loopGain = 1.1 * feedback * feedback;
        auto previous = first;
        for (int k = 1; k < 5; ++k)
        {
            const auto echo = findEcho (out.left, pattern, first.position + k * period, 2);
            EXPECT_EQ (echo.position, first.position + k * period) << k;
            EXPECT_NEAR (echo.gain / previous.gain, loopGain * dcBlocker (1000.0, rate), 0.005 * loopGain) << k;
            previous = echo;
        }
    }
}

TEST (DelayCore, PingPongAlternatesSidesWithOneGainPerRoundTrip)
{
    constexpr double rate = 48000.0;
    constexpr int length = 4800;
    Stage stage (rate, length, length);
    stage.core->setPingPong (true);
    stage.core->setFeedback (0, 0.3f);      // never applied: the right side's gain serves the round trip
    stage.core->setFeedback (1, 0.8f);
    stage.prepare();

    const auto pattern = burst (rate, 0.3f);
    auto in = pattern;
    in.resize (6 * length, 0.0f);
    const auto out = stage.run (std::vector<float> (in.size(), 0.0f), in);

    const auto gain = (double) stage.core->getLoopGain (1);
    const double loop = dcBlocker (1000.0, rate);
    const auto reference = findEcho (out.right, pattern, length, 10).gain;

    struct Expected { int trip; bool right; double gain; };
    for (auto e : { Expected { 1, true, 1.0 }, Expected { 2, false, gain * loop }, Expected { 3, true, gain * loop * loop },
                    Expected { 4, false, gain * gain * loop * loop * loop } })
    {
        SCOPED_TRACE (e.trip);
        const auto& on = e.right ? out.right : out.left;
        const auto& off = e.right ? out.left : out.right;
        const auto echo = findEcho (on, pattern, e.trip * length, 12);
        EXPECT_NEAR (echo.gain / reference, e.gain, 0.005);
        EXPECT_LT (std::abs (findEcho (off, pattern, echo.position, 0).gain), 1.0e-4);
    }
}

TEST (DelayCore, OutputFiltersAndColourFollowTheirCurves)
{
    constexpr double rate = 48000.0;
    struct Case { float highPass, lowPass, colour; };

    for (auto c : { Case { 40.0f, 22000.0f, 0.0f }, Case { 40.0f, 1000.0f, 0.0f }, Case { 2000.0f, 22000.0f, 0.0f }, Case { 40.0f, 22000.0f, 1.0f }, Case { 40.0f, 22000.0f, -1.0f }, Case { 40.0f, 22000.0f, 3.0f } })
    {
        Stage stage (rate, 10.0, 10.0);
        stage.core->setHighPassFrequency (0, c.highPass);
        stage.core->setLowPassFrequency (0, c.lowPass);
        stage.core->setColour (0, c.colour);
        stage.prepare();

        for (double hz : { 45.0, 80.0, 200.0, 1000.0, 1999.5, 5000.0 })
        {
            SCOPED_TRACE (testing::Message() << c.highPass << " " << c.lowPass << " " << c.colour << ", " << hz << " Hz");
            const auto in = sine (hz, rate, (int) rate, 0.5);
            const auto out = stage.runLeft (in);
            const auto start = (std::size_t) (0.5 * rate);
            const auto length = out.left.size() - start;
            const auto gain = std::abs (tone (out.left, hz, rate, start, length) / tone (in, hz, rate, start, length));

            // The colour adds its band-pass (0 dB peak, quality 1, centred at 1999.5 Hz).
            const double w = warped (hz, 1999.5, rate);
            const auto toneResponse = std::complex<double> (0.0, w) / std::complex<double> (1.0 - w * w, w);
            const auto colour = std::abs (1.0 + (double) c.colour * toneResponse);

            EXPECT_NEAR (gain, dcBlocker (hz, rate) * outputFilters (hz, rate, c.highPass, c.lowPass) * colour, 2.0e-3);
        }
    }
}

TEST (DelayCore, SoftClipperShapesTheLoop)
{
    constexpr double rate = 48000.0;
    constexpr double hz = 750.0;
    constexpr std::size_t period = 64;       // 750 Hz at 48 kHz

    auto clip = [] (double x)
    {
        return std::abs (x) <= 0.75 ? x : std::copysign (0.75 + 0.25 * std::tanh (4.0 * (std::abs (x) - 0.75)), x);
    };

    for (double amplitude : { 0.5, 1.0, 2.0 })
    {
        SCOPED_TRACE (amplitude);
        Stage stage (rate, 10.0, 10.0);
        const auto out = stage.runLeft (sine (hz, rate, (int) rate, amplitude));

        // The harmonics of the clipped sine, as far as the filters pass them.
        const double driven = amplitude * dcBlocker (hz, rate);
        const auto start = out.left.size() - 100 * period;

        for (int k : { 1, 3, 5 })
        {
            const auto expected = std::abs (sineCoefficient (clip, driven, k)) * outputFilters (k * hz, rate);
            const auto measured = binAmplitude (out.left, start, 100 * period, (std::size_t) (100 * k));
            EXPECT_NEAR (measured, expected, 2.0e-3 * driven + 1.0e-6) << k;
        }
    }

    // Steady at full scale, the loop state settles where the clipper maps 1.
    EXPECT_NEAR (clip (1.0), 0.9404, 1.0e-4);
}

TEST (DelayCore, PanCrossfadesEachSide)
{
    constexpr double rate = 48000.0;
    struct Case { float panLeft, panRight, leftToLeft, leftToRight; };

    for (auto c : { Case { 0.0f, 2.0f, 1.0f, 0.0f }, Case { 2.0f, 0.0f, 0.0f, 1.0f }, Case { 1.0f, 1.0f, 0.5f, 0.5f }, Case { 0.5f, 2.0f, 0.75f, 0.25f } })
    {
        SCOPED_TRACE (testing::Message() << c.panLeft << " " << c.panRight);
        Stage stage (rate, 20.0, 20.0);
        stage.core->setPan (0, c.panLeft);
        stage.core->setPan (1, c.panRight);
        stage.prepare();

        const auto in = sine (1000.0, rate, 24000, 0.5);
        const auto plain = Stage (rate, 20.0, 20.0).runLeft (in).left;
        const auto out = stage.runLeft (in);

        const auto reference = std::abs (tone (plain, 1000.0, rate, 12000, 12000));
        EXPECT_NEAR (std::abs (tone (out.left, 1000.0, rate, 12000, 12000)) / reference, c.leftToLeft, 1.0e-4);
        EXPECT_NEAR (std::abs (tone (out.right, 1000.0, rate, 12000, 12000)) / reference, c.leftToRight, 1.0e-4);
    }
}

TEST (DelayCore, OutputDoesNotDependOnTheBlockSize)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> left (20000), right (20000);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = noise (random);
        right[i] = 0.5f * noise (random);
    }

    // A delay shorter than the stage's chunks runs sample by sample in long blocks and step by
    // step over a whole block in blocks shorter than it: both give the same output.
    for (const double leftLength : { 333.3, 20.5 })
    {
        SCOPED_TRACE (leftLength);

        auto render = [&] (int blockSize)
        {
            Stage stage (44100.0, leftLength, 1234.5);
            stage.core->setFeedback (0, 0.8f);
            stage.core->setFeedback (1, 0.7f);
            stage.core->setFeedbackFilter (true);
            stage.core->setFeedbackFilterFrequency (3000.0f);
            stage.core->setAnalogFeedback (true);
            stage.core->setColour (1, 1.5f);
            stage.prepare();
            return stage.run (left, right, blockSize);
        };

        const auto reference = render ((int) left.size());
        for (int blockSize : { 1, 16, 37, 512 })
        {
            const auto out = render (blockSize);
            EXPECT_EQ (out.left, reference.left) << blockSize;
            EXPECT_EQ (out.right, reference.right) << blockSize;
        }
    }
}

TEST (DelayCore, APairGivesWhatEachStageGivesAlone)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> left (30000), right (30000);

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 2.5f * noise (random);
        right[i] = noise (random);
    }

    // A run-away value in the loop of one stage only.
    left[12000] = 3.0e38f;
    left[12001] = -3.0e38f;

    struct Case
    {
        const char* name;
        double firstLeft, secondLeft;       // lengths in samples; the right sides are long
        double firstLeftLater;              // the first stage's left length from the middle on
        bool firstFeedbackFilter;
    };

    // Long delays run side by side; a delay shorter than a chunk, or a glide across one, mixes
    // chunks side by side with chunks each stage runs alone; a feedback low-pass in one stage
    // only keeps them apart.
    for (const auto& c : { Case { "long", 333.3, 1500.0, 333.3, true },
                           Case { "short", 20.5, 1500.0, 20.5, true },
                           Case { "glide", 40.0, 900.0, 300.0, true },
                           Case { "apart", 333.3, 1500.0, 333.3, false } })
    {
        SCOPED_TRACE (c.name);

        auto makeStages = [&c]
        {
            std::array<Stage, 2> stages { Stage (44100.0, c.firstLeft, 1234.5), Stage (44100.0, c.secondLeft, 777.7) };
            auto& first = *stages[0].core;
            auto& second = *stages[1].core;
            first.setFeedback (0, 0.3f);
            first.setFeedbackFilter (c.firstFeedbackFilter);
            first.setFeedbackFilterFrequency (5000.0f);
            first.setColour (0, -0.5f);
            first.setPan (0, 0.7f);
            first.setLowPassFrequency (1, 3000.0f);
            second.setFeedback (0, 1.0f);
            second.setFeedback (1, 0.8f);
            second.setPingPong (true);
            second.setAnalogFeedback (true);
            second.setFeedbackFilter (true);
            second.setFeedbackFilterFrequency (2000.0f);
            second.setColour (1, 2.0f);
            second.setHighPassFrequency (0, 500.0f);

            for (auto& stage : stages)
                stage.prepare();

            return stages;
        };

        auto alone = makeStages();
        auto paired = makeStages();
        std::array<Output, 2> expected, got;

        for (auto* outputs : { &expected, &got })
            for (auto& output : *outputs)
                output = { std::vector<float> (left.size()), std::vector<float> (left.size()) };

        for (std::size_t i = 0, block = 0; i < left.size(); i += block)
        {
            block = std::min<std::size_t> (i % 3 == 0 ? 512 : 37, left.size() - i);
            const auto n = (int) block;

            // From the middle on the first stage's analog low-pass joins, from where it was left.
            if (i >= left.size() / 2)
            {
                for (auto* stages : { &alone, &paired })
                {
                    (*stages)[0].core->setLeftTime (c.firstLeftLater / 44100.0);
                    (*stages)[0].core->setAnalogFeedback (true);
                }
            }

            // The second stage takes the first's input the other way round, as the repeats do.
            alone[0].core->process (left.data() + i, right.data() + i, expected[0].left.data() + i, expected[0].right.data() + i, n);
            alone[1].core->process (right.data() + i, left.data() + i, expected[1].left.data() + i, expected[1].right.data() + i, n);
            DelayCore::processPair (*paired[0].core, { left.data() + i, right.data() + i, got[0].left.data() + i, got[0].right.data() + i },
                                    *paired[1].core, { right.data() + i, left.data() + i, got[1].left.data() + i, got[1].right.data() + i }, n);
        }

        for (std::size_t stage = 0; stage < 2; ++stage)
        {
            EXPECT_EQ (got[stage].left, expected[stage].left) << stage;
            EXPECT_EQ (got[stage].right, expected[stage].right) << stage;
        }
    }
}

TEST (DelayCore, IdleAdvanceIsTheSameInAnyChunking)
{
    auto render = [] (const std::vector<int>& idleChunks)
    {
        Stage stage (48000.0, 300.0, 700.0, 0.05);
        stage.core->setFeedback (0, 0.6f);
        stage.core->setFeedback (1, 0.6f);
        stage.core->setPan (0, 0.5f);
        auto first = stage.run (impulse (1000, 0.5f), impulse (1000, -0.5f));

        // A new setting while idle: the smoothers glide towards it sample by sample.
        stage.core->setFeedback (0, 0.9f);
        stage.core->setPan (0, 1.5f);
        for (auto n : idleChunks)
            stage.core->advanceIdle (n);

        auto second = stage.run (impulse (5000, 0.5f, 100), impulse (5000, 0.0f));
        first.left.insert (first.left.end(), second.left.begin(), second.left.end());
        first.right.insert (first.right.end(), second.right.begin(), second.right.end());
        return first;
    };

    // 2400 samples is the whole ring; 100000 lets the smoothers come to rest.
    const auto reference = render (std::vector<int> (101000, 1));
    for (const auto& chunks : { std::vector<int> { 101000 }, std::vector<int> { 7, 2400, 3, 98590 }, std::vector<int> { 50000, 51000 } })
    {
        const auto out = render (chunks);
        EXPECT_EQ (out.left, reference.left);
        EXPECT_EQ (out.right, reference.right);
    }
}

TEST (DelayCore, StaysFiniteAndBounded)
{
    constexpr double rate = 48000.0;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    // Loop gain 1.1 and ping-pong: the clipper holds the loop at any input.
    for (bool pingPong : { false, true })
    {
        SCOPED_TRACE (pingPong);
        Stage stage (rate, 1000.0, 1700.0);
        stage.core->setFeedback (0, 1.0f);
        stage.core->setFeedback (1, 1.0f);
        stage.core->setPingPong (pingPong);
        stage.core->setAnalogFeedback (true);
        stage.core->setFeedbackFilter (true);
        stage.core->setFeedbackFilterFrequency (30000.0f);
        stage.core->setColour (0, 3.0f);
        stage.prepare();

        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<float> left ((std::size_t) (5 * rate)), right (left.size());
        const float bad[] = { nan, inf, -inf, 3.0e38f, -3.0e38f, 1.0e20f };

        // Each bad value is followed by its negation: two full-scale extremes side by side
        // overflow the interpolation between them.
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            left[i] = i % 997 < 2 ? (i % 2 == 0 ? 1.0f : -1.0f) * bad[(i / 997) % 6] : 4.0f * noise (random);
            right[i] = i % 1009 < 2 ? (i % 2 == 0 ? 1.0f : -1.0f) * bad[(i / 1009) % 6] : noise (random);
        }

        const auto out = stage.run (left, right);
        float largest = 0.0f;
        for (std::size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << i;
            largest = std::max ({ largest, std::abs (out.left[i]), std::abs (out.right[i]) });
        }
        EXPECT_LT (largest, 8.0f);

        // The loop itself came through: without a new prepare, an impulse still gives its echo.
        stage.core->setFeedback (0, 0.0f);
        stage.core->setFeedback (1, 0.0f);
        stage.core->setPingPong (false);
        const auto after = stage.runLeft (impulse ((std::size_t) rate, 0.5f, (std::size_t) rate / 2)).left;
        const auto peak = std::max_element (after.begin() + (long) rate / 2, after.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        const auto arrival = (int) (peak - after.begin()) - (int) rate / 2;
        EXPECT_GE (arrival, 1000);
        EXPECT_LE (arrival, 1012);      // the filters' own delay
        EXPECT_GT (std::abs (*peak), 0.1f);
    }
}
