#pragma once

#include "gui/GuiColourIds.h"
#include "gui/ParameterController.h"
#include "gui/skin/AnimatedComponent.h"
#include "gui/widgets/ContainedComponent.h"

class Skin;

/**
    A number in fixed-width digit cells, in the manner of a segment display. A vertical drag
    started over a digit moves the value in steps of that digit's place value, one step per 10
    pixels; the wheel steps by 1. Bound to a float or int parameter, or, unbound, keeping a
    value of its own between the skin's "min" and "max". Sizes itself from its font.
*/
class NumericDisplay : public juce::Component,
                       public AnimatedComponent,
                       public ParameterController,
                       public ContainedComponent
{
public:
    enum ColourIds
    {
        displayBackgroundColourId = GuiColourIds::displayBackground,
        displayTextColourId       = GuiColourIds::displayText,
        displayShadowColourId     = GuiColourIds::displayShadow
    };

    static constexpr int pixelsPerStep = 10;
    /** The most digits the display shows, before and after the point together. */
    static constexpr int maxDigits = 15;

    explicit NumericDisplay (const juce::String& name);

    /** Reads "name", "y", "x", the "font" child, "txtCol", "bkgCol", "shdCol" and "continous",
        binds "param" (else takes "min" and "max") and builds its decoration. */
    NumericDisplay (const juce::ValueTree& description, Skin& skin);
    ~NumericDisplay() override;

    /** Orders the bounds; the digits before the point follow from the larger absolute bound as
        the decimals round it. Bounds past maxDigits digits are taken as the largest shown, and
        the decimals are cut to the digits left beside the integer digits. */
    void setRange (double bound1, double bound2, int numDecimals);
    /** Clamps into the range (not-a-number is the minimum); with notify a changed value is
        written to the parameter and the listeners are told. The text is rebuilt in any case. */
    void setValue (double newValue, bool notify);
    void setFont (const juce::Font& newFont);
    /** Cell edges and the widget's size from the font; the position stays. */
    void updateLayout();

    [[nodiscard]] double getValue() const noexcept          { return value; }
    [[nodiscard]] double getMinimum() const noexcept        { return minimum; }
    [[nodiscard]] double getMaximum() const noexcept        { return maximum; }
    [[nodiscard]] int getIntegerDigits() const noexcept     { return integerDigits; }
    [[nodiscard]] int getDecimals() const noexcept          { return decimals; }
    [[nodiscard]] const juce::String& getText() const noexcept           { return text; }
    [[nodiscard]] const juce::String& getShadowTemplate() const noexcept { return shadowTemplate; }
    [[nodiscard]] const juce::Font& getFont() const noexcept             { return font; }
    [[nodiscard]] bool isDragging() const noexcept          { return dragging; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override { repaint(); }
    void colourChanged() override     { repaint(); }
    void paint (juce::Graphics& g) override;

    void animationToggled() override  { repaint(); }

    bool acceptsParameter (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;

private:
    [[nodiscard]] int digitIndexAt (int x) const;
    void updateText();

    juce::Font font;
    int integerDigits = 1;
    int decimals = 0;
    int totalDigits = 1;
    int leadingExponent = 0;
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    bool continuous = false;
    double dragStartValue = 0.0;
    double dragStep = 1.0;
    bool dragging = false;
    int signEnd = 0, integerEnd = 0, pointEnd = 0;
    juce::String text;
    juce::String shadowTemplate { "8" };
    juce::Justification justification { juce::Justification::centredLeft };
};
