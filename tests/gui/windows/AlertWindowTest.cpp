/*
 * Tests the alert window's standard button labels, its size and centring in the owner's layer, its
 * keyboard focus order, and how it answers. Every answer reaches the Owner rig's
 * alertWindowClosed, which records the code, calls onAnswer and then deletes the alert. Answers
 * that keys or clicks post as messages only arrive once runMessages delivers them. RecordingAlert
 * keeps whatever resultChosen receives, so a case can tell the code the owner got apart from a
 * button actually being chosen. The TimeLimitedAlert tests drive the countdown by calling
 * timerCallback directly, with no timer waited on.
 */
#include "gui/windows/AlertWindow.h"

#include "tests/gui/windows/DialogTestRig.h"

using dialog_test::Layer;
using dialog_test::Owner;
using dialog_test::runMessages;

namespace
{
    // Widens access to getInitialFocusComponent for the focus test, and records each code passed
    // to resultChosen.
    class RecordingAlert : public Orv::AlertWindow
    {
    public:
        using AlertWindow::AlertWindow;
        using AlertWindow::getInitialFocusComponent;

        void resultChosen (int code) override  { chosen.push_back (code); }

        // The owner's onAnswer copies this into a local, because the owner deletes the alert right
        // after onAnswer returns.
        std::vector<int> chosen;
    };

    // As the cases below bear out, addButton's second argument marks the escape button and its
    // third the default. okOnly's single OK is both, okCancel splits them between Cancel and OK,
    // and noEscape has a default Yes with no escape button at all.
    enum class Buttons { okOnly, okCancel, noEscape };

    std::unique_ptr<RecordingAlert> makeAlert (Owner& owner, Buttons buttons)
    {
        auto alert = std::make_unique<RecordingAlert> (&owner, "Title", "Message");

        switch (buttons)
        {
            case Buttons::okOnly:   alert->addButton (Orv::AlertWindow::ok, true, true); break;
            case Buttons::okCancel: alert->addButton (Orv::AlertWindow::cancel, true, false);
                                    alert->addButton (Orv::AlertWindow::ok, false, true); break;
            case Buttons::noEscape: alert->addButton (Orv::AlertWindow::yes, false, true);
                                    alert->addButton (Orv::AlertWindow::no, false, false); break;
        }

        // Showing it inside the owner puts it in the owner's layer. The caller still has to pass
        // it to Owner::own so that the owner deletes it once answered.
        alert->show (&owner);
        return alert;
    }
}

// Codes 0 to 13 map to fixed labels in this order, and codes outside that range yield an empty
// text. addButton with such a code gets an empty label, and a text passed to addButton wins even
// over a standard code such as 2.
TEST (AlertWindow, StandardButtonTexts)
{
    const char* expected[] { "Cancel", "No", "Yes", "OK", "Overwrite", "SaveAs", "Discard", "Replace", "Skip",
                             "No To All", "Yes To All", "Replace All", "Skip All", "Rename" };

    for (int code = 0; code < 14; ++code)
        EXPECT_EQ (Orv::AlertWindow::getButtonText (code), expected[code]);

    EXPECT_TRUE (Orv::AlertWindow::getButtonText (14).isEmpty());
    EXPECT_TRUE (Orv::AlertWindow::getButtonText (-1).isEmpty());

    // A null caller is enough here, because this alert is never shown or answered.
    Orv::AlertWindow alert (nullptr, "T", "M");
    EXPECT_TRUE (alert.addButton (14, false, false)->getButtonText().isEmpty());
    EXPECT_EQ (alert.addButton (2, false, false, "Sure")->getButtonText(), "Sure");
}

TEST (AlertWindow, MessageAlertIsCentredModalAndFocusesOk)
{
    Layer layer;
    Owner owner (layer);
    auto& alert = owner.own (Orv::AlertWindow::showMessage (owner, "Note", ""));

    // 300 content pixels, framed: insets 10, border 3, title bar 34; the button row only.
    EXPECT_EQ (alert.getWidth(), 326);
    // The 10, 25, 34 and 3 are the content inset, the button row, the title bar and the border
    // named above. An empty message still adds its label's height.
    EXPECT_EQ (alert.getHeight(), alert.getMessageLabel().getHeight() + 10 + 25 + 34 + 20 + 3);
    // Centred in the 800 by 600 layer, so x is (800 - 326) / 2 = 237, and y follows from the
    // height checked above.
    EXPECT_EQ (alert.getPosition(), juce::Point<int> ((800 - 326) / 2, (600 - alert.getHeight()) / 2));
    EXPECT_TRUE (layer.isShown (&alert));
    EXPECT_TRUE (layer.isCoverShown());

    auto* ok = alert.getDefaultButton();
    ASSERT_NE (ok, nullptr);
    // With only one button, OK is both the default and the escape button, and it sits flush in the
    // content area's bottom-right corner.
    EXPECT_EQ (ok, alert.getEscapeButton());
    EXPECT_EQ (ok->getRight(), alert.getContentArea().getRight());
    EXPECT_EQ (ok->getBottom(), alert.getContentArea().getBottom());
    EXPECT_EQ (ok->getHeight(), 25);
}

