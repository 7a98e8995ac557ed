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

    Here the window of ours the focus last came to is noted as JUCE takes its FocusIn from the
    display. When JUCE asks where the focus is (`XWindowSystem::isFocused`: as it handles the
    FocusOut, and whenever a menu looks, which can come first) and the display has it with the
    pointer while the pointer is over a window of ours, the focus is given back to that window
    before the answer: JUCE then finds its window still focused and sees no loss at all. Focus
    that goes to another application's window, or to the pointer over one, is left alone, and
    forgotten: a menu may close for that.

    Message thread. Without an X display nothing is done.
*/
namespace OwnWindowFocus
{
    /** Watches the focus through JUCE's connection to the display, from now on. Does nothing
        when it already does; call it again once a window is on the desktop (JUCE may have
        opened the display anew). */
    void keepWithinOwnWindows();
}
