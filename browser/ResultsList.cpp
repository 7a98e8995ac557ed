/*
 * Shows search results as name rows laid out top to bottom in columns, with a horizontal scroll
 * bar, and keeps the selection in step with the ItemInfo pane. Items are kept as keys (source plus
 * exact name) with copies for display, and every action looks the record up again through find(),
 * so records that went away are skipped and never dereferenced. setItems sorts and stores keys and
 * copies, keeps the still-held selection, rebuilds the rows and marks them. Rows send presses,
 * drags and marks back to the list. Edit view shows the pane's held items, all selected on an
 * orange background, while a delete question about them is open. Deletion stores the keys, asks,
 * and then deleteSelected removes each record under its source's lock, taking the message-thread
 * lock for any list state.
 */
#include "browser/ResultsList.h"

#include "browser/ItemInfo.h"
#include "framework/core/MessageThreadLock.h"
#include "framework/core/RegularFile.h"
#include "gui/EmbeddedFonts.h"
#include "gui/GuiColourIds.h"
#include "gui/ScaledGui.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace
{
    // Colour of selected buttons, of the edit-view background and of the drag image.
    const juce::Colour orange (0xffffa500);

    // Theme colours.
    constexpr int rowTextIndex = 27;
    constexpr int rowTextHoverIndex = 28;
    constexpr int rowHoverIndex = 29;
    constexpr int rowSelectedIndex = 30;
    constexpr int columnLineIndex = 31;

    // A drag of the selection starts once the press has lasted more than 125 ms or the mouse has
    // moved at least 21 px.
    constexpr juce::uint32 dragDelayMs = 125;
    constexpr int dragDistance = 21;
    // onKeyPressed is called at most once per this many milliseconds.
    constexpr juce::uint32 keyRepeatMs = 25;
    // The description passed to startDragging with the selection's drag.
    constexpr int dragDescription = 123;

    juce::String lastPartOf (const juce::String& name)
    {
        // Keeps what follows the last "/", for example "Bass/Deep/Sub" gives "Sub"; a name without
        // a slash is kept whole.
        const auto slash = name.lastIndexOfChar ('/');
        return slash < 0 ? name : name.substring (slash + 1);
    }

    void sortItems (juce::Array<ContentItem*>& items)
    {
        // The sort is stable, so items that compare equal keep their incoming order.
        std::stable_sort (items.begin(), items.end(),
                          [] (const ContentItem* a, const ContentItem* b) { return compareContentItems (a, b) < 0; });
    }

    void sortCopies (juce::Array<ContentItem>& items)
    {
        std::stable_sort (items.begin(), items.end(),
                          [] (const ContentItem& a, const ContentItem& b) { return compareContentItems (&a, &b) < 0; });
    }

    void makeTransparent (juce::Button& button)
    {
        for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                         (int) GuiColourIds::buttonOutline, (int) GuiColourIds::buttonOutlineOn })
            button.setColour (id, juce::Colours::transparentBlack);
    }
}

//==============================================================================
ResultsList::Item::Item (const ContentItem& itemToShow, ResultsList& owner)
    : copy (itemToShow),
      key (ContentItemKey::of (itemToShow)),
      list (owner)
{
    setWantsKeyboardFocus (false);
    setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::buttonOnColourId, orange);
    setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);

    setButtonImages();

    // Both mark buttons are added hidden; showMarks makes them visible when marked or hovered. The
    // row listens to their mouse events, so hovering a button still counts as hovering the row.
    for (auto* button : { &pinButton, &favouriteButton })
    {
        button->setEdgeIndent (3);
        button->setToggleable (true);
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        makeTransparent (*button);
        button->addMouseListener (this, false);
        addChildComponent (button);
    }

    pinButton.onClick = [this] { toggleMark (true); };
    favouriteButton.onClick = [this] { toggleMark (false); };

    // Built from a record the list was just given: no need to look it up again.
    showMarks();
}

ResultsList::Item::~Item()
{
    // Undoes the listener registrations made in the constructor.
    pinButton.removeMouseListener (this);
    favouriteButton.removeMouseListener (this);
}

void ResultsList::Item::setButtonImages()
{
    pinButton.setImages (theme->getPinIconOff(), nullptr, nullptr, nullptr, theme->getPinIcon());
    favouriteButton.setImages (theme->getHeartIconOff(), nullptr, nullptr, nullptr, theme->getHeartIcon());
}

void ResultsList::Item::toggleMark (bool pin)
{
    // Makes the next ensureCurrentVisible return once without moving the view, so clicking a mark
    // does not scroll the list.
    list.skipNextScroll = true;

    // The record may have gone since the row was built; its row goes at the next setItems.
    if (auto* live = key.find())
    {
        auto& source = *live->source;

        if (pin)
            live->pinned = source.pinned.toggle (live->name);
        else
            live->favourite = source.favourites.toggle (live->name);

        source.requestRefresh (false);
    }

    // Reads the marks back from the live record; when the record has gone, the copy's marks are
    // shown unchanged.
    refresh();
}

