/*
 * Adapts juce::Slider so every press passes the OwnedPress guard before the slider sees it, and
 * the slider's drag callbacks open and close one controller edit. With no travel the mouse and
 * wheel handlers bypass the slider; the true range lives in rangeStart and rangeEnd, apart from
 * the slider's own.
 */
#include "gui/widgets/SkinSlider.h"

SkinSlider::SkinSlider (const juce::String& name, ParameterController& controllerToUse)
    : juce::Slider (name), controller (controllerToUse)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setContinuousRange();
    setValue (0.0, juce::dontSendNotification);
}

SkinSlider::~SkinSlider() = default;

void SkinSlider::mouseDown (const juce::MouseEvent& e)
{
    if (press.begin (e) && hasTravel())
        juce::Slider::mouseDown (e);
}

void SkinSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (press.follows (e) && hasTravel() && allowsDrag())
        juce::Slider::mouseDrag (e);
}

void SkinSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! press.end())
        return;

    // The base mouseUp may lead to this component being deleted; the safe pointer keeps the
    // controller from being reached afterwards.
    const juce::Component::SafePointer<juce::Component> alive (this);
    juce::Slider::mouseUp (e);

    // The slider ends its drag on release even when disabled; this is for what it leaves open.
    if (alive != nullptr)
        controller.endEdit();
}

void SkinSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (hasTravel())
        juce::Slider::mouseWheelMove (e, wheel);
    else
        juce::Component::mouseWheelMove (e, wheel);
}

void SkinSlider::startedDragging()
{
    controller.beginEdit();
}

void SkinSlider::stoppedDragging()
{
    controller.endEdit();
}

double SkinSlider::proportionOfRange (double value) const noexcept
{
    return hasTravel() ? (value - rangeStart) / (rangeEnd - rangeStart) : 0.0;
}

void SkinSlider::setContinuousRange()
{
    rangeStart = 0.0;
    rangeEnd = 1.0;
    setRange (0.0, 1.0, 0.0);
}

void SkinSlider::setIntegerRange (int lo, int hi)
{
    rangeStart = lo;
    rangeEnd = juce::jmax (lo, hi);
    // The slider range stays at least one wide, so lo and hi both 3 give a slider range of 3..4
    // with rangeEnd 3, and the value is pinned at 3.
    setRange (rangeStart, juce::jmax (rangeEnd, rangeStart + 1.0), 1.0);

    if (! hasTravel())
        setValue (rangeStart, juce::dontSendNotification);
}
