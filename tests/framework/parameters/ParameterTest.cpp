/*
 * Tests how a Parameter tells its listeners about changes. Synchronous listeners are called inside
 * each write, on the writing thread. Asynchronous ones are queued and told only when
 * DeferredUpdater::deliverAllPending runs, which folds every change since the last delivery into
 * one call. The tests cover gestures, event order within a delivery, list order and duplicates,
 * and listeners that remove themselves or destroy the parameter mid-walk. They also cover
 * destruction while an update is pending, writes from another thread, and which properties
 * copyPropertiesFrom carries over.
 */
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/StringParameter.h"
#include "tests/framework/parameters/RecordingListener.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <thread>

using Events = std::vector<std::string>;

namespace
{
// Every test first flushes pending deliveries, so updates queued by an earlier test cannot reach
// this one's listeners. The parameter spans 0 to 100 and starts at 50, and both recorders append
// "name:kind" strings to the shared events list.
class ParameterNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override { DeferredUpdater::deliverAllPending(); }

    FloatParameter parameter { 3, "Gain", 0.0f, 100.0f, 50.0f };
    Events events;
    RecordingListener sync { "sync", &events };
    RecordingListener async { "async", &events };
};
} // namespace

TEST_F (ParameterNotificationTest, SynchronousListenersHearEveryChangeAsynchronousOnesOnePerDelivery)
{
    parameter.addSynchronousListener (&sync);
    parameter.addListener (&async);

    // Ten changing writes: each reaches the synchronous listener at once, and together they post a
    // single pending delivery.
    for (int i = 1; i <= 10; ++i)
        parameter.setValue ((float) i, true);

    EXPECT_EQ (sync.changes, 10);
    EXPECT_EQ (async.changes, 0);

    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (sync.changes, 10);
    EXPECT_EQ (async.changes, 1);

    // A second delivery with no new write in between finds nothing pending.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (async.changes, 1);
}

TEST_F (ParameterNotificationTest, UnchangedOrSilentWritesNotifyNobodyAndPostNothing)
{
    parameter.addSynchronousListener (&sync);
    parameter.addListener (&async);

    // The silent write already clamps the value to the maximum of 100, so the later writes of
    // 1000, normalised 1 and true all land on the same value and count as unchanged.
    parameter.setValue (50.0f, true);        // same value
    parameter.setValue (500.0f, false);      // silent
    parameter.setValue (1000.0f, true);      // clamps to the stored maximum
    parameter.setNormalisedValue (1.0f, true);
    parameter.setBoolValue (true, true);

    EXPECT_FALSE (parameter.isUpdatePending());
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (events.empty());
    EXPECT_EQ (parameter.getValue(), 100.0f);
}

TEST_F (ParameterNotificationTest, WithoutAsynchronousListenersOnlyGesturesPost)
{
    // With only a synchronous listener, a value change posts nothing, but gesture begin and
    // gesture end still each post a delivery.
    parameter.addSynchronousListener (&sync);

    parameter.setValue (10.0f, true);
    EXPECT_EQ (sync.changes, 1);
    EXPECT_FALSE (parameter.isUpdatePending());

    parameter.beginChangeGesture();
    EXPECT_TRUE (parameter.isUpdatePending());
    DeferredUpdater::deliverAllPending();

    parameter.endChangeGesture();
    EXPECT_TRUE (parameter.isUpdatePending());
}

TEST_F (ParameterNotificationTest, DoubledGesturesReachEachListenerOnce)
{
    parameter.addSynchronousListener (&sync);
    parameter.addListener (&async);

    // Nested begins and a matching number of ends collapse to one begin and one end per listener,
    // and an end outside any gesture is ignored.
    parameter.beginChangeGesture();
    parameter.beginChangeGesture();
    EXPECT_TRUE (parameter.isInGesture());
    parameter.endChangeGesture();
    parameter.endChangeGesture();
    EXPECT_FALSE (parameter.isInGesture());
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (sync.begins, 1);
    EXPECT_EQ (sync.ends, 1);
    EXPECT_EQ (async.begins, 1);
    EXPECT_EQ (async.ends, 1);

    parameter.endChangeGesture(); // closed already
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (sync.ends, 1);
    EXPECT_EQ (async.ends, 1);
}

