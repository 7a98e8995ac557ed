#pragma once

#include "gui/skin/WidgetIcon.h"

#include <memory>

class Skin;

/**
    Pulls the first "Panel" of another description of the same skin into the tree: "source"
    names the package entry without its ".orvgui" extension. Only entries of the skin's own
    package are read; a description already being built (a cycle) or nested too deeply is
    refused like a missing one, showing the 100 x 100 placeholder with a black outline.

    Widgets inside an include do not report user edits to the editor (see
    Panel::addControllerListener).
*/
class Include : public juce::Component,
                public WidgetIcon
{
public:
    static constexpr int placeholderSize = 100;
    static constexpr const char* descriptionExtension = ".orvgui";

    Include (const juce::ValueTree& element, Skin& skin);
    ~Include() override;

    void paint (juce::Graphics& g) override;

    [[nodiscard]] juce::Component* getIncludedPanel() const noexcept { return includedPanel.get(); }

private:
    std::unique_ptr<juce::Component> includedPanel;
};
