#pragma once

#include "gui/windows/AlertWindow.h"
#include "gui/windows/NameInputFilters.h"
#include "gui/SmallWidgets.h"

#include <memory>

namespace Orv
{
/**
    Asks for a name: a message, a one-line editor, a warning line and "Cancel" / "OK".

    "OK" is enabled only for an acceptable name: not empty (white space at the ends does not
    count), not one of the existing names ignoring case unless it is exactly the initial text,
    and not refused by the input filter (a file-name filter refuses what cannot be a file name).
    The filter also keeps its characters out of what is typed, pasted and of the initial text,
    and the warning line lists them when it dropped some.

    Answers its caller with 0 ("Cancel") or 3 ("OK"); the caller reads getText and deletes it.
    Shown with AlertWindow::show. Message thread only.
*/
class InputTextWindow : public AlertWindow,
                        private juce::TextEditor::Listener
{
public:
    static constexpr int editorHeight = 25;
    static constexpr int warningHeight = 16;

    InputTextWindow (Caller* caller, const juce::String& title, const juce::String& message,
                     const juce::String& initialText, const juce::StringArray& existingNames,
                     const juce::String& existsMessage, std::unique_ptr<CharactersInputFilter> inputFilter);
    ~InputTextWindow() override;

    /** The entered text without white space at its ends. */
    [[nodiscard]] juce::String getText() const;
    [[nodiscard]] bool isTextAcceptable() const;

    [[nodiscard]] TextEditorEx& getEditor() noexcept           { return editor; }
    [[nodiscard]] const juce::Label& getWarningLabel() const noexcept  { return warningLabel; }
    [[nodiscard]] const juce::String& getCharactersMessage() const noexcept  { return charactersMessage; }

    void getContentSize (int& width, int& height) override;
    void resized() override;

    // The editor's notifications (also called directly by tests).
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

protected:
    juce::Component* getInitialFocusComponent() override  { return &editor; }

private:
    void showWarning (const juce::String& text);

    juce::StringArray existingNames;
    juce::String existsMessage;
    juce::String initialText;
    juce::Label warningLabel;
    std::unique_ptr<CharactersInputFilter> inputFilter;
    bool rejectedInput = false;
    juce::String charactersMessage;
    TextEditorEx editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputTextWindow)
};
}
