#include "effect/dsp/DelayCore.h"

#include "effect/dsp/HalfBandStage.h"

#include <algorithm>
#include <cmath>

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

    using StereoLanes::downCoefficients;
    using StereoLanes::upCoefficients;

    /** Identity within +-0.75, above it 0.75 + 0.25 tanh (4 (x - 0.75)), mirrored below. */
    inline float softClip (float x) noexcept
    {
        if (x > 0.75f)
            return 1.0f - 0.5f / (std::exp (8.0f * (x - 0.75f)) + 1.0f);

        if (x < -0.75f)
            return -0.5f - 0.5f / (std::exp (8.0f * x + 6.0f) + 1.0f);

        return x;
    }

    inline Float4 softClip (Float4 x) noexcept
    {
        const auto outside = (x > 0.75f) | (x < -0.75f);

        if (outside[0] | outside[1] | outside[2] | outside[3])
            for (int i = 0; i < 4; ++i)
                x[i] = softClip (x[i]);

        return x;
    }

    inline float sanitise (float x) noexcept
    {
        return std::isfinite (x) ? x : 0.0f;
    }

    inline Double2 widen (Float4 x) noexcept        { return Double2 { x[0], x[1] }; }
    inline Float4 narrow (Double2 x) noexcept       { return Float4 { (float) x[0], (float) x[1], 0.0f, 0.0f }; }
}

