// The displays' line of text: drawn exactly as juce::Graphics::drawText draws it, at a cost the
// painted area bounds however tall the font and however many glyphs stack.

#include "gui/EmbeddedFonts.h"
#include "gui/GuiDrawing.h"
#include "gui/widgets/TextDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    /** The software renderer, counting the glyphs it is asked to draw and the rows of the edge
        table each one is drawn from (the table JUCE's glyph cache makes for the current font,
        which it copies for every glyph it draws). */
    struct CountingRenderer : juce::LowLevelGraphicsSoftwareRenderer
    {
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

        void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
        {
            const auto font = getFont();
            const auto height = font.getHeight();
            const std::unique_ptr<juce::EdgeTable> table (font.getTypefacePtr()->getEdgeTableForGlyph (
                glyphNumber, juce::AffineTransform::scale (height * font.getHorizontalScale(), height), height));

            ++glyphs;
            const auto tableRows = table != nullptr ? (juce::int64) table->getMaximumBounds().getHeight() : 0;
            rows += tableRows;
            mostRows = juce::jmax (mostRows, tableRows);
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
        }

        int glyphs = 0;
        juce::int64 rows = 0, mostRows = 0;
    };

    juce::Font dejaVu (float height, float kerning = 0.0f)
    {
        auto font = EmbeddedFonts::regular (height);
        font.setExtraKerningFactor (kerning);
        return font;
    }

    struct Line
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        juce::Justification justification { juce::Justification::centredLeft };
        bool ellipsis = false;
    };

    using Drawing = std::function<void (juce::Graphics&, const Line&)>;

    const Drawing byJuce = [] (juce::Graphics& g, const Line& line)
    {
        g.drawText (line.text, line.area, line.justification, line.ellipsis);
    };

    const Drawing byDisplays = [] (juce::Graphics& g, const Line& line)
    {
        drawTextLine (g, line.text, line.area, line.justification, line.ellipsis);
    };

    /** The line drawn on grey at a GUI scale, in the colour, clipped to each of the pieces in
        turn (the whole image when there are none). */
    juce::Image draw (const Drawing& drawing, const Line& line, juce::Colour colour, float scale,
                      const std::vector<juce::Rectangle<int>>& pieces = {})
    {
        juce::Image image (juce::Image::ARGB, 480, 240, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff404850));

        for (const auto& piece : pieces.empty() ? std::vector<juce::Rectangle<int>> { image.getBounds() } : pieces)
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (piece);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setFont (line.font);
            g.setColour (colour);
            drawing (g, line);
        }

        return image;
    }

    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return differing;
    }

    /** The largest difference of one channel of one pixel. */
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                for (const auto& [u, v] : { std::pair (p.getRed(), q.getRed()), std::pair (p.getGreen(), q.getGreen()),
                                            std::pair (p.getBlue(), q.getBlue()), std::pair (p.getAlpha(), q.getAlpha()) })
                    largest = juce::jmax (largest, std::abs ((int) u - (int) v));
            }

        return largest;
    }

    juce::String repeated (juce::juce_wchar c, int count)
    {
        return juce::String::repeatedString (juce::String::charToString (c), count);
    }

    struct Cost
    {
        int glyphs = 0;
        juce::int64 rows = 0, mostRows = 0;
    };

    /** What drawing the line on an image of that size costs. */
    Cost count (const Line& line, juce::Rectangle<int> imageBounds, juce::Rectangle<int> clip = {})
    {
        juce::Image image (juce::Image::ARGB, imageBounds.getWidth(), imageBounds.getHeight(), true, juce::SoftwareImageType());
        CountingRenderer renderer (image);
        juce::Graphics g (renderer);

        if (! clip.isEmpty())
            g.reduceClipRegion (clip);

        g.setFont (line.font);
        g.setColour (juce::Colours::white);
        drawTextLine (g, line.text, line.area, line.justification, line.ellipsis);
        return { renderer.glyphs, renderer.rows, renderer.mostRows };
    }
}

