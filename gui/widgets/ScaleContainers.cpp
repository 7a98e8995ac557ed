/*
 * Builds two decorations for a wrapped skin widget: a straight scale of ticks and value texts
 * along one side, and a round scale of radial ticks with texts around a knob. Each constructor
 * reads its settings from the widget's description tree and sets up the shared caption label.
 * layoutDecoration works out every area in a frame where the widget sits at the origin. It then
 * shifts them so no area has a negative coordinate and turns the excess around the widget into the
 * border that getBorder returns. paintDecoration draws only from those stored areas, so it depends
 * on layoutDecoration having run since the last size change.
 */
#include "gui/widgets/ScaleContainers.h"

#include "framework/parameters/ValueParsing.h"
#include "gui/skin/AttributeParsers.h"

#include <cmath>

namespace
{
    // The caption both scales set below everything, in the caption face and the text colour.
    void setUpCaption (juce::Component& container, juce::Label& caption, LabelContainer::LabelLF& lookAndFeel,
                       const juce::ValueTree& description, juce::Colour colour, int& lines, float& width)
    {
        // The look-and-feel is set before the text is measured so the caption face is used; both
        // destructors clear it again before the label goes.
        caption.setLookAndFeel (&lookAndFeel);
        // The returned line count and the width passed by reference are what each layoutDecoration
        // sizes the caption area from.
        lines = setTextLines (caption, description.getProperty ("label").toString(), lookAndFeel.getCaptionFont(), width);
        caption.setColour (juce::Label::textColourId, colour);
        caption.setJustificationType (juce::Justification::centred);
        // Added hidden and then shown only for non-empty text, so a description without "label"
        // leaves no caption.
        container.addChildComponent (caption);
        caption.setVisible (caption.getText().isNotEmpty());
    }

    // Position and size are rounded separately rather than the edges, so x 0.4 with width 10.6
    // gives x 0 and width 11.
    juce::Rectangle<int> roundedRectangle (juce::Rectangle<float> r)
    {
        return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                 juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()) };
    }
}

TickPattern::TickPattern (const juce::String& pattern)
{
    // At most maxTicks characters count, so longer patterns are cut; an empty pattern gives count
    // 0 and no ticks are drawn.
    count = std::min (pattern.length(), maxTicks);

    for (int i = 0; i < count; ++i)
    {
        // Only '-' marks a long tick; anyLong lets the linear layout reserve the 12-pixel band
        // instead of 9.
        isLong[(size_t) i] = pattern[i] == '-';
        anyLong = anyLong || isLong[(size_t) i];
    }
}

//==============================================================================
LinearScaleContainer::LinearScaleContainer (const juce::ValueTree& description, juce::Component& decorated)
    : Container (decorated),
      ticks (description.getProperty ("scale").toString())
{
    // A missing property reads as an empty string here.
    const auto attribute = [&description] (const char* name) { return description.getProperty (name).toString(); };

    if (description.hasProperty ("values"))
    {
        // Values are split on ';'; widestValue is the widest of them in the value font and sets
        // the value column width for left and right scales.
        values = juce::StringArray::fromTokens (attribute ("values"), ";", {});

        for (const auto& value : values)
            widestValue = std::max (widestValue, valueFont.getStringWidthFloat (value));
    }

    if (description.hasProperty ("txtCol"))
        textColour = parseColour (attribute ("txtCol"));

    // Only the flag bits are kept; layout and painting handle just bottom, top, right and left,
    // and any other value lays out and draws no scale.
    if (description.hasProperty ("position"))
        position = parseJustification (attribute ("position")).getFlags();

    padding = parseBorder (attribute ("padding"));
    backgroundInset = parseBorder (attribute ("bkgInset"));

    if (description.hasProperty ("bkgCol"))
        backgroundColour = parseColour (attribute ("bkgCol"));

    // bkgState defaults to false, so the background stays off unless the description turns it on.
    backgroundOn = parseFlag (description.getProperty ("bkgState", false));

    setUpCaption (*this, caption, captionLookAndFeel, description, textColour, captionLines, captionWidth);
}