void DelayCore::FilterLanes::setCoefficients (const StateVariableFilter::Coefficients& highPassLeft, const StateVariableFilter::Coefficients& highPassRight,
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
[[gnu::always_inline]] inline void DelayCore::FilterLanes::process (const Float4 (&x)[4], Float4 (&y)[4]) noexcept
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

void DelayCore::FilterLanes::process (const Float4 (&x)[4], Float4 (&y)[4], SimdLanes::Int4 lanes) noexcept
{
    const auto oldBand = band, oldLow = low;
    process (x, y);
    band = (Float4) (((SimdLanes::Int4) band & lanes) | ((SimdLanes::Int4) oldBand & ~lanes));
    low = (Float4) (((SimdLanes::Int4) low & lanes) | ((SimdLanes::Int4) oldLow & ~lanes));
}

void DelayCore::QuadUp::process (float left, float right, Float4& first, Float4& second) noexcept
{
    const auto o = outer.process (Float4 { left, left, right, right });
    first = inner.process (Float4 { o[0], o[0], o[2], o[2] });
    second = inner.process (Float4 { o[1], o[1], o[3], o[3] });
}

void DelayCore::QuadDown::process (Float4 first, Float4 second, float& left, float& right) noexcept
{
    const auto y0 = inner.process (first);
    const auto y1 = inner.process (second);
    const auto r = (Float4 { y0[1], y0[3], y1[1], y1[3] } + Float4 { y0[0], y0[2], y1[0], y1[2] }) * 0.5f;
    const auto z = outer.process (Float4 { r[0], r[2], r[1], r[3] });
    left = (z[1] + z[0]) * 0.5f;
    right = (z[3] + z[2]) * 0.5f;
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
        up->outer.coefficient = up->inner.coefficient = upCoefficients;

    for (auto* down : { &loop.clipperDown, &output.down })
        down->outer.coefficient = down->inner.coefficient = downCoefficients;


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
    setSmootherTargets();
    loopSmoother.jump();
    colourSmoother.jump();

    lengthCoefficient = constants.smoothing * lengthSmoothing;
    lengthStage1 = lengthStage2 = { leftLength, rightLength };

    feedbackFilter.prepare();
    dcBlocker.prepare();
    analogLowPass.prepare();
    dcBlocker.setCutoff (dcBlockerHz);
    analogLowPass.setCutoff (analogLowPassHz);

    for (int s = 0; s < 2; ++s)
        setFeedback (s, feedback[(std::size_t) s]);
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
[[gnu::always_inline]] inline Float4 DelayCore::colourStep (OnePoleLanes& analogState, OnePoleLanes& dcState, const LoopSettings& settings,
                                                            float readL, float readR) noexcept
{
    Float4 y { readL, readR, 0.0f, 0.0f };

    if (settings.analogFeedbackOn)
        y = (narrow (analogState.process (SimdLanes::finiteOrZero (widen (y)), settings.analogGain)) + y) * 0.5f;

    y -= narrow (dcState.process (SimdLanes::finiteOrZero (widen (y)), settings.dcGain));

    // Two extreme neighbours in the ring can overflow the read or the DC blocker's difference;
    // such a sample is taken as silence before it reaches a recursive stage.
    return SimdLanes::finiteOrZero (y);
}

[[gnu::always_inline]] inline void DelayCore::clipStep (QuadUp& clipperUp, QuadDown& clipperDown, Float4 y, float& loopL, float& loopR) noexcept
{
    Float4 first, second;
    clipperUp.process (y[0], y[1], first, second);
    clipperDown.process (softClip (first), softClip (second), loopL, loopR);

    if (! std::isfinite (loopL + loopR))
    {
        for (int side = 0; side < 2; ++side)
        {
            auto& value = side == 0 ? loopL : loopR;

            if (! std::isfinite (value))
            {
                for (auto* half : { &clipperUp.outer, &clipperUp.inner, &clipperDown.inner, &clipperDown.outer })
                    half->resetSide (side);

                value = 0.0f;
            }
        }
    }
}

[[gnu::always_inline]] inline void DelayCore::runLoop (LoopStates& loop, const LoopSettings& settings, float readL, float readR) noexcept
{
    clipStep (loop.clipperUp, loop.clipperDown, colourStep (loop.analogState, loop.dcState, settings, readL, readR), loop.loopL, loop.loopR);

    if (settings.feedbackFilterOn)
        loop.feedbackFilter.process (loop.loopL, loop.loopR, settings.feedbackGain);
}

void DelayCore::runLoop (LoopStates& loop, const LoopSettings& settings, const ChunkSteps& steps, ChunkValues& values, int count) noexcept
{
    // Step by step over the chunk: each step holds only its own states, few enough to stay in
    // registers, and waits only on them.
    Float4 coloured[chunkSize];
    auto analogState = loop.analogState;
    auto dcState = loop.dcState;

    for (int k = 0; k < count; ++k)
        coloured[k] = colourStep (analogState, dcState, settings, steps.readL[k], steps.readR[k]);

    loop.analogState = analogState;
    loop.dcState = dcState;

    auto clipperUp = loop.clipperUp;
    auto clipperDown = loop.clipperDown;

    for (int k = 0; k < count; ++k)
        clipStep (clipperUp, clipperDown, coloured[k], values.loopL[k], values.loopR[k]);

    loop.clipperUp = clipperUp;
    loop.clipperDown = clipperDown;

    if (settings.feedbackFilterOn)
    {
        auto feedbackLowPass = loop.feedbackFilter;

        for (int k = 0; k < count; ++k)
            feedbackLowPass.process (values.loopL[k], values.loopR[k], settings.feedbackGain);

        loop.feedbackFilter = feedbackLowPass;
    }

    loop.loopL = values.loopL[count - 1];
    loop.loopR = values.loopR[count - 1];
}

void DelayCore::renderOutput (const ChunkValues& values, int count, float* outL, float* outR) noexcept
{
    // One pass over the chunk, a base sample at a time: sample k is up-sampled and high-passed
    // while the low-pass lanes, one sample behind, filter sample k - 1, which then goes down to
    // the base rate. Each stage waits only on its own states, so the processor overlaps them.
    // The first and last steps move only the lanes that have an input.
    auto [outputUp, outputDown, outputFilters, toneX1, toneX2, toneY1, toneY2] = output;
    const auto t = tone.getCoefficients();

    // Sample k's sub-samples (lanes left, right) beside what the high-pass gave the step before.
    Float4 in[4], filtered[4] {};

    auto upSample = [&] (int k)
    {
        Float4 early, late;
        outputUp.process (values.loopL[k], values.loopR[k], early, late);
        in[0] = Float4 { early[0], early[2], filtered[0][0], filtered[0][1] };
        in[1] = Float4 { early[1], early[3], filtered[1][0], filtered[1][1] };
        in[2] = Float4 { late[0], late[2], filtered[2][0], filtered[2][1] };
        in[3] = Float4 { late[1], late[3], filtered[3][0], filtered[3][1] };
    };

    auto downSample = [&] (int k)
    {
        // The low-passed sub-samples (s0, s1) and (s2, s3) of each side as (left, left, right, right).
        float yL, yR;
        outputDown.process (Float4 { filtered[0][2], filtered[1][2], filtered[0][3], filtered[1][3] },
                            Float4 { filtered[2][2], filtered[3][2], filtered[2][3], filtered[3][3] }, yL, yR);

        // Colour: the tone band-pass of each side, added in proportion.
        const Float4 x { yL, yR, 0.0f, 0.0f };
        const auto toned = t.b0 * x + t.b1 * toneX1 + t.b2 * toneX2 + t.c1 * toneY1 - t.c2 * toneY2;
        toneX2 = toneX1;
        toneX1 = x;
        toneY2 = toneY1;
        toneY1 = toned;
        yL += toned[0] * values.colourL[k];
        yR += toned[1] * values.colourR[k];

        const auto panL = values.panL[k];
        const auto panR = values.panR[k];
        outL[k] = (2.0f - panL) * 0.5f * yL + (2.0f - panR) * 0.5f * yR;
        outR[k] = panL * 0.5f * yL + panR * 0.5f * yR;
    };

    constexpr SimdLanes::Int4 highPassLanes { -1, -1, 0, 0 };
    constexpr SimdLanes::Int4 lowPassLanes { 0, 0, -1, -1 };

    upSample (0);
    outputFilters.process (in, filtered, highPassLanes);

    for (int k = 1; k < count; ++k)
    {
        upSample (k);
        outputFilters.process (in, filtered);
        downSample (k - 1);
    }

    for (int j = 0; j < 4; ++j)
        in[j] = Float4 { 0.0f, 0.0f, filtered[j][0], filtered[j][1] };

    outputFilters.process (in, filtered, lowPassLanes);
    downSample (count - 1);

    output = { outputUp, outputDown, outputFilters, toneX1, toneX2, toneY1, toneY2 };
}

void DelayCore::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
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

    const LoopSettings settings { analogFeedbackOn, feedbackFilterOn,
                                  analogLowPass.getGain(), dcBlocker.getGain(), feedbackFilter.getGain() };
    auto states = loop;
    ChunkSteps steps;
    ChunkValues values;

    for (int start = 0; start < n; start += chunkSize)
    {
        const auto count = std::min (chunkSize, n - start);
        planChunk (steps, values, count);

        // A read reaches the sample after its position: when every length exceeds the chunk, no
        // read of the chunk reaches a sample the chunk writes, and the reads, the loop and the
        // writes can each run over the whole chunk. Shorter delays go sample by sample.
        if (steps.shortestLength > (double) count)
        {
            for (int k = 0; k < count; ++k)
            {
                steps.readL[k] = readInterpolated (bufferL.data(), steps.writeAt[k], steps.lengthL[k]);
                steps.readR[k] = readInterpolated (bufferR.data(), steps.writeAt[k], steps.lengthR[k]);
            }

            const auto lastL = states.loopL, lastR = states.loopR;
            runLoop (states, settings, steps, values, count);

            for (int k = 0; k < count; ++k)
                writeLoop (steps, k, inL[start + k], inR[start + k],
                           k == 0 ? lastL : values.loopL[k - 1], k == 0 ? lastR : values.loopR[k - 1]);
        }
        else
        {
            for (int k = 0; k < count; ++k)
            {
                writeLoop (steps, k, inL[start + k], inR[start + k], states.loopL, states.loopR);
                runLoop (states, settings, readInterpolated (bufferL.data(), steps.writeAt[k], steps.lengthL[k]),
                         readInterpolated (bufferR.data(), steps.writeAt[k], steps.lengthR[k]));
                values.loopL[k] = states.loopL;
                values.loopR[k] = states.loopR;
            }
        }

        renderOutput (values, count, outL + start, outR + start);
    }

    loop = states;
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
