// What text costs with the embedded faces as the framework uses them (able to fall back to a
// system face for characters they lack) against the bare faces: a paint of a list of preset names
// (Graphics keeps laid-out lines, so this is mostly the glyphs' drawing), the same names laid out
// afresh (as fitted text and text editors do) and their widths measured. Argument 0 is the bare
// face, 1 the framework's. The Latin figures should match; the CJK ones show what a name in a
// script the face lacks costs, drawn from a system face, against the bare face's boxes.

#include "gui/EmbeddedFonts.h"
#include "gui/FallbackTypeface.h"
#include "gui/GuiDrawing.h"
#include "gui/widgets/TextDisplay.h"

#include <benchmark/benchmark.h>

namespace
{
    const char* const latinNames[] = { "Analog Tape", "Ambient Wash", "Bright Slap", "Dark Dub", "Lo-Fi Cassette",
                                       "Ping Pong Eighths", "Rhythmic Dots", "Space Echo", "Tight Doubler", "Vocal Plate",
                                       "Wide Stereo Bloom", "Crisp Quarter Notes" };

    juce::StringArray makeNames (bool cjk)
    {
        juce::StringArray names;

        for (const auto* name : latinNames)
            names.add (cjk ? juce::String::repeatedString (juce::String::charToString (0x8a66), 6) + " " + juce::String (names.size())
                           : juce::String (name));
        return names;
    }

    juce::Font fontFor (const benchmark::State& state)
    {
        const auto framework = EmbeddedFonts::regular (14.5f);

        if (state.range (0) != 0)
            return framework;

        return juce::Font (dynamic_cast<FallbackTypeface&> (*framework.getTypefacePtr()).getPrimary()).withHeight (14.5f);
    }

    void drawNames (benchmark::State& state, bool cjk)
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        const auto font = fontFor (state);
        const auto names = makeNames (cjk);
        juce::Image image (juce::Image::ARGB, 300, 20 * names.size(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            g.setFont (font);

            for (int i = 0; i < names.size(); ++i)
                g.drawText (names[i], 5, i * 20, 290, 20, juce::Justification::centredLeft, true);
        }

        state.SetItemsProcessed (state.iterations() * names.size());
    }

    void layOutNames (benchmark::State& state, bool cjk)
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        const auto font = fontFor (state);
        const auto names = makeNames (cjk);

        for (auto _ : state)
        {
            for (const auto& name : names)
            {
                juce::GlyphArrangement line;
                line.addFittedText (font, name, 5.0f, 0.0f, 290.0f, 20.0f, juce::Justification::centredLeft, 1);
                benchmark::DoNotOptimize (line.getNumGlyphs());
            }
        }

        state.SetItemsProcessed (state.iterations() * names.size());
    }

    void measureNames (benchmark::State& state, bool cjk)
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        const auto font = fontFor (state);
        const auto names = makeNames (cjk);

        for (auto _ : state)
            for (const auto& name : names)
                benchmark::DoNotOptimize (font.getStringWidthFloat (name));

        state.SetItemsProcessed (state.iterations() * names.size());
    }
}

namespace
{
    /** A display's line in the tallest font a display takes, wide enough to hold it, painted
        into a text field's size across its glyphs: argument 0 draws it with
        juce::Graphics::drawText, 1 as the displays do. Its glyphs either stand side by side
        (words), or all stack at one place (marks of no width, which JUCE centres on their
        baseline, so the line's top is placed differently). */
    void drawTallLine (benchmark::State& state, const juce::String& text, float top)
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;
        const auto height = (float) TextDisplay::maxFontHeight;
        const auto font = EmbeddedFonts::regular (height);
        const juce::Rectangle<float> area (-8000.0f, top, 16400.0f, height);
        juce::Image image (juce::Image::ARGB, 400, 100, true, juce::SoftwareImageType());

        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);

            if (state.range (0) == 0)
                g.drawText (text, area, juce::Justification::centred, false);
            else
                drawTextLine (g, text, area, juce::Justification::centred, false);
        }
    }
}

static void TextDrawTallWords (benchmark::State& state)
{
    drawTallLine (state, "WMWMWM", -1125.0f);
}

static void TextDrawTallStackedMarks (benchmark::State& state)
{
    drawTallLine (state, juce::String::repeatedString (juce::String::charToString (0x336), (int) state.range (1)), -516.0f);
}

BENCHMARK (TextDrawTallWords)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (TextDrawTallStackedMarks)->Args ({ 0, 300 })->Args ({ 1, 300 })->Args ({ 0, 2700 })->Args ({ 1, 2700 })
    ->Unit (benchmark::kMillisecond);

static void TextDrawLatinNames (benchmark::State& state)     { drawNames (state, false); }
static void TextDrawCjkNames (benchmark::State& state)       { drawNames (state, true); }
static void TextLayOutLatinNames (benchmark::State& state)   { layOutNames (state, false); }
static void TextLayOutCjkNames (benchmark::State& state)     { layOutNames (state, true); }
static void TextMeasureLatinNames (benchmark::State& state)  { measureNames (state, false); }

BENCHMARK (TextDrawLatinNames)->Arg (0)->Arg (1);
BENCHMARK (TextDrawCjkNames)->Arg (0)->Arg (1);
BENCHMARK (TextLayOutLatinNames)->Arg (0)->Arg (1);
BENCHMARK (TextLayOutCjkNames)->Arg (0)->Arg (1);
BENCHMARK (TextMeasureLatinNames)->Arg (0)->Arg (1);
