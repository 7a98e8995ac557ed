/*
 * Tests VornaxelCore through the Rig by feeding short Ricker pulses, clicks, sines or seeded noise
 * and measuring what comes out. Echoes are found by cross-correlating the output with the pulse
 * and refining the peak with a parabola, so lags and gains come out to fractions of a sample.
 * Filter tests compare single DFT bins of an echo against analog prototypes from SignalMeasure.
 * Robustness tests cover the dry path and latency, block-size independence, the gate, a loop gain
 * above one, every common rate, non-finite input, processing before preparation, the meter,
 * allocation during processing and memory per instance. Each Rig starts neutral, so a test changes
 * only what it measures before prepare.
 */
#include "tests/effect/AllocationCounter.h"
#include "tests/effect/VornaxelCoreRig.h"
#include "tests/effect/dsp/SignalMeasure.h"

#include "effect/dsp/Decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <random>

using vornaxel_core_test::Rig;
using vornaxel_core_test::Stereo;

namespace
{
    // Parameter indices of the table.
    enum
    {
        // Indices into the parameter table the rig's ParameterManager loads. Each number must
        // match the table's order, or a test sets the wrong control.
        inputGain = 0, syncMode = 1, pingPong = 2, stereoSpread = 3, feedbackLeft = 11, feedbackRight = 12,
        analogFeedback = 13, phaseLeft = 15, highPassLeft = 17, highPassRight = 18, lowPassLeft = 20,
        lowPassRight = 21, panLeft = 26, mixLeft = 29, mixRight = 30, outputVolume = 32, decimatorState = 34,
        decimatorBits = 35, decimatorFrequency = 36, decimatorImages = 37, pitchState = 41, pitchLeft = 42,
        pitchRight = 43, pitchWobble = 44, feedbackFilterState = 46, feedbackFilterFrequency = 47
    };

    // The decimatorBits item used wherever the quantiser should alter the signal as little as it
    // can. The stand-alone decimator below is given 2^16 - 1 levels to match it.
    constexpr int bitsOff = 16;

    /** A Ricker wavelet: no DC (the stages block it), little above a few kHz (the half-band
        stages shape it), and one clear peak in its autocorrelation. */
    std::vector<float> pulse (double amplitude, double sigma = 3.0)
    {
        // The pulse extends six sigma either side of its centre. At sigma 3, half is 18 and the
        // pulse has 37 samples, and at the edges the Gaussian factor has fallen to e^-18.
        const int half = (int) std::ceil (6.0 * sigma);
        std::vector<float> p ((std::size_t) (2 * half + 1));

        for (int i = -half; i <= half; ++i)
        {
            const double t = i / sigma;
            // At t = 0 the value is the full amplitude. The sign flips at |t| = 1, three samples
            // out at sigma 3, which gives the negative side lobes that keep the sum near zero.
            p[(std::size_t) (i + half)] = (float) (amplitude * (1.0 - t * t) * std::exp (-0.5 * t * t));
        }

        return p;
    }

    // The pulse's first sample goes at index at, so its centre sits half the pulse length later.
    // at + p.size() must not exceed length.
    Stereo withPulse (std::size_t length, std::size_t at, const std::vector<float>& p, bool left, bool right)
    {
        Stereo s (length);
        for (std::size_t i = 0; i < p.size(); ++i)
        {
            if (left)  s.left[at + i] = p[i];
            if (right) s.right[at + i] = p[i];
        }
        return s;
    }

    struct Echo
    {
        double lag = 0.0;       // samples after the input pulse
        double gain = 0.0;      // signed, relative to the input pulse
    };

    /** The strongest copy of the pulse (sent at `at`) in y within lags [from, to), by cross-
        correlation with a parabolic peak. */
    Echo findEcho (const std::vector<float>& y, const std::vector<float>& p, std::size_t at, int from, int to)
    {
        double energy = 0.0;
        for (auto v : p)
            energy += (double) v * v;

        // The correlation is divided by the pulse's energy, so a copy of p scaled by g at this lag
        // reads exactly g. Samples that fall outside y count as zero.
        auto correlate = [&] (int lag)
        {
            double sum = 0.0;
            for (std::size_t i = 0; i < p.size(); ++i)
            {
                const auto index = (long) at + lag + (long) i;
                if (index >= 0 && index < (long) y.size())
                    sum += (double) y[(std::size_t) index] * p[i];
            }
            return sum / energy;
        };

        // bestValue starts at 0, so a range where every correlation is zero returns lag from with
        // gain 0.
        int best = from;
        double bestValue = 0.0;
        for (int lag = from; lag < to; ++lag)
        {
            const auto c = correlate (lag);
            if (std::abs (c) > std::abs (bestValue))
            {
                best = lag;
                bestValue = c;
            }
        }

        // Parabola through the peak and its two neighbours. For example, before 0.5, best 1.0 and
        // after 0.7 give curvature -0.8 and offset 0.125, a shift toward the larger neighbour.
        const auto before = correlate (best - 1), after = correlate (best + 1);
        const auto curvature = before - 2.0 * bestValue + after;
        const auto offset = curvature != 0.0 ? 0.5 * (before - after) / curvature : 0.0;
        // The gain is the parabola's vertex height. In that example it is 1.0 - 0.25 × (-0.2) ×
        // 0.125 = 1.00625.
        return { best + offset, bestValue - 0.25 * (before - after) * offset };
    }

    double peak (const std::vector<float>& x, std::size_t from, std::size_t to)
    {
        double m = 0.0;
        // The end is clamped to the vector's size. An empty range gives 0.
        for (auto i = from; i < std::min (to, x.size()); ++i)
            m = std::max (m, (double) std::abs (x[i]));
        return m;
    }

