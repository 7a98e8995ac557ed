#pragma once

#include "framework/core/AsyncNotification.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/**
    The editor's pop-up layer: components shown over the editor's own content instead of as
    desktop windows.

    It places a component against an anchor or in the middle, keeps the stack of shown
    components, lays a translucent cover under modal ones, closes transient ones when the user
    presses the mouse elsewhere, and tells the component's owner when one was closed.

    Modes: 0 (transient) closes at a press outside it, when another transient entry is shown
    and when the window is hidden or re-parented. Any other mode is persistent and closes only
    when asked or when its component is hidden or deleted; 2 and 3 are also modal (the cover
    lies under them). Anchored pop-ups use mode 0, centred dialogs mode 3.

    The layer owns none of the shown components. Their owners delete them once told they were
    closed, and do it later, not inside frontWindowClosed: a pop-up often closes from inside
    one of its own handlers (see OwnedPopups).

    Message thread only.
*/
class FrontWindow
{
public:
    static constexpr int transientMode = 0;
    static constexpr int persistentMode = 1;
    static constexpr int modalMode = 3;

    /** Told when a shown component was closed. */
    class Callback
    {
    public:
        virtual ~Callback() = default;
        /** clicked is the component the user pressed when a press outside closed a transient
            entry, null otherwise. closed is still alive: delete it later, not here. */
        virtual void frontWindowClosed (juce::Component* closed, juce::Component* clicked) = 0;
    };

    struct Entry
    {
        juce::Component::SafePointer<juce::Component> component;
        int mode = transientMode;
        Callback* callback = nullptr;
    };

    /** Fills the window and veils what lies under a modal entry; takes the clicks landing on it. */
    class Cover : public juce::Component
    {
    public:
        Cover();
        void paint (juce::Graphics& g) override;
        void parentSizeChanged() override;

        /** White at a quarter opacity. */
        static constexpr juce::uint32 colour = 0x40ffffff;
    };

    /** Watches the window and the shown components, and the presses in the window while
        transient entries may be open. */
    class Hider : public juce::MouseListener,
                  public juce::ComponentListener
    {
    public:
        explicit Hider (FrontWindow& owner);

        void mouseDown (const juce::MouseEvent& event) override;
        void componentVisibilityChanged (juce::Component& component) override;
        void componentParentHierarchyChanged (juce::Component& component) override;
        void componentBeingDeleted (juce::Component& component) override;

        /** Starts watching presses at the next message-loop pass, so the press that opened a
            pop-up is not taken as a press outside it. */
        void listenForPressesSoon();
        void stopListeningForPresses();

    private:
        void startListeningForPresses();

        FrontWindow& owner;
        bool listeningForPresses = false;
        AsyncNotification pressListening;
    };

    /** window hosts the layer: shown components and the cover become its children. */
    explicit FrontWindow (juce::Component& window);
    /** Drops the entries without closing them: no callback is made. */
    ~FrontWindow();

    FrontWindow (const FrontWindow&) = delete;
    FrontWindow& operator= (const FrontWindow&) = delete;

    /** The component itself when it is a FrontWindow, else its first ancestor that is one. */
    [[nodiscard]] static FrontWindow* findFrontWindow (juce::Component* component);

    /** Shows component centred on the layer of source's window, modal (mode 3). */
    static void showCentred (juce::Component* source, juce::Component* component);

    /** Shows component placed against anchor (null: the window), transient (mode 0). The
        justifications are juce::Justification flags: left and top move nothing. */
    static void showAt (juce::Component* source, juce::Component* component, juce::Component* anchor,
                        int componentJustification, int anchorJustification, juce::Point<int> offset = {});

    /** The general form. The entry reports to source when it implements Callback. */
    static void showComponent (juce::Component* source, juce::Component* component, juce::Component* anchor,
                               int componentJustification, int anchorJustification, juce::Point<int> offset,
                               int mode);

    /** Where showComponent puts component in this window: inside it, at the drawn size. */
    [[nodiscard]] juce::Point<int> placeComponent (const juce::Component& component, const juce::Component* anchor,
                                                   int componentJustification, int anchorJustification,
                                                   juce::Point<int> offset) const;

    /** Registers and shows component as the topmost entry. The same component under the same
        mode is shown once; under another mode it gets a further entry. */
    void addEntry (juce::Component* component, int mode, Callback* callback);

    /** Closes the transient entries above the component, then the component's own; false when
        it is not shown. */
    bool hideComponent (juce::Component* component);

    /** Closes the transient entries from the top down, to the first persistent one. */
    void closeTransient (juce::Component* clicked = nullptr);

    /** Closes every entry, top first, reporting each. */
    void closeAll();

    [[nodiscard]] bool isShown (const juce::Component* component) const  { return findEntry (component) != nullptr; }
    [[nodiscard]] const Entry* findEntry (const juce::Component* component) const;
    [[nodiscard]] int getNumEntries() const noexcept                   { return (int) entries.size(); }

    [[nodiscard]] juce::Component& getWindow() const noexcept  { return window; }
    [[nodiscard]] const Cover& getCover() const noexcept       { return cover; }
    [[nodiscard]] bool isCoverShown() const                    { return cover.getParentComponent() == &window; }

private:
    friend class Hider;

    [[nodiscard]] static bool isModal (int mode) noexcept  { return mode == 2 || mode == 3; }
    [[nodiscard]] bool anyModalEntry() const;
    void closeEntry (Entry entry, juce::Component* clicked);
    void forgetDyingComponent (juce::Component& component);
    void updateCover();

    juce::Component& window;
    Hider hider;
    Cover cover;
    std::vector<Entry> entries;
};
