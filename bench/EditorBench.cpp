// What an open editor costs its host: one tick of the editor's 25 ms timer, over silence (the
// meters rest, nothing is repainted) and while sound plays (the meters follow the output), and
// one paint of the whole editor at the default skin size (1180 px). Needs a display: run under
// xvfb-run.

#include "editor/VornaxelEditor.h"
#include "tests/effect/VornaxelProductRig.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    /** The product with its skins and a host window open on the editor. */
    struct OpenEditor
    {
        OpenEditor() : rig ({}, true, true)
        {
            rig.prepare (rate, blockSize);
            window.reset (rig.processor->createEditor());
        }

        ~OpenEditor()  { window.reset(); }

        VornaxelEditor& editor() const  { return dynamic_cast<VornaxelEditor&> (*rig.product().getEditor()); }
        void tick() const               { static_cast<juce::Timer&> (editor()).timerCallback(); }

        vornaxel_product_test::ProductRig rig;
        std::unique_ptr<juce::AudioProcessorEditor> window;
    };
}

static void EditorTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OpenEditor open;
    const auto playing = state.range (0) != 0;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    for (auto _ : state)
    {
        if (playing)
        {
            // A block of sound between ticks, so the levels move; its cost is not counted.
            state.PauseTiming();
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, noise (random) * (float) ((i / 64) % 2));
            open.rig.processor->processBlock (buffer, midi);
            state.ResumeTiming();
        }

        open.tick();
    }
}
BENCHMARK (EditorTick)->Arg (0)->Arg (1)->ArgName ("playing")->Unit (benchmark::kMicrosecond);

static void EditorPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    OpenEditor open;
    auto& editor = open.editor();
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    state.counters["width"] = editor.getWidth();
    state.counters["height"] = editor.getHeight();
}
BENCHMARK (EditorPaint)->Unit (benchmark::kMillisecond);
