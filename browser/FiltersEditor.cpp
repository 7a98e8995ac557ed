/*
 * Keeps four designs: the factory groups, the user groups read from the user filter file, the
 * shown model that merges the two, and the "State" design of switched-on tags. loadUserFilter
 * reads the file and merges it over the factory groups. setShownDesign writes the browser's model
 * back and restores the previous model when the write fails. Tag and operator clicks in filterComp
 * go through stateFromTags to applyState, which trims the choice to shown tags and raises
 * onFilterChanged only on a real change.
 */
#include "browser/FiltersEditor.h"

#include "framework/core/RegularFile.h"

#include <unordered_map>

FiltersEditor::FiltersEditor (const juce::File& userFilterFile)
    : userFilter (userFilterFile)
{
    // setState accepts only a filter named stateDesignName, so the design is named before anything
    // can store it.
    stateDesign.name = stateDesignName;
    loadUserFilter();

    // Both a tag toggle and an Any/All change rebuild the State from filterComp's current model.
    filterComp.onTagStatesChanged = [this] { stateFromTags(); };
    filterComp.onOperatorChanged = [this] { stateFromTags(); };

    filterComp.editableGroups = true;
    filterComp.showOperators = true;
    filterComp.tagMenusEnabled = true;
    // The pane starts with no tag switched on.
    filterComp.setTagStates (true, false, {}, {}, {});
    addAndMakeVisible (filterComp);
}

FiltersEditor::~FiltersEditor() = default;

void FiltersEditor::setFactoryDesign (const FilterDesign& design)
{
    // An equal design returns early, so the user filter file is not read again.
    if (design == factoryDesign)
        return;

    factoryDesign = design;
    filterComp.fixedDesign = factoryDesign;
    // The file is read again against the new factory groups, because both read and merge take
    // factoryDesign.
    loadUserFilter();
}

void FiltersEditor::setShownDesign (const FilterDesign& design)
{
    // This copy is what a failed write puts back.
    const auto stored = shownDesign;

    if (design != shownDesign)
        shownDesign = design;

    // A file that holds no filter is kept from being written on purpose: the groups stay shown
    // for this session and the user is told once. After a failed write the groups shown before go
    // back directly: reloading the file would hand them to the browser, which would deliver them
    // here to be written again.
    if (! saveUserFilter() && userFilter.canWrite())
    {
        shownDesign = stored;
        // The user part is recomputed from the restored model, so userDesign matches what the file
        // still holds.
        userDesign = UserFilterFile::userPartOf (shownDesign, factoryDesign);

        if (onSaveFailed)
            onSaveFailed (userFilter.getFile(), RegularFile::describeLastFailure());
    }
    else if (! userFilter.canWrite())
    {
        // toldUnusableFile is reset on each read, so the user hears of an unusable file once per
        // read, and only when there are user groups to lose.
        if (! toldUnusableFile && ! userDesign.groups.isEmpty() && onUnusableFileKept)
        {
            toldUnusableFile = true;
            onUnusableFileKept (userFilter.getFile());
        }
    }
    else if (userFilter.getKeptAsideFile() != juce::File() && onOldFileKeptAside)
    {
        onOldFileKeptAside (userFilter.getFile(), userFilter.getKeptAsideFile());
    }

    // Switched-on tags whose groups no longer exist drop out of the State here.
    applyState (stateDesign.restrictedTo (shownDesign));
    refreshTagStates();
    showTagGroups();
}

void FiltersEditor::setWidth (int newWidth)
{
    if (newWidth == width)
        return;

    width = newWidth;
    filterComp.setWidth (width);
    filterComp.setTopLeftPosition (0, 0);
    setSize (width, filterComp.getBottom());
    repaint();
}

void FiltersEditor::childBoundsChanged (juce::Component* child)
{
    // When filterComp grows or shrinks with its groups, the editor's height follows its bottom
    // edge.
    if (child == &filterComp)
        setSize (getWidth(), filterComp.getBottom());
}

FilterDesign FiltersEditor::getFilterDesign() const
{
    return active ? stateDesign : FilterDesign();
}

void FiltersEditor::setActive (bool shouldBeActive)
{
    if (shouldBeActive == active)
        return;

    active = shouldBeActive;
    filterComp.setEnabled (active);

    // The active flag changes what getFilterDesign returns, so it counts as a filter change.
    if (onFilterChanged)
        onFilterChanged();
}

juce::ValueTree FiltersEditor::getState() const
{
    juce::ValueTree tree (stateType);
    tree.setProperty ("active", active, nullptr);
    tree.appendChild (stateDesign.toValueTree(), nullptr);
    return tree;
}

void FiltersEditor::setState (const juce::ValueTree& tree)
{
    // A tree of another type changes nothing, not even the active flag.
    if (! tree.isValid() || ! tree.hasType (stateType))
        return;

    const auto filter = tree.getChildWithName ("Filter");

    if (filter.isValid() && filter.getProperty ("name").toString() == stateDesignName)
    {
        applyState (FilterDesign::fromValueTree (filter));
        showTagGroups();
        refreshTagStates();
    }

    // A tree without "active" leaves the editor active.
    setActive (tree.getProperty ("active", true));
}

void FiltersEditor::loadUserFilter()
{
    userDesign = userFilter.read (factoryDesign);
    toldUnusableFile = false;
    const auto merged = UserFilterFile::merge (factoryDesign, userDesign);

    if (merged != shownDesign)
    {
        shownDesign = merged;
        applyState (stateDesign.restrictedTo (shownDesign));
        refreshTagStates();
        showTagGroups();
    }

    // This runs on every load, even when the merged model did not change.
    if (onUserFilterLoaded)
        onUserFilterLoaded();

    // Runs again after the callback, so filterComp shows whatever the designs hold once it
    // returns.
    showTagGroups();
}

bool FiltersEditor::saveUserFilter()
{
    // userDesign follows the shown model whether or not the write succeeds.
    userDesign = UserFilterFile::userPartOf (shownDesign, factoryDesign);
    return userFilter.write (shownDesign, factoryDesign);
}

void FiltersEditor::applyState (FilterDesign design)
{
    design.keepOnlyTagsOf (shownDesign);

    if (design != stateDesign)
    {
        stateDesign = design;

        if (onFilterChanged)
            onFilterChanged();
    }
}

void FiltersEditor::refreshTagStates()
{
    filterComp.setTagStates (true, false, allTagsOf (stateDesign), {}, {});
}

void FiltersEditor::showTagGroups()
{
    auto shown = shownDesign;

    // The first chosen group of each name (ignoring case, as equalsIgnoreCase compares) counts.
    std::unordered_map<juce::String, int> chosenAll;

    for (const auto& chosen : stateDesign.groups)
        chosenAll.emplace (chosen.name.toUpperCase(), chosen.all);

    // For example, a chosen group "Mood" with all set passes that choice to a shown group "MOOD".
    for (auto& group : shown.groups)
        if (const auto found = chosenAll.find (group.name.toUpperCase()); found != chosenAll.end())
            group.all = found->second;

    // Groups are rebuilt only when the model actually differs.
    if (shown != filterComp.model)
    {
        filterComp.model = shown;
        filterComp.rebuildGroups();
    }
}

void FiltersEditor::stateFromTags()
{
    auto chosen = filterComp.model;
    chosen.retainTags (filterComp.onTags, false);
    chosen.name = stateDesignName;
    applyState (chosen);
}
