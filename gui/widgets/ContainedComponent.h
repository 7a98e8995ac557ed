#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    The optional decoration of a skin widget (a frame, a scale, a caption), held in a container
    that the widget owns. Once the widget gets a parent, the container puts itself into that
    parent, takes the widget as its child and grows by the decoration's border; the skin and
    the editor keep placing the widget alone, in the parent's coordinates.

    The widget's most-derived destructor calls deleteContainer first, while the whole widget
    is alive: taking the widget out of the container calls the widget back.
*/
class ContainedComponent
{
public:
    class Container : public juce::Component,
                      private juce::ComponentListener,
                      private juce::AsyncUpdater
    {
    public:
        explicit Container (juce::Component& widgetToDecorate);
        ~Container() override;

        /** Room the decoration takes on each side of the widget. */
        [[nodiscard]] virtual juce::BorderSize<int> getBorder() const { return {}; }
        /** Recomputes the decoration from the widget's size; called before every resize. */
        virtual void layoutDecoration() {}
        /** Draws the decoration, beneath the widget. */
        virtual void paintDecoration (juce::Graphics&) {}
        /** Shows or hides a caption child. */
        virtual void updateVisibility() {}

        void paint (juce::Graphics& g) override { paintDecoration (g); }

        [[nodiscard]] juce::Component& getWidget() const noexcept { return widget; }

        /** Delivers a pending move of the container now. */
        void flushPendingMove() { handleUpdateNowIfNeeded(); }

    private:
        void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
        void componentVisibilityChanged (juce::Component& component) override;
        void componentParentHierarchyChanged (juce::Component& component) override;
        void handleAsyncUpdate() override;

        void followWidget (bool moved, bool resized);

        juce::Component& widget;
        juce::Point<int> requestedPosition;
        bool attached = false;

        JUCE_DECLARE_NON_COPYABLE (Container)
    };

    ContainedComponent() = default;
    virtual ~ContainedComponent();

    /** Builds the container the element's first "Container" child describes by its "type"
        ("Frame", "LinearScale", "CircularScale" or "Label"; exact letter case) and replaces the one held. Nothing otherwise. */
    void createContainer (const juce::ValueTree& description, juce::Component& widget);

    /** Takes the widget out of its container and deletes the container. */
    void deleteContainer();

    [[nodiscard]] Container* getContainer() const noexcept { return container.get(); }

private:
    std::unique_ptr<Container> container;

    JUCE_DECLARE_NON_COPYABLE (ContainedComponent)
};
