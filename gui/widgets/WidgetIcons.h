#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The pictures the skin widgets draw themselves: their placeholder icons (shown when the skin
    gives them nothing to draw) and the preset bar's arrows. All are black on transparent. */
namespace WidgetIcons
{
    /** The size a widget without a picture takes for a missing width or height. */
    constexpr int defaultSize = 60;

    enum Kind
    {
        knob,
        button,
        switchLever,
        slider,
        animation,
        arrowLeft,
        arrowRight
    };

    /** A fresh drawable of the picture; null only if the embedded file cannot be read. */
    [[nodiscard]] std::unique_ptr<juce::Drawable> create (Kind kind);
}
