/*
 * A vertical-drag rotary slider whose film-strip frame follows its value. User edits write the
 * value as the bound float parameter's normalised value, and parameter changes set the value back
 * without writing.
 */
#include "gui/widgets/ImgKnob.h"

#include "framework/parameters/FloatParameter.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetIcons.h"

ImgKnob::ImgKnob (const juce::ValueTree& element, Skin& skin)
    : SkinSlider (element.getProperty ("name").toString(), *this)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));

    if (! loadStrip (element, skin))
        setIcon (this, WidgetIcons::create (WidgetIcons::knob), WidgetIcons::defaultSize, WidgetIcons::defaultSize);

    bindFromDescription (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgKnob::~ImgKnob()
{
    deleteContainer();
    deleteIcon();
}

void ImgKnob::paint (juce::Graphics& g)
{
    drawFrame (g);
}

void ImgKnob::valueChanged()
{
    // The frame comes from the value's place in the slider range, before the parameter is written.
    setFrameFromProportion ((float) proportionOfRange (getValue()));
    writeNormalisedValue ((float) getValue());
}

bool ImgKnob::setFrame (int newFrame)
{
    const auto frames = getStrip().getNumFrames();

    // A one-frame strip has one position: the lowest.
    const auto value = getStrip().hasImage() && frames > 1
                         ? (float) juce::jlimit (0, frames - 1, newFrame) / (float) (frames - 1)
                         : 0.0f;
    setValue (value, juce::sendNotificationAsync);
    return true;
}

int ImgKnob::stepFrame (float direction) const
{
    const auto frames = getNumFrames();
    // The step truncates: 30 frames step by 3, but fewer than 10 frames step by 0.
    const auto step = (int) (0.1f * (float) frames * direction);
    return juce::jlimit (0, juce::jmax (0, frames - 1), getFrame() + step);
}

int ImgKnob::getStepBackFrame() const     { return stepFrame (-1.0f); }
int ImgKnob::getStepForwardFrame() const  { return stepFrame (1.0f); }

void ImgKnob::fitToStrip()
{
    if (getStrip().hasImage())
        setSize (getStrip().getFrameWidth(), getStrip().getFrameHeight());

    repaint();
}

bool ImgKnob::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr;
}

void ImgKnob::updateFromParameter (Parameter* parameter)
{
    if (parameter == nullptr || parameter != getParameter())
        return;

    // No notification, so valueChanged does not write the value straight back; the frame is set
    // directly instead.
    setValue (parameter->getNormalisedValue(), juce::dontSendNotification);
    setFrameFromProportion ((float) getValue());
}
