#include "effect/dsp/DelayCore.h"

#include <algorithm>
#include <cmath>

// The wide steps are always inlined into functions compiled for wide registers; no wide vector
// crosses a call, so the warning about their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    using SimdLanes::Double2;
    using SimdLanes::Float4;

    constexpr float loopGainScale = 1.1f;
    constexpr float loopSmootherBase = 5.0e-4f;
    constexpr double lengthSmoothing = 3.0e-4;
    constexpr float filterOversampling = 4.0f;
    constexpr double dcBlockerHz = 50.0;
    constexpr double analogLowPassHz = 3500.0;
    constexpr float toneHz = 2000.0f;

    // Reads need the sample after the read position, so a length keeps one sample of distance
    // from the write position at either end of the ring.
    constexpr double shortestRead = 1.0;

    using StereoLanes::pick;

    /** Identity within +-0.75, above it 0.75 + 0.25 tanh (4 (x - 0.75)), mirrored below. */
    inline float softClip (float x) noexcept
    {
        if (x > 0.75f)
            return 1.0f - 0.5f / (std::exp (8.0f * (x - 0.75f)) + 1.0f);

        if (x < -0.75f)
            return -0.5f - 0.5f / (std::exp (8.0f * x + 6.0f) + 1.0f);

        return x;
    }

    template <typename Lanes>
    [[gnu::always_inline]] inline Lanes softClip (Lanes x) noexcept
    {
        constexpr int width = (int) (sizeof (Lanes) / sizeof (float));
        const auto outside = (x > 0.75f) | (x < -0.75f);
        int any = 0;

        for (int i = 0; i < width; ++i)
            any |= outside[i];

        if (any != 0)
            for (int i = 0; i < width; ++i)
                x[i] = softClip (x[i]);

        return x;
    }

    inline float sanitise (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    /** Lanes 0 and 1 of each stage from two values per stage, lanes 2 and 3 cleared. */
    template <int stages>
    [[gnu::always_inline]] inline typename StereoLanes::Lanes<stages>::Float sidesOf (const float* const* left, const float* const* right, int k) noexcept
    {
        typename StereoLanes::Lanes<stages>::Float sides {};

        for (int stage = 0; stage < stages; ++stage)
        {
            sides[4 * stage] = left[stage][k];
            sides[4 * stage + 1] = right[stage][k];
        }

        return sides;
    }
}

template <int stages>
void DelayCore::FilterLanes<stages>::setCoefficients (const StateVariableFilter::Coefficients& highPassLeft, const StateVariableFilter::Coefficients& highPassRight,
                                              const StateVariableFilter::Coefficients& lowPassLeft, const StateVariableFilter::Coefficients& lowPassRight) noexcept
{
    const std::array<StateVariableFilter::Coefficients, 4> lanes { highPassLeft, highPassRight, lowPassLeft, lowPassRight };

    auto same = [] (const StateVariableFilter::Coefficients& x, const StateVariableFilter::Coefficients& y)
    {
        return x.g == y.g && x.twoU == y.twoU && x.d == y.d;
    };

    if (std::equal (lanes.begin(), lanes.end(), source.begin(), same))
        return;

    source = lanes;

    // Worked out in double precision: at a low cutoff the states' own weights lie within 1e-6
    // of 1, and only their distance from 1 is kept for the low state.
    using Row = std::array<double, 2>;

    for (std::size_t lane = 0; lane < 4; ++lane)
    {
        const double g = lanes[lane].g, d = lanes[lane].d, twoU = lanes[lane].twoU;
        const auto gd = g * d;
        const auto keep = 1.0 - gd * (g + twoU);

        // One sub-sample: (band, low) becomes A (band, low) + B x, and the output is
        // C (band, low) + D x.
        const std::array<Row, 2> a { Row { 2.0 * keep - 1.0, -2.0 * gd }, Row { 2.0 * g * keep, 1.0 - 2.0 * g * gd } };
        const Row b { 2.0 * gd, 2.0 * g * gd };
        const bool highPass = lane < 2;
        auto c = highPass ? Row { -(g + twoU) * d, -d } : Row { g * keep, 1.0 - g * gd };
        const auto direct = highPass ? d : g * gd;

        auto times = [&a] (const Row& row) { return Row { row[0] * a[0][0] + row[1] * a[1][0], row[0] * a[0][1] + row[1] * a[1][1] }; };
        auto timesColumn = [&a] (const Row& column) { return Row { a[0][0] * column[0] + a[0][1] * column[1], a[1][0] * column[0] + a[1][1] * column[1] }; };

        // Sub-sample j reads the states through C A^j and input i through C A^(j - i - 1) B.
        outputFromInput[0][lane] = (float) direct;

        for (std::size_t j = 0; j < 4; ++j)
        {
            outputFromBand[j][lane] = (float) c[0];
            outputFromLow[j][lane] = (float) c[1];

            if (j < 3)
                outputFromInput[j + 1][lane] = (float) (c[0] * b[0] + c[1] * b[1]);

            c = times (c);
        }

        // Input i reaches the states after the fourth sub-sample through A^(3 - i) B.
        auto column = b;

        for (int i = 3; i >= 0; --i)
        {
            bandFromInput[i][lane] = (float) column[0];
            lowFromInput[i][lane] = (float) column[1];
            column = timesColumn (column);
        }

        const auto a2 = std::array<Row, 2> { times (a[0]), times (a[1]) };
        const auto a4 = std::array<Row, 2> { Row { a2[0][0] * a2[0][0] + a2[0][1] * a2[1][0], a2[0][0] * a2[0][1] + a2[0][1] * a2[1][1] },
                                             Row { a2[1][0] * a2[0][0] + a2[1][1] * a2[1][0], a2[1][0] * a2[0][1] + a2[1][1] * a2[1][1] } };
        bandFromBand[lane] = (float) a4[0][0];
        bandFromLow[lane] = (float) a4[0][1];
        lowFromBand[lane] = (float) a4[1][0];
        lowStep[lane] = (float) (a4[1][1] - 1.0);
    }
}

