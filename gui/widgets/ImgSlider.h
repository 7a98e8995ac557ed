#pragma once

#include "gui/DefaultSliderLAF.h"
#include "gui/ParameterController.h"
#include "gui/skin/AnimatedComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/SkinSlider.h"

class Skin;

/**
    A linear fader drawn as one thumb picture moving over whatever the panel shows behind it.
    A float parameter is driven through its normalised value, an integer or bool parameter
    through its plain value in whole steps. The thumb's centre sits on the value: the travel is
    the length less one thumb.
*/
class ImgSlider : public SkinSlider,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon,
                  public AnimatedComponent
{
public:
    enum Style
    {
        vertical = 0,
        horizontal = 1
    };

    /** Draws the thumb picture and no track. */
    class LF : public DefaultSliderLAF
    {
    public:
        explicit LF (ImgSlider& owner) : slider (owner) {}

        void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                         juce::Slider::SliderStyle, juce::Slider&) override {}
        void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
        /** Half the thumb's length along the travel, kept below half the slider's length. */
        int getSliderThumbRadius (juce::Slider&) override;

    private:
        ImgSlider& slider;
    };

    /** Reads "name", "dragOnly", "thumb", "style", "y", "x", "w" (horizontal) or "h"
        (vertical), "param" and the "Container" child. */
    ImgSlider (const juce::ValueTree& element, Skin& skin);
    ~ImgSlider() override;

    void setStyle (int newStyle);
    [[nodiscard]] int getStyle() const noexcept  { return style; }
    [[nodiscard]] bool isInteger() const noexcept  { return integer; }
    [[nodiscard]] const juce::Image& getThumbImage() const noexcept  { return thumbImage; }

    void paint (juce::Graphics& g) override;
    void valueChanged() override;

    bool acceptsParameter (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;

    /** Integer mode: the plain value; otherwise one frame per pixel of length. The value is set
        asynchronously, so it writes the parameter as a user edit does. */
    bool setFrame (int frame) override;
    [[nodiscard]] int getFrame() const override;
    [[nodiscard]] int getNumFrames() const override;

private:
    [[nodiscard]] int getLength() const noexcept  { return style == horizontal ? getWidth() : getHeight(); }

    juce::Image thumbImage;
    int style = vertical;
    bool integer = false;
    LF lf { *this };
};
