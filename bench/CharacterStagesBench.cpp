// The delay models' character stages, the decimator and the pitch stage, on 48 kHz stereo. The
// counter cpu_ms_per_audio_s is the CPU time one second of audio costs, in milliseconds.

#include "effect/dsp/Decimator.h"
#include "effect/dsp/PitchShifter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    struct Audio
    {
        Audio() : left ((size_t) blockSize), right ((size_t) blockSize)
        {
            std::mt19937 random (1);
            std::uniform_real_distribution<float> noise (-0.25f, 0.25f);
            for (size_t i = 0; i < left.size(); ++i)
            {
                left[i] = noise (random);
                right[i] = noise (random);
            }
        }

        // The stages work in place; refilling from the source keeps the input the same each block.
        void refill (const Audio& source)
        {
            left = source.left;
            right = source.right;
        }

        std::vector<float> left, right;
    };

    void reportAudioTime (benchmark::State& state)
    {
        const double audioKiloseconds = (double) state.iterations() * blockSize / rate / 1000.0;
        state.counters["cpu_ms_per_audio_s"] = benchmark::Counter (audioKiloseconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    std::unique_ptr<Decimator> makeDecimator (double hz, bool imagesFilter, double levels)
    {
        auto d = std::make_unique<Decimator>();
        d->prepare (rate);
        d->setImagesFilter (imagesFilter);
        d->setRate (hz);
        d->setQuantisationLevels (levels);
        return d;
    }

    struct PitchPair
    {
        PitchPair() : constants (rate), left (constants), right (constants)
        {
            for (auto* p : { &left, &right })
            {
                p->setDepth (20.0f);
                p->setWobbleRate (15.0f);
                p->setFadeRegion (0.15f * 6.2831855f);
            }
        }

        SampleRateConstants constants;
        PitchShifter left, right;
    };
}

// Holding at the host's rate is the dearest case: 32 kernel taps per side on every sample.
static void DecimatorProcess (benchmark::State& state)
{
    const bool holdEverySample = state.range (0) != 0;
    auto decimator = makeDecimator (holdEverySample ? rate : 8000.0, ! holdEverySample, 255.0);
    const Audio source;
    Audio audio;

    for (auto _ : state)
    {
        audio.refill (source);
        decimator->process (audio.left.data(), audio.right.data(), blockSize);
        benchmark::DoNotOptimize (audio.left.data());
    }

    reportAudioTime (state);
}
BENCHMARK (DecimatorProcess)->ArgName ("holdEverySample")->Arg (0)->Arg (1);

static void PitchShifterStereo (benchmark::State& state)
{
    PitchPair pitch;
    const Audio source;
    Audio audio;

    for (auto _ : state)
    {
        audio.refill (source);
        pitch.left.process (audio.left.data(), blockSize);
        pitch.right.process (audio.right.data(), blockSize);
        benchmark::DoNotOptimize (audio.left.data());
    }

    reportAudioTime (state);
}
BENCHMARK (PitchShifterStereo);

// Both stages in the order the core runs them, with the decimator at its dearest.
static void PitchThenDecimator (benchmark::State& state)
{
    PitchPair pitch;
    auto decimator = makeDecimator (rate, false, 255.0);
    const Audio source;
    Audio audio;

    for (auto _ : state)
    {
        audio.refill (source);
        pitch.left.process (audio.left.data(), blockSize);
        pitch.right.process (audio.right.data(), blockSize);
        decimator->process (audio.left.data(), audio.right.data(), blockSize);
        benchmark::DoNotOptimize (audio.left.data());
    }

    reportAudioTime (state);
}
BENCHMARK (PitchThenDecimator);

// Once the first instance has built the kernel, another costs only its own few kilobytes.
static void DecimatorConstruction (benchmark::State& state)
{
    const Decimator first;
    benchmark::DoNotOptimize (&first);

    for (auto _ : state)
    {
        auto another = std::make_unique<Decimator>();
        benchmark::DoNotOptimize (another.get());
    }
}
BENCHMARK (DecimatorConstruction);