// Four sub-samples in one step: each state then waits on one step's products and sums per base
// sample instead of on four. The low state moves by an increment, so a low cutoff keeps its
// precision. The same filter; only the rounding differs.
template <int stages>
[[gnu::always_inline]] inline void DelayCore::FilterLanes<stages>::process (const Lanes (&x)[4], Lanes (&y)[4]) noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        auto sum = outputFromBand[j] * band + outputFromLow[j] * low;

        for (int i = 0; i <= j; ++i)
            sum += outputFromInput[j - i] * x[i];

        y[j] = sum;
    }

    const auto bandInput = (bandFromInput[0] * x[0] + bandFromInput[1] * x[1]) + (bandFromInput[2] * x[2] + bandFromInput[3] * x[3]);
    const auto lowInput = (lowFromInput[0] * x[0] + lowFromInput[1] * x[1]) + (lowFromInput[2] * x[2] + lowFromInput[3] * x[3]);
    const auto nextBand = (bandFromBand * band + bandFromLow * low) + bandInput;
    const auto nextLow = low + ((lowStep * low + lowFromBand * band) + lowInput);
    band = nextBand;
    low = nextLow;
}

template <int stages>
[[gnu::always_inline]] inline void DelayCore::FilterLanes<stages>::process (const Lanes (&x)[4], Lanes (&y)[4], typename StereoLanes::Lanes<stages>::Int lanes) noexcept
{
    const auto oldBand = band, oldLow = low;
    process (x, y);
    band = SimdLanes::select (lanes, band, oldBand);
    low = SimdLanes::select (lanes, low, oldLow);
}

template <int stages>
[[gnu::always_inline]] inline void DelayCore::QuadUp<stages>::process (Float<stages> sides, Float<stages>& first, Float<stages>& second) noexcept
{
    const auto o = outer.process (pick<0, 0, 1, 1> (sides));
    first = inner.process (pick<0, 0, 2, 2> (o));
    second = inner.process (pick<1, 1, 3, 3> (o));
}

template <int stages>
[[gnu::always_inline]] inline DelayCore::Float<stages> DelayCore::QuadDown<stages>::process (Float<stages> first, Float<stages> second) noexcept
{
    const auto y0 = inner.process (first);
    const auto y1 = inner.process (second);
    const auto r = (pick<1, 3, 5, 7> (y0, y1) + pick<0, 2, 4, 6> (y0, y1)) * 0.5f;
    const auto z = outer.process (pick<0, 2, 1, 3> (r));
    return (pick<1, 3, 1, 3> (z) + pick<0, 2, 0, 2> (z)) * 0.5f;
}

