/*
 * Builds the passive film-strip widget from its element: placed at x and y, showing a placeholder
 * icon when no strip loads, bound to its parameter and wrapped in its container; afterwards only
 * its bound parameter picks the frame.
 */
#include "gui/widgets/ImgAnim.h"

#include "gui/skin/Skin.h"
#include "gui/widgets/WidgetIcons.h"

ImgAnim::ImgAnim (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element.getProperty ("name").toString())
{
    setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));

    if (! loadStrip (element, skin))
        setIcon (this, WidgetIcons::create (WidgetIcons::animation), WidgetIcons::defaultSize, WidgetIcons::defaultSize);

    bindFromDescription (element, skin.getParameterManager());
    createContainer (element, *this);
}

ImgAnim::~ImgAnim()
{
    deleteContainer();
    deleteIcon();
}

void ImgAnim::fitToStrip()
{
    if (getStrip().hasImage())
        setSize (getStrip().getFrameWidth(), getStrip().getFrameHeight());

    repaint();
}

void ImgAnim::updateFromParameter (Parameter* parameter)
{
    // Notifications from any other parameter are ignored here, even though acceptsParameter takes
    // every parameter.
    if (parameter != nullptr && parameter == getParameter())
        setFrameFromProportion (parameter->getNormalisedValue());
}
