#pragma once

#include "gui/DefaultLookAndFeel.h"
#include "gui/FrontWindow.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

/**
    A field for one ARGB colour: eight hexadecimal digits typed into a text box, and a "#" button
    that opens a colour selector in a call-out on the editor's pop-up layer. Listeners hear of
    every change of the colour.
*/
class ColourEditor : public juce::Component,
                     public juce::Button::Listener,
                     public juce::ChangeListener,
                     public juce::TextEditor::Listener,
                     public FrontWindow::Callback
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void colourEditorChanged (ColourEditor* editor) = 0;
    };

    /** Keeps only hexadecimal digits, at most the given count, in upper case. */
    class ValueFilter : public juce::TextEditor::LengthAndCharacterRestriction
    {
    public:
        ValueFilter (const juce::String& allowed, int maxNumChars);
        juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override;
    };

    explicit ColourEditor (const juce::String& name);
    ~ColourEditor() override;

    [[nodiscard]] juce::Colour getColourValue() const noexcept  { return colour; }
    /** Shows the colour; listeners are told when it changed. */
    void setColourValue (juce::Colour newColour);

    void addListener (Listener* listener)      { listeners.add (listener); }
    void removeListener (Listener* listener)   { listeners.remove (listener); }

    /** Opens the selector in a call-out pointing at the field. Nothing opens outside an editor's
        pop-up layer. */
    void openSelector();
    [[nodiscard]] juce::ColourSelector* getSelector() const noexcept  { return selector.get(); }
    [[nodiscard]] juce::CallOutBox* getCallOut() const noexcept       { return callOut.get(); }

    [[nodiscard]] juce::TextEditor& getTextEditor() noexcept   { return textEditor; }
    [[nodiscard]] juce::TextButton& getPickButton() noexcept   { return pickButton; }

    void resized() override;
    void lookAndFeelChanged() override;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void frontWindowClosed (juce::Component* closed, juce::Component* clicked) override;

private:
    void commitText();
    void updateText();
    void changeColour (juce::Colour newColour);
    void closeSelector();

    juce::TextEditor textEditor;
    juce::TextButton pickButton { "#" };
    juce::Colour colour;
    juce::ListenerList<Listener> listeners;

    /** The selector sizes its labels to their own fonts, which the default look would replace
        by fonts following the labels' heights. */
    struct SelectorLookAndFeel : DefaultLookAndFeel
    {
        juce::Font getLabelFont (juce::Label& label) override
        {
            return getRegularFont().withHeight (label.getFont().getHeight());
        }
    };

    SelectorLookAndFeel selectorLookAndFeel;
    std::unique_ptr<juce::ColourSelector> selector;
    std::unique_ptr<juce::CallOutBox> callOut;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ColourEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourEditor)
};