LinearScaleContainer::~LinearScaleContainer()
{
    caption.setLookAndFeel (nullptr);
}

void LinearScaleContainer::updateVisibility()
{
    caption.setVisible (caption.getText().isNotEmpty());
}

void LinearScaleContainer::layoutDecoration()
{
    const auto& decorated = getWidget();
    const auto w = (float) decorated.getWidth();
    const auto h = (float) decorated.getHeight();
    const auto pt = (float) padding.getTop(), pl = (float) padding.getLeft();
    const auto pb = (float) padding.getBottom(), pr = (float) padding.getRight();
    const auto numTicks = ticks.count;
    const auto numValues = values.size();
    // The band depth matches the longest tick paintDecoration draws: 12 when any tick is long,
    // else 9.
    const auto band = ticks.anyLong ? 12.0f : 9.0f;
    const auto fh = valueFont.getHeight();
    const auto wv = widestValue;

    border = {};
    tickArea = {};
    valueArea = {};

    juce::Rectangle<float> t, v;
    float sidePadding = 0.0f;

    // Each side puts the tick band just outside the widget, spanning the side between its
    // paddings, and the value strip beyond it after a 1-pixel gap; without ticks the values sit
    // against the widget-side edge of where the band would be. For example a bottom scale under a
    // 100x40 widget with padding 2 all round and a long tick gives the band (2, 42, 96, 12) and
    // values from y 55.
    if (numTicks > 0 || numValues > 0)
    {
        switch (position)
        {
            case juce::Justification::bottom:
                t = { pl, h + pt, w - pl - pr, band };
                if (numValues > 0)
                    v = numTicks > 0 ? juce::Rectangle<float> (t.getX(), t.getBottom() + 1.0f, t.getWidth(), fh)
                                     : juce::Rectangle<float> (t.getX(), t.getY(), t.getWidth(), std::max (fh, 0.0f));
                // One padding of the scale's side is kept to push the caption further down.
                sidePadding = pb;
                break;
            case juce::Justification::top:
                t = { pl, -pb - band, w - pl - pr, band };
                if (numValues > 0)
                    v = numTicks > 0 ? juce::Rectangle<float> (t.getX(), t.getY() - 1.0f - fh, t.getWidth(), fh)
                                     : juce::Rectangle<float> (t.getX(), t.getBottom() - fh, t.getWidth(), std::max (fh, 0.0f));
                sidePadding = pt;
                break;
            case juce::Justification::right:
                t = { w + pl, pt, band, h - pt - pb };
                if (numValues > 0)
                    v = numTicks > 0 ? juce::Rectangle<float> (t.getRight() + 1.0f, t.getY(), wv, t.getHeight())
                                     : juce::Rectangle<float> (t.getX(), t.getY(), std::max (wv, 0.0f), t.getHeight());
                sidePadding = pr;
                break;
            case juce::Justification::left:
                t = { -pr - band, pt, band, h - pt - pb };
                if (numValues > 0)
                    v = numTicks > 0 ? juce::Rectangle<float> (t.getX() - 1.0f - wv, t.getY(), wv, t.getHeight())
                                     : juce::Rectangle<float> (t.getRight() - wv - 1.0f, t.getY(), std::max (wv + 1.0f, 0.0f), t.getHeight());
                sidePadding = pl;
                break;
            default:
                break;
        }
    }

    // The caption's top lies 1 plus the scale side's padding below the lowest edge of widget
    // and scale.
    const auto scaleOf = [numValues] (juce::Rectangle<float> ticksArea, juce::Rectangle<float> valuesArea)
    { return numValues > 0 ? valuesArea : ticksArea; };

    // united covers the widget and the outermost strip, the values if there are any, else the
    // ticks; with no scale the empty rectangle leaves just the widget.
    const auto united = juce::Rectangle<float> (0.0f, 0.0f, w, h).getUnion (scaleOf (t, v));
    juce::Rectangle<float> l;
    l.setHeight ((float) captionLines * captionLookAndFeel.getCaptionFont().getHeight());
    // The caption is at least as wide as united, widens up to captionSpan for a wider text, and is
    // centred on united.
    l.setWidth (std::max (united.getWidth(), std::min (captionWidth, (float) LabelContainer::captionSpan)));
    l.setX (united.getX() + united.getWidth() / 2.0f - l.getWidth() / 2.0f);
    l.setY (united.getHeight() + 1.0f + sidePadding);

    // dx and dy are the most negative coordinates among the areas and never positive, so shifting
    // by -dx, -dy moves everything into non-negative space. For example a top scale with pb 0,
    // band 9 and a 14-pixel value font puts the band at y -9 and values at y -24, so everything
    // moves down 24.
    const auto dx = std::min ({ 0.0f, t.getX(), v.getX(), l.getX() });
    const auto dy = std::min ({ 0.0f, t.getY(), v.getY(), l.getY() });
    t.translate (-dx, -dy);

    if (numValues > 0)
        v.translate (-dx, -dy);
    l.setX (l.getX() - dx);
    l.setY (std::max (l.getY(), 0.0f));

    // The whole decorated area in the shifted frame, with the widget at (-dx, -dy).
    const auto bounds = juce::Rectangle<float> (-dx, -dy, w, h).getUnion (scaleOf (t, v)).getUnion (l);

    // Top and left are the widget's offset and bottom and right are what bounds holds beyond the
    // widget's size; the int casts truncate toward zero.
    border = { (int) -dy, (int) -dx, (int) (bounds.getHeight() - h + dy), (int) (bounds.getWidth() - w + dx) };
    tickArea = t;
    valueArea = v;
    captionArea = l;
    caption.setBounds (roundedRectangle (l));
}

