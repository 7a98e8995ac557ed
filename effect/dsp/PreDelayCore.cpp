/*
 * Delays both sides by whole samples read behind one write index. prepare sizes and clears the
 * rings and snaps the smoothed lengths to their targets; process then smooths the lengths, writes
 * each sample and reads it back.
 */
#include "effect/dsp/PreDelayCore.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double lengthSmoothing = 3.0e-4;
}

PreDelayCore::PreDelayCore (const SampleRateConstants& c)
    : DelayLine (c)
{
    // Qualified so that this class's prepare runs, leaving the buffers allocated and cleared
    // before the first process call.
    PreDelayCore::prepare (44100.0, 1024, 2.0);
}

void PreDelayCore::prepare (double rate, int blockSize, double maximumSeconds)
{
    DelayLine::prepare (rate, blockSize, maximumSeconds);

    resetRings();
    lengthCoefficient = constants.smoothing * lengthSmoothing;
    settle();
}

void PreDelayCore::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const double target[2] = { leftLength, rightLength };
    const auto longest = maximumLength - 1;
    const auto end = maximumLength + guardSamples;

    auto read = [&] (const std::vector<float>& buffer, double length)
    {
        auto index = writeIndex - std::min ((int) length, longest);
        if (index < 0)
            index += maximumLength;
        return buffer[(std::size_t) index];
    };

    for (int k = 0; k < n; ++k)
    {
        // Targets are read once per block; each sample closes lengthCoefficient of the remaining
        // gap.
        smoothedLength[0] += (target[0] - smoothedLength[0]) * lengthCoefficient;
        smoothedLength[1] += (target[1] - smoothedLength[1]) * lengthCoefficient;

        const auto xL = std::isfinite (inL[k]) ? inL[k] : 0.0f;
        const auto xR = std::isfinite (inR[k]) ? inR[k] : 0.0f;
        bufferL[(std::size_t) writeIndex] = xL;
        bufferR[(std::size_t) writeIndex] = xR;

        // Slots from maximumLength up to end are copied into the guard slots at the start, so both
        // copies of a ring position stay equal.
        if (writeIndex >= maximumLength)
        {
            bufferL[(std::size_t) (writeIndex - maximumLength)] = xL;
            bufferR[(std::size_t) (writeIndex - maximumLength)] = xR;
        }

        outL[k] = read (bufferL, smoothedLength[0]);
        outR[k] = read (bufferR, smoothedLength[1]);

        if (++writeIndex == end)
            writeIndex = guardSamples;
    }
}
