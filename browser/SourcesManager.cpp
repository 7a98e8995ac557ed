/*
 * Shows a pane of entries, one per content source plus an "Add" entry, as text buttons in a row or
 * list or as tiles, and keeps the sources' selection in step with clicks, menus and saved state.
 * Sources enter through addSources or addUserFolder and are wired by connectSource: content
 * changes are posted to run later, source changes rebuild the entries. A left click toggles its
 * source through setSourceActive, where user folders exclude the other sources and the prior
 * selection is remembered. A right click opens a menu whose choice returns through
 * sourceMenuChosen. rebuildItems recreates every entry after each change, parking the old ones in
 * retiredItems until the message loop deletes them.
 */
#include "browser/SourcesManager.h"

#include "browser/BrowserIcons.h"
#include "framework/content/ExpansionContent.h"
#include "framework/content/UserPathContent.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/ContentTypes.h"
#include "framework/core/DeveloperSettings.h"
#include "gui/GuiColourIds.h"

#include <unordered_map>
#include <unordered_set>

namespace
{
    constexpr int thumbnailCorner = 4;

    void makeTransparent (juce::Button& button)
    {
        // The ids come from two enums, so each is cast to int to give the initializer list one
        // element type.
        for (const auto id : { (int) juce::TextButton::buttonColourId, (int) juce::TextButton::buttonOnColourId,
                               (int) GuiColourIds::buttonOutline, (int) GuiColourIds::buttonOutlineOn })
            button.setColour (id, juce::Colours::transparentBlack);

        // Clicking an entry leaves the keyboard focus where it was.
        button.setWantsKeyboardFocus (false);
        button.setMouseClickGrabsKeyboardFocus (false);
    }

    juce::Image readThumbnail (ExpansionContent& expansion)
    {
        // Decoded by the image-format detection from the package entry of exactly that name.
        return expansion.getThumbnail();
    }
}

//==============================================================================
SourcesManager::ItemBase::ItemBase (SourcesManager& ownerToUse, ContentSource* sourceToUse)
    : owner (ownerToUse), source (sourceToUse)
{
}

SourcesManager::ItemBase::~ItemBase() = default;

void SourcesManager::ItemBase::applyTextColours (juce::Button& button, juce::Component* alsoOn, bool hovered)
{
    // While hovered both toggle states take theme entry 5; otherwise the off and on colours take
    // different entries, so selected and unselected entries look different only when the mouse is
    // not over them.
    const auto off = theme->getColour (hovered ? 5 : 1);
    const auto on = theme->getColour (hovered ? 5 : 0);

    // TileItem passes itself as alsoOn so its own colours follow the button's; TextItem passes
    // null, which the loop skips.
    for (auto* component : { static_cast<juce::Component*> (&button), alsoOn })
    {
        if (component == nullptr)
            continue;

        component->setColour (juce::TextButton::textColourOffId, off);
        component->setColour (juce::TextButton::textColourOnId, on);
        component->repaint();
    }
}

void SourcesManager::ItemBase::hoverChanged (bool entered)
{
    // Only expansion sources report hover to the owner; other kinds do nothing here.
    if (auto* expansion = dynamic_cast<ExpansionContent*> (source))
    {
        const auto& callback = entered ? owner.onExpansionHovered : owner.onExpansionUnhovered;

        if (callback)
            callback (expansion);
    }
}

void SourcesManager::ItemBase::released (const juce::MouseEvent& event)
{
    if (! getComponent()->isEnabled())
        return;

    // A null source marks the "Add" entry, whose click goes to the owner instead of toggling
    // anything.
    if (source == nullptr)
    {
        if (owner.onSourcelessItemClicked)
            owner.onSourcelessItemClicked();

        return;
    }

    // Left button toggles the source's selection, right button opens its menu; any other button
    // does nothing.
    if (event.mods.isLeftButtonDown())
        owner.setSourceActive (source, ! source->selected);
    else if (event.mods.isRightButtonDown())
        owner.showSourceMenu (*this);
}

