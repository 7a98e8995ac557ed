/*
 * Builds a name prompt on top of the alert, placing an editor and a warning line below the message
 * and the alert's own content. Every text change runs textEditorTextChanged. It strips leading
 * spaces, checks the name with isTextAcceptable, picks the warning, and enables or disables OK.
 * When an input filter is given, it strips forbidden characters and raises rejectedInput. The next
 * text change turns that flag into the characters warning.
 */
#include "gui/windows/InputTextWindow.h"

namespace Orv
{
InputTextWindow::InputTextWindow (Caller* callerToUse, const juce::String& title, const juce::String& messageText,
                                  const juce::String& initialTextToUse, const juce::StringArray& existingNamesToUse,
                                  const juce::String& existsMessageToUse,
                                  std::unique_ptr<CharactersInputFilter> inputFilterToUse)
    : AlertWindow (callerToUse, title, messageText),
      existingNames (existingNamesToUse),
      existsMessage (existsMessageToUse),
      initialText (initialTextToUse),
      warningLabel ({}, existsMessageToUse),
      inputFilter (std::move (inputFilterToUse))
{
    addButton (cancel, true, false);
    addButton (ok, false, true);

    // The editor only filters what is typed or pasted; the initial text is filtered here, so a
    // name that could not be typed is not offered either.
    addAndMakeVisible (editor);
    editor.setText (inputFilter != nullptr ? inputFilter->removeForbidden (initialText) : initialText, false);
    editor.addListener (this);
    editor.setSelectAllWhenFocused (true);
    editor.setIndents (3, 3);
    editor.setInputFilter (inputFilter.get(), false);

    if (inputFilter != nullptr)
    {
        // Example: a filter forbidding "<" and ">" gives "Characters not allowed: < >".
        charactersMessage = "Characters not allowed:";

        for (const auto c : inputFilter->getForbiddenCharacters())
            charactersMessage << " " << juce::String::charToString (c);

        // The flag is raised while the filter runs on typed or pasted text, and it is consumed by
        // the text change that follows.
        inputFilter->onForbiddenCharacter = [this] { rejectedInput = true; };
    }

    addChildComponent (warningLabel);
    warningLabel.setColour (juce::Label::textColourId, getTheme().getColour (2));
    warningLabel.setJustificationType (juce::Justification::topLeft);

    resized();
    // Run once here so OK starts enabled or disabled to match the initial text.
    textEditorTextChanged (editor);
    // Hidden again so an unacceptable initial text, such as an empty one, opens without a warning
    // until the user edits.
    warningLabel.setVisible (false);
}

InputTextWindow::~InputTextWindow()
{
    // The editor holds the filter and the filter's callback captures this window. Both links are
    // cut before the members are destroyed.
    editor.removeListener (this);
    editor.setInputFilter (nullptr, false);

    if (inputFilter != nullptr)
        inputFilter->onForbiddenCharacter = nullptr;
}

juce::String InputTextWindow::getText() const
{
    return editor.getText().trim();
}

bool InputTextWindow::isTextAcceptable() const
{
    const auto text = getText();

    if (text.isEmpty() || (inputFilter != nullptr && inputFilter->getRefusal (text).isNotEmpty()))
        return false;

    // The initial text passes even when listed, so a name can be kept as it is. With "Bass" both
    // existing and initial, "Bass" passes but "bass" is refused.
    return text == initialText || ! existingNames.contains (text, true);
}

void InputTextWindow::getContentSize (int& width, int& height)
{
    AlertWindow::getContentSize (width, height);
    // Adds the gap above the editor, the editor itself and the warning line below the alert's
    // content.
    height += getInsets().getTop() + editorHeight + warningHeight;
}

void InputTextWindow::resized()
{
    AlertWindow::resized();

    if (getWidth() < 1 || getHeight() < 1)
        return;

    const auto content = getContentArea();
    const auto messageBounds = getMessageLabel().getBounds();

    editor.setBounds (content.getX(), messageBounds.getBottom() + getInsets().getTop(), content.getWidth(), editorHeight);
    warningLabel.setBounds (content.getX(), editor.getBottom(), content.getWidth(), warningHeight);
}

void InputTextWindow::textEditorTextChanged (juce::TextEditor&)
{
    const auto text = editor.getText();
    const auto withoutLeadingSpace = text.trimStart();

    // Leading spaces are dropped as they are typed. Passing false keeps this setText from sending
    // another change notification.
    if (withoutLeadingSpace != text)
        editor.setText (withoutLeadingSpace, false);

    const auto acceptable = isTextAcceptable();

    // A dropped-characters warning takes precedence for this change, even when the remaining text
    // is acceptable.
    if (rejectedInput)
    {
        rejectedInput = false;
        showWarning (charactersMessage);
    }
    else if (acceptable)
    {
        warningLabel.setVisible (false);
    }
    else
    {
        const auto name = getText();
        const auto refusal = inputFilter != nullptr && name.isNotEmpty() ? inputFilter->getRefusal (name) : juce::String();
        // An empty name shows the warning line with no text. A filter refusal takes precedence
        // over the exists message.
        showWarning (name.isEmpty() ? juce::String() : refusal.isNotEmpty() ? refusal : existsMessage);
    }

    if (auto* button = getDefaultButton())
        button->setEnabled (acceptable);
}

void InputTextWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return does nothing while the name is unacceptable, matching the disabled OK button.
    if (isTextAcceptable())
        if (auto* button = getDefaultButton())
            buttonClicked (button);
}

void InputTextWindow::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (auto* button = getEscapeButton())
        buttonClicked (button);
}

void InputTextWindow::showWarning (const juce::String& text)
{
    warningLabel.setText (text, juce::dontSendNotification);
    warningLabel.setVisible (true);
}
}
