/*
 * Implements the listener side of Parameter. Synchronous listeners are called at once from
 * notifyValueChanged and the gesture calls. Asynchronous listeners are flagged through pending
 * atomics and triggerUpdate, then reached later in handleDeferredUpdate. Each asynchronous walk
 * pushes a stack record onto activeAsyncWalks, so the destructor can tell every running walk that
 * the parameter is gone. Display text formatting and parsing are handed to free functions.
 */
#include "framework/parameters/Parameter.h"

#include "framework/parameters/ValueTextFormatter.h"
#include "framework/parameters/ValueTextParser.h"

// An asynchronous walk in progress; the destructor marks it so that a listener that
// destroys the parameter ends the walk instead of leaving it on freed memory.
struct Parameter::AsyncWalk
{
    // Links to the walk that was running when this one started, forming a stack of nested walks.
    AsyncWalk* next = nullptr;
    bool parameterDestroyed = false;
};

Parameter::Parameter() = default;

Parameter::Parameter (int indexToUse, const juce::String& nameToUse)
    : name (nameToUse), index (indexToUse)
{
}

// Listener lists and pending flags are not copied; they start empty and zero.
Parameter::Parameter (const Parameter& other, int indexToUse, const juce::String& nameToUse)
    : name (nameToUse),
      unit (other.unit),
      textConverter (other.textConverter),
      index (indexToUse),
      automatable (other.automatable),
      meta (other.meta),
      latencyAffected (other.latencyAffected),
      format (other.format)
{
}

Parameter::~Parameter()
{
    // Drops any queued delivery, so none arrives after destruction.
    cancelPendingUpdate();

    // Every walk still on the call stack is flagged, so each one returns as soon as the listener
    // call that destroyed the parameter comes back.
    for (auto* walk = activeAsyncWalks; walk != nullptr; walk = walk->next)
        walk->parameterDestroyed = true;
}

juce::String Parameter::getFormattedText() const
{
    return formatParameterValue (*this);
}

void Parameter::setFromFormattedText (const juce::String& text, bool notify)
{
    setParameterFromDisplayText (*this, text, notify);
}

void Parameter::copyPropertiesFrom (const Parameter& other)
{
    // Copying from itself is skipped.
    if (&other == this)
        return;

    name = other.name;
    unit = other.unit;
    textConverter = other.textConverter;
    index = other.index;
    automatable = other.automatable;
    meta = other.meta;
    latencyAffected = other.latencyAffected;
    format = other.format;
}

void Parameter::notifyValueChanged()
{
    callSynchronousListeners (&Listener::parameterChanged);

    // With no asynchronous listeners, nothing is queued. Several changes before a delivery just
    // set the same flag again, which is why listeners see them as one call.
    if (asynchronousListenerCount.load (std::memory_order_acquire) > 0)
    {
        pendingValueChange.store (1, std::memory_order_release);
        triggerUpdate();
    }
}

void Parameter::beginChangeGesture()
{
    // The exchange makes a second begin without an end a no-op, so listeners see balanced
    // begin/end pairs.
    if (inGesture.exchange (1) != 0)
        return;

    callSynchronousListeners (&Listener::gestureBegin);
    pendingGestureBegin.store (1, std::memory_order_release);
    triggerUpdate();
}

void Parameter::endChangeGesture()
{
    // An end without a preceding begin is ignored for the same reason.
    if (inGesture.exchange (0) != 1)
        return;

    callSynchronousListeners (&Listener::gestureEnd);
    pendingGestureEnd.store (1, std::memory_order_release);
    triggerUpdate();
}

void Parameter::handleDeferredUpdate()
{
    // Each flag is cleared before its listeners run, so a change made during the call queues a new
    // delivery. A false return means the parameter was destroyed, and then no member may be
    // touched again.
    if (pendingValueChange.exchange (0) == 1 && ! callAsynchronousListeners (&Listener::parameterChanged))
        return;

    if (pendingGestureBegin.exchange (0) == 1 && ! callAsynchronousListeners (&Listener::gestureBegin))
        return;

    if (pendingGestureEnd.exchange (0) == 1)
        (void) callAsynchronousListeners (&Listener::gestureEnd);
}

void Parameter::addSynchronousListener (Listener* listener)
{
    if (listener != nullptr)
        synchronousListeners.addIfNotAlreadyThere (listener);
}

void Parameter::removeSynchronousListener (Listener* listener)
{
    synchronousListeners.removeFirstMatchingValue (listener);
}

void Parameter::addListener (Listener* listener)
{
    // The count is mirrored into an atomic so notifyValueChanged, possibly on the audio thread,
    // can test it without reading the array.
    if (listener != nullptr && listeners.addIfNotAlreadyThere (listener))
        asynchronousListenerCount.store (listeners.size(), std::memory_order_release);
}

void Parameter::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
    asynchronousListenerCount.store (listeners.size(), std::memory_order_release);
}

// Both walks run from the last listener to the first and re-read the size at every step,
// so a listener that removes itself (or one already called) does not make the walk skip
// or repeat anyone.
void Parameter::callSynchronousListeners (ListenerCall call)
{
    for (int position = synchronousListeners.size();;)
    {
        const auto size = synchronousListeners.size();

        // Example: with three listeners the walk starts at position 2. If that listener removes
        // itself and the one at 0, the size drops to 1 and position 1 is pulled back to 0, so the
        // walk skips or repeats no listener.
        if (--position >= size)
            position = size - 1;

        if (position < 0)
            return;

        (synchronousListeners.getUnchecked (position)->*call) (this);
    }
}

bool Parameter::callAsynchronousListeners (ListenerCall call)
{
    // The record lives on this stack frame and is linked in for the duration of the walk.
    AsyncWalk walk;
    walk.next = activeAsyncWalks;
    activeAsyncWalks = &walk;

    for (int position = listeners.size();;)
    {
        const auto size = listeners.size();

        if (--position >= size)
            position = size - 1;

        if (position < 0)
            break;

        (listeners.getUnchecked (position)->*call) (this);

        // Returns without unlinking, because activeAsyncWalks belongs to the freed object.
        if (walk.parameterDestroyed)
            return false;
    }

    // Walks nest only on the message thread, so this one is the innermost.
    activeAsyncWalks = walk.next;
    // True tells handleDeferredUpdate the parameter survived and the next pending event may be
    // delivered.
    return true;
}
