#pragma once

#include "effect/dsp/PolyphaseOversampler.h"

#include <array>

/** The hyperbolic-tangent drive at the head of the wet path, at the base rate ("Draft") or
    oversampled 4, 8 or 16 times so its harmonics do not fold back.

    Owns the oversamplers of every quality for a left and a right channel. A change of quality
    resets none of them: a quality picks up from whatever its rings held when it was last used.
*/
class InputDrive
{
public:
    enum Quality
    {
        draft = 0,
        normal,
        high,
        ultra
    };

    /** Builds the six oversamplers (allocates). */
    InputDrive();

    /** Saturates n samples of a channel (0 left, 1 right) in place. The samples already carry
        the input gain. A sample that is not a number is taken as silence; any other sample,
        infinite ones included, gives a finite result within -1..1. */
    void process (int quality, int channel, float* samples, int n) noexcept;

    /** Clears every oversampler's rings, as in a new drive. */
    void reset() noexcept;

    /** The base-rate tangent, 1 - 2 / (exp (2 x) + 1). */
    [[nodiscard]] static float saturate (float x) noexcept;

    /** The delay an oversampled quality adds, in base-rate samples (0 for "Draft"): taps + 1 -
        1 / factor, so 16.75, 16.875 and 32.9375. */
    [[nodiscard]] static double getLatency (int quality) noexcept;

    /** Factor and taps per phase of a quality (1 and 0 for "Draft"). */
    [[nodiscard]] static int getFactor (int quality) noexcept;
    [[nodiscard]] static int getTaps (int quality) noexcept;

    /** Tangent of count sub-samples in place, count a multiple of 4: four at a time, the
        division by a reciprocal estimate refined by one Newton step. */
    static void saturateSubSamples (float* s, int count) noexcept;

private:
    [[nodiscard]] PolyphaseOversampler* getOversampler (int quality, int channel) noexcept;

    std::array<PolyphaseOversampler, 2> normalStage;
    std::array<PolyphaseOversampler, 2> highStage;
    std::array<PolyphaseOversampler, 2> ultraStage;
};
