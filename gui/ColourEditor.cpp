/*
 * Edits one ARGB colour through a hex text field and a "#" button that opens a ColourSelector in a
 * call-out. Committed text, selector broadcasts and setColourValue all go through changeColour.
 * changeColour stores the colour and notifies listeners only on a real change, and updateText then
 * rewrites the field from the stored value. Because a listener may delete the editor, every caller
 * checks a weak reference before touching members afterwards. The selector and call-out exist only
 * between openSelector and closeSelector, the destructor, or the deferred cleanup after the
 * call-out's window entry closes.
 */
#include "gui/ColourEditor.h"

namespace
{
    constexpr juce::uint32 hintColour = 0xff808080;
    constexpr juce::uint32 selectorStartColour = 0xff808080;
    constexpr int numDigits = 8;
}

ColourEditor::ValueFilter::ValueFilter (const juce::String& allowed, int maxNumChars)
    : juce::TextEditor::LengthAndCharacterRestriction (maxNumChars, allowed)
{
}

juce::String ColourEditor::ValueFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // Upper-casing after the length and character check means typing "ff" shows as "FF".
    return LengthAndCharacterRestriction::filterNewText (editor, newInput).toUpperCase();
}

ColourEditor::ColourEditor (const juce::String& name)
    : juce::Component (name)
{
    textEditor.addListener (this);
    textEditor.setSelectAllWhenFocused (true);
    // Passing true hands ownership of the filter to the text editor.
    textEditor.setInputFilter (new ValueFilter ("0123456789abcdefABCDEF", numDigits), true);
    textEditor.setTextToShowWhenEmpty ("AARRBBGG", juce::Colour (hintColour));
    pickButton.addListener (this);

    addAndMakeVisible (textEditor);
    addAndMakeVisible (pickButton);
    // Gives a default size of 100 x 20.
    setBounds (getX(), getY(), 100, 20);
}

ColourEditor::~ColourEditor()
{
    closeSelector();
}

void ColourEditor::resized()
{
    // The button is a square of at most 20 pixels at the right. At width 100 it spans 80 to 100,
    // and the text field spans 0 to 79, one pixel short of it.
    const auto b = juce::jmin (getWidth(), 20);
    pickButton.setBounds (getWidth() - b, 0, b, getHeight());
    textEditor.setBounds (0, 0, juce::jmax (0, getWidth() - b - 1), getHeight());
}

void ColourEditor::lookAndFeelChanged()
{
    // Text already typed keeps the colour it was typed in; a theme change recolours it.
    textEditor.applyColourToAllText (textEditor.findColour (juce::TextEditor::textColourId), false);
}

void ColourEditor::setColourValue (juce::Colour newColour)
{
    changeColour (newColour);
    updateText();
}

void ColourEditor::changeColour (juce::Colour newColour)
{
    // An equal colour returns without notifying anyone, so setColourValue with the current colour
    // only refreshes the text.
    if (newColour == colour)
        return;

    colour = newColour;
    // A listener may delete the editor.
    struct DeletionChecker
    {
        juce::WeakReference<ColourEditor> editor;
        bool shouldBailOut() const noexcept  { return editor == nullptr; }
    };

    // callChecked stops calling the remaining listeners once the checker reports the editor gone.
    listeners.callChecked (DeletionChecker { this }, [this] (Listener& l) { l.colourEditorChanged (this); });
}

void ColourEditor::commitText()
{
    // Short input is padded on the right, so "FF" reads as FF000000 and empty text reads as 0.
    const auto text = textEditor.getText().paddedRight ('0', numDigits);
    const juce::WeakReference<ColourEditor> alive (this);
    changeColour (juce::Colour ((juce::uint32) text.getHexValue32()));

    if (alive != nullptr)
        updateText();
}

void ColourEditor::updateText()
{
    // A value of 0 shows an empty field, so the AARRBBGG hint appears. Any other value is written
    // as eight upper-case digits.
    const auto argb = colour.getARGB();
    textEditor.setText (argb == 0 ? juce::String() : juce::String::formatted ("%08X", (unsigned int) argb),
                        false);
}

void ColourEditor::textEditorReturnKeyPressed (juce::TextEditor&)  { commitText(); }
void ColourEditor::textEditorFocusLost (juce::TextEditor&)         { commitText(); }
// Escape drops what was typed by restoring the text of the stored colour.
void ColourEditor::textEditorEscapeKeyPressed (juce::TextEditor&)  { updateText(); }

void ColourEditor::buttonClicked (juce::Button* button)
{
    if (button == &pickButton)
        openSelector();
}

void ColourEditor::openSelector()
{
    // Closing first keeps at most one call-out open.
    closeSelector();

    // The call-out lives on the editor's pop-up layer, never as a desktop window, so it goes
    // with the editor.
    auto* frontWindow = FrontWindow::findFrontWindow (this);

    if (frontWindow == nullptr)
        return;

    selector = std::make_unique<juce::ColourSelector>();
    selector->setName ("background");
    // A colour whose alpha byte is 0 opens the selector at the fixed start colour instead of
    // itself.
    selector->setCurrentColour (colour.getARGB() < 0x01000000u ? juce::Colour (selectorStartColour) : colour,
                                juce::dontSendNotification);
    selector->addChangeListener (this);
    selector->setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    selector->setSize (300, 400);
    // selectorLookAndFeel is declared before selector, so as a member it is destroyed after the
    // selector that uses it.
    selector->setLookAndFeel (&selectorLookAndFeel);

    auto& window = frontWindow->getWindow();
    // The call-out points at the editor's bounds in the window's coordinates and is parented to
    // that window.
    callOut = std::make_unique<juce::CallOutBox> (*selector, window.getLocalArea (this, getLocalBounds()), &window);
    frontWindow->addEntry (callOut.get(), FrontWindow::transientMode, this);
}

void ColourEditor::closeSelector()
{
    if (callOut != nullptr)
        if (auto* frontWindow = FrontWindow::findFrontWindow (callOut.get()))
            frontWindow->hideComponent (callOut.get());

    // The call-out goes before the selector it shows as content.
    callOut.reset();
    selector.reset();
}

void ColourEditor::frontWindowClosed (juce::Component* closed, juce::Component*)
{
    // Closures of other entries on the same front window are ignored.
    if (closed == nullptr || closed != callOut.get())
        return;

    // The call-out may be closing from inside its own handler: delete it at the next pass.
    juce::MessageManager::callAsync ([alive = juce::WeakReference<ColourEditor> (this), closed]
    {
        // The check skips cleanup if the editor was deleted, or if openSelector has since replaced
        // the call-out.
        if (alive != nullptr && alive->callOut.get() == closed)
        {
            alive->callOut.reset();
            alive->selector.reset();
        }
    });
}

void ColourEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* colourSelector = dynamic_cast<juce::ColourSelector*> (source);

    // Only a ColourSelector's broadcasts change the colour.
    if (colourSelector == nullptr)
        return;

    // The selector always shows its alpha slider, so its colour is taken as it is.
    const juce::WeakReference<ColourEditor> alive (this);
    changeColour (colourSelector->getCurrentColour());

    if (alive != nullptr)
        updateText();
}
