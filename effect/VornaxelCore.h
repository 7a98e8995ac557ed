#pragma once

#include "effect/QuillstoneEffectCore.h"
#include "effect/dsp/Decimator.h"
#include "effect/dsp/DelayCore.h"
#include "effect/dsp/HalfBandStage.h"
#include "effect/dsp/InputDrive.h"
#include "effect/dsp/OnePoleFilter.h"
#include "effect/dsp/ParameterSmoother.h"
#include "effect/dsp/PitchShifter.h"
#include "effect/dsp/PreDelayCore.h"
#include "effect/dsp/StereoLanes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/**
    The delay's audio engine. Per piece of a block it runs the stereo path: input drive, the
    optional pitch and decimator stages, the first echo (stage A), the feedback path through the
    pre-delay into the repeats (stage B), the latency-compensated dry/wet mix and the output
    volume, and feeds the level meters.

    An activity gate idles the engine in silence: the stages only advance, and the output is
    exact zeros. The gate opens at the first input sample above -96 dB and closes once the
    output has stayed below it long enough for the envelopes to decay and the tail length to
    pass. Both decisions fall on exact samples, so the output does not depend on how the host
    splits its blocks.

    Threads: every call but prepare runs under the plug-in's core lock, which prepare takes
    itself. Nothing but prepare and construction allocates; the meter levels are atomics.
*/
class VornaxelCore : public QuillstoneEffectCore
{
public:
    enum Quality
    {
        draft = 0,
        normal,
        high,
        ultra
    };

    /** Latency of "Draft"; the oversampled qualities add the delay of their filters. */
    static constexpr int baseLatency = 26;
    static constexpr double maximumDelaySeconds = 10.0;

    explicit VornaxelCore (BasePlugin& plugin);

    void prepare (bool rateChanged, bool blockSizeChanged) override;
    void parameterChanged (Parameter* parameter) override;

    /** Blocks longer than the prepared maximum are processed in pieces. A sample that is not a
        finite number is taken as silence. */
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int numSamples, bool bypassed) override;

    //==============================================================================
    // Delay times, pushed by the product (side 0 left, 1 right)

    /** The time as computed and the same cut to a 0.1 ms step; the exact one applies while the
        times follow the host tempo. Follow with the side's update. */
    void setDelaySeconds (int side, double exactSeconds, double cutSeconds) noexcept;
    [[nodiscard]] double getExactDelaySeconds (int side) const noexcept;
    void updateLeftDelayTime() noexcept;
    void updateRightDelayTime() noexcept;

    /** How long the gate stays open after the output's envelopes decayed: the longer delay
        time plus a margin, so a quiet echo still on its way is not cut. */
    void setTailLength (double seconds) noexcept                { tailLength = seconds; }
    [[nodiscard]] double getTailLength() const noexcept         { return tailLength; }

    //==============================================================================
    // What the product reports to the host

    /** Any thread. */
    [[nodiscard]] int getProcessingQuality() const noexcept     { return quality.load (std::memory_order_relaxed); }
    /** Any thread: the samples the dry path is delayed by, to line up with the wet path. */
    [[nodiscard]] int getLatencySamples() const noexcept        { return latency.load (std::memory_order_relaxed); }
    [[nodiscard]] static int getLatencyForQuality (int quality) noexcept;

    /** Under the core lock: seconds the output may go on sounding after the input fell
        silent (the echoes' decay to -96 dB, the envelopes' hold and the tail length). Infinite
        while a loop gain of one or more lets the repeats sustain. */
    [[nodiscard]] double getTailSeconds() const noexcept;

    /** True while the gate is open. */
    [[nodiscard]] bool isActive() const noexcept                { return activeLeft || activeRight; }

