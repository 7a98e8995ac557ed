#pragma once

#include "gui/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The browser's one-line search box, with a cross at its right end that clears it. The cross
    shows only while there is text; text never runs under it.

    Escape and Return act at once rather than through JUCE's posted command messages, so a search
    never runs after the box was deleted.

    Its caret exists only while it has the keyboard focus: JUCE's caret blinks on a timer for as
    long as it exists, shown or not.
*/
class SearchInput : public juce::TextEditor
{
public:
    explicit SearchInput (const juce::String& textWhenEmpty);
    ~SearchInput() override;

    /** After every change of the text. */
    std::function<void()> onSearchChanged;
    /** On Return, and after the search was cleared. */
    std::function<void()> onSearchFinished;
    /** After the box lost the keyboard focus (its selection is gone by then). */
    std::function<void()> onSearchFocusLost;

    juce::DrawableButton clearButton { {}, juce::DrawableButton::ImageFitted };

    /** Empties the box as Escape does. */
    void clearSearch();

    void lookAndFeelChanged() override;
    void resized() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

protected:
    void returnPressed() override;
    void escapePressed() override;

private:
    void textChangedHere();

    const juce::String hint;
    juce::Colour iconColour { 0xff000000 };
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchInput)
};
