/*
 * Lays out and drives a content browser window: a scrolling left pane with source and filter
 * editors, a centre results list with a search row in the title bar, and a right pane showing the
 * current item's details or a hovered expansion. The constructor makes the user and settings
 * folders, takes the factory tag design, wires every child's callbacks through wirePanes and then
 * adds the sources. Source changes pass through sourcesChanged into refresh, which rebuilds the
 * tag design, the result list and the item details. Tag design edits are stored in pendingDesign
 * and reach the filter editor and item details through filterDesignUpdate's callback,
 * deliverFilterDesign. open remembers the current item so a cancelled close can reselect it, and
 * getState and setState carry pane widths, expanded sections, search text and toggles.
 */
#include "browser/ContentBrowser.h"

#include "framework/content/ExpansionContent.h"
#include "framework/content/PackageContent.h"
#include "framework/content/UserPathContent.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/ContentTypes.h"
#include "framework/core/PluginFolders.h"
#include "gui/EmbeddedResources.h"
#include "gui/FrontWindow.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

namespace
{
    // Grid row height in pixels for each pane header in resized; paneTopMargin is added to a
    // pane's row and also used as that item's top margin, so the pane keeps its own height below
    // the gap.
    constexpr int paneHeaderHeight = 22;
    constexpr float paneTopMargin = 6.6f;
    // Indices passed to the theme's getColour for the grip, the top-bar toggle highlight, the list
    // background and the pane divider lines.
    constexpr int themeGripColour = 1;
    constexpr int themeTopBarHighlight = 30;
    constexpr int themeListBackground = 26;
    constexpr int themePaneLine = 12;

    // The title-bar toggles recolour the black drawings themselves.
    std::unique_ptr<juce::Drawable> embeddedIcon (const char* name)
    {
        // A missing or unparsable resource yields an empty path instead of null, so each button
        // built from it always receives a drawable.
        if (auto icon = createDrawableFromSvg (EmbeddedResources::get (name)))
            return icon;

        return std::make_unique<juce::DrawablePath>();
    }

    // Two columns of three dots, 128 x 512.
    std::unique_ptr<juce::Drawable> gripIcon()
    {
        // Six circles of radius 20, at x 40 and 88 and y 176, 256 and 336; unlike embeddedIcon, a
        // parse failure here returns null, which lookAndFeelChanged checks.
        juce::String dots;

        for (const auto x : { 40, 88 })
            for (const auto y : { 176, 256, 336 })
                dots << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"20\"/>";

        const auto svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 128 512\">" + dots + "</svg>";
        return createDrawableFromSvg (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
    }

    // Each call copies, so the normal and hover images built from one grip drawing can carry
    // different colours.
    std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& icon, juce::Colour colour)
    {
        auto copy = icon.createCopy();
        copy->replaceColour (juce::Colours::black, colour);
        return copy;
    }

}

//==============================================================================
ContentBrowser::Resizer::Resizer (int& widthSourceToUse, std::function<void (int, int)> onDragToUse)
    : widthSource (widthSourceToUse), onDrag (std::move (onDragToUse))
{
    // The grip works only as a drag handle: it never toggles or takes focus, and all four
    // background and outline colours are transparent so only its dots show.
    grip.setClickingTogglesState (false);
    grip.setWantsKeyboardFocus (false);

    for (const auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                           (int) GuiColourIds::buttonOutline, (int) GuiColourIds::buttonOutlineOn })
        grip.setColour (id, juce::Colours::transparentBlack);

    // Runs once here so the grip has images before the theme ever changes.
    lookAndFeelChanged();
    // The resizer listens to the grip's mouse events so drags that start on the grip reach
    // mouseDown and mouseDrag; the destructor removes the listener again.
    grip.addMouseListener (this, false);
    addAndMakeVisible (grip);
}

ContentBrowser::Resizer::~Resizer()
{
    grip.removeMouseListener (this);
}

void ContentBrowser::Resizer::mouseDown (const juce::MouseEvent&)
{
    // Each drag reports the whole offset since the press against this saved width, so rounding
    // does not build up. Example: start 240 and a drag 30 pixels right gives the left pane 270 and
    // the right pane 210, since the right resizer subtracts the offset.
    startWidth = widthSource;
}

void ContentBrowser::Resizer::mouseDrag (const juce::MouseEvent& e)
{
    const auto delta = juce::roundToInt (e.position.x - e.mouseDownPosition.x);

    if (onDrag)
        onDrag (startWidth, delta);
}

void ContentBrowser::Resizer::lookAndFeelChanged()
{
    const auto icon = gripIcon();

    if (icon == nullptr)
        return;

    // The hover image uses a strongly contrasting shade of the same theme colour and also serves
    // as the pressed image; setImages keeps its own copies, so the local drawables may go out of
    // scope.
    const auto normal = recoloured (*icon, theme->getColour (themeGripColour));
    const auto over = recoloured (*icon, theme->getColour (themeGripColour).contrasting (0.95f));
    grip.setImages (normal.get(), over.get(), over.get());
}

void ContentBrowser::Resizer::resized()
{
    // The grip is a square one and a half times the resizer's width, centred on it: a resizer 8
    // wide gets a 12 by 12 grip.
    const auto size = juce::roundToInt (getWidth() * 1.5);
    grip.setSize (size, size);
    grip.setCentrePosition (getWidth() / 2, getHeight() / 2);
}

//==============================================================================
ContentBrowser::WindowTopBarButton::WindowTopBarButton (std::unique_ptr<juce::Drawable> icon)
    : IconButton (std::move (icon), nullptr, false)
{
    // White while off; the on colour comes from the theme in lookAndFeelChanged, which is also
    // called here so the button is coloured before it is first shown.
    setColour (GuiColourIds::iconButtonIcon, juce::Colours::white);
    setClickingTogglesState (true);
    lookAndFeelChanged();
}