void ResultsList::Item::setSelected (bool shouldBeSelected)
{
    if (selected != shouldBeSelected)
    {
        selected = shouldBeSelected;
        repaint();
    }
}

bool ResultsList::Item::isHovered() const
{
    return isMouseOver (true) || isMouseButtonDown (true);
}

void ResultsList::Item::refresh()
{
    refreshFrom (key.find());
}

void ResultsList::Item::refreshFrom (const ContentItem* live)
{
    // While the counter is exactly 1 the row keeps what it shows and takes nothing from the
    // record.
    if (list.rowUpdatesSuspended.load() == 1)
        return;

    if (live != nullptr)
    {
        // Only the marks come from the record; the shown name stays the one in the row's copy.
        copy.pinned = live->pinned;
        copy.favourite = live->favourite;
    }

    showMarks();
}

void ResultsList::Item::showMarks()
{
    text = lastPartOf (copy.name);
    pinButton.setToggleState (copy.pinned, juce::dontSendNotification);
    favouriteButton.setToggleState (copy.favourite, juce::dontSendNotification);

    // A mark button shows when its mark is set, or while an enabled row is hovered.
    const auto hovering = isEnabled() && isHovered();
    pinButton.setVisible (copy.pinned || hovering);
    favouriteButton.setVisible (copy.favourite || hovering);
    repaint();
}

int ResultsList::Item::getTextRight() const
{
    // Text stops before the leftmost visible button, or otherwise a third of the height from the
    // right edge. For example, a 200 × 24 row has 22 px buttons with the heart at x 178 and the
    // pin at x 156.
    if (pinButton.isVisible() || isHovered())
        return pinButton.getX();

    if (favouriteButton.isVisible())
        return favouriteButton.getX();

    return getWidth() - getHeight() / 3;
}

void ResultsList::Item::mouseEnter (const juce::MouseEvent&)
{
    refresh();
}

void ResultsList::Item::mouseExit (const juce::MouseEvent&)
{
    refresh();
    // Also repaints a 1 px margin around the row, so no trace of the hover fill is left at its
    // edges.
    list.repaint (list.getLocalArea (this, getLocalBounds()).expanded (1));
}

void ResultsList::Item::mouseDown (const juce::MouseEvent& event)
{
    // Further clicks of a double click are left to mouseDoubleClick.
    if (! isEnabled() || event.getNumberOfClicks() > 1)
        return;

    const auto e = event.getEventRelativeTo (this);

    // A right press on a selected row keeps the selection for the context menu, and a press on the
    // mark buttons' area does not select.
    if ((e.mods.isPopupMenu() && selected) || e.x >= getTextRight())
        return;

    auto* live = key.find();

    if (live == nullptr)
        return;

    // Shift extends from the anchor and Command toggles the item. selectionChangedOnPress tells
    // mouseUp that this press already changed the selection.
    if (e.mods.isShiftDown())
    {
        selectionChangedOnPress = list.selectRange (live);
    }
    else if (e.mods.isCommandDown())
    {
        selectionChangedOnPress = list.selectItem (live, false, true);
    }
    else if (selected && list.selectedItems.size() >= 2)
    {
        // A press inside a multi-selection may start dragging all of it; the release reduces it.
        if (list.onItemPressed)
            list.onItemPressed (live);

        return;
    }
    else
    {
        // A plain press on an unselected row, or within a single selection, selects only this
        // item.
        selectionChangedOnPress = list.selectItem (live, true, true);
    }

    if (list.onItemPressed)
        list.onItemPressed (live);
}

void ResultsList::Item::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // A release that ends a drag changes nothing.
    if (dragStarted)
    {
        dragStarted = false;
        return;
    }

    if (event.getNumberOfClicks() > 1)
        return;

    const auto e = event.getEventRelativeTo (this);
    auto* live = key.find();
    const auto rightButton = e.mods.isPopupMenu();

    // A plain left release on the text reduces a multi-selection to this item, unless the press
    // already changed the selection or the row is a selected one released with the right button.
    if (live != nullptr && ! (rightButton && selected)
        && e.x < getTextRight() && ! e.mods.isShiftDown() && ! e.mods.isCommandDown() && ! selectionChangedOnPress)
        list.selectItem (live, true, true);

    selectionChangedOnPress = false;

    // The context menu opens on a right release; a left release is reported with the live record.
    if (rightButton)
        list.showContextMenu (*this);
    else if (e.mods.isLeftButtonDown() && live != nullptr && list.onItemReleased)
        list.onItemReleased (live);
}

void ResultsList::Item::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled() && e.mods.isLeftButtonDown() && list.onItemDoubleClicked)
        if (auto* live = key.find())
            list.onItemDoubleClicked (live);
}

void ResultsList::Item::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || dragStarted || ! e.mods.isLeftButtonDown() || e.mods.isShiftDown() || e.mods.isCommandDown())
        return;

    // Either a long enough press or a long enough move starts the drag; a drag that fails to start
    // can be tried again on the next move.
    if ((juce::uint32) e.getLengthOfMousePress() > dragDelayMs || (int) e.getDistanceFromDragStart() >= dragDistance)
        dragStarted = list.startDraggingSelection();
}

