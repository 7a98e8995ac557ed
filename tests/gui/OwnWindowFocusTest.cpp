#include "gui/OwnWindowFocus.h"

#include "tests/editor/EditorTestRig.h"
#include "tests/gui/BackloggedClick.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/OtherXClient.h"
#include "tests/support/Waiting.h"

#include <memory>

namespace
{
/** A window of our application, with a spot a menu is shown for. */
struct OwnWindow final : public juce::Component
{
    OwnWindow()
    {
        editor_test::ignoreXErrors();
        setBounds (100, 100, 300, 200);
        spot.setBounds (20, 20, 100, 20);
        addAndMakeVisible (spot);
        setVisible (true);
        addToDesktop (0);
    }

    ~OwnWindow() override  { removeFromDesktop(); }

    juce::Component spot;
};

struct MenuAnswer
{
    bool given = false;
    int result = -1;
};

std::shared_ptr<MenuAnswer> showMenuFor (juce::Component& target)
{
    auto answer = std::make_shared<MenuAnswer>();
    juce::PopupMenu menu;
    menu.addItem (1, "One");
    menu.addItem (2, "Two");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                        [answer] (int result)
                        {
                            answer->given = true;
                            answer->result = result;
                        });
    return answer;
}

bool waitForAnswer (const MenuAnswer& answer)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! answer.given && juce::Time::getMillisecondCounter() - start < (juce::uint32) TestSupport::hungAfterMs)
    {
        gui_test::handleDisplayEvents();
        gui_test::pumpMessages();
        juce::Thread::sleep (5);
    }

    return answer.given;
}

enum class FocusGoes
{
    toThePointerOverOurMenu,
    toThePointerOverAnotherApplication,
    toAnotherApplication
};
} // namespace

// The pointer and the focus are the display's own: on a display shared with other tests, any of
// them could take the focus in the middle. CTest runs this on a display of its own.
TEST (OwnWindowFocus, AMenuStaysWhenTheFocusFollowsThePointerOntoItAndClosesWhenTheFocusLeavesUs)
{
    GUI_TEST_NEEDS_DISPLAY();
    GUI_TEST_NEEDS_OWN_DISPLAY();

    gui_test::OtherXClient other;
    ASSERT_TRUE (other.isConnected());

    const juce::Rectangle<int> otherWindow (700, 100, 150, 150);
    other.showWindow (otherWindow);

    struct Case
    {
        const char* what;
        FocusGoes focus;
        /** The menu looks at the pointer before JUCE has heard of the change. */
        bool menuLooksFirst;
        bool menuStays;
    };

    const Case cases[] = {
        { "focus to the pointer, over our menu", FocusGoes::toThePointerOverOurMenu, false, true },
        { "focus to the pointer, over our menu, which looks first", FocusGoes::toThePointerOverOurMenu, true, true },
        { "focus to the pointer, over another application's window", FocusGoes::toThePointerOverAnotherApplication, false, false },
        { "focus to another application's window", FocusGoes::toAnotherApplication, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A new window each time: JUCE focuses it with its time of last use, which the focus
        // given away since would outdate.
        OwnWindow window;
        OwnWindowFocus::keepWithinOwnWindows();
        gui_test::handleDisplayEvents();
        window.getPeer()->grabFocus();
        gui_test::handleDisplayEvents();
        ASSERT_TRUE (other.focusIsWith (window));

        const auto answer = showMenuFor (window.spot);
        auto* menu = gui_test::findMenuWindow();
        ASSERT_NE (menu, nullptr);
        gui_test::handleDisplayEvents();

        const auto item = menu->getChildComponent (0)->getScreenBounds().getCentre();
        other.movePointer (item);
        gui_test::handleDisplayEvents();
        ASSERT_EQ (gui_test::findMenuWindow(), menu);

        // JUCE closes a menu that has gone without the focus for a moment, and takes a click on
        // an item only once the menu has shown for a quarter of a second: both have passed.
        juce::Thread::sleep (300);

        switch (c.focus)
        {
            case FocusGoes::toThePointerOverOurMenu:
                other.focusFollowingPointer();
                break;
            case FocusGoes::toThePointerOverAnotherApplication:
                other.movePointer (otherWindow.getCentre());
                other.focusFollowingPointer();
                break;
            case FocusGoes::toAnotherApplication:
                other.focusOwnWindow();
                break;
        }

        // A pointer event that comes before JUCE has taken the FocusOut from the display: the
        // menu asks where the focus is while the display has it with the pointer.
        if (c.menuLooksFirst)
        {
            menu->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                               menu->getLocalPoint (nullptr, (item + juce::Point<int> (1, 0)).toFloat()), {},
                                               juce::MouseInputSource::defaultPressure,
                                               juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
            EXPECT_EQ (gui_test::findMenuWindow(), menu);
        }

        // The menu looks at the focus again as it hears the pointer move.
        const auto pointer = c.focus == FocusGoes::toThePointerOverAnotherApplication ? otherWindow.getCentre() : item;
        other.movePointer (pointer + juce::Point<int> (3, 0));
        gui_test::handleDisplayEvents();
        gui_test::pumpMessages();

        if (c.menuStays)
        {
            EXPECT_EQ (gui_test::findMenuWindow(), menu);
            EXPECT_FALSE (answer->given);
            EXPECT_TRUE (other.focusIsWith (window));

            if (gui_test::findMenuWindow() == menu)
            {
                gui_test::clickWhileWaitingForAnAnswer (*menu, menu->getLocalPoint (nullptr, item + juce::Point<int> (3, 0)));
                ASSERT_TRUE (waitForAnswer (*answer));
                EXPECT_EQ (answer->result, 1);
            }
        }
        else
        {
            ASSERT_TRUE (waitForAnswer (*answer));
            EXPECT_EQ (answer->result, 0);
            EXPECT_FALSE (other.focusIsWith (window));
            EXPECT_EQ (other.focusIsWithOwnWindow(), c.focus == FocusGoes::toAnotherApplication);
        }

        juce::PopupMenu::dismissAllActiveMenus();
        gui_test::pumpMessages();
    }
}
