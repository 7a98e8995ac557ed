/*
 * Builds the plain widgets of a description from their element's attributes. Each factory function
 * passes the element's "name" to the widget's constructor and places it from "x", "y", "w" and "h"
 * through place, then applies the attributes that widget reads. The functions only build and style
 * widgets; counting, bounds and registration by name happen in the skin that calls them.
 */
#include "gui/skin/StandardWidgets.h"

#include "gui/CheckBox.h"
#include "gui/ColourEditor.h"
#include "gui/skin/AttributeParsers.h"

namespace StandardWidgets
{
namespace
{
    juce::String text (const juce::ValueTree& element, const char* attribute)
    {
        return element.getProperty (attribute).toString();
    }

    bool flag (const juce::ValueTree& element, const char* attribute)
    {
        return parseFlag (element.getProperty (attribute));
    }

    template <typename ComponentType, typename... Args>
    std::unique_ptr<ComponentType> makePlaced (const juce::ValueTree& element, Args&&... args)
    {
        // The name always comes first among the constructor arguments, followed by any the caller
        // adds, such as a null model for lists.
        auto component = std::make_unique<ComponentType> (text (element, "name"), std::forward<Args> (args)...);
        place (*component, element);
        return component;
    }
}

void place (juce::Component& component, const juce::ValueTree& element)
{
    component.setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));
    // Absent attributes convert to 0, so an element without "w" or "h" gets an empty size, which
    // the skin's bound check accepts.
    component.setSize ((int) element.getProperty ("w"), (int) element.getProperty ("h"));
}

std::unique_ptr<juce::Component> createCheckBox (const juce::ValueTree& element)
{
    auto checkBox = makePlaced<CheckBox> (element);
    checkBox->setButtonText (text (element, "text"));
    return checkBox;
}

std::unique_ptr<juce::Component> createColourEditor (const juce::ValueTree& element)
{
    // The name is passed directly rather than through makePlaced, and the editor only gets a
    // position, so it keeps whatever size its own constructor sets.
    auto editor = std::make_unique<ColourEditor> (text (element, "name"));
    editor->setTopLeftPosition ((int) element.getProperty ("x"), (int) element.getProperty ("y"));
    return editor;
}

std::unique_ptr<juce::Component> createComboBox (const juce::ValueTree& element)
{
    return makePlaced<juce::ComboBox> (element);
}

std::unique_ptr<juce::Component> createListBox (const juce::ValueTree& element)
{
    // The list starts without a model and shows no rows until some other code sets one.
    return makePlaced<juce::ListBox> (element, nullptr);
}

std::unique_ptr<juce::Component> createTable (const juce::ValueTree& element)
{
    return makePlaced<juce::TableListBox> (element, nullptr);
}

std::unique_ptr<juce::Component> createLabel (const juce::ValueTree& element)
{
    auto label = makePlaced<juce::Label> (element, text (element, "text"));

    if (element.hasProperty ("justification"))
        label->setJustificationType (parseJustification (text (element, "justification")));

    if (element.hasProperty ("txtCol"))
        label->setColour (juce::Label::textColourId, parseColour (text (element, "txtCol")));

    if (element.hasProperty ("bkgCol"))
        label->setColour (juce::Label::backgroundColourId, parseColour (text (element, "bkgCol")));

    // Each of the three styles is set on every label from its flag, not just when the attribute is
    // present.
    auto font = label->getFont();
    font.setBold (flag (element, "bold"));
    font.setUnderline (flag (element, "underline"));
    font.setItalic (flag (element, "italic"));
    label->setFont (font);
    return label;
}

std::unique_ptr<juce::Component> createTextButton (const juce::ValueTree& element)
{
    auto button = makePlaced<juce::TextButton> (element);
    button->setButtonText (text (element, "text"));
    button->setClickingTogglesState (flag (element, "toggleState"));
    button->setWantsKeyboardFocus (flag (element, "keyboardFocus"));
    return button;
}

std::unique_ptr<juce::Component> createTextEditor (const juce::ValueTree& element)
{
    auto editor = makePlaced<juce::TextEditor> (element);
    // Passing false sets the initial text without sending a change message to listeners.
    editor->setText (text (element, "text"), false);
    editor->setTextToShowWhenEmpty (text (element, "placeholder"), juce::Colour (0xff808080));

    if (flag (element, "readOnly"))
    {
        editor->setReadOnly (true);
        editor->setCaretVisible (false);
        // A read-only editor hides its caret and gets a grey background to show it cannot be
        // edited.
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffd3d3d3));
    }

    if (flag (element, "multiline"))
    {
        // The second argument turns word wrapping off, so long lines scroll sideways.
        editor->setMultiLine (true, false);
        editor->setReturnKeyStartsNewLine (true);
    }

    // A length of 0 means no limit to JUCE, so a negative or absent "inputLen" leaves input
    // unbounded, and an empty "inputChars" allows any character.
    editor->setInputRestrictions (juce::jmax (0, parseInteger (element.getProperty ("inputLen"))), text (element, "inputChars"));
    editor->setSelectAllWhenFocused (flag (element, "selectAll"));
    return editor;
}

std::unique_ptr<juce::Component> createTreeView (const juce::ValueTree& element)
{
    auto tree = makePlaced<juce::TreeView> (element);
    // A white background is set explicitly for every tree view.
    tree->setColour (juce::TreeView::backgroundColourId, juce::Colours::white);
    return tree;
}
}
