#pragma once

#include <juce_core/juce_core.h>

namespace TestSupport
{
/** How long bounded work on hostile input may take: far more than work in proportion to the
    input needs, far less than work growing with the square of its size takes. */
#if defined (__SANITIZE_ADDRESS__)
inline constexpr double workLimitMs = 30000.0;     // instrumented, and sharing a small machine
#else
inline constexpr double workLimitMs = 5000.0;
#endif

/** The milliseconds the call takes. */
template <typename Function>
double millisecondsTaken (Function&& function)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    function();
    return juce::Time::getMillisecondCounterHiRes() - started;
}
} // namespace TestSupport
