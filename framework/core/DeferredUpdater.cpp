#include "framework/core/DeferredUpdater.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <mutex>
#include <vector>

// Every live updater, and the walk that delivers the pending ones. The lock is taken to
// register, unregister and step the walk, never to trigger, and is released around each
// callback so that callbacks may create and destroy updaters.
class DeferredUpdateRegistry
{
public:
    // Never destroyed: the watcher's thread, and updaters that outlive main, may still look.
    static DeferredUpdateRegistry& get()
    {
        static auto* registry = new DeferredUpdateRegistry();
        return *registry;
    }

    void add (DeferredUpdater* updater)
    {
        const std::lock_guard<std::mutex> guard (lock);
        updaters.push_back (updater);
    }

    void remove (DeferredUpdater* updater)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = std::find (updaters.begin(), updaters.end(), updater);

        if (found == updaters.end())
            return;

        const auto removedIndex = (size_t) std::distance (updaters.begin(), found);
        updaters.erase (found);

        if (delivering && removedIndex < walkPosition)
            --walkPosition;
    }

    void markPending() noexcept
    {
        anyPending.store (true, std::memory_order_release);
    }

    bool isAnyPending() const noexcept
    {
        return anyPending.load (std::memory_order_acquire);
    }

    /** One pass over every updater; false when nothing was pending or a pass is already running. */
    bool deliverPass()
    {
        std::unique_lock<std::mutex> guard (lock);

        if (delivering || ! anyPending.exchange (false, std::memory_order_acq_rel))
            return false;

        delivering = true;

        for (walkPosition = 0; walkPosition < updaters.size();)
        {
            auto* updater = updaters[walkPosition++];

            if (! updater->pending.exchange (false, std::memory_order_acq_rel))
                continue;

            guard.unlock();
            updater->handleDeferredUpdate();
            guard.lock();
        }

        delivering = false;
        return true;
    }

private:
    DeferredUpdateRegistry() = default;

    std::mutex lock;
    std::vector<DeferredUpdater*> updaters;
    size_t walkPosition = 0;
    bool delivering = false;
    std::atomic<bool> anyPending { false };
};

namespace
{
// Posted to the message thread when the watcher finds something pending; one is in flight at a
// time. It outlives the watcher while the message queue holds it, so it reaches nothing but
// the registry, which lives as long as the process.
class DeliveryMessage final : public juce::MessageManager::MessageBase
{
public:
    void messageCallback() override
    {
        // Cleared before the pass: a trigger during it gets a message of its own.
        inFlight.store (false, std::memory_order_release);
        DeferredUpdateRegistry::get().deliverPass();
    }

    std::atomic<bool> inFlight { false };
};

// Shared by every updater and running while any exists.
//
// The audio thread can neither post a message nor wake a thread without a system call, so
// pending updates are found by polling; but the poll runs on a thread of its own and only
// looks at an atomic, and the message thread is woken only when something is pending. The
// poll is quick while updates keep coming and slow once nothing has come for a while. A
// trigger on the message thread, and a look from any timer already running there
// (wakeIfPending), make it quick at once.
class DeliveryWatcher final : private juce::Thread
{
public:
    DeliveryWatcher()
        : juce::Thread ("Deferred updates"),
          message (new DeliveryMessage())
    {
        startThread();
    }

    ~DeliveryWatcher() override
    {
        // Woken, it sees the request at once: the limit only guards against the impossible.
        signalThreadShouldExit();
        notify();
        stopThread (stopTimeoutMs);
    }

    /** Message thread: polls at the quick rate from now on, and looks at once. */
    void hurry()
    {
        if (idle.exchange (false, std::memory_order_relaxed))
            notify();
    }

    int getInterval() const noexcept
    {
        return idle.load (std::memory_order_relaxed) ? DeferredUpdater::idleDeliveryIntervalMs
                                                      : DeferredUpdater::busyDeliveryIntervalMs;
    }

    static int getMessagesPosted() noexcept  { return messagesPosted.load(); }

private:
    static constexpr int stopTimeoutMs = 2000;
    static constexpr juce::uint32 repostAfterMs = 1000;

    // Quick polls in a row that found nothing before the rate drops: half a second.
    static constexpr int emptyPollsBeforeIdle = 500 / DeferredUpdater::busyDeliveryIntervalMs;

    inline static std::atomic<int> messagesPosted { 0 };

    juce::ReferenceCountedObjectPtr<DeliveryMessage> message;
    juce::uint32 postedAtMs = 0;   // the watcher's thread only
    std::atomic<bool> idle { true };

    void run() override
    {
        int emptyPolls = 0;

        while (! threadShouldExit())
        {
            if (DeferredUpdateRegistry::get().isAnyPending())
            {
                emptyPolls = 0;
                idle.store (false, std::memory_order_relaxed);
                post();
            }
            else if (! idle.load (std::memory_order_relaxed) && ++emptyPolls >= emptyPollsBeforeIdle)
            {
                emptyPolls = 0;
                idle.store (true, std::memory_order_relaxed);
            }

            wait (getInterval());
        }
    }

    // Without a message manager (not yet, or no more) nothing is posted: the next poll tries
    // again. A message still unanswered after a while may have gone with a message manager that
    // was deleted, or be held up by a busy message thread: another is posted (a pass that finds
    // nothing pending costs nothing).
    void post()
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (message->inFlight.exchange (true, std::memory_order_acq_rel) && now - postedAtMs < repostAfterMs)
            return;

        if (message->post())
        {
            postedAtMs = now;
            ++messagesPosted;
        }
        else
        {
            message->inFlight.store (false, std::memory_order_release);
        }
    }
};
} // namespace

struct DeferredUpdater::WatcherReference
{
    juce::SharedResourcePointer<DeliveryWatcher> watcher;
};

DeferredUpdater::DeferredUpdater()
    : watcherReference (std::make_unique<WatcherReference>())
{
    DeferredUpdateRegistry::get().add (this);
}

DeferredUpdater::~DeferredUpdater()
{
    cancelPendingUpdate();
    DeferredUpdateRegistry::get().remove (this);
}

void DeferredUpdater::triggerUpdate() noexcept
{
    if (pending.exchange (true, std::memory_order_acq_rel))
        return;

    DeferredUpdateRegistry::get().markPending();

    // Waking the watcher takes a lock: every thread but the message thread waits for its poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        watcherReference->watcher->hurry();
}

void DeferredUpdater::cancelPendingUpdate() noexcept
{
    pending.store (false, std::memory_order_release);
}

bool DeferredUpdater::isUpdatePending() const noexcept
{
    return pending.load (std::memory_order_acquire);
}

void DeferredUpdater::handleUpdateNowIfNeeded()
{
    if (pending.exchange (false, std::memory_order_acq_rel))
        handleDeferredUpdate();
}

void DeferredUpdater::wakeIfPending()
{
    if (DeferredUpdateRegistry::get().isAnyPending())
        juce::SharedResourcePointer<DeliveryWatcher>()->hurry();
}

int DeferredUpdater::getDeliveryIntervalMs()
{
    return juce::SharedResourcePointer<DeliveryWatcher>()->getInterval();
}

int DeferredUpdater::getDeliveryMessagesPosted()
{
    return DeliveryWatcher::getMessagesPosted();
}

void DeferredUpdater::deliverAllPending()
{
    // Callbacks that trigger other updaters are caught by further passes; the bound keeps
    // two updaters that keep triggering each other from holding the caller forever.
    constexpr int maximumPasses = 64;

    for (int pass = 0; pass < maximumPasses && DeferredUpdateRegistry::get().deliverPass(); ++pass)
    {
    }
}
