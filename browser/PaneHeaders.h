#pragma once

#include "gui/GlobalGuiTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A label that can act as a link: while clickable (and enabled, parents included) it takes the
    accent colour under the mouse and reports a press through onClick. Otherwise a plain label.
*/
class ClickableLabel : public juce::Label
{
public:
    explicit ClickableLabel (const juce::String& text);
    ~ClickableLabel() override;

    std::function<void()> onClick;
    bool clickable = false;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

private:
    [[nodiscard]] bool reactsToMouse() const  { return clickable && isEnabled(); }
    void setTextColourIndex (int themeIndex);

    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};

/**
    The collapsible header of a pane section: extra widgets, the title, more widgets, then a caret
    button at the right end that expands or collapses the section. The header only reports the
    caret's state (its toggle state: on = expanded); the owner shows or hides the section.
*/
class PaneBlockHeader : public juce::Component
{
public:
    explicit PaneBlockHeader (const juce::String& titleText);
    ~PaneBlockHeader() override;

    std::function<void (bool expanded)> onExpandedChanged;
    /** Only while the title is clickable. */
    std::function<void()> onTitleClicked;

    /** Widgets before and after the title, with their grid columns; filled by owners. */
    juce::Array<juce::GridItem> leftItems;
    juce::Array<juce::Grid::TrackInfo> leftColumns;
    juce::Array<juce::GridItem> rightItems;
    juce::Array<juce::Grid::TrackInfo> rightColumns;

    juce::DrawableButton expandButton { {}, juce::DrawableButton::ImageFitted };
    ClickableLabel title { {} };

    [[nodiscard]] bool isExpanded() const  { return expandButton.getToggleState(); }

    void lookAndFeelChanged() override;
    void resized() override;

private:
    void updateCaretImages();

    std::unique_ptr<juce::Drawable> expandedIcon, collapsedIcon;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaneBlockHeader)
};

/** A two-state image button drawn as an on/off switch in the look-and-feel's icon colour. */
class ActivityButton : public juce::DrawableButton
{
public:
    ActivityButton();
    ~ActivityButton() override;

    void lookAndFeelChanged() override;

private:
    std::unique_ptr<juce::Drawable> onIcon, offIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActivityButton)
};

/**
    A section header with a switch right after the title that turns the section's function on and
    off. The title is a link exactly while the switch is on.
*/
class ActivityHeader : public PaneBlockHeader
{
public:
    explicit ActivityHeader (const juce::String& titleText);
    ~ActivityHeader() override;

    /** After a click on the switch; read the state from activityButton. */
    std::function<void (ActivityHeader&)> onActivityChanged;

    ActivityButton activityButton;

    [[nodiscard]] bool isActive() const  { return activityButton.getToggleState(); }

    void resized() override;

private:
    void activityChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActivityHeader)
};

/** Sets the colour ids a borderless image button draws its background with to transparent. */
void makeButtonBackgroundTransparent (juce::Component& button);
