/*
 * A frame decoration read from a "Container" element. It has an optional background fill, a
 * coloured border with its own width on each side, and a bold header text drawn in one of the
 * border bands. Left and right headers are rotated a quarter turn. updateBorder widens the
 * header's band to at least the header size. paint fills the background, then the four bands, then
 * the header on top. FrameContainer places the frame inside the container, beneath the widget,
 * where it does not catch clicks.
 */
#include "gui/widgets/FrameComponent.h"

#include "gui/GuiDrawing.h"
#include "gui/skin/AttributeParsers.h"

#include <cmath>

FrameComponent::FrameComponent (const juce::ValueTree& description)
    : juce::Component (description.getProperty ("name").toString())
{
    // An invalid description returns before updateBorder, so effectiveBorder keeps its initial
    // value.
    if (! description.isValid())
        return;

    const auto has = [&description] (const char* name) { return description.hasProperty (name); };
    const auto text = [&description] (const char* name) { return description.getProperty (name).toString(); };

    if (has ("header"))
        header = text ("header");

    // Only the exact single-side flags left, right, top and bottom take effect. A combination such
    // as top-left widens no band and draws no header.
    if (has ("hdrPos"))
        headerPosition = parseJustification (text ("hdrPos")).getFlags();

    if (has ("hdrJust"))
        headerJustification = parseJustification (text ("hdrJust")).getFlags();

    if (has ("border"))
        border = parseBorder (text ("border"));

    const std::pair<const char*, int> colours[] = { { "bkgCol", backgroundColourId },
                                                    { "borderCol", borderColourId },
                                                    { "textCol", textColourId } };
    // Colours missing from the element are not set, so paint falls back to transparent background,
    // black border and white text.
    for (const auto& [attribute, id] : colours)
        if (has (attribute))
            setColour (id, parseColour (text (attribute)));

    // This must run after the header, its position and the border have all been read.
    updateBorder();
}

void FrameComponent::setBackgroundFill (bool shouldFill)
{
    if (backgroundFill != shouldFill)
    {
        backgroundFill = shouldFill;
        repaint();
    }
}

void FrameComponent::updateBorder()
{
    effectiveBorder = border;

    if (! hasHeader())
        return;

    // Example: a top border of 2 with a header size of 14 becomes 14, while a side that is already
    // 20 stays 20.
    const auto raise = [this] (int side) { return juce::jmax (side, getHeaderSize()); };

    switch (headerPosition)
    {
        case juce::Justification::left:   effectiveBorder.setLeft (raise (border.getLeft())); break;
        case juce::Justification::right:  effectiveBorder.setRight (raise (border.getRight())); break;
        case juce::Justification::top:    effectiveBorder.setTop (raise (border.getTop())); break;
        case juce::Justification::bottom: effectiveBorder.setBottom (raise (border.getBottom())); break;
        default: break;
    }
}

void FrameComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto t = effectiveBorder.getTop(), l = effectiveBorder.getLeft();
    const auto b = effectiveBorder.getBottom(), r = effectiveBorder.getRight();

    if (backgroundFill)
    {
        const auto background = findRegisteredColour (*this, backgroundColourId, juce::Colours::transparentBlack);

        if (background.getAlpha() != 0)
            g.fillAll (background);
    }

    // The top and bottom bands span the full width and the side bands the full height, overlapping
    // at the corners. A border of all zeros draws nothing.
    if (t + l + b + r != 0)
    {
        g.setColour (findRegisteredColour (*this, borderColourId, juce::Colours::black));
        g.fillRect (0, 0, w, t);
        g.fillRect (0, 0, l, h);
        g.fillRect (0, h - b, w, b);
        g.fillRect (w - r, 0, r, h);
    }

    // The header is drawn last so it lies on top of the border band it sits in.
    if (header.isNotEmpty())
        paintHeader (g);
}

void FrameComponent::paintHeader (juce::Graphics& g) const
{
    const auto w = getWidth(), h = getHeight();
    const auto t = effectiveBorder.getTop(), l = effectiveBorder.getLeft();
    const auto b = effectiveBorder.getBottom(), r = effectiveBorder.getRight();
    const auto inset = getHeaderInset();
    const auto justification = juce::Justification (headerJustification);

    const auto useFont = [&g] (float height)
    {
        auto font = g.getCurrentFont().withHeight (height);
        font.setStyleFlags (font.getStyleFlags() | juce::Font::bold);
        g.setFont (font);
    };

    g.setColour (findRegisteredColour (*this, textColourId, juce::Colours::white));

    switch (headerPosition)
    {
        case juce::Justification::top:
        case juce::Justification::bottom:
        {
            // There is no header when the borders leave no horizontal room.
            if (w <= l + r)
                return;

            const auto band = headerPosition == juce::Justification::top ? t : b;
            const auto fh = (float) band * 0.8f;
            // The font is 80% of the band, shifted down by an eighth of the font height. Example:
            // a 20-pixel band gives a 16-point font from 2 to 18, a 2-pixel margin on each side.
            const auto y = (headerPosition == juce::Justification::top ? 0 : h - b) + (int) (fh * 0.125f);
            useFont (fh);
            // The text runs from max(inset, l) and is width minus max(2 * inset, l + r) wide,
            // keeping it clear of the side bands.
            g.drawText (header, juce::jmax (inset, l), y, w - juce::jmax (2 * inset, l + r), (int) std::ceil (fh),
                        justification, true);
            return;
        }

        case juce::Justification::left:
        {
            if (h <= t + b)
                return;

            const auto fh = (float) l * 0.8f;
            juce::Graphics::ScopedSaveState state (g);
            // A quarter turn: the text reads upwards along the left band.
            g.addTransform (juce::AffineTransform (0.0f, 1.0f, (float) -h, -1.0f, 0.0f, (float) h));
            useFont (fh);
            g.drawText (header, juce::jmax (inset, b), h + (int) (fh * 0.125f),
                        h - juce::jmax (inset, t) - juce::jmax (inset, b), (int) std::ceil (fh), justification, true);
            return;
        }

        case juce::Justification::right:
        {
            if (h <= t + b)
                return;

            const auto fh = (float) r * 0.8f;
            const auto length = h - juce::jmax (inset, t) - juce::jmax (inset, b);
            juce::Graphics::ScopedSaveState state (g);
            // The transform maps (x, y) to (y + w, w - x). With r = 20, the text box at y = 2 - r
            // covers x from w - 18 to w - 2. Its span ends above the bottom band, so it also reads
            // upwards.
            g.addTransform (juce::AffineTransform (0.0f, 1.0f, (float) w, -1.0f, 0.0f, (float) w));
            useFont (fh);
            g.drawText (header, w - juce::jmax (inset, t) - length, (int) (fh * 0.125f) - r, length, (int) std::ceil (fh),
                        justification, true);
            return;
        }

        // Any other header position draws no header.
        default:
            return;
    }
}

//==============================================================================
FrameContainer::FrameContainer (const juce::ValueTree& description, juce::Component& decorated)
    : Container (decorated), frame (description)
{
    // The frame lets clicks pass through to the widget. Being added now, it lies beneath the
    // widget, which the container takes as a child later, once the widget gets a parent.
    frame.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (frame);
}
