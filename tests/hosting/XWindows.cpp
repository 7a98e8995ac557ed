#include "XWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

namespace juce
{
// JUCE's own look-up from a native window to its window object (juce_linux_XWindowSystem.cpp).
ComponentPeer* getPeerFor (::Window);
}

namespace XWindows
{
/** A display connection of the test's own. */
struct Connection
{
    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* const display;
};

namespace
{
void addTree (Display* display, Id window, std::vector<Id>& result)
{
    result.push_back (window);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
        addTree (display, children[i], result);

    if (children != nullptr)
        XFree (children);
}
} // namespace

std::vector<Id> listTree (Id top)
{
    Connection connection;
    std::vector<Id> result;

    if (connection.display != nullptr && top != 0)
        addTree (connection.display, top, result);

    return result;
}

std::vector<Id> findEmbeddedWindows (const std::vector<Id>& tree)
{
    Connection connection;
    std::vector<Id> result;

    if (connection.display == nullptr)
        return result;

    for (const auto window : tree)
    {
        XWindowAttributes attributes {};
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XGetWindowAttributes (connection.display, window, &attributes) == 0
            || XQueryTree (connection.display, window, &root, &parent, &children, &count) == 0)
            continue;

        if (children != nullptr)
            XFree (children);

        if (count == 0 && attributes.c_class == InputOutput && juce::getPeerFor (window) == nullptr)
            result.push_back (window);
    }

    return result;
}

std::vector<Id> findTiesToGoneWindows (const std::vector<Id>& windows)
{
    std::vector<Id> result;

    for (const auto window : windows)
        if (auto* peer = juce::getPeerFor (window); peer != nullptr && ! juce::ComponentPeer::isValidPeer (peer))
            result.push_back (window);

    return result;
}

void sendFocusEvents (const std::vector<Id>& windows)
{
    Connection connection;

    if (connection.display == nullptr)
        return;

    for (const auto window : windows)
    {
        XEvent event {};
        event.xfocus.type = FocusIn;
        event.xfocus.window = window;
        event.xfocus.mode = NotifyNormal;
        event.xfocus.detail = NotifyPointer;
        XSendEvent (connection.display, window, False, FocusChangeMask, &event);
    }

    XSync (connection.display, False);
}

void stirDisplay()
{
    Connection connection;

    if (connection.display == nullptr)
        return;

    const auto root = DefaultRootWindow (connection.display);
    const auto window = XCreateSimpleWindow (connection.display, root, 0, 0, 8, 8, 0, 0, 0);
    XMapWindow (connection.display, window);
    XDestroyWindow (connection.display, window);
    XSync (connection.display, False);
}

ConfigureWatch::ConfigureWatch (const std::vector<Id>& windows) : connection (std::make_unique<Connection>())
{
    if (connection->display == nullptr)
        return;

    for (const auto window : windows)
        XSelectInput (connection->display, window, StructureNotifyMask | SubstructureNotifyMask);

    XSync (connection->display, False);
}

ConfigureWatch::~ConfigureWatch() = default;

std::string ConfigureWatch::getChanges()
{
    if (connection->display == nullptr)
        return changes;

    XSync (connection->display, False);

    while (XPending (connection->display) > 0)
    {
        XEvent event;
        XNextEvent (connection->display, &event);

        if (event.type == ConfigureNotify)
        {
            const auto& e = event.xconfigure;
            changes += juce::String::formatted ("window 0x%lx (seen from 0x%lx): %d x %d at %d, %d%s\n",
                                                e.window, e.event, e.width, e.height, e.x, e.y,
                                                e.send_event ? ", sent" : "").toStdString();
        }
    }

    return changes;
}

} // namespace XWindows