    bool allFinite (const Stereo& s)
    {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
                return false;
        return true;
    }

    Stereo noise (std::size_t length, std::size_t from, std::size_t to, float amplitude, unsigned seed = 7)
    {
        Stereo s (length);
        // The seed is fixed, so the same arguments always give the same noise. Left and right draw
        // in turn and therefore differ.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> u (-amplitude, amplitude);
        for (auto i = from; i < std::min (to, length); ++i)
        {
            s.left[i] = u (random);
            s.right[i] = u (random);
        }
        return s;
    }

    /** Every character stage on, at audible settings. */
    void allStagesOn (Rig& rig)
    {
        rig.setSwitch (pitchState, true);
        rig.setNormalised (pitchLeft, 0.5f);
        rig.setNormalised (pitchRight, 1.0f);
        rig.setSwitch (decimatorState, true);
        rig.setItem (decimatorBits, 7);
        rig.setPlain (decimatorFrequency, 44100.0f);
        rig.setSwitch (decimatorImages, true);
        rig.setSwitch (feedbackFilterState, true);
        rig.setPlain (feedbackFilterFrequency, 22000.0f);
        rig.setSwitch (analogFeedback, true);
    }

    constexpr double rate = 44100.0;
}

//==============================================================================
TEST (VornaxelCore, DryPathAndBypassAreTheInputShiftedByTheLatency)
{
    struct Case { int quality; int latency; };
    // Draft has the shortest latency, normal and high share one, and ultra has the longest. Each
    // is checked both on the plug-in and through the static query.
    const Case cases[] = { { VornaxelCore::draft, 26 }, { VornaxelCore::normal, 42 }, { VornaxelCore::high, 42 }, { VornaxelCore::ultra, 58 } };
    const auto input = noise (3000, 0, 3000, 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.quality);
        Rig rig;
        rig.setQuality (c.quality);
        rig.setNormalised (mixLeft, 0.0f);
        rig.setNormalised (mixRight, 0.0f);
        // Exact equality below holds because scaling a float by 0.25 only changes its exponent, as
        // long as the result does not become denormal.
        rig.setNormalised (outputVolume, 0.25f);       // -12 dB: a factor of 4 n^2 = 1/4
        rig.prepare (rate, 256);

        EXPECT_EQ (rig.product.getLatencySamples(), c.latency);
        EXPECT_EQ (VornaxelCore::getLatencyForQuality (c.quality), c.latency);

        const auto mixed = rig.render (input, 256);
        // Rendered on the same rig right after the mixed pass. Past the latency, the bypassed
        // output must be the input exactly shifted.
        const auto bypassed = rig.render (input, 256, true);

        for (std::size_t i = 0; i < input.size(); ++i)
        {
            const auto delayed = [&] (const std::vector<float>& x) { return i >= (std::size_t) c.latency ? x[i - (std::size_t) c.latency] : 0.0f; };
            ASSERT_EQ (mixed.left[i], 0.25f * delayed (input.left)) << i;
            ASSERT_EQ (mixed.right[i], 0.25f * delayed (input.right)) << i;

            if (i >= (std::size_t) c.latency)
            {
                ASSERT_EQ (bypassed.left[i], delayed (input.left)) << i;
                ASSERT_EQ (bypassed.right[i], delayed (input.right)) << i;
            }
        }
    }
}

TEST (VornaxelCore, ParametersScaleTheFirstEcho)
{
    // A quiet pulse on the left, 100 ms of delay, no feedback: one echo. Each case changes one
    // setting and gives the echo's expected gain on the left and on the right.
    struct Case
    {
        const char* name;
        std::function<void (Rig&)> set;
        double left, right;
    };

    // Expected gains are relative to the neutral case. 3.9811 is +12 dB and 0.2512 is -12 dB.
    // Inverting the phase flips the sign. A centred pan splits the echo equally, 0.5 on each side.
    const Case cases[] = {
        { "neutral",          [] (Rig&) {},                                          1.0,    0.0 },
        { "input +12 dB",     [] (Rig& r) { r.setNormalised (inputGain, 1.0f); },    3.9811, 0.0 },
        { "input -12 dB",     [] (Rig& r) { r.setNormalised (inputGain, 0.0f); },    0.2512, 0.0 },
        { "phase inverted",   [] (Rig& r) { r.setSwitch (phaseLeft, true); },        -1.0,   0.0 },
        { "volume -12 dB",    [] (Rig& r) { r.setNormalised (outputVolume, 0.25f); }, 0.25,  0.0 },
        { "half wet",         [] (Rig& r) { r.setNormalised (mixLeft, 0.5f); },      0.5,    0.0 },
        { "panned centre",    [] (Rig& r) { r.setNormalised (panLeft, 0.5f); },      0.5,    0.5 },
    };

    const auto p = pulse (0.01);
    const std::size_t at = 500;
    // The pulse goes in on the left only, so any echo on the right comes from pan settings.
    const auto input = withPulse (6000, at, p, true, false);
    double neutral = 0.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        c.set (rig);
        rig.prepare (rate, 512);
        const auto out = rig.render (input, 512);

        const auto left = findEcho (out.left, p, at, 4000, 5000);
        const auto right = findEcho (out.right, p, at, 4000, 5000);

        // The stages' filters shape the pulse a little; the settings scale what they leave.
        if (neutral == 0.0)
        {
            // The first case is neutral and becomes the divisor for every later case. It must
            // itself lie within 2 % of unity.
            neutral = left.gain;
            EXPECT_NEAR (neutral, 1.0, 0.02);
        }

        // The tolerance is 0.2 % of the expected gain plus 1e-4, so cases that expect 0 on the
        // right still get a small absolute margin.
        EXPECT_NEAR (left.gain / neutral, c.left, 0.002 * std::abs (c.left) + 1e-4);
        EXPECT_NEAR (right.gain / neutral, c.right, 0.002 * std::abs (c.right) + 1e-4);
        // 100 ms at 44.1 kHz is 4410 samples.
        EXPECT_NEAR (left.lag, 4410.0, 6.0);

        // Nothing leaves the wet path before the echo.
        EXPECT_LT (peak (out.left, at + 100, at + 4400), 1e-6);
    }
}

