/*
 * Builds the collapsible section headers of the browser panes. ClickableLabel turns a label into a
 * link that is coloured from the shared theme. PaneBlockHeader lays out the owner's left widgets,
 * the title, the owner's right widgets and a square caret button in a one-row grid. ActivityButton
 * is an image toggle drawn as a switch, and ActivityHeader puts one after the title and uses it to
 * decide whether the title is a link. The headers only report clicks and toggle states through
 * their callbacks; the owner decides what to show or hide. Caret and switch images are tinted
 * again on every look-and-feel change.
 */
#include "browser/PaneHeaders.h"

#include "browser/BrowserIcons.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

#include <cmath>

namespace
{
    // Theme colour index for plain title text; a label goes back to it when the mouse leaves and
    // on a look-and-feel change.
    constexpr int textIndex = 0;
    // Theme colour index used for a hovered link, the caret images and the switch when no colour
    // is registered.
    constexpr int accentIndex = 5;
}

void makeButtonBackgroundTransparent (juce::Component& button)
{
    // All four ids are cleared, so neither state of a toggle button draws a fill or an outline
    // behind its image.
    for (const auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                           (int) GuiColourIds::buttonOutline, (int) GuiColourIds::buttonOutlineOn })
        button.setColour (id, juce::Colours::transparentBlack);
}

//==============================================================================
ClickableLabel::ClickableLabel (const juce::String& text)
    : juce::Label ({}, text)
{
    const auto labelBorder = getBorderSize();
    // Keeps the default left and right padding but drops the top and bottom padding, so the text
    // can use the whole height the grid gives it.
    setBorderSize ({ 0, labelBorder.getLeft(), 0, labelBorder.getRight() });
    setTextColourIndex (textIndex);
}

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::setTextColourIndex (int themeIndex)
{
    setColour (juce::Label::textColourId, theme->getColour (themeIndex));
}

void ClickableLabel::mouseEnter (const juce::MouseEvent& e)
{
    // Only a clickable, enabled label takes the accent colour; a plain label keeps its text colour
    // under the mouse.
    if (reactsToMouse())
        setTextColourIndex (accentIndex);

    juce::Label::mouseEnter (e);
}

void ClickableLabel::mouseExit (const juce::MouseEvent& e)
{
    if (reactsToMouse())
        setTextColourIndex (textIndex);

    juce::Label::mouseExit (e);
}

void ClickableLabel::mouseDown (const juce::MouseEvent& e)
{
    // The handler may rebuild the component that owns this label; nothing here runs after it.
    juce::Label::mouseDown (e);

    // The click is reported only while the label reacts to the mouse, so onClick never fires on a
    // disabled or non-link label.
    if (reactsToMouse() && onClick)
        onClick();
}

void ClickableLabel::lookAndFeelChanged()
{
    juce::Label::lookAndFeelChanged();
    // Going back to the text colour here also drops an accent colour left by a hover that ended
    // while the look-and-feel changed.
    setTextColourIndex (textIndex);
}

//==============================================================================
PaneBlockHeader::PaneBlockHeader (const juce::String& titleText)
    : expandedIcon (BrowserIcons::caretDown()),
      collapsedIcon (BrowserIcons::caretRight())
{
    // A placeholder only; resized sets the indent from the header's height.
    expandButton.setEdgeIndent (3);
    title.setText (titleText, juce::dontSendNotification);

    makeButtonBackgroundTransparent (expandButton);
    expandButton.setClickingTogglesState (true);
    expandButton.setWantsKeyboardFocus (false);
    // Starts expanded; no notification is sent, so onExpandedChanged is not called during
    // construction.
    expandButton.setToggleState (true, juce::dontSendNotification);
    // The button toggles itself before onClick runs, so the state passed on is the new one.
    expandButton.onClick = [this]
    {
        if (onExpandedChanged)
            onExpandedChanged (expandButton.getToggleState());
    };

    // The header has no width yet at this point; the grid in resized gives the title its real
    // bounds.
    title.setSize (getWidth(), 20);
    title.setBorderSize ({ 0, 0, 0, 0 });
    title.onClick = [this]
    {
        if (onTitleClicked)
            onTitleClicked();
    };

    addAndMakeVisible (expandButton);
    addAndMakeVisible (title);

    // Drawn before any look-and-feel change arrives, so a header shown on its own has its caret.
    updateCaretImages();
}

PaneBlockHeader::~PaneBlockHeader() = default;

void PaneBlockHeader::lookAndFeelChanged()
{
    updateCaretImages();
}

void PaneBlockHeader::updateCaretImages()
{
    // The hover tint is a strong contrast to the accent, so the caret visibly changes under the
    // mouse.
    const auto normal = theme->getColour (accentIndex);
    const auto hover = normal.contrasting (0.95f);

    const auto collapsed = BrowserIcons::tinted (*collapsedIcon, normal);
    const auto collapsedHover = BrowserIcons::tinted (*collapsedIcon, hover);
    const auto expanded = BrowserIcons::tinted (*expandedIcon, normal);
    const auto expandedHover = BrowserIcons::tinted (*expandedIcon, hover);

    // Hover and pressed share the hover image; no disabled images are given.
    expandButton.setImages (collapsed.get(), collapsedHover.get(), collapsedHover.get(), nullptr,
                            expanded.get(), expandedHover.get(), expandedHover.get(), nullptr);
}

