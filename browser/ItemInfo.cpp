/*
 * Shows an information pane for a current item and a selection of items: the item's name, a "+ N
 * more" line, and collapsible Tags, Author and Description sections, each with an Edit/OK/Cancel
 * header. The pane holds copies of the items. showItems replaces them, and refresh works out the
 * read-only, deletable and taggable flags and the common and mixed tags before it fills the
 * widgets. Only one section is edited at a time: enterEditMode sets editMode, applyEditMode
 * enables that section alone, commits write through each item's live record found by key and
 * update the copies, and cancelEditMode reloads from the copies.
 */
#include "browser/ItemInfo.h"

#include "browser/BrowserIcons.h"
#include "gui/GuiColourIds.h"

namespace
{
    constexpr int headerHeight = 22;
    constexpr int editorGap = 9;
    constexpr int authorEditorHeight = 20;
    constexpr int descriptionEditorHeight = 100;
    constexpr float nameFontHeight = 17.6f;
    // The icon column is a grid column and is also subtracted when the name label's width is
    // fitted.
    constexpr float iconColumn = 26.4f;
    constexpr float iconGap = 13.2f;
    // Serves as the delete button's width and height, and as the least height of the name row.
    constexpr int deleteColumn = 22;
    constexpr int sidePadding = 16;

    // Theme colours.
    constexpr int textIndex = 0;
    constexpr int outlineIndex = 3;
    constexpr int accentIndex = 4;
    constexpr int accentButtonIndex = 6;
    constexpr int okIconIndex = 7;

    void placeButton (juce::Button& button)
    {
        // A click on a header button must not move the keyboard focus: the editors cancel their
        // edit when they lose it, and the OK click would cancel what it was meant to commit.
        button.setWantsKeyboardFocus (false);
        button.setMouseClickGrabsKeyboardFocus (false);
    }
}

//==============================================================================
ItemInfo::Header::ButtonOK::ButtonOK()
    : IconButton (BrowserIcons::tick(), nullptr, true)
{
    // Set in the constructor and again after each look-and-feel change.
    applyAccentColours();
}

void ItemInfo::Header::ButtonOK::lookAndFeelChanged()
{
    // The base runs first, and the accent colours are then applied on top.
    IconButton::lookAndFeelChanged();
    applyAccentColours();
}

void ItemInfo::Header::ButtonOK::applyAccentColours()
{
    // Over the themed background the base class chose.
    setColour (GuiColourIds::iconButtonIcon, theme->getColour (okIconIndex));
    setColour (juce::TextButton::textColourOffId, theme->getColour (okIconIndex));
    setColour (juce::DrawableButton::backgroundColourId, theme->getColour (accentButtonIndex));
    setColour (juce::DrawableButton::backgroundOnColourId, theme->getColour (accentIndex));
}

//==============================================================================
ItemInfo::Header::Header (const juce::String& titleText, std::unique_ptr<juce::Drawable> icon)
    : PaneBlockHeader (titleText),
      cancelButton (BrowserIcons::cross(), nullptr, true),
      editButton (BrowserIcons::pen(), nullptr, true)
{
    sectionIcon.setDrawable (icon.get());
    addAndMakeVisible (sectionIcon);

    // The buttons start hidden; showEditing and ItemInfo::refresh decide which ones show.
    for (auto* button : { static_cast<juce::Button*> (&okButton), static_cast<juce::Button*> (&cancelButton),
                          static_cast<juce::Button*> (&editButton) })
    {
        placeButton (*button);
        addChildComponent (button);
    }

    // The header switches to OK/Cancel before the owner is told, so the owner sees isEditing()
    // true.
    editButton.onClick = [this]
    {
        showEditing (true);

        if (onEdit)
            onEdit();
    };

    // A click queued before the edit ended (a lost focus, say) finds the section no longer edited.
    cancelButton.onClick = [this]
    {
        if (! isEditing())
            return;

        showEditing (false);

        if (onCancel)
            onCancel();
    };

    okButton.onClick = [this]
    {
        if (! isEditing())
            return;

        showEditing (false);

        if (onOK)
            onOK();
    };

    // Starts in the not-editing state: the section can be collapsed and the title is not
    // clickable.
    expandButton.setEnabled (true);
    title.clickable = false;
    title.repaint();
    resized();
    lookAndFeelChanged();
}

