#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

/**
    Bounds on work that hold on a busy or slow machine: the work is timed beside a reference
    measured in the same run, on the calling thread's processor time, and the ratio is checked,
    never the time itself.
*/
namespace TestSupport
{
/** The processor time the calling thread spends in the call, in milliseconds. Unlike the time on
    the clock, it leaves out the time other threads and processes of a busy machine take. */
template <typename Function>
double threadMillisecondsTaken (Function&& function)
{
    const auto now = []
    {
        timespec time {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
        return (double) time.tv_sec * 1000.0 + (double) time.tv_nsec / 1.0e6;
    };

    const auto started = now();
    function();
    return now() - started;
}

/** The work and its reference, each timed a few times in turn: passes when the least time of the
    work is under the given multiple of the least time of the reference. */
inline ::testing::AssertionResult takesAtMost (double multiple, const std::function<void()>& work,
                                               const std::function<void()>& reference, int rounds = 3)
{
    auto workMs = std::numeric_limits<double>::max();
    auto referenceMs = std::numeric_limits<double>::max();

    for (int round = 0; round < rounds; ++round)
    {
        referenceMs = std::min (referenceMs, threadMillisecondsTaken (reference));
        workMs = std::min (workMs, threadMillisecondsTaken (work));
    }

    const auto ratio = workMs / std::max (referenceMs, 1.0e-3);
    auto result = ratio < multiple ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    return result << "took " << workMs << " ms, " << ratio << " times the reference's " << referenceMs
                  << " ms (at most " << multiple << ")";
}

/** Makes the work to measure for an input of the given size; only what it returns is timed. */
using SizedWork = std::function<std::function<void()> (int size)>;

/** Work on an input of the full size against the same work on one a factor smaller: passes when
    it takes under the factor times the slack as long. Work in proportion to its input takes the
    factor, and less where part of it does not grow; work growing with the square of its input
    takes the factor squared (64 against the 24 allowed by default). */
inline ::testing::AssertionResult growsInProportion (const SizedWork& makeWork, int size, int factor = 8,
                                                     double slack = 3.0, int rounds = 3)
{
    return takesAtMost (factor * slack, makeWork (size), makeWork (size / factor), rounds)
           << ", size " << size << " against " << size / factor;
}
} // namespace TestSupport
