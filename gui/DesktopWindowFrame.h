#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The frame a window manager draws around a top-level window of our own: its title bar and
    borders, which take room on the screen but lie outside the window's bounds.

    JUCE knows this frame only for windows with a native title bar; around a window that draws
    its own title bar it assumes none, although many window managers add one anyway. A move or
    resize asks the window manager for the position of the frame's outer corner (the X rule for
    windows that keep the default gravity), so a request that counts no frame puts the window
    lower by the title bar each time. Here the frame is measured on the display itself, so that
    it is counted exactly once.

    Message thread.
*/
namespace DesktopWindowFrame
{
    struct Frame
    {
        /** The room the frame takes on each side of the window. */
        juce::BorderSize<int> border;
        /** The window's top-left from the point a move asks for. Window managers that give
            their frame window a border of its own leave that border outside the point. */
        juce::Point<int> offset;
        /** Where the window itself is, as the display has it: JUCE learns of a window manager's
            moves only later. Empty when not measured. */
        juce::Rectangle<int> window;
    };

    /** The frame around the window on the display, in the window's logical pixels; none when
        the window is not on the desktop or no window manager frames it. */
    [[nodiscard]] Frame measure (const juce::Component& window);

    /** The frame JUCE allows for when it places the window (none when it knows of none). */
    [[nodiscard]] juce::BorderSize<int> knownToJuce (const juce::Component& window);

    /** The position to give JUCE so that the window's own top-left lands at the target, given
        the frame around it and the frame JUCE allows for by itself. */
    [[nodiscard]] juce::Point<int> requestFor (juce::Point<int> target, const Frame& frame,
                                               const juce::BorderSize<int>& known) noexcept;

    /** The window's top-left that keeps its frame on the area: unchanged when the frame's bottom
        is on it, else raised until it is, but never so far that the frame's top leaves it. */
    [[nodiscard]] juce::Point<int> keptInside (juce::Rectangle<int> window, const juce::BorderSize<int>& frame,
                                               juce::Rectangle<int> area) noexcept;

    /**
        Keeps JUCE's drawing image of a top-level window of our own. JUCE lets go of it after
        three seconds without painting, and when the window paints again it sends the bounds it
        holds to the display once more: a window manager that frames the window without telling
        JUCE (twm) takes that as a move of its frame's corner and puts the window lower by its
        title bar, under a pointer at rest, so the clicks that follow land elsewhere in it.
        Called at least once a second, this paints one pixel of the window as it is, so that the
        image is kept. Windows inside a host's window are left alone.

        Message thread.
    */
    void keepDrawingImage (juce::Component& component);

    /**
        Resizes a top-level window of our own so that it stays where it is on the screen, or
        moves up only as far as keeps its frame on the screen it is on.

        A window manager answers the resize and the move in steps of its own. Until the display
        has the framed window at its new place and size (a few seconds at most), its place is
        looked at here, and then the window is painted whole once more. The questions asked of the
        display take in events JUCE would leave waiting (among them the reports of what the move
        brought onto the screen): the editor's tick hands them on (`XEventBacklog`).

        Message thread.
    */
    class Resizer : private juce::Timer
    {
    public:
        /** Resizes through the given step (which changes the window content's size). */
        void resizeKeepingPlace (juce::TopLevelWindow& window, const std::function<void()>& resize);

    private:
        void timerCallback() override;

        juce::Component::SafePointer<juce::TopLevelWindow> resized;
        juce::Rectangle<int> expected;
        int looksLeft = 0;
    };
}