//==============================================================================
SourcesManager::TextItem::TextItem (SourcesManager& ownerToUse, ContentSource* sourceToUse)
    : ItemBase (ownerToUse, sourceToUse),
      TextButtonWithIcon (sourceToUse != nullptr ? sourceToUse->getDisplayName() : juce::String ("Add"))
{
    if (auto icon = createIcon (source))
        setIcon (*icon);

    if (source == nullptr)
        fitWidthToText (getHeight());

    // The toggle state only mirrors the source's selection; clicks do not flip it, because a
    // changed selection rebuilds every entry with fresh state.
    setToggleState (source != nullptr && source->selected, juce::dontSendNotification);
    setLookAndFeel (&owner.itemLookAndFeel);
    setToggleable (false);
    iconRatio = 0.55f;
    makeTransparent (*this);
    updateTextColours();
}

void SourcesManager::TextItem::updateTextColours()
{
    applyTextColours (*this, nullptr, isOver());
}

void SourcesManager::TextItem::mouseEnter (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseEnter (event);

    if (isEnabled())
        updateTextColours();

    hoverChanged (true);
}

void SourcesManager::TextItem::mouseExit (const juce::MouseEvent& event)
{
    TextButtonWithIcon::mouseExit (event);

    if (isEnabled())
        updateTextColours();

    hoverChanged (false);
}

void SourcesManager::TextItem::mouseUp (const juce::MouseEvent& event)
{
    // The button has no click action: the release decides, and may rebuild the entries.
    TextButtonWithIcon::mouseUp (event);
    released (event);
}

void SourcesManager::TextItem::lookAndFeelChanged()
{
    TextButtonWithIcon::lookAndFeelChanged();
    updateTextColours();
}

//==============================================================================
SourcesManager::TileItem::TileItem (SourcesManager& ownerToUse, ContentSource* sourceToUse)
    : ItemBase (ownerToUse, sourceToUse)
{
    setSize (tileWidth, tileHeight);
    setLookAndFeel (&owner.itemLookAndFeel);
    setWantsKeyboardFocus (false);

    button.setButtonText (source != nullptr ? source->getDisplayName() : juce::String());
    button.setToggleState (source != nullptr && source->selected, juce::dontSendNotification);

    if (auto* expansion = dynamic_cast<ExpansionContent*> (source))
        thumbnail = readThumbnail (*expansion);
    else if (auto drawing = createIcon (source))
        icon.setDrawable (drawing.get());

    makeTransparent (button);
    // Listening to the button and its children routes hover and release over the label to this
    // tile's handlers.
    button.addMouseListener (this, true);
    addAndMakeVisible (button);

    if (icon.getDrawable() != nullptr)
    {
        addAndMakeVisible (icon);
        // The icon lets clicks fall through to the tile underneath.
        icon.setInterceptsMouseClicks (false, false);
    }

    updateTextColours();
    // Laid out again now that the label text is set, since the label width is fitted to that text.
    resized();
}

SourcesManager::TileItem::~TileItem()
{
    // The listener and the owner's look and feel are detached before the members are destroyed.
    button.removeMouseListener (this);
    setLookAndFeel (nullptr);
}

juce::Colour SourcesManager::TileItem::currentTextColour() const
{
    return button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                      : juce::TextButton::textColourOffId);
}

void SourcesManager::TileItem::updateTextColours()
{
    // Passing true counts the mouse as over the tile while it is over the button child too.
    applyTextColours (button, this, isMouseOverOrDragging (true));
    icon.setColour (currentTextColour());
}

void SourcesManager::TileItem::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
    {
        applyTextColours (button, this, true);
        // On entry the icon takes the on colour, which matches the hovered text colour
        // applyTextColours just set for both states.
        icon.setColour (button.findColour (juce::TextButton::textColourOnId));
    }

    hoverChanged (true);
}