void LinearScaleContainer::paintDecoration (juce::Graphics& g)
{
    const auto widgetBounds = getWidget().getBounds();

    if (backgroundOn)
    {
        // A bkgCol with zero alpha, which is also the default juce::Colour, falls back to the text
        // colour brightened by half.
        g.setColour (backgroundColour.getAlpha() != 0 ? backgroundColour : textColour.brighter (0.5f));
        g.fillRect (backgroundInset.subtractedFrom (widgetBounds));
    }

    const auto numTicks = ticks.count;
    const auto numValues = values.size();

    if (caption.getText().isEmpty() && numValues == 0)
        return;

    g.setColour (textColour);
    // Positions come from the larger count, spread so the first lies at the band's start and the
    // last at its end; positions past a count draw only what they have.
    const auto n = std::max (numTicks, numValues);
    const bool horizontal = position == juce::Justification::bottom || position == juce::Justification::top;
    const auto start = horizontal ? tickArea.getX() : tickArea.getY();
    const auto length = horizontal ? tickArea.getWidth() : tickArea.getHeight();
    const auto fh = valueFont.getHeight();

    for (int i = 0; i < n; ++i)
    {
        // A band starting at 2 with length 96 and n 5 gives positions 2, 26, 50, 74 and 98; a
        // single position sits at the start.
        const auto p = n > 1 ? start + (float) i * length / (float) (n - 1) : start;
        const bool isLong = i < numTicks && ticks.isLong[(size_t) i];
        const auto len = isLong ? 12.0f : 9.0f;
        // In a band sized for long ticks, short ticks on top and left move 3 pixels inward so
        // every tick ends on the widget side of the band.
        const auto shortOffset = ticks.anyLong && ! isLong ? 3.0f : 0.0f;
        const bool drawTick = i < numTicks;
        const bool drawValue = i < numValues;

        switch (position)
        {
            case juce::Justification::bottom:
                // Ticks are 2 pixels thick and centred on p; values get a 60-pixel box centred on
                // p and are shortened with an ellipsis when wider.
                if (drawTick)  g.fillRect (p - 1.0f, tickArea.getY(), 2.0f, len);
                if (drawValue) g.drawText (values[i], juce::Rectangle<float> (p - 30.0f, valueArea.getY(), 60.0f, std::max (fh, 0.0f)), juce::Justification::centredTop, true);
                break;
            case juce::Justification::top:
                if (drawTick)  g.fillRect (p - 1.0f, tickArea.getY() + shortOffset, 2.0f, len);
                if (drawValue) g.drawText (values[i], juce::Rectangle<float> (p - 30.0f, valueArea.getY(), 60.0f, std::max (fh, 0.0f)), juce::Justification::centred, true);
                break;
            case juce::Justification::right:
                if (drawTick)  g.fillRect (tickArea.getX(), p - 1.0f, len, 2.0f);
                // On the sides each value is centred vertically on its tick in a box as wide as
                // the widest value.
                if (drawValue) g.drawText (values[i], juce::Rectangle<float> (valueArea.getX(), p - fh / 2.0f, widestValue, fh), juce::Justification::centredLeft, true);
                break;
            case juce::Justification::left:
                if (drawTick)  g.fillRect (tickArea.getX() + shortOffset, p - 1.0f, len, 2.0f);
                if (drawValue) g.drawText (values[i], juce::Rectangle<float> (valueArea.getX(), p - fh / 2.0f, widestValue, fh), juce::Justification::centredRight, true);
                break;
            default:
                return;
        }
    }
}

