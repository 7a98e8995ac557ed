#pragma once

#include "gui/ParameterController.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"

class Skin;

/**
    Stands in for a skin widget whose own class is not built yet, so a description using it
    still lays out and shows what it binds. With an "img" strip it shows the frame for the
    bound parameter's value; without one it draws an outlined box naming its tag at "w" x "h"
    (else the placeholder icon). It reads only "name", "x", "y", "w", "h", "img" and "param",
    never writes to the parameter and takes no mouse input.
*/
class PlaceholderWidget : public juce::Component,
                          public ImageStripComponent,
                          public ParameterController,
                          public ContainedComponent,
                          public WidgetIcon
{
public:
    static constexpr int defaultSize = 60;

    PlaceholderWidget (const juce::ValueTree& element, Skin& skin);
    ~PlaceholderWidget() override;

    void paint (juce::Graphics& g) override;

    void fitToStrip() override;
    void frameChanged() override      { repaint(); }
    void animationToggled() override  { repaint(); }
    void updateFromParameter (Parameter* parameter) override;

    [[nodiscard]] const juce::String& getTag() const noexcept { return tag; }

private:
    juce::String tag;
};