void SourcesManager::TileItem::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
    {
        applyTextColours (button, this, isMouseOverOrDragging (true));
        icon.setColour (currentTextColour());
    }

    hoverChanged (false);
}

void SourcesManager::TileItem::mouseUp (const juce::MouseEvent& event)
{
    released (event);
}

void SourcesManager::TileItem::lookAndFeelChanged()
{
    updateTextColours();
}

void SourcesManager::TileItem::resized()
{
    // The label is fitted to its text at height 20 and centred 10 px above the bottom. The 80 by
    // 80 thumbnail starts at x 20, so its centre is (60, 40), and the 28 px icon at (46, 26)
    // shares that centre.
    const auto labelWidth = getLookAndFeel().getTextButtonWidthToFitText (button, 20);
    button.setSize (labelWidth, 20);
    button.setCentrePosition (getWidth() / 2, getHeight() - 10);
    thumbnailArea = { 20, 0, 80, 80 };

    if (icon.getDrawable() != nullptr)
        icon.setBounds (46, 26, 28, 28);
}

void SourcesManager::TileItem::paint (juce::Graphics& g)
{
    const auto colour = currentTextColour();
    // Insetting by half a pixel puts the 1 px outline on pixel centres: the 80 by 80 area becomes
    // 79 by 79 from (20.5, 0.5); jmax keeps an empty area from getting a negative size.
    const auto area = thumbnailArea.toFloat().translated (0.5f, 0.5f)
                          .withSize (juce::jmax (0.0f, (float) thumbnailArea.getWidth() - 1.0f),
                                     juce::jmax (0.0f, (float) thumbnailArea.getHeight() - 1.0f));

    if (thumbnail.isValid())
    {
        // Unselected thumbnails are drawn at 20% opacity, clipped to the rounded outline.
        if (! button.getToggleState())
            g.setOpacity (0.2f);

        juce::Path clip;
        clip.addRoundedRectangle (area, (float) thumbnailCorner);
        g.reduceClipRegion (clip);
        g.drawImageAt (thumbnail, thumbnailArea.getX(), thumbnailArea.getY());
    }

    // The outline is dimmed to match only when a thumbnail exists and the tile is unselected;
    // otherwise it keeps full alpha.
    g.setColour (colour.withMultipliedAlpha (thumbnail.isValid() && ! button.getToggleState() ? 0.2f : 1.0f));
    g.drawRoundedRectangle (area, (float) thumbnailCorner, 1.0f);
}

//==============================================================================
SourcesManager::SourcesManager (Owner& ownerToUse)
    : owner (ownerToUse),
      plugin (ownerToUse.getPlugin()),
      contentChangedNotification ([this]
      {
          // Sources report content changes through this member, so onSourceContentChanged runs
          // later rather than inside the source's own call.
          if (onSourceContentChanged)
              onSourceContentChanged();
      }),
      retiredDeletion ([this] { retiredItems.clear(); })
{
    addAndMakeVisible (header);
    header.onExpandedChanged = [this] (bool expanded)
    {
        // The entry type depends on tileMode, so every entry has to be rebuilt when it changes.
        tileMode = expanded;
        rebuildItems();

        if (onViewModeChanged)
            onViewModeChanged (expanded);
    };
}

SourcesManager::~SourcesManager()
{
    // Pending deferred calls are cancelled, since their lambdas capture this.
    contentChangedNotification.cancelPendingUpdate();
    retiredDeletion.cancelPendingUpdate();
    removeAlert.reset();

    // The sources outlive the pane; their notifications must not reach it afterwards.
    for (auto* source : sources)
    {
        source->onContentChanged = nullptr;
        source->onSourceChanged = nullptr;
        source->onSaveFailed = nullptr;
    }

    items.clear();
    retiredItems.clear();
}

void SourcesManager::setExportFileAsker (PresetListExporter::FileAsker asker)
{
    exporter = std::make_unique<PresetListExporter> (std::move (asker));
}