TEST (VornaxelCore, RepeatsFollowTheFeedback)
{
    struct Case { float feedback; double secondGain; double loopGain; };
    // The first repeat's ratio is the feedback itself. The loop gain from one repeat to the next
    // is 1.1 times the feedback squared, so 0.5 gives 0.275 and 0.8 gives 0.704.
    const Case cases[] = { { 0.0f, 0.0, 0.0 }, { 0.5f, 0.5, 1.1 * 0.25 }, { 0.8f, 0.8, 1.1 * 0.64 } };

    const auto p = pulse (0.02);
    const std::size_t at = 500;
    const auto input = withPulse (4 * 4410 + 2000, at, p, true, true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        Rig rig;
        rig.setNormalised (feedbackLeft, c.feedback);
        rig.setNormalised (feedbackRight, c.feedback);
        rig.prepare (rate, 512);
        const auto out = rig.render (input, 512);

        for (const auto* y : { &out.left, &out.right })
        {
            const auto first = findEcho (*y, p, at, 4300, 4500);
            // Each search window starts 4300 samples after the previous echo and spans 200, so it
            // brackets the expected 4410.
            const auto second = findEcho (*y, p, at, (int) first.lag + 4300, (int) first.lag + 4500);
            EXPECT_NEAR (first.gain, 1.0, 0.02);
            EXPECT_NEAR (second.gain / first.gain, c.secondGain, 0.01);

            // With no feedback there is no second echo to time. Only its near-zero ratio, checked
            // above, applies.
            if (c.feedback == 0.0f)
                continue;

            // The pre-delay moves in whole samples; the loop adds its clipper's small delay.
            EXPECT_NEAR (second.lag - first.lag, 4410.0, 0.1);
            const auto third = findEcho (*y, p, at, (int) second.lag + 4300, (int) second.lag + 4500);
            // From the second to the third echo, up to 6 samples beyond 4410 are allowed for the
            // loop's own delay.
            EXPECT_GE (third.lag - second.lag, 4410.0);
            EXPECT_LE (third.lag - second.lag, 4416.0);
            EXPECT_NEAR (third.gain / second.gain, c.loopGain, 0.02 * c.loopGain);
        }
    }
}

TEST (VornaxelCore, PingPongAlternatesSidesWithOneLoopGainPerRoundTrip)
{
    Rig rig;
    rig.setSwitch (pingPong, true);
    rig.setNormalised (feedbackLeft, 0.5f);
    rig.setNormalised (feedbackRight, 0.5f);
    rig.prepare (rate, 512);

    const auto p = pulse (0.02);
    const std::size_t at = 500;
    const auto out = rig.render (withPulse (5 * 4410 + 2000, at, p, true, false), 512);

    // Both inputs enter as their half-sum; echoes go left, right, left, right.
    const double loop = 1.1 * 0.25;
    // Half the left pulse reaches each of the first two echoes. The next pair is scaled by the
    // loop gain 0.275 for one round trip.
    const double expected[] = { 0.5, 0.5, 0.5 * loop, 0.5 * loop };
    double lag = 0.0;

    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        const auto& here = k % 2 == 0 ? out.left : out.right;
        const auto& there = k % 2 == 0 ? out.right : out.left;
        // Each search starts 4300 samples after the previous echo's lag and spans 250. The
        // opposite side is searched over the same window and must stay below 1 %.
        const auto from = (int) lag + 4300;
        const auto echo = findEcho (here, p, at, from, from + 250);
        const auto other = findEcho (there, p, at, from, from + 250);

        EXPECT_NEAR (echo.gain, expected[k], 0.02 * expected[k]);
        EXPECT_LT (std::abs (other.gain), 0.01 * expected[k]);
        // The first echo may not arrive before 4410 samples. Later ones may be 0.1 sample early to
        // allow for the fitted peak.
        EXPECT_GE (echo.lag - lag, 4410.0 - (k == 0 ? 0.0 : 0.1));
        EXPECT_LE (echo.lag - lag, 4416.0);
        lag = echo.lag;
    }
}

TEST (VornaxelCore, StereoSpreadMovesTheSidesApartInBothStages)
{
    Rig rig;
    rig.setItem (stereoSpread, 2);        // "Mode B": 20 ms
    rig.setNormalised (feedbackLeft, 0.5f);
    rig.setNormalised (feedbackRight, 0.5f);
    rig.prepare (rate, 512);

    const auto p = pulse (0.02);
    const std::size_t at = 500;
    const auto out = rig.render (withPulse (3 * 4410 + 3000, at, p, true, true), 512);

    // The left echo is searched near 80 ms (3528 samples) and the right near 120 ms (5292). The 20
    // ms spread comes off one side and goes onto the other, 40 ms apart in all.
    const auto left1 = findEcho (out.left, p, at, 3400, 3700);
    const auto right1 = findEcho (out.right, p, at, 5200, 5500);
    EXPECT_NEAR (right1.lag - left1.lag, 0.04 * rate, 0.1);
    EXPECT_NEAR (left1.lag, 0.08 * rate, 6.0);

    // The pre-delay has no spread: each side's first repeat follows one plain delay time later.
    const auto left2 = findEcho (out.left, p, at, (int) left1.lag + 4300, (int) left1.lag + 4500);
    const auto right2 = findEcho (out.right, p, at, (int) right1.lag + 4300, (int) right1.lag + 4500);
    EXPECT_NEAR (left2.lag - left1.lag, 4410.0, 0.1);
    EXPECT_NEAR (right2.lag - right1.lag, 4410.0, 0.1);
}

