/*
 * Shows a filter design as a vertical stack of group components and lets the user edit that design
 * through popup menus and name prompts. Each rebuild makes one FilterGroupComp per entry of
 * model.groups, and each of those holds a reference into the model, so the model must change only
 * through rebuildGroups or be followed by it. An edit runs in order: a menu answers asynchronously
 * with an id, a handler either edits the model or opens a prompt, and alertWindowClosed applies
 * the prompt's text. After each applied edit the groups are rebuilt and a name-only callback
 * fires. While a menu is open, group components being replaced are kept in retiredGroupComps until
 * it answers.
 */
#include "browser/FilterComp.h"

#include "framework/content/ContentSource.h"
#include "framework/parameters/Preset.h"
#include "gui/GuiUtilities.h"
#include "gui/windows/NameInputFilters.h"

namespace
{
    constexpr int groupGap = 5;
    constexpr int okCode = Orv::AlertWindow::ok;
}

FilterComp::FilterComp()
{
    updateAll();
}

FilterComp::~FilterComp()
{
    // Prompts first: they answer nobody once their caller is going.
    newGroupPrompt.reset();
    newTagPrompt.reset();
    renameGroupPrompt.reset();
    renameTagPrompt.reset();
}

//==============================================================================
void FilterComp::rebuildGroups()
{
    // The old component this pointed at is about to be hidden or deleted below.
    menuGroup = nullptr;

    // A menu may be showing on one of the components: it stays alive until the menu answers.
    if (menuShowing)
    {
        // Hidden components remain children of this component until retiredGroupComps is cleared,
        // at which point their deletion detaches them.
        for (auto* comp : groupComps)
            comp->setVisible (false);

        while (! groupComps.isEmpty())
            retiredGroupComps.add (groupComps.removeAndReturn (groupComps.size() - 1));
    }
    else
    {
        retiredGroupComps.clear();
        groupComps.clear();
    }

    // Each new component refers to its TagGroup inside model.groups, so these must be recreated
    // whenever that array changes.
    for (auto& group : model.groups)
    {
        auto* comp = groupComps.add (std::make_unique<FilterGroupComp> (*this, group));
        updateGroupComp (*comp);
        addAndMakeVisible (comp);
    }

    updateLayout();
}

void FilterComp::updateAll()
{
    // Only states, flags and visibility are refreshed; no components are created or deleted here.
    for (auto* comp : groupComps)
        updateGroupComp (*comp);

    updateLayout();
}

void FilterComp::updateGroupComp (FilterGroupComp& groupComp)
{
    const auto& name = groupComp.getGroup().name;
    // A group is editable only when editing is switched on, it has a name, and the fixed design
    // has no group of that name.
    const auto editable = editableGroups && name.isNotEmpty() && fixedDesign.findGroup (name) == nullptr;

    // Called only on a change, because setEditable always lays the group out again.
    if (editable != groupComp.isEditable())
        groupComp.setEditable (editable);

    groupComp.updateTagStates (tagsEnabled, showStateIcons, onTags, mixedTags, lockedTags, initialOnTags, initialMixedTags);
    // The Any/All switch is only for groups of two or more tags; a group with a single tag never
    // shows it.
    groupComp.anyAllSwitch.setVisible (showOperators && groupComp.getGroup().tags.size() > 1);
}

void FilterComp::setTagStates (bool enabled, bool showIcons, const juce::StringArray& on,
                               const juce::StringArray& mixed, const juce::StringArray& locked)
{
    tagsEnabled = enabled;
    showStateIcons = showIcons;
    // The initial copies are kept so that buttons can show a changed icon once a click moves them
    // away from these states.
    initialOnTags = onTags = on;
    initialMixedTags = mixedTags = mixed;
    lockedTags = locked;
    updateAll();
}

juce::StringArray FilterComp::tagsInState (int state) const
{
    juce::StringArray result;

    for (const auto* comp : groupComps)
    {
        juce::StringArray inGroup;

        // Duplicates are removed within a group but not across groups, so a tag in two groups
        // appears twice.
        for (const auto* button : comp->getTagButtons())
            if (button->getState() == state)
                inGroup.addIfNotAlreadyThere (button->getTag());

        result.addArray (inGroup);
    }

    return result;
}

