/*
 * Builds a panel from its description element by placing it, sizing it and asking the skin to
 * build each element under "controls". Every widget the skin returns is kept and shown as a child.
 * paint draws the background image beneath the frame. addControllerListener walks the child
 * components and hands one listener to every parameter-bound widget it finds.
 */
#include "gui/skin/Panel.h"

#include "gui/skin/Skin.h"

Panel::Panel (const juce::ValueTree& element, Skin& skin)
    : FrameComponent (element)
{
    if (! element.isValid())
        return;

    setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));

    background = skin.getImage (element.getProperty ("background").toString());

    if (background.isValid())
    {
        setSize (background.getWidth(), background.getHeight());
        setBackgroundFill (false);
    }
    else
    {
        setSize ((int) element.getProperty ("w"), (int) element.getProperty ("h"));
    }

    // Either side below 1, as when "w" or "h" is absent, makes the panel defaultSize square.
    if (getWidth() < 1 || getHeight() < 1)
        setSize (defaultSize, defaultSize);

    for (const auto& child : element.getChildWithName ("controls"))
    {
        auto widget = skin.createComponent (child);

        // The skin answers null for an unknown tag or once it has refused itself, so such elements
        // are skipped.
        if (widget == nullptr)
            continue;

        addAndMakeVisible (*widget);
        widgets.push_back (std::move (widget));
    }
}

Panel::~Panel()
{
    while (! widgets.empty())
        widgets.pop_back();
}

void Panel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, 0, 0, getWidth(), getHeight(), 0, 0, getWidth(), getHeight());

    FrameComponent::paint (g);
}

void Panel::addControllerListener (ParameterController::Listener* listener)
{
    if (listener == nullptr)
        return;

    for (auto* child : getChildren())
    {
        // Panel is tested first so that a nested panel recurses into its own children.
        if (auto* panel = dynamic_cast<Panel*> (child))
            panel->addControllerListener (listener);
        else if (auto* controller = dynamic_cast<ParameterController*> (child))
            controller->addListener (listener);
        else if (auto* container = dynamic_cast<ContainedComponent::Container*> (child))
            if (auto* wrapped = dynamic_cast<ParameterController*> (&container->getWidget()))
                wrapped->addListener (listener);
    }
}
