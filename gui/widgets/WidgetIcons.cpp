/*
 * Maps each icon kind to an embedded SVG file and builds a new drawable from that file's text.
 */
#include "gui/widgets/WidgetIcons.h"

#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"

namespace WidgetIcons
{
std::unique_ptr<juce::Drawable> create (Kind kind)
{
    // Indexed by Kind, so these entries must keep the enum's order.
    static constexpr const char* fileNames[] = {
        "KnobPlaceholder.svg", "ButtonPlaceholder.svg", "SwitchPlaceholder.svg", "SliderPlaceholder.svg",
        "AnimationPlaceholder.svg", "ArrowLeft.svg", "ArrowRight.svg",
    };

    return createDrawableFromSvg (EmbeddedResources::get (fileNames[kind]));
}
}
