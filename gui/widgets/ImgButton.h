#pragma once

#include "gui/ParameterController.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/OwnedPress.h"

#include <memory>

class Skin;

/**
    A film-strip button over a bool parameter. Toggling: each click flips the parameter, and a
    four-frame strip also shows the pressed variants (off, off pressed, on, on pressed).
    Momentary: the parameter is on while the button is held down over it. Unbound, it is a
    plain button the editor listens to.

    Every press the button takes is one change gesture, ended at the release whatever the
    release carries; a momentary button let go, disabled or deleted while held writes off.
*/
class ImgButton : public juce::Button,
                  public ImageStripComponent,
                  public ParameterController,
                  public ContainedComponent,
                  public WidgetIcon
{
public:
    /** Reads "name", "toggle", "clickOnPress", "y", "x", "img", "param" and the "Container" child. */
    ImgButton (const juce::ValueTree& element, Skin& skin);
    ~ImgButton() override;

    [[nodiscard]] bool isToggling() const noexcept  { return getClickingTogglesState(); }

    void mouseEnter (const juce::MouseEvent&) override  { updateFrame(); }
    void mouseExit (const juce::MouseEvent&) override   { updateFrame(); }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    using juce::Button::clicked;
    void clicked() override  { updateFrame(); }
    void paintButton (juce::Graphics& g, bool, bool) override  { drawFrame (g); }
    void buttonStateChanged() override;

    void fitToStrip() override;
    void frameChanged() override      { repaint(); }
    void animationToggled() override  { repaint(); }

    bool acceptsParameter (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;

private:
    void updateFrame();
    void writeMomentary (bool down);

    OwnedPress press;
    bool lastDown = false;
    std::unique_ptr<ButtonParameterLink> toggleLink;
};