void ResultsList::Item::lookAndFeelChanged()
{
    setButtonImages();
}

void ResultsList::Item::paint (juce::Graphics& g)
{
    const auto h = getHeight();
    const auto hovered = isHovered() && isEnabled();

    // In edit view rows draw no fill, so the list's orange background shows through.
    if (! list.editView)
    {
        if (selected)
            g.fillAll (theme->getColour (rowSelectedIndex));
        else if (hovered)
            g.fillAll (theme->getColour (rowHoverIndex));
    }

    // The hover text colour applies only to a row that is both hovered and selected.
    const auto colour = theme->getColour (hovered && selected ? rowTextHoverIndex : rowTextIndex);
    g.setColour (colour.withAlpha (isEnabled() ? 1.0f : 0.5f));

    const auto height = (float) h * 0.725f;
    g.setFont (copy.isFolder == 1 ? EmbeddedFonts::bold (height) : EmbeddedFonts::regular (height));

    const auto r = getTextRight();
    // Text starts 5 px in and ends at the text limit; for example r = 156 gives x 5 and a width of
    // 151.
    g.drawText (text, juce::jmin (r, 5), 0, juce::jmax (r - 5, 0), h, juce::Justification::centredLeft, false);
}

void ResultsList::Item::resized()
{
    // Both buttons are 2 px smaller than the row; the heart sits at the right edge with the pin
    // just left of it.
    const auto s = getHeight() - 2;
    favouriteButton.setBounds (getWidth() - s, 0, s, s);
    pinButton.setBounds (getWidth() - 2 * s, 1, s, s);
}

//==============================================================================
void ResultsList::Container::paintOverChildren (juce::Graphics& g)
{
    if (list.columnWidth <= 0)
        return;

    g.setColour (theme->getColour (columnLineIndex));

    // One 1 px line at each column boundary after the first column; nothing is drawn before the
    // column width is known.
    for (auto x = list.columnWidth; x < getWidth(); x += list.columnWidth)
        g.fillRect (x, 0, 1, getHeight());
}

//==============================================================================
ResultsList::ResultsList (Owner* ownerToUse, ItemInfo& itemInfoToUse)
    : owner (ownerToUse),
      itemInfo (itemInfoToUse)
{
    // The viewport does not own the container, and only the horizontal scroll bar is shown.
    viewport.setViewedComponent (&container, false);
    viewport.setScrollBarsShown (false, true);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);
    setWantsKeyboardFocus (true);

    // The pane's delete button deletes what the pane holds, which is what its question shows.
    itemInfo.deleteButton.onClick = [this]
    {
        const auto held = itemInfo.getHeldKeys();

        if (held != selectedItems)
            setEditView (true);

        askDelete (held);
    };
}

ResultsList::~ResultsList()
{
    // The pane's button would otherwise still call into this list after it is gone; the open
    // windows are then destroyed.
    itemInfo.deleteButton.onClick = nullptr;
    messageAlert.reset();
    renameWindow.reset();
    deleteAlert.reset();
}

juce::Array<ContentItem*> ResultsList::findAll (const juce::Array<ContentItemKey>& keys)
{
    // Keys whose records have gone are skipped, and the others keep their order.
    juce::Array<ContentItem*> found;

    for (const auto& key : keys)
        if (auto* item = key.find())
            found.add (item);

    return found;
}

ResultsList::Item* ResultsList::findRow (const ContentItemKey& key) const
{
    for (auto* row : rows)
        if (row->getKey() == key)
            return row;

    return nullptr;
}

//==============================================================================
void ResultsList::setItems (const juce::Array<ContentItem*>& items)
{
    // Null entries are dropped and the rest sorted, so shownItems and shownCopies hold the same
    // items in the same order.
    auto sorted = items;
    sorted.removeAllInstancesOf (nullptr);
    sortItems (sorted);

    shownItems.clearQuick();
    shownCopies.clearQuick();

    for (const auto* item : sorted)
    {
        shownItems.add (ContentItemKey::of (item));
        shownCopies.add (*item);
    }

    selectedItems.clearQuick();

    // Only shown items that the pane still holds stay selected.
    for (const auto* item : itemInfo.findShownItems (sorted))
        selectedItems.add (ContentItemKey::of (item));

    // The current item stays while the pane holds it and its source still lists it.
    if (! currentItem.isEmpty() && (! itemInfo.holds (currentItem) || currentItem.find() == nullptr))
        currentItem = {};

    // The anchor restarts at the current item, and any shift-range end is forgotten.
    anchorItem = currentItem;
    rangeEndItem = {};

    if (pendingIndex != -1)
    {
        // After a delete, the item now at the first deleted position becomes current when nothing
        // else is. For example, deleting shown items 3 and 5 makes the new item 3 current; an
        // index past the end gives an empty key.
        if (currentItem.isEmpty())
            currentItem = anchorItem = shownItems[pendingIndex];

        pendingIndex = -1;
    }

    rebuildRowsFromShown();
    updateRowSelection();
}

