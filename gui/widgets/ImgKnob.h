#pragma once

#include "gui/ParameterController.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/SkinSlider.h"

class Skin;

/**
    The skin's rotary control: a film strip whose frames show the knob from its lowest to its
    highest position, driven by a float parameter's normalised value. Dragged vertically (250
    pixels for the whole range, upwards increasing; Ctrl or Alt for velocity mode) or turned
    with the wheel; each edit is one change gesture.
*/
class ImgKnob : public SkinSlider,
                public ImageStripComponent,
                public ParameterController,
                public ContainedComponent,
                public WidgetIcon
{
public:
    /** Reads "name", "y", "x", "img", "param" and the "Container" child; sized by the strip's frame. */
    ImgKnob (const juce::ValueTree& element, Skin& skin);
    ~ImgKnob() override;

    void paint (juce::Graphics& g) override;
    void valueChanged() override;

    /** Moves the value to the frame's position (delivered asynchronously, so it writes the
        parameter as a user edit does). */
    bool setFrame (int frame) override;
    /** A tenth of the frames back or forward. */
    [[nodiscard]] int getStepBackFrame() const override;
    [[nodiscard]] int getStepForwardFrame() const override;
    void fitToStrip() override;
    void frameChanged() override      { repaint(); }
    void animationToggled() override  { repaint(); }

    bool acceptsParameter (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;

private:
    [[nodiscard]] int stepFrame (float direction) const;
};
