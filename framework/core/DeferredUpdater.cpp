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
    static DeferredUpdateRegistry& get()
    {
        static DeferredUpdateRegistry registry;
        return registry;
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
// Shared by every updater and running while any exists. It can only start once the
// message manager is there, so each new updater (and deliverAllPending) retries.
//
// The audio thread can neither post a message nor start a timer, so pending updates are
// found by polling: quickly while they keep coming, slowly once nothing has come for a
// while, so that an idle process is hardly ever woken. A trigger on the message thread,
// and a look from any timer already running there (wakeIfPending), bring the quick rate
// back at once.
class DeliveryTimer final : private juce::Timer
{
public:
    DeliveryTimer() { startIfPossible(); }
    ~DeliveryTimer() override { stopTimer(); }

    // Updaters may be created on several threads at once; only one of them starts the timer.
    void startIfPossible()
    {
        if (started.load (std::memory_order_acquire)
            || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return;

        if (bool expected = false; started.compare_exchange_strong (expected, true))
            startTimer (DeferredUpdater::idleDeliveryIntervalMs);
    }

    /** Message thread: polls at the quick rate from now on, if it was not doing so already. */
    void hurry()
    {
        if (started.load (std::memory_order_acquire) && idle.exchange (false, std::memory_order_relaxed))
            startTimer (DeferredUpdater::busyDeliveryIntervalMs);
    }

    int getInterval() const noexcept
    {
        return idle.load (std::memory_order_relaxed) ? DeferredUpdater::idleDeliveryIntervalMs
                                                      : DeferredUpdater::busyDeliveryIntervalMs;
    }

private:
    // Quick polls in a row that found nothing before the rate drops: half a second.
    static constexpr int emptyPollsBeforeIdle = 500 / DeferredUpdater::busyDeliveryIntervalMs;

    std::atomic<bool> started { false };
    std::atomic<bool> idle { true };
    int emptyPolls = 0;

    void timerCallback() override
    {
        if (DeferredUpdateRegistry::get().deliverPass())
        {
            emptyPolls = 0;
            hurry();
        }
        else if (! idle.load (std::memory_order_relaxed) && ++emptyPolls >= emptyPollsBeforeIdle)
        {
            emptyPolls = 0;
            idle.store (true, std::memory_order_relaxed);
            startTimer (DeferredUpdater::idleDeliveryIntervalMs);
        }
    }
};
} // namespace

struct DeferredUpdater::TimerReference
{
    juce::SharedResourcePointer<DeliveryTimer> timer;
};

DeferredUpdater::DeferredUpdater()
    : timerReference (std::make_unique<TimerReference>())
{
    timerReference->timer->startIfPossible();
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

    // Only the message thread may touch the timer; every other thread waits for its poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        timerReference->timer->hurry();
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
        juce::SharedResourcePointer<DeliveryTimer>()->hurry();
}

int DeferredUpdater::getDeliveryIntervalMs()
{
    return juce::SharedResourcePointer<DeliveryTimer>()->getInterval();
}

void DeferredUpdater::deliverAllPending()
{
    // Callbacks that trigger other updaters are caught by further passes; the bound keeps
    // two updaters that keep triggering each other from holding the caller forever.
    constexpr int maximumPasses = 64;

    juce::SharedResourcePointer<DeliveryTimer> timer;
    timer->startIfPossible();

    for (int pass = 0; pass < maximumPasses && DeferredUpdateRegistry::get().deliverPass(); ++pass)
    {
    }
}
