/*
 * Tests the check box and the text button with an icon under the default look-and-feel: tick and
 * fill colours through theme changes, caption and icon layout, disabled alpha, and binding to a
 * BoolParameter. The binding checks set the parameter, clear the gesture log and then deliver
 * deferred updates, so only writes made by the widget itself can reach the log. A click is made
 * with triggerClick followed by pumped messages.
 */
#include "tests/framework/parameters/RecordingListener.h"
#include "tests/gui/GuiTestSupport.h"

#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/BoolParameter.h"
#include "gui/CheckBox.h"
#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"
#include "gui/TextButtonWithIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gui_test;

namespace
{
// Builds a mouse event at (5, 5) on the component itself, timed now with no clicks, enough to call
// mouseEnter and mouseExit directly.
juce::MouseEvent mouseAt (juce::Component& component)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 0, false };
}

/** Counts click notifications of a button. */
struct Clicks : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override  { ++count; }
    int count = 0;
};
} // namespace

TEST (CheckBox, TickFollowsEveryThemeChange)
{
    ThemeScope scope;
    DefaultLookAndFeel lf;
    CheckBox box ({});
    box.setLookAndFeel (&lf);
    box.setBounds (0, 0, 20, 20);
    box.setToggleState (true, juce::dontSendNotification);

    // A 20 by 20 box gives a 12 by 12 tick square inset by 4, so the probed pixel (11, 10) lies
    // inside the tick.
    EXPECT_EQ (box.getTickArea(), juce::Rectangle<float> (4.0f, 4.0f, 12.0f, 12.0f));

    // Dark, then Light, then Dark again, so a tick that followed only the first change would fail
    // at the third.
    for (const auto* themeName : { "Dark", "Light", "Dark" })
    {
        scope.select (themeName, &box);
        EXPECT_TRUE (carries (*box.getTick(), scope.theme->getColour (0))) << themeName;
        EXPECT_TRUE (near (render (box).getPixelAt (11, 10), scope.theme->getColour (0), 3)) << themeName;
    }

    box.setToggleState (false, juce::dontSendNotification);
    // With no tick the same pixel shows the box fill, theme slot 13.
    EXPECT_TRUE (near (render (box).getPixelAt (11, 10), scope.theme->getColour (13), 3));
    box.setLookAndFeel (nullptr);
}

TEST (CheckBox, CaptionFollowsTheBoxAndDisabledHalvesEverything)
{
    ThemeScope scope;
    DefaultLookAndFeel lf;
    CheckBox box ("Caption");
    box.setLookAndFeel (&lf);
    box.setBounds (0, 0, 100, 20);
    box.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (box.getBoxArea(), juce::Rectangle<int> (0, 0, 20, 20));

    box.setButtonText ({});
    // Without a caption the box is centred in the 100-wide bounds: (100 - 20) / 2 = 40.
    EXPECT_EQ (box.getBoxArea(), juce::Rectangle<int> (40, 0, 20, 20));
    box.setButtonText ("Caption");

    juce::Component parent;
    parent.setSize (100, 20);
    parent.addAndMakeVisible (box);
    parent.setEnabled (false);

    const auto image = render (box);
    EXPECT_EQ (image.getPixelAt (3, 10).getAlpha(), 128);    // fill
    // Half alpha laid over half alpha covers 1 - 0.5 x 0.5 = 0.75, about 191 of 255.
    EXPECT_NEAR (image.getPixelAt (11, 10).getAlpha(), 191, 2);   // half a tick over half a fill
    box.setLookAndFeel (nullptr);
}

TEST (CheckBox, BoundWritesOnlyOnARealClickInsideOneGesture)
{
    DefaultLookAndFeel lf;
    BoolParameter parameter (0, "Switch", false);
    GestureLog log (parameter);
    CheckBox box ("Caption");
    box.setLookAndFeel (&lf);
    box.setBounds (0, 0, 100, 20);
    Clicks clicks;
    box.juce::Button::addListener (&clicks);
    ASSERT_TRUE (box.addParameter (&parameter));

    // Hover and state changes of the button are not edits.
    static_cast<juce::Component&> (box).mouseEnter (mouseAt (box));
    static_cast<juce::Component&> (box).mouseExit (mouseAt (box));
    box.setState (juce::Button::buttonOver);
    box.setState (juce::Button::buttonNormal);
    EXPECT_TRUE (log.events.empty());

    // A value from the parameter shows the tick without a click and without writing back.
    parameter.setBoolValue (true, true);
    // Drops what the parameter's own change logged, so only writes made by the box would remain.
    log.events.clear();
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (box.getToggleState());
    EXPECT_EQ (clicks.count, 0);
    EXPECT_TRUE (log.events.empty());

    // A click: one gesture around one write.
    box.triggerClick();
    // triggerClick posts the click, so it happens only once the messages are pumped.
    pumpMessages();
    EXPECT_FALSE (parameter.getBoolValue());
    EXPECT_EQ (log.events, (std::vector<std::string> { "begin", "value", "end" }));
    DeferredUpdater::deliverAllPending();
    // The box shows the written value only after the deferred update is delivered.
    EXPECT_FALSE (box.getToggleState());

    box.juce::Button::removeListener (&clicks);
    box.setLookAndFeel (nullptr);
}