TEST_F (ParameterNotificationTest, OneDeliveryReportsValueThenBeginThenEnd)
{
    parameter.addListener (&async);

    // Whatever order the events happened in.
    parameter.beginChangeGesture();
    parameter.endChangeGesture();
    parameter.setValue (20.0f, true);
    DeferredUpdater::deliverAllPending();

    // A gesture that opened and closed before the delivery still reports both halves, after the
    // value change.
    EXPECT_EQ (events, (Events { "async:changed", "async:begin", "async:end" }));
}

TEST_F (ParameterNotificationTest, ListsRunFromLastAddedAndHoldEachListenerOnce)
{
    RecordingListener first { "first", &events };
    RecordingListener second { "second", &events };

    // Lists hold each listener at most once and ignore null, and they call from the most recently
    // added back to the first. The synchronous walk runs inside setValue, so its two events
    // precede the asynchronous pair.
    parameter.addSynchronousListener (&first);
    parameter.addSynchronousListener (&second);
    parameter.addSynchronousListener (&first);
    parameter.addSynchronousListener (nullptr);
    parameter.addListener (&first);
    parameter.addListener (&second);
    parameter.addListener (&second);
    parameter.addListener (nullptr);

    parameter.setValue (1.0f, true);
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (events, (Events { "second:changed", "first:changed", "second:changed", "first:changed" }));

    events.clear();
    // After these removals, only first listens synchronously and only second listens
    // asynchronously.
    parameter.removeSynchronousListener (&second);
    parameter.removeListener (&first);
    parameter.setValue (2.0f, true);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (events, (Events { "first:changed", "second:changed" }));
}

TEST_F (ParameterNotificationTest, ListenerRemovingItselfDuringTheWalk)
{
    RecordingListener first { "first", &events };
    RecordingListener middle { "middle", &events };
    RecordingListener last { "last", &events };

    middle.onChange = [&middle] (Parameter* p)
    {
        p->removeSynchronousListener (&middle);
        p->removeListener (&middle);
    };

    // Added in the order first, middle, last, so walks run last, middle, first; middle removing
    // itself mid-walk must neither skip first nor cause any listener to be called twice.
    for (auto* listener : { &first, &middle, &last })
    {
        parameter.addSynchronousListener (listener);
        parameter.addListener (listener);
    }

    parameter.setValue (1.0f, true);
    DeferredUpdater::deliverAllPending();

    // The asynchronous walk ran after the synchronous one had removed "middle".
    EXPECT_EQ (events, (Events { "last:changed", "middle:changed", "first:changed",
                                 "last:changed", "first:changed" }));
}

TEST_F (ParameterNotificationTest, AsynchronousListenerRemovingItselfIsNotSkippedOrRepeated)
{
    RecordingListener first { "first", &events };
    RecordingListener middle { "middle", &events };
    RecordingListener last { "last", &events };
    // Here the removal happens inside the asynchronous walk itself, and first must still be
    // reached after middle leaves.
    middle.onChange = [&middle] (Parameter* p) { p->removeListener (&middle); };

    for (auto* listener : { &first, &middle, &last })
        parameter.addListener (listener);

    parameter.setValue (1.0f, true);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (events, (Events { "last:changed", "middle:changed", "first:changed" }));
}

TEST_F (ParameterNotificationTest, ListenerDestroyingTheParameterEndsTheDelivery)
{
    auto owned = std::make_unique<FloatParameter> (1, "Doomed", 0.0f, 1.0f, 0.0f);
    RecordingListener other { "other", &events };
    RecordingListener destroyer { "destroyer", &events };
    // Destroying the parameter from inside a listener must end the walk. Other, added first and so
    // walked last, is never called, and the queued gesture begin is never reported.
    destroyer.onChange = [&owned] (Parameter*) { owned.reset(); };

    owned->addListener (&other);
    owned->addListener (&destroyer);
    owned->beginChangeGesture();
    owned->setValue (1.0f, true);
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (owned, nullptr);
    EXPECT_EQ (events, (Events { "destroyer:changed" }));
}

