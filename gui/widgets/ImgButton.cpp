#include "gui/widgets/ImgButton.h"

#include "framework/parameters/BoolParameter.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetIcons.h"

ImgButton::ImgButton (const juce::ValueTree& element, Skin& skin)
    : juce::Button (element.getProperty ("name").toString())
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (parseFlag (element.getProperty ("toggle")));
    setTriggeredOnMouseDown (parseFlag (element.getProperty ("clickOnPress")));
    setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));

    if (! loadStrip (element, skin))
        setIcon (this, WidgetIcons::create (WidgetIcons::button), WidgetIcons::defaultSize, WidgetIcons::defaultSize);

    // A toggling button writes on real clicks only; a momentary one writes its held state.
    if (isToggling())
        toggleLink = std::make_unique<ButtonParameterLink> (*this, *this);

    bindFromDescription (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgButton::~ImgButton()
{
    // Deleted while held: the parameter goes back off inside the gesture the press began. The
    // controller's listeners are not told; they would hear of a widget half gone.
    if (std::exchange (lastDown, false))
        if (auto* parameter = getParameter())
            parameter->setBoolValue (false, true);

    endEdit();
    toggleLink.reset();
    deleteContainer();
    deleteIcon();
}

//==============================================================================
void ImgButton::mouseDown (const juce::MouseEvent& e)
{
    if (! press.begin (e))
        return;

    // A disabled button takes the press but edits nothing, as a disabled slider does.
    if (isEnabled())
        beginEdit();

    const juce::Component::SafePointer<juce::Component> alive (this);
    juce::Button::mouseDown (e);

    // A button already shown down by its parameter does not change state at the press, but
    // the press still holds the parameter on until the release.
    if (alive != nullptr)
        writeMomentary (isDown());
}

void ImgButton::mouseDrag (const juce::MouseEvent& e)
{
    if (press.follows (e))
        juce::Button::mouseDrag (e);
}

void ImgButton::mouseUp (const juce::MouseEvent& e)
{
    if (! press.end())
        return;

    const juce::Component::SafePointer<juce::Component> alive (this);
    juce::Button::mouseUp (e);

    if (alive == nullptr)
        return;

    writeMomentary (false);

    if (alive != nullptr)
    {
        endEdit();
        updateFrame();
    }
}

void ImgButton::enablementChanged()
{
    // Disabled mid-press, the button leaves its down state, so the release clicks nothing.
    juce::Button::enablementChanged();
    updateFrame();
}

void ImgButton::buttonStateChanged()
{
    // Only a press the button took moves a momentary parameter: hover, the click flash and
    // states shown from the parameter never write.
    if (press.isOwned())
        writeMomentary (getState() == juce::Button::buttonDown);

    updateFrame();
}

void ImgButton::writeMomentary (bool down)
{
    if (isToggling() || isUpdatingFromParameter() || down == lastDown)
        return;

    lastDown = down;
    writeBoolValue (down);
}

//==============================================================================
void ImgButton::updateFrame()
{
    const auto frames = getStrip().getNumFrames();
    int shown = 0;

    if (! isEnabled())
        shown = 0;
    else if (isToggling())
        shown = frames > 2 ? (getToggleState() ? 2 : 0) + (isOver() && isDown() ? 1 : 0)
                           : (getToggleState() ? 1 : 0);
    else
        shown = isDown() ? 1 : 0;

    ImageStripComponent::setFrame (shown);
}

void ImgButton::fitToStrip()
{
    if (getStrip().hasImage())
        setSize (getStrip().getFrameWidth(), getStrip().getFrameHeight());

    repaint();
}

//==============================================================================
bool ImgButton::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgButton::updateFromParameter (Parameter* parameter)
{
    if (parameter == nullptr || parameter != getParameter())
        return;

    if (toggleLink != nullptr)
        toggleLink->showParameter();
    else
        setState (parameter->getBoolValue() ? juce::Button::buttonDown : juce::Button::buttonNormal);

    updateFrame();
}
