#pragma once

#include "framework/core/AsyncNotification.h"
#include "gui/windows/WindowComponent.h"
#include "gui/LookAndFeelVariants.h"
#include "gui/SmallWidgets.h"

#include <memory>

namespace Orv
{
/**
    The framework's question box: a framed window in the editor's front-window layer, modal
    under its cover, with a title, a word-wrapped message and a row of buttons, each standing for
    an answer code.

    Its owner implements Caller, is a juce::Component inside the editor, creates the alert,
    shows it and is told the chosen code once. The answer always arrives later, as a message of
    its own, never from inside one of the alert's handlers or callbacks: the owner deletes the
    alert there. An alert deleted before its answer arrives answers nobody.

    Shown, it takes the keyboard and keeps it while it is the topmost alert of its window: focus
    that moves behind it (a window given the focus back hands it to what had it before the alert
    came) comes back to it. Return answers with the default button, Escape with the escape button.

    Message thread only.
*/
class AlertWindow : public WindowComponent,
                    private juce::FocusChangeListener
{
public:
    /** Standard answer codes; getButtonText gives their button texts. */
    enum Code
    {
        cancel = 0, no, yes, ok, overwrite, saveAs, discard, replace, skip, noToAll, yesToAll,
        replaceAll, skipAll, rename
    };

    /** Told the chosen code; implementers are juce::Components, where the alert is shown. */
    class Caller
    {
    public:
        virtual ~Caller() = default;
        /** Called once, from the message loop. The caller may delete the alert here. */
        virtual void alertWindowClosed (AlertWindow* alert, int code) = 0;
    };

    /** Tab and Shift+Tab cycle through the buttons only. */
    class FocusTraverser : public juce::KeyboardFocusTraverser
    {
    public:
        explicit FocusTraverser (AlertWindow& alertToUse) : alert (alertToUse) {}

        juce::Component* getNextComponent (juce::Component* current) override;
        juce::Component* getPreviousComponent (juce::Component* current) override;

    private:
        AlertWindow& alert;
    };

    static constexpr int buttonHeight = 25;
    static constexpr int buttonGap = 10;
    static constexpr int messageWidth = 300;
    static constexpr float messageFontHeight = 16.0f;
    static constexpr int maxQuotedNameLength = 64;

    /** The standard text of an answer code; empty for any other code. */
    [[nodiscard]] static const juce::String& getButtonText (int code);

    AlertWindow (Caller* caller, const juce::String& title, const juce::String& message);
    ~AlertWindow() override;

    /** Adds a button answering code, with the code's standard text when text is empty. The
        escape button also answers Escape and the close button; the default button gets the
        accent colours and the keyboard focus, and answers Return while it is enabled. A later button with a flag takes that role. */
    juce::TextButton* addButton (int code, bool isEscape, bool isDefault, const juce::String& text = {});

    /** An alert with "OK", shown over the caller's component. The caller owns it. */
    [[nodiscard]] static std::unique_ptr<AlertWindow> showMessage (Caller& caller, const juce::String& title,
                                                                   const juce::String& message);
    /** An alert with "Cancel" (Escape) and "OK" (default), shown over the caller's component. */
    [[nodiscard]] static std::unique_ptr<AlertWindow> showOkCancel (Caller& caller, const juce::String& title,
                                                                    const juce::String& message);

    /** "File already exists": asks whether the file may be replaced, with "Cancel" (Escape)
        and "Overwrite" (default), shown over the caller's component. */
    [[nodiscard]] static std::unique_ptr<AlertWindow> showOverwriteQuestion (Caller& caller, const juce::File& file);

    /** An item's name in quotes for a message; one longer than maxQuotedNameLength characters
        keeps its first maxQuotedNameLength - 1 of them, followed by "...". */
    [[nodiscard]] static juce::String quoteName (const juce::String& name);

    /** The sentence saying what failed, followed on a line of its own by why when that is
        known (see RegularFile::describeLastFailure). */
    [[nodiscard]] static juce::String withReason (const juce::String& whatFailed, const juce::String& reason);

    /** Sizes the alert at the GUI scale of callerComponent's editor and shows it centred and
        modal in its front-window layer. Nothing happens without a component. */
    void show (juce::Component* callerComponent);

    /** The caller as a component, where the alert is shown; null when it is none. */
    [[nodiscard]] juce::Component* getCallerComponent() const;

    void setMessage (const juce::String& text);
    [[nodiscard]] juce::String getMessage() const  { return message.getText(); }

    [[nodiscard]] int getNumButtons() const noexcept                 { return buttons.size(); }
    [[nodiscard]] juce::TextButton* getButton (int index) const      { return buttons[index]; }
    [[nodiscard]] int getButtonCode (int index) const                { return codes[index]; }
    [[nodiscard]] juce::TextButton* getDefaultButton() const noexcept { return defaultButton; }
    [[nodiscard]] juce::TextButton* getEscapeButton() const noexcept  { return escapeButton; }
    [[nodiscard]] MultiLineText& getMessageLabel() noexcept          { return message; }

    /** True once the alert has chosen its answer (the caller may not have heard it yet). */
    [[nodiscard]] bool hasAnswered() const noexcept  { return answered; }

    //==============================================================================
    void getContentSize (int& width, int& height) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

protected:
    /** Called with the chosen code before the caller hears it. */
    virtual void resultChosen (int code);

    /** What takes the keyboard focus once the alert is shown: the default button, else the alert. */
    virtual juce::Component* getInitialFocusComponent();

    /** Takes the alert down, runs resultChosen and sends the caller the code; only the first
        answer counts. */
    void answer (int code);

private:
    void sendAnswer (int code);
    void giveInitialFocus();
    void globalFocusChanged (juce::Component* focused) override;
    [[nodiscard]] bool isTopmostAlert() const;

    DialogButtonLF buttonLookAndFeel;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<int> codes;
    MultiLineText message { {} };
    Caller* caller = nullptr;
    juce::TextButton* defaultButton = nullptr;
    juce::TextButton* escapeButton = nullptr;

    bool answered = false;
    AsyncNotification focusNotification;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertWindow)
};

//==============================================================================
/**
    An alert that shows itself with "Cancel" and "OK" and answers "Cancel" by itself after a
    15-second countdown written after its message.
*/
class TimeLimitedAlert : public AlertWindow,
                         private juce::Timer
{
public:
    static constexpr int countdownSeconds = 15;

    TimeLimitedAlert (Caller* caller, const juce::String& title, const juce::String& message);
    ~TimeLimitedAlert() override;

    [[nodiscard]] int getSecondsLeft() const noexcept  { return secondsLeft; }
    [[nodiscard]] bool isCountingDown() const noexcept { return isTimerRunning(); }

    /** One second passed. */
    void timerCallback() override;

protected:
    void resultChosen (int code) override;

private:
    void updateCountdownText();

    juce::String baseMessage;
    int secondsLeft = countdownSeconds;
};
}