bool SourcesManager::isUserFolder (const ContentSource* source)
{
    // A null source never counts as a user folder.
    return source != nullptr && source->getKind() == ContentSource::userFolderKind;
}

std::unique_ptr<juce::Drawable> SourcesManager::createIcon (const ContentSource* source)
{
    // The "Add" entry gets the plus icon; kinds not listed get no icon at all.
    if (source == nullptr)
        return BrowserIcons::plus();

    switch (source->getKind())
    {
        case 0:
        case ContentSource::packageKind:     return BrowserIcons::package();
        case ContentSource::directoryKind:   return BrowserIcons::person();
        case ContentSource::userFolderKind:  return BrowserIcons::framedDot();
        default:                             return {};
    }
}

//==============================================================================
void SourcesManager::connectSource (ContentSource* source)
{
    source->refresh (false);
    // Content changes are posted to run later, while source changes rebuild the entries at once.
    source->onContentChanged = [this] { contentChangedNotification.triggerUpdate(); };
    source->onSourceChanged = [this] { rebuildItems(); };
    source->onSaveFailed = [this] (const juce::File& file, const juce::String& reason) { owner.sourceSaveFailed (file, reason); };
}

void SourcesManager::addSources (const juce::Array<ContentSource*>& newSources)
{
    // Null pointers and sources already present are skipped, and nothing is rebuilt or reported
    // unless at least one source was actually added.
    const auto before = sources.size();

    for (auto* source : newSources)
    {
        if (source != nullptr && ! sources.contains (source))
        {
            sources.add (source);
            connectSource (source);
        }
    }

    if (sources.size() == before)
        return;

    rebuildItems();

    if (onSourcesAdded)
        onSourcesAdded();
}

void SourcesManager::setRewritableSource (ContentSource* source)
{
    // Only the first non-null source is kept; later calls leave it as it is.
    if (source != nullptr && rewritableSource == nullptr)
        rewritableSource = source;
}

void SourcesManager::addUserFolder (const juce::File& folder)
{
    // A folder already registered with the plugin is not added twice.
    if (plugin.hasUserContentPath (folder))
        return;

    ContentSource* source = plugin.addUserContentPath (folder, { ".wav", ".aiff" }, owner.getContentKind());
    // Any write failure is reported even when no new source comes back.
    reportUserPathsWriteFailure();

    if (source == nullptr || sources.contains (source))
        return;

    sources.add (source);
    connectSource (source);
    rebuildItems();

    if (onSourcesAdded)
        onSourcesAdded();

    // The new folder becomes the active one, which deselects the other sources through the
    // user-folder rule.
    setSourceActive (sources.getLast(), true);
}

void SourcesManager::setSelected (ContentSource* source, bool selected)
{
    // Writing only on an actual change keeps selectionChanged from firing for a value it already
    // has.
    if (source->selected == selected)
        return;

    source->selected = selected;
    source->selectionChanged();
}

void SourcesManager::setSourceActive (ContentSource* source, bool active)
{
    if (source == nullptr)
        return;

    // Example: with A and B selected, activating user folder U saves {A, B} and leaves only U
    // selected; deactivating U reselects exactly A and B and clears the saved set. Activating a
    // second folder while one is on keeps the saved set, because it is no longer empty. Activating
    // an ordinary source C clears the saved set, selects C and deselects every folder.
    if (isUserFolder (source))
    {
        if (active)
        {
            if (savedActiveSources.isEmpty())
                for (auto* other : sources)
                    if (! isUserFolder (other) && other->selected)
                        savedActiveSources.add (other);

            for (auto* other : sources)
                setSelected (other, other == source);
        }
        else if (! savedActiveSources.isEmpty())
        {
            for (auto* other : sources)
                setSelected (other, savedActiveSources.contains (other));

            savedActiveSources.clearQuick();
        }
    }
    else if (active)
    {
        savedActiveSources.clearQuick();
        setSelected (source, true);

        for (auto* other : sources)
            if (isUserFolder (other))
                setSelected (other, false);
    }
    else
    {
        setSelected (source, false);
    }

    rebuildItems();

    if (onSourceActivated)
        onSourceActivated (source);
}

