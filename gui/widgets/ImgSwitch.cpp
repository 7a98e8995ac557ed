/*
 * A multi-position switch drawn from an image strip over an integer parameter. The constructor
 * reads the skin description, then derives the usable frame span (updateFrameRange) and the mouse
 * mapping (updateDragMapping) from the strip; fitToStrip redoes both after the strip changes.
 * Value changes, parameter updates and enablement changes go through updateFrame, which picks the
 * strip frame: linear styles spread the value over all frames less an optional trailing disabled
 * frame, rotary ones over the chosen span. The stepping overrides move within that span or by one
 * value.
 */
#include "gui/widgets/ImgSwitch.h"

#include "framework/parameters/IntParameter.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetIcons.h"

#include <cmath>

namespace
{
    int roundHalfAwayFromZero (double x)
    {
        // Clamping before the cast keeps huge inputs inside int; std::round already rounds halves
        // away from zero.
        return (int) juce::jlimit (-1.0e9, 1.0e9, std::round (x));
    }
}

ImgSwitch::ImgSwitch (const juce::ValueTree& element, Skin& skin)
    : SkinSlider (element.getProperty ("name").toString(), *this)
{
    const auto attribute = [&element] (const char* name) { return element.getProperty (name); };

    setLookAndFeel (&lf);
    setStyle (rotary);
    setTopLeftPosition ((int) attribute ("x"), (int) attribute ("y"));

    const auto hasStrip = loadStrip (element, skin);

    if (element.hasProperty ("style"))
    {
        const auto text = attribute ("style").toString();
        // Any unrecognised text falls back to rotary.
        setStyle (text == "Vertical" ? vertical : (text == "Horizontal" ? horizontal : rotary));
    }

    if (element.hasProperty ("noDrag"))
        noDrag = parseFlag (attribute ("noDrag"));

    if (element.hasProperty ("imgHasExtraFrame"))
        imgHasExtraFrame = parseFlag (attribute ("imgHasExtraFrame"));

    if (element.hasProperty ("thumb"))
        thumb = (int) attribute ("thumb");

    if (element.hasProperty ("imgFrames"))
    {
        // imgFrames is one-based; updateFrameRange turns it into zero-based strip frames.
        imgFrames = parseIntRange (attribute ("imgFrames").toString());
        updateFrameRange();
    }

    // Read after the style is settled, since readBorder assigns the two borders by style.
    if (element.hasProperty ("border"))
        readBorder (attribute ("border").toString());

    updateDragMapping();

    if (! hasStrip)
        setIcon (this, WidgetIcons::create (WidgetIcons::switchLever), WidgetIcons::defaultSize, WidgetIcons::defaultSize);

    bindFromDescription (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgSwitch::~ImgSwitch()
{
    deleteContainer();
    deleteIcon();
    setLookAndFeel (nullptr);
}

void ImgSwitch::readBorder (const juce::String& text)
{
    // "a;b": along a horizontal switch left then right, along the others top then bottom. The
    // slider measures a vertical switch from the bottom, so there the two swap.
    const auto parts = juce::StringArray::fromTokens (text, ";", {});
    // Example: "4;6" on a vertical switch gives borderBefore 6 and borderAfter 4.
    const auto a = parts.size() > 0 ? parts[0].getIntValue() : 0;
    const auto b = parts.size() > 1 ? parts[1].getIntValue() : 0;

    borderBefore = style == horizontal ? a : b;
    borderAfter = style == horizontal ? b : a;
}

void ImgSwitch::setStyle (int newStyle)
{
    style = newStyle;
    setSliderStyle (style == vertical ? juce::Slider::LinearVertical
                                      : (style == horizontal ? juce::Slider::LinearHorizontal
                                                             : juce::Slider::RotaryVerticalDrag));
    repaint();
}

//==============================================================================
int ImgSwitch::frameForValue (double value) const
{
    // Example: strip frames 2 to 8 over a range of 0 to 3, value 2 gives 2 + (2/3) * 6 = 6.
    const auto t = proportionOfRange (juce::jlimit (getRangeStart(), getRangeEnd(), value));
    return roundHalfAwayFromZero (firstFrame + t * (lastFrame - firstFrame));
}

int ImgSwitch::valueForFrame (int stripFrame) const
{
    // A single-frame span maps to the range start, avoiding a division by zero.
    if (lastFrame == firstFrame)
        return (int) getRangeStart();

    const auto t = (float) (stripFrame - firstFrame) / (float) (lastFrame - firstFrame);
    return roundHalfAwayFromZero (getRangeStart() + (double) t * (getRangeEnd() - getRangeStart()));
}

void ImgSwitch::updateFrame()
{
    const auto frames = getStrip().getNumFrames();
    int shown = 0;

    if (isLinear())
    {
        // A disabled switch whose strip has an extra last frame shows that frame.
        if (! isEnabled() && imgHasExtraFrame)
        {
            shown = frames - 1;
        }
        else
        {
            // Example: 5 frames with the extra frame leave positions 0 to 3, so a value at half
            // the range shows frame 2.
            const auto positions = imgHasExtraFrame ? frames - 2 : frames - 1;
            shown = roundHalfAwayFromZero (proportionOfRange (getValue()) * positions);
        }
    }
    else
    {
        shown = frameForValue (getValue());
    }

    // The strip base clamps to its frames and repaints on a change.
    ImageStripComponent::setFrame (shown);
}

void ImgSwitch::updateFrameRange()
{
    const auto frames = getStrip().getNumFrames();
    const auto last = juce::jmax (0, frames - 1);
    const auto [a, b] = imgFrames;

    // Equal ends select the whole strip.
    if (a == b)
    {
        firstFrame = 0;
        lastFrame = last;
    }
    else
    {
        firstFrame = juce::jlimit (0, last, a - 1);
        // Example: imgFrames 3 to 7 on a 5-frame strip gives first frame 2 and last frame 4.
        lastFrame = juce::jmax (firstFrame, juce::jlimit (0, last, juce::jmax (a, b) - 1));
    }

    updateFrame();
}

void ImgSwitch::updateDragMapping()
{
    if (! getStrip().hasImage())
        return;

    const auto length = style == horizontal ? getStrip().getFrameWidth() : getStrip().getFrameHeight();
    const auto halfThumb = thumb / 2;

    // The pointer's free travel: a thumb or borders that fill the length leave it no room, and
    // a one-pixel travel then stands in, so clicks still pick the nearest end.
    const auto travel = juce::jmax (1, length - borderBefore - borderAfter - 2 * halfThumb);

    // Example: length 100, borders 10 and 10, thumb 20 give travel 60, dragOffset 0.2 and
    // dragScale 100/60.
    dragOffset = (double) (borderBefore + halfThumb) / (double) length;
    dragScale = (double) length / (double) travel;
    sendLookAndFeelChange();
}

//==============================================================================
double ImgSwitch::proportionOfLengthToValue (double proportion)
{
    const auto lo = getRangeStart(), hi = getRangeEnd();
    // Proportions before the travel's start clamp to the low end and past its end to the high end;
    // with the numbers above, 0.5 gives lo plus half the range.
    return juce::jlimit (lo, hi, lo + (proportion - dragOffset) * dragScale * (hi - lo));
}

double ImgSwitch::valueToProportionOfLength (double value)
{
    // dragScale is never 0; a single position sits where the travel starts.
    return proportionOfRange (value) / dragScale + dragOffset;
}

//==============================================================================
void ImgSwitch::paint (juce::Graphics& g)
{
    drawFrame (g);
}

void ImgSwitch::enablementChanged()
{
    // Without an extra frame, enablement does not change which frame shows.
    if (! imgHasExtraFrame)
        return;

    updateFrame();
    repaint();
}

void ImgSwitch::valueChanged()
{
    updateFrame();
    writeIntValue ((int) getValue());
}

//==============================================================================
int ImgSwitch::getPreviousFrame() const
{
    if (! usesFrameRange())
        return ImageStripComponent::getPreviousFrame();

    return juce::jlimit (firstFrame, lastFrame, getFrame() - 1);
}

int ImgSwitch::getNextFrame() const
{
    if (! usesFrameRange())
        return ImageStripComponent::getNextFrame();

    return juce::jlimit (firstFrame, lastFrame, getFrame() + 1);
}

int ImgSwitch::getStepBackFrame() const
{
    if (! usesFrameRange())
        return getPreviousFrame();

    // Steps one parameter value back and shows that value's frame, so a step may skip several
    // frames when the span has more frames than values; at the range start it stays on the first
    // value's frame.
    return frameForValue (valueForFrame (getFrame()) - 1);
}

int ImgSwitch::getStepForwardFrame() const
{
    if (! usesFrameRange())
        return getNextFrame();

    return frameForValue (valueForFrame (getFrame()) + 1);
}

void ImgSwitch::fitToStrip()
{
    if (getStrip().hasImage())
    {
        // The switch takes the size of one frame, and both mappings depend on that frame size and
        // count.
        setSize (getStrip().getFrameWidth(), getStrip().getFrameHeight());
        updateDragMapping();
        updateFrameRange();
    }

    repaint();
}

//==============================================================================
bool ImgSwitch::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void ImgSwitch::parameterAdded (Parameter* parameter)
{
    if (auto* intParameter = dynamic_cast<IntParameter*> (parameter))
        setIntegerRange (intParameter->getMinimum(), intParameter->getMaximum());
}

void ImgSwitch::updateFromParameter (Parameter* parameter)
{
    if (parameter == nullptr || parameter != getParameter())
        return;

    // dontSendNotification avoids writing back, so valueChanged does not run and updateFrame is
    // called directly.
    setValue (parameter->getIntValue(), juce::dontSendNotification);
    updateFrame();
}
