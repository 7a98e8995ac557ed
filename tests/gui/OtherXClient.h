#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace gui_test
{
    /**
        A second client of the display beside JUCE's connection: it stands for a window manager
        whose focus follows the pointer, and for another application with a window of its own.
        Kept apart from the tests, since X's headers clash with GoogleTest's.
    */
    class OtherXClient
    {
    public:
        OtherXClient();
        ~OtherXClient();

        [[nodiscard]] bool isConnected() const noexcept;

        /** Shows a window of its own over the area of the screen (no window manager frames it). */
        void showWindow (juce::Rectangle<int> area);

        /** Moves the pointer to the point on the screen, as a hand would (the windows it leaves
            and enters hear of it). */
        void movePointer (juce::Point<int> position);

        /** Gives the focus to whatever window the pointer is in, as twm does when the pointer
            leaves the frame of the window it had focused. */
        void focusFollowingPointer();

        /** Gives the focus to its own window. */
        void focusOwnWindow();

        /** Whether the display has the focus with the window of the component on the desktop. */
        [[nodiscard]] bool focusIsWith (const juce::Component& window) const;

        /** Whether the display has the focus with its own window. */
        [[nodiscard]] bool focusIsWithOwnWindow() const;

        /** Returns once the display has done all that was asked of it. */
        void sync();

    private:
        struct Connection;
        std::unique_ptr<Connection> connection;
    };

    /** Has JUCE handle all the display has sent it until now, as its event loop would. */
    void handleDisplayEvents();
}
