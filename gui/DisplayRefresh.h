#pragma once

/**
    Where a display reports no refresh rate (virtual and remote displays), JUCE dispatches the
    repaints of each window on it from a timer at a fallback of 100 Hz, which wakes the process
    as often whether or not anything is to be drawn. Here such displays are taken to refresh at
    the usual 60 Hz instead; displays that report a rate keep it.

    Message thread. A window made afterwards takes it up at once, one made before at its next
    move or resize; JUCE forgets it when it next reads the displays (a screen added or changed),
    so it is applied again whenever an editor goes on screen.
*/
namespace DisplayRefresh
{
    inline constexpr double assumedRateHz = 60.0;

    void assumeRateWhereUnreported();
}