void FilterComp::setWidth (int newWidth)
{
    if (newWidth != layoutWidth)
    {
        layoutWidth = newWidth;
        updateLayout();
    }
}

// Groups are stacked from the top with a 5 px gap after each one. For example, heights 27 and 48
// place the groups at y 0 and 32, and the total height is 27+5+48+5 = 85.
void FilterComp::updateLayout()
{
    // Placing the groups moves children; that must not start another layout.
    const juce::ScopedValueSetter<bool> layingOutNow (layingOut, true);
    auto y = 0;

    for (auto* comp : groupComps)
    {
        // This may resize the group through layoutTags; the guard above keeps childBoundsChanged
        // from starting a nested layout.
        comp->setLayoutWidth (layoutWidth);

        comp->setTopLeftPosition (0, y);
        y += comp->getHeight() + groupGap;
    }

    setSize (layoutWidth, y);
}

void FilterComp::childBoundsChanged (juce::Component*)
{
    // A group that resizes itself, for example after updateTagStates, makes the stack be placed
    // again.
    if (! layingOut)
        updateLayout();
}

FilterGroupComp* FilterComp::findGroupComp (const juce::String& groupName) const
{
    for (auto* comp : groupComps)
        if (comp->getGroup().name == groupName)
            return comp;

    return nullptr;
}

//==============================================================================
bool FilterComp::isFixedGroup (const juce::String& groupName) const
{
    // The unnamed group counts as fixed, so its group menu never allows anything.
    return groupName.isEmpty() || fixedDesign.findGroup (groupName) != nullptr;
}

bool FilterComp::isUserTag (const juce::String& tag) const
{
    // A user tag is any tag that appears in no fixed group.
    return fixedDesign.findGroupContainingTag (tag) == nullptr;
}

juce::PopupMenu FilterComp::createTagMenu (const juce::String& tag)
{
    const auto userTag = isUserTag (tag);
    const auto* holder = model.findGroupContainingTag (tag);
    const auto fixedNames = fixedDesign.getGroupNames();

    juce::PopupMenu moveTo;

    if (userTag)
    {
        // Each target's menu id is moveTagBase plus its index in model.groups, so the group at
        // index 3 answers 103. The unnamed group, the tag's current group and fixed groups are
        // left out.
        for (int i = 0; i < model.groups.size(); ++i)
        {
            const auto& name = model.groups.getReference (i).name;

            if (name.isNotEmpty() && (holder == nullptr || name != holder->name) && ! fixedNames.contains (name))
                moveTo.addItem (moveTagBase + i, name);
        }
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (renameTag, "Rename", userTag);
    menu.addSubMenu ("Move to", moveTo, moveTo.getNumItems() > 0);
    // Removal needs a named group to take the tag out of.
    menu.addItem (removeTag, "Remove", userTag && holder != nullptr && holder->name.isNotEmpty());
    return menu;
}

bool FilterComp::groupMenuAllows (const juce::String& groupName, int result) const
{
    if (isFixedGroup (groupName))
        return false;

    const auto* group = model.findGroup (groupName);
    const auto index = model.getGroupNames().indexOf (groupName);
    const auto numGroups = model.groups.size();
    // This is 1 when the last group is the unnamed one, so that the last named group cannot move
    // below it.
    const auto trailingUnnamed = numGroups > 0 && model.groups.getReference (numGroups - 1).name.isEmpty() ? 1 : 0;

    switch (result)
    {
        case addTag:
        case renameGroup:    return true;
        case removeGroup:    return group != nullptr && group->tags.isEmpty();
        // A user group never moves above the factory groups, nor below the unnamed one.
        case moveGroupUp:    return index > fixedDesign.groups.size();
        // With 5 groups where the last is unnamed, only indices 0 to 2 may move down.
        case moveGroupDown:  return index >= 0 && index < numGroups - 1 - trailingUnnamed;
        default:             return false;
    }
}

juce::PopupMenu FilterComp::createGroupMenu (const juce::String& groupName)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    // These enabled flags are computed when the menu opens; askTagOrGroupName checks them again
    // when the answer arrives.
    menu.addItem (addTag, "Add tag", groupMenuAllows (groupName, addTag));
    menu.addSeparator();
    menu.addItem (renameGroup, "Rename", groupMenuAllows (groupName, renameGroup));
    menu.addItem (removeGroup, "Remove", groupMenuAllows (groupName, removeGroup));
    menu.addSeparator();
    menu.addItem (moveGroupUp, "Move up", groupMenuAllows (groupName, moveGroupUp));
    menu.addItem (moveGroupDown, "Move down", groupMenuAllows (groupName, moveGroupDown));
    return menu;
}