ContentBrowser::WindowTopBarButton::~WindowTopBarButton() = default;

void ContentBrowser::WindowTopBarButton::lookAndFeelChanged()
{
    setColour (GuiColourIds::iconButtonIconOn, theme->getColour (themeTopBarHighlight));
    IconButton::lookAndFeelChanged();
}

//==============================================================================
juce::Component* ContentBrowser::FocusTraverser::getEditedTextEditor() const
{
    // Only the author and description editors count as open text editors; any other mode, tags
    // editing included, returns null and lets callers fall back to the list and search pair.
    switch (browser.itemInfo.getEditMode())
    {
        case ItemInfo::authorMode:       return &browser.itemInfo.authorEditor;
        case ItemInfo::descriptionMode:  return &browser.itemInfo.descriptionEditor;
        default:                         return nullptr;
    }
}

// An open text editor traps focus. Otherwise the results list leads to the search field and
// anything else, null included, leads back to the list.
juce::Component* ContentBrowser::FocusTraverser::getNextComponent (juce::Component* current)
{
    if (auto* editor = getEditedTextEditor())
        return editor;

    if (current == &browser.resultsList)
        return &browser.searchInput;

    return &browser.resultsList;
}

juce::Component* ContentBrowser::FocusTraverser::getPreviousComponent (juce::Component* current)
{
    // With only two stops, going back is the same as going forward.
    return getNextComponent (current);
}

// Inside the item details, focus defaults only to an open text editor, otherwise to nothing; for
// the browser itself it goes where the next step would go from nothing.
juce::Component* ContentBrowser::FocusTraverser::getDefaultComponent (juce::Component* parent)
{
    if (parent == &browser.itemInfo)
        return getEditedTextEditor();

    if (parent == &browser)
        return getNextComponent (nullptr);

    return nullptr;
}

// While a text edit is open it is the single member of the focus order.
std::vector<juce::Component*> ContentBrowser::FocusTraverser::getAllComponents (juce::Component*)
{
    if (auto* editor = getEditedTextEditor())
        return { editor };

    return { &browser.resultsList, &browser.searchInput };
}

//==============================================================================
ContentBrowser::ContentBrowser (BasePlugin& pluginToUse, int kind, const juce::String& firstWord,
                                const juce::String& secondWord, const juce::String& plural)
    : ContentBrowserActions (pluginToUse, kind),
      filtersEditor (pluginToUse.getContentSettingsFolder (kind).getChildFile ("User.filter")),
      pinnedOnlyButton (embeddedIcon ("Pin.svg")),
      favouritesOnlyButton (embeddedIcon ("Heart.svg")),
      leftResizer (leftPaneWidth, [this] (int start, int delta) { setPaneWidth (leftPaneWidth, start + delta); }),
      rightResizer (rightPaneWidth, [this] (int start, int delta) { setPaneWidth (rightPaneWidth, start - delta); }),
      contentName (pluginToUse.getContentTypeName (kind)),
      userFolder (pluginToUse.getUserContentFolder (kind)),
      settingsFolder (pluginToUse.getContentSettingsFolder (kind)),
      pluralWord (plural)
{
    kindWords = { firstWord, secondWord };

    // A folder that cannot be made leaves a browser that still lists what it finds.
    (void) userFolder.createDirectory();
    (void) settingsFolder.createDirectory();

    setInsets ({ 0, 0, 0, 0 });
    setBorderThickness (1);
    setWindowTitle (contentName);

    // Can be null or a non-package source; in both cases the dynamic_cast below fails and
    // factoryDesign keeps its initial value.
    auto* factory = plugin.getFactoryContent (kind);

    // The factory tag design is given to both the filter editor and the item details, so both
    // start from the same groups.
    if (! ContentTypes::getFlag (plugin, kind, ContentTypes::ignoreFactoryFilter))
    {
        if (auto* package = dynamic_cast<PackageContent*> (factory))
        {
            factoryDesign = package->getFactoryFilter();
            filtersEditor.setFactoryDesign (factoryDesign);
            itemInfo.setFactoryDesign (factoryDesign);
        }
    }

    userSource = plugin.getUserContent (kind);

    // Callbacks are wired before any source is added or activated below, so they are in place for
    // those steps.
    wirePanes();

    sourcesSeparator.setInsets ({ 9, 0, 9, 0 });
    // Hidden until showSourcePanes, so the reduced browser cannot collapse its filter pane.
    filterHeader.expandButton.setVisible (false);

    leftPaneContent.addAndMakeVisible (filterHeader);
    leftPaneContent.addAndMakeVisible (filtersEditor);
    // Lets componentMovedOrResized run a new layout when the filter editor changes its own height.
    filtersEditor.addComponentListener (this);
    leftPaneViewport.setWantsKeyboardFocus (false);
    // false: the viewport shows leftPaneContent without owning it, since it is a member of the
    // browser.
    leftPaneViewport.setViewedComponent (&leftPaneContent, false);
    leftPaneViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (leftPaneViewport);

    // Tile mode lays the sources out as the strip the reduced browser shows over the list;
    // showSourcePanes switches to list mode instead.
    sourcesManager.tileMode = true;
    sourcesManager.rebuildItems();

    for (auto* child : std::initializer_list<juce::Component*> { &leftResizer, &rightResizer, &sourcesManager, &searchInput,
                                                                 &resultsList, &itemInfo })
        addAndMakeVisible (child);

    for (auto* button : { &pinnedOnlyButton, &favouritesOnlyButton })
    {
        addAndMakeVisible (button);
        // Either toggle reruns the search, since both narrow the results.
        button->onClick = [this] { updateResults(); };
    }

    for (auto* button : { &okButton, &cancelButton })
    {
        addAndMakeVisible (button);
        // The destructor sets this back to null, so the buttons never hold a look-and-feel that is
        // being destroyed.
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setWantsKeyboardFocus (false);
    }

    okButton.onClick = [this] { close (true); };
    cancelButton.onClick = [this] { close (false); };

    // The user source is the one rewrite jobs may target; factory and user sources are listed
    // first, then the kind's folders, then the extra sources.
    sourcesManager.setRewritableSource (userSource);
    sourcesManager.addSources ({ factory, userSource });

    juce::Array<ContentSource*> folders;

    for (auto* folder : plugin.getContentSourcesOfKind (kind))
        folders.add (folder);

    sourcesManager.addSources (folders);
    addExtraSources();

    // The first listed source starts active.
    if (! sourcesManager.getSources().isEmpty())
        sourcesManager.setSourceActive (sourcesManager.getSources().getFirst(), true);

    itemInfo.setTagDesign (filtersEditor.getShownDesign());
    applyAccentButtonColours (okButton, getTheme());

    // The reduced browser keeps the sources as a strip; all other kinds get the full source and
    // filter panes.
    if (! plugin.usesReducedBrowser (kind))
        showSourcePanes();
}

