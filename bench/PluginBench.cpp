// The whole plug-in as a host runs it: the audio processor over the real product, with the
// factory packages installed, on 48 kHz stereo noise in blocks of 512. The counter
// cpu_ms_per_audio_s is the CPU time one second of audio costs, in milliseconds. Targets on
// one core in Release: the default state <= 8, Normal with the pitch stage and the decimator
// off <= 5, Ultra with every stage on <= 14, silence <= 0.1.

#include "tests/effect/VornaxelProductRig.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    enum Setting
    {
        defaultState = 0,
        defaultStateWithEditorTraffic,
        normalStagesOff,
        ultraEveryStageOn,
        silence
    };

    void reportAudioTime (benchmark::State& state)
    {
        const double audioKiloseconds = (double) state.iterations() * blockSize / rate / 1000.0;
        state.counters["cpu_ms_per_audio_s"] = benchmark::Counter (audioKiloseconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void applySetting (vornaxel_product_test::ProductRig& rig, int setting)
    {
        switch (setting)
        {
            case normalStagesOff:
                rig.setText (34, "Off");
                rig.setText (41, "Off");
                break;

            case ultraEveryStageOn:
                rig.setQuality ("Ultra");
                rig.setText (13, "On");         // analog feedback
                rig.setText (34, "On");         // decimator, its images filter on in the default model
                rig.setText (41, "On");         // pitch, with some depth on both sides
                rig.setText (42, "40");
                rig.setText (43, "60");
                rig.setText (46, "On");         // feedback filter
                break;

            default:
                break;
        }
    }
}

static void PluginProcess (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto setting = (int) state.range (0);

    vornaxel_product_test::ProductRig rig;
    applySetting (rig, setting);
    rig.prepare (rate, blockSize);

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    source.clear();

    if (setting != silence)
    {
        std::mt19937 random (1);
        std::uniform_real_distribution<float> noise (-0.25f, 0.25f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                source.setSample (channel, i, noise (random));
    }

    juce::MidiBuffer midi;
    auto& processor = *rig.processor;

    // The editor's traffic: a knob dragged a step every block, as "Feedback Left" moves.
    auto& dragged = rig.parameter (11);
    int dragStep = 0;

    auto processBlock = [&]
    {
        if (setting == defaultStateWithEditorTraffic)
        {
            dragStep = (dragStep + 1) % 200;
            dragged.setValue (20.0f + 0.1f * (float) (dragStep < 100 ? dragStep : 200 - dragStep), true);
        }

        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
    };

    // Silence: the gate is closed by then, so what is measured is the idle engine.
    if (setting == silence)
        for (int i = 0; i < 20 * (int) rate / blockSize; ++i)
            processBlock();

    for (auto _ : state)
    {
        processBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    if (setting == silence && rig.core().isActive())
        state.SkipWithError ("the gate did not close");

    reportAudioTime (state);
}

BENCHMARK (PluginProcess)
    ->ArgName ("setting")
    ->Arg (defaultState)
    ->Arg (defaultStateWithEditorTraffic)
    ->Arg (normalStagesOff)
    ->Arg (ultraEveryStageOn)
    ->Arg (silence)
    ->Unit (benchmark::kMicrosecond);
