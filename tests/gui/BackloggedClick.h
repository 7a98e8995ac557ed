#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui_test
{
    /**
        Has the X server send a left click at the point (in the window's pixels) to the window of
        the component on the desktop, then waits for the answer to a request through JUCE's
        connection: the click, sent before that answer, is then in Xlib's queue with nothing
        left to read on the connection, as when a click comes while JUCE asks where the pointer
        is. Kept apart from the tests, since X's headers clash with GoogleTest's.
    */
    void clickWhileWaitingForAnAnswer (juce::Component& window, juce::Point<int> point);
}