TEST (AlertWindow, AnswersLaterThroughItsOwnerWhoDeletesIt)
{
    enum class Action { escape, closeButton, clickFirst, returnOnDefault };

    // answer is the code the owner receives, and chosen is what resultChosen got, where -1 means
    // it was never called. Closing a noEscape alert answers 0 without choosing any button.
    const struct { Buttons buttons; Action action; int answer; int chosen; } cases[] {
        { Buttons::okCancel, Action::escape, 0, 0 },
        { Buttons::okCancel, Action::closeButton, 0, 0 },
        { Buttons::okCancel, Action::returnOnDefault, 3, 3 },
        { Buttons::okOnly, Action::escape, 3, 3 },
        { Buttons::okOnly, Action::closeButton, 3, 3 },       // its escape button is "OK"
        { Buttons::noEscape, Action::closeButton, 0, -1 },    // answers 0 and chooses nothing
        { Buttons::noEscape, Action::clickFirst, 2, 2 },
    };

    for (const auto& c : cases)
    {
        Layer layer;
        Owner owner (layer);
        auto& alert = owner.own (makeAlert (owner, c.buttons));
        // Turns null once the owner deletes the alert on answering, which is checked at the end of
        // each case.
        juce::Component::SafePointer<juce::Component> alive (&alert);
        std::vector<int> chosen;
        // The copy is taken here because the alert is gone right after this callback returns.
        owner.onAnswer = [&chosen] (Orv::AlertWindow& answered) { chosen = static_cast<RecordingAlert&> (answered).chosen; };

        switch (c.action)
        {
            case Action::escape:          EXPECT_TRUE (alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); break;
            case Action::closeButton:     alert.getCloseButton().triggerClick(); runMessages(); break;
            case Action::clickFirst:      alert.getButton (0)->triggerClick(); runMessages(); break;
            // Return goes straight to the default button's own key handler. The cast calls it
            // through juce::Component's interface.
            case Action::returnOnDefault: static_cast<juce::Component*> (alert.getDefaultButton())->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
        }

        // Keys answer through a posted message, so nothing may have arrived yet. The click cases
        // already ran their messages above.
        if (c.action == Action::escape || c.action == Action::returnOnDefault)
        {
            EXPECT_TRUE (owner.answers.empty()) << "answered from inside its own handler";
            runMessages();
        }

        EXPECT_EQ (owner.answers, std::vector<int> { c.answer }) << (int) c.buttons << " " << (int) c.action;
        EXPECT_EQ (chosen, c.chosen < 0 ? std::vector<int>() : std::vector<int> { c.chosen });
        EXPECT_EQ (alive, nullptr);
        EXPECT_EQ (layer.getNumEntries(), 0);
        EXPECT_FALSE (layer.isCoverShown());
    }
}

