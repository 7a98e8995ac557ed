/*
 * Builds the panel of another description inside a Skin::IncludeScope, which decides whether that
 * source may be built, and shows the placeholder icon when no panel results.
 */
#include "gui/skin/Include.h"

#include "gui/skin/Skin.h"

Include::Include (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element.getProperty ("name").toString())
{
    if (element.isValid())
    {
        // The position comes from x and y, and the size comes from the included panel.
        setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));

        const auto source = element.getProperty ("source").toString() + descriptionExtension;
        const Skin::IncludeScope scope (skin, source);

        // The scope is held while the included panel is built.
        if (scope.isAllowed())
            includedPanel = skin.createComponent (skin.findIncludedPanel (source));
    }

    if (includedPanel != nullptr)
    {
        addAndMakeVisible (*includedPanel);
        setSize (includedPanel->getWidth(), includedPanel->getHeight());
        return;
    }

    // Reached for an invalid element, a refused source, or a description that built nothing.
    setIcon (this, createPlaceholderIcon(), placeholderSize, placeholderSize);
}

Include::~Include()
{
    includedPanel.reset();
    deleteIcon();
}

void Include::paint (juce::Graphics& g)
{
    if (includedPanel == nullptr)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (getLocalBounds(), 1);
    }
}
