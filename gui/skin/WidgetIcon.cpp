/*
 * Installs a drawable as a widget's child icon, giving a widget with a zero-sized side a default
 * size first, and loads the framework's placeholder picture from the embedded resources.
 */
#include "gui/skin/WidgetIcon.h"

#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"

void WidgetIcon::setIcon (juce::Component* widget, std::unique_ptr<juce::Drawable> newIcon, int defaultWidth, int defaultHeight)
{
    if (widget == nullptr)
        return;

    // The old icon is released before the null check, so passing a null icon clears the current
    // one.
    icon = std::move (newIcon);

    if (icon == nullptr)
        return;

    // Sizing comes before fitting because the fit uses the local bounds: a 0 x 0 widget with
    // defaults 60, 60 becomes 60 x 60, and the icon is scaled into that.
    widget->setSize (widget->getWidth() < 1 ? defaultWidth : widget->getWidth(),
                     widget->getHeight() < 1 ? defaultHeight : widget->getHeight());

    icon->setTransformToFit (widget->getLocalBounds().toFloat(),
                             juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop));
    widget->addAndMakeVisible (*icon);
}

std::unique_ptr<juce::Drawable> WidgetIcon::createPlaceholderIcon()
{
    return createDrawableFromSvg (EmbeddedResources::get ("PlaceholderIcon.svg"));
}
