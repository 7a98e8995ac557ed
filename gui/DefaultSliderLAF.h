#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The framework's slider look: a grey 6-pixel track through the middle of the slider and small
    glossy thumbs; bar sliders get a bold value box. Base of DefaultLookAndFeel and of the skin
    widgets' image look-and-feels, which replace the drawing but keep the text box.
*/
class DefaultSliderLAF : public juce::LookAndFeel_V3
{
public:
    DefaultSliderLAF();

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;

    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;

    int getSliderThumbRadius (juce::Slider&) override;

    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** A glossy rounded box filled from the text-button background colour. */
    void drawSliderThumbShape (juce::Graphics&, int x, int y, int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultSliderLAF)
};
