#pragma once

#include "browser/FilterGroupComp.h"
#include "framework/content/FilterDesign.h"
#include "gui/windows/AlertWindow.h"
#include "gui/windows/InputTextWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    A vertical stack of tag groups, one component per group of its model, with a tag button per
    tag. It serves the tag filter pane (tags switched on and off, Any/All per group) and the item
    information pane (tags of the selected items: on, off or mixed).

    It also edits its model for the user: a tag menu (rename, move to another group, remove from
    its group) and a group menu (add a tag, rename, remove, move up or down), each backed by a name
    prompt. Groups of the fixed design (the factory's) and their tags cannot be edited. After each
    edit it rebuilds its groups and reports the edit through a callback that carries names only;
    it never touches items or files.

    Message thread only.
*/
class FilterComp : public juce::Component,
                   public Orv::AlertWindow::Caller
{
public:
    FilterComp();
    ~FilterComp() override;

    //==============================================================================
    std::function<void()> onTagStatesChanged;
    std::function<void (const FilterComp&, juce::StringRef tag)> onTagAdded;
    std::function<void (const FilterComp&, juce::StringRef oldName, juce::StringRef newName)> onTagRenamed;
    /** The tag now belongs to the group; an empty group name: it left its group. */
    std::function<void (const FilterComp&, juce::StringRef tag, juce::StringRef group)> onTagMoved;
    std::function<void (const FilterComp&)> onGroupAdded;
    std::function<void (const FilterComp&, juce::StringRef oldName, juce::StringRef newName)> onGroupRenamed;
    std::function<void (const FilterComp&, juce::StringRef group)> onGroupMoved;
    std::function<void (const FilterComp&, juce::StringRef group)> onGroupRemoved;
    /** An Any/All switch was clicked; the model holds the new all-flag. */
    std::function<void()> onOperatorChanged;

    //==============================================================================
    /** The groups shown. Group components point into it: call rebuildGroups after assigning. */
    FilterDesign model;
    /** Groups that cannot be edited. */
    FilterDesign fixedDesign;

    bool editableGroups = false;
    bool tagsEnabled = false;
    bool showStateIcons = false;
    bool tagMenusEnabled = false;
    /** Show the Any/All switch of every group of two or more tags. */
    bool showOperators = false;

    /** Tags in state on and mixed; tag clicks keep them current. */
    juce::StringArray onTags, mixedTags;
    /** As the owner last set them; buttons mark a state that differs. */
    juce::StringArray initialOnTags, initialMixedTags;
    juce::StringArray lockedTags;

    //==============================================================================
    void rebuildGroups();
    /** Applies the flags and lists to every group, then lays out. */
    void updateAll();
    void updateGroupComp (FilterGroupComp& groupComp);
    void setTagStates (bool enabled, bool showIcons, const juce::StringArray& on,
                       const juce::StringArray& mixed, const juce::StringArray& locked);
    /** The tags whose button is in the state, group by group; repeated across groups. */
    [[nodiscard]] juce::StringArray tagsInState (int state) const;

    void setWidth (int newWidth);
    [[nodiscard]] int getLayoutWidth() const noexcept  { return layoutWidth; }
    void updateLayout();

    [[nodiscard]] const juce::OwnedArray<FilterGroupComp>& getGroupComps() const noexcept { return groupComps; }
    [[nodiscard]] FilterGroupComp* findGroupComp (const juce::String& groupName) const;

    //==============================================================================
    // Menus. They show asynchronously; the ids they answer with are the results below.

    enum TagMenuResult { renameTag = 1, removeTag = 2, moveTagBase = 100 };
    enum GroupMenuResult { renameGroup = 1, removeGroup = 2, moveGroupUp = 3, moveGroupDown = 4, addTag = 5 };

    [[nodiscard]] juce::PopupMenu createTagMenu (const juce::String& tag);
    [[nodiscard]] juce::PopupMenu createGroupMenu (const juce::String& groupName);

    void showTagMenu (FilterTagComp& tag);
    void showGroupMenu (FilterGroupComp& groupComp);
    void askNewGroup();
    void askRenameTag (int result);
    void askTagOrGroupName (int result);

    /** Prompts opened by the menus; null while closed. */
    [[nodiscard]] Orv::InputTextWindow* getNewGroupPrompt() const noexcept     { return newGroupPrompt.get(); }
    [[nodiscard]] Orv::InputTextWindow* getNewTagPrompt() const noexcept       { return newTagPrompt.get(); }
    [[nodiscard]] Orv::InputTextWindow* getRenameGroupPrompt() const noexcept  { return renameGroupPrompt.get(); }
    [[nodiscard]] Orv::InputTextWindow* getRenameTagPrompt() const noexcept    { return renameTagPrompt.get(); }

    void alertWindowClosed (Orv::AlertWindow* window, int code) override;
    void childBoundsChanged (juce::Component*) override;

private:
    [[nodiscard]] bool isFixedGroup (const juce::String& groupName) const;
    [[nodiscard]] bool isUserTag (const juce::String& tag) const;
    /** Whether the group menu offers the choice for the group now. */
    [[nodiscard]] bool groupMenuAllows (const juce::String& groupName, int result) const;
    void showMenu (juce::PopupMenu menu, juce::Component& target, bool tagMenu);
    void openPrompt (std::unique_ptr<Orv::InputTextWindow>& slot, const juce::String& title,
                     const juce::String& message, const juce::String& text,
                     const juce::StringArray& existingNames, const juce::String& existsMessage);

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    juce::OwnedArray<FilterGroupComp> groupComps;
    // Group components replaced while a menu was showing on one of them; the menu's target stays
    // alive until its answer has come.
    juce::OwnedArray<FilterGroupComp> retiredGroupComps;
    int layoutWidth = 0;
    bool menuShowing = false;
    bool layingOut = false;

    std::unique_ptr<Orv::InputTextWindow> newGroupPrompt, newTagPrompt, renameGroupPrompt, renameTagPrompt;
    FilterGroupComp* menuGroup = nullptr;
    juce::String currentGroupName;
    juce::String currentTag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComp)
};
