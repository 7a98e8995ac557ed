#pragma once

/** A 2x up-sampler or down-sampler of the polyphase IIR half-band kind: two first-order all-pass
    branches, two multiplications per branch and sample, no delay line.

    Up: one sample in, two out (branch A's output first). Down: two samples in, one out, the
    average of the branches (the earlier sample through B, the later through A).
*/
class HalfBandStage
{
public:
    static constexpr float coefficientA = 0.138025f;
    static constexpr float coefficientB = 0.58468324f;

    void upsample (float x, float& first, float& second) noexcept
    {
        first = branchA.process (x);
        second = branchB.process (x);
    }

    [[nodiscard]] float downsample (float earlier, float later) noexcept
    {
        const auto b = branchB.process (earlier);
        const auto a = branchA.process (later);
        return (a + b) * 0.5f;
    }

    void reset() noexcept
    {
        branchA.reset();
        branchB.reset();
    }

private:
    struct AllPass
    {
        float coefficient;
        float previousInput = 0.0f;
        float previousOutput = 0.0f;

        float process (float x) noexcept
        {
            const auto y = coefficient * (x - previousOutput) + previousInput;
            previousInput = x;
            previousOutput = y;
            return y;
        }

        void reset() noexcept
        {
            previousInput = 0.0f;
            previousOutput = 0.0f;
        }
    };

    AllPass branchA { coefficientA };
    AllPass branchB { coefficientB };
};

/** 4x up-sampling as two 2x stages. The inner stage runs at twice the base rate: one instance
    takes both outputs of the outer stage in turn, so it sees one continuous stream (two separate
    instances would each see every other sample and let the outer stage's images through). */
class QuadUpsampler
{
public:
    void process (float x, float (&out)[4]) noexcept
    {
        float a, b;
        outer.upsample (x, a, b);
        inner.upsample (a, out[0], out[1]);
        inner.upsample (b, out[2], out[3]);
    }

    void reset() noexcept
    {
        outer.reset();
        inner.reset();
    }

private:
    HalfBandStage outer, inner;
};

/** The mirror of QuadUpsampler: each pair of sub-samples through the inner stage, the two
    results through the outer one. */
class QuadDownsampler
{
public:
    [[nodiscard]] float process (const float (&in)[4]) noexcept
    {
        const auto a = inner.downsample (in[0], in[1]);
        const auto b = inner.downsample (in[2], in[3]);
        return outer.downsample (a, b);
    }

    void reset() noexcept
    {
        inner.reset();
        outer.reset();
    }

private:
    HalfBandStage inner, outer;
};