TEST_F (ParameterNotificationTest, ParameterDestroyedWhilePendingIsNotDelivered)
{
    {
        // Goes out of scope with a value change and a gesture begin still queued; the delivery
        // that follows must skip it, as the empty events list shows.
        FloatParameter doomed { 1, "Doomed", 0.0f, 1.0f, 0.0f };
        doomed.addListener (&async);
        doomed.setValue (1.0f, true);
        doomed.beginChangeGesture();
    }

    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (events.empty());
}

TEST_F (ParameterNotificationTest, WriteFromAnotherThreadTellsEachSideOnItsThread)
{
    std::thread::id syncThread;
    sync.onChange = [&syncThread] (Parameter*) { syncThread = std::this_thread::get_id(); };
    bool asyncOnMessageThread = false;
    async.onChange = [&asyncOnMessageThread] (Parameter*)
    {
        asyncOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    };

    parameter.addSynchronousListener (&sync);
    parameter.addListener (&async);

    std::thread::id writerThread;
    std::thread writer ([&]
    {
        writerThread = std::this_thread::get_id();
        for (int i = 0; i < 100; ++i)
            parameter.setValue ((float) i, true);
    });
    writer.join();

    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (syncThread, writerThread);
    EXPECT_EQ (async.changes, 1);
    EXPECT_TRUE (asyncOnMessageThread);
    EXPECT_EQ (parameter.getValue(), 99.0f);
}

TEST_F (ParameterNotificationTest, DeliveriesRacingAWriterNeverLoseTheLastChange)
{
    float lastSeen = -1.0f;
    async.onChange = [&lastSeen] (Parameter* p) { lastSeen = p->getValue(); };
    parameter.addListener (&async);

    std::atomic<bool> done { false };
    // The writer's values cycle from 0 to 99 while this thread keeps delivering. The final
    // delivery after join must still report the last value, 0, so a write that lands during a
    // delivery is not lost.
    std::thread writer ([&]
    {
        for (int i = 0; i <= 20000; ++i)
            parameter.setValue ((float) (i % 100), true);

        done = true;
    });

    while (! done)
        DeferredUpdater::deliverAllPending();

    writer.join();
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (lastSeen, 0.0f); // 20000 % 100
    EXPECT_GE (async.changes, 1);
}

TEST (ParameterProperties, CopyPropertiesTakesIdentityAndDisplayButNotListeners)
{
    struct Converter : ParameterTextConverter
    {
        juce::String getText (const Parameter&) const override { return "converted"; }
    } converter;

    StringParameter source { 7, "Source", "a" };
    source.setUnit ("Hz");
    source.setFormat (5);
    source.setAutomatable (true);
    source.setMeta (true);
    source.setAffectsLatency (true);
    source.setTextConverter (&converter);

    // The listener is added before the copy and still hears the next write, which shows
    // copyPropertiesFrom leaves listeners alone.
    RecordingListener listener;
    FloatParameter target { 1, "Target", 0.0f, 1.0f, 0.0f };
    target.addSynchronousListener (&listener);
    // Copies index, name, unit, format, flags and text converter from a parameter of another
    // class, but not its value, which stays at 0.
    target.copyPropertiesFrom (source);
    // Copying from itself must leave the properties just taken unchanged.
    target.copyPropertiesFrom (target);

    EXPECT_EQ (target.getIndex(), 7);
    EXPECT_EQ (target.getName(), "Source");
    EXPECT_EQ (target.getUnit(), "Hz");
    EXPECT_EQ (target.getFormat(), 5);
    EXPECT_TRUE (target.isAutomatable());
    EXPECT_TRUE (target.isMeta());
    EXPECT_TRUE (target.affectsLatency());
    EXPECT_EQ (target.getTextConverter(), &converter);
    EXPECT_EQ (target.getValue(), 0.0f);

    target.setValue (1.0f, true);
    EXPECT_EQ (listener.changes, 1);
}
