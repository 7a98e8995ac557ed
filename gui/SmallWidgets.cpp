/*
 * Small widgets: an icon that recolours a black drawing and fits it to its bounds, a separator
 * line, a word-wrapping label and a text editor with fixed styling. layOutLabelText does the
 * label's wrapping: it lays the whole text out as one line of glyphs, then cuts that line into
 * rows and shifts each row into place. fitLabelHeightToText sizes a label from that layout.
 * MultiLineText paints the same layout and re-fits its own height whenever its text or
 * look-and-feel changes.
 */
#include "gui/SmallWidgets.h"

#include "gui/EmbeddedFonts.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

//==============================================================================
Icon::Icon (std::unique_ptr<juce::Drawable> newDrawable, juce::Colour newColour)
    : colour (newColour)
{
    // A black icon needs no replacement; any other colour is swapped in for the drawing's black
    // before it is shown.
    if (newDrawable != nullptr && colour != juce::Colours::black)
        newDrawable->replaceColour (juce::Colours::black, colour);

    show (std::move (newDrawable));
}

Icon::~Icon()
{
    show (nullptr);
}

void Icon::show (std::unique_ptr<juce::Drawable> newDrawable)
{
    // The old drawing is detached before the unique_ptr frees it, so the Icon never keeps a
    // deleted child.
    if (drawable != nullptr)
        removeChildComponent (drawable.get());

    drawable = std::move (newDrawable);

    if (drawable != nullptr)
    {
        drawable->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (drawable.get());
        // Fits the new drawing to the current bounds at once, as resized would otherwise run only
        // on the next size change.
        resized();
    }

    repaint();
}

void Icon::setColour (juce::Colour newColour)
{
    if (newColour == colour)
        return;

    // replaceColour swaps one exact colour, so the drawing must still be in the old colour; colour
    // always records the colour it was last drawn in.
    if (drawable != nullptr)
        drawable->replaceColour (colour, newColour);

    colour = newColour;
    repaint();
}

void Icon::setDrawable (const juce::Drawable* newDrawable)
{
    if (newDrawable == nullptr)
    {
        show (nullptr);
        return;
    }

    auto copy = newDrawable->createCopy();

    if (colour != juce::Colours::black)
        copy->replaceColour (juce::Colours::black, colour);

    show (std::move (copy));
}

void Icon::resized()
{
    // With empty bounds there is nothing to fit into; the next resized with a real size fits it.
    if (drawable != nullptr && ! getLocalBounds().isEmpty())
        drawable->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
}

//==============================================================================
HorizontalLine::HorizontalLine()
{
    setInterceptsMouseClicks (false, false);
}

void HorizontalLine::setInsets (juce::BorderSize<int> newInsets)
{
    if (newInsets == insets)
        return;

    insets = newInsets;
    // Example: insets of 4 on top and 2 at the bottom give a height of 7, the line's one pixel
    // between them; the width is kept.
    setSize (getWidth(), insets.getTop() + insets.getBottom() + 1);
    repaint();
}

void HorizontalLine::paint (juce::Graphics& g)
{
    drawSeparatorLine (g, getLocalBounds(), insets, theme->getColour (3));
}

//==============================================================================
namespace
{
    juce::Font getMultiLineFont (juce::Label& label)
    {
        // The look-and-feel's label font, but at the label's own font height, so wrapping and
        // painting measure with the same font.
        return label.getLookAndFeel().getLabelFont (label).withHeight (label.getFont().getHeight());
    }
}

