#include "gui/CheckBox.h"

#include "gui/EmbeddedResources.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

CheckBox::CheckBox (const juce::String& buttonText)
    : juce::TextButton (buttonText),
      tick (createDrawableFromSvg (EmbeddedResources::get ("CheckMark.svg")))
{
    setWantsKeyboardFocus (false);
    setToggleable (true);

    if (tick != nullptr)
    {
        tick->setInterceptsMouseClicks (false, false);
        tick->setMouseClickGrabsKeyboardFocus (false);
        addChildComponent (tick.get());
    }

    lookAndFeelChanged();
}

CheckBox::~CheckBox()
{
    if (tick != nullptr)
        removeChildComponent (tick.get());
}

void CheckBox::updateTick()
{
    if (tick == nullptr)
        return;

    tick->setAlpha (isDrawnDisabled (*this) ? 0.5f : 1.0f);
    tick->setVisible (getToggleState());
}

void CheckBox::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();

    const auto wanted = theme->getColour (0);

    if (tick != nullptr && wanted != tickColour)
    {
        tick->replaceColour (tickColour, wanted);
        tickColour = wanted;
    }

    updateTick();
}

void CheckBox::enablementChanged()
{
    juce::TextButton::enablementChanged();
    updateTick();
}

void CheckBox::resized()
{
    const auto s = juce::jmax (0.0f, (float) juce::jmin (getWidth(), getHeight()) * 0.6f);

    if (tick != nullptr && s > 0.0f)
        tick->setTransformToFit ({ (float) (getWidth() / 2) - s / 2.0f, (float) (getHeight() / 2) - s / 2.0f, s, s },
                                 juce::RectanglePlacement::centred);
}

void CheckBox::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth(), h = getHeight();
    const auto m = juce::jmin (w, h);
    const juce::Rectangle<int> box (w / 2 - m / 2, h / 2 - m / 2, m, m);
    const auto disabled = isDrawnDisabled (*this);

    const auto fill = findRegisteredColour (*this, GuiColourIds::checkBoxFill);

    if (! fill.isTransparent())
        fillRoundedBox (g, box, 4.0f, withOpaqueRule (fill, disabled));

    const auto outline = findRegisteredColour (*this, GuiColourIds::checkBoxOutline);

    if (! outline.isTransparent())
    {
        g.setColour (withOpaqueRule (outline, disabled));
        drawRoundedOutline (g, box, 4.0f, 1.0f);
    }

    if (getButtonText().isNotEmpty())
    {
        const auto left = (int) ((float) h * 1.2f);
        const auto width = w - left < 1 ? 0 : w - left;
        g.setColour (withTextRule (findColour (juce::Label::textColourId), disabled));
        // Measured at the button's own height: at height 0 an outlined button's font has none.
        g.setFont (getLookAndFeel().getTextButtonFont (*this, h));
        g.drawText (getButtonText(), left, 0, width, h, juce::Justification::centredLeft, false);
    }
}

void CheckBox::buttonStateChanged()
{
    // Parameter writes happen on real clicks only (ButtonParameterLink), never on hover.
    updateTick();
}

void CheckBox::updateFromParameter (Parameter*)
{
    parameterLink.showParameter();
    updateTick();
}