ItemInfo::Header::~Header() = default;

void ItemInfo::Header::showEditing (bool editing)
{
    editButton.setVisible (! editing);
    okButton.setVisible (editing);
    cancelButton.setVisible (editing);
    setEditing (editing);
}

void ItemInfo::Header::setEditing (bool editing)
{
    // A section cannot be collapsed while it is edited.
    expandButton.setEnabled (! editing);
    // The title is clickable only while editing; in ItemInfo that click opens the Add group menu.
    title.clickable = editing;
    title.repaint();
    resized();
}

void ItemInfo::Header::resized()
{
    using Track = juce::Grid::TrackInfo;
    const auto h = getHeight();
    // The icon track is 60% of the header height; for example, a 22 px header gives 13.2 px.
    const auto iconSize = juce::Grid::Px ((float) h * 0.6f);

    // The lists are rebuilt on each call, so they follow the buttons' current visibility.
    leftItems.clearQuick();
    leftItems.add (juce::GridItem (sectionIcon), juce::GridItem());
    leftColumns.clearQuick();
    leftColumns.add (Track (iconSize), Track (iconSize));
    rightItems.clearQuick();
    rightColumns.clearQuick();

    if (okButton.isVisible())
    {
        // While editing the row holds a flexible spacer, Cancel in an h-wide column, a 5 px gap,
        // OK in an h-wide column and a half-height margin; for h = 22 that is 22, 5, 22 and 11 px.
        rightItems.add (juce::GridItem(), juce::GridItem (cancelButton), juce::GridItem(), juce::GridItem (okButton),
                        juce::GridItem());
        rightColumns.add (Track (juce::Grid::Fr (1)), Track (juce::Grid::Px (h)), Track (juce::Grid::Px (5)),
                          Track (juce::Grid::Px (h)), Track (juce::Grid::Px (h / 2)));
    }
    else if (editButton.isVisible())
    {
        rightItems.add (juce::GridItem(), juce::GridItem (editButton), juce::GridItem());
        rightColumns.add (Track (juce::Grid::Fr (1)), Track (juce::Grid::Px (h)), Track (juce::Grid::Px (h / 2)));
    }

    PaneBlockHeader::resized();
}