TEST (VornaxelCore, SyncedTimesUseTheExactSecondsAndFreeTimesTheCutOnes)
{
    const auto p = pulse (0.02);
    const std::size_t at = 500;
    const auto input = withPulse (8000, at, p, true, false);
    double lags[2];

    // One rig per sync item. setDelaySeconds gets 0.123456 and 0.1234 as its two times. The
    // expected difference below requires item 1 to use the first time and item 0 the second.
    for (int synced = 0; synced < 2; ++synced)
    {
        Rig rig;
        rig.setItem (syncMode, synced);
        {
            const juce::ScopedLock lock (rig.product.getCoreLock());
            rig.core().setDelaySeconds (0, 0.123456, 0.1234);
            rig.core().updateLeftDelayTime();
        }
        rig.prepare (rate, 512);
        lags[synced] = findEcho (rig.render (input, 512).left, p, at, 5300, 5500).lag;
    }

    // 0.000056 s at 44.1 kHz is about 2.47 samples, the gap between the two times.
    EXPECT_NEAR (lags[1] - lags[0], 0.000056 * rate, 0.05);
}

//==============================================================================
namespace
{
    /** The wet path's gain at each frequency: the first (or second) echo of an impulse, as a
        discrete Fourier sum over its response. */
    std::vector<double> echoMagnitudes (Rig& rig, int echo, const std::vector<double>& frequencies)
    {
        // The impulse at 200 and the 4410-sample delay put the chosen echo at 200 + echo × 4410.
        // The window starts 64 samples earlier, to include filter pre-ringing, and runs 2048
        // samples.
        const std::size_t at = 200, delay = 4410, length = 2048;
        Stereo input ((std::size_t) (echo + 1) * delay + at + length + 200);
        const float height = 0.05f;
        input.left[at] = height;

        rig.prepare (rate, 512);
        const auto out = rig.render (input, 512);
        const auto start = at + (std::size_t) echo * delay - 64;

        std::vector<double> result;
        for (auto hz : frequencies)
        {
            std::complex<double> sum;
            for (std::size_t i = 0; i < length; ++i)
                sum += (double) out.left[start + i] * std::polar (1.0, -2.0 * SignalMeasure::pi * hz * (double) i / rate);
            // Dividing by the impulse height turns the magnitude into a gain relative to the
            // input.
            result.push_back (std::abs (sum) / height);
        }

        return result;
    }
}

TEST (VornaxelCore, WetPathFiltersMatchTheirAnalogPrototypes)
{
    // The output filters run at four times the rate, with Q = (0.976 + 2 x 0.53) / 2; the
    // feedback low-pass is a one-pole designed at the base rate and clocked twice per sample.
    const double q = (0.976 + 2.0 * 0.53) / 2.0;
    const double fourTimes = 4.0 * rate;
    auto lowPass = [&] (double hz, double corner) { return SignalMeasure::lowPass2 (SignalMeasure::warped (hz, corner, fourTimes), q); };
    auto highPass = [&] (double hz, double corner) { return SignalMeasure::highPass2 (SignalMeasure::warped (hz, corner, fourTimes), q); };
    auto onePole = [&] (double hz, double corner)
    {
        const auto highest = 0.499 * rate;
        // The filter is designed at the base rate but clocked twice per sample, so its frequency
        // variable is warped with tan at twice the rate. The corner is held below 0.499 of the
        // base rate so tan stays finite.
        return 1.0 / std::abs (std::complex<double> (1.0, std::tan (SignalMeasure::pi * hz / (2.0 * rate)) / std::tan (SignalMeasure::pi * std::min (corner, highest) / rate)));
    };

    struct Case
    {
        const char* name;
        std::function<void (Rig&)> reference, tested;
        int echo;
        std::function<double (double)> expectedRatio;
    };

    const double highPassCorner = (std::exp (4.089511967383892) - 1.0) * 16.351351351351347 + 40.0;   // the top of its range, ~1 kHz

    // Each case compares a tested rig with a reference that differs only in the setting under
    // test. Everything else in the wet path cancels in the ratio of their magnitudes.
    const Case cases[] = {
        { "low-pass at 4 kHz",
          [] (Rig&) {},
          [] (Rig& r) { r.setNormalised (lowPassLeft, 0.5f); },
          1, [&] (double f) { return lowPass (f, 4000.0) / lowPass (f, 22000.0); } },
        { "high-pass at its top",
          [] (Rig&) {},
          [] (Rig& r) { r.setNormalised (highPassLeft, 1.0f); },
          1, [&] (double f) { return highPass (f, highPassCorner) / highPass (f, 40.0); } },
        { "feedback filter on the first echo",
          [] (Rig& r) { r.setSwitch (feedbackFilterState, true); },
          [] (Rig& r) { r.setSwitch (feedbackFilterState, true); r.setPlain (feedbackFilterFrequency, 2000.0f); },
          1, [&] (double f) { return onePole (f, 2000.0) / onePole (f, 22000.0); } },
        { "feedback filter on the first repeat: in the core and in the repeats' loop",
          [] (Rig& r) { r.setSwitch (feedbackFilterState, true); r.setNormalised (feedbackLeft, 0.5f); },
          [] (Rig& r) { r.setSwitch (feedbackFilterState, true); r.setNormalised (feedbackLeft, 0.5f); r.setPlain (feedbackFilterFrequency, 2000.0f); },
          2, [&] (double f) { return std::pow (onePole (f, 2000.0) / onePole (f, 22000.0), 2.0); } },
    };

    const std::vector<double> frequencies { 300.0, 700.0, 1500.0, 3000.0, 5000.0, 8000.0 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig reference, tested;
        c.reference (reference);
        c.tested (tested);
        // Each rig is prepared and rendered inside echoMagnitudes, after its case lambda has
        // applied the settings.
        const auto open = echoMagnitudes (reference, c.echo, frequencies);
        const auto shaped = echoMagnitudes (tested, c.echo, frequencies);

        for (std::size_t i = 0; i < frequencies.size(); ++i)
            EXPECT_NEAR (SignalMeasure::decibels (shaped[i] / open[i]), SignalMeasure::decibels (c.expectedRatio (frequencies[i])), 0.15)
                << frequencies[i] << " Hz";
    }
}

