#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_events/juce_events.h>

#include <atomic>

/**
    A lock over some parameter indices that preset loads skip while it is closed. The editor's
    switch writes the flag and then triggers the update, which tells the listeners on the message
    thread (the last added first).
*/
class ParameterPadlock : public juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void padlockChanged (ParameterPadlock& padlock) = 0;
    };

    ~ParameterPadlock() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override
    {
        for (int i = listeners.size(); --i >= 0;)
            if (auto* listener = listeners[i])
                listener->padlockChanged (*this);
    }

    [[nodiscard]] virtual bool contains (int index) const noexcept = 0;
    [[nodiscard]] virtual bool contains (const Parameter* parameter) const noexcept = 0;

    /** Any thread. */
    [[nodiscard]] bool isClosed() const noexcept     { return locked.load() == 1; }
    std::atomic<int>& getLockedFlag() noexcept       { return locked; }

    /** Message thread: stores the flag and tells the listeners later. */
    void setClosed (bool closed)
    {
        locked.store (closed ? 1 : 0);
        triggerAsyncUpdate();
    }

    void addListener (Listener* listener)     { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener)  { listeners.removeFirstMatchingValue (listener); }

private:
    juce::Array<Listener*> listeners;
    std::atomic<int> locked { 0 };
};

/** A padlock over the indices first .. last, both included. */
class ParameterPadlockRange final : public ParameterPadlock
{
public:
    ParameterPadlockRange (int firstIndex, int lastIndex) noexcept : first (firstIndex), last (lastIndex) {}

    [[nodiscard]] bool contains (int index) const noexcept override  { return index >= first && index <= last; }
    [[nodiscard]] bool contains (const Parameter* parameter) const noexcept override
    {
        return parameter != nullptr && contains (parameter->getIndex());
    }

private:
    const int first, last;
};
