#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The editor's GUI scale: the factor by which the skin's coordinates are multiplied on screen
    (1 draws the skin at its own pixel size). Components laid over the editor follow it through
    setScaledBounds.

    Message thread only.
*/
class ScaledGui
{
public:
    explicit ScaledGui (float scaleToUse = 1.0f) noexcept : guiScale (scaleToUse) {}

    [[nodiscard]] float getScale() const noexcept  { return guiScale; }
    /** Components already placed with setScaledBounds keep their place. */
    void setScale (float newScale) noexcept        { guiScale = newScale; }
    /** Where the scale is kept, for what follows it (a look-and-feel's tooltips). */
    [[nodiscard]] const float* getScaleAddress() const noexcept  { return &guiScale; }

    /** The component itself when it is a ScaledGui, else its first ancestor that is one. */
    [[nodiscard]] static ScaledGui* findScaledGui (juce::Component* component);
    /** The same search, answering the component that is the ScaledGui. */
    [[nodiscard]] static juce::Component* findScaledGuiComponent (juce::Component* component);

    /** Makes the component cover the area (in its parent's coordinates) while drawing at the
        scale: its bounds become the area divided by the scale, rounded outwards to whole pixels,
        and its transform scales by the factor. A scale of 0 or less is taken as 1. */
    static void setScaledBounds (float scale, juce::Component& component, juce::Rectangle<float> area);

    /**
        An invisible stand-in for a widget, laid over the editor at the widget's on-screen area
        and at the GUI scale, so that a pop-up menu targeted at it opens at the widget and at
        the same scale. Create it right before showing the menu and keep it alive until the
        menu's callback has run.
    */
    class PopupMenuTargetComponent : public juce::Component
    {
    public:
        /** Stays unattached and invisible when the target has no ScaledGui ancestor. */
        explicit PopupMenuTargetComponent (juce::Component& target);
    };

private:
    float guiScale;
};