void ResultsList::rebuildRowsFromShown()
{
    if (editView)
    {
        // Edit view shows the pane's held copies, sorted like the results, not the search results.
        auto copies = itemInfo.getItems();
        sortCopies (copies);
        rebuildRows (copies);
    }
    else
    {
        rebuildRows (shownCopies);
    }
}

void ResultsList::rebuildRows (const juce::Array<ContentItem>& items)
{
    // A row a menu was opened on stays alive until the menu has answered.
    if (menuShowing)
    {
        for (auto* row : rows)
            row->setVisible (false);

        // clear (false) only detaches the rows; the retired rows are freed after the menu has
        // answered.
        retiredRows.addArray (rows);
        rows.clear (false);
    }
    else
    {
        rows.clear();
    }

    for (const auto& item : items)
        rows.add (new Item (item, *this));

    layoutRows();
}

void ResultsList::layoutRows()
{
    const auto h = container.getHeight();

    // Without a height nothing can be laid out; resized lays the rows out again once the viewport
    // has been sized.
    if (h < 1)
        return;

    // A list lower than one row still shows a row per column.
    rowsPerColumn = juce::jmax (1, h / rowHeight);

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);
        // Rows fill each column top to bottom; with 8 rows per column, row 19 goes to column 2,
        // position 3.
        row->setBounds ((i / rowsPerColumn) * columnWidth, (i % rowsPerColumn) * rowHeight, columnWidth, rowHeight);
        container.addAndMakeVisible (row);
    }

    // Rounds up, so 20 rows at 8 per column need 3 columns and the container is 3 column widths
    // wide.
    const auto columns = (rows.size() + rowsPerColumn - 1) / rowsPerColumn;
    container.setSize (columns * columnWidth, h);
}

void ResultsList::resized()
{
    viewport.setBounds (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 4));
    // The container leaves room for the horizontal scroll bar, so no row is hidden beneath it.
    container.setSize (container.getWidth(), juce::jmax (0, viewport.getHeight() - viewport.getScrollBarThickness()));
    layoutRows();
}

void ResultsList::updateRowSelection()
{
    // A set of source and name pairs makes checking each row a lookup, not a scan of the whole
    // selection.
    std::set<std::pair<ContentSource*, juce::String>> selection;

    for (const auto& key : selectedItems)
        selection.emplace (key.source, key.name);

    for (auto* row : rows)
        row->setSelected (editView || selection.count ({ row->getKey().source, row->getKey().name }) > 0);

    ensureCurrentVisible();
    repaint();
}

void ResultsList::ensureCurrentVisible()
{
    if (skipNextScroll)
    {
        skipNextScroll = false;
        return;
    }

    const auto* row = findRow (currentItem);

    // Without a current row the view goes back to the start.
    if (row == nullptr)
    {
        viewport.setViewPosition (0, 0);
        return;
    }

    const auto v = viewport.getViewArea();
    const auto r = row->getBounds();

    // The horizontal cases are checked first; each call to setViewPosition also sets the other
    // coordinate to 0.
    if (r.getX() < v.getX())
        viewport.setViewPosition (r.getX(), 0);
    else if (r.getRight() > v.getRight())
        viewport.setViewPosition (r.getRight() - v.getWidth(), 0);
    else if (r.getY() < v.getY())
        viewport.setViewPosition (0, r.getY());
    else if (r.getBottom() > v.getBottom())
        viewport.setViewPosition (0, r.getBottom() - v.getHeight());
}

void ResultsList::setEditView (bool on)
{
    if (editView == on)
        return;

    // Also when the pane holds other items than the selection: the rows then show what the
    // pane's delete question is about.
    if (on && ! (itemInfo.getNumItems() > 1 || selectedItems.isEmpty() || itemInfo.getHeldKeys() != selectedItems))
        return;

    editView = on;
    rebuildRowsFromShown();
    updateRowSelection();
    repaint();
}

//==============================================================================
void ResultsList::showSelectionInPane()
{
    // The pane gets the live current record (null once it has gone) and the live selected records.
    itemInfo.showItems (currentItem.find(), findAll (selectedItems));
}

void ResultsList::clearSelection()
{
    selectedItems.clearQuick();
    currentItem = {};
    anchorItem = {};

    // In edit view the rows stay marked as selected.
    for (auto* row : rows)
        if (! editView)
            row->setSelected (false);
}

bool ResultsList::selectItem (ContentItem* item, bool clearFirst, bool notify)
{
    if (clearFirst)
        clearSelection();

    const auto key = ContentItemKey::of (item);

    // A shown item is toggled, except that the only selected item is never removed. The current
    // item and the anchor become the last selected one.
    if (item != nullptr && shownItems.contains (key))
    {
        const auto index = selectedItems.indexOf (key);

        if (index < 0)
            selectedItems.add (key);
        else if (selectedItems.size() > 1)
            selectedItems.remove (index);

        currentItem = anchorItem = selectedItems.isEmpty() ? ContentItemKey() : selectedItems.getLast();
        rangeEndItem = {};
    }
    else
    {
        // Null is the only case that returns false; an item that is not shown still becomes
        // current and selected.
        if (item == nullptr)
            return false;

        currentItem = anchorItem = key;
        selectedItems.addIfNotAlreadyThere (key);
    }

    showSelectionInPane();
    updateRowSelection();

    if (notify && onSelectionChanged)
        onSelectionChanged();

    return true;
}