// Returning false lets the key travel on to parent components. Neither an answer nor a removal
// follows.
TEST (AlertWindow, EscapeWithoutEscapeButtonIsLeftToTheParent)
{
    Layer layer;
    Owner owner (layer);
    auto& alert = owner.own (makeAlert (owner, Buttons::noEscape));

    EXPECT_FALSE (alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    runMessages();
    EXPECT_TRUE (owner.answers.empty());
    EXPECT_TRUE (layer.isShown (&alert));
}

// Two Escapes queue two answers, and deleting the alert before they run must leave the owner with
// none.
TEST (AlertWindow, AnAlertDeletedBeforeItsAnswerArrivesAnswersNobody)
{
    Layer layer;
    Owner owner (layer);
    auto& alert = owner.own (makeAlert (owner, Buttons::okCancel));

    alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    owner.alert.reset();
    runMessages();

    EXPECT_TRUE (owner.answers.empty());
}

// Tab moves over the buttons in the order they were added and wraps at both ends. Starting from
// the alert or from null leads to the first button going forward and the last going back, and with
// no buttons there is nothing to move to. The initial focus is the default button, or the alert
// itself when it has no buttons.
TEST (AlertWindow, TabCyclesThroughTheButtons)
{
    RecordingAlert alert (nullptr, "T", "M");
    Orv::AlertWindow::FocusTraverser traverser (alert);
    EXPECT_EQ (traverser.getNextComponent (nullptr), nullptr);
    EXPECT_EQ (traverser.getPreviousComponent (nullptr), nullptr);

    auto* first = alert.addButton (0, true, false);
    auto* second = alert.addButton (1, false, false);
    auto* third = alert.addButton (3, false, true);

    EXPECT_EQ (traverser.getNextComponent (first), second);
    EXPECT_EQ (traverser.getNextComponent (third), first);
    EXPECT_EQ (traverser.getNextComponent (&alert), first);
    EXPECT_EQ (traverser.getNextComponent (nullptr), first);
    EXPECT_EQ (traverser.getPreviousComponent (second), first);
    EXPECT_EQ (traverser.getPreviousComponent (first), third);
    EXPECT_EQ (traverser.getPreviousComponent (&alert), third);

    EXPECT_EQ (alert.getInitialFocusComponent(), third);
    RecordingAlert buttonless (nullptr, "T", "M");
    EXPECT_EQ (buttonless.getInitialFocusComponent(), &buttonless);
}

TEST (AlertWindow, TakesTheGuiScaleOfItsEditor)
{
    // The scale of 2 shows up as the alert's transform on both axes.
    Layer layer (2.0f);
    Owner owner (layer);
    auto& alert = owner.own (Orv::AlertWindow::showOkCancel (owner, "Scaled", "Twice as large."));

    EXPECT_FLOAT_EQ (alert.getTransform().mat00, 2.0f);
    EXPECT_FLOAT_EQ (alert.getTransform().mat11, 2.0f);

    // Centred as drawn: the window's middle meets the layer's middle.
    const auto drawn = alert.getBoundsInParent().toFloat();   // with the transform applied
    // Allows 2 pixels of rounding between the unscaled position and the layer's 800 by 600 centre.
    EXPECT_NEAR (drawn.getCentreX(), 400.0f, 2.0f);
    EXPECT_NEAR (drawn.getCentreY(), 300.0f, 2.0f);
}

// The message starts at 15 seconds and each tick takes one away. After 13 ticks it reads 2, the
// 14th tick gives the singular 1, and the 15th answers Cancel (0) through a message, after which
// the owner has deleted the alert.
TEST (TimeLimitedAlert, CountsDownAndAnswersCancelByItself)
{
    Layer layer;
    Owner owner (layer);
    auto& alert = owner.own (std::make_unique<Orv::TimeLimitedAlert> (&owner, "Keep this size?", "Going back in"));

    EXPECT_EQ (alert.getMessage(), "Going back in 15 seconds.");
    ASSERT_EQ (alert.getNumButtons(), 2);
    // Cancel is both the first button and the escape button, and the second button is the default.
    EXPECT_EQ (alert.getButton (0), alert.getEscapeButton());
    EXPECT_EQ (alert.getButton (1), alert.getDefaultButton());
    EXPECT_TRUE (layer.isShown (&alert));

    for (int tick = 0; tick < 13; ++tick)
        alert.timerCallback();

    EXPECT_EQ (alert.getMessage(), "Going back in 2 seconds.");
    alert.timerCallback();
    EXPECT_EQ (alert.getMessage(), "Going back in 1 second.");
    runMessages();
    EXPECT_TRUE (owner.answers.empty());

    alert.timerCallback();
    runMessages();
    EXPECT_EQ (owner.answers, std::vector<int> { 0 });
    EXPECT_EQ (owner.alert, nullptr);
}

// onAnswer can be set after the click, because the answer only arrives in runMessages. Its check
// sees the countdown already stopped, and the code is OK's 3.
TEST (TimeLimitedAlert, AnsweringEarlierStopsTheCountdown)
{
    Layer layer;
    Owner owner (layer);
    auto& alert = owner.own (std::make_unique<Orv::TimeLimitedAlert> (&owner, "Keep?", "Going back in"));
    EXPECT_TRUE (alert.isCountingDown());

    alert.getDefaultButton()->triggerClick();
    owner.onAnswer = [] (Orv::AlertWindow& answered)
    {
        EXPECT_FALSE (static_cast<Orv::TimeLimitedAlert&> (answered).isCountingDown());
    };
    runMessages();

    EXPECT_EQ (owner.answers, std::vector<int> { 3 });
}

// Renders the alert both alone and in its layer, written out only when the gallery folder variable
// is set. The long message must wrap and leave over 100 pixels inside the label's bounds that
// differ from the window background.
TEST (AlertWindow, RendersTitleMessageAndButtons)
{
    Layer layer;
    Owner owner (layer);
    auto& alert = owner.own (Orv::AlertWindow::showOkCancel (owner, "Delete preset",
        "Do you really want to delete \"Warm Tape Echo\"? This cannot be undone, and the file goes with it."));

    const auto image = gui_test::render (alert);
    dialog_test::savePng (image, "dialog-alert.png");
    dialog_test::savePng (gui_test::render (layer), "dialog-alert-in-layer.png");

    // Message text in theme colour 0 somewhere in the message's area, not just body colour.
    const auto body = alert.findColour (GuiColourIds::windowBackground);
    const auto messageArea = alert.getMessageLabel().getBounds();
    int textPixels = 0;

    for (int y = messageArea.getY(); y < messageArea.getBottom(); ++y)
        for (int x = messageArea.getX(); x < messageArea.getRight(); ++x)
            textPixels += image.getPixelAt (x, y) != body ? 1 : 0;

    EXPECT_GT (messageArea.getHeight(), 20);   // wrapped onto more than one line
    EXPECT_GT (textPixels, 100);
}
