#include "framework/core/MessageThreadLock.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "tests/support/MessageLoop.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
/** A juce::Thread that makes one attempt at the lock in the thread-aware form. */
struct LockingThread final : public juce::Thread
{
    LockingThread() : juce::Thread ("MessageThreadLock test") {}
    ~LockingThread() override  { stopThread (TestSupport::hungAfterMs); }

    void run() override
    {
        const MessageThreadLock lock (this);
        gained = lock.lockWasGained();
    }

    std::atomic<bool> gained { true };
};
} // namespace

TEST (MessageThreadLock, AnotherThreadHoldsTheMessageThreadAndItsLockOutlivesTheMessageThatGrantedIt)
{
    std::atomic<bool> gained { false }, ranWhileHeld { false }, done { false };
    std::atomic<int> awaitingSeenAfterGrant { -1 };

    std::thread worker ([&]
    {
        {
            const MessageThreadLock lock;
            gained = lock.lockWasGained();

            // Queued behind the message that granted the lock, and ahead of the lock's release.
            juce::MessageManager::callAsync ([&] { awaitingSeenAfterGrant = MessageThreadLock::getNumAwaitingRelease(); });

            // The message thread is held inside the granting message: nothing else runs there.
            juce::MessageManager::callAsync ([&] { ranWhileHeld = true; });
            std::this_thread::yield();
            EXPECT_FALSE (ranWhileHeld.load());
        }

        done = true;
    });

    ASSERT_TRUE (TestSupport::runMessageLoopUntil ([&] { return done.load() && MessageThreadLock::getNumAwaitingRelease() == 0; }));
    worker.join();

    EXPECT_TRUE (gained.load());
    EXPECT_TRUE (ranWhileHeld.load());
    EXPECT_EQ (awaitingSeenAfterGrant.load(), 1);
}

TEST (MessageThreadLock, IsGainedAtOnceOnTheMessageThread)
{
    {
        const MessageThreadLock lock;
        EXPECT_TRUE (lock.lockWasGained());
    }

    EXPECT_EQ (MessageThreadLock::getNumAwaitingRelease(), 0);
}

TEST (MessageThreadLock, AThreadToldToExitGivesUpWhileTheMessageThreadIsBusy)
{
    // The message thread runs no message until the thread has ended, so it never hands the lock over.
    LockingThread thread;
    thread.startThread();
    thread.signalThreadShouldExit();
    ASSERT_TRUE (thread.waitForThreadToExit (TestSupport::hungAfterMs));

    EXPECT_FALSE (thread.gained.load());
    ASSERT_TRUE (TestSupport::runMessageLoopUntil ([] { return MessageThreadLock::getNumAwaitingRelease() == 0; }));
}

TEST (MessageThreadLock, ManyThreadsTakeItInTurnWhileTheMessageThreadRuns)
{
    constexpr int numThreads = 4;
    constexpr int locksEach = 200;
    int insideLock = 0;     // only ever touched under the lock
    int overlaps = 0;
    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&]
        {
            for (int i = 0; i < locksEach; ++i)
            {
                const MessageThreadLock lock;

                if (insideLock++ != 0)
                    ++overlaps;

                --insideLock;
            }

            ++finished;
        });

    const bool allDone = TestSupport::runMessageLoopUntil ([&] { return finished.load() == numThreads && MessageThreadLock::getNumAwaitingRelease() == 0; });

    for (auto& thread : threads)
        thread.join();

    ASSERT_TRUE (allDone);
    EXPECT_EQ (overlaps, 0);
    EXPECT_EQ (insideLock, 0);
}
