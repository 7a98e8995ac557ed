#include "gui/GuiDrawing.h"

#include "framework/core/SafeXml.h"
#include "gui/FallbackTypeface.h"
#include "gui/GlobalGuiTheme.h"
#include "gui/GuiColourIds.h"

#include <atomic>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

std::unique_ptr<juce::Drawable> createDrawableFromSvg (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    const auto text = SafeXml::decodeText (data, numBytes);
    const auto outer = SafeXml::parseText (text, SafeXml::Scope::outerElementOnly);

    if (outer == nullptr || ! outer->hasTagName ("svg"))
        return {};

    if (const auto svg = SafeXml::parseText (text))
        return juce::Drawable::createFromSVG (*svg);

    return {};
}

std::unique_ptr<juce::Drawable> createDrawableFromSvg (const juce::MemoryBlock& svg)
{
    return createDrawableFromSvg (svg.getData(), svg.getSize());
}

juce::Colour findRegisteredColour (const juce::Component& component, int colourId, juce::Colour fallback)
{
    if (component.isColourSpecified (colourId) || component.getLookAndFeel().isColourSpecified (colourId))
        return component.findColour (colourId);

    return fallback;
}

bool isDrawnDisabled (const juce::Component& component)
{
    const auto* parent = component.getParentComponent();
    return ! component.isEnabled() || (parent != nullptr && ! parent->isEnabled());
}

juce::Colour withOpaqueRule (juce::Colour colour, bool disabled)
{
    return colour.withAlpha ((juce::uint8) (disabled ? 128 : 255));
}

juce::Colour withTextRule (juce::Colour colour, bool disabled)
{
    return disabled ? colour.withMultipliedAlpha (0.5f) : colour;
}

namespace
{
    /** A glyph taller than this many rows on the device is drawn from an edge table of only the
        rows that can be painted. Below it JUCE's own cached table of the whole glyph is used. */
    constexpr float maxWholeGlyphRows = 256.0f;

    /** JUCE's typefaces hint glyphs vertically below this height; their tables are left to them. */
    constexpr float maxHintedHeight = 25.0f;

    /** Glyphs of a line stacked deeper than this are not drawn where they stack. No text a
        reader takes in stacks so deep: at the tightest kerning a skin may give, digits overlap
        a dozen deep, and a letter carries a few marks. */
    constexpr int maxLayers = 32;

    /** Columns per font height over which a line's layers are counted. */
    constexpr float columnsPerHeight = 64.0f;

    /** Columns counted at most, around the painted area; a line reaching further shares the
        outermost ones. */
    constexpr juce::int64 maxColumns = 1 << 22;

    /**
        How deep the glyphs drawn so far stack over each narrow column of a line, so that a glyph
        over a column already maxLayers deep is left out. A glyph counts in the columns its
        outline's bounds cover whole (the one under its middle when it covers none), so that
        neighbours touching at their edges do not count on each other: however many glyphs are
        stacked at one place (marks of no width, or glyphs whose extra kerning takes back their
        whole width), at most a few times maxLayers of them are drawn over any pixel. Whether a
        glyph is drawn depends on the line alone, never on the part of it being painted, so a line
        draws the same in pieces as whole.
    */
    class LayerCount
    {
    public:
        LayerCount (float columnWidth, juce::Range<float> lineSpan, float paintedCentre)
            : width (columnWidth)
        {
            const auto centre = column (paintedCentre);
            first = juce::jmax (column (lineSpan.getStart()), centre - maxColumns / 2);
            const auto last = juce::jmin (column (lineSpan.getEnd()), centre + maxColumns / 2);
            depths.resize ((size_t) juce::jmax (juce::int64 { 0 }, last - first + 1));
        }

        /** Counts a glyph over those x's, unless a column it counts in is maxLayers deep. */
        bool add (juce::Range<float> xs)
        {
            if (depths.empty())
                return true;

            auto from = column (xs.getStart()) + 1, to = column (xs.getEnd()) - 1;

            if (from > to)
                from = to = column (xs.getStart() + xs.getLength() * 0.5f);

            const auto begin = index (from), end = index (to) + 1;

            for (auto i = begin; i < end; ++i)
                if (depths[i] >= maxLayers)
                    return false;

            for (auto i = begin; i < end; ++i)
                ++depths[i];

            return true;
        }

