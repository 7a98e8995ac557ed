#pragma once

#include "gui/GlobalGuiTheme.h"
#include "gui/ParameterController.h"

#include <memory>

/**
    A toggleable text button drawn as a rounded square with a tick (recoloured to theme colour 0),
    its caption to the right.
    Bound to a parameter it shows the parameter's boolean value and writes a click back as one
    gesture.
*/
class CheckBox : public juce::TextButton,
                 public ParameterController
{
public:
    explicit CheckBox (const juce::String& buttonText);
    ~CheckBox() override;

    /** Redraws the box: the tick shows while on, at half alpha while disabled. */
    void updateTick();

    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
    void buttonStateChanged() override;

    void updateFromParameter (Parameter*) override;

    /** The box: centred, or at the left when there is a caption. */
    [[nodiscard]] juce::Rectangle<int> getBoxArea() const;
    /** Where the tick is drawn: 0.6 of the box, centred in it. */
    [[nodiscard]] juce::Rectangle<float> getTickArea() const;

    [[nodiscard]] const juce::Drawable* getTick() const noexcept  { return tick.get(); }

private:
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    std::unique_ptr<juce::Drawable> tick;
    // The colour the tick carries now, so that every theme change recolours it.
    juce::Colour tickColour { juce::Colours::black };
    ButtonParameterLink parameterLink { *this, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckBox)
};