//==============================================================================
ItemInfo::ItemInfo()
    : itemIcon (BrowserIcons::information(), juce::Colours::black),
      deleteButton (BrowserIcons::trashCan(), nullptr, true),
      tagsHeader ("Tags", BrowserIcons::priceTag()),
      authorHeader ("Author", BrowserIcons::quill()),
      descriptionHeader ("Description", BrowserIcons::page())
{
    addAndMakeVisible (itemIcon);
    addAndMakeVisible (nameText);
    nameText.setBorderSize ({ 0, 0, 0, 0 });
    nameText.setFont (juce::Font (nameFontHeight));
    nameText.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    nameText.setJustificationType (juce::Justification::topLeft);
    fitLabelHeightToText (nameText, 0);

    moreLabel.setBorderSize ({ 0, 0, 0, 0 });
    moreLabel.setEnabled (false);
    // Hidden until more than one item is selected.
    addChildComponent (moreLabel);

    for (auto* line : { &topSeparator, &tagsSeparator, &authorSeparator })
        line->setInsets ({ 9, 0, 9, 0 });

    addAndMakeVisible (topSeparator);

    tagsHeader.onTitleClicked = [this] { showAddGroupMenu(); };
    tagsHeader.onEdit = [this] { enterEditMode (tagsMode); };
    tagsHeader.onOK = [this] { commitTags(); };
    tagsHeader.onCancel = [this] { cancelEditMode (tagsMode); };
    // Collapsing or expanding shows or hides the body, and the sections are laid out again.
    tagsHeader.onExpandedChanged = [this] (bool expanded) { tagEditor.setVisible (expanded); resized(); };

    authorEditor.setName ("AuthorTextEditor");
    authorEditor.applyDefaultFont();
    // Escape cancels only while this section is edited; otherwise it does nothing.
    authorEditor.onEscapeKey = [this] { if (editMode == authorMode) authorHeader.cancelButton.triggerClick(); };
    // Losing focus cancels the edit, which is why placeButton keeps the header buttons from taking
    // focus.
    authorEditor.onFocusLost = authorEditor.onEscapeKey;
    // Return commits through the OK button, which runs the same checks as a click.
    authorEditor.onReturnKey = [this] { if (editMode == authorMode) authorHeader.okButton.triggerClick(); };
    authorEditor.onTextChange = [this] { limitLength (authorEditor, maxAuthorLength); };
    authorHeader.onEdit = [this] { enterEditMode (authorMode); };
    authorHeader.onOK = [this] { commitAuthor(); };
    authorHeader.onCancel = [this] { cancelEditMode (authorMode); };
    authorHeader.onExpandedChanged = [this] (bool expanded) { authorEditor.setVisible (expanded); resized(); };

    descriptionEditor.setName ("DescTextEditor");
    descriptionEditor.setMultiLine (true, true);
    // Return inserts a new line here, so only OK commits a description.
    descriptionEditor.setReturnKeyStartsNewLine (true);
    descriptionEditor.setScrollbarsShown (true);
    descriptionEditor.applyDefaultFont();
    descriptionEditor.onEscapeKey = [this] { if (editMode == descriptionMode) descriptionHeader.cancelButton.triggerClick(); };
    descriptionEditor.onFocusLost = descriptionEditor.onEscapeKey;
    descriptionEditor.onTextChange = [this] { limitLength (descriptionEditor, maxDescriptionLength); };
    descriptionHeader.onEdit = [this] { enterEditMode (descriptionMode); };
    descriptionHeader.onOK = [this] { commitDescription(); };
    descriptionHeader.onCancel = [this] { cancelEditMode (descriptionMode); };
    descriptionHeader.onExpandedChanged = [this] (bool expanded) { descriptionEditor.setVisible (expanded); resized(); };

    addChildComponent (deleteButton);
    tagEditor.fixedDesign = factoryDesign;

    for (auto* child : std::initializer_list<juce::Component*> { &tagsHeader, &tagEditor, &tagsSeparator, &authorHeader,
                                                                 &authorEditor, &authorSeparator, &descriptionHeader,
                                                                 &descriptionEditor })
        sectionsContent.addAndMakeVisible (child);

    sectionsViewport.setWantsKeyboardFocus (false);
    sectionsViewport.setScrollBarsShown (true, false);
    // The viewport does not own sectionsContent, which is a member.
    sectionsViewport.setViewedComponent (&sectionsContent, false);
    addAndMakeVisible (sectionsViewport);

    // Applies the starting edit mode to the headers, editors and tag editor once the widgets are
    // filled.
    refresh();
    applyEditMode();
}

ItemInfo::~ItemInfo()
{
    // The editors report a lost focus while they go; nothing may answer any more.
    authorEditor.onFocusLost = nullptr;
    descriptionEditor.onFocusLost = nullptr;
}

void ItemInfo::limitLength (juce::TextEditor& editor, int maxLength)
{
    const auto text = editor.getText();

    // For example, with maxLength 5, "abcdefg" becomes "abcde". The notification that follows
    // finds the text within the limit, so it stops there.
    if (text.length() > maxLength)
        editor.setText (text.substring (0, maxLength), true);
}

//==============================================================================
void ItemInfo::showItems (const ContentItem* current, const juce::Array<ContentItem*>& selected)
{
    // The pane keeps copies, not pointers. A null current item gives an empty ContentItem.
    currentItem = current != nullptr ? *current : ContentItem();
    items.clearQuick();

    // Null entries in the selection are skipped.
    for (const auto* item : selected)
        if (item != nullptr)
            items.add (*item);

    refresh();
    // A new selection starts scrolled to the top.
    sectionsContent.setTopLeftPosition (0, 0);

    if (onItemsChanged)
        onItemsChanged();
}

void ItemInfo::renameHeldItems (const ContentItemKey& oldKey, const juce::String& newName)
{
    auto changed = false;

    for (auto* item : getHeldCopies())
    {
        // Both the current item and any held copy with the old key take the new name.
        if (oldKey.matches (*item))
        {
            item->name = newName;
            changed = true;
        }
    }

    if (! changed)
        return;

    refresh();

    if (onItemsChanged)
        onItemsChanged();
}

juce::Array<ContentItem*> ItemInfo::getHeldCopies()
{
    // The pointers point into this object's members and stay valid only until items changes.
    juce::Array<ContentItem*> copies { &currentItem };

    for (auto& item : items)
        copies.add (&item);

    return copies;
}