    private:
        juce::int64 column (float x) const noexcept
        {
            const auto at = x / width;
            return std::isfinite (at) ? (juce::int64) std::floor (juce::jlimit (-1.0e15f, 1.0e15f, at)) : 0;
        }

        size_t index (juce::int64 c) const noexcept
        {
            return (size_t) juce::jlimit (juce::int64 { 0 }, (juce::int64) depths.size() - 1, c - first);
        }

        const float width;
        juce::int64 first = 0;
        std::vector<juce::uint8> depths;
    };

    /**
        The typeface of a line of text, giving JUCE's renderer an edge table of a glyph that holds
        only the rows of it a band around its baseline can paint.

        JUCE makes a glyph's table once at the whole glyph's size and copies the whole table for
        every glyph it draws, however little of it is painted. A table made here has the same
        rows (the table of a path is made row by row, each row from the path alone), so a glyph
        draws exactly as from the whole table wherever the band covers the painted area. Every
        instance has a name of its own: JUCE's glyph cache tells fonts apart by name and size,
        and must never hand a table of one band to a draw in another.
    */
    class PaintedRowsTypeface : public juce::Typeface
    {
    public:
        /** The band is in the line's own pixels, relative to its baseline, at that font height. */
        PaintedRowsTypeface (juce::Typeface::Ptr inner, juce::Range<float> band, float height)
            : juce::Typeface (inner->getName() + " (painted rows " + juce::String (nextSerial()) + ")", inner->getStyle()),
              typeface (std::move (inner)), rowsBand (band), lineHeight (height)
        {
        }

        float getAscent() const override                 { return typeface->getAscent(); }
        float getDescent() const override                { return typeface->getDescent(); }
        float getHeightToPointsFactor() const override   { return typeface->getHeightToPointsFactor(); }
        float getStringWidth (const juce::String& text) override  { return typeface->getStringWidth (text); }
        bool isSuitableForFont (const juce::Font& font) const override  { return typeface->isSuitableForFont (font); }
        bool isHinted() const override                   { return typeface->isHinted(); }

        void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
        {
            typeface->getGlyphPositions (text, glyphs, xOffsets);
        }

        bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
        {
            return typeface->getOutlineForGlyph (glyphNumber, path);
        }

        juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                              float fontHeight) override
        {
            // The cached draw asks for the glyph scaled alone, placed afterwards by whole rows;
            // any other transform (a rotated context) places it too, and gets the whole table.
            const auto scaledAlone = transform.mat01 == 0.0f && transform.mat10 == 0.0f
                                      && transform.mat02 == 0.0f && transform.mat12 == 0.0f;

            if (! scaledAlone || fontHeight < maxHintedHeight)
                return typeface->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);

            juce::Path path;

            if (! typeface->getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
                return nullptr;

            // The band in device rows, widened by the rounding of the baseline to a row.
            const auto scale = transform.mat11 / lineHeight;
            const auto band = juce::Range<int> ((int) std::floor (rowsBand.getStart() * scale) - 2,
                                                (int) std::ceil (rowsBand.getEnd() * scale) + 2);
            const auto whole = path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0);
            const auto rows = whole.getVerticalRange().getIntersectionWith (band);

            if (rows.isEmpty())
                return nullptr;

