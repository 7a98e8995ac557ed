#include "effect/dsp/DelayLine.h"

#include <algorithm>

namespace
{
    constexpr double heldLeftSeconds = 0.001;
    // A ring shorter than this could not hold even a one-sample interpolated read.
    constexpr int smallestMaximum = 4;
    constexpr double largestMaximum = 1 << 30;
}

DelayLine::DelayLine (const SampleRateConstants& c)
    : constants (c)
{
    updateLengths();
}

void DelayLine::prepare (double rate, int, double maximumSeconds)
{
    sampleRate = rate;

    // Compared as a double first, so that no product is cast to int out of its range.
    const auto samples = rate * maximumSeconds;
    maximumLength = samples >= smallestMaximum ? (int) std::min (samples, largestMaximum) : smallestMaximum;
    updateLengths();
}

void DelayLine::updateLengths() noexcept
{
    double left, right;

    if (leftTime >= spread)
    {
        left = (leftTime - spread) * sampleRate;
        right = (rightTime + spread) * sampleRate;
    }
    else
    {
        left = heldLeftSeconds * sampleRate;
        right = (rightTime + 2.0 * spread - leftTime + heldLeftSeconds) * sampleRate;
    }

    auto limit = [this] (double length)
    {
        return length > 0.0 ? std::min (length, (double) maximumLength) : 0.0;   // NaN too
    };

    leftLength = limit (left);
    rightLength = limit (right);
}

void DelayLine::resetRings()
{
    const auto needed = maximumLength + guardSamples;

    if (capacity < needed)
    {
        bufferL.assign ((std::size_t) needed, 0.0f);
        bufferR.assign ((std::size_t) needed, 0.0f);
        capacity = needed;
    }
    else
    {
        std::fill (bufferL.begin(), bufferL.end(), 0.0f);
        std::fill (bufferR.begin(), bufferR.end(), 0.0f);
    }

    writeIndex = guardSamples;
}