//==============================================================================
void SourcesManager::askRemoveSource (ContentSource* source)
{
    // No removal starts while a job is using this content kind.
    if (source == nullptr || ! sources.contains (source) || plugin.isContentBusy (owner.getContentKind()))
        return;

    const auto question = source->getRemoveQuestion();

    // A source with no question to ask is removed without a dialog.
    if (question.isEmpty())
    {
        removeSource (source);
        return;
    }

    pendingRemoval = source;
    // The old dialog is dropped before a new one is shown, so at most one remove dialog exists.
    removeAlert.reset();
    removeAlert = Orv::AlertWindow::showOkCancel (*this, "Remove confirmation", question);
}

void SourcesManager::reportUserPathsWriteFailure()
{
    const auto file = plugin.getUserPathsWriteFailure();

    // A default-constructed File means nothing failed to write.
    if (file == juce::File())
        return;

    messageAlert.reset();
    messageAlert = Orv::AlertWindow::showMessage (*this, "Save failed",
                                                  Orv::AlertWindow::withReason ("'" + file.getFullPathName() + "' could not be written.",
                                                                                plugin.getUserPathsWriteFailureReason())
                                                      + "\nThe change of folders holds until the plug-in is closed.");
}

void SourcesManager::alertWindowClosed (Orv::AlertWindow* alert, int code)
{
    if (alert != nullptr && alert == messageAlert.get())
        messageAlert.reset();

    // Closing the message dialog only releases it; the rest applies only to the remove dialog.
    if (alert == nullptr || alert != removeAlert.get())
        return;

    // removeSource checks again for null, membership and a busy job, since any of these can change
    // while the dialog is open.
    if (code == Orv::AlertWindow::ok)
        removeSource (pendingRemoval);

    pendingRemoval = nullptr;
    removeAlert.reset();
}

bool SourcesManager::removeSource (ContentSource* source)
{
    // A job may be working on the source's items right now.
    if (source == nullptr || ! sources.contains (source) || plugin.isContentBusy (owner.getContentKind()))
        return false;

    forgetSource (source);

    // A user folder then goes for good; other sources belong to the plug-in.
    if (isUserFolder (source) && plugin.removeUserContentPath (source->name))
        reportUserPathsWriteFailure();

    return true;
}

void SourcesManager::forgetSource (ContentSource* source)
{
    if (source == nullptr || ! sources.contains (source))
        return;

    // Deselecting goes through setSourceActive, so removing the active user folder can restore the
    // selection saved before it.
    if (source->selected)
        setSourceActive (source, false);

    sources.removeFirstMatchingValue (source);
    savedActiveSources.removeAllInstancesOf (source);

    if (menuSource == source)
        menuSource = nullptr;

    if (pendingRemoval == source)
        pendingRemoval = nullptr;

    // The source lives on after leaving the pane, so its callbacks must stop pointing here.
    source->onContentChanged = nullptr;
    source->onSourceChanged = nullptr;
    source->onSaveFailed = nullptr;
    rebuildItems();

    // The browser lets go of every item of the source.
    if (onSourceRemoved)
        onSourceRemoved (source);
}

//==============================================================================
juce::Array<ContentItem*> SourcesManager::findItems (const FilterDesign& design, const juce::String& searchText,
                                                     bool favouritesOnly, bool pinnedOnly) const
{
    juce::Array<ContentItem*> result;

    // Results are concatenated in source order, without removing duplicates.
    for (auto* source : sources)
        result.addArray (source->search (design, searchText, favouritesOnly, pinnedOnly));

    return result;
}

juce::StringArray SourcesManager::getAllTags() const
{
    juce::StringArray result;

    for (auto* source : sources)
    {
        // Duplicates across sources and across content and user tags appear once, at their first
        // position.
        for (const auto& tag : source->contentTags)
            result.addIfNotAlreadyThere (tag);

        for (const auto& tag : source->userTags)
            result.addIfNotAlreadyThere (tag);
    }

    return result;
}