            return new juce::EdgeTable (whole.withTop (rows.getStart()).withBottom (rows.getEnd()), path, transform);
        }

    private:
        static juce::int64 nextSerial()
        {
            static std::atomic<juce::int64> serial { 0 };
            return ++serial;
        }

        const juce::Typeface::Ptr typeface;
        const juce::Range<float> rowsBand;
        const float lineHeight;
    };

    /** Lays a line out into the arrangement as GlyphArrangement::addCurtailedLineOfText does at
        the origin (its glyphs up to where the line is cut, the last of them giving way to up to
        three dots when the line takes an ellipsis), and gives the glyph numbers, which a laid-out
        glyph does not tell. */
    juce::Array<int> layOutLine (juce::GlyphArrangement& line, const juce::Font& font, const juce::String& text,
                                 float width, bool useEllipsis)
    {
        juce::Array<int> numbers;
        juce::Array<float> xOffsets;
        font.getGlyphPositions (text, numbers, xOffsets);

        const auto total = numbers.size();
        auto t = text.getCharPointer();
        auto kept = 0;

        for (; kept < total && xOffsets[kept + 1] <= width + 1.0f; ++kept)
        {
            const auto c = *t;
            const auto whitespace = c == 0x00a0 || c == 0x2007 || c == 0x202f || c == 0x2060 || t.isWhitespace();
            line.addGlyph (juce::PositionedGlyph (font, t.getAndAdvance(), numbers[kept], xOffsets[kept], 0.0f,
                                                  xOffsets[kept + 1] - xOffsets[kept], whitespace));
        }

        numbers.removeRange (kept, total);

        if (kept == total || ! useEllipsis || total <= 3 || kept < 3)
            return numbers;

        // The glyphs taken back until three dots fit, then the dots, as many as fit.
        juce::Array<int> dotNumbers;
        juce::Array<float> dotOffsets;
        font.getGlyphPositions ("..", dotNumbers, dotOffsets);

        const auto dx = dotOffsets[1];
        auto x = 0.0f, y = 0.0f;

        while (kept > 0)
        {
            const auto& last = line.getGlyph (--kept);
            x = last.getLeft();
            y = last.getBaselineY();
            line.removeRangeOfGlyphs (kept, 1);
            numbers.remove (kept);

            if (x + dx * 3.0f <= width)
                break;
        }

        for (int i = 3; --i >= 0;)
        {
            line.addGlyph (juce::PositionedGlyph (font, '.', dotNumbers.getFirst(), x, y, dx, false));
            numbers.add (dotNumbers.getFirst());
            x += dx;

            if (x > width)
                break;
        }

        return numbers;
    }

    /** The bounds of a glyph's outline in heights of the font, from its origin; empty when it
        has none. */
    juce::Rectangle<float> outlineBounds (juce::Typeface& typeface, int glyphNumber)
    {
        juce::Path path;
        return typeface.getOutlineForGlyph (glyphNumber, path) ? path.getBounds() : juce::Rectangle<float>();
    }
}

void drawTextLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, bool useEllipsesIfTooBig)
{
    if (text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    const auto font = g.getCurrentFont();
    const auto typeface = font.getTypefacePtr();
    juce::GlyphArrangement glyphs;
    const auto numbers = layOutLine (glyphs, font, text, area.getWidth(), useEllipsesIfTooBig);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);

    if (typeface == nullptr || glyphs.getNumGlyphs() == 0)
        return;

    // No display's font is underlined: JUCE draws an underline with its glyphs.
    if (font.isUnderlined())
    {
        glyphs.draw (g);
        return;
    }

    auto& context = g.getInternalContext();
    const auto deviceScale = context.getPhysicalPixelScaleFactor();
    const auto painted = g.getClipBounds().toFloat();

    // JUCE draws a glyph from a table of its outline's bounds made whole pixels, one wider each
    // side, placed at its origin rounded to a row: two device pixels cover every rounding.
    const auto margin = 2.0f / juce::jmin (1.0f, deviceScale);
    const auto glyphScale = juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight());

    // Where each glyph's outline lies on the line; empty for one without (a space, a glyph of
    // no outline), which draws nothing.
    std::unordered_map<int, juce::Rectangle<float>> boundsOfGlyph;
    std::vector<juce::Rectangle<float>> placed ((size_t) glyphs.getNumGlyphs());
    juce::Range<float> lineSpan;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);

        if (glyph.isWhitespace())
            continue;

        const auto number = numbers.getUnchecked (i);
        auto known = boundsOfGlyph.find (number);

        if (known == boundsOfGlyph.end())
            known = boundsOfGlyph.emplace (number, outlineBounds (*typeface, number).transformedBy (glyphScale)).first;

        if (known->second.isEmpty())
            continue;

        placed[(size_t) i] = known->second.translated (glyph.getLeft(), glyph.getBaselineY());
        const auto xs = placed[(size_t) i].getHorizontalRange();
        lineSpan = lineSpan.isEmpty() ? xs : lineSpan.getUnionWith (xs);
    }

    LayerCount layers (font.getHeight() / columnsPerHeight, lineSpan, painted.getCentreX());
    std::optional<juce::Font> bandFont;
    float bandBaseline = 0.0f;

    context.saveState();
    context.setFont (font);
    auto* current = &font;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& bounds = placed[(size_t) i];

        if (bounds.isEmpty() || ! layers.add (bounds.getHorizontalRange())
             || ! bounds.expanded (margin).intersects (painted))
            continue;

        const auto& glyph = glyphs.getGlyph (i);
        const auto* drawWith = &font;

        if (bounds.getHeight() * deviceScale > maxWholeGlyphRows && font.getHeight() * deviceScale >= maxHintedHeight)
        {
            if (! bandFont.has_value() || bandBaseline != glyph.getBaselineY())
            {
                bandBaseline = glyph.getBaselineY();
                const auto band = juce::Range<float> (painted.getY(), painted.getBottom()) - bandBaseline;
                bandFont = juce::Font (new PaintedRowsTypeface (typeface, band, font.getHeight()))
                               .withHeight (font.getHeight())
                               .withHorizontalScale (font.getHorizontalScale());
                current = nullptr;
            }

            drawWith = &*bandFont;
        }

        if (drawWith != current)
        {
            context.setFont (*drawWith);
            current = drawWith;
        }

        context.drawGlyph (numbers.getUnchecked (i), juce::AffineTransform::translation (glyph.getLeft(), glyph.getBaselineY()));
    }

    context.restoreState();
}

void fillRoundedBox (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (area.toFloat(), cornerSize);
}

void drawRoundedOutline (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, float thickness)
{
    const auto half = thickness * 0.5f;
    g.drawRoundedRectangle (area.toFloat().reduced (half), cornerSize - half, thickness);
}

void fillBoxWithRoundedSide (juce::Graphics& g, juce::Rectangle<float> area, int side, juce::Colour colour)
{
    const auto corner = juce::jmin (4.0f, area.getWidth() * 0.5f, area.getHeight() * 0.5f);
    const bool left = side == roundedLeft, right = side == roundedRight, bottom = side == roundedBottom;
    const bool top = ! (left || right || bottom);

    juce::Path box;
    box.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                             top || left, top || right, bottom || left, bottom || right);
    g.setColour (colour);
    g.fillPath (box);
}

void drawSeparatorLine (juce::Graphics& g, juce::Rectangle<int> area, juce::BorderSize<int> insets,
                        juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (insets.getLeft(), insets.getTop(),
                juce::jmax (0, area.getWidth() - insets.getRight() - insets.getLeft()), 1);
}

void drawButtonOutline (juce::Graphics& g, juce::Button& button)
{
    const auto colour = findRegisteredColour (button, button.getToggleState() ? GuiColourIds::buttonOutlineOn
                                                                              : GuiColourIds::buttonOutline);
    if (colour.isTransparent())
        return;

    g.setColour (withOpaqueRule (colour, isDrawnDisabled (button)));
    drawRoundedOutline (g, button.getLocalBounds(), 4.0f, 1.0f);
}

juce::Colour getButtonTextColour (juce::Button& button)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    return isDrawnDisabled (button) ? colour.withAlpha ((juce::uint8) 128) : colour;
}

void drawButtonTextInArea (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> area,
                           const juce::Font& font, juce::Justification justification)
{
    g.setColour (getButtonTextColour (button));
    g.setFont (font);
    g.drawText (button.getButtonText(), area, justification, false);
}

void applyAccentButtonColours (juce::Component& button, const GlobalGuiTheme& theme)
{
    button.setColour (juce::TextButton::buttonColourId, theme.getColour (6));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}
