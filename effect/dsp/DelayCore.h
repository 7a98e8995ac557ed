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

    Sides are 0 (left) and 1 (right) and run side by side in vector lanes; two stages can run
    side by side in vectors twice as wide (processPair), each lane through the same operations as
    alone. Everything but prepare is free of allocation.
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

    /** A stage's inputs and outputs for processPair; the inputs may be the outputs. */
    struct Channels
    {
        const float* inL;
        const float* inR;
        float* outL;
        float* outR;
    };

    /** Two stages over the same n samples, with the result of a call of process on each. Where
        both read further back than a chunk and the processor has 256-bit registers, their loops
        and output filters run side by side in the lanes of wider vectors. */
    static void processPair (DelayCore& first, Channels firstChannels, DelayCore& second, Channels secondChannels, int n) noexcept;

    /** Advances the smoothers and the write position over n samples of silence, without running
        the loop or the filters. */
    void advanceIdle (int n) noexcept;

    /** The smoothed settings and lengths take the values set at once, as a preparation gives
        them: for a start on values that never played. */
    void settle() noexcept;

private:
    using Float4 = SimdLanes::Float4;
    template <int stages> using Float = typename StereoLanes::Lanes<stages>::Float;
    template <int stages> using Double = typename StereoLanes::Lanes<stages>::Double;
    template <int stages> using HalfBandLanes = StereoLanes::HalfBandLanes<stages>;
    template <int stages> using OnePoleLanes = StereoLanes::OnePoleLanes<stages>;
    /** An array of one T per stage. */
    template <typename T, int stages> using PerStage = T[(std::size_t) stages];

    // The states below are written for one stage (stages = 1), or for two stages side by side in
    // vectors twice as wide (stages = 2). A stage's left and right travel between the steps in
    // its lanes 0 and 1 (a "sides" vector).

    template <int stages>
    struct QuadUp
    {
        HalfBandLanes<stages> outer, inner;

        /** Gives (s0, s1) and (s2, s3) of each side as (left, left, right, right). */
        void process (Float<stages> sides, Float<stages>& first, Float<stages>& second) noexcept;

        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            HalfBandLanes<stages>::zip (fn, each.outer...);
            HalfBandLanes<stages>::zip (fn, each.inner...);
        }
    };

    template <int stages>
    struct QuadDown
    {
        HalfBandLanes<stages> inner, outer;

        /** Gives each side in lanes 0 and 1, and again in 2 and 3. */
        Float<stages> process (Float<stages> first, Float<stages> second) noexcept;

        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            HalfBandLanes<stages>::zip (fn, each.inner...);
            HalfBandLanes<stages>::zip (fn, each.outer...);
        }
    };

    /** The high-pass and the low-pass state-variable filters of both sides in one vector: lanes
        (high-pass left, high-pass right, low-pass left, low-pass right). A step takes the four
        sub-samples of one base sample at once; the low-pass lanes run one step behind, on what
        the high-pass lanes gave the step before. */
    template <int stages>
    struct FilterLanes
    {
        using Lanes = Float<stages>;

        // The states after four sub-samples, and each sub-sample's output, written straight in
        // terms of the states before them and the four inputs.
        Lanes bandFromBand {}, bandFromLow {}, lowFromBand {}, lowStep {};
        Lanes bandFromInput[4] {}, lowFromInput[4] {};
        Lanes outputFromBand[4] {}, outputFromLow[4] {};
        Lanes outputFromInput[4] {};     // by the distance from the input to the output
        Lanes band {}, low {};
        std::array<StateVariableFilter::Coefficients, 4> source {};     // what the factors were worked out from

        void setCoefficients (const StateVariableFilter::Coefficients& highPassLeft, const StateVariableFilter::Coefficients& highPassRight,
                              const StateVariableFilter::Coefficients& lowPassLeft, const StateVariableFilter::Coefficients& lowPassRight) noexcept;

        /** Four sub-samples of every lane; gives the high-pass in lanes 0, 1 and the low-pass in
            2, 3. */
        void process (const Lanes (&x)[4], Lanes (&y)[4]) noexcept;

        /** The same for the lanes a mask selects; the other lanes keep their states. */
        void process (const Lanes (&x)[4], Lanes (&y)[4], typename StereoLanes::Lanes<stages>::Int lanes) noexcept;

        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            fn (each.bandFromBand...);
            fn (each.bandFromLow...);
            fn (each.lowFromBand...);
            fn (each.lowStep...);
            fn (each.bandFromInput...);
            fn (each.lowFromInput...);
            fn (each.outputFromBand...);
            fn (each.outputFromLow...);
            fn (each.outputFromInput...);
            fn (each.band...);
            fn (each.low...);
        }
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
    template <int stages>
    struct LoopStates
    {
        QuadUp<stages> clipperUp;
        QuadDown<stages> clipperDown;
        StereoLanes::DoubleRateLowPass<stages> feedbackFilter;
        OnePoleLanes<stages> analogState, dcState;
        float loopL = 0.0f, loopR = 0.0f;   // of a single stage: the last loop state

        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            QuadUp<stages>::zip (fn, each.clipperUp...);
            QuadDown<stages>::zip (fn, each.clipperDown...);
            StereoLanes::DoubleRateLowPass<stages>::zip (fn, each.feedbackFilter...);
            OnePoleLanes<stages>::zip (fn, each.analogState...);
            OnePoleLanes<stages>::zip (fn, each.dcState...);
        }
    };

    /** What the loop reads of the settings, fixed for one call. */
    template <int stages>
    struct LoopSettings
    {
        bool anyAnalog, allAnalog, feedbackFilterOn;
        typename StereoLanes::Lanes<stages>::Int analogLanes;
        typename StereoLanes::Lanes<stages>::Long analogSides;
        Double<stages> analogGain, dcGain, feedbackGain;
    };

    /** The states of the output side, likewise copied for a chunk. */
    template <int stages>
    struct OutputStates
    {
        QuadUp<stages> up;
        QuadDown<stages> down;
        FilterLanes<stages> filters;
        Float<stages> toneX1 {}, toneX2 {}, toneY1 {}, toneY2 {};

        template <typename Fn, typename... Each>
        static void zip (Fn&& fn, Each&... each)
        {
            QuadUp<stages>::zip (fn, each.up...);
            QuadDown<stages>::zip (fn, each.down...);
            FilterLanes<stages>::zip (fn, each.filters...);
            fn (each.toneX1...);
            fn (each.toneX2...);
            fn (each.toneY1...);
            fn (each.toneY2...);
        }
    };

    /** The colour band-pass's coefficients, in each stage's lanes. */
    template <int stages>
    struct ToneCoefficients
    {
        Float<stages> b0, b1, b2, c1, c2;
    };

    /** Sets the filters for a call of process and gives what its loop reads of the settings. */
    LoopSettings<1> beginCall() noexcept;
    [[nodiscard]] ToneCoefficients<1> toneCoefficients() const noexcept;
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
    /** Whether every read of a planned chunk lies before the samples the chunk writes. */
    static bool readsBeforeChunk (const ChunkSteps& steps, int count) noexcept     { return steps.shortestLength > (double) count; }
    /** A planned chunk, its loop, its writes and its output. */
    void runChunk (LoopStates<1>& states, const LoopSettings<1>& settings, const ToneCoefficients<1>& colourBandPass,
                   ChunkSteps& steps, ChunkValues& values, Channels channels, int count) noexcept;
    /** Two stages' planned chunks that both read before them, side by side. */
    static void runChunkPair (DelayCore& first, LoopStates<1>& firstStates, ChunkSteps& firstSteps, ChunkValues& firstValues, Channels firstChannels,
                              DelayCore& second, LoopStates<1>& secondStates, ChunkSteps& secondSteps, ChunkValues& secondValues, Channels secondChannels,
                              const LoopSettings<2>& settings, const ToneCoefficients<2>& tone, int count) noexcept;
    static void runLoopPair (LoopStates<1>& firstStates, const ChunkSteps& firstSteps, ChunkValues& firstValues,
                             LoopStates<1>& secondStates, const ChunkSteps& secondSteps, ChunkValues& secondValues,
                             const LoopSettings<2>& settings, int count) noexcept;
    static void renderOutputPair (DelayCore& first, const ChunkValues& firstValues, Channels firstChannels,
                                  DelayCore& second, const ChunkValues& secondValues, Channels secondChannels,
                                  const ToneCoefficients<2>& tone, int count) noexcept;
    void readChunk (ChunkSteps& steps, int count) const noexcept;
    void writeChunk (const ChunkSteps& steps, const ChunkValues& values, float lastL, float lastR, const float* inL, const float* inR, int count) noexcept;
    /** Writes sample k of a chunk: the input plus the scaled loop state of the sample before. */
    void writeLoop (const ChunkSteps& steps, int k, float inL, float inR, float loopL, float loopR) noexcept;

    template <int stages>
    static Float<stages> colourStep (OnePoleLanes<stages>& analogState, OnePoleLanes<stages>& dcState, const LoopSettings<stages>& settings, Float<stages> reads) noexcept;
    template <int stages>
    static Float<stages> clipStep (QuadUp<stages>& clipperUp, QuadDown<stages>& clipperDown, Float<stages> sides) noexcept;
    /** The loop over a chunk whose reads are all made, step by step. */
    template <int stages>
    static void runLoop (LoopStates<stages>& loop, const LoopSettings<stages>& settings,
                         const PerStage<const ChunkSteps*, stages>& steps, const PerStage<ChunkValues*, stages>& values, int count) noexcept;
    template <int stages>
    static void renderOutput (OutputStates<stages>& output, const ToneCoefficients<stages>& tone, const PerStage<const ChunkValues*, stages>& values,
                              const PerStage<float*, stages>& outL, const PerStage<float*, stages>& outR, int count) noexcept;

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

    LoopStates<1> loop;
    OutputStates<1> output;

    int silentRun = 0;      // samples of silence written since the last audio
    std::array<float, 2> colour {};
    std::array<float, 2> pan { 0.0f, 2.0f };

    bool pingPong = false;
    bool feedbackFilterOn = false;
    bool analogFeedbackOn = false;
    float feedbackFilterHz = 1000.0f;
};
