// How DefaultLookAndFeel draws and measures JUCE's standard widgets.

#include "gui/DefaultLookAndFeel.h"

#include "gui/EmbeddedResources.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"
#include "gui/TextButtonWithIcon.h"

namespace
{
    // Radius in pixels shared by the filled and outlined boxes, the scroll-bar thumb and the top
    // corners of tabs.
    constexpr float corner = 4.0f;

    /** Fills the area with the colour under the opaque rule; a transparent colour draws nothing. */
    void fillUnderOpaqueRule (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, bool disabled)
    {
        if (! colour.isTransparent())
            fillRoundedBox (g, area, corner, withOpaqueRule (colour, disabled));
    }

    // Counterpart of fillUnderOpaqueRule for a 1-pixel rounded outline. A transparent colour
    // returns before setting any colour, so the Graphics colour is left as the caller had it.
    void outlineUnderOpaqueRule (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, bool disabled)
    {
        if (colour.isTransparent())
            return;

        g.setColour (withOpaqueRule (colour, disabled));
        drawRoundedOutline (g, area, corner, 1.0f);
    }

    // The check mark, in its own 448 x 512 units.
    constexpr const char* tickPathData = "M400 96L448 144L160 432L0 272L48 224L160 336Z";

    // Rows narrower than this, in pixels, show only the file name; from this width on, file rows
    // also get size and time columns.
    constexpr int fileBrowserDetailsMinWidth = 451;
}

//==============================================================================
// Buttons

void DefaultLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour, bool, bool isDown)
{
    // A transparent background skips only the fill; the outline below is still drawn, so an
    // outline-only button keeps its border.
    if (! backgroundColour.isTransparent())
    {
        // A pressed button is darkened by 0.15; the highlighted flag is ignored, so hovering looks
        // the same as the normal state.
        const auto colour = isDown ? backgroundColour.darker (0.15f) : backgroundColour;
        fillRoundedBox (g, button.getLocalBounds(), corner, withOpaqueRule (colour, isDrawnDisabled (button)));
    }

    // Drawn after the fill so the border stays on top of it.
    drawButtonOutline (g, button);
}

juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A visible outline takes a pixel from the top and bottom, so the font is sized from two
    // pixels less: a 24-pixel outlined button measures from 22.
    const bool outlined = ! findRegisteredColour (button, GuiColourIds::buttonOutline).isTransparent();
    const auto height = outlined ? buttonHeight - 2 : buttonHeight;
    return getRegularFont().withHeight (getTextHeightRatio() * (float) height);
}

int DefaultLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getTextButtonFont (button, buttonHeight);
    // Text width, rounded up, plus the padding (padding ratio × height) on both sides. It measures
    // with the same font that drawButtonText uses, so the fitted width matches what is painted.
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText()))
         + (int) (getTextPaddingRatio() * (float) buttonHeight * 2.0f);
}

void DefaultLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto h = button.getHeight();
    const auto w = button.getWidth();
    const auto font = getTextButtonFont (button, h);
    // Horizontal padding on each side, as a fraction of the height, the same amount
    // getTextButtonWidthToFitText adds.
    auto pad = (int) (getTextPaddingRatio() * (float) h);

    // The text is centred either way; the padding must not clip away a text that fits the
    // button (a square "#" button would otherwise show nothing).
    if ((float) (w - 2 * pad) < font.getStringWidthFloat (button.getButtonText()))
        pad = 0;

    // Example: w = 20, pad = 5 and text 14 wide gives 10 < 14, so pad becomes 0 and the text gets
    // the full 20 pixels.
    drawButtonTextInArea (g, button, { pad, 0, juce::jmax (0, w - 2 * pad), h }, font, juce::Justification::centred);
}

void DefaultLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto h = (float) button.getHeight();
    const auto w = button.getWidth();
    const auto disabled = isDrawnDisabled (button);
    // The circle's side is 0.8 of the height, centred vertically and inset by the padding: for h =
    // 20, l = 16 and the box top is 2.
    const auto l = 0.8f * h;
    const juce::Rectangle<float> box (getTextPaddingRatio() * h, (h - l) * 0.5f, l, l);

    // Ring first, then an inner fill inset by one pixel, so the inner colour covers the ring's
    // inner half.
    g.setColour (withOpaqueRule (theme->getColour (3), disabled));
    g.drawEllipse (box.reduced (0.5f), 1.0f);
    g.setColour (withOpaqueRule (theme->getColour (13), disabled));
    g.fillEllipse (box.reduced (1.0f));

    if (button.getToggleState())
    {
        g.setColour (withOpaqueRule (theme->getColour (0), disabled));
        // Inset by l / 4 on every side, so the dot is half the circle's size: 8 pixels for l = 16.
        g.fillEllipse (box.reduced (l / 4.0f));
    }

    const auto pad = (int) (getTextPaddingRatio() * h);
    // Text starts after 1.5 circle widths plus the padding, and its width is what remains minus
    // padding on both sides, clamped at zero. For h = 20, boxSpace = 24.
    const auto boxSpace = (int) (1.5f * l);
    const juce::Rectangle<int> textArea (boxSpace + pad, 0,
                                         juce::jmax (0, juce::jmax (0, w - boxSpace) - 2 * pad), (int) h);
    drawButtonTextInArea (g, button, textArea, getRegularFont().withHeight (h * getTextHeightRatio()),
                          juce::Justification::centredLeft);
}

void DefaultLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                                             bool isHighlighted, bool isDown)
{
    // Picks the background by toggle state and hands it to drawButtonBackground, so drawable
    // buttons get the same rounded fill, pressed darkening and outline.
    const auto colour = button.findColour (button.getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                                   : juce::DrawableButton::backgroundColourId);
    drawButtonBackground (g, button, colour, isHighlighted, isDown);
}

void DefaultLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY,
                                          int imageW, int imageH, const juce::Colour& overlayColour,
                                          float imageOpacity, juce::ImageButton& button)
{
    // Lightens JUCE's own dimming of disabled image buttons.
    if (! button.isEnabled())
        imageOpacity *= 1.4f;

    // Only the opacity differs; the drawing itself is left to DefaultSliderLAF.
    DefaultSliderLAF::drawImageButton (g, image, imageX, imageY, imageW, imageH, overlayColour, imageOpacity, button);
}

//==============================================================================
// Text editors

void DefaultLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    // The width and height arguments are ignored; the fill covers the editor's own bounds.
    fillUnderOpaqueRule (g, editor.getLocalBounds(), editor.findColour (juce::TextEditor::backgroundColourId),
                         isDrawnDisabled (editor));
}

void DefaultLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    // Same rule as the fill, so a disabled editor's outline changes in step with its background.
    outlineUnderOpaqueRule (g, editor.getLocalBounds(), editor.findColour (juce::TextEditor::outlineColourId),
                            isDrawnDisabled (editor));
}

//==============================================================================
// Scroll bars

int DefaultLookAndFeel::getDefaultScrollbarWidth()                  { return 12; }
// Both are 12, so an arrow button is as long as a default bar is wide.
int DefaultLookAndFeel::getScrollbarButtonSize (juce::ScrollBar&)   { return 12; }

void DefaultLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int, int,
                                              int buttonDirection, bool, bool isMouseOverButton, bool)
{
    const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);

    // Same colour choice as the thumb in drawScrollbar: half alpha (128 of 255) when disabled,
    // black under the mouse, otherwise the thumb colour.
    if (! bar.isEnabled())
        g.setColour (thumb.withAlpha ((juce::uint8) 128));
    else if (isMouseOverButton)
        g.setColour (juce::Colours::black);
    else
        g.setColour (thumb);

    const juce::Path* arrows[] = { &upArrow, &rightArrow, &downArrow, &leftArrow };
    // The array follows JUCE's direction codes 0–3 (up, right, down, left); jlimit keeps any other
    // value inside it.
    g.fillPath (*arrows[juce::jlimit (0, 3, buttonDirection)]);
}

void DefaultLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                        int height, bool isVertical, int thumbStart, int thumbSize,
                                        bool isMouseOver, bool)
{
    const auto background = bar.findColour (juce::ScrollBar::backgroundColourId);

    // A transparent background leaves the track unpainted.
    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRect (x, y, width, height);
    }

    const auto thumb = bar.findColour (juce::ScrollBar::thumbColourId);
    // The pressed flag is ignored; only enabled state and hovering change the thumb colour.
    const auto colour = ! bar.isEnabled() ? thumb.withAlpha ((juce::uint8) 128)
                      : isMouseOver       ? juce::Colours::black
                                          : thumb;

    // The thumb is inset 3 pixels on each side across the bar: a 12-pixel-wide vertical bar gives
    // a 6-pixel thumb.
    const auto area = isVertical ? juce::Rectangle<int> (x + 3, thumbStart, width - 6, thumbSize)
                                 : juce::Rectangle<int> (thumbStart, y + 3, thumbSize, height - 6);
    fillRoundedBox (g, area, corner, colour);
}

juce::Path DefaultLookAndFeel::getTickShape (float)
{
    // The path is parsed on every call and the size argument is ignored, so the caller has to
    // scale the 448 × 512 shape into its box.
    return juce::Drawable::parseSVGPath (tickPathData);
}

//==============================================================================
// Pop-up menus

void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::black);
    // The 2-pixel border lies inside the bounds; the fill below starts 1 pixel in and covers its
    // inner pixel, leaving a 1-pixel black edge.
    g.drawRect (0, 0, width, height, 2);
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    // jmax keeps the size at zero for menus under 2 pixels.
    g.fillRect (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2));
}

void DefaultLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // Graphics is already translated to the item, so only the area's size counts.
        drawSeparatorLine (g, area.withZeroOrigin(), juce::BorderSize<int> (5), theme->getColour (3));
        // Returning here keeps the base class from drawing a second separator.
        return;
    }

    // Every non-separator item is drawn entirely by DefaultSliderLAF.
    DefaultSliderLAF::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                         text, shortcutKeyText, icon, textColour);
}

juce::Font DefaultLookAndFeel::getPopupMenuFont()
{
    // A fixed 16-pixel font for every menu.
    return getRegularFont().withHeight (16.0f);
}

void DefaultLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Separators are 50 wide and half the standard height, or 11 when the standard height is
        // zero or less.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 11;
        return;
    }

    auto font = getPopupMenuFont();

    // Caps the font so the row is at least 1.3 font heights: a standard height of 18 lowers the
    // 16-pixel font to about 13.85.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : 24;
    // Text width plus 2.5 row heights of margin: 60 extra pixels for the default 24.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + (int) (2.5f * (float) idealHeight);
}

//==============================================================================
// Combo boxes

void DefaultLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const auto disabled = isDrawnDisabled (box);
    fillUnderOpaqueRule (g, box.getLocalBounds(), box.findColour (juce::ComboBox::backgroundColourId), disabled);
    // The outline is drawn after the fill so it stays visible.
    outlineUnderOpaqueRule (g, box.getLocalBounds(), box.findColour (juce::ComboBox::outlineColourId), disabled);

    // Without an arrow drawable only the box is drawn.
    if (comboArrow == nullptr)
        return;

    // The arrow sits in the square at the right end, inset 7 pixels. For 100 × 24, arrowX = 76 and
    // the arrow box is 10 × 10 at (83, 7).
    const auto arrowX = width - height;
    const juce::Rectangle<float> arrowArea ((float) (arrowX + 7), 7.0f,
                                            (float) juce::jmax (0, juce::jmax (0, box.getWidth() - arrowX) - 14),
                                            (float) juce::jmax (0, box.getHeight() - 14));
    // Very small boxes give an empty area and skip the arrow.
    if (! arrowArea.isEmpty())
        comboArrow->drawWithin (g, arrowArea, juce::RectanglePlacement::centred, 1.0f);
}

void DefaultLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The right border is the height plus 6, which keeps the text out of the arrow square that
    // drawComboBox uses.
    const juce::BorderSize<int> border (3, 6, 2, box.getHeight() + 6);

    // The border is only set and repainted when it differs, so calling this again with the same
    // height causes no repaint.
    if (label.getBorderSize() != border)
    {
        label.setBorderSize (border);
        label.repaint();
    }

    // The label covers the whole box; the border alone keeps the text off the arrow.
    label.setBounds (box.getLocalBounds());
}

//==============================================================================
// Labels

