#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Builders of standard JUCE widgets from GUI-description elements. Each names the component by
    "name", moves it to ("x", "y") and sizes it to ("w", "h") (0 when missing), then reads its
    own attributes. The caller owns the result. */
namespace StandardWidgets
{
    /** Moves to ("x", "y") keeping the size, then sizes to ("w", "h"). */
    void place (juce::Component& component, const juce::ValueTree& element);

    /** The caption comes from "text"; nothing binds it to a parameter. */
    [[nodiscard]] std::unique_ptr<juce::Component> createCheckBox (const juce::ValueTree& element);
    /** Placed at ("x", "y") only: it keeps the size it gives itself. */
    [[nodiscard]] std::unique_ptr<juce::Component> createColourEditor (const juce::ValueTree& element);
    [[nodiscard]] std::unique_ptr<juce::Component> createComboBox (const juce::ValueTree& element);
    [[nodiscard]] std::unique_ptr<juce::Component> createLabel (const juce::ValueTree& element);
    [[nodiscard]] std::unique_ptr<juce::Component> createListBox (const juce::ValueTree& element);
    [[nodiscard]] std::unique_ptr<juce::Component> createTable (const juce::ValueTree& element);
    [[nodiscard]] std::unique_ptr<juce::Component> createTextButton (const juce::ValueTree& element);
    [[nodiscard]] std::unique_ptr<juce::Component> createTextEditor (const juce::ValueTree& element);
    [[nodiscard]] std::unique_ptr<juce::Component> createTreeView (const juce::ValueTree& element);
}
