#include "gui/widgets/PlaceholderWidget.h"

#include "framework/parameters/Parameter.h"
#include "gui/skin/Skin.h"

PlaceholderWidget::PlaceholderWidget (const juce::ValueTree& element, Skin& skin)
    : juce::Component (element.getProperty ("name").toString()),
      tag (element.getType().toString())
{
    // Neither this component nor its children take clicks, so presses reach whatever lies beneath
    // it.
    setInterceptsMouseClicks (false, false);
    setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));
    setSize ((int) element.getProperty ("w"), (int) element.getProperty ("h"));

    const auto hasStrip = loadStrip (element, skin);

    // The icon is used only when there is no strip and a side is under one pixel. A strip with a
    // zero size still suppresses the icon.
    if (! hasStrip && (getWidth() < 1 || getHeight() < 1))
        setIcon (this, createPlaceholderIcon(), defaultSize, defaultSize);

    bindFromDescription (element, skin.getParameterManager());
    createContainer (element, *this);
}

PlaceholderWidget::~PlaceholderWidget()
{
    deleteContainer();
    deleteIcon();
}

void PlaceholderWidget::fitToStrip()
{
    if (getStrip().hasImage())
        setSize (getStrip().getFrameWidth(), getStrip().getFrameHeight());
}

void PlaceholderWidget::updateFromParameter (Parameter* parameter)
{
    // Only the bound parameter moves the frame; null and any other parameter are ignored.
    if (parameter != nullptr && parameter == getParameter())
        setFrameFromProportion (parameter->getNormalisedValue());
}

void PlaceholderWidget::paint (juce::Graphics& g)
{
    if (getStrip().hasImage())
    {
        drawFrame (g);
        return;
    }

    // With an icon and no strip, this widget paints nothing itself.
    if (getIcon() != nullptr)
        return;

    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
    // The font height is half the widget height, kept within 8 to 14: a 20 pixel high box gets 10,
    // and a 60 pixel high box gets 14.
    g.setFont (juce::Font (juce::jlimit (8.0f, 14.0f, (float) getHeight() * 0.5f)));
    g.drawText (tag, getLocalBounds().reduced (2), juce::Justification::centred, true);
}
