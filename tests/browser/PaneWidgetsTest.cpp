/*
 * Tests for the small browser pane widgets: the hover colour and click gating of a clickable
 * label, the caret and title layout of block headers, an activity header whose switch decides
 * whether its title reacts, and a search box with its clear cross, key handling, focus loss and
 * caret lifetime. Each widget sits inside a LookAndFeelHost parent, so look-and-feel and the
 * parent's enabled state take part. Expected colours are read by index from the shared
 * GlobalGuiTheme, and the last test switches that theme and checks the widgets follow it.
 */
#include "browser/PaneHeaders.h"
#include "browser/SearchInput.h"
#include "gui/SmallWidgets.h"
#include "tests/browser/BrowserTestRig.h"
#include "tests/gui/GuiTestSupport.h"

using namespace browser_test;

namespace
{
    juce::Colour themeColour (int index)
    {
        return juce::SharedResourcePointer<GlobalGuiTheme>()->getColour (index);
    }
}

TEST (ClickableLabel, ReactsOnlyWhileClickableAndEnabled)
{
    LookAndFeelHost parent;
    ClickableLabel label ("Title");
    parent.addAndMakeVisible (label);
    label.setBounds (0, 0, 100, 20);

    int clicks = 0;
    label.onClick = [&] { ++clicks; };

    // The label reacts only when it is clickable, itself enabled and its parent enabled; each row
    // leaves out one of the three.
    const struct { bool clickable, selfEnabled, parentEnabled; bool reacts; } cases[] {
        { false, true, true, false }, { true, true, true, true },
        { true, false, true, false }, { true, true, false, false },
    };

    for (const auto& c : cases)
    {
        label.clickable = c.clickable;
        label.setEnabled (c.selfEnabled);
        parent.setEnabled (c.parentEnabled);
        clicks = 0;

        label.mouseEnter (mouseAt (label, { 5, 5 }, {}));
        // While hovered, a reacting label takes theme colour 5 and a non-reacting one stays at 0;
        // leaving always returns it to 0.
        EXPECT_EQ (label.findColour (juce::Label::textColourId), themeColour (c.reacts ? 5 : 0));
        label.mouseDown (mouseAt (label, { 5, 5 }));
        EXPECT_EQ (clicks, c.reacts ? 1 : 0);
        label.mouseExit (mouseAt (label, { 5, 5 }, {}));
        EXPECT_EQ (label.findColour (juce::Label::textColourId), themeColour (0));
    }
}

TEST (PaneBlockHeader, CaretReportsExpansionAndTitleGetsTheRoomLeft)
{
    LookAndFeelHost parent;
    PaneBlockHeader header ("Sources");
    parent.addAndMakeVisible (header);
    header.setBounds (0, 0, 200, 20);

    std::vector<bool> reported;
    int titleClicks = 0;
    header.onExpandedChanged = [&] (bool expanded) { reported.push_back (expanded); };
    header.onTitleClicked = [&] { ++titleClicks; };

    EXPECT_TRUE (header.isExpanded());
    header.expandButton.triggerClick();
    dialog_test::runMessages();
    // The state is set back to expanded without a notification, so the next click collapses again
    // and reports false a second time.
    header.expandButton.setToggleState (true, juce::dontSendNotification);   // the owner restoring a state
    header.expandButton.triggerClick();
    dialog_test::runMessages();
    EXPECT_EQ (reported, (std::vector<bool> { false, false }));

    // A plain header's title never reacts.
    header.title.mouseDown (mouseAt (header.title, { 2, 2 }));
    EXPECT_EQ (titleClicks, 0);

    // The caret is an h x h square at the right end; the title as wide as its text + h / 2.
    EXPECT_EQ (header.expandButton.getBounds(), juce::Rectangle<int> (180, 0, 20, 20));
    const auto textWidth = (int) std::ceil (parent.lookAndFeel.getLabelFont (header.title).getStringWidthFloat ("Sources"));
    EXPECT_EQ (header.title.getBounds(), juce::Rectangle<int> (0, 0, textWidth + 10, 20));

    // A title longer than the room gets exactly the room.
    header.title.setText (juce::String::repeatedString ("Long ", 30), juce::dontSendNotification);
    // At width 120 the room left of the caret is 100, so the long title gets exactly 100 and the
    // caret sits at x = 100.
    header.setBounds (0, 0, 120, 20);
    EXPECT_EQ (header.title.getWidth(), 100);
    EXPECT_EQ (header.expandButton.getBounds(), juce::Rectangle<int> (100, 0, 20, 20));
}

