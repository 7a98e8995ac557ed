/*
 * A slider drawn as one thumb picture: the look-and-feel draws only the thumb centred on the
 * slider position and caps its radius so the travel keeps at least one pixel. The constructor
 * reads the skin description, sizes the slider across to the thumb and along to the given length,
 * then binds a parameter. The bound parameter's type picks the mode: int and bool parameters use
 * whole-step plain values, float parameters the normalised value, and the frame methods map
 * animation frames onto either.
 */
#include "gui/widgets/ImgSlider.h"

#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetIcons.h"

#include <cmath>

void ImgSlider::LF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int, int, float sliderPos,
                                           float, float, juce::Slider::SliderStyle sliderStyle, juce::Slider& s)
{
    const auto& image = slider.getThumbImage();

    if (! image.isValid() || g.getClipBounds().isEmpty())
        return;

    const auto r = getSliderThumbRadius (s);

    // sliderPos is the thumb's centre, so the picture starts one radius before it along the
    // travel.
    if (sliderStyle == juce::Slider::LinearHorizontal)
        g.drawImageAt (image, (int) sliderPos - r, y);
    else if (sliderStyle == juce::Slider::LinearVertical)
        g.drawImageAt (image, x, (int) sliderPos - r);
}

int ImgSlider::LF::getSliderThumbRadius (juce::Slider&)
{
    const auto& image = slider.getThumbImage();

    if (! image.isValid())
        return 0;

    const auto horizontal = slider.getStyle() == ImgSlider::horizontal;
    const auto radius = (horizontal ? image.getWidth() : image.getHeight()) / 2;

    // A thumb as long as the slider would leave the travel no pixel to divide by.
    const auto length = horizontal ? slider.getWidth() : slider.getHeight();
    // Example: a 30-pixel-high thumb on a 20-pixel vertical slider gives min(15, 9) = 9.
    return juce::jmin (radius, juce::jmax (0, (length - 1) / 2));
}

//==============================================================================
ImgSlider::ImgSlider (const juce::ValueTree& element, Skin& skin)
    : SkinSlider (element.getProperty ("name").toString(), *this)
{
    const auto attribute = [&element] (const char* name) { return element.getProperty (name); };

    setSliderStyle (juce::Slider::LinearVertical);
    // Without dragOnly, a click jumps the thumb to the mouse.
    setSliderSnapsToMousePosition (! parseFlag (attribute ("dragOnly")));

    const auto image = skin.getImage (attribute ("thumb").toString());

    // Only a changed image resends the look-and-feel, so the slider re-reads the thumb radius.
    if (image != thumbImage)
    {
        thumbImage = image;
        sendLookAndFeelChange();
        repaint();
    }

    if (element.hasProperty ("style"))
        setStyle (attribute ("style").toString() == "Horizontal" ? horizontal : vertical);

    setTopLeftPosition ((int) attribute ("x"), (int) attribute ("y"));

    // The cross size follows the thumb picture; without a valid thumb it is 0, which brings in the
    // placeholder icon below.
    if (style == horizontal)
        setSize ((int) attribute ("w"), thumbImage.isValid() ? thumbImage.getHeight() : 0);
    else
        setSize (thumbImage.isValid() ? thumbImage.getWidth() : 0, (int) attribute ("h"));

    if (getWidth() < 1 || getHeight() < 1)
        setIcon (this, WidgetIcons::create (WidgetIcons::slider), WidgetIcons::defaultSize, WidgetIcons::defaultSize);

    bindFromDescription (element, skin.getParameterManager());

    if (&getLookAndFeel() != &lf)
        setLookAndFeel (&lf);

    createContainer (element, *this);
}

ImgSlider::~ImgSlider()
{
    deleteContainer();
    deleteIcon();
    setLookAndFeel (nullptr);
}

void ImgSlider::setStyle (int newStyle)
{
    style = newStyle;
    setSliderStyle (style == horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    repaint();
}

void ImgSlider::paint (juce::Graphics& g)
{
    if (thumbImage.isValid())
        juce::Slider::paint (g);
}

void ImgSlider::valueChanged()
{
    // Integer mode writes the plain value, so the slider's range must be the parameter's own, as
    // set in parameterAdded.
    if (integer)
        writeIntValue ((int) getValue());
    else
        writeNormalisedValue ((float) getValue());
}

//==============================================================================
bool ImgSlider::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr
        || dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgSlider::parameterAdded (Parameter* parameter)
{
    // Bool parameters become a 0 to 1 integer range; float parameters leave the slider's range as
    // it is and use normalised values.
    if (auto* intParameter = dynamic_cast<IntParameter*> (parameter))
    {
        setIntegerRange (intParameter->getMinimum(), intParameter->getMaximum());
        integer = true;
    }
    else if (dynamic_cast<BoolParameter*> (parameter) != nullptr)
    {
        setIntegerRange (0, 1);
        integer = true;
    }
    else
    {
        integer = false;
    }
}

void ImgSlider::updateFromParameter (Parameter* parameter)
{
    // Updates for any parameter other than the bound one are ignored.
    if (parameter == nullptr || parameter != getParameter())
        return;

    // dontSendNotification keeps valueChanged from writing the value straight back to the
    // parameter.
    setValue (integer ? (double) parameter->getIntValue() : (double) parameter->getNormalisedValue(),
              juce::dontSendNotification);
}

//==============================================================================
int ImgSlider::getNumFrames() const
{
    // Example: an integer range of 2 to 5 gives 4 frames.
    if (integer)
        return (int) (getRangeEnd() - getRangeStart() + 1.0);

    return juce::jmax (1, getLength());
}

int ImgSlider::getFrame() const
{
    if (integer)
        return (int) getValue();

    // Example: on a 101-pixel slider, a value at 40% of the range gives frame round(0.4 * 100) =
    // 40.
    return (int) std::round (proportionOfRange (getValue()) * (getNumFrames() - 1));
}

bool ImgSlider::setFrame (int frame)
{
    if (integer)
    {
        // The frame is taken as the plain value itself; setValue clamps it into the range.
        setValue (frame, juce::sendNotificationAsync);
        return true;
    }

    // A slider one pixel long has one frame: its lowest value.
    const auto frames = getNumFrames();
    const auto proportion = frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
    // Example: frame 25 of 51 frames over a 0 to 1 range sets 0.5.
    setValue (proportion * (getRangeEnd() - getRangeStart()) + getRangeStart(), juce::sendNotificationAsync);
    return true;
}
