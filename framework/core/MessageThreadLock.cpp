#include "framework/core/MessageThreadLock.h"

#include <atomic>

namespace
{
std::atomic<int> numAwaitingRelease { 0 };
}

struct MessageThreadLock::State final : public juce::Thread::Listener
{
    ~State() override
    {
        if (awaitingRelease)
            --numAwaitingRelease;
    }

    // The thread's exit request ends a wait for the lock.
    void exitSignalSent() override  { lock.abort(); }

    juce::MessageManager::Lock lock;
    bool awaitingRelease = false;
};

MessageThreadLock::MessageThreadLock (juce::Thread* threadToCheck)
    : state (std::make_unique<State>())
{
    if (threadToCheck != nullptr)
        threadToCheck->addListener (state.get());

    // An attempt may give up without the thread having been told to exit: it is made again.
    while (juce::MessageManager::getInstanceWithoutCreating() != nullptr
           && (threadToCheck == nullptr || ! threadToCheck->threadShouldExit()))
    {
        if (state->lock.tryEnter())
        {
            entered = true;
            break;
        }
    }

    if (threadToCheck != nullptr)
        threadToCheck->removeListener (state.get());

    gained = entered && (threadToCheck == nullptr || ! threadToCheck->threadShouldExit());
}

MessageThreadLock::~MessageThreadLock()
{
    // Taken on the message thread, the lock was granted without a message. Elsewhere the message
    // thread may still be inside the message that granted it, about to touch the lock: a message
    // posted now runs only after that one has returned, and the lock goes with it. Should the
    // message manager take no more messages, none runs there any more either.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool releaseThere = messageManager != nullptr && ! messageManager->isThisTheMessageThread();

    if (releaseThere)
    {
        state->awaitingRelease = true;
        ++numAwaitingRelease;
    }

    if (entered)
        state->lock.exit();

    if (releaseThere)
        juce::MessageManager::callAsync ([kept = std::shared_ptr<State> (std::move (state))] {});
}

int MessageThreadLock::getNumAwaitingRelease() noexcept
{
    return numAwaitingRelease.load();
}
