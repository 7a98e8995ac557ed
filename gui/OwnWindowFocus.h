#pragma once

/**
    Keeps the keyboard focus with us when it moves only between windows of our own.

    A window manager whose focus follows the pointer (twm, in its default settings) hands the
    focus to "whatever window the pointer is in" (X's PointerRoot) as soon as the pointer leaves
    the frame of the window it had focused, also when the pointer goes onto a pop-up of the same
    application, which no window manager frames: a menu. Our window then gets a FocusOut, which
    JUCE takes for the application going to the background (`Process::isForegroundProcess`
    turns false); a menu that finds no focused window of its application when it next looks at
    the pointer closes at once (`PopupMenu`'s `MouseSourceState::checkButtonState`, through
    `MenuWindow::doesAnyJuceCompHaveFocus`), before the pointer can reach an item.

    Here, as JUCE takes such a FocusOut from the display, and before it handles it, the focus is
    given back to the window that lost it if it went to the pointer and the pointer is over one
    of our windows. JUCE then finds the window still focused and sees no loss at all. Focus that
    goes to another application's window, or to the pointer over one, is left alone: a menu may
    close for that.

    Message thread. Without an X display nothing is done.
*/
namespace OwnWindowFocus
{
    /** Watches the focus events JUCE takes from the display, from now on. Does nothing when it
        already does; call it again once a window is on the desktop (JUCE may have opened the
        display anew). */
    void keepWithinOwnWindows();
}