juce::Font DefaultLookAndFeel::getLabelFont (juce::Label& label)
{
    // A label JUCE attaches beside the component it names (its own dialogs do) takes that
    // component's height, a list of several rows too, and a width measured with this font before
    // it has that height: it keeps the height of its own font, as its text then fits.
    if (label.getAttachedComponent() != nullptr)
        return getRegularFont().withHeight (label.getFont().getHeight());

    // Font height is 0.8 of the label height less its vertical border, or less 2 when outlined if
    // that is larger: 24 high with a 1 + 1 border gives 17.6.
    const auto border = getLabelBorderSize (label);
    const auto outlined = ! label.findColour (juce::Label::outlineColourId).isTransparent();
    const auto inset = juce::jmax (border.getTop() + border.getBottom(), outlined ? 2 : 0);
    return getRegularFont().withHeight (0.8f * (float) (label.getHeight() - inset));
}

void DefaultLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto disabled = isDrawnDisabled (label);
    fillUnderOpaqueRule (g, label.getLocalBounds(), label.findColour (juce::Label::backgroundColourId), disabled);

    // While the label is edited, its editor shows the text, so only the background and outline are
    // painted.
    if (! label.isBeingEdited())
    {
        const auto& ownFont = label.getFont();
        // Keeps the label's own bold and italic flags but takes the size from getLabelFont.
        const auto font = getLabelFont (label).withStyle (ownFont.getStyleFlags());
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        g.setColour (withTextRule (label.findColour (juce::Label::textColourId), disabled));
        g.setFont (font);
        // Allows as many lines as whole font heights fit the area, and never fewer than one.
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    }

    // The outline is drawn last so text cannot cover it.
    outlineUnderOpaqueRule (g, label.getLocalBounds(), label.findColour (juce::Label::outlineColourId), disabled);
}

void DefaultLookAndFeel::drawHardLabel (juce::Graphics& g, HardLabel& label)
{
    // No background or outline here, and one line via drawText with no ellipsis; the font rule is
    // the same as for labels.
    g.setColour (withTextRule (label.findColour (juce::Label::textColourId), isDrawnDisabled (label)));
    g.setFont (getLabelFont (label));
    g.drawText (label.getText(), getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()),
                label.getJustificationType(), false);
}

//==============================================================================
// Windows

void DefaultLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto hot = isMouseOver || isMouseDragging;
    juce::Path triangle;
    // The triangle's corners are at the bottom left, top right and bottom right, inset 3–4 pixels
    // from the edges.
    triangle.addTriangle (4.0f, (float) h - 3.0f, (float) w - 3.0f, 4.0f, (float) w - 3.0f, (float) h - 3.0f);

    // Fill, then a 1-pixel stroke; both colours switch while the mouse is over the resizer or
    // dragging it.
    g.setColour (juce::Colour (hot ? 0xff000000 : 0xff808080));
    g.fillPath (triangle);
    g.setColour (juce::Colour (hot ? 0xffccff52 : 0xff808080));
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
}

void DefaultLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int, const juce::Image*, bool)
{
    g.fillAll (juce::Colour (0xffcbcbcb));
    g.setColour (juce::Colours::black);
    // Title text is 0.65 of the bar height, starts at titleSpaceX and is cut with an ellipsis when
    // too long.
    g.setFont (g.getCurrentFont().withHeight (0.65f * (float) h));
    g.drawText (window.getName(), titleSpaceX, 0, w - titleSpaceX, h, juce::Justification::centredLeft, true);
}

void DefaultLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int titleBarH,
                                                        juce::Button*, juce::Button*, juce::Button* closeButton, bool)
{
    // Only the close button is placed: 1 pixel from the right edge, centred vertically and then
    // moved 3 pixels down.
    if (closeButton != nullptr)
        closeButton->setTopLeftPosition (titleBarW - closeButton->getWidth() - 1,
                                         (titleBarH - closeButton->getHeight()) / 2 + 3);
}

//==============================================================================
// Tooltips

