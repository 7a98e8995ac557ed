#pragma once

#include "effect/dsp/DelayLine.h"

#include <array>
#include <vector>

/** A plain stereo delay in whole samples, no interpolation: a length change steps rather than
    glides (the lengths themselves move through a one-pole smoother). Lengths are read between 0
    and the maximum minus 1, so the oldest sample read is still in the ring.
*/
class PreDelayCore : public DelayLine
{
public:
    explicit PreDelayCore (const SampleRateConstants& constants);

    /** May allocate the buffers (kept when the new maximum fits); clears them. */
    void prepare (double rate, int blockSize, double maximumSeconds) override;

    /** n samples; the inputs may be the outputs. A sample that is not finite is stored as
        silence. */
    void process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    /** The lengths take the times set at once, as a preparation gives them. */
    void settle() noexcept                                      { smoothedLength = { leftLength, rightLength }; }

private:
    std::array<double, 2> smoothedLength {};
    double lengthCoefficient = 0.0;
};