juce::Array<ContentItem*> ItemInfo::findShownItems (const juce::Array<ContentItem*>& candidates) const
{
    juce::Array<ContentItem*> found;

    // Each held item adds its first matching candidate, in the order of items; candidates that
    // match no held item are left out.
    for (const auto& held : items)
    {
        const auto key = ContentItemKey::of (held);

        for (auto* candidate : candidates)
        {
            if (candidate != nullptr && key.matches (*candidate))
            {
                found.add (candidate);
                break;
            }
        }
    }

    return found;
}

bool ItemInfo::holds (const ContentItemKey& key) const
{
    if (key.matches (currentItem))
        return true;

    for (const auto& item : items)
        if (key.matches (item))
            return true;

    return false;
}

juce::Array<ContentItemKey> ItemInfo::getHeldKeys() const
{
    // Unlike holds, the keys cover only the selected items, not currentItem.
    juce::Array<ContentItemKey> keys;

    for (const auto& item : items)
        keys.add (ContentItemKey::of (item));

    return keys;
}

void ItemInfo::setFactoryDesign (const FilterDesign& design)
{
    if (design == factoryDesign)
        return;

    factoryDesign = design;
    // The locked tags come from the factory design, so the tag states are worked out again.
    tagEditor.fixedDesign = design;
    refresh();
}

void ItemInfo::setTagDesign (const FilterDesign& design)
{
    if (design == tagDesign)
        return;

    tagDesign = design;
    // A new tag model changes only which groups show, not the tag states.
    updateTagModel();
}

//==============================================================================
void ItemInfo::refresh()
{
    // Runs first, because the Edit buttons and the delete button below depend on the flags it
    // sets.
    prepareTagStates();

    const auto showing = hasCurrentItem();

    for (auto* part : std::initializer_list<juce::Component*> { &nameText, &topSeparator, &tagsSeparator,
                                                                &authorSeparator, &sectionsViewport })
        part->setVisible (showing);

    // For example, three selected items show "+ 2 more".
    moreLabel.setVisible (items.size() > 1);

    // A header being edited shows OK and Cancel in place of its Edit button.
    const auto showEdit = [] (Header& header, bool canEdit)
    {
        if (! header.isEditing())
            header.editButton.setVisible (canEdit);

        header.resized();
    };

    showEdit (tagsHeader, allTaggable);
    showEdit (authorHeader, ! anyReadOnly);
    showEdit (descriptionHeader, ! anyReadOnly);

    // Deleting is offered only outside any edit mode and when every source can delete.
    deleteButton.setVisible (showing && ! anyUndeletable && editMode == viewMode);

    if (showing)
    {
        nameText.setText (currentItem.name, juce::dontSendNotification);

        if (moreLabel.isVisible())
            moreLabel.setText ("+ " + juce::String (items.size() - 1) + " more", juce::dontSendNotification);

        authorEditor.setText (currentItem.info.author, false);
        authorEditor.setCaretPosition (0);

        auto description = currentItem.info.desc;

        // An item with no description shows its source's default text.
        if (description.isEmpty() && currentItem.source != nullptr)
            description = currentItem.source->getDefaultItemDescription();

        descriptionEditor.setText (description, false);
        descriptionEditor.setCaretPosition (0);
    }

    resized();
}

void ItemInfo::prepareTagStates()
{
    // The flags are folded from the selected items only; the current item's source is not
    // consulted.
    anyReadOnly = false;
    anyUndeletable = false;
    allTaggable = true;

    // commonTags starts from the current item's tags and is narrowed against each selected item's
    // tags.
    commonTags = hasCurrentItem() ? currentItem.info.tags : juce::StringArray();
    itemTags.clearQuick();
    juce::StringArray allTags;

    for (const auto& item : items)
    {
        if (item.source != nullptr)
        {
            anyReadOnly = anyReadOnly || item.source->readOnly;
            anyUndeletable = anyUndeletable || ! item.source->canDeleteItems();
            allTaggable = allTaggable && item.source->taggingEnabled;
        }

        retainCommonStrings (commonTags, item.info.tags);
        allTags.addArray (item.info.tags);
        // itemTags holds each item's own tags at the same index as items, which commitTags relies
        // on.
        itemTags.add (item.info.tags);
    }

    mixedTags = subtractTags (allTags, commonTags);
    // If any item is read-only, every factory tag is locked.
    lockedTags = anyReadOnly ? allTagsOf (factoryDesign) : juce::StringArray();

    updateTagModel();
    tagEditor.setTagStates (editMode == tagsMode, editMode == tagsMode, commonTags, mixedTags, lockedTags);
}