juce::GlyphArrangement layOutLabelText (juce::Label& label, int width)
{
    auto& lf = label.getLookAndFeel();
    const auto font = getMultiLineFont (label);
    const auto border = lf.getLabelBorderSize (label);
    const auto available = (float) (width - border.getLeft() - border.getRight());
    const auto justification = label.getJustificationType();

    juce::GlyphArrangement line;
    // The whole text as one line, baselines at y 0; the loop below cuts it into rows by glyph
    // index.
    line.addLineOfText (font, label.getText(), 0.0f, 0.0f);

    juce::GlyphArrangement result;
    const auto numGlyphs = line.getNumGlyphs();
    auto start = 0;

    for (int lineNumber = 0; start < numGlyphs; ++lineNumber)
    {
        const auto left = line.getGlyph (start).getLeft();
        auto end = numGlyphs;   // one past the line's last glyph
        auto next = numGlyphs;  // the next line's first glyph

        for (int i = start; i < numGlyphs; ++i)
        {
            const auto& glyph = line.getGlyph (i);
            const auto c = glyph.getCharacter();

            if (c == '\r' || c == '\n')
            {
                end = i;
                // A "\r\n" pair counts as one break. The break glyphs themselves go into neither
                // row, as end stops before them. Two breaks in a row give a row with no glyphs,
                // which still takes a line height.
                next = (c == '\r' && i + 1 < numGlyphs && line.getGlyph (i + 1).getCharacter() == '\n') ? i + 2 : i + 1;
                break;
            }

            // Every line keeps at least one glyph, however narrow the label.
            if (i > start && glyph.getRight() > left + available + 0.0001f)
            {
                // Breaks just after the last space before the overflowing glyph, which keeps the
                // space on this row. Example: "ab cd" overflowing at "d" gives the row "ab " and
                // the next row starts at "cd". With no such space, the word is cut at the
                // overflowing glyph.
                end = next = i;

                for (int j = i - 1; j > start; --j)
                {
                    if (line.getGlyph (j).isWhitespace())
                    {
                        end = next = j + 1;
                        break;
                    }
                }

                break;
            }
        }

        // The line's width, not counting whitespace at its end.
        auto lastVisible = end - 1;

        // Trailing spaces left by the break are ignored for width, so alignment and justification
        // measure only visible glyphs; a row of only spaces has width 0.
        while (lastVisible >= start && line.getGlyph (lastVisible).isWhitespace())
            --lastVisible;

        const auto lineWidth = lastVisible >= start ? line.getGlyph (lastVisible).getRight() - left : 0.0f;
        const auto freeSpace = available - lineWidth;
        const auto numVisible = lastVisible - start + 1;
        const auto firstNew = result.getNumGlyphs();

        for (int i = start; i < end; ++i)
            result.addGlyph (line.getGlyph (i));

        // Moves the row's first glyph to x 0, then adds the alignment: with 100 available and a
        // row 60 wide, centred adds 20 and right adds 40.
        auto shift = -left;

        if (justification.testFlags (juce::Justification::horizontallyCentred))
            shift += freeSpace * 0.5f;
        else if (justification.testFlags (juce::Justification::right))
            shift += freeSpace;

        // Each row drops one font height below the last, so row 2 sits 2 × height below the first
        // baseline.
        result.moveRangeOfGlyphs (firstNew, end - start, shift, (float) lineNumber * font.getHeight());

        // Justified text spreads the free space over its word gaps (over its letters when it has none).
        if (justification.testFlags (juce::Justification::horizontallyJustified) && numVisible > 1 && freeSpace > 0.0f)
        {
            auto numGaps = 0;

            for (int i = start + 1; i <= lastVisible; ++i)
                numGaps += line.getGlyph (i).isWhitespace() ? 1 : 0;

            const auto byLetters = numGaps == 0;
            // Example: 12 spare pixels and 3 spaces give 4 per gap, and each glyph moves 4 times
            // the number of spaces up to it; "abcd" with 6 spare moves letter i by 2 × i.
            const auto gap = freeSpace / (float) (byLetters ? numVisible - 1 : numGaps);
            auto gapsBefore = 0;

            for (int i = 1; i < numVisible; ++i)
            {
                gapsBefore += (byLetters || line.getGlyph (start + i).isWhitespace()) ? 1 : 0;
                result.moveRangeOfGlyphs (firstNew + i, 1, gap * (float) gapsBefore, 0.0f);
            }
        }

        start = next;
    }

    return result;
}

