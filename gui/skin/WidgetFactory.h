#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Skin;

/** The table from a GUI-description tag to the widget built for it, matched exactly (letter
    case counting): first the framework's skin widgets, then the standard JUCE widgets. */
namespace WidgetFactory
{
    /** The widget for the element's tag; null for an unknown tag. */
    [[nodiscard]] std::unique_ptr<juce::Component> build (const juce::ValueTree& element, Skin& skin);

    /** Whether the tag names a widget the factory builds. */
    [[nodiscard]] bool isKnownTag (const juce::String& tag);
}
