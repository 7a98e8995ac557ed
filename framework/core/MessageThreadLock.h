#pragma once

#include <juce_events/juce_events.h>

#include <memory>

/**
    The message-manager lock taken from another thread, as juce::MessageManagerLock takes it, with
    one difference: the lock object is let go of on the message thread, after the message that
    granted it has returned.

    JUCE 7.0.5's lock lets the waiting thread go on as soon as the message thread has marked the
    lock as gained, while the message thread still goes on to signal an event inside the lock
    object. A waiting thread that runs on at once can leave its scope and free the lock before
    that signal, and the message thread then locks a mutex in freed memory: glibc aborts the host
    ("pthread_mutex_lock.c: Assertion `mutex->__data.__owner == 0' failed") or the mutex is
    written into whatever took its place. Every lock taken here outlives that signal.

    With a thread, the attempt gives up once the thread is told to exit (the thread-aware form);
    without one, it waits until the lock is gained. Taken on the message thread, or on a thread
    that holds the lock already, it is gained at once.
*/
class MessageThreadLock
{
public:
    explicit MessageThreadLock (juce::Thread* threadToCheck = nullptr);
    ~MessageThreadLock();

    MessageThreadLock (const MessageThreadLock&) = delete;
    MessageThreadLock& operator= (const MessageThreadLock&) = delete;

    /** False when the thread was told to exit before the lock was gained, or when there is no
        message manager. */
    [[nodiscard]] bool lockWasGained() const noexcept  { return gained; }

    /** How many released locks wait for the message thread to let go of them. */
    [[nodiscard]] static int getNumAwaitingRelease() noexcept;

private:
    struct State;

    std::unique_ptr<State> state;
    bool entered = false;
    bool gained = false;
};