DelayCore::DelayCore (const SampleRateConstants& c)
    : DelayLine (c),
      loopSmoother (c),
      colourSmoother (c),
      feedbackFilter (c),
      dcBlocker (c, dcBlockerHz),
      analogLowPass (c, analogLowPassHz),
      tone (c, SecondOrderFilter::bandPass, toneHz, 1.0f),
      highPassL (c, StateVariableFilter::highPass),
      lowPassL (c, StateVariableFilter::lowPass),
      highPassR (c, StateVariableFilter::highPass),
      lowPassR (c, StateVariableFilter::lowPass)
{
    for (auto* up : { &loop.clipperUp, &output.up })
        up->outer.coefficient = up->inner.coefficient = StereoLanes::halfBandCoefficients<1> (true);

    for (auto* down : { &loop.clipperDown, &output.down })
        down->outer.coefficient = down->inner.coefficient = StereoLanes::halfBandCoefficients<1> (false);

    DelayCore::prepare (44100.0, 1024, 2.0);
}

void DelayCore::prepare (double rate, int blockSize, double maximumSeconds)
{
    DelayLine::prepare (rate, blockSize, maximumSeconds);

    resetRings();
    silentRun = maximumLength;
    resetLoop();

    for (auto* f : { &highPassL, &lowPassL, &highPassR, &lowPassR })
    {
        f->setResonance (0.53f);
        f->prepare (filterOversampling);
    }

    tone.prepare();

    loopSmoother.setBase (loopSmootherBase);
    colourSmoother.reset();
    lengthCoefficient = constants.smoothing * lengthSmoothing;
    settle();

    feedbackFilter.prepare();
    dcBlocker.prepare();
    analogLowPass.prepare();
    dcBlocker.setCutoff (dcBlockerHz);
    analogLowPass.setCutoff (analogLowPassHz);

    for (int s = 0; s < 2; ++s)
        setFeedback (s, feedback[(std::size_t) s]);
}

void DelayCore::settle() noexcept
{
    setSmootherTargets();
    loopSmoother.jump();
    colourSmoother.jump();
    lengthStage1 = lengthStage2 = { leftLength, rightLength };
}

void DelayCore::resetLoop() noexcept
{
    loop.loopL = loop.loopR = 0.0f;

    for (auto* up : { &loop.clipperUp, &output.up })
    {
        up->outer.reset();
        up->inner.reset();
    }

    for (auto* down : { &loop.clipperDown, &output.down })
    {
        down->inner.reset();
        down->outer.reset();
    }

    loop.feedbackFilter.reset();
    loop.analogState = {};
    loop.dcState = {};
    output.filters.band = output.filters.low = Float4 {};
    output.toneX1 = output.toneX2 = output.toneY1 = output.toneY2 = Float4 {};
}

void DelayCore::setFeedback (int side, float value) noexcept
{
    const auto v = std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;
    feedback[(std::size_t) side] = v;
    loopGain[(std::size_t) side] = loopGainScale * v * v;
}

void DelayCore::setSmootherTargets() noexcept
{
    loopSmoother.setTargets (loopGain[0], loopGain[1], pan[0], pan[1]);
    colourSmoother.setTargets (colour[0], colour[1], 0.0f, 0.0f);
}

void DelayCore::advanceLengths() noexcept
{
    const double target[2] = { leftLength, rightLength };

    for (std::size_t s = 0; s < 2; ++s)
    {
        lengthStage1[s] += (target[s] - lengthStage1[s]) * lengthCoefficient;
        lengthStage2[s] += (lengthStage1[s] - lengthStage2[s]) * lengthCoefficient;
    }
}

bool DelayCore::lengthsSettled() const noexcept
{
    const double target[2] = { leftLength, rightLength };

    for (std::size_t s = 0; s < 2; ++s)
    {
        const auto next1 = lengthStage1[s] + (target[s] - lengthStage1[s]) * lengthCoefficient;
        const auto next2 = lengthStage2[s] + (lengthStage1[s] - lengthStage2[s]) * lengthCoefficient;

        if (next1 != lengthStage1[s] || next2 != lengthStage2[s])
            return false;
    }

    return true;
}

void DelayCore::advanceWriteIndex() noexcept
{
    if (++writeIndex == maximumLength + guardSamples)
        writeIndex = guardSamples;
}

double DelayCore::readLength (double length) const noexcept
{
    return std::clamp (length, shortestRead, (double) maximumLength - shortestRead);
}

float DelayCore::readInterpolated (const float* buffer, int writePosition, double length) const noexcept
{
    auto position = (double) writePosition - length;
    if (position < 0.0)
        position += maximumLength;

    const auto i = (int) position;
    const auto fraction = (float) (position - i);
    return buffer[i] + (buffer[i + 1] - buffer[i]) * fraction;
}

