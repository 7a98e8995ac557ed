// The focus is watched and set through JUCE's own connection to the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui/OwnWindowFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace
{
using NextEvent = juce::X11Symbols::XNextEvent;

/** JUCE's way of taking the next event, which the watch calls first. */
NextEvent nextEventOfJuce = nullptr;

std::vector<::Window> ownWindows()
{
    std::vector<::Window> windows;

    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        windows.push_back ((::Window) reinterpret_cast<uintptr_t> (juce::ComponentPeer::getPeer (i)->getNativeHandle()));

    return windows;
}

bool isAmong (::Window window, const std::vector<::Window>& windows)
{
    return window != 0 && std::find (windows.begin(), windows.end(), window) != windows.end();
}

/** The innermost window the pointer is in; 0 when it is in none but the root. */
::Window windowUnderPointer (::Display* display)
{
    auto* x11 = juce::X11Symbols::getInstance();
    ::Window window = x11->xRootWindow (display, x11->xDefaultScreen (display));
    ::Window under = 0;

    // Windows nest a few deep at most; the bound only guards against a broken tree.
    for (int depth = 0; depth < 32; ++depth)
    {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;

        if (x11->xQueryPointer (display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) == False || child == 0)
            break;

        window = under = child;
    }

    return under;
}

/** Whether the window is one of ours or lies inside one. */
bool isWithin (::Display* display, ::Window window, const std::vector<::Window>& ours)
{
    auto* x11 = juce::X11Symbols::getInstance();

    for (int depth = 0; depth < 32 && window != 0; ++depth)
    {
        if (isAmong (window, ours))
            return true;

        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x11->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            x11->xFree (children);

        window = parent == root ? 0 : parent;
    }

    return false;
}

bool isViewable (::Display* display, ::Window window)
{
    XWindowAttributes attributes {};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

void keepFocusIfStillOurs (::Display* display, const XFocusChangeEvent& focusOut)
{
    // Focus that moved inside the window, or a note to the window the pointer is in while
    // nothing holds the focus, takes nothing from the window.
    if (focusOut.detail == NotifyInferior || focusOut.detail == NotifyPointer)
        return;

    const auto ours = ownWindows();

    if (! isAmong (focusOut.window, ours))
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    ::Window focus = 0;
    int revertTo = 0;
    x11->xGetInputFocus (display, &focus, &revertTo);

    // Focus given to a window of ours brings JUCE that window's FocusIn; focus given to another
    // application's window is a loss.
    if (focus != PointerRoot)
        return;

    if (isWithin (display, windowUnderPointer (display), ours) && isViewable (display, focusOut.window))
        x11->xSetInputFocus (display, focusOut.window, RevertToParent, CurrentTime);
}

int nextEventKeepingOwnFocus (::Display* display, XEvent* event)
{
    const auto result = nextEventOfJuce (display, event);

    if (event->type == FocusOut)
        keepFocusIfStillOurs (display, event->xfocus);

    return result;
}
} // namespace

void OwnWindowFocus::keepWithinOwnWindows()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    // JUCE takes every event of its windows through this entry of its table of Xlib's
    // functions, on the message thread, as this is.
    auto* x11 = juce::X11Symbols::getInstance();

    if (x11->xNextEvent == &nextEventKeepingOwnFocus)
        return;

    nextEventOfJuce = x11->xNextEvent;
    x11->xNextEvent = &nextEventKeepingOwnFocus;
}
