/*
 * Checks that a FallbackTypeface draws and measures text its own face covers exactly as that face
 * alone, and takes glyphs from a system face only for characters the face lacks. Each comparison
 * draws through the local draw helper and compares pixel for pixel with sameImages, against a
 * plain font built on the primary face that wrapped reaches through the cast. Other tests feed in
 * damaged and hand-made fonts, which must be refused or loaded with bounded work as counted by
 * CountedFreeTypeCalls. The last test checks that Labels and TextEditors show ideographs. Tests
 * that need a system CJK face are skipped when none is found.
 */
#include "gui/DefaultLookAndFeel.h"
#include "gui/EmbeddedFonts.h"
#include "tests/gui/FallbackFaces.h"
#include "tests/gui/HandMadeFonts.h"
#include "tests/support/FreeTypeCalls.h"

using namespace fallback_faces;

namespace
{
    /** The text drawn in black at baseline 30 of a 420 x 44 image, under the transform. */
    juce::Image draw (const juce::Font& font, const juce::String& text,
                      const juce::AffineTransform& transform = {})
    {
        // The renderer keeps glyphs by font name and size, not by typeface: start afresh, so one
        // typeface's glyphs are never drawn for the other's.
        juce::Typeface::clearTypefaceCache();

        // The true argument clears the image, so every pixel left undrawn has alpha 0, which
        // inkBounds relies on.
        juce::Image image (juce::Image::ARGB, 420, 44, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);

        // Laid out here: Graphics' own text calls keep laid-out lines by font name and text, and
        // would hand one typeface's line to the other.
        juce::GlyphArrangement line;
        // The line starts at x 2 with its baseline at y 30, and the ink limits in the ideograph
        // test are worked out from these two numbers.
        line.addLineOfText (font, text, 2.0f, 30.0f);
        // The transform applies to the whole laid-out line, so a rotated case moves every glyph of
        // both fonts in the same way.
        line.draw (g, transform);
        return image;
    }

    // Returns the smallest rectangle covering every pixel with nonzero alpha, or an empty
    // rectangle when nothing was drawn. The first inked pixel becomes the bounds, and each later
    // one is joined in as a 1 x 1 rectangle.
    juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        juce::Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : bounds.getUnion ({ x, y, 1, 1 });
        return bounds;
    }

    // Every typeface these tests pass here should be a FallbackTypeface; when it isn't, the
    // expectation reports a failure.
    FallbackTypeface& wrapped (const juce::Typeface::Ptr& typeface)
    {
        auto* fallback = dynamic_cast<FallbackTypeface*> (typeface.get());
        EXPECT_NE (fallback, nullptr);
        return *fallback;
    }
}

// Runs every embedded face at three heights over texts that include kerning pairs, tab and
// newline, and the empty string. Widths, glyph numbers and offsets must equal the primary face's
// exactly, not just nearly. Drawings, both untransformed and scaled by 1.5 and rotated, must match
// pixel for pixel.
TEST (FallbackTypeface, TextTheFaceCoversDrawsAndMeasuresAsTheFaceAlone)
{
    const juce::Typeface::Ptr faces[] = { EmbeddedFonts::getRegularTypeface(), EmbeddedFonts::getBoldTypeface(),
                                          EmbeddedFonts::getBrandTypeface() };
    const juce::String texts[] = { "Warm Tape 01", "AVAWAy Ta To Wo", juce::CharPointer_UTF8 ("\xc3\x80\xc3\x89\xc3\x8e\xc3\xb5 stra\xc3\x9f" "e \xe2\x80\x94 \xe2\x82\xac"),
                                   "Tab\there\nline", "" };
    const juce::AffineTransform transforms[] = { {}, juce::AffineTransform::scale (1.5f).rotated (0.1f) };

    for (const auto& face : faces)
    {
        // The primary is the face the wrapper falls back from; fonts built on it directly give the
        // reference results.
        const auto& primary = wrapped (face).getPrimary();

        for (const auto height : { 9.5f, 14.0f, 23.0f })
        {
            const auto font = juce::Font (face).withHeight (height);
            const auto plain = juce::Font (primary).withHeight (height);

            for (const auto& text : texts)
            {
                SCOPED_TRACE (face->getName() + " " + face->getStyle() + " " + juce::String (height) + " " + text);
                EXPECT_EQ (font.getStringWidthFloat (text), plain.getStringWidthFloat (text));

                juce::Array<int> glyphs, plainGlyphs;
                juce::Array<float> offsets, plainOffsets;
                font.getGlyphPositions (text, glyphs, offsets);
                plain.getGlyphPositions (text, plainGlyphs, plainOffsets);
                EXPECT_EQ (glyphs, plainGlyphs);
                EXPECT_EQ (offsets, plainOffsets);

                for (const auto& transform : transforms)
                    EXPECT_TRUE (sameImages (draw (font, text, transform), draw (plain, text, transform)));
            }
        }
    }
}

