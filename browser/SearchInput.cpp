/*
 * Builds a one-line search field on juce::TextEditor that shows a clear button while it holds
 * text, and reports edits, completion and focus loss through three callbacks. Typed edits reach
 * textChangedHere through onTextChange, which shows or hides the button and fires onSearchChanged.
 * The button, Escape and clearSearch empty the text without a change message, then fire
 * onSearchChanged and onSearchFinished themselves. Colours come from the shared theme in
 * lookAndFeelChanged, and resized keeps the text border clear of the button.
 */
#include "browser/SearchInput.h"

#include "browser/BrowserIcons.h"
#include "browser/PaneHeaders.h"

namespace
{
    constexpr int textIndex = 0;
    constexpr int iconIndex = 5;
    constexpr int hintIndex = 15;
}

SearchInput::SearchInput (const juce::String& textWhenEmpty)
    : juce::TextEditor ({}, 0),
      hint (textWhenEmpty)
{
    setTextToShowWhenEmpty (hint, theme->getColour (hintIndex));
    setSelectAllWhenFocused (true);
    setCaretVisible (false);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);

    // setText with false sends no change message, so clearSearch has to call textChangedHere
    // itself to reach the same path.
    onTextChange = [this] { textChangedHere(); };

    const auto icon = BrowserIcons::cross();
    clearButton.setImages (icon.get());
    clearButton.setWantsKeyboardFocus (false);
    clearButton.setClickingTogglesState (false);
    makeButtonBackgroundTransparent (clearButton);
    clearButton.onClick = [this] { clearSearch(); };
    addChildComponent (clearButton);

    // Applies the theme colours before the first paint, including the first swap of the cross
    // image's colour away from the black that iconColour starts with.
    lookAndFeelChanged();
}

SearchInput::~SearchInput() = default;

void SearchInput::textChangedHere()
{
    clearButton.setVisible (! isEmpty());

    if (onSearchChanged)
        onSearchChanged();
}

void SearchInput::clearSearch()
{
    // No change message: the handler runs once, here.
    setText ({}, false);
    textChangedHere();

    if (onSearchFinished)
        onSearchFinished();
}

void SearchInput::returnPressed()
{
    if (onSearchFinished)
        onSearchFinished();
}

void SearchInput::escapePressed()
{
    clearSearch();
}

void SearchInput::focusGained (FocusChangeType cause)
{
    setCaretVisible (true);
    juce::TextEditor::focusGained (cause);
}

void SearchInput::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    setCaretVisible (false);
    setHighlightedRegion ({});

    if (onSearchFocusLost)
        onSearchFocusLost();
}

void SearchInput::lookAndFeelChanged()
{
    juce::TextEditor::lookAndFeelChanged();

    const auto text = theme->getColour (textIndex);
    setTextToShowWhenEmpty (hint, theme->getColour (hintIndex));
    applyColourToAllText (text, true);
    setColour (juce::TextEditor::textColourId, text);

    const auto iconNow = theme->getColour (iconIndex);

    // The cross is recoloured by replacing the colour last applied with the new one, so iconColour
    // must always hold what the image currently uses; updating it after the swap keeps the next
    // call correct.
    if (auto* image = clearButton.getNormalImage())
        image->replaceColour (iconColour, iconNow);

    iconColour = iconNow;
    clearButton.repaint();
}

void SearchInput::resized()
{
    juce::TextEditor::resized();

    const auto w = getWidth();
    const auto h = getHeight();
    // Example: height 30 gives side 21 and margin 4 (9 / 2), so the cross sits at x = w - 25, y =
    // 4, and the border becomes left 4, right 25, which stops the text before the cross.
    const auto side = (int) ((float) h * 0.7f);
    const auto margin = (h - side) / 2;

    clearButton.setBounds (w - margin - side, margin, side, side);

    const auto border = getBorder();
    const juce::BorderSize<int> wanted (border.getTop(), margin, border.getBottom(), margin + side);

    // The border is set only when it differs, so a resize that keeps the same height leaves it
    // alone.
    if (wanted != border)
        setBorder (wanted);
}