//==============================================================================
void SourcesManager::rebuildItems()
{
    // Entries are rebuilt from inside their own mouse handlers: the old ones go later, from the
    // message loop.
    for (auto* entry : items)
    {
        // Each entry is hidden and detached now, but not deleted, since this may run inside that
        // entry's own handler.
        removeChildComponent (entry->getComponent());
        entry->getComponent()->setVisible (false);
    }

    // Taken from the back so each removal shifts nothing.
    while (! items.isEmpty())
        retiredItems.add (items.removeAndReturn (items.size() - 1));

    retiredDeletion.triggerUpdate();

    const auto add = [this] (ContentSource* source)
    {
        std::unique_ptr<ItemBase> entry;

        if (tileMode)
            entry = std::make_unique<TileItem> (*this, source);
        else
            entry = std::make_unique<TextItem> (*this, source);

        // Sources by kind, entries of one kind in pane order, the "Add" entry last.
        const auto rank = [] (const ItemBase* item)
        {
            // Example: entries with kinds 2, 1, 2 are inserted as [2], then [1, 2], then [1, 2,
            // 2], because a new entry goes after every entry of equal or lower rank; the "Add"
            // entry has the highest rank and ends last.
            return item->getSource() != nullptr ? item->getSource()->getKind() : std::numeric_limits<int>::max();
        };

        auto index = 0;

        while (index < items.size() && rank (items[index]) <= rank (entry.get()))
            ++index;

        items.insert (index, entry.release());
    };

    for (auto* source : sources)
        add (source);

    // List mode has no "Add" entry.
    if (! listMode)
        add (nullptr);

    for (auto* entry : items)
        addAndMakeVisible (entry->getComponent());

    layoutItems();
}

void SourcesManager::layoutItems()
{
    if (items.isEmpty())
        return;

    if (tileMode)
    {
        // Tiles run left to right, and the pane takes the first tile's height.
        auto x = 0;

        for (auto* entry : items)
        {
            auto* component = entry->getComponent();
            component->setTopLeftPosition (x, 0);
            x += component->getWidth();
        }

        header.setBounds (paneWidth - headerWidth, 0, headerWidth, headerHeight);
        setSize (paneWidth, items.getFirst()->getComponent()->getHeight());
        return;
    }

    auto position = 0;

    for (auto* entry : items)
    {
        // Only text entries are placed in the text layouts.
        auto* button = dynamic_cast<TextItem*> (entry);

        if (button == nullptr)
            continue;

        // The height is set first because fitWidthToText is given that same height.
        button->setSize (button->getWidth(), textItemHeight);
        button->fitWidthToText (textItemHeight);

        if (listMode)
        {
            button->setTopLeftPosition (0, position);
            position += textItemHeight;
        }
        else
        {
            button->setTopLeftPosition (position, 0);
            position += button->getWidth();
        }
    }

    if (listMode)
    {
        // A list is one column, textItemHeight per entry, and shows no header.
        setSize (paneWidth, items.size() * textItemHeight);
        return;
    }

    header.setBounds (paneWidth - headerWidth, 0, headerWidth, headerHeight);
    setSize (paneWidth, textItemHeight);
}

//==============================================================================
juce::PopupMenu SourcesManager::createSourceMenu (ContentSource* source)
{
    juce::PopupMenu menu;
    // The menu is drawn with the pane's own look and feel.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (menuReload, "Reload");

    if (source->isRemovable())
        menu.addItem (menuRemove, "Remove");

    // Rewrite is offered only for the single rewritable source, and only when the content type
    // allows it.
    if (source == rewritableSource && ContentTypes::getFlag (plugin, owner.getContentKind(), ContentTypes::canRewriteUserContent))
        menu.addItem (menuRewrite, "Rewrite");

    if (dynamic_cast<ExpansionContent*> (source) != nullptr && plugin.getDeveloperSettings().isAccepted())
        menu.addItem (menuExportList, "Export List of Presets");

    // The source and then the owner may append their own items.
    if (source->addMenuItems)
        source->addMenuItems (menu);

    owner.addSourceMenuItems (menu, source);
    return menu;
}

