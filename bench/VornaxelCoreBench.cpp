// The whole delay core on 48 kHz stereo, hosted as the product hosts it. The counter
// cpu_per_audio_second is the CPU time one second of audio costs. Targets, in milliseconds, on one
// core in Release: "Normal" at default settings <= 10, "Ultra" <= 40, "Ultra" with the pitch
// stage and the decimator <= 40, silence with the gate closed <= 0.2.

#include "tests/effect/VornaxelCoreRig.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
    constexpr double rate = 48000.0;

    enum Setting
    {
        stagesOff = 0,
        pitchAndDecimator,
        silentGateClosed
    };

    void reportAudioTime (benchmark::State& state, int blockSize)
    {
        const double audioSeconds = (double) state.iterations() * blockSize / rate;
        state.counters["cpu_per_audio_second"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    /** The table's default settings (feedback 55 %, full wet, unity gains) with 300 ms of delay. */
    void applyDefaults (vornaxel_core_test::Rig& rig)
    {
        rig.setNormalised (11, 0.5f);
        rig.setNormalised (12, 0.5f);
        rig.setDelays (0.3, 0.3);
    }
}

// Arguments: quality, block size, setting.
static void CoreProcess (benchmark::State& state)
{
    const auto quality = (int) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto setting = (int) state.range (2);

    vornaxel_core_test::Rig rig;
    applyDefaults (rig);
    rig.setQuality (quality);

    if (setting == pitchAndDecimator)
    {
        rig.setSwitch (41, true);
        rig.setNormalised (42, 0.5f);
        rig.setNormalised (43, 0.7f);
        rig.setSwitch (34, true);
        rig.setItem (35, 11);
        rig.setPlain (36, 12000.0f);
        rig.setSwitch (37, true);
    }

    rig.prepare (rate, blockSize);

    std::vector<float> left ((std::size_t) blockSize), right ((std::size_t) blockSize);
    std::vector<float> sourceL ((std::size_t) blockSize), sourceR ((std::size_t) blockSize);

    if (setting != silentGateClosed)
    {
        std::mt19937 random (1);
        std::uniform_real_distribution<float> noise (-0.25f, 0.25f);
        for (std::size_t i = 0; i < sourceL.size(); ++i)
        {
            sourceL[i] = noise (random);
            sourceR[i] = noise (random);
        }
    }

    auto& core = rig.core();
    auto processBlock = [&]
    {
        std::copy (sourceL.begin(), sourceL.end(), left.begin());
        std::copy (sourceR.begin(), sourceR.end(), right.begin());
        const juce::ScopedNoDenormals noDenormals;
        const juce::ScopedLock lock (rig.product.getCoreLock());
        core.processStereo (left.data(), right.data(), left.data(), right.data(), blockSize, false);
    };

    // Silence: run until the gate has closed, then measure.
    if (setting == silentGateClosed)
        for (int i = 0; i < 20 * (int) rate / blockSize && core.isActive(); ++i)
            processBlock();

    for (auto _ : state)
    {
        processBlock();
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }

    if (setting == silentGateClosed && core.isActive())
        state.SkipWithError ("the gate did not close");

    reportAudioTime (state, blockSize);
}

BENCHMARK (CoreProcess)
    ->ArgNames ({ "quality", "block", "setting" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 32, 512, 4096 }, { stagesOff } })
    ->ArgsProduct ({ { 3 }, { 32, 512, 4096 }, { pitchAndDecimator } })
    ->ArgsProduct ({ { 1 }, { 32, 512, 4096 }, { silentGateClosed } })
    ->Unit (benchmark::kMicrosecond);