//==============================================================================
TEST (VornaxelCore, CharacterStagesAddTheirWetDelay)
{
    const auto p = pulse (0.02);
    const std::size_t at = 500;
    const auto input = withPulse (6000, at, p, true, false);

    auto echoLag = [&] (const std::function<void (Rig&)>& set)
    {
        Rig rig;
        set (rig);
        rig.prepare (rate, 512);
        return findEcho (rig.render (input, 512).left, p, at, 4300, 4600).lag;
    };

    // The decimator's own lag, measured on the stage alone.
    double decimatorLag = 0.0;
    {
        // The decimator is measured alone, at the quantisation bitsOff stands for, so its own lag
        // can be separated from what the core adds around it.
        Decimator d;
        d.prepare (rate);
        d.setQuantisationLevels (std::exp2 (bitsOff) - 1.0);
        std::vector<float> left (2000, 0.0f), right (2000, 0.0f);
        std::copy (p.begin(), p.end(), left.begin() + 500);
        // The pulse starts at sample 500 in the left channel, and the search covers lags 0 to 99
        // from there.
        d.process (left.data(), right.data(), (int) left.size());
        decimatorLag = findEcho (left, p, 500, 0, 100).lag;
    }

    const auto plain = echoLag ([] (Rig&) {});

    // Depth 0: the shifter reads one sample back, and the core adds one more.
    const auto pitched = echoLag ([] (Rig& r) { r.setSwitch (pitchState, true); r.setNormalised (pitchLeft, 0.0f); });
    EXPECT_NEAR (pitched - plain, 2.0, 0.05);

    const auto decimated = echoLag ([] (Rig& r)
    {
        r.setSwitch (decimatorState, true);
        r.setItem (decimatorBits, bitsOff);
        r.setPlain (decimatorFrequency, 44100.0f);
    });
    // Beyond the decimator's own lag, the stage adds 23 samples in the core.
    EXPECT_NEAR (decimated - plain, 23.0 + decimatorLag, 0.1);
}

TEST (VornaxelCore, PitchDepthLowersTheEchoOfItsSide)
{
    // With the wobble stopped the heads never restart: 20 cents flat of 1 kHz throughout.
    Rig rig;
    rig.setSwitch (pitchState, true);
    rig.setNormalised (pitchLeft, 1.0f);
    rig.setNormalised (pitchRight, 0.0f);
    rig.setNormalised (pitchWobble, 0.0f);
    rig.setDelays (0.05, 0.05);
    rig.prepare (rate, 512);

    const auto length = (int) rate;
    const auto tone = SignalMeasure::sine (1000.0, rate, length, 0.05);
    Stereo input ((std::size_t) length);
    input.left = input.right = tone;
    const auto out = rig.render (input, 512);

    // 1000 Hz lowered by the fraction 2^(20/1200) - 1 that 20 cents would raise it, giving about
    // 988.4 Hz.
    const double flat = 1000.0 * (2.0 - std::exp2 (20.0 / 1200.0));    // 988.4 Hz
    // The analysis window runs from 0.2 s to 0.8 s, past the 50 ms delay and the start of the
    // echoes.
    const auto start = (std::size_t) (0.2 * rate), window = (std::size_t) (0.6 * rate);
    const auto leftFlat = std::abs (SignalMeasure::tone (out.left, flat, rate, start, window));
    const auto leftTrue = std::abs (SignalMeasure::tone (out.left, 1000.0, rate, start, window));
    const auto rightTrue = std::abs (SignalMeasure::tone (out.right, 1000.0, rate, start, window));

    EXPECT_NEAR (leftFlat, 0.05, 0.002);
    // Almost nothing is left at 1 kHz on the left, so the echo is shifted as a whole rather than
    // mixed with an unshifted copy.
    EXPECT_LT (leftTrue, 0.01 * leftFlat);
    // The right side has depth 0, so its echo keeps the full 0.05 at the original pitch.
    EXPECT_NEAR (rightTrue, 0.05, 0.002);
}

