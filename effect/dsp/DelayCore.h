#pragma once

#include "effect/dsp/DelayLine.h"
#include "effect/dsp/OnePoleFilter.h"
#include "effect/dsp/ParameterSmoother.h"
#include "effect/dsp/SecondOrderFilter.h"
#include "effect/dsp/SimdLanes.h"
#include "effect/dsp/StateVariableFilter.h"
#include "effect/dsp/StereoLanes.h"

#include <array>
#include <vector>

/** A modelled stereo delay with feedback.

    Per sample: the input plus the scaled loop state is written to the ring; the ring is read with
    linear interpolation at the smoothed length; the read goes through the optional analog
    low-pass, a DC blocker and a soft clipper at four times the rate, and becomes the new loop
    state (after the optional feedback low-pass at twice the rate). What leaves the stage is the
    loop state through the high-pass and low-pass filters at four times the rate, the colour
    band-pass and the crossfade panner.

    Lengths glide through two cascaded one-pole smoothers, so a time change bends the pitch
    rather than jumping. Reads stay between 1 sample and the maximum minus 1, the range in which
    both interpolation points lie in the written history.

    A chunk runs step by step (reads, loop, writes, output filters), each step over the whole
    chunk, whenever the lengths exceed the chunk, so that no read needs a sample the chunk has
    still to write; a shorter delay runs sample by sample. Both give the same output.

    Sides are 0 (left) and 1 (right) and run side by side in vector lanes. Everything but
    prepare is free of allocation.
*/
class DelayCore : public DelayLine
{
public:
    explicit DelayCore (const SampleRateConstants& constants);

    /** May allocate the buffers (kept when the new maximum fits); clears every state. */
    void prepare (double rate, int blockSize, double maximumSeconds) override;

    /** Feedback value 0..1; the loop gain is 1.1 times its square. */
    void setFeedback (int side, float value) noexcept;
    [[nodiscard]] float getLoopGain (int side) const noexcept    { return loopGain[(std::size_t) side]; }

    void setHighPassFrequency (int side, float hz) noexcept     { highPassHz[(std::size_t) side] = hz; }
    void setLowPassFrequency (int side, float hz) noexcept      { lowPassHz[(std::size_t) side] = hz; }
    /** Amount of the tone band-pass added to the output, -1..3. */
    void setColour (int side, float amount) noexcept            { colour[(std::size_t) side] = amount; }
    /** 0 puts a side fully left, 1 in the centre, 2 fully right. */
    void setPan (int side, float position) noexcept             { pan[(std::size_t) side] = position; }

    /** Cross-feeds the loop: left feeds right and right feeds left, one loop gain per round
        trip. */
    void setPingPong (bool on) noexcept                         { pingPong = on; }
    void setFeedbackFilter (bool on) noexcept                   { feedbackFilterOn = on; }
    void setFeedbackFilterFrequency (float hz) noexcept         { feedbackFilterHz = hz; }
    void setAnalogFeedback (bool on) noexcept                   { analogFeedbackOn = on; }

    /** n samples; the inputs may be the outputs. A sample that is not finite is taken as
        silence. */
    void process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    /** Advances the smoothers and the write position over n samples of silence, without running
        the loop or the filters. */
    void advanceIdle (int n) noexcept;

private:
    using Float4 = SimdLanes::Float4;
    using Double2 = SimdLanes::Double2;

    using HalfBandLanes = StereoLanes::HalfBandLanes;
    using OnePoleLanes = StereoLanes::OnePoleLanes;

    struct QuadUp
    {
        HalfBandLanes outer, inner;
        /** Gives (s0, s1) and (s2, s3) of each side as (left, left, right, right). */
        void process (float left, float right, Float4& first, Float4& second) noexcept;
    };

    struct QuadDown
    {
        HalfBandLanes inner, outer;
        void process (Float4 first, Float4 second, float& left, float& right) noexcept;
    };

    /** The high-pass and the low-pass state-variable filters of both sides in one vector: lanes
        (high-pass left, high-pass right, low-pass left, low-pass right). A step takes the four
        sub-samples of one base sample at once; the low-pass lanes run one step behind, on what
        the high-pass lanes gave the step before. */
    struct FilterLanes
    {
        // The states after four sub-samples, and each sub-sample's output, written straight in
        // terms of the states before them and the four inputs.
        Float4 bandFromBand {}, bandFromLow {}, lowFromBand {}, lowStep {};
        Float4 bandFromInput[4] {}, lowFromInput[4] {};
        Float4 outputFromBand[4] {}, outputFromLow[4] {};
        Float4 outputFromInput[4] {};     // by the distance from the input to the output
        Float4 band {}, low {};
        std::array<StateVariableFilter::Coefficients, 4> source {};

        void setCoefficients (const StateVariableFilter::Coefficients& highPassLeft, const StateVariableFilter::Coefficients& highPassRight,
                              const StateVariableFilter::Coefficients& lowPassLeft, const StateVariableFilter::Coefficients& lowPassRight) noexcept;

