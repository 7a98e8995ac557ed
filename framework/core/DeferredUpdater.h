#pragma once

#include <atomic>
#include <memory>

/**
    A deferred callback on the message thread that any thread may request without
    locking or allocating, unlike juce::AsyncUpdater, whose trigger takes a lock and
    may post a message.

    Thread rules:
    - triggerUpdate, cancelPendingUpdate and isUpdatePending may be called from any
      thread, the audio thread included: they only touch atomics.
    - handleDeferredUpdate runs on the message thread, from a message the shared watcher
      posts, from handleUpdateNowIfNeeded or from deliverAllPending. Any number of triggers
      before a delivery fold into one call. The watcher is a thread of its own that looks for
      pending updates every busyDeliveryIntervalMs while they keep coming and every
      idleDeliveryIntervalMs once none has come for half a second, and wakes the message
      thread only when it finds one; a trigger on the message thread, or wakeIfPending, makes
      it look at once.
    - Construction and destruction take a registry lock (never taken by triggerUpdate),
      so they do not belong on the audio thread. An updater may be destroyed, or another
      created, inside any updater's callback, its own included. Destroy an updater on the
      message thread, or where no delivery can be running, since the derived part is gone
      before this base can unregister.
    - An updater may be created before the message manager exists; its deliveries then
      start once the message manager is there, or with the first call to deliverAllPending.
*/
class DeferredUpdater
{
public:
    DeferredUpdater();
    virtual ~DeferredUpdater();

    DeferredUpdater (const DeferredUpdater&) = delete;
    DeferredUpdater& operator= (const DeferredUpdater&) = delete;

    static constexpr int busyDeliveryIntervalMs = 10;
    static constexpr int idleDeliveryIntervalMs = 200;

    /** Any thread: lock-free, wait-free, no allocation, no system call, except that on the
        message thread it wakes the shared watcher. */
    void triggerUpdate() noexcept;

    /** Any thread. */
    void cancelPendingUpdate() noexcept;

    [[nodiscard]] bool isUpdatePending() const noexcept;

    /** Message thread: delivers now if an update is pending. */
    void handleUpdateNowIfNeeded();

    /** Message thread: when anything is pending, the shared watcher looks at once and polls
        at its quick rate from now on. For timers that run anyway (an open editor's), so that
        an update from another thread never waits for the slow poll while someone is looking. */
    static void wakeIfPending();

    /** The shared watcher's current poll interval in milliseconds. */
    [[nodiscard]] static int getDeliveryIntervalMs();

    /** How many times the watcher has woken the message thread since the process started. */
    [[nodiscard]] static int getDeliveryMessagesPosted();

    /** Message thread: delivers every pending update of every updater now. Tests use it
        in place of running the message loop. A call made from inside a delivery returns
        at once: the delivery in progress goes on to the remaining updaters. */
    static void deliverAllPending();

protected:
    /** Runs on the message thread. */
    virtual void handleDeferredUpdate() = 0;

private:
    friend class DeferredUpdateRegistry;

    struct WatcherReference;

    std::atomic<bool> pending { false };
    std::unique_ptr<WatcherReference> watcherReference;
};