TEST (VornaxelCore, DecimatorSettingsReachTheStage)
{
    // Each measurement builds a new rig with the decimator on at bitsOff, so only the set lambda
    // differs between calls. The tone goes in on the left only and is read from the left.
    auto measure = [] (const std::function<void (Rig&)>& set, double hz)
    {
        Rig rig;
        rig.setSwitch (decimatorState, true);
        rig.setItem (decimatorBits, bitsOff);
        set (rig);
        rig.setDelays (0.05, 0.05);
        rig.prepare (rate, 512);

        const auto length = (int) (0.6 * rate);
        Stereo input ((std::size_t) length);
        input.left = SignalMeasure::sine (1000.0, rate, length, 0.05);
        const auto out = rig.render (input, 512);
        const auto start = (std::size_t) (0.2 * rate), window = (std::size_t) (0.35 * rate);
        return std::abs (SignalMeasure::tone (out.left, hz, rate, start, window));
    };

    // Held at 4410 Hz, the tone's image at 4410 - 1000 Hz has the zero-order hold's ratio
    // sinc (3410 / 4410) / sinc (1000 / 4410); the images filter takes most of it away.
    auto sinc = [] (double x) { return std::sin (SignalMeasure::pi * x) / (SignalMeasure::pi * x); };
    // Both sinc arguments give the same sine, sin(0.7125), so the ratio reduces to about 0.2268 /
    // 0.7732 ≈ 0.293.
    const auto holdRatio = sinc (3410.0 / 4410.0) / sinc (1000.0 / 4410.0);
    const auto held = [] (Rig& r) { r.setPlain (decimatorFrequency, 4410.0f); };
    const auto heldFiltered = [] (Rig& r) { r.setPlain (decimatorFrequency, 4410.0f); r.setSwitch (decimatorImages, true); };

    const auto tone = measure (held, 1000.0);
    EXPECT_NEAR (measure (held, 3410.0) / tone, holdRatio, 0.05);
    // The image must fall below half the unfiltered hold ratio relative to the tone, measured on
    // the same filtered settings.
    EXPECT_LT (measure (heldFiltered, 3410.0) / measure (heldFiltered, 1000.0), 0.5 * holdRatio);
    // Held at the sample rate itself, the stage produces no image at 3410 Hz.
    EXPECT_LT (measure ([] (Rig& r) { r.setPlain (decimatorFrequency, 44100.0f); }, 3410.0), 1e-3 * tone);

    // "2" bits give a single level: a quiet tone rounds to nothing.
    EXPECT_LT (measure ([] (Rig& r) { r.setItem (decimatorBits, 1); }, 1000.0), 1e-3 * tone);
}

//==============================================================================
TEST (VornaxelCore, OutputIsTheSameForEveryBlockSize)
{
    // Bursts with silence long enough between them for the gate to close and open again.
    constexpr double lowRate = 22050.0;
    // 6.1 s in all. Noise runs from 0 to 0.2 s and, with a different seed, from 5.3 to 5.5 s.
    const auto length = (std::size_t) (6.1 * lowRate);
    auto input = noise (length, 0, (std::size_t) (0.2 * lowRate), 0.4f);
    const auto second = noise (length, (std::size_t) (5.3 * lowRate), (std::size_t) (5.5 * lowRate), 0.4f, 3);
    for (std::size_t i = 0; i < length; ++i)
    {
        input.left[i] += second.left[i];
        input.right[i] += second.right[i];
    }

    auto render = [&] (int blockSize)
    {
        Rig rig;
        allStagesOn (rig);
        rig.setQuality (VornaxelCore::normal);
        rig.setNormalised (feedbackLeft, 0.5f);
        rig.setNormalised (feedbackRight, 0.6f);
        rig.setNormalised (mixLeft, 0.7f);
        rig.setDelays (0.1, 0.13);
        // The short tail lets the gate close within the gap, which the check of exact zeros below
        // confirms.
        rig.setTailLength (0.05);
        // Prepared with 512 every time, so only the block size given to render changes between
        // runs.
        rig.prepare (lowRate, 512);
        return rig.render (input, blockSize);
    };

    const auto reference = render (512);

    // The gate did close in between: a stretch of exact zeros before the second burst.
    const auto quietFrom = (std::size_t) (5.0 * lowRate), quietTo = (std::size_t) (5.3 * lowRate);
    // The quiet stretch must be exactly 0.0, not merely small.
    EXPECT_EQ (peak (reference.left, quietFrom, quietTo), 0.0);
    EXPECT_GT (peak (reference.left, quietTo, length), 0.1);

    // The sizes include single samples, an odd size and blocks longer than the prepared 512.
    for (const int blockSize : { 1, 37, 500, 1500, 4096 })
    {
        SCOPED_TRACE (blockSize);
        const auto out = render (blockSize);
        // Exact equality: the output may not depend on how the input is cut into blocks, gate
        // timing included.
        EXPECT_TRUE (out.left == reference.left);
        EXPECT_TRUE (out.right == reference.right);
    }
}

TEST (VornaxelCore, GateEndsInExactZerosAndReopensOnTheFirstLoudSample)
{
    Rig rig;
    rig.setNormalised (feedbackLeft, 0.5f);
    rig.setNormalised (feedbackRight, 0.5f);
    rig.setNormalised (mixLeft, 0.5f);
    rig.setNormalised (mixRight, 0.5f);
    // 200 ms on each side, so at 44.1 kHz the echo of the later click lands 8820 samples after it.
    rig.setDelays (0.2, 0.2);
    rig.prepare (rate, 512);

    const auto length = (std::size_t) (6.0 * rate);
    const auto out = rig.render (noise (length, 0, (std::size_t) (0.1 * rate), 0.5f), 512);

    std::size_t lastSound = 0;
    for (std::size_t i = 0; i < length; ++i)
        if (out.left[i] != 0.0f || out.right[i] != 0.0f)
            lastSound = i;

    // The tail runs past the last audible repeat by the envelopes' hold and the tail length,
    // and the time the core reports covers it.
    EXPECT_GT (lastSound, (std::size_t) (3.0 * rate));
    EXPECT_LT (lastSound, length - 1000);
    // The time the core reports, counted from the end of the 0.1 s noise, must reach the last
    // non-zero sample.
    EXPECT_LE ((double) lastSound / rate - 0.1, rig.core().getTailSeconds());
    // After the tail has run out, the core reports that it is inactive.
    EXPECT_FALSE (rig.core().isActive());

    // One sample over the threshold, in the middle of a block: the dry path plays it after
    // exactly the latency (half of it at this mix), the wet path echoes it.
    Stereo click (20000);
    // Sample 301 lies inside the first 512-sample block. With the draft latency of 26 and mix 0.5,
    // the dry copy of 0.5 must appear as exactly 0.25 at 327.
    click.left[301] = 0.5f;
    const auto after = rig.render (click, 512);
    EXPECT_EQ (peak (after.left, 0, 301), 0.0);
    EXPECT_LT (peak (after.left, 301, 301 + 26), 1e-9);
    EXPECT_EQ (after.left[301 + 26], 0.25f);
    // The wet echo arrives one 8820-sample delay after the click, which shows the gate reopened on
    // that one sample.
    EXPECT_GT (peak (after.left, 301 + 8820, 301 + 8900), 0.01);
    EXPECT_TRUE (rig.core().isActive());
}