// The loop's steps, each inlined where it runs, so that its states stay in registers.
template <int stages>
[[gnu::always_inline]] inline DelayCore::Float<stages> DelayCore::colourStep (OnePoleLanes<stages>& analogState, OnePoleLanes<stages>& dcState,
                                                                              const LoopSettings<stages>& settings, Float<stages> y) noexcept
{
    using StereoLanes::narrow;
    using StereoLanes::widen;

    if (settings.anyAnalog)
    {
        const auto held = analogState.state;
        const auto mixed = (narrow (analogState.process (SimdLanes::finiteOrZero (widen (y)), settings.analogGain)) + y) * 0.5f;

        // A stage without the analog low-pass keeps its state for when it comes back.
        if (settings.allAnalog)
        {
            y = mixed;
        }
        else
        {
            y = SimdLanes::select (settings.analogLanes, mixed, y);
            analogState.state = SimdLanes::select (settings.analogSides, analogState.state, held);
        }
    }

    y -= narrow (dcState.process (SimdLanes::finiteOrZero (widen (y)), settings.dcGain));

    // Two extreme neighbours in the ring can overflow the read or the DC blocker's difference;
    // such a sample is taken as silence before it reaches a recursive stage.
    return SimdLanes::finiteOrZero (y);
}

template <int stages>
[[gnu::always_inline]] inline DelayCore::Float<stages> DelayCore::clipStep (QuadUp<stages>& clipperUp, QuadDown<stages>& clipperDown, Float<stages> sides) noexcept
{
    Float<stages> first, second;
    clipperUp.process (sides, first, second);
    auto y = clipperDown.process (softClip (first), softClip (second));

    // A side that has run away starts again from silence.
    if (! SimdLanes::allFinite (y))
    {
        for (int stage = 0; stage < stages; ++stage)
        {
            for (int side = 0; side < 2; ++side)
            {
                if (! std::isfinite (y[4 * stage + side]))
                {
                    for (auto* half : { &clipperUp.outer, &clipperUp.inner, &clipperDown.inner, &clipperDown.outer })
                        half->resetSide (side, stage);

                    y[4 * stage + side] = y[4 * stage + side + 2] = 0.0f;
                }
            }
        }
    }

    return y;
}

template <int stages>
[[gnu::always_inline]] inline void DelayCore::runLoop (LoopStates<stages>& loop, const LoopSettings<stages>& settings,
                                                       const PerStage<const ChunkSteps*, stages>& steps, const PerStage<ChunkValues*, stages>& values, int count) noexcept
{
    // Step by step over the chunk: each step holds only its own states, few enough to stay in
    // registers, and waits only on them.
    PerStage<const float*, stages> readL;
    PerStage<const float*, stages> readR;

    for (int stage = 0; stage < stages; ++stage)
    {
        readL[stage] = steps[stage]->readL;
        readR[stage] = steps[stage]->readR;
    }

    Float<stages> coloured[chunkSize];
    auto analogState = loop.analogState;
    auto dcState = loop.dcState;

    for (int k = 0; k < count; ++k)
        coloured[k] = colourStep (analogState, dcState, settings, sidesOf<stages> (readL, readR, k));

    loop.analogState = analogState;
    loop.dcState = dcState;

    auto keep = [&values] (int k, Float<stages> sides) __attribute__ ((always_inline))
    {
        for (int stage = 0; stage < stages; ++stage)
        {
            values[stage]->loopL[k] = sides[4 * stage];
            values[stage]->loopR[k] = sides[4 * stage + 1];
        }
    };

    auto clipperUp = loop.clipperUp;
    auto clipperDown = loop.clipperDown;

    if (settings.feedbackFilterOn)
    {
        // The clipped samples wait here for the feedback low-pass's own pass.
        auto& clipped = coloured;

        for (int k = 0; k < count; ++k)
            clipped[k] = clipStep (clipperUp, clipperDown, coloured[k]);

        auto feedbackLowPass = loop.feedbackFilter;

        for (int k = 0; k < count; ++k)
            keep (k, feedbackLowPass.process (clipped[k], settings.feedbackGain));

        loop.feedbackFilter = feedbackLowPass;
    }
    else
    {
        for (int k = 0; k < count; ++k)
            keep (k, clipStep (clipperUp, clipperDown, coloured[k]));
    }

    loop.clipperUp = clipperUp;
    loop.clipperDown = clipperDown;
}

