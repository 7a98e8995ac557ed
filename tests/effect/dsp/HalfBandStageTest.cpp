/*
 * Tests HalfBandStage, a 2x up- and down-sampling filter, and the four-times QuadUpsampler and
 * QuadDownsampler. Sines are run through them, and SignalMeasure gives the level at the tone and
 * at its images or aliases. Levels are taken after a settling stretch, so the filters' start-up
 * does not count. SplitQuadUpsampler is a contrasting wiring that shows why the cascade's inner
 * stage must see one continuous stream.
 */
#include "effect/dsp/HalfBandStage.h"

#include "tests/effect/dsp/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SignalMeasure;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int length = 48000;
    constexpr std::size_t settle = 4800;

    // Skips the first 4800 base-rate samples, scaled to the stream's rate (9600 at 2x), and
    // returns the magnitude of the tone at hz over the rest.
    double level (const std::vector<float>& x, double hz, double atRate)
    {
        const auto start = (std::size_t) (settle * (atRate / rate));
        return std::abs (tone (x, hz, atRate, start, x.size() - start));
    }

    // The 4x up-sampler read the other way: each outer output through its own inner stage.
    struct SplitQuadUpsampler
    {
        HalfBandStage outer, innerFirst, innerSecond;

        void process (float x, float (&out)[4])
        {
            float a, b;
            outer.upsample (x, a, b);
            innerFirst.upsample (a, out[0], out[1]);
            innerSecond.upsample (b, out[2], out[3]);
        }
    };

    // Flattens four outputs per input, so the result runs at four times the input rate. Up must
    // offer process (float, float (&)[4]).
    template <typename Up>
    std::vector<float> upsample4 (Up& up, const std::vector<float>& in)
    {
        std::vector<float> out;
        for (auto x : in)
        {
            float s[4];
            up.process (x, s);
            out.insert (out.end(), s, s + 4);
        }
        return out;
    }
}

TEST (HalfBandStage, CoefficientsAreTheDesignedFloats)
{
    std::uint32_t a, b;
    // The two bit patterns are compared exactly through memcpy, so any change to the stored
    // floats, even in the last bit, fails.
    std::memcpy (&a, &HalfBandStage::coefficientA, 4);
    std::memcpy (&b, &HalfBandStage::coefficientB, 4);
    EXPECT_EQ (a, 0x3E0D566Du);
    EXPECT_EQ (b, 0x3F15ADCDu);
}

TEST (HalfBandStage, UpThenDownPassesAConstant)
{
    HalfBandStage up, down;
    float y = 0.0f;

    // 200 samples let both filters settle before the output is read.
    for (int i = 0; i < 200; ++i)
    {
        float a, b;
        up.upsample (0.6f, a, b);
        y = down.downsample (a, b);
    }

    EXPECT_FLOAT_EQ (y, 0.6f);
}

TEST (HalfBandStage, UpsamplerIsFlatToAFifthOfTheRateAndRejectsImages)
{
    // 9600 Hz is a fifth of 48 kHz; its image after up-sampling sits at 48000 - 9600 = 38400 Hz in
    // the 96 kHz stream.
    for (double hz : { 100.0, 1000.0, 5000.0, 9600.0 })
    {
        SCOPED_TRACE (hz);
        HalfBandStage up;
        std::vector<float> out;

        for (auto x : sine (hz, rate, length))
        {
            float a, b;
            up.upsample (x, a, b);
            out.push_back (a);
            out.push_back (b);
        }

        EXPECT_NEAR (decibels (level (out, hz, 2 * rate)), 0.0, 0.001);
        EXPECT_LT (decibels (level (out, rate - hz, 2 * rate)), -60.0);
    }
}

TEST (HalfBandStage, DownsamplerIsFlatToAFifthOfTheRateAndRejectsAliases)
{
    for (double hz : { 100.0, 1000.0, 5000.0, 9600.0 })
    {
        SCOPED_TRACE (hz);

        // At 96 kHz a tone at rate - hz, for example 47000 Hz for 1 kHz, folds onto hz when halved
        // to 48 kHz.
        for (double input : { hz, rate - hz })
        {
            HalfBandStage down;
            // Twice the samples at twice the rate keeps the same one-second length.
            const auto in = sine (input, 2 * rate, 2 * length);
            std::vector<float> out;

            for (std::size_t i = 0; i < in.size(); i += 2)
                out.push_back (down.downsample (in[i], in[i + 1]));

            // What lands on hz at the base rate: the tone itself, or the image folded down.
            const auto gain = decibels (level (out, hz, rate));
            if (input == hz)
                EXPECT_NEAR (gain, 0.0, 0.001);
            else
                EXPECT_LT (gain, -60.0);
        }
    }
}

TEST (HalfBandStage, QuadCascadeRunsItsInnerStageOnOneStream)
{
    // Images of a tone at hz appear at rate - hz, rate + hz and 2 rate - hz in the 4x stream.
    for (double hz : { 1000.0, 5000.0, 9600.0 })
    {
        SCOPED_TRACE (hz);
        const auto in = sine (hz, rate, length);

        QuadUpsampler up;
        const auto out = upsample4 (up, in);
        EXPECT_NEAR (decibels (level (out, hz, 4 * rate)), 0.0, 0.001);

        SplitQuadUpsampler split;
        const auto splitOut = upsample4 (split, in);

        // For 9600 Hz the images are at 38400, 57600 and 86400 Hz.
        for (double image : { rate - hz, rate + hz, 2 * rate - hz })
            EXPECT_LT (decibels (level (out, image, 4 * rate)), -60.0) << image;

        // Separate inner stages each see every other sample: the image the inner stage should
        // remove, at twice the rate minus the tone, comes through.
        EXPECT_GT (decibels (level (splitOut, 2 * rate - hz, 4 * rate)), -40.0);

        // Decimating the cascade's output in groups of four must give the tone back at unity gain.
        QuadDownsampler down;
        std::vector<float> back;
        for (std::size_t i = 0; i < out.size(); i += 4)
        {
            const float s[4] = { out[i], out[i + 1], out[i + 2], out[i + 3] };
            back.push_back (down.process (s));
        }
        EXPECT_NEAR (decibels (level (back, hz, rate)), 0.0, 0.001);
    }

    // Down: tones that fold onto 1 kHz at the base rate are rejected.
    for (double folding : { rate - 1000.0, rate + 1000.0, 2 * rate - 1000.0 })
    {
        // At 192 kHz, 47000, 49000 and 95000 Hz all land on 1 kHz once brought down to 48 kHz.
        QuadDownsampler down;
        const auto in = sine (folding, 4 * rate, 4 * length);
        std::vector<float> out;
        for (std::size_t i = 0; i < in.size(); i += 4)
        {
            const float s[4] = { in[i], in[i + 1], in[i + 2], in[i + 3] };
            out.push_back (down.process (s));
        }
        EXPECT_LT (decibels (level (out, 1000.0, rate)), -60.0) << folding;
    }
}
