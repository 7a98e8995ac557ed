/*
 * Checks that displays reporting no refresh rate, or a rate of zero, are given 60 Hz while a
 * reported 144 Hz is kept, by swapping the desktop's display list for three altered copies of its
 * first display.
 */
#include "gui/DisplayRefresh.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST (DisplayRefresh, ADisplayWithoutARateIsTakenAtSixtyHertzAndOthersKeepTheirs)
{
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    ASSERT_FALSE (displays.displays.isEmpty());
    const auto saved = displays.displays;

    auto unreported = saved.getFirst(), zero = unreported, reported = unreported;
    unreported.verticalFrequencyHz.reset();
    zero.verticalFrequencyHz = 0.0;
    reported.verticalFrequencyHz = 144.0;
    displays.displays = { unreported, zero, reported };

    DisplayRefresh::assumeRateWhereUnreported();

    EXPECT_EQ (displays.displays[0].verticalFrequencyHz, 60.0);
    EXPECT_EQ (displays.displays[1].verticalFrequencyHz, 60.0);
    EXPECT_EQ (displays.displays[2].verticalFrequencyHz, 144.0);

    // The desktop's display list is shared by the whole process, so it is put back for later
    // tests.
    displays.displays = saved;
}