ContentBrowser::~ContentBrowser()
{
    // A running job may be using the panes below.
    cancelJob();
    // Dropping the chooser cancels it and its pending callback; the expansion panel is released
    // here too.
    folderChooser.reset();
    expansionInfo.reset();
    filtersEditor.removeComponentListener (this);

    for (auto* button : { &okButton, &cancelButton })
        button->setLookAndFeel (nullptr);
}

void ContentBrowser::wirePanes()
{
    // Double-clicking an item accepts it like OK, and a rename is passed on to the plugin only for
    // a real item.
    resultsList.onSelectionChanged = [this] { itemSelectionChanged(); };
    resultsList.onItemDoubleClicked = [this] (ContentItem*) { close (true); };
    resultsList.onItemRenamed = [this] (ContentItem* item, const juce::String&)
    {
        if (item != nullptr)
            plugin.setContentNameText (item->name, contentKind);
    };
    resultsList.onDeleteConfirmed = [this] { startDeleteJob(); };

    itemInfo.onEditModeChanged = [this] { editModeChanged(); };

    wireFilterComp (itemInfo.tagEditor);
    wireFilterComp (filtersEditor.filterComp);
    itemInfo.tagEditor.onTagAdded = [this] (const FilterComp& comp, juce::StringRef tag) { itemInfoTagAdded (comp, tag); };
    // A tag added in the filter pane only stores the design, while one added in the item details
    // also switches the tag on for the edited items.
    filtersEditor.filterComp.onTagAdded = [this] (const FilterComp& comp, juce::StringRef) { storeUserFilterDesign (comp); };

    filtersEditor.onSaveFailed = [this] (const juce::File& file, const juce::String& reason) { showSaveFailure (file, reason); };
    filtersEditor.onOldFileKeptAside = [this] (const juce::File& file, const juce::File& keptAs) { showOldFileKeptAside (file, keptAs); };
    filtersEditor.onUnusableFileKept = [this] (const juce::File& file) { showUnusableFileKept (file); };
    // A freshly loaded user filter is both stored as the shown design and reported as a content
    // change.
    filtersEditor.onUserFilterLoaded = [this]
    {
        storeUserFilterDesign (filtersEditor.filterComp);
        notifyContentChanged();
    };
    filtersEditor.onFilterChanged = [this]
    {
        updateResults();
        notifyContentChanged();
    };

    sourcesHeader.onExpandedChanged = [this] (bool expanded)
    {
        sourcesManager.setVisible (expanded);
        resized();
    };
    sourcesHeader.onTitleClicked = [this]
    {
        // The title click only offers the menu while sample paths are enabled;
        // showAddSamplesPathMenu checks the flag again.
        if (samplePathsEnabled)
            showAddSamplesPathMenu();
    };
    filterHeader.onExpandedChanged = [this] (bool expanded)
    {
        filtersEditor.setVisible (expanded);
        resized();
    };
    filterHeader.onTitleClicked = [this] { showAddGroupMenu(); };
    filterHeader.onActivityChanged = [this] (ActivityHeader& header) { filtersEditor.setActive (header.isActive()); };

    searchInput.onSearchChanged = [this] { updateResults(); };
    // Finishing a search moves focus on to the next sibling, and losing focus reports the new
    // search text as a content change.
    searchInput.onSearchFinished = [this] { moveKeyboardFocusToSibling (true); };
    searchInput.onSearchFocusLost = [this] { notifyContentChanged(); };

    // The two flags of sourcesChanged tell whether activation or content changed; an added or
    // removed source sets neither.
    sourcesManager.onSourcesAdded = [this] { sourcesChanged (false, false); };
    sourcesManager.onSourceRemoved = [this] (ContentSource* source) { sourceRemovedFromPane (source); };
    sourcesManager.onSourceActivated = [this] (ContentSource*) { sourcesChanged (true, false); };
    sourcesManager.onSourceContentChanged = [this] { sourcesChanged (false, true); };
    sourcesManager.onRewriteRequested = [this] (ContentSource* source) { startRewriteJob (source); };
    sourcesManager.onViewModeChanged = [this] (bool) { resized(); };
    sourcesManager.onSourcelessItemClicked = [this]
    {
        if (onSourcelessItemClicked)
            onSourcelessItemClicked (*this);
    };
    sourcesManager.onExpansionHovered = [this] (ExpansionContent* expansion) { showExpansion (expansion); };

    // Focus and design delivery both go through these requests rather than happening where they
    // are triggered.
    focusListRequest.setCallback ([this] { resultsList.grabKeyboardFocus(); });
    filterDesignUpdate.setCallback ([this] { deliverFilterDesign(); });
}