// Checks that each ideograph gets a real glyph from a system face, that the ink lies where the
// primary face's metrics put it, and that widths add across faces.
TEST (FallbackTypeface, IdeographsDrawRealGlyphsOnTheFacesBaselineAndMeasureSensibly)
{
    SKIP_WITHOUT_CJK_FACE();

    const auto font = EmbeddedFonts::regular (20.0f);
    const auto plain = juce::Font (wrapped (font.getTypefacePtr()).getPrimary()).withHeight (20.0f);
    const auto first = ideographs (firstIdeograph, 1), second = ideographs (secondIdeograph, 1);

    // Alone, the face draws both as the same box.
    EXPECT_TRUE (sameImages (draw (plain, first), draw (plain, second)));

    // Kept so one drawing serves three comparisons: against the other ideograph, against the
    // face's box, and for the ink bounds.
    const auto drawnFirst = draw (font, first);
    EXPECT_FALSE (sameImages (drawnFirst, draw (font, second)));
    EXPECT_FALSE (sameImages (drawnFirst, draw (plain, first)));
    EXPECT_FALSE (sameImages (draw (font, "A" + first + "B"), draw (plain, "A" + first + "B")));

    // About an em wide (the face's em is 0.86 of its height), inked inside its advance and
    // between the face's ascent and descent around the baseline at 30.
    const auto width = font.getStringWidthFloat (first);
    // At height 20 the face's em is 0.86 * 20 = 17.2, so the bounds 14 and 20 leave room on both
    // sides of it.
    EXPECT_GT (width, 0.7f * 20.0f);
    EXPECT_LT (width, 1.0f * 20.0f);

    const auto ink = inkBounds (drawnFirst);
    // Allows one pixel of antialiasing beyond the start at x 2 and beyond the advance. For
    // example, a width of 17.2 gives a right limit of 2 + 18 + 1 = 21.
    EXPECT_GE (ink.getX(), 2 - 1);
    EXPECT_LE (ink.getRight(), 2 + (int) std::ceil (width) + 1);
    EXPECT_GE (ink.getY(), 30 - (int) std::ceil (font.getAscent()));
    EXPECT_LE (ink.getBottom(), 30 + (int) std::ceil (font.getDescent()));
    // More than 10 rows of ink, so a thin mark or a stray pixel can't pass as a glyph.
    EXPECT_GT (ink.getHeight(), 10);

    // Widths add up across faces, one glyph per character, as carets and fitted text need.
    const auto mixed = "A" + first + "B" + second + "C";
    // The sum counts the second ideograph with the first one's width.
    EXPECT_NEAR (font.getStringWidthFloat (mixed),
                 font.getStringWidthFloat ("A") + 2.0f * width + font.getStringWidthFloat ("B") + font.getStringWidthFloat ("C"),
                 1.0e-3f);
    // Over 78 repeats, the total may drift from 78 single widths by at most 0.01, so per-glyph
    // advances are not rounded.
    EXPECT_NEAR (font.getStringWidthFloat (ideographs (firstIdeograph, 78)), 78.0f * width, 1.0e-2f);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (mixed, glyphs, offsets);
    // Five characters give five glyphs and six offsets, the last offset being the end of the line.
    ASSERT_EQ (glyphs.size(), 5);
    ASSERT_EQ (offsets.size(), 6);

    for (int i = 0; i < glyphs.size(); ++i)
        EXPECT_LT (offsets[i], offsets[i + 1]);

    // offsets[1] and offsets[2] are the start and end of the first ideograph, which sits after
    // "A".
    EXPECT_NEAR (offsets[2] - offsets[1], width, 1.0e-3f);
}

