#pragma once

/**
    Xlib reads everything the X server has sent whenever it waits for the answer to a request,
    and keeps the events among it in a queue of its own. JUCE looks at that queue only when its
    connection to the server has something new to read, so events taken in while something asked
    the server a question outside JUCE's event handling (its tooltip window polls the pointer
    several times a second) wait there until the server next sends anything: a click made while
    the pointer rests is seen only when the pointer moves again, or not at all.

    Here such waiting events are handed to JUCE's own handling, as if the connection had
    something to read. Without an X display (the plug-ins' tests, a host without windows) there
    is nothing to do.

    Message thread.
*/
namespace XEventBacklog
{
    /** Whether events wait in Xlib's queue. Asks the server nothing. */
    [[nodiscard]] bool isWaiting();

    /** Handles the waiting events now, in the caller's call. */
    void dispatch();

    /** Has the waiting events handled from a message of their own, as events that arrive
        normally are, if any wait: for a caller that must not see its windows change under it. */
    void dispatchSoonIfWaiting();
}