void ContentBrowser::wireFilterComp (FilterComp& comp)
{
    // Both tag editors share these handlers: group edits only store the design, while a renamed
    // tag is also rewritten in the items that carry it.
    comp.onTagRenamed = [this] (const FilterComp& c, juce::StringRef oldName, juce::StringRef newName)
    {
        tagRenamed (c, oldName, newName);
    };
    comp.onTagMoved = [this] (const FilterComp& c, juce::StringRef, juce::StringRef group) { tagMoved (c, group); };
    comp.onGroupAdded = [this] (const FilterComp& c) { storeUserFilterDesign (c); };
    comp.onGroupRenamed = [this] (const FilterComp& c, juce::StringRef, juce::StringRef) { storeUserFilterDesign (c); };
    comp.onGroupMoved = [this] (const FilterComp& c, juce::StringRef) { storeUserFilterDesign (c); };
    comp.onGroupRemoved = [this] (const FilterComp& c, juce::StringRef) { storeUserFilterDesign (c); };
}

void ContentBrowser::notifyContentChanged()
{
    if (onContentChanged)
        onContentChanged (*this);
}

//==============================================================================
void ContentBrowser::addExtraSources()
{
    sourcesManager.addSources (plugin.getExtraContentSources (contentKind));
}

// Only user folders can be removed, and any other source returns false. A folder the pane lists
// goes through the pane so its views drop it first; one it does not list is removed from the
// plugin's paths by name.
bool ContentBrowser::removeSource (ContentSource* source)
{
    auto* folder = dynamic_cast<UserPathContent*> (source);

    if (folder == nullptr)
        return false;

    // The pane lets every view go of the folder before it deletes it.
    if (sourcesManager.getSources().contains (source))
        return sourcesManager.removeSource (source);

    return plugin.removeUserContentPath (folder->name);
}

void ContentBrowser::sourceRemovedFromPane (ContentSource* source)
{
    // The source may be deleted next: nothing may name it afterwards.
    if (itemAtOpen.source == source)
        itemAtOpen = {};

    if (expansionInfo != nullptr && static_cast<ContentSource*> (&expansionInfo->getSource()) == source)
        expansionInfo.reset();

    // The pane deletes a user folder once this returns.
    dropSourceFromViews (source);
    sourcesChanged (false, false);
}

void ContentBrowser::showExpansion (ExpansionContent* expansion)
{
    // Hovering the expansion that is already shown does nothing, so repeated hover events do not
    // rebuild its panel.
    if (expansion == nullptr || (expansionInfo != nullptr && &expansionInfo->getSource() == expansion))
        return;

    expansionInfo = std::make_unique<ExpansionInfo> (*expansion);
    addAndMakeVisible (*expansionInfo);
    // The new child is told of the look-and-feel at once, since it was created after the browser
    // last received one.
    expansionInfo->sendLookAndFeelChange();
    resized();
}

void ContentBrowser::sourcesChanged (bool activationChanged, bool contentChanged)
{
    // While busy, nothing is refreshed or reported, and the two flags are dropped rather than kept
    // for later.
    if (isBusy())
        return;

    refresh();
    notifyContentChanged();

    if (activationChanged)
        sourceActivationChanged();

    if (contentChanged)
        sourceContentChanged();
}

//==============================================================================
void ContentBrowser::refresh()
{
    // Starts from the factory groups merged with the user's groups. Example: content tags a, b, c
    // against model tags a, b share 2 of 3, so one is missing; the model then gains the ungrouped
    // tags and is queued. The second test compares counts only, queueing a new design when the
    // shown one has more tags than the content carries.
    auto model = factoryDesign;
    mergeUserGroups (model, filtersEditor.getUserDesign());

    const auto contentTags = sourcesManager.getAllTags();
    const auto modelTags = allTagsOf (model);
    const auto missing = commonStrings (modelTags, contentTags).size() < contentTags.size();

    if (missing || allTagsOf (filtersEditor.getShownDesign()).size() > contentTags.size())
    {
        addUngroupedTags (model, contentTags, {});
        pendingDesign = model;
        filterDesignUpdate.triggerUpdate();
    }

    // The filter state is cut down to the tags the shown design still has, then each tag's state
    // is refreshed from the content.
    filtersEditor.applyState (filtersEditor.getStateDesign().restrictedTo (filtersEditor.getShownDesign()));
    filtersEditor.refreshTagStates();

    updateResults();

    juce::Array<ContentItem*> all;

    for (auto* source : sourcesManager.getSources())
        all.addArray (source->getAllItems());

    // The item that was current stays current if it is still shown, matched by key rather than by
    // pointer; otherwise the first shown item is used, or none when nothing is shown.
    const auto shown = itemInfo.findShownItems (all);
    const ContentItem* current = shown.isEmpty() ? nullptr : shown.getFirst();

    for (auto* item : shown)
        if (ContentItemKey::of (item) == ContentItemKey::of (itemInfo.getCurrentItem()))
            current = item;

    itemInfo.showItems (current, shown);

    // nameToSelect is used once: it is cleared whether or not the user source has an item of that
    // name.
    if (nameToSelect.isNotEmpty())
    {
        if (userSource != nullptr)
            if (auto* item = userSource->findItem (nameToSelect))
                resultsList.selectItem (item, true, true);

        nameToSelect.clear();
    }

    resized();
}

