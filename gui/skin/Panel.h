#pragma once

#include "gui/ParameterController.h"
#include "gui/widgets/FrameComponent.h"

#include <memory>
#include <vector>

class Skin;

/**
    The container element of a GUI description: placed at ("x", "y"), sized by its background
    image (else by "w" and "h", else 200 x 200), framed as a FrameComponent, and owner of every
    widget built from its "controls" child, in document order. The editor's root is a Panel.
*/
class Panel : public FrameComponent
{
public:
    static constexpr int defaultSize = 200;

    Panel (const juce::ValueTree& element, Skin& skin);
    /** Deletes the widgets, the last built first. */
    ~Panel() override;

    void paint (juce::Graphics& g) override;

    /** Adds the listener to every parameter-bound widget below this panel: its own widgets,
        those of nested panels and those wrapped in a decoration container. Widgets of an
        included description are not reached. */
    void addControllerListener (ParameterController::Listener* listener);

    [[nodiscard]] const juce::Image& getBackground() const noexcept { return background; }
    [[nodiscard]] int getNumWidgets() const noexcept                { return (int) widgets.size(); }
    [[nodiscard]] juce::Component* getWidget (int index) const      { return widgets[(size_t) index].get(); }

private:
    juce::Image background;
    std::vector<std::unique_ptr<juce::Component>> widgets;
};