bool ResultsList::selectRange (ContentItem* item)
{
    const auto key = ContentItemKey::of (item);
    const auto k = item != nullptr ? indexOfShown (key) : -1;

    if (k < 0)
        return false;

    rangeEndItem = key;
    const auto n = indexOfShown (anchorItem);

    selectedItems.clearQuick();

    // The range runs from the anchor to the clicked item in shown order, whichever comes first. If
    // the anchor is not shown (index −1), the range starts at 0; for example, anchor 2 and click 6
    // select 2 to 6.
    for (int i = juce::jmax (juce::jmin (k, n), 0); i <= juce::jmax (k, n); ++i)
        selectedItems.add (shownItems.getReference (i));

    // The anchor stays put, so the next shift-click spans from the same place.
    currentItem = rangeEndItem;
    showSelectionInPane();
    updateRowSelection();

    if (onSelectionChanged)
        onSelectionChanged();

    return true;
}

void ResultsList::selectItems (const juce::Array<ContentItem*>& items)
{
    clearSelection();

    // Null, not-shown and duplicate items are skipped.
    for (const auto* item : items)
        if (item != nullptr && shownItems.contains (ContentItemKey::of (item)))
            selectedItems.addIfNotAlreadyThere (ContentItemKey::of (item));

    currentItem = anchorItem = selectedItems.isEmpty() ? ContentItemKey() : selectedItems.getLast();
    showSelectionInPane();
    updateRowSelection();

    if (onSelectionChanged)
        onSelectionChanged();
}

void ResultsList::selectAll()
{
    selectedItems = shownItems;

    // A current item is kept; otherwise the first shown item becomes current, or an empty key when
    // nothing is shown.
    if (currentItem.isEmpty())
        currentItem = anchorItem = shownItems[0];

    showSelectionInPane();
    updateRowSelection();

    if (onSelectionChanged)
        onSelectionChanged();
}

bool ResultsList::moveSelection (bool extend, int step, bool clampToEnds)
{
    const auto count = shownItems.size();

    if (step == 0 || count == 0)
        return false;

    // Shift moves go on from the end of the range, not from the current item.
    const auto& from = rangeEndItem.isEmpty() ? currentItem : rangeEndItem;
    auto target = indexOfShown (from) + step;

    // Clamping keeps the move at the ends: from row 18 of 20 with 8 rows per column, right goes to
    // 19. Unclamped moves, such as left from the first column, do nothing.
    if (clampToEnds)
        target = juce::jlimit (0, count - 1, target);

    if (! juce::isPositiveAndBelow (target, count))
        return false;

    auto* item = shownItems.getReference (target).find();

    if (extend)
        return selectRange (item);

    // Reselecting the current item is skipped, so holding an arrow key at an end does not notify
    // again and again.
    if (shownItems.getReference (target) != currentItem)
        return selectItem (item, true, true);

    return false;
}

bool ResultsList::hasUndeletableSelection() const
{
    // True when any selected item comes from a source that cannot delete items; that blocks both
    // the Delete key and the menu entry.
    for (const auto& key : selectedItems)
        if (key.source != nullptr && ! key.source->canDeleteItems())
            return true;

    return false;
}

//==============================================================================
bool ResultsList::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const auto shift = mods.isShiftDown();
    auto handled = true;

    if (code == juce::KeyPress::downKey)
        moveSelection (shift, 1, true);
    else if (code == juce::KeyPress::upKey)
        moveSelection (shift, -1, true);
    else if (code == juce::KeyPress::rightKey)
        moveSelection (shift, rowsPerColumn, ! shift);
    else if (code == juce::KeyPress::leftKey)
        moveSelection (shift, -rowsPerColumn, false);
    else if (code == juce::KeyPress::returnKey && mods.isCommandDown())
    {
        auto* current = currentItem.find();

        // Command+Return renames the current item when its source allows renaming.
        if (current != nullptr && current->source->canRenameItems())
            askRename (current);
    }
    else if (key == juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0))
        selectAll();
    else if (code == juce::KeyPress::deleteKey)
    {
        if (! selectedItems.isEmpty() && ! hasUndeletableSelection())
            askDelete();
    }
    else
        handled = false;

    const auto now = juce::Time::getMillisecondCounter();

    // Within 25 ms of the last accepted press, the list's own result stands and onKeyPressed is
    // not asked; otherwise its answer replaces that result.
    if (now - lastKeyTime > keyRepeatMs)
    {
        lastKeyTime = now;

        if (onKeyPressed)
            handled = onKeyPressed (code);
    }

    return handled;
}

