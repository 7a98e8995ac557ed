#include "XWindows.h"

// JUCE's own X declarations: its display connection and the lock it reads the display under.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>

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

std::pair<int, int> getSize (Id window)
{
    Connection connection;
    XWindowAttributes attributes {};

    if (connection.display == nullptr || XGetWindowAttributes (connection.display, window, &attributes) == 0)
        return {};

    return { attributes.width, attributes.height };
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

void handleEverythingSent()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    const int displayFd = ConnectionNumber (display);
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XSync (display, False);
    }

    // JUCE's reader of the display handles every event queued, whether or not its socket has
    // anything left to read.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (displayFd);

    // Then every other source of the event loop that has something: the queue of posted messages
    // (which runs until it is empty) and whatever a plug-in registered with the host.
    for (int round = 0; round < 1000; ++round)
    {
        std::vector<pollfd> sources;

        for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (fd != displayFd)
                sources.push_back ({ fd, POLLIN, 0 });

        if (sources.empty() || ::poll (sources.data(), (nfds_t) sources.size(), 0) <= 0)
            return;

        for (const auto& source : sources)
            if ((source.revents & POLLIN) != 0)
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (source.fd);
    }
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
    {
        XSelectInput (connection->display, window, StructureNotifyMask | SubstructureNotifyMask);

        if (XWindowAttributes attributes {}; XGetWindowAttributes (connection->display, window, &attributes) != 0)
            places[window] = { attributes.x, attributes.y, attributes.width, attributes.height };
    }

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

        // A window is told of a configure request even when nothing changes (JUCE sends a window's
        // bounds again at its first paint); a sent event gives the place on the screen instead.
        if (event.type != ConfigureNotify || event.xconfigure.send_event)
            continue;

        const auto& e = event.xconfigure;
        const std::array<int, 4> place { e.x, e.y, e.width, e.height };
        const auto known = places.find (e.window);

        if (known != places.end() && known->second == place)
            continue;

        places[e.window] = place;
        changes += juce::String::formatted ("window 0x%lx (seen from 0x%lx): %d x %d at %d, %d\n",
                                            e.window, e.event, e.width, e.height, e.x, e.y).toStdString();
    }

    return changes;
}

} // namespace XWindows
