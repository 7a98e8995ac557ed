/*
 * A toggleable text button that paints its own rounded box, tick and caption, and mirrors a bound
 * parameter through its ButtonParameterLink. The tick comes from an embedded SVG and is recoloured
 * to theme colour 0 on every look-and-feel change. tickColour remembers which colour the drawable
 * carries now, because replaceColour can only swap a known colour. Theme, enablement, button state
 * and parameter changes all end in updateTick, which only repaints. paintButton then reads the
 * toggle state, enablement and registered colours afresh.
 */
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
    // Runs once here so the tick already carries the theme colour at the first paint, since
    // tickColour starts as black.
    lookAndFeelChanged();
}

CheckBox::~CheckBox() = default;

void CheckBox::updateTick()
{
    repaint();
}

void CheckBox::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();

    const auto wanted = theme->getColour (0);

    // The tick may be null if the SVG failed to load. When the colour is unchanged there is
    // nothing to swap.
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

juce::Rectangle<int> CheckBox::getBoxArea() const
{
    const auto w = getWidth(), h = getHeight();
    // The box is a square whose side is the shorter dimension.
    const auto m = juce::jmin (w, h);

    // With a caption the box stands at the left, before the caption's area; alone it is centred.
    const auto x = getButtonText().isNotEmpty() ? 0 : w / 2 - m / 2;
    return { x, h / 2 - m / 2, m, m };
}

juce::Rectangle<float> CheckBox::getTickArea() const
{
    const auto box = getBoxArea();
    // For a 20-pixel box, s is 12 and the tick area is {4, 4, 12, 12}.
    const auto s = (float) box.getWidth() * 0.6f;
    return { (float) box.getCentreX() - s / 2.0f, (float) box.getCentreY() - s / 2.0f, s, s };
}

void CheckBox::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth(), h = getHeight();
    const auto box = getBoxArea();
    const auto disabled = isDrawnDisabled (*this);

    const auto fill = findRegisteredColour (*this, GuiColourIds::checkBoxFill);

    // A fully transparent registered colour means no fill is drawn at all, and the same holds for
    // the outline below.
    if (! fill.isTransparent())
        fillRoundedBox (g, box, 4.0f, withOpaqueRule (fill, disabled));

    const auto outline = findRegisteredColour (*this, GuiColourIds::checkBoxOutline);

    if (! outline.isTransparent())
    {
        g.setColour (withOpaqueRule (outline, disabled));
        drawRoundedOutline (g, box, 4.0f, 1.0f);
    }

    // The tick shows only while toggled on, and is skipped when the box has shrunk to nothing.
    if (tick != nullptr && getToggleState() && ! getTickArea().isEmpty())
        tick->drawWithin (g, getTickArea(), juce::RectanglePlacement::centred, disabled ? 0.5f : 1.0f);

    if (getButtonText().isNotEmpty())
    {
        // The caption starts at 1.2 times the height, for example 24 for h = 20, leaving a 4-pixel
        // gap after the 20-pixel box. Its width is clamped to 0 when the button is narrower than
        // that.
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
    // Copies the parameter's value into the toggle state before the repaint, so the tick drawn
    // matches the parameter.
    parameterLink.showParameter();
    updateTick();
}
