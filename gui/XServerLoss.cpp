// The handlers work on JUCE's own connection to the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui/XServerLoss.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace
{
using ExitHandler = void (*) (::Display*, void*);
using SetExitHandler = void (*) (::Display*, ExitHandler, void*);

/** What JUCE's symbol table lacks, from the libX11 JUCE loaded: the exit handler (1.7 and later)
    and the default I/O error handler, which prints Xlib's own message and ends the process. */
struct Xlib
{
    SetExitHandler setExitHandler = nullptr;
    XIOErrorHandler defaultHandler = nullptr;
};

const Xlib& xlib()
{
    static const Xlib symbols = []
    {
        Xlib found;

        if (auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
        {
            found.setExitHandler = reinterpret_cast<SetExitHandler> (dlsym (library, "XSetIOErrorExitHandler"));
            found.defaultHandler = reinterpret_cast<XIOErrorHandler> (dlsym (library, "_XDefaultIOError"));
            // JUCE's own handle keeps the library loaded.
            dlclose (library);
        }

        return found;
    }();

    return symbols;
}

std::mutex holdersLock;
int holders = 0;
bool installed = false;
std::atomic<XIOErrorHandler> previousHandler { nullptr };
std::atomic<::Display*> guarded { nullptr };
std::atomic<bool> lost { false };

int onIOError (::Display* display)
{
    if (display != nullptr && display == guarded.load())
    {
        lost = true;
        std::fprintf (stderr, "The X server of display %s went away: the plug-in's window cannot open again; its audio goes on.\n",
                      DisplayString (display));
        // On to the connection's exit handler, after which Xlib takes the connection as dead.
        return 0;
    }

    if (const auto previous = previousHandler.load())
        return previous (display);

    return xlib().defaultHandler != nullptr ? xlib().defaultHandler (display) : 0;
}

void onConnectionLost (::Display* display, void*)
{
    // Xlib takes the connection's display lock for this thread before it calls the handlers, to
    // hold it through the exit it expects, and never gives it back: any other thread that locks
    // the connection (JUCE closing it at the end) would wait for ever. It is given back here.
    juce::X11Symbols::getInstance()->xUnlockDisplay (display);

    // A dead connection reads as ready for ever: JUCE's event loop would spin on it.
    juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
}
} // namespace

void XServerLoss::hold()
{
    const std::lock_guard<std::mutex> lock (holdersLock);
    ++holders;

    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr || xlib().setExitHandler == nullptr || xlib().defaultHandler == nullptr)
        return;

    if (display != guarded.load())
    {
        xlib().setExitHandler (display, onConnectionLost, nullptr);
        guarded = display;
        lost = false;
    }

    if (! installed)
    {
        previousHandler = juce::X11Symbols::getInstance()->xSetIOErrorHandler (onIOError);
        installed = true;
    }
}

void XServerLoss::release()
{
    const std::lock_guard<std::mutex> lock (holdersLock);

    if (holders == 0 || --holders > 0)
        return;

    if (installed)
    {
        auto* x11 = juce::X11Symbols::getInstance();
        const auto current = x11->xSetIOErrorHandler (previousHandler.load());

        // A handler installed since stays.
        if (current != onIOError)
            x11->xSetIOErrorHandler (current);

        installed = false;
        previousHandler = nullptr;
    }

    guarded = nullptr;
}

bool XServerLoss::isLost() noexcept
{
    return lost.load();
}