void ItemInfo::updateTagModel()
{
    auto candidate = tagDesign;

    // Outside the tags mode only the groups and tags the items carry are shown; while editing,
    // every tag the browser knows, so any can be added.
    if (editMode != tagsMode)
    {
        auto carried = commonTags;
        carried.addArray (mixedTags);
        candidate.retainTags (carried, true);
    }

    if (candidate != tagEditor.model)
    {
        tagEditor.model = candidate;
        tagEditor.rebuildGroups();
    }

    resized();
}

ItemInfo::Header* ItemInfo::headerFor (int mode)
{
    switch (mode)
    {
        case tagsMode:          return &tagsHeader;
        case authorMode:        return &authorHeader;
        case descriptionMode:   return &descriptionHeader;
        // viewMode, or any other value, has no header.
        default:                return nullptr;
    }
}

void ItemInfo::setEditMode (int mode)
{
    if (editMode == mode)
        return;

    editMode = mode;
    applyEditMode();

    if (onEditModeChanged)
        onEditModeChanged();
}

void ItemInfo::applyEditMode()
{
    const auto m = editMode;

    // In view mode every section is enabled; in an edit mode only the edited one is.
    tagsHeader.setEnabled (m == viewMode || m == tagsMode);
    authorHeader.setEnabled (m == viewMode || m == authorMode);
    authorEditor.setEnabled (m == viewMode || m == authorMode);
    descriptionHeader.setEnabled (m == viewMode || m == descriptionMode);
    descriptionEditor.setEnabled (m == viewMode || m == descriptionMode);

    // The groups are updated only when editability actually changes.
    if (tagEditor.editableGroups != (m == tagsMode))
    {
        tagEditor.editableGroups = (m == tagsMode);
        tagEditor.updateAll();
    }

    for (auto [editor, mode] : { std::pair<TextEditorEx*, int> { &authorEditor, authorMode },
                                 std::pair<TextEditorEx*, int> { &descriptionEditor, descriptionMode } })
    {
        // A text editor is writable, shows its caret and takes focus only in its own mode.
        editor->setReadOnly (m != mode);
        editor->setCaretVisible (m == mode);
        editor->setWantsKeyboardFocus (m == mode);
        editor->chooseOutlineColour();
    }

    updateTagModel();
    tagEditor.setTagStates (m == tagsMode, m == tagsMode, commonTags, mixedTags, lockedTags);

    deleteButton.setVisible (hasCurrentItem() && ! anyUndeletable && m == viewMode);
    resized();

    if (m == tagsMode)
        scrollSectionIntoView (tagsHeader, tagEditor);
    else if (m == authorMode)
        scrollSectionIntoView (authorHeader, authorEditor);
    else if (m == descriptionMode)
        scrollSectionIntoView (descriptionHeader, descriptionEditor);
}

void ItemInfo::scrollSectionIntoView (juce::Component& header, juce::Component& body)
{
    auto r = header.getBounds();

    // A collapsed body has no size, so only the header is brought into view.
    if (body.getWidth() > 0 && body.getHeight() > 0)
        r = r.getUnion (body.getBounds());

    const auto v = sectionsViewport.getViewArea();

    // A section taller than the view, or above it, is aligned to the top; one below it is aligned
    // to the bottom. For example, with the view at 0–200 and a section at 150–260, the view moves
    // to 60.
    if (r.getHeight() > v.getHeight() || r.getY() < v.getY())
        sectionsViewport.setViewPosition (0, r.getY());
    else if (r.getBottom() > v.getBottom())
        sectionsViewport.setViewPosition (0, r.getBottom() - v.getHeight());
}

//==============================================================================
void ItemInfo::enterEditMode (int mode)
{
    auto* header = headerFor (mode);

    if (header == nullptr)
        return;

    // Shows the section's body when it was collapsed.
    header->expandButton.setToggleState (true, juce::sendNotification);
    setEditMode (mode);

    // The text is taken as it stands when the edit starts, so a commit can tell whether anything
    // changed.
    if (mode == authorMode)
        authorAtEdit = authorEditor.getText();
    else if (mode == descriptionMode)
        descriptionAtEdit = descriptionEditor.getText();
}