//==============================================================================
juce::PopupMenu ResultsList::createContextMenu (const Item& row) const
{
    const auto* source = row.getKey().source;
    const auto count = selectedItems.size();
    const auto any = count > 0;

    juce::PopupMenu menu;
    menu.addItem (menuSelectAll, "Select All");
    // Rename needs at most one selected item from a source that can rename; Delete is disabled by
    // any undeletable selected item; the marks need a selection.
    menu.addItem (menuRename, "Rename", source != nullptr && source->canRenameItems() && count <= 1);
    menu.addItem (menuDelete, count >= 2 ? "Delete items" : "Delete", ! hasUndeletableSelection());
    menu.addSeparator();
    menu.addItem (menuPin, "Pin", any);
    menu.addItem (menuUnpin, "Unpin", any);
    menu.addSeparator();
    menu.addItem (menuSetFavourite, "Set favorite", any);
    menu.addItem (menuClearFavourite, "Clear favorite", any);
    return menu;
}

void ResultsList::showContextMenu (Item& row)
{
    auto menu = createContextMenu (row);
    menu.setLookAndFeel (&getLookAndFeel());
    // menuShowing makes rebuildRows retire rows instead of deleting them, because the menu points
    // at this row.
    menuShowing = true;

    // The menu acts on what was selected when it opened, looked up again when it answers.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&row).withDeletionCheck (*this),
                        [safeThis = juce::Component::SafePointer<ResultsList> (this), rowKey = row.getKey(),
                         selection = selectedItems] (int result)
    {
        if (safeThis == nullptr)
            return;

        // Cleared before the choice is acted on, so rows rebuilt by that action are deleted
        // normally.
        safeThis->menuShowing = false;
        safeThis->menuItemChosen (result, rowKey, selection);
        // Rows retired while the menu was open are freed only now.
        safeThis->retiredRows.clear();
    });
}

void ResultsList::menuItemChosen (int id, const ContentItemKey& rowItem, const juce::Array<ContentItemKey>& selection)
{
    // Sets each selected record's mark to the given state rather than toggling it, and asks the
    // source to refresh.
    const auto mark = [&selection] (bool pin, bool on)
    {
        for (auto* live : findAll (selection))
        {
            auto& source = *live->source;

            if (pin)
                live->pinned = source.pinned.set (live->name, on);
            else
                live->favourite = source.favourites.set (live->name, on);

            source.requestRefresh (false);
        }
    };

    switch (id)
    {
        case menuPin:               mark (true, true); break;
        case menuUnpin:             mark (true, false); break;
        case menuSetFavourite:      mark (false, true); break;
        case menuClearFavourite:    mark (false, false); break;
        case menuSelectAll:         selectAll(); break;
        case menuRename:            askRename (rowItem.find()); break;
        case menuDelete:            askDelete (selection); break;
        default:                    break;
    }

    // Whatever was chosen, the rows read their marks again.
    refreshAllRows();
}

void ResultsList::refreshAllRows()
{
    // One pass over each source's records, not one search per row.
    std::map<ContentSource*, std::map<juce::String, ContentItem*>> records;

    for (auto* row : rows)
    {
        auto* source = row->getKey().source;

        if (source != nullptr && records.find (source) == records.end())
        {
            auto& byName = records[source];
            // The source's item lock is held while its records are read into the map.
            const juce::ScopedLock sl (source->items.getLock());

            for (auto* item : source->getAllItems())
                byName.emplace (item->name, item);
        }
    }

    for (auto* row : rows)
    {
        const auto& key = row->getKey();
        const auto bySource = records.find (key.source);
        const ContentItem* live = nullptr;

        if (bySource != records.end())
            if (const auto found = bySource->second.find (key.name); found != bySource->second.end())
                live = found->second;

        row->refreshFrom (live);
    }
}

//==============================================================================
void ResultsList::askDelete()
{
    askDelete (selectedItems);
}

void ResultsList::askDelete (const juce::Array<ContentItemKey>& items)
{
    // The keys wait here until the question is answered; deleteSelected takes them from here.
    itemsToDelete = items;
    // A delete question still open is replaced by the new one.
    deleteAlert.reset();
    deleteAlert = std::make_unique<Orv::AlertWindow> (this, "Delete confirmation", "Do you want to delete selected files?");
    deleteAlert->addButton (Orv::AlertWindow::cancel, true, false);
    deleteAlert->addButton (Orv::AlertWindow::ok, false, true);
    deleteAlert->show (this);
}

void ResultsList::askRename (ContentItem* item)
{
    if (item == nullptr || item->source == nullptr)
        return;

    renameWindow.reset();
    itemToRename = ContentItemKey::of (item);

    // The key's source outlives the key, which lives as long as the prompt.
    auto nameFilter = std::make_unique<FileNameInputFilter> ([this] (const juce::String& newName)
    {
        return itemToRename.source != nullptr ? itemToRename.source->getNameRefusal (newName) : juce::String();
    });

    // The source's names are passed so that an existing name is refused with the given message.
    renameWindow = std::make_unique<Orv::InputTextWindow> (this, "Rename item", "Enter new name:", item->name,
                                                           item->source->getItemNames(), "Item already exists.",
                                                           std::move (nameFilter));
    renameWindow->show (this);
}

