#pragma once

#include "browser/PaneHeaders.h"
#include "framework/content/FilterDesign.h"
#include "gui/GlobalGuiTheme.h"
#include "gui/LookAndFeelVariants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class FilterComp;

/**
    One tag as a small rounded button with three states: on, off, or mixed (some of the selected
    items carry it). A left click cycles the state and updates the owner's lists; a right click
    opens the owner's tag menu. A button starts unset and ignores clicks until the owner gives it
    a state.
*/
class FilterTagComp : public juce::TextButton
{
public:
    enum State { unset = -1, mixed = 0, on = 1, off = 2 };

    FilterTagComp (FilterComp& owner, const juce::String& tag);
    ~FilterTagComp() override;

    [[nodiscard]] juce::String getTag() const   { return getButtonText(); }
    [[nodiscard]] int getState() const noexcept  { return state; }
    [[nodiscard]] bool isLocked() const noexcept { return locked; }

    /** Sets the state and the one it is compared with; the click cycle restarts from there. */
    void setStates (int newState, int newInitialState);
    void setLocked (bool shouldBeLocked);
    void setShowIcons (bool show);

    /** 16 high, as wide as the text (plus the icon box while icons show). */
    void sizeToFit();

    [[nodiscard]] const juce::Drawable& getChangedIcon() const noexcept  { return *changedIcon; }
    [[nodiscard]] const juce::Drawable& getLockedIcon() const noexcept   { return *lockedIcon; }

    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void updateIcons();
    void cycleState();

    FilterComp& owner;
    int state = unset;
    int initialState = unset;
    int cycleStart = unset;
    bool showIcons = false;
    bool locked = false;
    juce::Rectangle<float> iconBox;
    std::unique_ptr<juce::Drawable> changedIcon, lockedIcon;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagComp)
};

/** The "Any" / "All" switch of a tag group: its toggle state is the group's all-flag. */
class FilterTagsOperatorComp : public juce::Component
{
public:
    FilterTagsOperatorComp (FilterComp& owner, TagGroup& group);
    ~FilterTagsOperatorComp() override;

    /** 17 high; the two words around a 17-pixel switch. */
    void sizeToFit();

    juce::DrawableButton switchButton { "AnyAllButton", juce::DrawableButton::ImageFitted };
    juce::Label anyLabel { {}, "Any" };
    juce::Label allLabel { {}, "All" };

    void lookAndFeelChanged() override;
    void resized() override;

private:
    void updateLabels();

    FilterComp& owner;
    TagGroup& group;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    std::unique_ptr<juce::Drawable> onImage, offImage;
    juce::Colour iconColour { 0xff000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTagsOperatorComp)
};

/**
    One tag group: its title with a thin rule after it, the Any/All switch at the top right (when
    the owner shows it) and the tags as buttons that wrap into rows. The group's name is "Unassigned"
    when it has none; that title never reacts. The group lives in the owner's model, which rebuilds
    this component whenever it changes.
*/
class FilterGroupComp : public juce::Component
{
    // First, so that it outlives every child drawn with it.
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    TagButtonLAF tagLookAndFeel;
    FilterComp& owner;
    TagGroup& group;

public:
    static constexpr int titleHeight = 17;
    static constexpr int tagHeight = 16;
    static constexpr int rowStep = 21;
    static constexpr int gap = 5;

    FilterGroupComp (FilterComp& owner, TagGroup& group);
    ~FilterGroupComp() override;

    [[nodiscard]] TagGroup& getGroup() noexcept                 { return group; }
    [[nodiscard]] const juce::OwnedArray<FilterTagComp>& getTagButtons() const noexcept { return tagButtons; }
    [[nodiscard]] FilterTagComp* findTagButton (const juce::String& tag) const;

    void rebuildTags();

    /** When set, the title is a link that opens the owner's group menu. */
    void setEditable (bool shouldBeEditable);
    [[nodiscard]] bool isEditable() const noexcept  { return editable; }

    /** Gives every tag button its state from the lists (exact comparison), then lays out. */
    void updateTagStates (bool enabled, bool showIcons, const juce::StringArray& onTags,
                          const juce::StringArray& mixedTags, const juce::StringArray& lockedTags,
                          const juce::StringArray& initialOnTags, const juce::StringArray& initialMixedTags);

    void setLayoutWidth (int newWidth);
    [[nodiscard]] int getLayoutWidth() const noexcept  { return width; }
    /** Places switch, title and tag rows, and takes the height they need. */
    void layoutTags();

    void paint (juce::Graphics&) override;

    ClickableLabel title;
    FilterTagsOperatorComp anyAllSwitch;

private:
    juce::OwnedArray<FilterTagComp> tagButtons;
    int width = 0;
    bool editable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterGroupComp)
};
