#pragma once

#include "gui/ParameterController.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"

class Skin;

/**
    A passive film-strip picture: shows the frame for its parameter's normalised value, or
    whatever frame its owner or the animation modes set. Takes no input and never writes.
*/
class ImgAnim : public juce::Component,
                public ImageStripComponent,
                public ParameterController,
                public ContainedComponent,
                public WidgetIcon
{
public:
    /** Reads "name", "y", "x", "img", "param" and the "Container" child. */
    ImgAnim (const juce::ValueTree& element, Skin& skin);
    ~ImgAnim() override;

    void paint (juce::Graphics& g) override  { drawFrame (g); }

    void animationToggled() override  { repaint(); }
    void frameChanged() override      { repaint(); }
    void fitToStrip() override;

    /** Any parameter: the frame follows its normalised value. */
    bool acceptsParameter (Parameter*) override  { return true; }
    void updateFromParameter (Parameter* parameter) override;
};
