#pragma once

#include "tests/support/Waiting.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace TestSupport
{
/** Runs the message loop here (the test thread is the message thread) until the condition holds,
    looking after every message, so that a state one message brings is seen before the next one
    ends it; afterEachMessage runs there too. False if the test seems hung. */
template <typename Condition, typename Step>
bool runMessageLoopUntil (Condition condition, Step afterEachMessage)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (hungAfterMs);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        afterEachMessage();
    }

    return true;
}

template <typename Condition>
bool runMessageLoopUntil (Condition condition)
{
    return runMessageLoopUntil (condition, [] {});
}
} // namespace TestSupport