void FilterComp::showMenu (juce::PopupMenu menu, juce::Component& target, bool tagMenu)
{
    // While this is set, rebuildGroups keeps the menu's target alive instead of deleting it.
    menuShowing = true;

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withDeletionCheck (*this),
                        [safeThis = juce::Component::SafePointer<FilterComp> (this), tagMenu] (int result)
    {
        // JUCE answers 0 when this component died meanwhile.
        if (safeThis == nullptr)
            return;

        // The menu is gone by now: components it may have been shown on can go too.
        safeThis->menuShowing = false;
        // A dismissed menu answers 0, which matches no choice in either handler, so nothing else
        // happens.
        safeThis->retiredGroupComps.clear();

        if (tagMenu)
            safeThis->askRenameTag (result);
        else
            safeThis->askTagOrGroupName (result);
    });
}

void FilterComp::showTagMenu (FilterTagComp& tag)
{
    if (! tagMenusEnabled)
        return;

    // Stored because the menu answers later, after the button may have been rebuilt.
    currentTag = tag.getTag();
    showMenu (createTagMenu (currentTag), tag, true);
}

void FilterComp::showGroupMenu (FilterGroupComp& groupComp)
{
    currentGroupName = groupComp.getGroup().name;
    menuGroup = &groupComp;
    // The menu is anchored to the title, and the group's name is kept for the asynchronous answer.
    showMenu (createGroupMenu (currentGroupName), groupComp.title, false);
}

//==============================================================================
void FilterComp::openPrompt (std::unique_ptr<Orv::InputTextWindow>& slot, const juce::String& title,
                             const juce::String& message, const juce::String& text,
                             const juce::StringArray& existingNames, const juce::String& existsMessage)
{
    // Any prompt already open in this slot is closed before the new one replaces it.
    slot.reset();
    // Passing this as the caller routes the prompt's result to alertWindowClosed.
    slot = std::make_unique<Orv::InputTextWindow> (this, title, message, text, existingNames, existsMessage,
                                                   std::make_unique<TagAndGroupNamesInputFilter>());
    slot->show (this);
}

void FilterComp::askNewGroup()
{
    const auto names = model.getGroupNames();
    // The proposed name is one not already used by a group, and typing an existing group name is
    // refused with the given message.
    openPrompt (newGroupPrompt, "New Group", "Enter name:", makeUniqueName (names, "My Group"), names, "Group already exists.");
}

void FilterComp::askRenameTag (int result)
{
    // The model may have changed while the menu was showing; factory tags stay as they are.
    if (! isUserTag (currentTag) || model.findGroupContainingTag (currentTag) == nullptr)
        return;

    if (result == renameTag)
    {
        openPrompt (renameTagPrompt, "Rename Tag", "Enter new name:", currentTag, allTagsOf (model), "Tag already exists.");
    }
    else if (result == removeTag)
    {
        // A tag of the unnamed group has no group to leave.
        if (auto* holder = model.findGroupContainingTag (currentTag); holder->name.isNotEmpty())
        {
            holder->tags.removeString (currentTag, true);
            rebuildGroups();

            if (onTagMoved)
                onTagMoved (*this, currentTag, {});
        }
    }
    else if (result >= moveTagBase)
    {
        // The index comes from the menu id; it is checked again because the model may have shrunk
        // meanwhile.
        const auto index = result - moveTagBase;

        if (index >= model.groups.size())
            return;

        auto& target = model.groups.getReference (index);

        if (target.name.isEmpty() || fixedDesign.getGroupNames().contains (target.name))
            return;

        // The name is copied so that the callback does not depend on the referenced array element
        // after the move and the rebuild.
        const auto targetName = target.name;

        if (model.moveTagToGroup (currentTag, target))
        {
            rebuildGroups();

            if (onTagMoved)
                onTagMoved (*this, currentTag, targetName);
        }
    }
}