TEST (TextLineDrawing, DrawsExactlyAsJuceDoesAtEverySizeScaleClipAndColour)
{

    // Heights on both sides of where a glyph's table is made of the painted rows alone (a few
    // hundred device rows), up to the tallest a display takes; pieces as a partial repaint
    // clips them, so that each piece's band of rows meets the glyphs' edges.
    const float heights[] = { 9.0f, 13.0f, 24.5f, 60.0f, 180.0f, 250.0f, 300.0f, 420.0f, 900.0f, (float) TextDisplay::maxFontHeight };
    const float scales[] = { 1.0f, 1.5f, 2.0f };
    const std::vector<std::vector<juce::Rectangle<int>>> clips {
        {},
        { { 0, 0, 480, 70 }, { 0, 70, 480, 3 }, { 0, 73, 480, 167 } },
        { { 37, 91, 151, 29 }, { 300, 0, 7, 240 } },
    };
    const juce::Colour colours[] = { juce::Colours::white, juce::Colour (0xff102030), juce::Colour (0x80ff8000) };

    struct Text { const char* what; juce::String text; float kerning; juce::Justification justification; bool ellipsis; };
    const Text texts[] = {
        { "words", "Vornaxel 1.5 Ay WMq", 0.0f, juce::Justification::centred, false },
        { "digits at the tightest kerning, a dozen deep", "0123456789012345678901234567890123456789", -0.5f,
          juce::Justification::centredLeft, false },
        { "marked letters", juce::String::fromUTF8 (u8"e\u0301a\u0336\u0301o\u0308\u0301 \u00c5\u0327g"), 0.1f,
          juce::Justification::bottomRight, false },
        { "cut with dots", "A rather long name that does not fit in the display at all", 0.0f,
          juce::Justification::centredLeft, true },
    };

    int drawn = 0;

    for (const auto& text : texts)
        for (const auto height : heights)
            for (const auto scale : scales)
                for (size_t c = 0; c < clips.size(); ++c)
                {
                    const auto colour = colours[(size_t) drawn % std::size (colours)];
                    const Line line { text.text, dejaVu (height, text.kerning), { 12.0f, 20.0f, 400.0f / scale, 180.0f / scale },
                                      text.justification, text.ellipsis };
                    SCOPED_TRACE (juce::String (text.what) + " at " + juce::String (height) + ", scale " + juce::String (scale)
                                  + ", clip " + juce::String ((int) c) + ", colour " + colour.toString());

                    EXPECT_EQ (differingPixels (draw (byDisplays, line, colour, scale, clips[c]),
                                                draw (byJuce, line, colour, scale, clips[c])), 0);
                    ++drawn;
                }

    EXPECT_EQ (drawn, 4 * 10 * 3 * 3);
}

TEST (TextLineDrawing, TallGlyphsCostOnlyThePaintedRows)
{
    const auto tallest = (float) TextDisplay::maxFontHeight;
    const juce::Rectangle<int> image (0, 0, 400, 100);

    // A line of the tallest font, wide enough to hold it, painted into a text field's size:
    // JUCE would copy a table of each glyph's whole height (over a thousand rows) for each one.
    const Line words { "WMWMWM", dejaVu (tallest), { -8000.0f, -1125.0f, 16400.0f, tallest }, juce::Justification::centred };
    const auto whole = count (words, image);
    EXPECT_GE (whole.glyphs, 1);
    EXPECT_LE (whole.mostRows, 100 + 6);

    // A repaint of a strip of it costs that strip.
    const auto strip = count (words, image, { 0, 40, 400, 10 });
    EXPECT_EQ (strip.glyphs, whole.glyphs);
    EXPECT_LE (strip.mostRows, 10 + 6);

    // At a size JUCE's own tables serve, they are used, whole.
    const Line small { "WMWMWM", dejaVu (60.0f), { 5.0f, 5.0f, 390.0f, 90.0f }, juce::Justification::centred };
    const auto smallCount = count (small, image);
    EXPECT_EQ (smallCount.glyphs, 6);
    EXPECT_GE (smallCount.mostRows, 37);
}