void PaneBlockHeader::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The caret's padding scales with the header, for example a 40 px header gives a 9 px indent.
    expandButton.setEdgeIndent (juce::roundToInt ((float) h * 0.225f));

    const auto font = getLookAndFeel().getLabelFont (title);
    // The title asks for its text width, rounded up, plus half the height as padding; for example
    // 57.2 px of text in a 20 px header asks for 58 + 10 = 68 px.
    const auto wanted = (int) std::ceil (font.getStringWidthFloat (title.getText())) + h / 2;

    float sideColumns = 0.0f;

    for (const auto* columns : { &leftColumns, &rightColumns })
        for (const auto& column : *columns)
            sideColumns += column.getSize();

    // Room left for the title after the square caret column and the owners' fixed columns. The
    // title column is clamped between 0 and this room, so a narrow header truncates the title
    // instead of pushing the caret out.
    const auto room = w - h - (int) std::ceil (sideColumns);

    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    grid.templateRows.add (Track (juce::Grid::Fr (1)));
    grid.templateColumns.addArray (leftColumns);
    grid.templateColumns.add (Track (juce::Grid::Px (juce::jmax (0, juce::jmin (wanted, room)))));

    // Without right widgets a flexible column takes the slack, so the caret stays at the right
    // edge; an empty grid item fills that column below.
    if (rightColumns.isEmpty())
        grid.templateColumns.add (Track (juce::Grid::Fr (1)));
    else
        grid.templateColumns.addArray (rightColumns);

    // The caret column is as wide as the header is high, so the caret is square.
    grid.templateColumns.add (Track (juce::Grid::Px (h)));

    // Items must follow the columns' order: left items, title, right items or the filler, caret.
    grid.items.addArray (leftItems);
    grid.items.add (juce::GridItem (title));

    if (rightItems.isEmpty())
        grid.items.add (juce::GridItem());
    else
        grid.items.addArray (rightItems);

    grid.items.add (juce::GridItem (expandButton));
    grid.performLayout (getLocalBounds());
}

//==============================================================================
ActivityButton::ActivityButton()
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted),
      onIcon (BrowserIcons::switchOn()),
      offIcon (BrowserIcons::switchOff())
{
    // The switch starts on and toggles itself on click without taking keyboard focus.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
    setToggleState (true, juce::dontSendNotification);
    makeButtonBackgroundTransparent (*this);
    setEdgeIndent (0);
    // Called here so the images exist before any look-and-feel change arrives.
    lookAndFeelChanged();
}

ActivityButton::~ActivityButton() = default;

void ActivityButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();

    // A colour set on the button wins; without our look-and-feel the icon takes the accent.
    const auto colour = findRegisteredColour (*this, GuiColourIds::activityIcon,
                                              juce::SharedResourcePointer<GlobalGuiTheme>()->getColour (accentIndex));

    const auto off = BrowserIcons::tinted (*offIcon, colour);
    const auto on = BrowserIcons::tinted (*onIcon, colour);
    // Each state uses one image for normal, hover and pressed, so the switch does not react to
    // hovering.
    setImages (off.get(), off.get(), off.get(), nullptr, on.get(), on.get(), on.get(), nullptr);
}

//==============================================================================
ActivityHeader::ActivityHeader (const juce::String& titleText)
    : PaneBlockHeader (titleText)
{
    // The switch column and a flexible filler column are added in resized, matching these two
    // items.
    rightItems.add (juce::GridItem (activityButton));
    rightItems.add (juce::GridItem());
    addAndMakeVisible (activityButton);
    activityButton.onClick = [this] { activityChanged(); };
    // Syncs the title's link state with the switch's initial on state; onActivityChanged is still
    // empty at this point.
    activityChanged();
}

ActivityHeader::~ActivityHeader() = default;

void ActivityHeader::activityChanged()
{
    // The title is a link exactly while the switch is on; the repaint shows the change at once.
    title.clickable = activityButton.getToggleState();
    title.repaint();

    if (onActivityChanged)
        onActivityChanged (*this);
}

void ActivityHeader::resized()
{
    const auto h = getHeight();
    // The switch is square at the header's height, with 15 % of that height as padding.
    activityButton.setEdgeIndent (juce::roundToInt ((float) h * 0.15f));
    activityButton.setSize (h, h);

    using Track = juce::Grid::TrackInfo;
    // The right columns are rebuilt on every resize, before the base layout reads them, so
    // repeated resizes never add extra columns.
    rightColumns.clearQuick();
    rightColumns.add (Track (juce::Grid::Px (activityButton.getWidth())));
    rightColumns.add (Track (juce::Grid::Fr (1)));

    PaneBlockHeader::resized();
}