void fitLabelHeightToText (juce::Label& label, int width)
{
    // A width of 0 means the label's own; if that is also 0 the label is left unchanged, as there
    // is nothing to wrap against.
    if (width == 0)
        width = label.getWidth();

    if (width == 0)
        return;

    const auto border = label.getLookAndFeel().getLabelBorderSize (label);
    // Bounding box of all laid-out glyphs, counting whitespace; empty text gives height 0 and the
    // label shrinks to its border.
    const auto text = layOutLabelText (label, width).getBoundingBox (0, -1, true);
    label.setSize (width, (int) std::ceil (text.getHeight()) + border.getTop() + border.getBottom());
}

MultiLineText::MultiLineText (const juce::String& text)
    : juce::Label ({}, text)
{
}

void MultiLineText::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const auto disabled = isDrawnDisabled (*this);
    const auto background = findColour (juce::Label::backgroundColourId);

    if (! background.isTransparent())
        fillRoundedBox (g, getLocalBounds(), 4.0f, withOpaqueRule (background, disabled));

    // While the label is being edited its editor shows the text, so only background and outline
    // are drawn.
    if (! isBeingEdited())
    {
        const auto labelBorder = lf.getLabelBorderSize (*this);
        const auto ascent = getMultiLineFont (*this).getAscent();
        const auto glyphs = layOutLabelText (*this, getWidth());

        g.setColour (withTextRule (findColour (juce::Label::textColourId), disabled));
        // The layout has its first baseline at y 0; shifting down by the rounded-up ascent brings
        // the first row's tops inside the border.
        glyphs.draw (g, juce::AffineTransform::translation ((float) labelBorder.getLeft(),
                                                            (float) labelBorder.getTop() + std::ceil (ascent)));
    }

    const auto outline = findColour (juce::Label::outlineColourId);

    if (! outline.isTransparent())
    {
        g.setColour (withOpaqueRule (outline, disabled));
        drawRoundedOutline (g, getLocalBounds(), 4.0f, 1.0f);
    }
}

void MultiLineText::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    // A new look-and-feel can change font and border, so the height is re-fitted at the current
    // width.
    fitLabelHeightToText (*this, 0);
}

void MultiLineText::textWasChanged()
{
    juce::Label::textWasChanged();
    fitLabelHeightToText (*this, 0);
}

//==============================================================================
TextEditorEx::TextEditorEx()
    : juce::TextEditor ({}, 0)
{
    setPopupMenuEnabled (false);
    setSelectAllWhenFocused (true);
    applyFontToAllText (EmbeddedFonts::getRegularFont());
    setBorder ({ 3, 5, 2, 5 });
    setIndents (0, 0);
    // The caret is created only on focus gain (see focusGained/focusLost), so it starts hidden.
    setCaretVisible (false);
    // A virtual call from the base constructor would not reach this class's override, so colours
    // are applied here explicitly.
    lookAndFeelChanged();
}

void TextEditorEx::focusGained (FocusChangeType cause)
{
    setCaretVisible (true);
    juce::TextEditor::focusGained (cause);
}

void TextEditorEx::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    setCaretVisible (false);
}

void TextEditorEx::applyDefaultFont()
{
    applyFontToAllText (getFont().withHeight (13.6f));
}

void TextEditorEx::enablementChanged()
{
    // Disabled text is drawn at half alpha (128 of 255). The colour is applied to the existing
    // text and set as textColourId for text typed later.
    const auto text = findRegisteredColour (*this, GuiColourIds::textFieldText, juce::Colours::black)
                          .withAlpha ((juce::uint8) (isEnabled() ? 255 : 128));
    applyColourToAllText (text);
    setColour (juce::TextEditor::textColourId, text);
    juce::TextEditor::enablementChanged();
    repaint();
}

void TextEditorEx::chooseOutlineColour()
{
    // Read-only and disabled share one background id; the colour comes from the registered ids.
    const auto id = (isReadOnly() || ! isEnabled()) ? GuiColourIds::textFieldReadOnlyBackground
                                                    : GuiColourIds::textFieldBackground;
    setColour (juce::TextEditor::backgroundColourId, findRegisteredColour (*this, id));
}

void TextEditorEx::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();
    // The base runs first so the new look-and-feel is in place before colours are read from it.
    enablementChanged();
    chooseOutlineColour();
}