        /** Four sub-samples of every lane; gives the high-pass in lanes 0, 1 and the low-pass in
            2, 3. */
        void process (const Float4 (&x)[4], Float4 (&y)[4]) noexcept;

        /** The same for the lanes a mask selects; the other lanes keep their states. */
        void process (const Float4 (&x)[4], Float4 (&y)[4], SimdLanes::Int4 lanes) noexcept;
    };

    /** Per sample of a chunk, what the loop pass leaves for the output pass. */
    static constexpr int chunkSize = 64;

    struct ChunkValues
    {
        float loopL[chunkSize], loopR[chunkSize];
        float colourL[chunkSize], colourR[chunkSize];
        float panL[chunkSize], panR[chunkSize];
    };

    /** Per sample of a chunk, what the loop reads and writes with. */
    struct ChunkSteps
    {
        float gainL[chunkSize], gainR[chunkSize];
        double lengthL[chunkSize], lengthR[chunkSize];     // within the readable range
        int writeAt[chunkSize];
        float readL[chunkSize], readR[chunkSize];
        double shortestLength;
    };

    /** Everything the feedback loop carries from one sample to the next. The loop works on a
        copy of it held in registers, and stores it back once per call. */
    struct LoopStates
    {
        QuadUp clipperUp;
        QuadDown clipperDown;
        StereoLanes::DoubleRateLowPass feedbackFilter;
        OnePoleLanes analogState, dcState;
        float loopL = 0.0f, loopR = 0.0f;
    };

    /** What the loop reads of the settings, fixed for one call. */
    struct LoopSettings
    {
        bool analogFeedbackOn, feedbackFilterOn;
        double analogGain, dcGain, feedbackGain;
    };

    /** The states of the output side, likewise copied for a chunk. */
    struct OutputStates
    {
        QuadUp up;
        QuadDown down;
        FilterLanes filters;
        Float4 toneX1 {}, toneX2 {}, toneY1 {}, toneY2 {};
    };

    void setSmootherTargets() noexcept;
    void advanceLengths() noexcept;
    [[nodiscard]] bool lengthsSettled() const noexcept;
    void writeSilence (int n) noexcept;
    void advanceWriteIndex() noexcept;
    void resetLoop() noexcept;
    [[nodiscard]] double readLength (double length) const noexcept;
    [[nodiscard]] float readInterpolated (const float* buffer, int writePosition, double length) const noexcept;
    /** Steps the smoothers, the lengths and the write position over a chunk, keeping what each
        sample uses. */
    void planChunk (ChunkSteps& steps, ChunkValues& values, int count) noexcept;
    /** Writes sample k of a chunk: the input plus the scaled loop state of the sample before. */
    void writeLoop (const ChunkSteps& steps, int k, float inL, float inR, float loopL, float loopR) noexcept;
    static Float4 colourStep (OnePoleLanes& analogState, OnePoleLanes& dcState, const LoopSettings& settings, float readL, float readR) noexcept;
    static void clipStep (QuadUp& clipperUp, QuadDown& clipperDown, Float4 y, float& loopL, float& loopR) noexcept;
    /** One sample of the loop. */
    static void runLoop (LoopStates& loop, const LoopSettings& settings, float readL, float readR) noexcept;
    /** The loop over a chunk whose reads are all made, step by step. */
    static void runLoop (LoopStates& loop, const LoopSettings& settings, const ChunkSteps& steps, ChunkValues& values, int count) noexcept;
    void renderOutput (const ChunkValues& values, int count, float* outL, float* outR) noexcept;

    std::array<float, 2> feedback {};
    std::array<float, 2> loopGain {};
    std::array<float, 2> highPassHz { 40.0f, 40.0f };
    std::array<float, 2> lowPassHz { 22000.0f, 22000.0f };

    ParameterSmoother loopSmoother;     // loop gain L, R, pan L, R
    ParameterSmoother colourSmoother;   // colour L, R
    double lengthCoefficient = 0.0;
    std::array<double, 2> lengthStage1 {}, lengthStage2 {};

    // These filters hold the settings and coefficients; the stage keeps the states of both sides
    // in the vector lanes below.
    OnePoleFilter feedbackFilter;
    OnePoleFilter dcBlocker;
    OnePoleFilter analogLowPass;
    SecondOrderFilter tone;
    StateVariableFilter highPassL, lowPassL, highPassR, lowPassR;

    LoopStates loop;
    OutputStates output;

    int silentRun = 0;      // samples of silence written since the last audio
    std::array<float, 2> colour {};
    std::array<float, 2> pan { 0.0f, 2.0f };

    bool pingPong = false;
    bool feedbackFilterOn = false;
    bool analogFeedbackOn = false;
    float feedbackFilterHz = 1000.0f;
};
