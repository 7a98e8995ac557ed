// Builds a left-button press and release for the component's native X window and sends each with
// XSendEvent under the display lock. It then calls XSync, so the server's reply comes after both
// events and leaves them waiting in Xlib's queue.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/gui/BackloggedClick.h"

void gui_test::clickWhileWaitingForAnAnswer (juce::Component& window, juce::Point<int> point)
{
    auto* x11 = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto handle = (::Window) reinterpret_cast<uintptr_t> (window.getPeer()->getNativeHandle());
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    for (const auto type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        auto& button = event.xbutton;
        button.type = type;
        button.display = display;
        button.window = handle;
        button.root = x11->xRootWindow (display, x11->xDefaultScreen (display));
        button.x = point.x;
        button.y = point.y;
        button.button = Button1;
        // The release reports the first button as still held, as a real release does; the press
        // reports no buttons.
        button.state = type == ButtonRelease ? Button1Mask : 0;
        button.same_screen = True;
        x11->xSendEvent (display, handle, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }

    x11->xSync (display, False);
}