void ResultsList::alertWindowClosed (Orv::AlertWindow* window, int code)
{
    if (window != nullptr && window == deleteAlert.get())
    {
        // OK hands the deletion to onDeleteConfirmed; Cancel forgets the keys and leaves edit
        // view.
        if (code == Orv::AlertWindow::ok)
        {
            if (onDeleteConfirmed)
                onDeleteConfirmed();
        }
        else
        {
            itemsToDelete.clearQuick();
            setEditView (false);
        }

        deleteAlert.reset();
    }
    else if (window != nullptr && window == renameWindow.get())
    {
        // The text is read before the window that holds it is destroyed.
        const auto newName = renameWindow->getText();
        renameWindow.reset();

        if (code == Orv::AlertWindow::ok)
            renameConfirmed (newName);

        itemToRename = {};
    }
    else if (window != nullptr && window == messageAlert.get())
    {
        messageAlert.reset();
    }

    // The list takes the keyboard focus back, so arrow keys work again after the window closes.
    if (isShowing())
        grabKeyboardFocus();
}

void ResultsList::renameConfirmed (const juce::String& newName)
{
    // Looked up again: the item may have gone, or changed, while the prompt was open.
    auto* live = itemToRename.find();

    // A read-only source is never renamed.
    if (live == nullptr || live->source->readOnly)
        return;

    auto& source = *live->source;
    const auto oldKey = itemToRename;
    const auto oldName = live->name;

    // On failure the message gives the reason reported by RegularFile.
    if (! source.renameItem (oldName, newName))
    {
        messageAlert.reset();
        messageAlert = Orv::AlertWindow::showMessage (*this, "Rename failed",
                                                      Orv::AlertWindow::withReason (Orv::AlertWindow::quoteName (oldName) + " could not be renamed.",
                                                                                    RegularFile::describeLastFailure()));
        return;
    }

    // Pins and favourites move to the new name before the source and the list are told.
    source.pinned.rename (oldName, newName);
    source.favourites.rename (oldName, newName);

    if (source.onItemRenamed)
        source.onItemRenamed (oldName, newName);

    live->name = newName;
    const ContentItemKey newKey { &source, newName };

    // Every key held by the list is moved to the new name, so selection, current item, anchor and
    // range end survive the rename.
    for (auto* keys : { &shownItems, &selectedItems })
        for (auto& key : *keys)
            if (key == oldKey)
                key = newKey;

    for (auto* key : { &currentItem, &anchorItem, &rangeEndItem })
        if (*key == oldKey)
            *key = newKey;

    for (auto& copy : shownCopies)
        if (oldKey.matches (copy))
            copy = *live;

    // The new name can change the order, so the copies are sorted again and shownItems rebuilt
    // from them, keeping both in step.
    sortCopies (shownCopies);
    shownItems.clearQuick();

    for (const auto& copy : shownCopies)
        shownItems.add (ContentItemKey::of (copy));

    // The pane renames its held copies and refreshes itself.
    itemInfo.renameHeldItems (oldKey, newName);
    rebuildRowsFromShown();
    updateRowSelection();

    if (onItemRenamed)
        onItemRenamed (live, oldName);
}

//==============================================================================
int ResultsList::deleteSelected()
{
    juce::Array<ContentItemKey> toDelete;

    {
        // This may run off the message thread; list state is changed only while the message-thread
        // lock is held, and without it nothing is deleted and 0 is returned.
        const MessageThreadLock lock (juce::Thread::getCurrentThread());

        if (! lock.lockWasGained())
            return 0;

        toDelete = itemsToDelete;
        itemsToDelete.clearQuick();
        // The rows are emptied first, so no row shows a record while it is being removed.
        rebuildRows (juce::Array<ContentItem>());

        auto first = shownItems.size();
        auto allShown = true;

        for (const auto& key : toDelete)
        {
            const auto index = indexOfShown (key);
            allShown = allShown && index >= 0;

            if (index >= 0)
                first = juce::jmin (first, index);
        }

        // The first deleted position is remembered for setItems only when all the deleted items
        // were shown.
        if (allShown && first < shownItems.size())
            pendingIndex = first;
    }

    juce::Array<ContentItemKey> deleted;

    for (const auto& key : toDelete)
    {
        // When the thread is asked to stop, the remaining items are not deleted.
        if (juce::Thread::currentThreadShouldExit())
            break;

        if (key.source == nullptr)
            continue;

        // Only the very item asked for: under the list's lock nothing can replace it between the
        // check and the removal, and a same-named item in another letter case is never taken.
        const juce::ScopedLock sl (key.source->items.getLock());

        if (key.source->findExactItem (key.name) != nullptr && key.source->removeItem (key.name))
            deleted.add (key);
    }

    const MessageThreadLock lock (juce::Thread::getCurrentThread());

    if (lock.lockWasGained())
    {
        // The pane drops its copies; the list then forgets the deleted keys. If the lock is not
        // gained, the count is returned without updating the list.
        itemInfo.showItems (nullptr, {});
        leaveEditViewAfterDelete (deleted);
    }

    return deleted.size();
}

