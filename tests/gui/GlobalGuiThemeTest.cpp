/*
 * Checks the shared GUI theme: its Light start, what selecting Dark and then Light changes in
 * colours and icons, how names are matched, and the order in which listeners are told. selectTheme
 * stores the name, returns whether colours were applied, and in that case tells listeners once
 * through notifyListeners. Recorder writes each call into a log shared by every recorder of a
 * test, so one vector shows the order of calls. The last test works on the process-wide theme
 * through ThemeScope, which puts Light back when it ends.
 */
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace gui_test;

namespace
{
// ARGB values that carries looks for in the icons: the off-icon grey under each theme and the pin
// colour under Dark.
constexpr juce::uint32 lightOffIcon = 0xff7d7d7d, darkOffIcon = 0xff878787, darkPin = 0xffbbbbbb;

// Listener that appends its id to the shared log on each themeChanged and then runs onCall if one
// is set, so a test can add or remove listeners during a notification.
struct Recorder : GlobalGuiTheme::Listener
{
    Recorder (std::vector<int>& logToUse, int idToUse) : log (logToUse), id (idToUse) {}
    void themeChanged() override
    {
        log.push_back (id);

        if (onCall)
            onCall();
    }

    std::vector<int>& log;
    int id;
    // Empty unless a test sets it; when empty, themeChanged only logs.
    std::function<void()> onCall;
};
} // namespace

TEST (GlobalGuiTheme, StartsLightWithRedHeartBlackPinAndGreyOffIcons)
{
    GlobalGuiTheme theme;

    // No theme name is stored until selectTheme is called.
    EXPECT_TRUE (theme.getName().isEmpty());
    EXPECT_EQ (theme.getColour (0).getARGB(), 0xff000000u);
    EXPECT_EQ (theme.getColour (9).getARGB(), 0xffb6b6b6u);
    EXPECT_EQ (theme.getColour (32).getARGB(), lightOffIcon);

    ASSERT_NE (theme.getHeartIcon(), nullptr);
    ASSERT_NE (theme.getPinIcon(), nullptr);
    // The heart keeps heartColour and carries no black, so it never takes on the text colour.
    EXPECT_TRUE (carries (*theme.getHeartIcon(), juce::Colour (GlobalGuiTheme::heartColour)));
    EXPECT_FALSE (carries (*theme.getHeartIcon(), juce::Colours::black));
    EXPECT_TRUE (carries (*theme.getPinIcon(), juce::Colours::black));
    EXPECT_TRUE (carries (*theme.getPinIconOff(), juce::Colour (lightOffIcon)));
    EXPECT_TRUE (carries (*theme.getHeartIconOff(), juce::Colour (lightOffIcon)));
}

TEST (GlobalGuiTheme, DarkKeepsColour12AndTheLightSetLeavesThePinDark)
{
    GlobalGuiTheme theme;

    EXPECT_TRUE (theme.selectTheme ("Dark"));
    EXPECT_EQ (theme.getColour (0).getARGB(), 0xffbbbbbbu);
    EXPECT_EQ (theme.getColour (12).getARGB(), 0xff766b68u);
    // Under Dark the pin takes darkPin and both off icons take darkOffIcon.
    EXPECT_TRUE (carries (*theme.getPinIcon(), juce::Colour (darkPin)));
    EXPECT_TRUE (carries (*theme.getPinIconOff(), juce::Colour (darkOffIcon)));
    EXPECT_TRUE (carries (*theme.getHeartIconOff(), juce::Colour (darkOffIcon)));
    EXPECT_TRUE (carries (*theme.getHeartIcon(), juce::Colour (GlobalGuiTheme::heartColour)));

    EXPECT_TRUE (theme.selectTheme ("Light"));
    EXPECT_EQ (theme.getColour (0).getARGB(), 0xff000000u);
    // Light restores colour 0 and the light off icons, but the pin still carries darkPin: the
    // Light set does not recolour the pin.
    EXPECT_TRUE (carries (*theme.getPinIcon(), juce::Colour (darkPin)));
    EXPECT_TRUE (carries (*theme.getPinIconOff(), juce::Colour (lightOffIcon)));
    EXPECT_TRUE (carries (*theme.getHeartIconOff(), juce::Colour (lightOffIcon)));
}

