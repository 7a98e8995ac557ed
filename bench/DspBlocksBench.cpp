// The delay's building blocks, each on 48 kHz stereo. The counter cpu_per_audio_second is the
// CPU time one second of audio costs (shown as a time: "3.1ms" is 3.1 ms of CPU per second).

#include "effect/dsp/DelayCore.h"
#include "effect/dsp/InputDrive.h"
#include "effect/dsp/PreDelayCore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
    // Every stage is prepared at this rate, and reportAudioTime turns iterations into audio
    // seconds with it, so both must use the same value.
    constexpr double rate = 48000.0;
    // Each benchmark below that takes a block argument runs once for each of these sizes, counted
    // in samples per channel.
    const std::vector<long> blockSizes { 32, 512, 4096 };

    struct Audio
    {
        // The inputs are filled with noise and the outputs start zeroed. The fixed seed 1 gives
        // every case and every run the same input.
        explicit Audio (int n) : left ((std::size_t) n), right ((std::size_t) n), outLeft ((std::size_t) n), outRight ((std::size_t) n)
        {
            std::mt19937 random (1);
            std::uniform_real_distribution<float> noise (-0.25f, 0.25f);
            for (std::size_t i = 0; i < left.size(); ++i)
            {
                left[i] = noise (random);
                right[i] = noise (random);
            }
        }

        // The stages that take separate outputs read left and right and write outLeft and
        // outRight. InputDriveStereo instead uses the out buffers as in-place copies of the
        // inputs.
        std::vector<float> left, right, outLeft, outRight;
    };

    void reportAudioTime (benchmark::State& state, int blockSize)
    {
        // A rate counter divides by CPU time; inverted, it is CPU time per second of audio.
        const double audioSeconds = (double) state.iterations() * blockSize / rate;
        // Example: 1000 iterations of 512 samples is 512000 / 48000 ≈ 10.67 s of audio. If those
        // took 0.032 s of CPU, the counter reads about 3 ms per audio second.
        state.counters["cpu_per_audio_second"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    // A DelayCore with times of 0.25 and 0.375, a feedback of 0.5 on both sides and filters at 40
    // Hz and 22 kHz. allOptions also turns on the feedback filter, analog feedback, ping-pong and
    // full colour, so those paths are timed too.
    struct DelayStage
    {
        explicit DelayStage (bool allOptions)
            : constants (rate), core (std::make_unique<DelayCore> (constants))
        {
            core->setLeftTime (0.25);
            core->setRightTime (0.375);
            core->setFeedback (0, 0.5f);
            core->setFeedback (1, 0.5f);
            core->setPan (0, 0.0f);
            core->setPan (1, 2.0f);
            core->setHighPassFrequency (0, 40.0f);
            core->setHighPassFrequency (1, 40.0f);
            core->setLowPassFrequency (0, 22000.0f);
            core->setLowPassFrequency (1, 22000.0f);

            if (allOptions)
            {
                core->setFeedbackFilter (true);
                core->setFeedbackFilterFrequency (4000.0f);
                core->setAnalogFeedback (true);
                core->setPingPong (true);
                core->setColour (0, 1.0f);
                core->setColour (1, 1.0f);
            }

            // prepare comes after every setter. Its second argument is 4096, the largest entry in
            // blockSizes; PreDelayCoreProcess passes its own block size in this position.
            core->prepare (rate, 4096, 10.0);
        }

        SampleRateConstants constants;
        std::unique_ptr<DelayCore> core;
    };
}

static void InputDriveStereo (benchmark::State& state)
{
    // quality runs over 0 to 3 from the ArgsProduct below. The second argument of process is 0 for
    // the left buffer and 1 for the right.
    const auto quality = (int) state.range (0);
    const auto blockSize = (int) state.range (1);
    InputDrive drive;
    Audio audio (blockSize);

    for (auto _ : state)
    {
        // process writes in place, so copying the inputs first gives every pass the same noise.
        // The copy happens inside the timed loop and is counted.
        audio.outLeft = audio.left;
        audio.outRight = audio.right;
        drive.process (quality, 0, audio.outLeft.data(), blockSize);
        drive.process (quality, 1, audio.outRight.data(), blockSize);
        benchmark::DoNotOptimize (audio.outLeft.data());
        benchmark::DoNotOptimize (audio.outRight.data());
    }

    reportAudioTime (state, blockSize);
}
BENCHMARK (InputDriveStereo)->ArgNames ({ "quality", "block" })->ArgsProduct ({ { 0, 1, 2, 3 }, blockSizes });

static void DelayCoreProcess (benchmark::State& state)
{
    const auto blockSize = (int) state.range (1);
    // Argument 0 chooses allOptions and argument 1 the block size.
    DelayStage stage (state.range (0) != 0);
    Audio audio (blockSize);

    for (auto _ : state)
    {
        // The same input block is fed on every iteration, so the delay lines fill with repeats of
        // one block.
        stage.core->process (audio.left.data(), audio.right.data(), audio.outLeft.data(), audio.outRight.data(), blockSize);
        benchmark::DoNotOptimize (audio.outLeft.data());
    }

    reportAudioTime (state, blockSize);
}
BENCHMARK (DelayCoreProcess)->ArgNames ({ "allOptions", "block" })->ArgsProduct ({ { 0, 1 }, blockSizes });

// Two stages, as the plug-in runs its first echo and its repeats: one after the other, or side by
// side where the processor allows.
static void DelayCorePair (benchmark::State& state)
{
    const auto blockSize = (int) state.range (1);
    const bool sideBySide = state.range (0) != 0;
    DelayStage first (false), second (false);
    Audio audio (blockSize), secondAudio (blockSize);

    for (auto _ : state)
    {
        if (sideBySide)
        {
            // processPair takes both cores and their buffer sets in one call. Both read the same
            // input, and each writes to its own outputs.
            DelayCore::processPair (*first.core, { audio.left.data(), audio.right.data(), audio.outLeft.data(), audio.outRight.data() },
                                    *second.core, { audio.left.data(), audio.right.data(), secondAudio.outLeft.data(), secondAudio.outRight.data() },
                                    blockSize);
        }
        else
        {
            // The one-after-the-other case uses the same two cores and buffers, with two separate
            // process calls.
            first.core->process (audio.left.data(), audio.right.data(), audio.outLeft.data(), audio.outRight.data(), blockSize);
            second.core->process (audio.left.data(), audio.right.data(), secondAudio.outLeft.data(), secondAudio.outRight.data(), blockSize);
        }

        benchmark::DoNotOptimize (audio.outLeft.data());
        benchmark::DoNotOptimize (secondAudio.outLeft.data());
    }

    reportAudioTime (state, blockSize);
}
BENCHMARK (DelayCorePair)->ArgNames ({ "sideBySide", "block" })->ArgsProduct ({ { 0, 1 }, blockSizes });

static void DelayCoreIdle (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    DelayStage stage (false);
    // (int) (20 * rate) is 960000 samples, advanced once before timing starts.
    stage.core->advanceIdle ((int) (20 * rate));      // the smoothers come to rest

    // Only advanceIdle is timed. It takes no audio buffers, so no Audio is built here.
    for (auto _ : state)
        stage.core->advanceIdle (blockSize);

    reportAudioTime (state, blockSize);
}
BENCHMARK (DelayCoreIdle)->ArgName ("block")->ArgsProduct ({ blockSizes });

static void PreDelayCoreProcess (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    // constants is created before stage and outlives it, since locals are destroyed in reverse
    // order.
    SampleRateConstants constants (rate);
    auto stage = std::make_unique<PreDelayCore> (constants);
    stage->setLeftTime (0.25);
    stage->setRightTime (0.375);
    // Unlike DelayStage, prepare receives this benchmark's own block size rather than 4096.
    stage->prepare (rate, blockSize, 10.0);
    Audio audio (blockSize);

    for (auto _ : state)
    {
        stage->process (audio.left.data(), audio.right.data(), audio.outLeft.data(), audio.outRight.data(), blockSize);
        benchmark::DoNotOptimize (audio.outLeft.data());
    }

    reportAudioTime (state, blockSize);
}
BENCHMARK (PreDelayCoreProcess)->ArgName ("block")->ArgsProduct ({ blockSizes });
