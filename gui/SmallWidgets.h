#pragma once

#include "gui/GlobalGuiTheme.h"

#include <memory>

/** Shows one single-colour drawing (drawn in opaque black), recoloured to the icon's colour and
    fitted into the component keeping its proportions. */
class Icon : public juce::Component
{
public:
    Icon (std::unique_ptr<juce::Drawable> drawable, juce::Colour colour);
    ~Icon() override;

    using juce::Component::setColour;
    /** Recolours and repaints when the colour changed. */
    void setColour (juce::Colour newColour);
    /** Shows a copy of the drawing (assumed black) in the icon's colour; null removes it. */
    void setDrawable (const juce::Drawable* newDrawable);

    [[nodiscard]] juce::Colour getColour() const noexcept            { return colour; }
    [[nodiscard]] juce::Drawable* getDrawable() const noexcept       { return drawable.get(); }

    void resized() override;

private:
    void show (std::unique_ptr<juce::Drawable> newDrawable);

    std::unique_ptr<juce::Drawable> drawable;
    juce::Colour colour { juce::Colours::black };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Icon)
};

/** A 1-pixel separator line in theme colour 3 between its insets (5 on every side). */
class HorizontalLine : public juce::Component
{
public:
    HorizontalLine();

    /** Stores the insets and, when they changed, makes the line top + bottom + 1 pixels high. */
    void setInsets (juce::BorderSize<int> newInsets);
    [[nodiscard]] juce::BorderSize<int> getInsets() const noexcept  { return insets; }

    void paint (juce::Graphics&) override;

private:
    juce::BorderSize<int> insets { 5 };
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalLine)
};

/** A label whose text is word-wrapped and whose height follows the text. */
class MultiLineText : public juce::Label
{
public:
    explicit MultiLineText (const juce::String& text);

    /** A setting owners store and then re-fit the label with; nothing here reads it. */
    int lineSetting = 1;

    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;
    void textWasChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiLineText)
};

/** Lays the label's text out word-wrapped at the width (0: the label's width; nothing when that
    is 0 too) and sizes the label to it: that width, the text's height plus the border. */
void fitLabelHeightToText (juce::Label& label, int width);

/** The text of the label broken into lines as fitLabelHeightToText lays it out (for tests and
    for the painting of MultiLineText). */
[[nodiscard]] juce::GlyphArrangement layOutLabelText (juce::Label& label, int width);

/** A text editor with the framework's font and colour ids: no pop-up menu, everything selected
    when it gains focus. Its caret exists only while it has the keyboard focus: JUCE's caret
    blinks on a timer for as long as it exists, shown or not. */
class TextEditorEx : public juce::TextEditor
{
public:
    TextEditorEx();

    /** Applies the current font at height 13.6 to all text. */
    void applyDefaultFont();

    /** Picks the background for the read-only or disabled state; call after changing it. */
    void chooseOutlineColour();

    void enablementChanged() override;
    void lookAndFeelChanged() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorEx)
};