//==============================================================================
CircularScaleContainer::CircularScaleContainer (const juce::ValueTree& description, juce::Component& decorated)
    : Container (decorated),
      ticks (description.getProperty ("scale", "-....-....-").toString())
{
    // A missing min, mid or max gives an empty string, which the layout treats as absent.
    minText = description.getProperty ("min").toString();
    midText = description.getProperty ("mid").toString();
    maxText = description.getProperty ("max").toString();

    if (description.hasProperty ("txtCol"))
        textColour = parseColour (description.getProperty ("txtCol").toString());

    if (description.hasProperty ("angle"))
    {
        // Clamped as a double: a float cannot take every number the text may hold.
        const auto value = readDoubleValue (description.getProperty ("angle").toString());
        // The angle stays in -180..0; a NaN fails the comparison and, like anything under -180,
        // gives -180, so "-200" gives -180 and "30" gives 0.
        angle = ! (value >= -180.0) ? -180.0f : (float) std::min (value, 0.0);
    }

    setUpCaption (*this, caption, captionLookAndFeel, description, textColour, captionLines, captionWidth);
}

CircularScaleContainer::~CircularScaleContainer()
{
    caption.setLookAndFeel (nullptr);
}

void CircularScaleContainer::updateVisibility()
{
    caption.setVisible (caption.getText().isNotEmpty());
}