template <int stages>
[[gnu::always_inline]] inline void DelayCore::renderOutput (OutputStates<stages>& output, const ToneCoefficients<stages>& t,
                                                            const PerStage<const ChunkValues*, stages>& values,
                                                            const PerStage<float*, stages>& outL, const PerStage<float*, stages>& outR, int count) noexcept
{
    // One pass over the chunk, a base sample at a time: sample k is up-sampled and high-passed
    // while the low-pass lanes, one sample behind, filter sample k - 1, which then goes down to
    // the base rate. Each stage waits only on its own states, so the processor overlaps them.
    // The first and last steps move only the lanes that have an input.
    // Named references into a local copy rather than a structured binding: lambdas may capture
    // bindings only from C++20 on, and clang holds to that.
    auto local = output;
    auto& outputUp = local.up;
    auto& outputDown = local.down;
    auto& outputFilters = local.filters;
    auto& toneX1 = local.toneX1;
    auto& toneX2 = local.toneX2;
    auto& toneY1 = local.toneY1;
    auto& toneY2 = local.toneY2;

    PerStage<const float*, stages> loopL;
    PerStage<const float*, stages> loopR;

    for (int stage = 0; stage < stages; ++stage)
    {
        loopL[stage] = values[stage]->loopL;
        loopR[stage] = values[stage]->loopR;
    }

    // Sample k's sub-samples (lanes left, right) beside what the high-pass gave the step before.
    Float<stages> in[4], filtered[4] {};

    auto upSample = [&] (int k) __attribute__ ((always_inline))
    {
        Float<stages> early, late;
        outputUp.process (sidesOf<stages> (loopL, loopR, k), early, late);
        in[0] = pick<0, 2, 4, 5> (early, filtered[0]);
        in[1] = pick<1, 3, 4, 5> (early, filtered[1]);
        in[2] = pick<0, 2, 4, 5> (late, filtered[2]);
        in[3] = pick<1, 3, 4, 5> (late, filtered[3]);
    };

    auto downSample = [&] (int k) __attribute__ ((always_inline))
    {
        // The low-passed sub-samples (s0, s1) and (s2, s3) of each side as (left, left, right, right).
        const auto y = outputDown.process (pick<2, 6, 3, 7> (filtered[0], filtered[1]), pick<2, 6, 3, 7> (filtered[2], filtered[3]));

        // Colour: the tone band-pass of each side, added in proportion.
        const auto toned = t.b0 * y + t.b1 * toneX1 + t.b2 * toneX2 + t.c1 * toneY1 - t.c2 * toneY2;
        toneX2 = toneX1;
        toneX1 = y;
        toneY2 = toneY1;
        toneY1 = toned;

        for (int stage = 0; stage < stages; ++stage)
        {
            const auto& v = *values[stage];
            const auto yL = y[4 * stage] + toned[4 * stage] * v.colourL[k];
            const auto yR = y[4 * stage + 1] + toned[4 * stage + 1] * v.colourR[k];

            const auto panL = v.panL[k];
            const auto panR = v.panR[k];
            outL[stage][k] = (2.0f - panL) * 0.5f * yL + (2.0f - panR) * 0.5f * yR;
            outR[stage][k] = panL * 0.5f * yL + panR * 0.5f * yR;
        }
    };

    const auto highPassLanes = StereoLanes::lanesOf<stages> (-1, -1, 0, 0);
    const auto lowPassLanes = StereoLanes::lanesOf<stages> (0, 0, -1, -1);

    upSample (0);
    outputFilters.process (in, filtered, highPassLanes);

    for (int k = 1; k < count; ++k)
    {
        upSample (k);
        outputFilters.process (in, filtered);
        downSample (k - 1);
    }

    for (int j = 0; j < 4; ++j)
        in[j] = pick<0, 0, 4, 5> (Float<stages> {}, filtered[j]);

    outputFilters.process (in, filtered, lowPassLanes);
    downSample (count - 1);

    output = local;
}

DelayCore::ToneCoefficients<1> DelayCore::toneCoefficients() const noexcept
{
    const auto t = tone.getCoefficients();
    const auto all = [] (float x) { return Float4 { x, x, x, x }; };
    return { all (t.b0), all (t.b1), all (t.b2), all (t.c1), all (t.c2) };
}

