// Drives a second Xlib connection to the display beside JUCE's own. It opens the display, keeps
// the root and its own window in a private Connection, and then warps the pointer, moves the focus
// or shows its window. Each step ends in an XSync, so the server has acted before the call
// returns. handleDisplayEvents syncs JUCE's connection under JUCE's lock and then dispatches the
// backlog. The define comes before the include so that JUCE's X headers are pulled in.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/gui/OtherXClient.h"

#include "gui/XEventBacklog.h"

// Holds the Xlib handles out of the header; window stays 0 until showWindow creates one.
struct gui_test::OtherXClient::Connection
{
    ::Display* display = nullptr;
    ::Window root = 0;
    ::Window window = 0;
};

gui_test::OtherXClient::OtherXClient()
    : connection (std::make_unique<Connection>())
{
    auto* x11 = juce::X11Symbols::getInstance();
    // A null name opens the display the DISPLAY environment variable names.
    connection->display = x11->xOpenDisplay (nullptr);

    if (connection->display != nullptr)
        connection->root = x11->xRootWindow (connection->display, x11->xDefaultScreen (connection->display));
}

gui_test::OtherXClient::~OtherXClient()
{
    if (connection->display != nullptr)
        juce::X11Symbols::getInstance()->xCloseDisplay (connection->display);
}

bool gui_test::OtherXClient::isConnected() const noexcept
{
    return connection->display != nullptr;
}

void gui_test::OtherXClient::showWindow (juce::Rectangle<int> area)
{
    auto* x11 = juce::X11Symbols::getInstance();
    XSetWindowAttributes attributes {};
    // Override-redirect keeps the window manager from placing the window, so it lands exactly on
    // the area given.
    attributes.override_redirect = True;

    connection->window = x11->xCreateWindow (connection->display, connection->root, area.getX(), area.getY(),
                                             (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), 0,
                                             CopyFromParent, InputOutput, nullptr, CWOverrideRedirect, &attributes);
    x11->xMapRaised (connection->display, connection->window);
    sync();
}

void gui_test::OtherXClient::movePointer (juce::Point<int> position)
{
    // A source window of None with an empty source rectangle makes the warp unconditional, to that
    // point on the root.
    juce::X11Symbols::getInstance()->xWarpPointer (connection->display, None, connection->root, 0, 0, 0, 0,
                                                   position.x, position.y);
    sync();
}

void gui_test::OtherXClient::focusFollowingPointer()
{
    // PointerRoot hands the focus to whatever window is under the pointer, now and whenever the
    // focused window goes.
    juce::X11Symbols::getInstance()->xSetInputFocus (connection->display, PointerRoot, RevertToPointerRoot, CurrentTime);
    sync();
}

void gui_test::OtherXClient::focusOwnWindow()
{
    juce::X11Symbols::getInstance()->xSetInputFocus (connection->display, connection->window, RevertToPointerRoot, CurrentTime);
    sync();
}

namespace
{
::Window focusOf (::Display* display)
{
    ::Window focus = 0;
    int revertTo = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (display, &focus, &revertTo);
    return focus;
}
} // namespace

bool gui_test::OtherXClient::focusIsWith (const juce::Component& window) const
{
    const auto* peer = window.getPeer();
    // With no peer there is no native window, so the answer is false; otherwise the peer's handle
    // is read as the XID.
    return peer != nullptr && focusOf (connection->display) == (::Window) reinterpret_cast<uintptr_t> (peer->getNativeHandle());
}

bool gui_test::OtherXClient::focusIsWithOwnWindow() const
{
    // Before showWindow the window is 0, and the check keeps it from matching a focus that is also
    // 0.
    return connection->window != 0 && focusOf (connection->display) == connection->window;
}

void gui_test::OtherXClient::sync()
{
    // False keeps the queued events instead of discarding them.
    juce::X11Symbols::getInstance()->xSync (connection->display, False);
}

void gui_test::handleDisplayEvents()
{
    // An answer from the display comes after every event it sent before: all of them are then
    // in Xlib's queue, which JUCE's own handling empties.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        {
            // JUCE's lock is held while its display is used from the test thread.
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync (windowSystem->getDisplay(), False);
        }

        XEventBacklog::dispatch();
    }
}
