#pragma once

#include "gui/DefaultSliderLAF.h"
#include "gui/ParameterController.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/SkinSlider.h"

class Skin;

/**
    A multi-position switch over an integer parameter (int, enum or note), one strip frame per
    position. Rotary: turned like a knob, optionally over a sub-range of a knob strip's frames.
    Vertical and horizontal: a lever or fader whose position follows the click or drag along
    its length, where the pointer's centre travels between the borders, half a thumb in from
    each end; an optional extra last frame shows while the switch is disabled.
*/
class ImgSwitch : public SkinSlider,
                  public ImageStripComponent,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    enum Style
    {
        rotary = 0,
        vertical = 1,
        horizontal = 2
    };

    /** Spreads the travel over the whole length: the switch maps lengths itself. */
    class LF : public DefaultSliderLAF
    {
    public:
        int getSliderThumbRadius (juce::Slider&) override  { return 0; }
    };

    /** Reads "name", "y", "x", "img", "style", "noDrag", "imgHasExtraFrame", "thumb", "imgFrames",
        "border", "param" and the "Container" child. */
    ImgSwitch (const juce::ValueTree& element, Skin& skin);
    ~ImgSwitch() override;

    void setStyle (int newStyle);
    [[nodiscard]] int getStyle() const noexcept  { return style; }

    /** The strip frame for a value in the rotary style's frame range. */
    [[nodiscard]] int frameForValue (double value) const;
    /** The value a frame of the rotary style's frame range stands for. */
    [[nodiscard]] int valueForFrame (int stripFrame) const;

    [[nodiscard]] int getFirstFrame() const noexcept   { return firstFrame; }
    [[nodiscard]] int getLastFrame() const noexcept    { return lastFrame; }
    [[nodiscard]] double getDragOffset() const noexcept { return dragOffset; }
    [[nodiscard]] double getDragScale() const noexcept  { return dragScale; }

    void paint (juce::Graphics& g) override;
    void enablementChanged() override;
    void valueChanged() override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

    [[nodiscard]] int getPreviousFrame() const override;
    [[nodiscard]] int getNextFrame() const override;
    [[nodiscard]] int getStepBackFrame() const override;
    [[nodiscard]] int getStepForwardFrame() const override;
    void fitToStrip() override;
    void frameChanged() override      { repaint(); }
    void animationToggled() override  { repaint(); }

    bool acceptsParameter (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;

private:
    bool allowsDrag() const override  { return style == rotary || ! noDrag; }
    [[nodiscard]] bool isLinear() const noexcept      { return style != rotary; }
    [[nodiscard]] bool usesFrameRange() const noexcept { return style == rotary && firstFrame != lastFrame; }

    void updateFrame();
    void updateFrameRange();
    void updateDragMapping();
    void readBorder (const juce::String& text);

    LF lf;
    int style = rotary;
    int borderBefore = 0, borderAfter = 0;
    int thumb = 0;
    double dragScale = 1.0;
    double dragOffset = 0.0;
    bool noDrag = false;
    bool imgHasExtraFrame = false;
    std::pair<int, int> imgFrames { 0, 0 };
    int firstFrame = 0, lastFrame = 0;
};
