#pragma once

#include "gui/ParameterController.h"

#include <array>
#include <memory>

/**
    A text button with a single-colour icon beside its text. The icon is kept in six copies
    (normal, mouse-over and disabled, each for off and on) recoloured from the button's text
    colours, so it always matches the text. Bound to a parameter it shows the parameter's boolean
    value as its toggle state and writes a click back as one gesture.
*/
class TextButtonWithIcon : public juce::TextButton,
                           public ParameterController
{
public:
    explicit TextButtonWithIcon (const juce::String& buttonText);
    ~TextButtonWithIcon() override;

    /** Takes copies of an icon drawn in opaque black. */
    void setIcon (const juce::Drawable& icon);

    /** Sets the width that fits text, icon and padding at the height (negative: the current
        height), keeping the position. */
    void fitWidthToText (int height);

    void updateIconColours();
    void updateIconVisibility();

    enum IconCopy { normalOff, normalOn, overOff, overOn, disabledOff, disabledOn, numIconCopies };

    std::array<std::unique_ptr<juce::Drawable>, numIconCopies> icons;
    std::array<juce::Colour, numIconCopies> iconColours;
    /** 0: icon at the left, text left-aligned after it; 1: icon at the right, text right-aligned. */
    int iconOnRight = 0;
    float paddingRatio = 0.65f;
    float iconRatio = 0.75f;
    juce::Drawable* currentIcon = nullptr;
    juce::Rectangle<int> iconArea;

    //==============================================================================
    void lookAndFeelChanged() override;
    void colourChanged() override;
    void enablementChanged() override;
    void resized() override;
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
    void buttonStateChanged() override;

    void updateFromParameter (Parameter*) override;

private:
    [[nodiscard]] int getTextOffset (int height) const;
    void fitCurrentIcon();

    ButtonParameterLink parameterLink { *this, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithIcon)
};
