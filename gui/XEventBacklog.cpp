// Xlib's queue is read through JUCE's own connection to the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "gui/XEventBacklog.h"

#include <juce_gui_basics/juce_gui_basics.h>
// After JUCE's module header, which it relies on.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
::Display* display()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

bool XEventBacklog::isWaiting()
{
    auto* connection = display();

    if (connection == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (connection, QueuedAlready) > 0;
}

void XEventBacklog::dispatch()
{
    // JUCE's handler for its connection reads on for as long as Xlib has events, queued or new.
    if (isWaiting())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (display()));
}

void XEventBacklog::dispatchSoonIfWaiting()
{
    if (isWaiting())
        juce::MessageManager::callAsync (dispatch);
}