void SourcesManager::showSourceMenu (ItemBase& entry)
{
    auto* source = entry.getSource();

    // Only a selected source has a menu.
    if (source == nullptr || ! source->selected)
        return;

    // The menu reports only an id, so the source is remembered here; the SafePointer drops the
    // choice if the pane is deleted first.
    menuSource = source;
    createSourceMenu (source).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (entry.getComponent())
                                                                       .withDeletionCheck (*this),
                                             [safeThis = juce::Component::SafePointer<SourcesManager> (this)] (int id)
                                             {
                                                 if (safeThis != nullptr)
                                                     safeThis->sourceMenuChosen (id);
                                             });
}

void SourcesManager::sourceMenuChosen (int id)
{
    // The source may have been removed while the menu was open.
    auto* source = sources.contains (menuSource) ? menuSource : nullptr;

    switch (id)
    {
        case menuReload:
            if (source != nullptr)
                source->refresh (true);
            break;

        case menuRemove:
            // askRemoveSource ignores a null source, so this needs no check.
            askRemoveSource (source);
            break;

        case menuRewrite:
            if (source != nullptr && onRewriteRequested)
                onRewriteRequested (source);
            break;

        default:
            // Export happens only for an expansion; the owner still receives this and every other
            // unhandled id.
            if (id == menuExportList)
                if (auto* expansion = dynamic_cast<ExpansionContent*> (source))
                    exporter->exportPresetList (*expansion, owner.getTagDesign());

            owner.sourceMenuResult (id, source);
            break;
    }

    for (auto* entry : items)
        entry->getComponent()->repaint();
}

//==============================================================================
juce::ValueTree SourcesManager::getState() const
{
    juce::ValueTree state ("SourcesManager");
    juce::StringArray active;

    // Active sources are saved as their names joined by ";", e.g. "Drums;Keys".
    for (auto* source : sources)
        if (source->selected)
            active.add (source->name);

    state.setProperty ("activeSources", active.joinIntoString (";"), nullptr);

    juce::ValueTree sourceStates ("Sources");

    for (auto* source : sources)
        sourceStates.appendChild (source->getState(), nullptr);

    state.appendChild (sourceStates, nullptr);
    return state;
}

void SourcesManager::setState (const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasType ("SourcesManager"))
        return;

    juce::StringArray active;
    active.addTokens (tree.getProperty ("activeSources").toString(), ";", {});
    const std::unordered_set<juce::String> activeNames (active.begin(), active.end());

    // A source with an empty name is never restored as active.
    for (auto* source : sources)
        setSelected (source, source->name.isNotEmpty() && activeNames.count (source->name) > 0);

    // Each source takes the last state naming it (the first source of that name), once: a state
    // repeating a name many times must not apply it many times.
    std::unordered_map<juce::String, ContentSource*> byName;

    // Walking backwards lets the first source of each name overwrite later ones in the map.
    for (int i = sources.size(); --i >= 0;)
        byName[sources.getUnchecked (i)->name] = sources.getUnchecked (i);

    std::unordered_map<ContentSource*, juce::ValueTree> chosen;

    for (const auto& child : tree.getChildWithName ("Sources"))
        if (child.hasType (ContentSource::stateType))
            if (const auto found = byName.find (child.getProperty ("name").toString()); found != byName.end())
                chosen[found->second] = child;

    // States are applied in source order, each source at most once.
    for (auto* source : sources)
        if (const auto state = chosen.find (source); state != chosen.end())
            source->setState (state->second);

    // Entries are rebuilt so they show the restored selection.
    rebuildItems();
}
