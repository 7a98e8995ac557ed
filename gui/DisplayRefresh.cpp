#include "gui/DisplayRefresh.h"

#include <juce_gui_basics/juce_gui_basics.h>

void DisplayRefresh::assumeRateWhereUnreported()
{
    // JUCE hands the list out read-only but owns it as a plain member, and reads the rate from
    // it only to pace its windows' refreshes.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    for (auto& display : displays.displays)
        if (display.verticalFrequencyHz.value_or (0.0) <= 0.0)
            display.verticalFrequencyHz = assumedRateHz;
}