DelayCore::LoopSettings<1> DelayCore::beginCall() noexcept
{
    tone.updateCoefficients();
    setSmootherTargets();

    if (feedbackFilterOn)
        feedbackFilter.setCutoff (feedbackFilterHz);

    // The frequencies hold for the whole call, so setting them once gives the per-sample result.
    highPassL.setFrequency (highPassHz[0]);
    lowPassL.setFrequency (lowPassHz[0]);
    highPassR.setFrequency (highPassHz[1]);
    lowPassR.setFrequency (lowPassHz[1]);

    output.filters.setCoefficients (highPassL.getCoefficients(), highPassR.getCoefficients(),
                                    lowPassL.getCoefficients(), lowPassR.getCoefficients());
    silentRun = 0;

    const auto analogLanes = analogFeedbackOn ? -1 : 0;
    const auto both = [] (double x) { return Double2 { x, x }; };

    return { analogFeedbackOn, analogFeedbackOn, feedbackFilterOn,
             StereoLanes::lanesOf<1> (analogLanes, analogLanes, analogLanes, analogLanes),
             SimdLanes::Long2 { analogLanes, analogLanes },
             both (analogLowPass.getGain()), both (dcBlocker.getGain()), both (feedbackFilter.getGain()) };
}

void DelayCore::readChunk (ChunkSteps& steps, int count) const noexcept
{
    for (int k = 0; k < count; ++k)
    {
        steps.readL[k] = readInterpolated (bufferL.data(), steps.writeAt[k], steps.lengthL[k]);
        steps.readR[k] = readInterpolated (bufferR.data(), steps.writeAt[k], steps.lengthR[k]);
    }
}

void DelayCore::writeChunk (const ChunkSteps& steps, const ChunkValues& values, float lastL, float lastR,
                            const float* inL, const float* inR, int count) noexcept
{
    for (int k = 0; k < count; ++k)
        writeLoop (steps, k, inL[k], inR[k], k == 0 ? lastL : values.loopL[k - 1], k == 0 ? lastR : values.loopR[k - 1]);
}

void DelayCore::runChunk (LoopStates<1>& states, const LoopSettings<1>& settings, const ToneCoefficients<1>& colourBandPass,
                          ChunkSteps& steps, ChunkValues& values, Channels channels, int count) noexcept
{
    // A read reaches the sample after its position: when every length exceeds the chunk, no
    // read of the chunk reaches a sample the chunk writes, and the reads, the loop and the
    // writes can each run over the whole chunk. Shorter delays go sample by sample.
    if (readsBeforeChunk (steps, count))
    {
        readChunk (steps, count);
        const auto lastL = states.loopL, lastR = states.loopR;
        runLoop<1> (states, settings, { &steps }, { &values }, count);
        states.loopL = values.loopL[count - 1];
        states.loopR = values.loopR[count - 1];
        writeChunk (steps, values, lastL, lastR, channels.inL, channels.inR, count);
    }
    else
    {
        for (int k = 0; k < count; ++k)
        {
            writeLoop (steps, k, channels.inL[k], channels.inR[k], states.loopL, states.loopR);
            const Float4 reads { readInterpolated (bufferL.data(), steps.writeAt[k], steps.lengthL[k]),
                                 readInterpolated (bufferR.data(), steps.writeAt[k], steps.lengthR[k]), 0.0f, 0.0f };
            auto sides = clipStep (states.clipperUp, states.clipperDown, colourStep (states.analogState, states.dcState, settings, reads));

            if (settings.feedbackFilterOn)
                sides = states.feedbackFilter.process (sides, settings.feedbackGain);

            states.loopL = values.loopL[k] = sides[0];
            states.loopR = values.loopR[k] = sides[1];
        }
    }

    renderOutput<1> (output, colourBandPass, { &values }, { channels.outL }, { channels.outR }, count);
}

void DelayCore::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const auto settings = beginCall();
    const auto colourBandPass = toneCoefficients();
    auto states = loop;
    ChunkSteps steps;
    ChunkValues values;

    for (int start = 0; start < n; start += chunkSize)
    {
        const auto count = std::min (chunkSize, n - start);
        planChunk (steps, values, count);
        runChunk (states, settings, colourBandPass, steps, values, { inL + start, inR + start, outL + start, outR + start }, count);
    }

    loop = states;
}

VORNAXEL_WIDE_TARGET void DelayCore::runLoopPair (LoopStates<1>& firstStates, const ChunkSteps& firstSteps, ChunkValues& firstValues,
                                                  LoopStates<1>& secondStates, const ChunkSteps& secondSteps, ChunkValues& secondValues,
                                                  const LoopSettings<2>& settings, int count) noexcept
{
    auto loop = StereoLanes::joinStates<LoopStates<2>> (firstStates, secondStates);
    runLoop<2> (loop, settings, { &firstSteps, &secondSteps }, { &firstValues, &secondValues }, count);
    StereoLanes::splitStates (loop, firstStates, secondStates);
}