TEST (TextLineDrawing, GlyphsStackedAtOnePlaceCostAFewLayers)
{
    const auto tallest = (float) TextDisplay::maxFontHeight;
    const juce::Rectangle<int> image (0, 0, 400, 100);

    // An extra kerning that takes back all of a glyph's width.
    const auto cancelling = [] (juce::juce_wchar c, float height)
    {
        const auto font = dejaVu (height);
        return -font.getStringWidthFloat (juce::String::charToString (c)) / height;
    };

    struct Case { const char* what; juce::String text; float height, kerning, top; };
    const Case cases[] = {
        // Marks of no width, all at one place across the painted area (JUCE centres a line of
        // no width on its baseline).
        { "overlaid strokes", repeated (0x336, 2700), tallest, 0.0f, -516.0f },
        { "acute accents", repeated (0x301, 2700), 120.0f, 0.0f, 4.0f },
        // Letters whose kerning takes back their whole width.
        { "kerned letters", repeated ('l', 2700), tallest, cancelling ('l', tallest), -1125.0f },
        { "small kerned letters", repeated ('l', 2700), 40.0f, cancelling ('l', 40.0f), 30.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Line line { c.text, dejaVu (c.height, c.kerning), { -8000.0f, c.top, 16400.0f, c.height }, juce::Justification::centred };
        const auto drawn = count (line, image);

        // Without a bound every one of them is drawn; a few layers' worth are, each from a table
        // of the painted rows, or JUCE's own of a glyph a few hundred rows tall at most.
        EXPECT_GE (drawn.glyphs, 32);
        EXPECT_LE (drawn.glyphs, 400);
        EXPECT_LE (drawn.mostRows, 256 + 2);
    }
}

TEST (TextLineDrawing, AStackDrawsTheSameInPiecesAsWhole)
{
    // Whether a glyph of a deep stack is drawn follows from the line, not from the part of it a
    // repaint asks for: the pieces meet as JUCE's own drawing in pieces does, which differs from
    // its drawing whole by a level at the pieces' edges, never by a glyph.
    const Line line { juce::String ("Ab") + repeated (0x336, 300) + repeated (0x301, 300) + "cd", dejaVu (90.0f, -0.2f),
                      { 10.0f, 10.0f, 460.0f, 220.0f }, juce::Justification::centred };
    std::vector<juce::Rectangle<int>> pieces;

    for (int x = 0; x < 480; x += 37)
        for (int y = 0; y < 240; y += 53)
            pieces.emplace_back (x, y, 37, 53);

    const auto whole = draw (byDisplays, line, juce::Colours::white, 1.0f);
    EXPECT_LE (largestDifference (draw (byDisplays, line, juce::Colours::white, 1.0f, pieces), whole), 1);

    // The stack was drawn; in an opaque colour its layers left out changed nothing.
    EXPECT_GT (largestDifference (whole, draw (byDisplays, Line { " ", line.font, line.area }, juce::Colours::white, 1.0f)), 100);
    EXPECT_EQ (differingPixels (whole, draw (byJuce, line, juce::Colours::white, 1.0f)), 0);
}

TEST (TextLineDrawing, GlyphsFarOutsideThePaintedAreaAreNotDrawn)
{

    // Marks of no width at the tightest kerning: each lies further left than the last, the last
    // ones millions of pixels away.
    const Line line { repeated (0x301, 3000), dejaVu ((float) TextDisplay::maxFontHeight, -0.5f),
                      { 5.0f, 5.0f, 390.0f, 90.0f }, juce::Justification::centredLeft };
    EXPECT_LE (count (line, { 0, 0, 400, 100 }).glyphs, 2);
}