void ContentBrowser::updateResults()
{
    // With search disabled, the text and both toggles are ignored and only the filter design
    // narrows the results.
    const auto design = filtersEditor.getFilterDesign();

    if (searchEnabled)
        resultsList.setItems (sourcesManager.findItems (design, searchInput.getText(), favouritesOnlyButton.getToggleState(),
                                                        pinnedOnlyButton.getToggleState()));
    else
        resultsList.setItems (sourcesManager.findItems (design, {}, false, false));
}

void ContentBrowser::storeUserFilterDesign (const FilterComp& comp)
{
    // Clears every group's all flag in a copy before queueing it, leaving the editor's own model
    // unchanged.
    auto copy = comp.model;

    for (auto& group : copy.groups)
        group.all = false;

    pendingDesign = copy;
    filterDesignUpdate.triggerUpdate();
}

void ContentBrowser::deliverFilterDesign()
{
    // Only a changed design is pushed to the filter editor; the item details always receive
    // pendingDesign.
    if (filtersEditor.getShownDesign() != pendingDesign)
    {
        filtersEditor.setShownDesign (pendingDesign);
        // Differs when the write failed and the stored groups came back.
        pendingDesign = filtersEditor.getShownDesign();
    }

    itemInfo.setTagDesign (pendingDesign);
}

void ContentBrowser::tagRenamed (const FilterComp& comp, const juce::String& oldName, const juce::String& newName)
{
    // Rewrites the tag on every item that carries it, source by source; the item's tags in memory
    // change only when its source accepts the write, so an item whose write fails keeps the old
    // name.
    for (auto* source : sourcesManager.getSources())
    {
        for (auto* item : source->getAllItems())
        {
            if (! item->info.tags.contains (oldName))
                continue;

            auto tags = item->info.tags;
            replaceTag (tags, oldName, newName);

            if (source->setItemTags (item->name, tags))
                item->info.tags = tags;
        }
    }

    storeUserFilterDesign (comp);
}

// A tag moved to the empty group name first brings back the ungrouped tags found in the content.
// The loop then stops at the first group without a name and removes it only if it has no tags.
void ContentBrowser::tagMoved (const FilterComp& comp, const juce::String& group)
{
    auto copy = comp.model;

    for (auto& g : copy.groups)
        g.all = false;

    if (group.isEmpty())
        addUngroupedTags (copy, sourcesManager.getAllTags(), {});

    for (int i = 0; i < copy.groups.size(); ++i)
    {
        if (copy.groups.getReference (i).name.isEmpty())
        {
            if (copy.groups.getReference (i).tags.isEmpty())
                copy.groups.remove (i);

            break;
        }
    }

    pendingDesign = copy;
    filterDesignUpdate.triggerUpdate();
}

void ContentBrowser::itemInfoTagAdded (const FilterComp& comp, const juce::String& tag)
{
    storeUserFilterDesign (comp);

    // The new tag is meant for the items being edited: show it switched on.
    auto& editor = itemInfo.tagEditor;
    // Reapplies the states with the new tag added to the state 1 list and the state 0 list as it
    // was, plus the locked tags.
    auto on = editor.tagsInState (1);

    // Only applies while the tags are being edited, and a tag already in the state 1 list is left
    // alone.
    if (itemInfo.getEditMode() != ItemInfo::tagsMode || on.contains (tag))
        return;

    on.add (tag);
    editor.setTagStates (true, true, on, editor.tagsInState (0), itemInfo.getLockedTags());
}

//==============================================================================
void ContentBrowser::itemSelectionChanged()
{
    // Any expansion panel closes so the right pane returns to the item details; the selected item
    // is then loaded and the load's result is ignored.
    expansionInfo.reset();

    if (auto* item = resultsList.getCurrentItem())
        if (item->source != nullptr)
            (void) item->source->loadItemByName (item->name);

    resized();
    resultsList.ensureCurrentVisible();
}

// Steps from the end of a range selection if there is one, else from the current item. A reference
// not among the shown keys starts at index 0; otherwise the index is clamped. Example: 5 shown,
// current at index 4, step 1 gives jlimit (0, 4, 5) = 4, the current item, so nothing changes and
// false is returned.
bool ContentBrowser::selectShownItem (int step)
{
    const auto shown = resultsList.getShownKeys();

    if (shown.isEmpty())
        return false;

    auto reference = ContentItemKey::of (resultsList.getRangeEndItem());

    if (reference.isEmpty())
        reference = resultsList.getCurrentKey();

    const auto at = shown.indexOf (reference);
    const auto index = at < 0 ? 0 : juce::jlimit (0, shown.size() - 1, at + step);
    const auto& key = shown.getReference (index);

    if (key == resultsList.getCurrentKey())
        return false;

    // The key is looked up again, so an item removed since the list was built gives false.
    auto* item = key.find();
    return item != nullptr && resultsList.selectItem (item, true, true);
}

bool ContentBrowser::selectPreviousItem()  { return selectShownItem (-1); }
bool ContentBrowser::selectNextItem()      { return selectShownItem (1); }

//==============================================================================
void ContentBrowser::open (bool asOverlay, juce::Component* overlayOwner)
{
    // Remembered so a cancelled close can reselect this item.
    itemAtOpen = resultsList.getCurrentKey();

    // Without a pop-up layer to show it in, the browser opens in place.
    openedAsOverlay = asOverlay && FrontWindow::findFrontWindow (overlayOwner) != nullptr;

    if (openedAsOverlay)
        FrontWindow::showCentred (overlayOwner, this);
    else
        setVisible (true);

    // The list takes focus through the request, and the current item is scrolled into view.
    focusListRequest.triggerUpdate();
    resultsList.ensureCurrentVisible();

    if (onOpen)
        onOpen (*this);
}