// With no fallback for the character, the wrapper must give the same width and the same pixels as
// the primary face, box included.
TEST (FallbackTypeface, ACharacterNoSystemFaceHasKeepsTheFacesBox)
{
    // A private-use character of plane 16: no face of any system draws it.
    const auto text = "A" + juce::String::charToString (0x10fffd) + "B";
    const auto font = EmbeddedFonts::regular (20.0f);
    const auto plain = juce::Font (wrapped (font.getTypefacePtr()).getPrimary()).withHeight (20.0f);

    EXPECT_FALSE (FallbackTypeface::hasFallbackFor (0x10fffd));
    EXPECT_EQ (font.getStringWidthFloat (text), plain.getStringWidthFloat (text));
    EXPECT_TRUE (sameImages (draw (font, text), draw (plain, text)));
}

TEST (FallbackTypeface, EveryFaceOfTheFrameworkFallsBackAndDamagedDataIsRefused)
{
    // Holds the default look-and-feel scope for the whole test, so the fonts below are resolved
    // under it.
    juce::SharedResourcePointer<DefaultLookAndFeelScope> scope;

    // The default font, a named family in bold, the brand alias and the embedded regular font must
    // all resolve to a FallbackTypeface.
    for (const auto& font : { juce::Font (14.0f), juce::Font ("Tahoma", 14.0f, juce::Font::bold),
                              juce::Font (EmbeddedFonts::brandAlias, 14.0f, juce::Font::plain), EmbeddedFonts::getRegularFont() })
        EXPECT_NE (dynamic_cast<FallbackTypeface*> (font.getTypefacePtr().get()), nullptr) << font.getTypefaceName();

    const char damaged[] = "\x00\x01\x00\x00 not a font at all";
    // Bytes that only begin like a font are refused, and so is a null pointer with size zero.
    EXPECT_EQ (FallbackTypeface::createFor (damaged, sizeof (damaged)), nullptr);
    EXPECT_EQ (FallbackTypeface::createFor (nullptr, 0), nullptr);
}

// Every hand-made unusable font must be refused, and opening it may take at most one character
// step per code point plus 16, with no kerning lookups at all.
TEST (FallbackTypeface, FacesJuceWouldCrashOnOrWorkWithoutBoundAreRefusedAfterBoundedWork)
{
    // One step for each character up to U+10FFFF at most, and a few to open the face.
    constexpr std::uint64_t stepsAllowed = 0x110000 + 16;

    for (const auto& font : hand_made_fonts::unusableFonts())
    {
        SCOPED_TRACE (font.name);
        const CountedFreeTypeCalls calls (4 * stepsAllowed);

        const auto typeface = FallbackTypeface::createFor (font.data.data(), font.data.size());
        EXPECT_EQ (typeface, nullptr);

        // Drawing happens only when the face was wrongly accepted, so that the counts then show
        // what using it would cost.
        if (typeface != nullptr)
            draw (juce::Font (typeface).withHeight (14.0f), "Warm Tape AV");

        // The limit is 0x110000 + 16 = 1114128 steps.
        EXPECT_LE (calls.characterSteps, stepsAllowed);
        EXPECT_EQ (calls.kerningLookUps, 0u);
    }
}