juce::Rectangle<int> DefaultLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    const auto s = getTooltipScale();
    // Every size scales with s. At s = 1 the font is 16, h = 24, gap = 6 and side = 10.
    const auto font = getRegularFont().withHeight ((float) (int) (20.0f * s) * 0.8f);
    const auto w = (int) std::ceil (font.getStringWidthFloat (tipText)) + (int) (14.0f * s);
    const auto h = (int) (20.0f * s) + (int) (4.0f * s);
    const auto gap = (int) (6.0f * s);
    const auto side = (int) (10.0f * s);

    // Past the parent's centre, the tip flips above or left of the pointer. Above, it moves up by
    // two gaps plus its height: 36 pixels at s = 1.
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - 2 * gap - h : screenPos.y + gap;
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - side - w : screenPos.x + side;

    // The final box is pushed inside the parent area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void DefaultLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto s = getTooltipScale();
    const juce::Rectangle<int> bounds (width, height);

    // The fill is inset 1 pixel; the outline, s pixels thick, is drawn over it on the full bounds.
    fillRoundedBox (g, { 1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2) }, 4.0f * s,
                    findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    drawRoundedOutline (g, bounds, 4.0f * s, s);

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    // Matches getTooltipBounds: a 24-pixel tip at s = 1 gets a 16-pixel font.
    g.setFont (getRegularFont().withHeight ((float) (height - (int) (4.0f * s)) * 0.8f));
    g.drawText (text, bounds, juce::Justification::centred, true);
}

//==============================================================================
// Tabs

int DefaultLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    const auto font = getTabButtonFont (button, (float) tabDepth);
    // Measures the trimmed text with the tab font and adds padding on both sides; the text width
    // is truncated, not rounded up.
    return (int) font.getStringWidthFloat (button.getButtonText().trim())
         + (int) (getTextPaddingRatio() * (float) tabDepth * 2.0f);
}

juce::Font DefaultLookAndFeel::getTabButtonFont (juce::TabBarButton&, float)
{
    // A fixed 14.5-pixel font whatever the tab depth.
    return getRegularFont().withHeight (14.5f);
}

void DefaultLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    const auto area = button.getActiveArea().withZeroOrigin().toFloat();
    // Only the two top corners are rounded; the bottom stays square.
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                              true, true, false, false);
}

void DefaultLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path,
                                             bool, bool)
{
    const auto tabColour = button.getTabBackgroundColour();
    const auto isFront = button.getToggleState();

    // The front tab keeps its colour and the others are darkened by 0.2.
    g.setColour (isFront ? tabColour : tabColour.darker (0.2f));
    g.fillPath (path);

    // Tabs behind get a 1-pixel line along the bottom of their active area; the front tab has
    // none.
    if (! isFront)
    {
        g.setColour (theme->getColour (0));
        g.fillRect (0, button.getActiveArea().getHeight() - 1, button.getActiveArea().getWidth(), 1);
    }
}

void DefaultLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getTextArea();
    // Uses the same theme colour for every tab, dimmed through withTextRule when the button is
    // disabled.
    g.setColour (withTextRule (theme->getColour (0), ! button.isEnabled()));
    g.setFont (getTabButtonFont (button, (float) area.getHeight()));
    g.drawText (button.getButtonText().trim(), area, juce::Justification::centred, false);
}

void DefaultLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    juce::Path shape;
    // A new path is built on every paint, then filled, then the text is drawn on top.
    createTabButtonShape (button, shape, isMouseOver, isMouseDown);
    fillTabButtonShape (button, g, shape, isMouseOver, isMouseDown);
    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

//==============================================================================
// File browsers

const juce::Drawable* DefaultLookAndFeel::getDefaultFolderImage()         { return folderImage.get(); }
// These pointers may be null; drawFileBrowserRow checks them before drawing.
const juce::Drawable* DefaultLookAndFeel::getDefaultDocumentFileImage()   { return documentImage.get(); }

void DefaultLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image* icon,
                                             const juce::String& fileSizeDescription,
                                             const juce::String& fileTimeDescription, bool isDirectory,
                                             bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& list)
{
    // Colours come from the list when it is a Component, so colours set on it win; otherwise they
    // come from this LookAndFeel.
    auto* listComponent = dynamic_cast<juce::Component*> (&list);
    const auto listColour = [&] (int id)
    {
        return listComponent != nullptr ? listComponent->findColour (id) : findColour (id);
    };

    if (isItemSelected)
    {
        g.setColour (listColour (juce::DirectoryContentsDisplayComponent::highlightColourId));
        g.fillRect (0, 0, width, height);
    }

    g.setColour (juce::Colours::black);
    // The icon box is 28 pixels wide with a 2-pixel margin. onlyReduceInSize keeps small icons at
    // their own size.
    const juce::Rectangle<int> iconArea (2, 2, 28, height - 4);

    // A valid icon from the list comes first; otherwise the folder or document drawable is used
    // when it exists.
    if (icon != nullptr && icon->isValid())
    {
        g.drawImageWithin (*icon, iconArea.getX(), iconArea.getY(), iconArea.getWidth(), iconArea.getHeight(),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
    else if (const auto* image = isDirectory ? folderImage.get() : documentImage.get())
    {
        image->drawWithin (g, iconArea.toFloat(),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    const auto h = (float) height;
    g.setColour (listColour (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (getRegularFont().withHeight (0.7f * h));

    // Narrow rows and directories show only the name, from x = 32 to the right edge.
    if (width < fileBrowserDetailsMinWidth || isDirectory)
    {
        g.drawText (filename, 32, 0, width - 32, height, juce::Justification::centredLeft, true);
        return;
    }

    // Name up to 70% of the width, size from 70% to 80%, and time from 80% on, each with 8 pixels
    // of right margin: width 500 gives sx = 350 and dx = 400.
    const auto sx = juce::roundToInt (0.7f * (float) width);
    const auto dx = juce::roundToInt (0.8f * (float) width);
    g.drawText (filename, 32, 0, sx - 32, height, juce::Justification::centredLeft, true);

    // Size and time use a smaller font, half the row height, in a fixed grey.
    g.setFont (getRegularFont().withHeight (0.5f * h));
    g.setColour (juce::Colour (0xff555555));
    g.drawText (fileSizeDescription, sx, 0, dx - sx - 8, height, juce::Justification::centredRight, true);
    g.drawText (fileTimeDescription, dx, 0, width - dx - 8, height, juce::Justification::centredRight, true);
}

juce::Button* DefaultLookAndFeel::createFileBrowserGoUpButton()
{
    // The button has no text. The icon is set only when the embedded SVG gives a drawable, and the
    // caller owns the new button.
    auto* button = new TextButtonWithIcon ({});

    if (const auto icon = createDrawableFromSvg (EmbeddedResources::get ("FolderUp.svg")))
        button->setIcon (*icon);

    // Clicking the button leaves keyboard focus where it was.
    button->setWantsKeyboardFocus (false);
    return button;
}

void DefaultLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                     juce::DirectoryContentsDisplayComponent* fileList,
                                                     juce::FilePreviewComponent* preview,
                                                     juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox,
                                                     juce::Button* goUpButton)
{
    constexpr int rowHeight = 22;
    constexpr int gap = 4;
    // Room left of the name box for the label JUCE attaches there ("file:", "folder:").
    constexpr int nameLabelWidth = 50;

    auto w = browser.getWidth();
    const auto h = browser.getHeight();

    if (preview != nullptr)
    {
        // A preview takes the right third, and the rest loses that third plus the gap: width 600
        // leaves w = 396.
        preview->setBounds (w - w / 3, 0, w / 3, h);
        w -= w / 3 + gap;
    }

    if (currentPathBox != nullptr)
        currentPathBox->setBounds (0, 0, w - 56, rowHeight);

    if (goUpButton != nullptr)
        goUpButton->setBounds (w - 50, 0, 50, rowHeight);

    // The name row sits at the bottom, the list between it and the path row: a save dialog
    // takes the name typed here.
    const auto listTop = rowHeight + gap;
    // The name row sits at the bottom but never above the list top: h = 300 gives nameTop = 274.
    const auto nameTop = juce::jmax (listTop, h - rowHeight - gap);

    if (auto* listComponent = dynamic_cast<juce::Component*> (fileList))
        listComponent->setBounds (0, listTop, w, juce::jmax (0, nameTop - gap - listTop));

    if (filenameBox != nullptr)
        filenameBox->setBounds (nameLabelWidth, nameTop, juce::jmax (0, w - nameLabelWidth), rowHeight);
}