void CircularScaleContainer::layoutDecoration()
{
    const auto& decorated = getWidget();
    const auto w = (float) decorated.getWidth();
    const auto h = (float) decorated.getHeight();
    const auto fh = textFont.getHeight();

    // The knob face is the largest square at the widget's top-left; ticks reach 8 pixels past its
    // rim, so bounds starts as that square grown by 8 on each side.
    diameter = std::min (w, h);
    const auto d = diameter;
    centre = { d / 2.0f, d / 2.0f };
    const auto side = std::max (d + 16.0f, 0.0f);
    auto bounds = juce::Rectangle<float> (-8.0f, -8.0f, side, side);

    midArea = {};
    minArea = {};
    maxArea = {};

    if (midText.isNotEmpty())
    {
        // The mid text is centred above the square in a box at least 60 wide and fh + 2 tall.
        const auto mw = std::max (side, 60.0f);
        midArea = { side / 2.0f - 8.0f - mw / 2.0f, -9.0f - fh / 2.0f - (fh + 2.0f) / 2.0f, mw, fh + 2.0f };
    }

    if (minText.isNotEmpty() || maxText.isNotEmpty())
    {
        // The lower ends of an arc of radius d / 2 + 8 at -150 and +150 degrees.
        const auto q = d * 0.25000003f + 4.0000005f;
        const auto y = d / 2.0f + 6.928203f + d * 0.4330127f - 5.0f;
        // The min text ends 2 pixels left of the left arc end and the max text starts 2 pixels
        // right of the right one, both in 60-pixel boxes at the same height.
        minArea = { d / 2.0f - q - 62.0f, y, 60.0f, fh };
        maxArea = { d / 2.0f + q + 2.0f, y, 60.0f, fh };
    }

    // Empty areas leave bounds unchanged.
    bounds = bounds.getUnion (midArea).getUnion (minArea).getUnion (maxArea);

    captionArea = {};

    if (caption.getText().isNotEmpty())
    {
        captionArea = { bounds.getX(), bounds.getBottom() + 2.0f, bounds.getWidth(),
                        (float) captionLines * captionLookAndFeel.getCaptionFont().getHeight() };

        // A caption narrower than captionSpan widens to it around the same centre.
        if (captionArea.getWidth() < (float) LabelContainer::captionSpan)
        {
            captionArea.setX (captionArea.getX() - ((float) LabelContainer::captionSpan - captionArea.getWidth()) / 2.0f);
            captionArea.setWidth ((float) LabelContainer::captionSpan);
        }

        bounds = bounds.getUnion (captionArea);
    }

    // Shifting by minus the top-left of bounds puts every area in non-negative space. A 50x50
    // widget with only ticks gives bounds (-8, -8, 66, 66) and a border of 8 on every side.
    const auto dx = -bounds.getX();
    const auto dy = -bounds.getY();
    border = { (int) dy, (int) dx, (int) (bounds.getHeight() - h - dy), (int) (bounds.getWidth() - w - dx) };

    midArea.translate (dx, dy);
    minArea.translate (dx, dy);
    maxArea.translate (dx, dy);
    captionArea.translate (dx, dy);
    // The centre moves with the areas so the ticks drawn from it stay aligned with the texts.
    centre += juce::Point<float> (dx, dy);

    caption.setBounds (roundedRectangle (captionArea));
}

void CircularScaleContainer::paintDecoration (juce::Graphics& g)
{
    g.setColour (textColour);

    const auto n = ticks.count;

    if (n > 0)
    {
        const auto radius = diameter / 2.0f + 8.0f;
        // Ticks go from angle to -angle in equal steps, clockwise on screen from the left; the
        // default -150 with 11 ticks gives 30-degree steps and angle 0 stacks them all at the top.
        const auto step = n > 1 ? std::abs (2.0f * angle) / (float) (n - 1) : 0.0f;
        auto a = angle;

        for (int i = 0; i < n; ++i)
        {
            const auto radians = a * 0.017453294f;
            const auto end = centre + juce::Point<float> (std::sin (radians) * radius, -std::cos (radians) * radius);
            // Each tick runs from the centre out to the radius, 3 pixels thick if long, else 1.2.
            g.drawLine ({ centre, end }, ticks.isLong[(size_t) i] ? 3.0f : 1.2f);
            a += step;
        }
    }

    g.setFont (textFont);

    if (midText.isNotEmpty())
        g.drawText (midText, midArea, juce::Justification::centred, false);

    // No emptiness check is needed: an empty text draws nothing, and both areas are empty when min
    // and max are unset.
    g.drawText (minText, minArea, juce::Justification::centredRight, false);
    g.drawText (maxText, maxArea, juce::Justification::centredLeft, false);
}
