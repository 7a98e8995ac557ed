/*
 * Exercises DeferredUpdater. triggerUpdate marks an updater pending from any thread, and a shared
 * delivery later calls its handleDeferredUpdate on the message thread, once however many triggers
 * came before. Tests either flush synchronously with deliverAllPending or pump the message loop
 * and wait for the shared timer, which drops to a slow idle poll while nothing is pending.
 * CountingUpdater records each delivery, the thread it ran on, an optional outside counter and a
 * hook that lets a callback act on other updaters. The fixture flushes pending updates and queued
 * messages before each test so that counts start clean.
 */
#include "framework/core/AsyncNotification.h"
#include "framework/core/DeferredUpdater.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "tests/support/MessageLoop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace juce
{
// Declared here so the tests can pump the system queue one message at a time; the code below
// treats false as nothing having been dispatched.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
struct CountingUpdater : public DeferredUpdater
{
    // The counter lives outside the updater so its count can still be read after the updater is
    // destroyed.
    explicit CountingUpdater (int* counterToUse = nullptr) : counter (counterToUse) {}

    void handleDeferredUpdate() override
    {
        ++deliveries;
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();

        if (counter != nullptr)
            ++*counter;

        // The hook runs last, after both counts are taken, so a hook that destroys this updater
        // still leaves its delivery counted outside.
        if (onDelivery)
            onDelivery();
    }

    int* counter;
    int deliveries = 0;
    bool onMessageThread = false;
    std::function<void()> onDelivery;
};

using TestSupport::runMessageLoopUntil;

/** Runs the message loop for the given time. */
void runMessageLoopFor (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    // When the queue is empty it sleeps a millisecond rather than spinning until the deadline.
    while (std::chrono::steady_clock::now() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

bool deliveryIsIdle()
{
    // True while the shared timer runs at its slow poll rate.
    return DeferredUpdater::getDeliveryIntervalMs() == DeferredUpdater::idleDeliveryIntervalMs;
}

class DeferredUpdaterTest : public ::testing::Test
{
protected:
    // Nothing left over from another test may be delivered into this one, nor a delivery
    // message still queued for it deliver this one's.
    void SetUp() override
    {
        DeferredUpdater::deliverAllPending();

        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }
};
} // namespace

TEST_F (DeferredUpdaterTest, ManyTriggersFoldIntoOneDelivery)
{
    CountingUpdater updater;
    EXPECT_FALSE (updater.isUpdatePending());

    for (int i = 0; i < 10; ++i)
        updater.triggerUpdate();

    // Ten triggers leave one pending flag and no delivery until a flush.
    EXPECT_TRUE (updater.isUpdatePending());
    EXPECT_EQ (updater.deliveries, 0);

    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (updater.deliveries, 1);
    EXPECT_FALSE (updater.isUpdatePending());

    // A second flush finds nothing pending, so the count stays at 1; a new trigger after a
    // delivery is delivered again.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (updater.deliveries, 1);

    updater.triggerUpdate();
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (updater.deliveries, 2);
}

TEST_F (DeferredUpdaterTest, CancelledOrDestroyedWhilePendingIsNeverDelivered)
{
    int destroyedDeliveries = 0;
    CountingUpdater cancelled;

    {
        // Triggered, then destroyed at the end of this block while still pending; its count is
        // read afterwards through the outside counter.
        CountingUpdater destroyed (&destroyedDeliveries);
        destroyed.triggerUpdate();
    }

    cancelled.triggerUpdate();
    cancelled.cancelPendingUpdate();
    EXPECT_FALSE (cancelled.isUpdatePending());

    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (destroyedDeliveries, 0);
    EXPECT_EQ (cancelled.deliveries, 0);
}

TEST_F (DeferredUpdaterTest, HandleUpdateNowDeliversOnlyWhenPending)
{
    CountingUpdater updater;
    updater.handleUpdateNowIfNeeded();
    EXPECT_EQ (updater.deliveries, 0);

    updater.triggerUpdate();
    // Delivers at once and clears the pending flag, so the flush after it delivers nothing more.
    updater.handleUpdateNowIfNeeded();
    EXPECT_EQ (updater.deliveries, 1);

    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (updater.deliveries, 1);
}

TEST_F (DeferredUpdaterTest, TriggerFromAnotherThreadIsDeliveredOnTheMessageThread)
{
    CountingUpdater updater;

    std::thread writer ([&updater]
    {
        for (int i = 0; i < 1000; ++i)
            updater.triggerUpdate();
    });
    // Joined before the flush, so all 1000 triggers are in before anything is delivered, and they
    // fold into one delivery.
    writer.join();

    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (updater.deliveries, 1);
    // deliverAllPending is called from this test's own thread, so this holds when that thread is
    // the message thread.
    EXPECT_TRUE (updater.onMessageThread);
}

TEST_F (DeferredUpdaterTest, IdleDeliveryPollsSlowlyYetPendingUpdatesArrive)
{
    CountingUpdater updater;

    // Nothing pending: the shared timer falls back to its slow poll.
    ASSERT_TRUE (runMessageLoopUntil (deliveryIsIdle));

    // From another thread (the audio thread's case) the slow poll finds it, and the quick
    // rate comes back while updates keep coming.
    std::thread ([&updater] { updater.triggerUpdate(); }).join();
    ASSERT_TRUE (runMessageLoopUntil ([&updater] { return updater.deliveries == 1; }));
    EXPECT_TRUE (updater.onMessageThread);
    EXPECT_FALSE (deliveryIsIdle());

    // On the message thread a trigger brings the quick rate back at once.
    ASSERT_TRUE (runMessageLoopUntil (deliveryIsIdle));
    updater.triggerUpdate();
    EXPECT_FALSE (deliveryIsIdle());
    ASSERT_TRUE (runMessageLoopUntil ([&updater] { return updater.deliveries == 2; }));

    // A timer running anyway can bring it back too, but only for something pending.
    ASSERT_TRUE (runMessageLoopUntil (deliveryIsIdle));
    // With nothing pending the wake leaves the slow poll in place.
    DeferredUpdater::wakeIfPending();
    EXPECT_TRUE (deliveryIsIdle());
    std::thread ([&updater] { updater.triggerUpdate(); }).join();
    // Now an update is pending from another thread, so the same call switches back to the quick
    // rate.
    DeferredUpdater::wakeIfPending();
    EXPECT_FALSE (deliveryIsIdle());
    ASSERT_TRUE (runMessageLoopUntil ([&updater] { return updater.deliveries == 3; }));
}

TEST_F (DeferredUpdaterTest, TheMessageThreadIsWokenOnlyWhenSomethingIsPending)
{
    CountingUpdater updater;
    ASSERT_TRUE (runMessageLoopUntil (deliveryIsIdle));

    // A second of a quiet message loop: nothing reaches it.
    const auto postedBefore = DeferredUpdater::getDeliveryMessagesPosted();
    // One second at the idle rate, during which the posted-message count must not move.
    runMessageLoopFor (std::chrono::milliseconds (1000));
    EXPECT_EQ (DeferredUpdater::getDeliveryMessagesPosted(), postedBefore);

    // A trigger from another thread is delivered, by one message for the lot.
    std::thread ([&updater]
    {
        for (int i = 0; i < 100; ++i)
            updater.triggerUpdate();
    }).join();

    ASSERT_TRUE (runMessageLoopUntil ([&updater] { return updater.deliveries == 1; }));
    EXPECT_EQ (DeferredUpdater::getDeliveryMessagesPosted(), postedBefore + 1);
    EXPECT_TRUE (updater.onMessageThread);
}

TEST_F (DeferredUpdaterTest, CallbacksMayCreateAndDestroyUpdaters)
{
    // Registered in this order, so the first one's callback runs over later ones, earlier
    // ones and itself.
    int earlierDeliveries = 0, laterDeliveries = 0, selfDeliveries = 0, createdDeliveries = 0;
    auto earlier = std::make_unique<CountingUpdater> (&earlierDeliveries);
    auto destroyer = std::make_unique<CountingUpdater>();
    auto later = std::make_unique<CountingUpdater> (&laterDeliveries);
    auto survivor = std::make_unique<CountingUpdater>();
    auto self = std::make_unique<CountingUpdater> (&selfDeliveries);
    std::unique_ptr<CountingUpdater> created;

    // Destroys one updater that was already delivered and one not yet reached, then creates and
    // triggers a new one in the middle of the same flush.
    destroyer->onDelivery = [&]
    {
        earlier.reset();
        later.reset();
        created = std::make_unique<CountingUpdater> (&createdDeliveries);
        created->triggerUpdate();
    };
    // Destroys its own updater from inside its callback; its count survives through the outside
    // counter.
    self->onDelivery = [&] { self.reset(); };

    for (auto* updater : { earlier.get(), destroyer.get(), later.get(), survivor.get(), self.get() })
        updater->triggerUpdate();

    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (destroyer->deliveries, 1);
    EXPECT_EQ (survivor->deliveries, 1);
    EXPECT_EQ (selfDeliveries, 1);
    // later was destroyed before its turn, so it is never delivered; created was triggered during
    // the flush and is delivered by that same call.
    EXPECT_EQ (laterDeliveries, 0);
    EXPECT_EQ (createdDeliveries, 1);
    EXPECT_EQ (earlierDeliveries, 1); // delivered before the destroyer ran
    EXPECT_EQ (self, nullptr);
}

TEST_F (DeferredUpdaterTest, TriggerDuringDeliveryIsDeliveredByTheNextPass)
{
    CountingUpdater first;
    CountingUpdater second;
    // The trigger comes during the flush, once second's delivery has begun; the single
    // deliverAllPending call still delivers first.
    second.onDelivery = [&first] { first.triggerUpdate(); };

    second.triggerUpdate();
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (second.deliveries, 1);
    EXPECT_EQ (first.deliveries, 1);
}

TEST_F (DeferredUpdaterTest, AsyncNotificationRunsItsCallback)
{
    int calls = 0;
    AsyncNotification notification;
    notification.triggerUpdate();
    DeferredUpdater::deliverAllPending(); // no callback yet: nothing to run

    notification.setCallback ([&calls] { ++calls; });
    // Two triggers after the callback is set fold into one call.
    notification.triggerUpdate();
    notification.triggerUpdate();
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (calls, 1);

    // A callback given at construction works the same way; adding 10 keeps its calls apart from
    // the first notification's, giving 1 + 10 = 11.
    AsyncNotification constructedWithCallback ([&calls] { calls += 10; });
    constructedWithCallback.triggerUpdate();
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (calls, 11);
}