void FilterComp::askTagOrGroupName (int result)
{
    // Cleared because any rebuild that follows replaces the component it pointed at.
    menuGroup = nullptr;

    // The model may have changed while the menu was showing.
    if (! groupMenuAllows (currentGroupName, result))
        return;

    switch (result)
    {
        case renameGroup:
            openPrompt (renameGroupPrompt, "Rename group", "Enter new name:", currentGroupName, model.getGroupNames(), "Group already exists.");
            break;

        case removeGroup:
            // The group's index is found from its pointer's distance to the start of the array.
            // groupMenuAllows has just confirmed that the group exists.
            model.groups.remove ((int) (model.findGroup (currentGroupName) - model.groups.begin()));
            rebuildGroups();

            if (onGroupRemoved)
                onGroupRemoved (*this, currentGroupName);

            break;

        case moveGroupUp:
        case moveGroupDown:
            if (model.moveGroup (currentGroupName, result == moveGroupUp ? -1 : 1))
            {
                rebuildGroups();

                if (onGroupMoved)
                    onGroupMoved (*this, currentGroupName);
            }
            break;

        case addTag:
            // Duplicates are checked against every tag in the model, not only the tags of this
            // group.
            openPrompt (newTagPrompt, "New Tag", "Enter name:", makeUniqueName (allTagsOf (model), "My Tag"), allTagsOf (model),
                        "Tag already exists.");
            break;

        default:
            break;
    }
}

void FilterComp::alertWindowClosed (Orv::AlertWindow* window, int code)
{
    // The window pointer decides which prompt closed. Text is read before reset because reset
    // destroys the window.
    const auto ok = code == okCode;

    if (window != nullptr && window == newGroupPrompt.get())
    {
        const auto name = newGroupPrompt->getText();
        newGroupPrompt.reset();

        if (ok && model.addGroup (name, {}, false))
        {
            rebuildGroups();

            if (onGroupAdded)
                onGroupAdded (*this);
        }
    }
    else if (window != nullptr && window == newTagPrompt.get())
    {
        const auto text = newTagPrompt->getText();
        newTagPrompt.reset();
        // On cancel an empty list is passed on, and the text may hold several tags.
        const auto tags = ok ? splitTags (text) : juce::StringArray();

        // A tag already in another group stays there: held twice, the saved filter would lose a group.
        if (addTagsToGroup (model, tags, currentGroupName))
        {
            rebuildGroups();

            if (onTagAdded)
                onTagAdded (*this, text);
        }
    }
    else if (window != nullptr && window == renameTagPrompt.get())
    {
        const auto newName = renameTagPrompt->getText();
        // The name is copied before the prompt closes, since a later menu may change currentTag.
        const auto oldName = currentTag;
        renameTagPrompt.reset();

        if (ok)
        {
            if (auto* group = model.findGroupContainingTag (oldName); group != nullptr && replaceTag (group->tags, oldName, newName))
            {
                rebuildGroups();

                if (onTagRenamed)
                    onTagRenamed (*this, oldName, newName);
            }
        }
    }
    else if (window != nullptr && window == renameGroupPrompt.get())
    {
        const auto newName = renameGroupPrompt->getText();
        // The name is copied in the same way for a rename of a group.
        const auto oldName = currentGroupName;
        renameGroupPrompt.reset();

        if (ok)
        {
            if (auto* group = model.findGroup (oldName))
            {
                group->name = newName;
                rebuildGroups();

                if (onGroupRenamed)
                    onGroupRenamed (*this, oldName, newName);
            }
        }
    }

    // Runs after every close, including windows that match no prompt.
    grabKeyboardFocus();
}