VORNAXEL_WIDE_TARGET void DelayCore::renderOutputPair (DelayCore& first, const ChunkValues& firstValues, Channels firstChannels,
                                                       DelayCore& second, const ChunkValues& secondValues, Channels secondChannels,
                                                       const ToneCoefficients<2>& tone, int count) noexcept
{
    auto output = StereoLanes::joinStates<OutputStates<2>> (first.output, second.output);
    renderOutput<2> (output, tone, { &firstValues, &secondValues }, { firstChannels.outL, secondChannels.outL },
                     { firstChannels.outR, secondChannels.outR }, count);
    StereoLanes::splitStates (output, first.output, second.output);
}

void DelayCore::runChunkPair (DelayCore& first, LoopStates<1>& firstStates, ChunkSteps& firstSteps, ChunkValues& firstValues, Channels firstChannels,
                              DelayCore& second, LoopStates<1>& secondStates, ChunkSteps& secondSteps, ChunkValues& secondValues, Channels secondChannels,
                              const LoopSettings<2>& settings, const ToneCoefficients<2>& tone, int count) noexcept
{
    // The reads and writes are narrow code. They stay outside the wide functions, which leave
    // the registers' upper halves cleared when they return: narrow code that runs while those
    // are still in use waits on them, and took several times as long.
    first.readChunk (firstSteps, count);
    second.readChunk (secondSteps, count);

    const auto firstLastL = firstStates.loopL, firstLastR = firstStates.loopR;
    const auto secondLastL = secondStates.loopL, secondLastR = secondStates.loopR;
    runLoopPair (firstStates, firstSteps, firstValues, secondStates, secondSteps, secondValues, settings, count);

    firstStates.loopL = firstValues.loopL[count - 1];
    firstStates.loopR = firstValues.loopR[count - 1];
    secondStates.loopL = secondValues.loopL[count - 1];
    secondStates.loopR = secondValues.loopR[count - 1];

    first.writeChunk (firstSteps, firstValues, firstLastL, firstLastR, firstChannels.inL, firstChannels.inR, count);
    second.writeChunk (secondSteps, secondValues, secondLastL, secondLastR, secondChannels.inL, secondChannels.inR, count);

    renderOutputPair (first, firstValues, firstChannels, second, secondValues, secondChannels, tone, count);
}

void DelayCore::processPair (DelayCore& first, Channels firstChannels, DelayCore& second, Channels secondChannels, int n) noexcept
{
    const auto firstSettings = first.beginCall();
    const auto secondSettings = second.beginCall();
    auto firstStates = first.loop;
    auto secondStates = second.loop;
    ChunkSteps firstSteps, secondSteps;
    ChunkValues firstValues, secondValues;

    // Side by side, every lane runs as it would alone; the feedback low-pass is on or off for both.
    const bool sideBySide = SimdLanes::wideLanesAvailable() && firstSettings.feedbackFilterOn == secondSettings.feedbackFilterOn;

    const LoopSettings<2> settings { firstSettings.anyAnalog || secondSettings.anyAnalog,
                                     firstSettings.allAnalog && secondSettings.allAnalog,
                                     firstSettings.feedbackFilterOn,
                                     StereoLanes::join (firstSettings.analogLanes, secondSettings.analogLanes),
                                     StereoLanes::join (firstSettings.analogSides, secondSettings.analogSides),
                                     StereoLanes::join (firstSettings.analogGain, secondSettings.analogGain),
                                     StereoLanes::join (firstSettings.dcGain, secondSettings.dcGain),
                                     StereoLanes::join (firstSettings.feedbackGain, secondSettings.feedbackGain) };

    const auto firstTone = first.toneCoefficients(), secondTone = second.toneCoefficients();
    const ToneCoefficients<2> tone { StereoLanes::join (firstTone.b0, secondTone.b0), StereoLanes::join (firstTone.b1, secondTone.b1),
                                     StereoLanes::join (firstTone.b2, secondTone.b2), StereoLanes::join (firstTone.c1, secondTone.c1),
                                     StereoLanes::join (firstTone.c2, secondTone.c2) };

    for (int start = 0; start < n; start += chunkSize)
    {
        const auto count = std::min (chunkSize, n - start);
        const Channels firstChunk { firstChannels.inL + start, firstChannels.inR + start, firstChannels.outL + start, firstChannels.outR + start };
        const Channels secondChunk { secondChannels.inL + start, secondChannels.inR + start, secondChannels.outL + start, secondChannels.outR + start };

        first.planChunk (firstSteps, firstValues, count);
        second.planChunk (secondSteps, secondValues, count);

        if (sideBySide && readsBeforeChunk (firstSteps, count) && readsBeforeChunk (secondSteps, count))
        {
            runChunkPair (first, firstStates, firstSteps, firstValues, firstChunk,
                          second, secondStates, secondSteps, secondValues, secondChunk, settings, tone, count);
        }
        else
        {
            first.runChunk (firstStates, firstSettings, firstTone, firstSteps, firstValues, firstChunk, count);
            second.runChunk (secondStates, secondSettings, secondTone, secondSteps, secondValues, secondChunk, count);
        }
    }

    first.loop = firstStates;
    second.loop = secondStates;
}

