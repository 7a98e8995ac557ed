#include "tests/gui/GuiTestSupport.h"

#include "gui/ColourEditor.h"

#include <gtest/gtest.h>

using namespace gui_test;

namespace
{
struct Changes : ColourEditor::Listener
{
    void colourEditorChanged (ColourEditor* editor) override  { seen.push_back (editor->getColourValue().getARGB()); }
    std::vector<juce::uint32> seen;
};

/** Types into the field as the user does (through its input filter) and presses a key. */
void type (ColourEditor& editor, const juce::String& text, int keyCode = juce::KeyPress::returnKey)
{
    auto& field = editor.getTextEditor();
    field.setText ({}, false);
    field.insertTextAtCaret (text);
    field.keyPressed (juce::KeyPress (keyCode));
    pumpMessages();
}

/** An editor-like window with a pop-up layer. */
struct Window : juce::Component, FrontWindow
{
    Window() : FrontWindow (static_cast<juce::Component&> (*this))  { setSize (800, 600); }
    ~Window() override                                              { closeAll(); }
};
} // namespace

TEST (ColourEditor, TypedHexDigits)
{
    ColourEditor editor ("colour");
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 100, 20));
    EXPECT_EQ (editor.getPickButton().getButtonText(), "#");
    Changes changes;
    editor.addListener (&changes);

    const struct { const char* typed; juce::uint32 colour; const char* shown; } cases[] {
        { "ff80", 0xff800000, "FF800000" },           // padded on the right
        { "ffa0b0c0", 0xffa0b0c0, "FFA0B0C0" },        // lower case shows in upper case
        { "ffa0b0c0d", 0xffa0b0c0, "FFA0B0C0" },       // a ninth digit is refused
        { "00ff8000", 0x00ff8000, "00FF8000" },
        { "gx12", 0x12000000, "12000000" },            // letters beyond F are refused
        { "", 0, "" },                                 // empty: transparent, and the hint shows
    };

    for (const auto& c : cases)
    {
        type (editor, c.typed);
        EXPECT_EQ (editor.getColourValue().getARGB(), c.colour) << c.typed;
        EXPECT_EQ (editor.getTextEditor().getText(), c.shown) << c.typed;
    }

    // Each change was told once; typing the same colour again tells nobody.
    EXPECT_EQ (changes.seen, (std::vector<juce::uint32> { 0xff800000, 0xffa0b0c0, 0x00ff8000, 0x12000000, 0 }));

    // Escape shows the colour again instead of the typed text.
    editor.setColourValue (juce::Colour (0xff102030));
    type (editor, "ab", juce::KeyPress::escapeKey);
    EXPECT_EQ (editor.getTextEditor().getText(), "FF102030");
    EXPECT_EQ (editor.getColourValue().getARGB(), 0xff102030u);
    editor.removeListener (&changes);
}

TEST (ColourEditor, SelectorOpensOnTheEditorsLayerAndGoesWithIt)
{
    Window window;
    ColourEditor editor ("colour");
    window.addAndMakeVisible (editor);
    editor.setTopLeftPosition (100, 100);

    // Transparent colours start the selector at opaque grey.
    editor.openSelector();
    ASSERT_NE (editor.getCallOut(), nullptr);
    EXPECT_EQ (editor.getCallOut()->getParentComponent(), &window);
    EXPECT_FALSE (editor.getCallOut()->isOnDesktop());
    EXPECT_TRUE (window.isShown (editor.getCallOut()));
    EXPECT_EQ (editor.getSelector()->getCurrentColour().getARGB(), 0xff808080u);

    // The selector's changes reach the field.
    editor.getSelector()->setCurrentColour (juce::Colour (0x80ff0000), juce::sendNotificationAsync);
    pumpMessages();
    EXPECT_EQ (editor.getColourValue().getARGB(), 0x80ff0000u);
    EXPECT_EQ (editor.getTextEditor().getText(), "80FF0000");

    // The editor closing its layer closes the call-out, which is deleted at the next pass.
    window.closeAll();
    EXPECT_FALSE (window.isShown (editor.getCallOut()));
    pumpMessages();
    EXPECT_EQ (editor.getCallOut(), nullptr);

    // Reopened, it starts at the colour; a field that goes takes its call-out with it.
    {
        ColourEditor doomed ("doomed");
        window.addAndMakeVisible (doomed);
        doomed.setColourValue (juce::Colour (0xff00ff00));
        doomed.openSelector();
        EXPECT_EQ (doomed.getSelector()->getCurrentColour().getARGB(), 0xff00ff00u);
        EXPECT_EQ (window.getNumEntries(), 1);
    }

    EXPECT_EQ (window.getNumEntries(), 0);
    EXPECT_EQ (window.getNumChildComponents(), 1);   // only the first field
}

TEST (ColourEditor, NoSelectorOutsideAnEditor)
{
    ColourEditor editor ("colour");
    editor.openSelector();
    EXPECT_EQ (editor.getCallOut(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
}