void ContentBrowser::close (bool accepted)
{
    // Visible rather than showing: a browser left open while the host's window is closed
    // still closes.
    if (! isVisible())
        return;

    // The item may have been renamed, deleted or had its source removed since: look it up again.
    if (! accepted && sourcesManager.getSources().contains (itemAtOpen.source))
        if (auto* item = itemAtOpen.find())
            resultsList.selectItem (item, true, true);

    // editModeChanged only moves focus while the browser is visible, so hiding first keeps a
    // cancelled edit from pulling focus back into the closed browser.
    setVisible (false);
    unfocusAllComponents();

    // An open edit ends uncommitted, at once: a posted click would reach a hidden pane later.
    if (itemInfo.getEditMode() != ItemInfo::viewMode)
        itemInfo.cancelEditMode (itemInfo.getEditMode());

    if (onClose)
        onClose (*this, accepted);
}

void ContentBrowser::editModeChanged()
{
    // While any edit runs, every other control is disabled, so the edit can only end through the
    // item details; focus then follows into the details or back to the list.
    const auto editing = itemInfo.getEditMode() != ItemInfo::viewMode;
    resultsList.setEditView (editing);

    for (auto* c : std::initializer_list<juce::Component*> { &sourcesManager, &filtersEditor, &resultsList, &searchInput,
                                                             &pinnedOnlyButton, &favouritesOnlyButton, &okButton, &cancelButton })
        c->setEnabled (! editing);

    if (isVisible())
    {
        if (editing)
            itemInfo.grabKeyboardFocus();
        else
            resultsList.grabKeyboardFocus();
    }

    // paint draws the list background at half opacity while the list is disabled, so the enabled
    // state change needs a repaint.
    repaint();
}

void ContentBrowser::showSourcePanes()
{
    // Switches the sources from the reduced strip to a list inside the left pane, with its own
    // header, and shows the filter pane's expand button.
    sourcePanesShown = true;
    sourcesManager.listMode = true;
    sourcesManager.tileMode = false;
    sourcesManager.header.setVisible (false);
    sourcesManager.rebuildItems();
    filterHeader.expandButton.setVisible (true);

    for (auto* c : std::initializer_list<juce::Component*> { &sourcesHeader, &sourcesManager, &sourcesSeparator })
        leftPaneContent.addAndMakeVisible (c);

    resized();
}

//==============================================================================
void ContentBrowser::showAddGroupMenu()
{
    // The SafePointer and the deletion check guard the asynchronous result: a browser deleted
    // while the menu is open gets no call.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "Add group");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&filterHeader).withDeletionCheck (*this),
                        [safe = SafePointer<ContentBrowser> (this)] (int result)
                        {
                            if (safe != nullptr && result == 1)
                                safe->filtersEditor.filterComp.askNewGroup();
                        });
}

void ContentBrowser::showAddSamplesPathMenu()
{
    // Checked here as well as in the title-click handler, so this path can never open the menu
    // while sample paths are off.
    if (! samplePathsEnabled)
        return;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "Add Samples Path");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&sourcesHeader).withDeletionCheck (*this),
                        [safe = SafePointer<ContentBrowser> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->samplesPathMenuChosen (result);
                        });
}

void ContentBrowser::samplesPathMenuChosen (int result)
{
    if (result != 1)
        return;

    auto onChosen = [safe = SafePointer<ContentBrowser> (this)] (const juce::File& folder)
    {
        if (safe != nullptr)
            safe->addSamplesPath (folder);
    };

    // A chooseFolder hook, when set, replaces the built-in file chooser; both report through
    // onChosen.
    if (chooseFolder)
    {
        chooseFolder (onChosen);
        return;
    }

    // The chooser starts at the desktop, or at the home folder when there is no desktop directory.
    auto start = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);

    if (! start.isDirectory())
        start = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Owned by the browser: deleting the browser cancels the chooser and its callback.
    folderChooser = std::make_unique<juce::FileChooser> ("Choose folder", start, "*");
    folderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [onChosen] (const juce::FileChooser& chooser) { onChosen (chooser.getResult()); });
}

void ContentBrowser::addSamplesPath (const juce::File& folder)
{
    // A cancelled choice gives an empty File, and anything that is not a directory is ignored.
    if (folder != juce::File() && folder.isDirectory())
        sourcesManager.addUserFolder (folder);
}

//==============================================================================
juce::ValueTree ContentBrowser::getState()
{
    // Search text and the toggles are written only when set, so setState reads the missing ones as
    // empty and false; the expanded flags are always written.
    juce::ValueTree tree (stateType);
    tree.setProperty ("name", contentName, nullptr);
    tree.setProperty ("leftPane", leftPaneWidth, nullptr);
    tree.setProperty ("rightPane", rightPaneWidth, nullptr);
    tree.setProperty ("sourcesExpanded", sourcesHeader.isExpanded(), nullptr);
    tree.setProperty ("filtersExpanded", filterHeader.isExpanded(), nullptr);
    tree.setProperty ("tagsExpanded", itemInfo.tagsHeader.isExpanded(), nullptr);
    tree.setProperty ("authorExpanded", itemInfo.authorHeader.isExpanded(), nullptr);
    tree.setProperty ("descExpanded", itemInfo.descriptionHeader.isExpanded(), nullptr);

    if (searchInput.getText().isNotEmpty())
        tree.setProperty ("search", searchInput.getText(), nullptr);

    if (pinnedOnlyButton.getToggleState())
        tree.setProperty ("pinned", true, nullptr);

    if (favouritesOnlyButton.getToggleState())
        tree.setProperty ("favorite", true, nullptr);

    tree.appendChild (sourcesManager.getState(), nullptr);
    tree.appendChild (filtersEditor.getState(), nullptr);
    return tree;
}