void DelayCore::planChunk (ChunkSteps& steps, ChunkValues& values, int count) noexcept
{
    // Settled smoothers and lengths are the same at every step: they are then not stepped.
    const bool smoothing = ! (loopSmoother.isSettled() && colourSmoother.isSettled());
    const bool gliding = ! lengthsSettled();
    auto shortest = (double) maximumLength;

    for (int k = 0; k < count; ++k)
    {
        if (smoothing)
        {
            loopSmoother.advance();
            colourSmoother.advance();
        }

        if (gliding)
            advanceLengths();

        steps.gainL[k] = loopSmoother[0];
        steps.gainR[k] = loopSmoother[1];
        steps.lengthL[k] = readLength (lengthStage2[0]);
        steps.lengthR[k] = readLength (lengthStage2[1]);
        steps.writeAt[k] = writeIndex;
        shortest = std::min (shortest, std::min (steps.lengthL[k], steps.lengthR[k]));
        advanceWriteIndex();

        values.colourL[k] = colourSmoother[0];
        values.colourR[k] = colourSmoother[1];
        values.panL[k] = loopSmoother[2];
        values.panR[k] = loopSmoother[3];
    }

    steps.shortestLength = shortest;
}

void DelayCore::writeLoop (const ChunkSteps& steps, int k, float inL, float inR, float loopL, float loopR) noexcept
{
    const auto xL = sanitise (inL);
    const auto xR = sanitise (inR);
    float writeL, writeR;

    if (pingPong)
    {
        writeL = xL + steps.gainR[k] * loopR;
        writeR = xR + loopL;
    }
    else
    {
        writeL = xL + steps.gainL[k] * loopL;
        writeR = xR + steps.gainR[k] * loopR;
    }

    const auto w = steps.writeAt[k];
    bufferL[(std::size_t) w] = writeL;
    bufferR[(std::size_t) w] = writeR;

    if (w >= maximumLength)
    {
        bufferL[(std::size_t) (w - maximumLength)] = writeL;
        bufferR[(std::size_t) (w - maximumLength)] = writeR;
    }
}

void DelayCore::writeSilence (int n) noexcept
{
    // Once a whole ring of silence has been written there is nothing left to clear.
    const auto toClear = std::min (n, std::max (0, maximumLength - silentRun));
    silentRun = std::min (maximumLength, silentRun + n);
    const auto end = maximumLength + guardSamples;
    auto remaining = toClear;

    while (remaining > 0)
    {
        const auto count = std::min (remaining, end - writeIndex);
        std::fill_n (bufferL.data() + writeIndex, count, 0.0f);
        std::fill_n (bufferR.data() + writeIndex, count, 0.0f);

        const auto guardFrom = std::max (writeIndex, maximumLength);
        const auto guardTo = writeIndex + count;

        if (guardFrom < guardTo)
        {
            std::fill_n (bufferL.data() + guardFrom - maximumLength, guardTo - guardFrom, 0.0f);
            std::fill_n (bufferR.data() + guardFrom - maximumLength, guardTo - guardFrom, 0.0f);
        }

        remaining -= count;
        writeIndex += count;
        if (writeIndex == end)
            writeIndex = guardSamples;
    }

    // The positions past the cleared span are silent already; only the write index moves on.
    const auto skipped = (n - toClear) % maximumLength;
    writeIndex += skipped;
    if (writeIndex >= end)
        writeIndex -= maximumLength;
}

void DelayCore::advanceIdle (int n) noexcept
{
    int k = 0;

    // Step sample by sample while anything still glides; the rest is the same as one bulk move.
    for (; k < n && ! (loopSmoother.isSettled() && colourSmoother.isSettled() && lengthsSettled()); ++k)
    {
        loopSmoother.advance();
        colourSmoother.advance();
        advanceLengths();
        writeSilence (1);
    }

    writeSilence (n - k);
}
