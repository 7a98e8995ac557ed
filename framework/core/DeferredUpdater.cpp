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
constexpr int deliveryRateHz = 100;

// Shared by every updater and ticking while any exists. It can only start once the
// message manager is there, so each new updater (and deliverAllPending) retries.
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
            startTimerHz (deliveryRateHz);
    }

private:
    std::atomic<bool> started { false };

    void timerCallback() override { DeferredUpdateRegistry::get().deliverPass(); }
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
    if (! pending.exchange (true, std::memory_order_acq_rel))
        DeferredUpdateRegistry::get().markPending();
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