TEST (TextButtonWithIcon, IconPlacementColoursAndBinding)
{
    DefaultLookAndFeel lf;
    BoolParameter parameter (0, "Show", false);
    TextButtonWithIcon button ("Sources");
    button.setLookAndFeel (&lf);
    const auto icon = createDrawableFromSvg (EmbeddedResources::get ("Folder.svg"));
    button.setIcon (*icon);
    button.setBounds (0, 0, 120, 20);

    // 15 of the 20-pixel height is a ratio of 0.75, placed 6 from the left and (20 - 15) / 2
    // rounded down to 2 from the top; at 0.55 the icon is 11 high at y 4.
    EXPECT_EQ (button.iconArea, juce::Rectangle<int> (6, 2, 15, 15));
    button.iconRatio = 0.55f;
    button.resized();
    EXPECT_EQ (button.iconArea, juce::Rectangle<int> (6, 4, 11, 11));
    button.iconOnRight = 1;
    button.resized();
    // On the right the icon keeps the same 6-pixel margin: 120 - 11 - 6 = 103.
    EXPECT_EQ (button.iconArea.getX(), 120 - 11 - 6);
    button.iconRatio = 0.75f;
    button.iconOnRight = 0;
    button.resized();

    // The shown copy follows the text colour at once, and the disabled copy is at half alpha.
    EXPECT_EQ (button.currentIcon, button.icons[TextButtonWithIcon::normalOff].get());
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::green);
    EXPECT_TRUE (carries (*button.currentIcon, juce::Colours::green));
    button.setEnabled (false);
    EXPECT_EQ (button.currentIcon, button.icons[TextButtonWithIcon::disabledOff].get());
    EXPECT_TRUE (carries (*button.currentIcon, juce::Colours::green.withAlpha ((juce::uint8) 128)));
    button.setEnabled (true);

    // Width: ceil(20 x 0.65 x 0.75) + ceil(20 x 0.65) + text + 15 + 6.
    button.fitWidthToText (20);
    const auto textWidth = (int) std::ceil (lf.getTextButtonFont (button, 20).getStringWidthFloat ("Sources"));
    // At a height of 20 the first two terms are ceil(9.75) = 10 and ceil(13) = 13.
    EXPECT_EQ (button.getWidth(), 10 + 13 + textWidth + 15 + 6);

    // Bound: the parameter's value shows as the toggle state without a click or a write.
    GestureLog log (parameter);
    Clicks clicks;
    button.juce::Button::addListener (&clicks);
    button.addParameter (&parameter);
    parameter.setBoolValue (true, true);
    log.events.clear();
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.currentIcon, button.icons[TextButtonWithIcon::normalOn].get());
    EXPECT_EQ (clicks.count, 0);
    static_cast<juce::Component&> (button).mouseEnter (mouseAt (button));
    static_cast<juce::Component&> (button).mouseExit (mouseAt (button));
    EXPECT_TRUE (log.events.empty());

    button.juce::Button::removeListener (&clicks);
    button.setLookAndFeel (nullptr);
}

TEST (TextButtonWithIcon, GoUpButtonOfTheFileBrowser)
{
    DefaultLookAndFeel lf;
    std::unique_ptr<juce::Button> goUp (lf.createFileBrowserGoUpButton());
    // The look-and-feel's go-up button must be a TextButtonWithIcon with no text, no keyboard
    // focus and its first icon set.
    auto* withIcon = dynamic_cast<TextButtonWithIcon*> (goUp.get());
    ASSERT_NE (withIcon, nullptr);
    EXPECT_TRUE (withIcon->getButtonText().isEmpty());
    EXPECT_FALSE (withIcon->getWantsKeyboardFocus());
    EXPECT_NE (withIcon->icons[0], nullptr);
}
