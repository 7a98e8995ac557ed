#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Holds the placeholder icon a widget shows when the skin gives it nothing to draw.

    The owning widget calls deleteIcon first in its destructor: the icon is one of its child
    components, and removing it later would call the widget back while it is half destroyed. */
class WidgetIcon
{
public:
    WidgetIcon() = default;
    ~WidgetIcon() = default;

    /** Installs the icon (replacing the previous one): a widget width or height below 1 takes
        the default, the icon is fitted into the widget keeping its proportions, aligned top
        left, and shown as the widget's child. A null widget only deletes the given icon; a
        null icon only deletes the old one. */
    void setIcon (juce::Component* widget, std::unique_ptr<juce::Drawable> newIcon, int defaultWidth, int defaultHeight);

    void deleteIcon()                                     { icon.reset(); }
    [[nodiscard]] juce::Drawable* getIcon() const noexcept { return icon.get(); }

    /** The framework's own placeholder picture (512 x 512 view box); null if it cannot be read. */
    [[nodiscard]] static std::unique_ptr<juce::Drawable> createPlaceholderIcon();

private:
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE (WidgetIcon)
};
