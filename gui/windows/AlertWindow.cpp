/*
 * Implements a question box that sizes itself to its message and buttons, shows itself centred
 * over a caller component, and reports one answer code back. Buttons and their codes live in two
 * parallel arrays filled by addButton. Clicks, Escape, Return and the close button all end in
 * answer or sendAnswer. answer sets the answered flag, takes the alert down, runs resultChosen and
 * posts the code to the caller. While shown, the alert listens to desktop focus changes and pulls
 * the keyboard back while it is the topmost unanswered alert. TimeLimitedAlert adds a one-second
 * timer that rewrites the message and answers Cancel at zero.
 */
#include "gui/windows/AlertWindow.h"

#include "gui/EmbeddedFonts.h"
#include "gui/FrontWindow.h"
#include "gui/GuiDrawing.h"
#include "gui/ScaledGui.h"

namespace Orv
{
const juce::String& AlertWindow::getButtonText (int code)
{
    static const juce::String texts[] { "Cancel", "No", "Yes", "OK", "Overwrite", "SaveAs", "Discard", "Replace",
                                        "Skip", "No To All", "Yes To All", "Replace All", "Skip All", "Rename" };
    static const juce::String none;

    // Codes outside 0 to 13 get the shared empty string: code 13 gives "Rename", while 14 or -1
    // give empty.
    return juce::isPositiveAndBelow (code, (int) std::size (texts)) ? texts[code] : none;
}

AlertWindow::AlertWindow (Caller* callerToUse, const juce::String& title, const juce::String& messageText)
    : caller (callerToUse),
      focusNotification ([this] { giveInitialFocus(); })
{
    setWindowTitle (title);
    message.setText (messageText, juce::dontSendNotification);

    message.setFont (EmbeddedFonts::regular (messageFontHeight));
    message.setJustificationType (juce::Justification::topLeft);
    message.lineSetting = 10;
    fitLabelHeightToText (message, 0);
    message.setBorderSize (juce::BorderSize<int> (0));
    message.setColour (juce::Label::textColourId, getTheme().getColour (0));
    addAndMakeVisible (message);

    setWantsKeyboardFocus (true);
}

AlertWindow::~AlertWindow()
{
    // show registers the alert as a focus listener and answer removes it. Removing it here as well
    // covers an alert deleted before it answered, so the desktop never calls into a destroyed
    // alert.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

juce::TextButton* AlertWindow::addButton (int code, bool isEscape, bool isDefault, const juce::String& text)
{
    // buttons and codes grow together, so the button at index i answers codes[i]. The lookups in
    // buttonClicked depend on this.
    auto* button = buttons.add (std::make_unique<juce::TextButton> (text.isNotEmpty() ? text : getButtonText (code)));
    codes.add (code);

    button->setLookAndFeel (&buttonLookAndFeel);
    button->addListener (this);
    addAndMakeVisible (button);

    if (isEscape)
        escapeButton = button;

    if (isDefault)
    {
        applyAccentButtonColours (*button, getTheme());
        defaultButton = button;
    }

    return button;
}

std::unique_ptr<AlertWindow> AlertWindow::showMessage (Caller& caller, const juce::String& title,
                                                       const juce::String& messageText)
{
    auto alert = std::make_unique<AlertWindow> (&caller, title, messageText);
    // The one button is both escape and default, so Escape, Return and the close button all answer
    // ok.
    alert->addButton (ok, true, true);
    // The alert is already showing when it is returned. The caller must keep the pointer, because
    // destroying it takes the alert away unanswered.
    alert->show (alert->getCallerComponent());
    return alert;
}

std::unique_ptr<AlertWindow> AlertWindow::showOkCancel (Caller& caller, const juce::String& title,
                                                        const juce::String& messageText)
{
    auto alert = std::make_unique<AlertWindow> (&caller, title, messageText);
    alert->addButton (cancel, true, false);
    alert->addButton (ok, false, true);
    alert->show (alert->getCallerComponent());
    return alert;
}

std::unique_ptr<AlertWindow> AlertWindow::showOverwriteQuestion (Caller& caller, const juce::File& file)
{
    auto alert = std::make_unique<AlertWindow> (&caller, "File already exists",
                                                "There's already a file called: " + file.getFullPathName()
                                                    + "\n\nAre you sure you want to overwrite it?");
    alert->addButton (cancel, true, false);
    alert->addButton (overwrite, false, true);
    alert->show (alert->getCallerComponent());
    return alert;
}

juce::String AlertWindow::quoteName (const juce::String& name)
{
    // With maxQuotedNameLength 64, a 70-character name keeps its first 63 characters plus "...",
    // giving 66 characters between the quotes. A 64-character name is kept whole.
    return "'" + (name.length() > maxQuotedNameLength ? name.substring (0, maxQuotedNameLength - 1) + "..." : name) + "'";
}

juce::String AlertWindow::withReason (const juce::String& whatFailed, const juce::String& reason)
{
    // An empty reason adds no empty line: ("Could not save", "") gives just "Could not save".
    return reason.isEmpty() ? whatFailed : whatFailed + "\n" + reason;
}

juce::Component* AlertWindow::getCallerComponent() const
{
    // Null when caller is null or is not a juce::Component; show then refuses to display the
    // alert.
    return dynamic_cast<juce::Component*> (caller);
}

void AlertWindow::show (juce::Component* callerComponent)
{
    // Every caller is a component in the editor; an alert shown over nothing would never answer.
    jassert (callerComponent != nullptr);

    // Release builds skip the assertion, so the null case still returns here without showing
    // anything.
    if (callerComponent == nullptr)
        return;

    // The scale is set before fitToContent and showCentred, so the alert appears at the GUI scale
    // of the editor that holds the caller.
    if (auto* scaled = ScaledGui::findScaledGui (callerComponent))
        setTransform (juce::AffineTransform::scale (scaled->getScale()));

    fitToContent();
    FrontWindow::showCentred (callerComponent, this);
    // The focus listener is registered only once the alert is in its layer, so globalFocusChanged
    // never acts on an alert that has not been shown.
    juce::Desktop::getInstance().addFocusChangeListener (this);
    // focusNotification runs giveInitialFocus, which moves the keyboard only to a target that is
    // showing.
    focusNotification.triggerUpdate();
}

void AlertWindow::setMessage (const juce::String& text)
{
    message.setText (text, juce::dontSendNotification);
}

//==============================================================================
void AlertWindow::getContentSize (int& width, int& height)
{
    int buttonsWidth = 0;

    for (auto* button : buttons)
    {
        // Each button is sized to fit its text at buttonHeight. resized keeps these widths when it
        // lays out the row.
        button->setSize (button->getLookAndFeel().getTextButtonWidthToFitText (*button, buttonHeight), buttonHeight);
        buttonsWidth += button->getWidth();
    }

    if (buttons.size() > 1)
        buttonsWidth += buttonGap * (buttons.size() - 1);

    fitLabelHeightToText (message, messageWidth);

    // Example: buttons 60 and 80 wide give 60 + 80 + 10 = 150, so the width is max(300, 150) =
    // 300. The height stacks the message, the bottom inset as a gap, and the button row.
    width = juce::jmax (messageWidth, buttonsWidth);
    height = message.getHeight() + getInsets().getBottom() + buttonHeight;
}

void AlertWindow::resized()
{
    WindowComponent::resized();

    // Skips layout while the alert has no area yet, such as before its first sizing.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    const auto content = getContentArea();

    fitLabelHeightToText (message, content.getWidth());
    message.setTopLeftPosition (content.getPosition());

    // A row along the bottom of the content area, the buttons at its right end in the order added.
    const auto rowHeight = juce::jmin (buttonHeight, content.getHeight());
    auto x = content.getRight();

    // Laid out from the last button leftwards. With the content's right edge at 400 and buttons
    // Cancel (60) then OK (50), OK lands at 350 to 400 and Cancel at 280 to 340.
    for (int i = buttons.size(); --i >= 0;)
    {
        auto* button = buttons.getUnchecked (i);
        x -= button->getWidth();
        button->setBounds (x, content.getBottom() - rowHeight, button->getWidth(), rowHeight);
        x -= buttonGap;
    }
}

void AlertWindow::buttonClicked (juce::Button* button)
{
    if (button == &getCloseButton())
    {
        setVisible (false);

        // The close button answers with the escape button's code, going through answer like any
        // other button.
        if (escapeButton != nullptr)
            answer (codes[buttons.indexOf (escapeButton)]);
        else if (! answered)
        {
            // Closed without a way to answer: the caller hears "Cancel", nothing was chosen.
            answered = true;
            // This path sets answered itself and posts cancel directly, so resultChosen is not run
            // for it. globalFocusChanged ignores everything once answered is set.
            sendAnswer (cancel);
        }

        return;
    }

    // A button that is not one of the alert's text buttons casts to null or is not found, so it
    // answers nothing.
    const auto index = buttons.indexOf (dynamic_cast<juce::TextButton*> (button));

    if (index >= 0)
        answer (codes[index]);
}

bool AlertWindow::keyPressed (const juce::KeyPress& key)
{
    // Without an escape button, Escape is not consumed and falls through to the final return
    // false.
    if (escapeButton != nullptr && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        buttonClicked (escapeButton);
        return true;
    }

    // The focused default button takes Return itself; this answers it wherever else in the
    // alert the focus is.
    if (defaultButton != nullptr && key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (defaultButton->isEnabled())
            buttonClicked (defaultButton);

        // Return is consumed even while the default button is disabled, so it reaches nothing
        // else. InputTextWindow disables its OK button this way.
        return true;
    }

    return false;
}

std::unique_ptr<juce::ComponentTraverser> AlertWindow::createKeyboardFocusTraverser()
{
    // Tab and Shift+Tab stay on the buttons, so focus never lands on the message label.
    return std::make_unique<FocusTraverser> (*this);
}

void AlertWindow::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    // A new look-and-feel can change fonts and button widths, so the alert is measured and sized
    // again.
    fitToContent();
}

void AlertWindow::parentHierarchyChanged()
{
    // Moving into a layer can change the inherited look-and-feel. Sending the change runs
    // lookAndFeelChanged, which refits the alert.
    sendLookAndFeelChange();
}

// Does nothing here; TimeLimitedAlert overrides it to stop its countdown.
void AlertWindow::resultChosen (int)
{
}

juce::Component* AlertWindow::getInitialFocusComponent()
{
    // The cast gives both branches of the conditional one pointer type.
    return defaultButton != nullptr ? static_cast<juce::Component*> (defaultButton) : this;
}

void AlertWindow::answer (int code)
{
    // Only the first answer counts: a timer tick, a click and a key arriving together send one
    // code.
    if (answered)
        return;

    answered = true;
    // Unregistered before the layer hides the alert, so focus moving away as it disappears is not
    // pulled back.
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    if (auto* layer = FrontWindow::findFrontWindow (this))
        layer->hideComponent (this);

    // resultChosen runs before the code is posted, so subclass work such as stopping a timer is
    // done before the caller can delete the alert.
    resultChosen (code);
    sendAnswer (code);
}

void AlertWindow::sendAnswer (int code)
{
    // Posted rather than called, so that the caller can delete the alert when it hears the
    // answer: the message owns this call, and nothing of the alert runs once it is gone.
    juce::MessageManager::callAsync ([alert = SafePointer<AlertWindow> (this), code]
    {
        // The SafePointer is null if the alert was deleted before this message ran, and caller is
        // null for an alert built without one. In either case nobody is told.
        if (alert != nullptr && alert->caller != nullptr)
            alert->caller->alertWindowClosed (alert.getComponent(), code);
    });
}

void AlertWindow::giveInitialFocus()
{
    // The target may be hidden or not yet on screen when this runs; focus is then left alone.
    if (auto* target = getInitialFocusComponent(); target != nullptr && target->isShowing())
        target->grabKeyboardFocus();
}

void AlertWindow::globalFocusChanged (juce::Component* focused)
{
    // Focus that left the window (another application, a menu of its own) is not taken back.
    if (answered || focused == nullptr || focused == this || isParentOf (focused) || ! isShowing()
        || focused->getTopLevelComponent() != getTopLevelComponent() || ! isTopmostAlert())
        return;

    // Reached only for focus that moved elsewhere in the same window while this is the topmost
    // unanswered, showing alert. Focus inside the alert is left where it is.
    giveInitialFocus();
}

bool AlertWindow::isTopmostAlert() const
{
    auto* parent = getParentComponent();

    // An alert outside any parent is never topmost, so it never pulls focus back.
    if (parent == nullptr)
        return false;

    // Shown entries come to the front of their layer: a later alert lies above this one.
    for (auto i = parent->getIndexOfChildComponent (this) + 1; i < parent->getNumChildComponents(); ++i)
        if (auto* above = dynamic_cast<AlertWindow*> (parent->getChildComponent (i)); above != nullptr && above->isVisible() && ! above->answered)
            return false;

    // Example: with siblings [A, B], alert A finds B at the next index, visible and unanswered,
    // and yields. B finds nothing above it and returns true.
    return true;
}

//==============================================================================
juce::Component* AlertWindow::FocusTraverser::getNextComponent (juce::Component* current)
{
    const auto& list = alert.buttons;

    if (list.isEmpty())
        return nullptr;

    const auto index = list.indexOf (dynamic_cast<juce::TextButton*> (current));
    // Wraps around: with three buttons, Tab from the third goes to the first. Tab from anything
    // that is not a button, such as the alert itself, also goes to the first.
    return index >= 0 && index < list.size() - 1 ? list[index + 1] : list.getFirst();
}

juce::Component* AlertWindow::FocusTraverser::getPreviousComponent (juce::Component* current)
{
    const auto& list = alert.buttons;

    if (list.isEmpty())
        return nullptr;

    const auto index = list.indexOf (dynamic_cast<juce::TextButton*> (current));
    // Shift+Tab from the first button, or from anything that is not a button, goes to the last.
    return index > 0 ? list[index - 1] : list.getLast();
}

//==============================================================================
TimeLimitedAlert::TimeLimitedAlert (Caller* callerToUse, const juce::String& title, const juce::String& messageText)
    : AlertWindow (callerToUse, title, {}),
      baseMessage (messageText)
{
    startTimer (1000);
    // The countdown text is written before the buttons and show, so fitToContent measures the
    // message with the countdown already in it.
    updateCountdownText();

    addButton (cancel, true, false);
    addButton (ok, false, true);
    show (getCallerComponent());
}

TimeLimitedAlert::~TimeLimitedAlert()
{
    stopTimer();
}

void TimeLimitedAlert::updateCountdownText()
{
    // With baseMessage "Closing in", the text reads "Closing in 15 seconds." at the start and
    // "Closing in 1 second." on the last tick before zero.
    setMessage (baseMessage + " " + juce::String (secondsLeft) + (secondsLeft > 1 ? " seconds." : " second."));
}

void TimeLimitedAlert::timerCallback()
{
    --secondsLeft;
    updateCountdownText();

    // After 15 ticks the count reaches 0 and answers cancel. answer calls resultChosen, which
    // stops the timer, so the count never goes below zero.
    if (secondsLeft == 0)
        answer (cancel);
}

void TimeLimitedAlert::resultChosen (int)
{
    // Any answer, whether by a button, a key or the countdown, stops the countdown.
    stopTimer();
}
}