TEST (VornaxelCore, ALoopGainAboveOneStaysBoundedForAMinute)
{
    constexpr double lowRate = 22050.0;
    Rig rig;
    rig.setNormalised (feedbackLeft, 1.0f);          // 110 %: a loop gain of 1.1
    rig.setNormalised (feedbackRight, 1.0f);
    rig.setDelays (0.05, 0.07);
    rig.prepare (lowRate, 1024);

    const auto length = (std::size_t) (60.0 * lowRate);
    const auto out = rig.render (noise (length, 0, (std::size_t) (0.5 * lowRate), 0.5f), 1024);

    EXPECT_TRUE (allFinite (out));
    // The level stays under 4.0 although each trip multiplies it by 1.1, so the loop's clipper
    // holds it while it keeps going.
    EXPECT_LT (std::max (peak (out.left, 0, length), peak (out.right, 0, length)), 4.0);
    EXPECT_GT (peak (out.left, length - (std::size_t) lowRate, length), 0.1);   // it sustains
    // With a loop gain above one, the core reports an infinite tail.
    EXPECT_EQ (rig.core().getTailSeconds(), std::numeric_limits<double>::infinity());
}

TEST (VornaxelCore, EveryRateFromLowToHighEchoesOnTime)
{
    // Every common rate from 22.05 to 192 kHz, with every stage on, ultra quality, spread, full
    // feedback and ping-pong together.
    for (const double r : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (r);
        Rig rig;
        allStagesOn (rig);
        rig.setQuality (VornaxelCore::ultra);
        rig.setItem (stereoSpread, 2);
        rig.setNormalised (feedbackLeft, 1.0f);
        rig.setNormalised (feedbackRight, 1.0f);
        rig.setSwitch (pingPong, true);
        rig.prepare (r, 512);

        const auto length = (std::size_t) (0.4 * r);
        Stereo input (length);
        input.right[100] = 0.5f;
        const auto out = rig.render (input, 512);

        EXPECT_TRUE (allFinite (out));
        EXPECT_LT (std::max (peak (out.left, 0, length), peak (out.right, 0, length)), 4.0);

        // Ping-pong sends the first echo left, 20 ms early with the spread.
        const auto echo = (std::size_t) (0.08 * r) + 100;
        // peak excludes its end, so the two samples just before the expected onset are not
        // checked.
        EXPECT_LT (peak (out.left, 0, echo - 1), 1e-6);
        EXPECT_GT (peak (out.left, echo, echo + (std::size_t) (0.005 * r)), 0.005);
    }
}

TEST (VornaxelCore, NonFiniteAndHugeInputLeaveNoTrace)
{
    const auto length = (std::size_t) (0.6 * rate);
    const auto p = pulse (0.05);
    const std::size_t cleanAt = (std::size_t) (0.3 * rate);
    const auto clean = withPulse (length, cleanAt, p, true, true);

    auto garbage = clean;
    // NaN, both infinities, huge finite values, the largest float and the smallest denormal.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1.0e30f, -3.0e38f, std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::quiet_NaN() };
    for (std::size_t i = 0; i < std::size (bad); ++i)
    {
        garbage.left[1000 + i] = bad[i];
        // The right side gets the list in reverse, one value every third sample, so the two sides
        // carry different bad values at different times.
        garbage.right[1000 + 3 * i] = bad[std::size (bad) - 1 - i];
    }

    // Loops through every quality from draft to ultra, which relies on their enum values being
    // consecutive.
    for (int quality = VornaxelCore::draft; quality <= VornaxelCore::ultra; ++quality)
    {
        SCOPED_TRACE (quality);
        auto render = [&] (const Stereo& input, Rig& rig)
        {
            allStagesOn (rig);
            rig.setNormalised (pitchLeft, 0.0f);
            rig.setNormalised (pitchRight, 0.0f);
            rig.setItem (decimatorBits, bitsOff);
            rig.setNormalised (mixLeft, 0.5f);
            rig.setNormalised (mixRight, 0.5f);
            // +12 dB on a dry copy of the float maximum would overflow unless the core keeps such
            // values from the output.
            rig.setNormalised (outputVolume, 1.0f);     // +12 dB: the dry garbage must not overflow
            rig.setQuality (quality);
            rig.setDelays (0.05, 0.05);
            rig.prepare (rate, 512);
            return rig.render (input, 512);
        };

        // Separate rigs, so the reference never sees the garbage.
        Rig dirtyRig, cleanRig;
        const auto dirty = render (garbage, dirtyRig);
        const auto reference = render (clean, cleanRig);

        EXPECT_TRUE (allFinite (dirty));

        for (int side = 0; side < 2; ++side)
        {
            const auto level = dirtyRig.core().getMeterLevel (side);
            // The meter must stay between 0 and 1 even after NaN and infinite input.
            EXPECT_TRUE (level >= 0.0f && level <= 1.0f) << level;
        }

        // The clean pulse's echo is what it would have been without the garbage before it.
        double difference = 0.0;
        for (auto i = cleanAt; i < length; ++i)
            difference = std::max (difference, (double) std::abs (dirty.left[i] - reference.left[i]));
        // From the clean pulse on, the two outputs differ by under 2e-4, so nothing from the
        // garbage lingers in filters, delays or the gate.
        EXPECT_LT (difference, 2e-4);
        // The echo must also be present, so the comparison above cannot pass on two silences.
        EXPECT_GT (peak (dirty.left, cleanAt + 2000, length), 0.02);
    }
}

