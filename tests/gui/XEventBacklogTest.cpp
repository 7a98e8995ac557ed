#include "gui/XEventBacklog.h"

#include "tests/editor/EditorTestRig.h"
#include "tests/gui/BackloggedClick.h"
#include "tests/gui/GuiTestSupport.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
struct ClickTarget final : public juce::Component
{
    ClickTarget()
    {
        editor_test::ignoreXErrors();
        setBounds (100, 100, 200, 120);
        setVisible (true);
        addToDesktop (0);
    }

    ~ClickTarget() override  { removeFromDesktop(); }

    void mouseDown (const juce::MouseEvent&) override  { ++presses; }
    void mouseUp (const juce::MouseEvent&) override    { ++releases; }

    int presses = 0;
    int releases = 0;
};

/** Lets the new window be mapped, exposed and painted, so that nothing more is on its way. */
void settle()
{
    for (int round = 0; round < 10; ++round)
    {
        gui_test::pumpMessages();
        juce::Thread::sleep (20);

        for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    }

    gui_test::pumpMessages();
}
} // namespace

TEST (XEventBacklog, AClickXlibTookInWhileWaitingForAnAnswerIsHandledOnceDispatched)
{
    GUI_TEST_NEEDS_DISPLAY();

    ClickTarget target;
    settle();

    // Nothing is left to read on the connection: JUCE's own loop does not see the click.
    gui_test::clickWhileWaitingForAnAnswer (target, { 50, 40 });
    ASSERT_TRUE (XEventBacklog::isWaiting());
    gui_test::pumpMessages();
    EXPECT_EQ (target.presses, 0);

    XEventBacklog::dispatch();
    EXPECT_EQ (target.presses, 1);
    EXPECT_EQ (target.releases, 1);
    EXPECT_FALSE (XEventBacklog::isWaiting());

    // The editor's way: from a message of its own.
    gui_test::clickWhileWaitingForAnAnswer (target, { 60, 40 });
    XEventBacklog::dispatchSoonIfWaiting();
    EXPECT_EQ (target.presses, 1);
    gui_test::pumpMessages();
    EXPECT_EQ (target.presses, 2);
    EXPECT_EQ (target.releases, 2);

    // With nothing waiting, nothing is posted.
    XEventBacklog::dispatchSoonIfWaiting();
    EXPECT_FALSE (juce::dispatchNextMessageOnSystemQueue (true));
}
