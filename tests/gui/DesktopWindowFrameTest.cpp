#include "gui/DesktopWindowFrame.h"

#include <gtest/gtest.h>

namespace
{
const juce::Rectangle<int> screen (0, 0, 1920, 1080);

// A title bar of 20 and borders of 1 and 5, as a window manager that draws them inside its frame.
const DesktopWindowFrame::Frame framed { { 20, 1, 5, 1 }, { 1, 20 }, {} };
// A frame window with an X border of 2 outside the corner a request names.
const DesktopWindowFrame::Frame bordered { { 29, 2, 2, 2 }, { 0, 27 }, {} };
} // namespace

TEST (DesktopWindowFrame, AMoveAsksForTheWindowsPlaceLessTheFrameJuceDoesNotAllowFor)
{
    struct Case
    {
        const char* name;
        DesktopWindowFrame::Frame frame;
        juce::BorderSize<int> known;
        juce::Point<int> expected;
    };

    const Case cases[] {
        { "no window manager", {}, {}, { 300, 200 } },
        { "a frame JUCE knows nothing of", framed, {}, { 299, 180 } },
        { "a frame JUCE allows for itself", framed, { 20, 1, 5, 1 }, { 300, 200 } },
        { "a frame window with its own border", bordered, {}, { 300, 173 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DesktopWindowFrame::requestFor ({ 300, 200 }, c.frame, c.known), c.expected) << c.name;
}

TEST (DesktopWindowFrame, TheWindowMovesUpOnlyAsFarAsKeepsItsFrameOnTheScreen)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> window;
        juce::Point<int> expected;
    };

    const Case cases[] {
        { "fits", { 370, 300, 1182, 500 }, { 370, 300 } },
        { "its frame's bottom just on the screen", { 370, 75, 1182, 1000 }, { 370, 75 } },
        { "the frame below the screen by its bottom border", { 370, 80, 1182, 1000 }, { 370, 75 } },
        { "far below", { 370, 600, 1182, 1000 }, { 370, 75 } },
        { "taller than the screen: the title bar stays on it", { 370, 600, 1182, 1100 }, { 370, 20 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DesktopWindowFrame::keptInside (c.window, framed.border, screen), c.expected) << c.name;

    // Without a frame the window's own bottom is what must be on the screen.
    EXPECT_EQ (DesktopWindowFrame::keptInside ({ 10, 200, 800, 1000 }, {}, screen), juce::Point<int> (10, 80));
}