TEST (GlobalGuiTheme, SelectionByName)
{
    GlobalGuiTheme theme;
    std::vector<int> told;
    Recorder listener (told, 1);
    theme.addListener (&listener);

    // Each step gives the name passed, whether selectTheme reports a change (and so one listener
    // call), and colour 0 afterwards. "." and "" apply the Light colours, while "Default" and
    // "light" change nothing but the stored name.
    const struct { const char* name; bool changes; juce::uint32 colour0; } steps[] {
        { "Dark", true, 0xffbbbbbb },
        { "Dark", false, 0xffbbbbbb },      // the current name again: nothing at all
        { "Default", false, 0xffbbbbbb },   // unknown: only the name is stored
        { "Dark", true, 0xffbbbbbb },       // a different name in between: applied again
        { ".", true, 0xff000000 },
        { "", true, 0xff000000 },
        { "light", false, 0xff000000 },     // names are compared exactly
    };

    for (const auto& step : steps)
    {
        // Cleared per step so only calls caused by this selection are counted.
        told.clear();
        EXPECT_EQ (theme.selectTheme (step.name), step.changes) << step.name;
        // Every name is stored, even one that changes no colour.
        EXPECT_EQ (theme.getName(), step.name);
        EXPECT_EQ (theme.getColour (0).getARGB(), step.colour0) << step.name;
        EXPECT_EQ (told.size(), step.changes ? 1u : 0u) << step.name;
    }

    theme.removeListener (&listener);
}

TEST (GlobalGuiTheme, ListenersChangingTheListDuringAWalk)
{
    GlobalGuiTheme theme;
    std::vector<int> told;
    Recorder first (told, 1), second (told, 2), third (told, 3);
    theme.addListener (&first);
    // A second add of the same listener is ignored, so first is told once per walk.
    theme.addListener (&first);   // once only
    theme.addListener (&second);
    theme.addListener (&third);

    // The last added is told first; one that removes itself doesn't stop the others.
    third.onCall = [&] { theme.removeListener (&third); };
    theme.notifyListeners();
    // Listeners are told in reverse order of adding: third, second, first.
    EXPECT_EQ (told, (std::vector<int> { 3, 2, 1 }));

    // One removing a listener not yet told skips it.
    told.clear();
    // second is told before first, so removing first here means first is not reached. third
    // removed itself in the last walk, so only 2 is logged.
    second.onCall = [&] { theme.removeListener (&first); };
    theme.notifyListeners();
    EXPECT_EQ (told, (std::vector<int> { 2 }));
    theme.removeListener (&second);
}

TEST (GlobalGuiTheme, LookAndFeelDestroyedByAnotherDuringAWalkIsNotCalled)
{
    // ThemeScope resets the shared theme to Light when the test ends, so later tests in the
    // process start from Light.
    ThemeScope scope;
    auto doomed = std::make_unique<DefaultLookAndFeel>();
    std::vector<int> told;
    Recorder killer (told, 1);
    scope.theme->addListener (&killer);   // told before the look-and-feel added earlier
    // Destroys the look-and-feel created before killer was added, while the walk is still running;
    // the test requires that it is not called afterwards.
    killer.onCall = [&] { doomed.reset(); };

    auto survivor = std::make_unique<DefaultLookAndFeel>();
    scope.select ("Dark");

    EXPECT_EQ (told.size(), 1u);
    // survivor must still get the Dark text colour, which equals Dark colour 0, so the walk goes
    // on to the remaining listeners.
    EXPECT_EQ (survivor->findColour (juce::Label::textColourId).getARGB(), 0xffbbbbbbu);
    scope.theme->removeListener (&killer);
}
