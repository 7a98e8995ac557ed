/*
 * A decoration container watches the widget it decorates. When the widget gets a parent, the
 * container inserts itself into that parent and takes the widget as its own child. After that, the
 * widget's resizes set the container's size to the widget plus the border. The widget's moves are
 * turned into a delayed move of the container, and the widget is pinned at the border's top-left.
 * ContainedComponent owns one container, builds it from the description's type, and takes the
 * widget out before deleting it.
 */
#include "gui/widgets/ContainedComponent.h"

#include "gui/widgets/FrameComponent.h"
#include "gui/widgets/LabelContainer.h"
#include "gui/widgets/ScaleContainers.h"

ContainedComponent::Container::Container (juce::Component& widgetToDecorate)
    : widget (widgetToDecorate)
{
    // The container takes no clicks of its own, so clicks on the decoration area pass through,
    // while the widget inside still receives them.
    setInterceptsMouseClicks (false, true);
    widget.addComponentListener (this);
}

ContainedComponent::Container::~Container()
{
    widget.removeComponentListener (this);
    // Drops any queued container move, so handleAsyncUpdate cannot run for a container being
    // destroyed.
    cancelPendingUpdate();
}

void ContainedComponent::Container::componentParentHierarchyChanged (juce::Component& component)
{
    auto* parent = component.getParentComponent();

    // Taking the widget in below reports the container as its parent: nothing to do then.
    if (&component != &widget || parent == nullptr || parent == this)
        return;

    // The container joins the new parent first, and then takes the widget. That second step calls
    // back here with the container as the parent, which the guard above ignores.
    parent->addAndMakeVisible (this);
    addAndMakeVisible (widget);

    // Only the first attachment runs the initial follow, which sizes the container and records the
    // widget's position as the place to move to.
    if (! attached)
    {
        attached = true;
        followWidget (true, true);
    }
}

void ContainedComponent::Container::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    // Before attachment, the widget's moves are in its old parent's coordinates and are not
    // followed.
    if (&component == &widget && widget.getParentComponent() == this)
        followWidget (wasMoved, wasResized);
}

void ContainedComponent::Container::componentVisibilityChanged (juce::Component& component)
{
    if (&component == &widget && widget.getParentComponent() == this)
        setVisible (widget.isVisible());
}

void ContainedComponent::Container::followWidget (bool moved, bool resized)
{
    if (resized)
    {
        // The decoration is laid out before the border is read, since the border can depend on it:
        // a 100 x 40 widget with a border of 5 on every side gives a 110 x 50 container.
        layoutDecoration();
        const auto border = getBorder();
        setSize (widget.getWidth() + border.getLeftAndRight(), widget.getHeight() + border.getTopAndBottom());
    }

    if (moved)
    {
        // The first position since the last update wins; the widget itself always sits
        // inside the border, and the container follows one message later.
        if (! isUpdatePending())
        {
            requestedPosition = widget.getPosition();
            triggerAsyncUpdate();
        }

        const auto border = getBorder();
        // Example: the widget is set to (200, 100) with a border of left 5 and top 10. The widget
        // goes to (5, 10), the container later goes to (195, 90), and the widget ends up at (200,
        // 100) in the parent.
        widget.setTopLeftPosition (border.getLeft(), border.getTop());
    }
}

void ContainedComponent::Container::handleAsyncUpdate()
{
    const auto border = getBorder();
    // Offsets by the border so that the widget's top-left, and not the container's, lands on the
    // requested position.
    setTopLeftPosition (requestedPosition.x - border.getLeft(), requestedPosition.y - border.getTop());
}

//==============================================================================
ContainedComponent::~ContainedComponent()
{
    // The widget's own destructor should have done this while all of it was alive.
    jassert (container == nullptr);
    // This is a fallback for a widget whose destructor left the container alive; the jassert flags
    // that case in debug builds.
    deleteContainer();
}

void ContainedComponent::createContainer (const juce::ValueTree& description, juce::Component& widget)
{
    // Only the first child named "Container" is read; any later ones are ignored.
    const auto child = description.getChildWithName ("Container");
    static const juce::Identifier typeAttribute ("type");

    // A missing child or missing type leaves any container already held untouched.
    if (! child.isValid() || ! child.hasProperty (typeAttribute))
        return;

    const auto type = child.getProperty (typeAttribute).toString();
    std::unique_ptr<Container> built;

    if (type == "Frame")
        built = std::make_unique<FrameContainer> (child, widget);
    else if (type == "LinearScale")
        built = std::make_unique<LinearScaleContainer> (child, widget);
    else if (type == "CircularScale")
        built = std::make_unique<CircularScaleContainer> (child, widget);
    else if (type == "Label")
        built = std::make_unique<LabelContainer> (child, widget);

    // The new container is built before the old one is deleted, so an unknown type also keeps the
    // current container.
    if (built == nullptr)
        return;

    deleteContainer();
    container = std::move (built);
}

void ContainedComponent::deleteContainer()
{
    if (container == nullptr)
        return;

    // Taking the widget out fires its hierarchy callbacks and the listener's, which returns on the
    // null parent. The widget is left without a parent and is not given back to the container's
    // parent.
    container->removeChildComponent (&container->getWidget());
    container.reset();
}