void ItemInfo::cancelEditMode (int mode)
{
    // Cancelling tags only works out the tag states again; cancelling text reloads both editors
    // from currentItem.
    if (mode == tagsMode)
        prepareTagStates();
    else
        refresh();

    setEditMode (viewMode);
}

void ItemInfo::commitTags()
{
    const auto onTags = tagEditor.tagsInState (1);
    // added holds the switched-on tags that are not locked; keep holds tagsInState(0) plus the
    // switched-on tags that are locked.
    const auto added = subtractTags (onTags, lockedTags);
    auto keep = tagEditor.tagsInState (0);
    keep.addArray (commonStrings (onTags, lockedTags));

    for (int i = 0; i < items.size(); ++i)
    {
        auto& held = items.getReference (i);
        // Each item keeps only those of its own tags that are in keep and then gains every added
        // tag.
        auto newTags = keep.isEmpty() ? juce::StringArray() : commonStrings (itemTags[i], keep);

        for (const auto& tag : added)
            newTags.addIfNotAlreadyThere (tag);

        // The record is looked up by its exact name: "Pad" and "pad" may both be listed.
        auto* live = ContentItemKey::of (held).find();

        // An item that is gone, or whose source refuses the write, keeps its old tags everywhere.
        if (live == nullptr || ! live->source->setItemTags (live->name, newTags))
            continue;

        live->info.tags = newTags;
        held.info.tags = newTags;

        // The current item follows when it has the same key as a written item.
        if (ContentItemKey::of (held).matches (currentItem))
            currentItem.info.tags = newTags;
    }

    // The buttons show what was written, not what was held before.
    prepareTagStates();
    setEditMode (viewMode);
}

void ItemInfo::commitText (const juce::String& text, const juce::String& textAtEdit, const TextWriter& write,
                           juce::String ContentItemInfo::* field)
{
    // The trimmed text is compared with the text at edit start; if nothing changed, nothing is
    // written.
    const auto newText = text.trim();

    if (newText != textAtEdit)
    {
        for (auto& held : items)
        {
            auto* live = ContentItemKey::of (held).find();

            // Items from read-only sources, and failed writes, are skipped without changing any
            // copy.
            if (live == nullptr || live->source->readOnly || ! write (*live->source, live->name, newText))
                continue;

            live->source->requestRefresh (false);
            live->info.*field = newText;

            // The copies follow, so the pane shows what was written until the list hands it new ones.
            held.info.*field = newText;

            if (ContentItemKey::of (held).matches (currentItem))
                currentItem.info.*field = newText;
        }
    }

    // The mode is reset before refresh, because refresh shows the delete button only in view mode.
    setEditMode (viewMode);
    refresh();
}

void ItemInfo::commitAuthor()
{
    commitText (authorEditor.getText(), authorAtEdit,
                [] (ContentSource& source, const juce::String& name, const juce::String& text) { return source.writeItemAuthor (name, text); },
                &ContentItemInfo::author);
}

void ItemInfo::commitDescription()
{
    commitText (descriptionEditor.getText(), descriptionAtEdit,
                [] (ContentSource& source, const juce::String& name, const juce::String& text) { return source.writeItemDesc (name, text); },
                &ContentItemInfo::desc);
}

void ItemInfo::showAddGroupMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "Add group");

    // The deletion check and the SafePointer cover the pane going away while the menu is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&tagsHeader).withDeletionCheck (*this),
                        [safeThis = juce::Component::SafePointer<ItemInfo> (this)] (int result)
    {
        // The menu is asynchronous, so the tags mode is checked again when the choice arrives.
        if (safeThis != nullptr && result == 1 && safeThis->editMode == tagsMode)
            safeThis->tagEditor.askNewGroup();
    });
}

//==============================================================================
void ItemInfo::lookAndFeelChanged()
{
    nameText.setColour (juce::Label::textColourId, theme->getColour (textIndex));

    for (auto* editor : { &authorEditor, &descriptionEditor })
        editor->setColour (juce::TextEditor::outlineColourId, theme->getColour (outlineIndex));
}

