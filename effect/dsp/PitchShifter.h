#pragma once

#include "framework/core/SampleRateConstants.h"

#include <vector>

/** Tape-like pitch drift for one channel.

    Two read heads fall behind the write position at a steady speed, which lowers the pitch by
    that fraction. A wobble clock restarts the silent head once per turn and cross-fades to it
    along a quarter cosine over the fade region at the start of the turn, so the drift never runs
    away. At depth 0 both heads read the previous sample: the stage is a one-sample delay.

    The speed depends on the depth only, so a depth sounds the same at every sample rate; the
    wobble clock runs in Hz. Construction allocates the ring; everything else is free of
    allocation, locks and system calls.
*/
class PitchShifter
{
public:
    static constexpr int ringLength = 19200;

    /** Keeps a reference to the rate constants, which must outlive the shifter. Starts at a depth
        of 100 cents, a 17 Hz wobble and a fade region of 0.15 pi. */
    explicit PitchShifter (const SampleRateConstants& constants);

    /** Drift in cents, 0..20 in use. */
    void setDepth (float cents) noexcept;
    /** Turns of the wobble clock per second. */
    void setWobbleRate (float hz) noexcept;
    /** Cross-fade length at the start of each turn, in radians of the wobble clock (0..2 pi). */
    void setFadeRegion (float radians) noexcept                 { fadeRegion = radians; }

    /** Re-derives the wobble clock's step after the constants changed; nothing is cleared. */
    void sampleRateChanged() noexcept;

    /** Starts from silence, as a new shifter does: clears the ring and puts the heads and the
        wobble clock back at their start. The settings are kept, and the clock's step is
        re-derived from the constants. */
    void reset() noexcept;

    [[nodiscard]] float processSample (float x) noexcept;

    /** In place, sample by sample. */
    void process (float* samples, int n) noexcept;

    /** Samples per sample by which a head falls behind. */
    [[nodiscard]] float getSpeed() const noexcept               { return speed; }

private:
    [[nodiscard]] float readHead (float offset) const noexcept;
    [[nodiscard]] float advanceOffset (float offset) const noexcept;

    const SampleRateConstants& constants;
    std::vector<float> ring;    // stored twice over, so the two-point read never wraps

    float depthCents = 100.0f;
    float wobbleHz = 17.0f;
    float phaseIncrement = 0.0f;
    float phaseA = 0.0f;
    float phaseB;
    float fadeRegion;
    bool headFlag = false;
    bool wrapped = false;
    float offsetA = 0.0f, offsetB = 0.0f;
    float speed = 0.0f;
    int writePosition = 0;
};