TEST (FallbackTypeface, FacesWithinTheBoundsLoadAndKeepTheirKerning)
{
    using namespace hand_made_fonts;

    const auto kerned = font (kernedAV());
    const auto typeface = FallbackTypeface::createFor (kerned.data(), kerned.size());
    ASSERT_NE (dynamic_cast<FallbackTypeface*> (typeface.get()), nullptr);

    const auto kernedFont = juce::Font (typeface).withHeight (20.0f);
    // At height 20, the kerned pair is 0.2 * 20 = 4 units narrower than A and V measured apart.
    EXPECT_NEAR (kernedFont.getStringWidthFloat ("AV"),
                 kernedFont.getStringWidthFloat ("A") + kernedFont.getStringWidthFloat ("V") - 0.2f * 20.0f, 1.0e-3f);

    // Every character there is, unkerned: one walk, a step a character.
    auto everyCharacter = outlineTables();
    // A single group maps every code point from 0 through 0x10ffff, the largest table a face can
    // have.
    everyCharacter["cmap"] = cmap (groups (13, { { 0, 0x10ffff, 1 } }));
    const auto everyCharacterFont = font (everyCharacter);
    {
        const CountedFreeTypeCalls calls;
        const auto face = FallbackTypeface::createFor (everyCharacterFont.data(), everyCharacterFont.size());
        ASSERT_NE (face, nullptr);
        draw (juce::Font (face).withHeight (14.0f), "Warm Tape AV");
        // Even a face that maps every code point stays within one step per character plus 16 while
        // it is opened and drawn.
        EXPECT_LE (calls.characterSteps, 0x110000u + 16u);
    }

    // CharacterCoverage read from the same bytes must reach the last code point of the range.
    const auto coverage = CharacterCoverage::read (everyCharacterFont.data(), everyCharacterFont.size());
    ASSERT_NE (coverage, nullptr);
    EXPECT_TRUE (coverage->contains (0x10ffff));

    // The system's faces, kerned and not: the kerning pairs drawing keeps stay few.
    const auto files = juce::File ("/usr/share/fonts").findChildFiles (juce::File::findFiles, true, "*.ttf;*.otf;*.ttc");
    EXPECT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFullPathName());
        juce::MemoryBlock data;
        ASSERT_TRUE (file.loadFileAsData (data));

        const CountedFreeTypeCalls calls;
        const auto face = FallbackTypeface::createFor (data.getData(), data.getSize());
        ASSERT_NE (face, nullptr);
        draw (juce::Font (face).withHeight (14.0f), "AVAWAy Ta To Wo");
        // Loading and drawing a kerning-prone line may count at most 1 << 20 = 1048576 kerning
        // pairs per file.
        EXPECT_LE (calls.kerningPairs, 1u << 20);
    }
}

// A glyph whose outline reaches far beyond its face gets no edge table at all, while an ordinary
// glyph draws within 16 rows at size 14. Layout still gives both characters their glyph numbers.
TEST (FallbackTypeface, AGlyphReachingFarBeyondItsFaceIsNotDrawn)
{
    // Under a Unicode map, and under a symbol map alone, which JUCE takes in its place.
    for (const auto& [platform, encoding] : { std::pair<std::uint32_t, std::uint32_t> { 3, 1 }, { 3, 0 } })
    {
        SCOPED_TRACE (encoding);
        const auto data = hand_made_fonts::font (hand_made_fonts::farReachingA (platform, encoding));
        const auto face = FallbackTypeface::createFor (data.data(), data.size());
        ASSERT_NE (dynamic_cast<FallbackTypeface*> (face.get()), nullptr);

        // Scaling by 14 sets the outline to a 14-pixel height, the same height passed as the font
        // height.
        const auto transform = juce::AffineTransform::scale (14.0f);
        const std::unique_ptr<juce::EdgeTable> farReaching (face->getEdgeTableForGlyph ('A', transform, 14.0f));
        const std::unique_ptr<juce::EdgeTable> small (face->getEdgeTableForGlyph ('V', transform, 14.0f));
        EXPECT_EQ (farReaching, nullptr);
        ASSERT_NE (small, nullptr);
        EXPECT_LE (small->getMaximumBounds().getHeight(), 16);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        juce::Font (face).withHeight (14.0f).getGlyphPositions ("AV", glyphs, offsets);
        EXPECT_EQ (glyphs, juce::Array<int> ('A', 'V'));
    }
}

// Under the default look and feel, both widgets draw the two ideograph rows differently, which
// needs real glyphs and not the face's boxes.
TEST (FallbackTypeface, LabelsAndTextEditorsDrawIdeographs)
{
    SKIP_WITHOUT_CJK_FACE();
    juce::SharedResourcePointer<DefaultLookAndFeelScope> scope;

    juce::Label label;
    label.setBounds (0, 0, 240, 24);
    EXPECT_TRUE (drawsIdeographsApart (label, [&label] (const juce::String& text) { label.setText (text, juce::dontSendNotification); }));

    juce::TextEditor editor;
    editor.setBounds (0, 0, 240, 24);
    EXPECT_TRUE (drawsIdeographsApart (editor, [&editor] (const juce::String& text) { editor.setText (text, false); }));

    // The caret steps by whole ideographs.
    editor.setText (ideographs (firstIdeograph, 4), false);
    const auto step = editor.getFont().getStringWidthFloat (ideographs (firstIdeograph, 1));
    // Carets 1 and 3 are two ideographs apart. The 1.5 tolerance covers caret x positions, which
    // are whole pixels.
    EXPECT_NEAR ((float) (editor.getCaretRectangleForCharIndex (3).getX() - editor.getCaretRectangleForCharIndex (1).getX()),
                 2.0f * step, 1.5f);
}
