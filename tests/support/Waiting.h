#pragma once

namespace TestSupport
{
/** How long a test waits for an event before it calls itself hung: far longer than any event
    takes on a busy machine, so that reaching it says the event never comes. Tests wait for the
    event itself, never for a time. */
inline constexpr int hungAfterMs = 60000;
} // namespace TestSupport
