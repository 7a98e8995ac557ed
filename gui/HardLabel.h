#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A label whose text is drawn as it is, never squeezed or shortened with an ellipsis: its
    look-and-feel draws it through HardLabel::LookAndFeelMethods. Under a look-and-feel without
    that interface it draws as a plain label.
*/
class HardLabel : public juce::Label
{
public:
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawHardLabel (juce::Graphics&, HardLabel&) = 0;
    };

    using juce::Label::Label;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HardLabel)
};