void ContentBrowser::setState (const juce::ValueTree& tree)
{
    // A tree of another type or for another content name is ignored as a whole.
    if (! tree.isValid() || ! tree.hasType (stateType) || tree["name"].toString() != contentName)
        return;

    // Stored search text is truncated to maxSearchLength before being shown.
    searchInput.setText (tree["search"].toString().substring (0, maxSearchLength), true);
    pinnedOnlyButton.setToggleState ((bool) tree["pinned"], juce::dontSendNotification);
    favouritesOnlyButton.setToggleState ((bool) tree["favorite"], juce::dontSendNotification);

    const auto sourcesState = tree.getChildWithName ("SourcesManager");

    if (sourcesState.isValid())
        sourcesManager.setState (sourcesState);

    const auto filtersState = tree.getChildWithName (FiltersEditor::stateType);

    if (filtersState.isValid())
    {
        filtersEditor.setState (filtersState);
        // Sending the notification lets the header's activity callback pass the restored state on
        // to the filter editor.
        filterHeader.activityButton.setToggleState (filtersEditor.isActive(), juce::sendNotification);
    }

    // refresh runs before the widths and expanded flags below, which then relayout with the
    // content already rebuilt.
    refresh();

    // Stored widths go through setPaneWidth, so out-of-range values are clamped.
    for (auto [property, width] : { std::pair<const char*, int*> { "leftPane", &leftPaneWidth },
                                    std::pair<const char*, int*> { "rightPane", &rightPaneWidth } })
        if (tree.hasProperty (property))
            setPaneWidth (*width, (int) tree[property]);

    // A missing expanded flag defaults to true; sendNotification makes the headers' expand
    // callbacks show or hide their panes.
    for (auto [property, button] : { std::pair<const char*, juce::Button*> { "sourcesExpanded", &sourcesHeader.expandButton },
                                     { "filtersExpanded", &filterHeader.expandButton },
                                     { "tagsExpanded", &itemInfo.tagsHeader.expandButton },
                                     { "authorExpanded", &itemInfo.authorHeader.expandButton },
                                     { "descExpanded", &itemInfo.descriptionHeader.expandButton } })
        button->setToggleState ((bool) tree.getProperty (property, true), juce::sendNotification);

    resized();
}

//==============================================================================
void ContentBrowser::setName (const juce::String& newName)
{
    // Names the kind in the view state only: the window keeps its title.
    contentName = newName;
}

void ContentBrowser::lookAndFeelChanged()
{
    WindowComponent::lookAndFeelChanged();
    // Reapplied after the base class takes the new theme, since the accent colours come from it.
    applyAccentButtonColours (okButton, getTheme());
}

std::unique_ptr<juce::ComponentTraverser> ContentBrowser::createKeyboardFocusTraverser()
{
    return std::make_unique<FocusTraverser> (*this);
}

bool ContentBrowser::keyPressed (const juce::KeyPress& key)
{
    // Escape and Return only act when opened as an overlay; in place, returning false leaves them
    // to other handlers.
    if (! openedAsOverlay)
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        cancelButton.triggerClick();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        okButton.triggerClick();
        return true;
    }

    return false;
}

void ContentBrowser::buttonClicked (juce::Button* button)
{
    // The title bar's close button accepts, like OK.
    if (button == &getCloseButton())
        close (true);
}

juce::File ContentBrowser::getExportFolder() const
{
    return plugin.getFolders().getTemporaryFolder();
}

void ContentBrowser::setPaneWidth (int& width, int newWidth)
{
    // Example: with a range of 150 to 400, a drag to 500 gives 400; a relayout follows each
    // change.
    width = juce::jlimit (minPaneWidth, maxPaneWidth, newWidth);
    resized();
}

bool ContentBrowser::isRightPaneShown() const
{
    // The right pane shows for an expansion panel, or for the item details when enabled and an
    // item is current.
    return (showItemInfo && itemInfo.hasCurrentItem()) || expansionInfo != nullptr;
}

//==============================================================================
void ContentBrowser::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // layingOut breaks the loop where resized sets the filter editor's width, its height changes,
    // and this listener would call resized again.
    if (&component == &filtersEditor && wasResized && ! layingOut)
        resized();
}