TEST (ActivityHeader, SwitchFollowsTheTitleAndDecidesItsClickability)
{
    LookAndFeelHost parent;
    ActivityHeader header ("Filter");
    parent.addAndMakeVisible (header);
    header.setBounds (0, 0, 300, 24);

    int changes = 0, titleClicks = 0;
    header.onActivityChanged = [&] (ActivityHeader& h) { EXPECT_EQ (&h, &header); ++changes; };
    header.onTitleClicked = [&] { ++titleClicks; };

    EXPECT_TRUE (header.isActive());
    // The switch is an h x h square right after the title, and the caret takes the last 24 pixels
    // of the 300-wide header.
    EXPECT_EQ (header.activityButton.getBounds(), juce::Rectangle<int> (header.title.getRight(), 0, 24, 24));
    EXPECT_EQ (header.expandButton.getBounds(), juce::Rectangle<int> (276, 0, 24, 24));

    header.title.mouseDown (mouseAt (header.title, { 2, 2 }));
    EXPECT_EQ (titleClicks, 1);

    header.activityButton.triggerClick();
    dialog_test::runMessages();
    EXPECT_FALSE (header.isActive());
    EXPECT_EQ (changes, 1);
    // While inactive, the title ignores the click, so the count stays at 1 until the switch is
    // turned back on.
    header.title.mouseDown (mouseAt (header.title, { 2, 2 }));
    EXPECT_EQ (titleClicks, 1);

    header.activityButton.triggerClick();
    dialog_test::runMessages();
    EXPECT_TRUE (header.isActive());
    header.title.mouseDown (mouseAt (header.title, { 2, 2 }));
    EXPECT_EQ (titleClicks, 2);
}

TEST (SearchInput, CrossClearsLikeEscapeAndKeepsTextOffIt)
{
    LookAndFeelHost parent;
    SearchInput search ("Find preset...");
    parent.addAndMakeVisible (search);
    search.setBounds (0, 0, 200, 24);

    // 70 % of the height, as far from the right edge as from the top; text stops before it.
    EXPECT_EQ (search.clearButton.getBounds(), juce::Rectangle<int> (180, 4, 16, 16));
    EXPECT_EQ (search.getBorder().getLeft(), 4);
    EXPECT_EQ (search.getBorder().getRight(), 20);

    std::vector<std::string> calls;
    search.onSearchChanged = [&] { calls.push_back ("changed"); };
    search.onSearchFinished = [&] { calls.push_back ("finished"); };

    EXPECT_FALSE (search.clearButton.isVisible());
    // Typing reports only "changed" and reveals the cross.
    search.insertTextAtCaret ("delay");
    dialog_test::runMessages();
    EXPECT_TRUE (search.clearButton.isVisible());
    EXPECT_EQ (calls, (std::vector<std::string> { "changed" }));

    calls.clear();
    // The cross acts like Escape: it empties the box and reports "changed" and then "finished", in
    // that order.
    search.clearButton.triggerClick();
    dialog_test::runMessages();
    EXPECT_TRUE (search.isEmpty());
    EXPECT_FALSE (search.clearButton.isVisible());
    EXPECT_EQ (calls, (std::vector<std::string> { "changed", "finished" }));

    // Escape in an empty box still reports both.
    calls.clear();
    search.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    dialog_test::runMessages();
    EXPECT_EQ (calls, (std::vector<std::string> { "changed", "finished" }));

    calls.clear();
    // Return keeps the text and reports only "finished".
    search.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dialog_test::runMessages();
    EXPECT_EQ (calls, (std::vector<std::string> { "finished" }));
}