private:
    static constexpr int dryRingSize = 128;
    static constexpr int wetRingSize = 64;
    static constexpr int initialBlockSize = 1024;
    static constexpr int longestLatency = baseLatency + 32;
    static_assert (longestLatency < dryRingSize, "a read of the latency back stays in the ring");

    void updateEnvelopeDecay() noexcept;
    void allocate (int blockSize);
    void clearRingsAndBuffers() noexcept;
    void prepareStages();
    void setSmootherTargets() noexcept;
    void settleOnValuesSet() noexcept;
    void startFromSilence();

    void processPiece (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void processBypassed (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void processIdle (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void processActive (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    void runDrive (const float* inL, const float* inR, int n) noexcept;
    void runFeedbackFilter (int n) noexcept;
    void markLoudFeedback (int n) noexcept;
    void renderOutput (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    /** Samples that can run before the gate could close, counted from the current state;
        anything loud on the way only postpones the close. */
    [[nodiscard]] int samplesBeforePossibleClose() const noexcept;
    void updateMeters (const float* outL, const float* outR, int n) noexcept;
    void decayMeters (int n) noexcept;
    void publishMeters() noexcept;

    [[nodiscard]] double secondsInUse (int side) const noexcept;
    void updatePreDelayTimes() noexcept;
    void updateSpread (double seconds) noexcept;
    void updateHighPass (int side) noexcept;
    void updateLowPass (int side) noexcept;
    void updateColour (int side) noexcept;
    void updateWetDelay() noexcept;

    DelayCore firstEcho;
    DelayCore repeats;
    PreDelayCore preDelay;
    ParameterSmoother outputSmoother;   // unused, mix left, mix right, volume
    ParameterSmoother inputSmoother;    // input gain, three unused

    // Written under the core lock, read by the product on any thread.
    std::atomic<int> latency { baseLatency };
    std::atomic<int> quality { draft };
    int wetDelay = 0;
    int allocatedBlockSize = 0;
    int dryIndex = 0;
    int wetIndex = 0;

    bool activeLeft = false, activeRight = false;
    double envelopeLeft = 0.0, envelopeRight = 0.0;
    double envelopeDecay = 1.0;
    double tailTimer = 0.0;
    double tailLength = 0.0;

    Decimator decimator;
    InputDrive drive;
    PitchShifter pitchLeft, pitchRight;

    // Stored twice over, so a read up to a ring's length back needs no wrap.
    std::array<float, 2 * dryRingSize> dryRingL {}, dryRingR {};
    std::array<float, 2 * wetRingSize> wetRingL {}, wetRingR {};

    // W0/W1: the driven signal, later the repeats; W2/W3: the first echo.
    std::vector<float> work0, work1, work2, work3;
    // Per sample, which sides of the feedback signal were loud (bit 0 left, bit 1 right).
    std::vector<std::uint8_t> loudFeedback;

    float inputGain = 1.0f;
    bool synced = true;
    bool pingPong = false;
    bool linkDelay = false;
    std::array<double, 2> exactSeconds {}, cutSeconds {};
    std::array<float, 2> feedback {};
    std::array<float, 2> userHighPass {}, userLowPass {}, userColour {};
    float internalLowPass = 0.0f, internalHighPass = 0.0f, internalColour = 0.0f;
    std::array<float, 2> phase { 1.0f, 1.0f };
    std::array<float, 2> mix {};
    float volume = 0.0f;
    bool pitchOn = false;
    bool decimatorOn = false;
    double decimatorFrequency = 0.0;
    bool imagesFilter = false;
    bool feedbackFilterOn = false;
    double feedbackFilterFrequency = 0.0;

    OnePoleFilter feedbackFilter;
    StereoLanes::DoubleRateLowPass<1> feedbackLowPass;

    std::array<double, 2> meterLast {}, meterPeak {};
    int meterDecaySteps = 0;
    double meterDecayFactor = 1.0;

    // Samples of zeros written into each ring since it last held anything else.
    int zeroDrySamples = 0, zeroWetSamples = 0;

    // Set by a start from silence until the next block: values set in between never played, so
    // the block starts on them rather than gliding in from what they replaced.
    bool startPending = true;
};