TEST (VornaxelCore, ProcessesSafelyBeforeAnyPreparation)
{
    // No prepare: the block must come out finite using only what construction and
    // pushAllParameters gave the core.
    vornaxel_core_test::CoreHostProduct product;
    product.createProcessingObjects();
    product.core->pushAllParameters();

    const auto input = noise (3000, 0, 3000, 0.5f);
    auto left = input.left, right = input.right;
    // Processed in place, with the block written over its own input.
    product.core->processStereo (left.data(), right.data(), left.data(), right.data(), (int) left.size(), false);

    for (std::size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
}

TEST (VornaxelCore, MeterShowsFullScaleAtPointEightAndFallsInSilence)
{
    Rig rig;
    // Mix 0 on both sides gives a dry-only signal, so the meter reads the sine alone.
    rig.setNormalised (mixLeft, 0.0f);
    rig.setNormalised (mixRight, 0.0f);
    rig.prepare (rate, 512);

    Stereo input ((std::size_t) rate);
    input.left = SignalMeasure::sine (997.0, rate, (int) rate, 1.0);
    input.right = SignalMeasure::sine (997.0, rate, (int) rate, 0.5);
    rig.render (input, 512);

    // A full-scale 997 Hz sine reads 0.8.
    EXPECT_NEAR (rig.core().getMeterLevel (0), 0.8f, 0.01f);
    // Half scale is 6 dB down: (2/3) log10 (0.5) below full scale.
    EXPECT_NEAR (rig.core().getMeterLevel (1), 0.8f + (2.0f / 3.0f) * std::log10 (0.5f), 0.01f);

    // After five seconds of silence the meter must have fallen below 0.01.
    rig.render (Stereo ((std::size_t) (5.0 * rate)), 512);
    EXPECT_LT (rig.core().getMeterLevel (0), 0.01f);
}

//==============================================================================
TEST (VornaxelCore, ProcessingAndParameterChangesNeverAllocate)
{
    Rig rig;
    allStagesOn (rig);
    rig.setQuality (VornaxelCore::ultra);
    rig.prepare (48000.0, 512);

    auto& core = rig.core();
    const auto input = noise (4096, 0, 4096, 0.5f);
    std::vector<float> left (4096), right (4096);
    // 48 is the quality index that Rig::setQuality sets. The list cycles, so every parameter
    // changes at least twice across the 40 blocks.
    const int parameters[] = { inputGain, pingPong, stereoSpread, feedbackLeft, highPassRight, lowPassLeft, mixLeft,
                               outputVolume, decimatorBits, decimatorFrequency, decimatorImages, pitchLeft,
                               pitchWobble, feedbackFilterFrequency, 48 };

    auto run = [&]
    {
        const juce::ScopedLock lock (rig.product.getCoreLock());

        for (int block = 0; block < 40; ++block)
        {
            std::copy (input.left.begin(), input.left.end(), left.begin());
            std::copy (input.right.begin(), input.right.end(), right.begin());
            // Every fifth block is 4096 samples, eight times the prepared 512. The others range
            // from 300 to 339. Blocks 3, 10, 17 and so on are bypassed.
            const auto n = block % 5 == 0 ? 4096 : 300 + block;        // some longer than prepared
            core.processStereo (left.data(), right.data(), left.data(), right.data(), n, block % 7 == 3);
            core.parameterChanged (&rig.parameter (parameters[block % (int) std::size (parameters)]));
        }

        // Silence long enough for the gate to close.
        std::fill (left.begin(), left.end(), 0.0f);
        // 400 blocks of 512 is about 4.3 s at 48 kHz, enough for the gate to close, so closing is
        // also checked for allocations.
        for (int block = 0; block < 400; ++block)
            core.processStereo (left.data(), left.data(), left.data(), right.data(), 512, false);
    };

    run();          // anything lazily built is built now
    // The count starts only before the second run. Whatever the first run built lazily is not
    // counted, and only this thread's allocations are seen.
    const AllocationCounter counter;
    run();
    EXPECT_EQ (counter.getAllocations(), 0u);
}

TEST (VornaxelCore, AnInstanceAt48kHzTakesLessThan16MB)
{
    Rig first;                       // tables shared between instances exist from here on
    first.prepare (48000.0, 512);

    vornaxel_core_test::CoreHostProduct product;
    // Counting starts after the first rig exists, so the shared tables it built are left out and
    // only this instance's own memory is measured.
    const AllocationCounter counter;
    product.createProcessingObjects();
    product.prepareToPlay (48000.0, 512);
    // The figure goes into the test report whether or not the bounds hold.
    RecordProperty ("liveBytes", std::to_string (counter.getLiveBytes()));
    EXPECT_LT (counter.getLiveBytes(), 16ll * 1024 * 1024);
    EXPECT_GT (counter.getLiveBytes(), 8ll * 1024 * 1024);     // the 10-second delay buffers are in it
}