TEST (SearchInput, LosingFocusDeselectsBeforeReporting)
{
    LookAndFeelHost parent;
    SearchInput search ("Find preset...");
    parent.addAndMakeVisible (search);
    search.setBounds (0, 0, 200, 24);
    search.setText ("warm tape");
    search.setHighlightedRegion ({ 0, 4 });

    juce::Range<int> selectionSeen { -1, -1 };
    // The callback records the selection at the moment it is reported; it being empty proves that
    // the deselection happens first.
    search.onSearchFocusLost = [&] { selectionSeen = search.getHighlightedRegion(); };
    search.focusLost (juce::Component::focusChangedDirectly);
    EXPECT_TRUE (selectionSeen.isEmpty());
}

// A caret blinks on a timer for as long as it exists, so the text fields made with the editor
// keep none until they are focused.
TEST (SearchInput, TextFieldsHoldACaretOnlyWhileFocused)
{
    // Counts every CaretComponent in the component's subtree, walking the children recursively.
    const auto caretCount = [] (juce::Component& c)
    {
        int count = 0;
        std::function<void (juce::Component&)> walk = [&] (juce::Component& node)
        {
            count += dynamic_cast<juce::CaretComponent*> (&node) != nullptr ? 1 : 0;
            for (auto* child : node.getChildren())
                walk (*child);
        };
        walk (c);
        return count;
    };

    LookAndFeelHost parent;
    SearchInput search ("Find preset...");
    TextEditorEx field;

    // The search box and a plain TextEditorEx are both held to the same rule.
    for (juce::TextEditor* editor : { (juce::TextEditor*) &search, (juce::TextEditor*) &field })
    {
        parent.addAndMakeVisible (*editor);
        editor->setBounds (0, 0, 200, 24);
        editor->setText ("warm tape");
        EXPECT_EQ (caretCount (*editor), 0);

        // focusGained and focusLost are called directly, so no real focus change is needed.
        editor->focusGained (juce::Component::focusChangedDirectly);
        EXPECT_EQ (caretCount (*editor), 1);

        editor->focusLost (juce::Component::focusChangedDirectly);
        EXPECT_EQ (caretCount (*editor), 0);
    }
}

TEST (PaneWidgets, ThemeChangeRecoloursIconsAndText)
{
    LookAndFeelHost parent;
    ActivityHeader header ("Filter");
    SearchInput search ("Find preset...");
    parent.addAndMakeVisible (header);
    parent.addAndMakeVisible (search);
    header.setBounds (0, 0, 300, 24);
    search.setBounds (0, 30, 200, 24);
    search.setText ("x");

    gui_test::ThemeScope themeScope;
    auto& theme = themeScope.theme;
    // The light accent is recorded first so that the ASSERT below proves the theme really changed.
    const auto lightAccent = theme->getColour (5);
    themeScope.select ("Dark", &parent);
    ASSERT_NE (theme->getColour (5), lightAccent);

    EXPECT_EQ (header.title.findColour (juce::Label::textColourId), theme->getColour (0));
    EXPECT_EQ (search.findColour (juce::TextEditor::textColourId), theme->getColour (0));
    EXPECT_TRUE (header.isActive());

    // The switch is drawn in the accent colour of the new theme.
    const auto switchImage = renderOnWhite (header.activityButton);
    bool accentFound = false;

    for (int x = 0; x < switchImage.getWidth() && ! accentFound; ++x)
        for (int y = 0; y < switchImage.getHeight() && ! accentFound; ++y)
            accentFound = switchImage.getPixelAt (x, y) == theme->getColour (5);

    EXPECT_TRUE (accentFound);
}