void ContentBrowser::resized()
{
    // No layout while the browser has no size.
    if (getWidth() < 1 || getHeight() < 1)
        return;

    // The layout itself sizes the filter pane.
    const juce::ScopedValueSetter<bool> layingOutNow (layingOut, true);

    WindowComponent::resized();

    const auto content = getContentArea();
    const auto cx = content.getX(), cy = content.getY(), cw = content.getWidth(), ch = content.getHeight();
    const auto rightShown = isRightPaneShown();
    const auto leftShown = showFilters;

    leftPaneViewport.setVisible (leftShown);
    leftResizer.setVisible (leftShown);
    rightResizer.setVisible (rightShown);
    itemInfo.setVisible (rightShown && expansionInfo == nullptr);

    // Margins inside the content area: 16 at the sides, 9 above the panes, 13 above the list and 5
    // below it.
    auto x = cx + 16;
    const auto top = cy + 9;
    const auto paneHeight = juce::jmax (0, ch - 19);
    const auto splitterHeight = juce::jmax (0, ch - 9);
    auto listTop = cy + 13;
    const auto listBottom = cy + ch - 5;
    auto centreRight = cx + cw - 16;

    if (leftShown)
    {
        const auto width = leftPaneWidth;
        leftPaneViewport.setBounds (x, top, width, paneHeight);
        leftResizer.setBounds (x + width + 1, top, splitterWidth, splitterHeight);
        // The centre column starts past the left pane plus a 13-pixel gap: a 240-wide pane moves x
        // from cx + 16 to cx + 269.
        x += width + 13;

        // The scroll bar's thickness is always reserved, so contents do not reflow when the bar
        // appears.
        const auto innerWidth = juce::jmax (0, width - leftPaneViewport.getScrollBarThickness());

        // The source list is reflowed only when its width actually changes.
        if (sourcePanesShown && sourcesManager.isVisible() && sourcesManager.paneWidth != innerWidth)
        {
            sourcesManager.paneWidth = innerWidth;
            sourcesManager.layoutItems();
        }

        filtersEditor.setWidth (innerWidth);

        juce::Grid grid;
        using Track = juce::Grid::TrackInfo;
        grid.templateColumns = { Track (juce::Grid::Fr (1)) };

        const auto addRow = [&grid] (juce::Component& c, float height, float topMargin)
        {
            grid.templateRows.add (Track (juce::Grid::Px (height)));
            grid.items.add (juce::GridItem (c).withMargin ({ topMargin, 0, 0, 0 }));
        };

        if (sourcePanesShown)
        {
            addRow (sourcesHeader, paneHeaderHeight, 0);

            if (sourcesManager.isVisible())
                addRow (sourcesManager, (float) sourcesManager.getHeight() + paneTopMargin, paneTopMargin);

            const auto separatorInsets = sourcesSeparator.getInsets();
            addRow (sourcesSeparator, (float) (separatorInsets.getTop() + 1 + separatorInsets.getBottom()), 0);
        }

        addRow (filterHeader, paneHeaderHeight, 0);

        if (filtersEditor.isVisible())
            addRow (filtersEditor, (float) filtersEditor.getHeight() + paneTopMargin, paneTopMargin);

        // The grid is laid out over the viewport's height, but leftPaneContent is then sized to
        // end at the last pane, so the viewport scrolls when the panes are taller.
        grid.performLayout ({ 0, 0, innerWidth, leftPaneViewport.getHeight() });

        const auto bottom = filtersEditor.isVisible() ? filtersEditor.getBottom() : filterHeader.getBottom();
        leftPaneContent.setSize (innerWidth, bottom);
    }

    if (rightShown)
    {
        // The right pane sits flush with the content's right edge, with its resizer and a 13-pixel
        // gap to its left ending the centre column.
        const auto rightX = cx + cw - rightPaneWidth;
        if (expansionInfo != nullptr)
            expansionInfo->setBounds (rightX, top, rightPaneWidth, paneHeight);
        else
            itemInfo.setBounds (rightX, top, rightPaneWidth, paneHeight);

        rightResizer.setBounds (rightX - 13, top, splitterWidth, splitterHeight);
        centreRight = rightX - 13;
    }

    // The reduced browser shows its sources as a strip over the list.
    if (leftShown && ! sourcePanesShown)
    {
        // In the reduced browser the sources strip spans the centre column and pushes the list
        // down by its height plus 9.
        if (sourcesManager.paneWidth != centreRight - x)
        {
            sourcesManager.paneWidth = centreRight - x;
            sourcesManager.layoutItems();
        }

        sourcesManager.setTopLeftPosition (x, listTop);
        listTop += sourcesManager.getHeight() + 9;
    }

    resultsList.setBounds (x, listTop, juce::jmax (0, centreRight - x), juce::jmax (0, listBottom - listTop));

    // The search row starts past the left pane, or past the list's column width when there is no
    // left pane, plus three quarters of the row height, and is centred vertically in the title
    // bar.
    const auto rowX = (leftShown ? leftPaneWidth : resultsList.columnWidth) + juce::roundToInt (searchRowHeight * 0.75);
    searchRowBounds = { rowX, (getTitleBarHeight() - searchRowHeight) / 2, resultsList.getWidth(), searchRowHeight };

    juce::Grid row;
    using Track = juce::Grid::TrackInfo;
    // Columns: a 300-pixel search field, a 10-pixel gap, two 25-pixel toggles and the rest left
    // empty.
    row.templateColumns = { Track (juce::Grid::Px (300)), Track (juce::Grid::Px (10)), Track (juce::Grid::Px (25)),
                            Track (juce::Grid::Px (25)), Track (juce::Grid::Fr (1)) };
    row.templateRows = { Track (juce::Grid::Fr (1)) };
    row.items = { juce::GridItem (searchInput), juce::GridItem(), juce::GridItem (pinnedOnlyButton),
                  juce::GridItem (favouritesOnlyButton), juce::GridItem() };
    row.performLayout (searchRowBounds);

    repaint();
}

void ContentBrowser::paint (juce::Graphics& g)
{
    WindowComponent::paint (g);

    const auto b = getBorderThickness();
    const auto top = getTitleBarHeight() + b;
    const auto bottom = getHeight() - 2 * b;
    // The centre background spans from the left pane's right edge to the right pane's left edge,
    // or to the inner border when no right pane shows.
    const auto left = showFilters ? leftPaneViewport.getRight() : 0;
    const auto right = itemInfo.isVisible() ? itemInfo.getX()
                     : expansionInfo != nullptr ? expansionInfo->getX() : getWidth() - b;
    auto& colours = getTheme();

    g.setColour (colours.getColour (themeListBackground).withAlpha ((juce::uint8) (resultsList.isEnabled() ? 255 : 128)));
    g.fillRect (left, top, right - left, bottom - top);

    // With no height there are no divider lines to draw.
    if (top >= bottom)
        return;

    g.setColour (colours.getColour (themePaneLine));

    if (showFilters)
        g.fillRect (left, top, 1, bottom - top);

    // The divider is drawn one pixel inside the right pane's left edge.
    if (itemInfo.isVisible() || expansionInfo != nullptr)
        g.fillRect (right - 1, top, 1, bottom - top);
}
