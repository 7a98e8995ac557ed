// The focus is watched and set through JUCE's own connection to the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui/OwnWindowFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace
{
using NextEvent = juce::X11Symbols::XNextEvent;
using GetInputFocus = juce::X11Symbols::XGetInputFocus;

/** JUCE's ways of taking the next event and of asking where the focus is, which the watch calls
    first. */
NextEvent nextEventOfJuce = nullptr;
GetInputFocus inputFocusOfJuce = nullptr;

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

bool isJucesDisplay (::Display* display)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && display != nullptr && windowSystem->getDisplay() == display;
}

/** The window of ours the display last gave the focus to; 0 once the focus has left us. */
::Window focusedOwnWindow = 0;

/** Whether the focus is a window of ours or lies inside one (not the pointer, nor none). */
bool isOwnFocus (::Display* display, ::Window focus, const std::vector<::Window>& ours)
{
    return focus != None && focus != PointerRoot && isWithin (display, focus, ours);
}

int nextEventNotingOwnFocus (::Display* display, XEvent* event)
{
    const auto result = nextEventOfJuce (display, event);

    // Only the focus given to the window itself: not to the pointer in it, nor to a window inside it.
    if (event->type == FocusIn && isJucesDisplay (display))
    {
        const auto& focusIn = event->xfocus;

        if ((focusIn.detail == NotifyAncestor || focusIn.detail == NotifyInferior || focusIn.detail == NotifyNonlinear)
            && isAmong (focusIn.window, ownWindows()))
            focusedOwnWindow = focusIn.window;
    }

    return result;
}

void inputFocusKeepingOwnFocus (::Display* display, ::Window* focus, int* revertTo)
{
    inputFocusOfJuce (display, focus, revertTo);

    if (! isJucesDisplay (display) || focusedOwnWindow == 0)
        return;

    const auto ours = ownWindows();

    if (*focus == PointerRoot && isAmong (focusedOwnWindow, ours)
        && isWithin (display, windowUnderPointer (display), ours) && isViewable (display, focusedOwnWindow))
    {
        juce::X11Symbols::getInstance()->xSetInputFocus (display, focusedOwnWindow, RevertToParent, CurrentTime);
        inputFocusOfJuce (display, focus, revertTo);
    }

    if (! isOwnFocus (display, *focus, ours))
        focusedOwnWindow = 0;
}
} // namespace

void OwnWindowFocus::keepWithinOwnWindows()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;

    // JUCE takes every event of its windows through these entries of its table of Xlib's
    // functions, and asks through them whether a window has the focus, on the message thread.
    auto* x11 = juce::X11Symbols::getInstance();

    if (x11->xNextEvent != &nextEventNotingOwnFocus)
    {
        nextEventOfJuce = x11->xNextEvent;
        x11->xNextEvent = &nextEventNotingOwnFocus;
    }

    if (x11->xGetInputFocus != &inputFocusKeepingOwnFocus)
    {
        inputFocusOfJuce = x11->xGetInputFocus;
        x11->xGetInputFocus = &inputFocusKeepingOwnFocus;

        // The focus may have come to us before the watch began.
        auto* display = windowSystem->getDisplay();
        ::Window focus = 0;
        int revertTo = 0;
        inputFocusOfJuce (display, &focus, &revertTo);

        if (isAmong (focus, ownWindows()))
            focusedOwnWindow = focus;
    }
}