void ItemInfo::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto sb = sectionsViewport.getScrollBarThickness();
    // For example, w = 300 gives a row 268 px wide.
    const auto rowWidth = juce::jmax (w - 2 * sidePadding, 0);

    // The name label may use the row minus the icon and delete columns; for a 268 px row that is
    // 219 px.
    fitLabelHeightToText (nameText, juce::jmax (1, (int) ((float) rowWidth - iconColumn - (float) deleteColumn)));
    const auto nh = nameText.getHeight();

    {
        using Track = juce::Grid::TrackInfo;
        juce::Grid grid;
        grid.templateRows = { Track (juce::Grid::Fr (1)) };
        grid.templateColumns = { Track (juce::Grid::Px (iconColumn)), Track (juce::Grid::Px (nameText.getWidth())),
                                 Track (juce::Grid::Fr (1)), Track (juce::Grid::Px (deleteColumn)) };

        // A name shorter than the delete column is moved down by 6.5% of its height; for example,
        // 18 px gives about 1.2 px.
        const auto nameMargin = nh < deleteColumn ? (float) nh * 0.065f : 0.0f;
        grid.items = { juce::GridItem (itemIcon).withMargin ({ 0, iconGap, 0, 0 }),
                       juce::GridItem (nameText).withMargin ({ nameMargin, 0, 0, 0 }),
                       juce::GridItem(),
                       juce::GridItem (deleteButton).withHeight ((float) deleteColumn)
                                                    .withAlignSelf (juce::GridItem::AlignSelf::center) };
        grid.performLayout ({ sidePadding, 0, rowWidth, juce::jmax (nh, deleteColumn) });
    }

    moreLabel.setBounds (42, nameText.getBottom(), w, 15);

    const auto y = moreLabel.isVisible() ? moreLabel.getBottom() : nameText.getBottom();
    // At zero width the separator keeps its previous width.
    topSeparator.setBounds (0, y, w > 0 ? w : topSeparator.getWidth(), topSeparator.getHeight());

    const auto top = topSeparator.getBottom();
    // For example, w = 300 and an 8 px scrollbar give 300 − 16 − 2 = 282 px.
    sectionsViewport.setBounds (sidePadding, top, juce::jmax (juce::jmax (w - sidePadding, 0) - (int) (sb * 0.3), 0),
                                juce::jmax (h - top, 0));

    // Leaves room for the vertical scrollbar; for example, 282 − 9.6 truncates to 272 px.
    const auto cw = juce::jmax ((int) (sectionsViewport.getWidth() - sb * 1.2), 0);

    // The tag editor is resized only when the width changes, so its groups are not laid out again
    // for nothing.
    if (tagEditor.getLayoutWidth() != cw)
        tagEditor.setWidth (cw);

    using Track = juce::Grid::TrackInfo;
    juce::Grid sections;
    sections.templateColumns = { Track (juce::Grid::Fr (1)) };

    const auto addRow = [&sections] (juce::Component* component, int height)
    {
        sections.templateRows.add (Track (juce::Grid::Px (height)));
        sections.items.add (component != nullptr ? juce::GridItem (*component) : juce::GridItem());
    };

    addRow (&tagsHeader, headerHeight);

    // Collapsed bodies take no row.
    if (tagEditor.isVisible())
        addRow (&tagEditor, tagEditor.getHeight());

    addRow (&tagsSeparator, tagsSeparator.getHeight());
    addRow (&authorHeader, headerHeight);

    if (authorEditor.isVisible())
    {
        addRow (nullptr, editorGap);
        addRow (&authorEditor, authorEditorHeight);
    }

    addRow (&authorSeparator, authorSeparator.getHeight());
    addRow (&descriptionHeader, headerHeight);

    if (descriptionEditor.isVisible())
    {
        addRow (nullptr, editorGap);
        addRow (&descriptionEditor, descriptionEditorHeight);
    }

    // Every row has a fixed height, so a tall area leaves them unstretched; the content's real
    // size is measured from the children afterwards.
    sections.performLayout ({ 0, 0, cw, 4000 });

    juce::Rectangle<int> used;

    // The content is sized to the union of the visible children, so the viewport scrolls exactly
    // over them.
    for (auto* child : sectionsContent.getChildren())
        if (child->isVisible())
            used = used.getUnion (child->getBounds());

    sectionsContent.setSize (used.getRight(), used.getBottom());
}