void ResultsList::leaveEditViewAfterDelete (const juce::Array<ContentItemKey>& deleted)
{
    for (const auto& key : deleted)
    {
        shownItems.removeAllInstancesOf (key);
        selectedItems.removeAllInstancesOf (key);

        // Walks backwards, so removing a copy does not shift the ones still to be checked.
        for (int i = shownCopies.size(); --i >= 0;)
            if (key.matches (shownCopies.getReference (i)))
                shownCopies.remove (i);

        for (auto* held : { &currentItem, &anchorItem, &rangeEndItem })
            if (*held == key)
                *held = {};
    }

    // Edit view is left whatever was deleted.
    editView = false;
    rebuildRowsFromShown();
    updateRowSelection();
}

//==============================================================================
juce::Image ResultsList::createDragImage (float scale) const
{
    auto items = findAll (selectedItems);
    sortItems (items);

    const auto count = items.size();

    if (count == 0)
        return {};

    // Row size comes from the first row, or from the list's defaults when there are no rows.
    const auto firstRowHeight = rows.isEmpty() ? rowHeight : rows.getFirst()->getHeight();
    const auto firstRowWidth = rows.isEmpty() ? columnWidth : rows.getFirst()->getWidth();
    const auto rh = juce::jmax (1, juce::roundToInt ((float) firstRowHeight * scale));
    auto w = juce::roundToInt ((float) firstRowWidth * scale);
    const auto font = EmbeddedFonts::regular (14.0f * scale);
    // At most maxDraggedNames names are drawn, then one "+ N more" line; for example three extra
    // items give "+ 3 more".
    const auto n = juce::jmin (count, maxDraggedNames);

    // The image widens to the widest drawn name plus 10 px.
    for (int i = 0; i < n; ++i)
        w = juce::jmax (w, (int) std::ceil (font.getStringWidthFloat (items.getUnchecked (i)->name)) + 10);

    const auto lines = n + (count > maxDraggedNames ? 1 : 0);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), lines * rh, true, juce::NativeImageType());
    juce::Graphics g (image);
    // Orange at alpha 191 out of 255.
    g.fillAll (orange.withAlpha ((juce::uint8) 191));
    g.setColour (juce::Colours::black);
    g.setFont (font);

    for (int i = 0; i < n; ++i)
        g.drawText (items.getUnchecked (i)->name, 5, i * rh, w - 10, rh, juce::Justification::centredLeft, false);

    if (count > maxDraggedNames)
        g.drawText ("+ " + juce::String (count - maxDraggedNames) + " more", 5, n * rh, w - 10, rh,
                    juce::Justification::centredLeft, false);

    return image;
}

bool ResultsList::startDraggingSelection()
{
    if (selectedItems.isEmpty() || owner == nullptr || ! owner->isExternalDragEnabled())
        return false;

    const auto* scaled = ScaledGui::findScaledGui (this);
    const auto image = createDragImage (scaled != nullptr ? scaled->getScale() : 1.0f);

    if (! image.isValid())
        return false;

    // The picture hangs centred above the pointer.
    dragImageOffset = { -image.getWidth() / 2, -image.getHeight() };
    // The image was already drawn at the GUI's scale, so it is passed with a scale of 1.0; the
    // drag may leave the window.
    startDragging (juce::var (dragDescription), this, juce::ScaledImage (image, 1.0), true, &dragImageOffset);
    return true;
}

juce::StringArray ResultsList::exportSelection() const
{
    juce::StringArray files;

    if (owner == nullptr)
        return files;

    const auto folder = owner->getExportFolder();

    for (auto* item : findAll (selectedItems))
    {
        // Each live selected item is exported to the owner's folder; only files that exist
        // afterwards are listed.
        const auto file = item->source->exportItem (item->name, folder);

        if (file.existsAsFile())
            files.add (file.getFullPathName());
    }

    return files;
}

bool ResultsList::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&,
                                                         juce::StringArray& files, bool& canMoveFiles)
{
    if (owner == nullptr || ! owner->isExternalDragEnabled() || ! owner->isExternalDragAllowed() || selectedItems.isEmpty())
        return false;

    files.addArray (exportSelection());
    // Files are offered as copies, never moved; no exported file means no external drop.
    canMoveFiles = false;
    return ! files.isEmpty();
}

bool ResultsList::isInterestedInFileDrag (const juce::StringArray& files)
{
    return owner != nullptr && owner->isInterestedInDroppedFiles (files);
}

void ResultsList::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (owner != nullptr)
        owner->filesDropped (files, x, y);
}

//==============================================================================
void ResultsList::paint (juce::Graphics& g)
{
    if (! editView)
        return;

    g.setColour (orange.withAlpha (isEnabled() ? 1.0f : 0.5f));
    // Orange fills only whole rows; for example a 100 px list with 24 px rows fills 96 px.
    g.fillRect (0, 0, getWidth(), (getHeight() / rowHeight) * rowHeight);
}
