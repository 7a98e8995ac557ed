#pragma once

#include "browser/ContentItemKey.h"
#include "gui/GlobalGuiTheme.h"
#include "gui/windows/AlertWindow.h"
#include "gui/windows/InputTextWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class ItemInfo;

/**
    The browser's list of found items: one row per item, filling columns from top to bottom and
    scrolling sideways. It owns the selection (click, Ctrl, Shift, the arrow keys, Ctrl+A), shows
    it in the item-information pane, and renames, deletes, pins, favours and drags out items.

    Items are held by key (source and exact name), never by record: a source may drop or rebuild
    its records at any refresh while a menu, a prompt or the delete question is open. Every action
    looks its items up again and leaves alone those that went. The pointers the list hands out
    are looked up at the call and are valid until the next refresh of their source.

    Message thread only, except deleteSelected.
*/
class ResultsList : public juce::Component,
                    public Orv::AlertWindow::Caller,
                    public juce::FileDragAndDropTarget,
                    public juce::DragAndDropContainer
{
public:
    /** What the list needs of the browser that owns it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** Items may be dragged out of the list... */
        [[nodiscard]] virtual bool isExternalDragEnabled() const = 0;
        /** ...and dropped as files outside the plug-in. */
        [[nodiscard]] virtual bool isExternalDragAllowed() const = 0;
        /** Where dragged-out items are written (the plug-in instance's temporary folder). */
        [[nodiscard]] virtual juce::File getExportFolder() const = 0;
        [[nodiscard]] virtual bool isInterestedInDroppedFiles (const juce::StringArray& files) = 0;
        virtual bool filesDropped (const juce::StringArray& files, int x, int y) = 0;
    };

    enum MenuChoice { menuPin = 1, menuUnpin = 2, menuSetFavourite = 5, menuClearFavourite = 6,
                      menuSelectAll = 10, menuRename = 11, menuDelete = 12 };

    static constexpr int rowHeight = 20;
    static constexpr int defaultColumnWidth = 200;
    static constexpr int maxDraggedNames = 5;

    //==============================================================================
    /** One row. Keeps a copy of what it shows, so it paints safely whatever its source does. */
    class Item : public juce::Component
    {
    public:
        Item (const ContentItem& item, ResultsList& list);
        ~Item() override;

        [[nodiscard]] const ContentItemKey& getKey() const noexcept   { return key; }
        [[nodiscard]] const juce::String& getText() const noexcept    { return text; }
        [[nodiscard]] bool isSelected() const noexcept                { return selected; }
        void setSelected (bool shouldBeSelected);

        /** Takes the marks from the live record; nothing while the list suspends row updates. */
        void refresh();
        /** The same with the record already looked up (null: it went, the row keeps its marks). */
        void refreshFrom (const ContentItem* live);
        /** Where the name must end: before the buttons that show. */
        [[nodiscard]] int getTextRight() const;

        juce::DrawableButton pinButton { {}, juce::DrawableButton::ImageFitted };
        juce::DrawableButton favouriteButton { {}, juce::DrawableButton::ImageFitted };

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;
        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        [[nodiscard]] bool isHovered() const;
        void showMarks();
        void setButtonImages();
        void toggleMark (bool pin);

        ContentItem copy;
        ContentItemKey key;
        juce::String text;
        ResultsList& list;
        bool selected = false, dragStarted = false, selectionChangedOnPress = false;
        juce::SharedResourcePointer<GlobalGuiTheme> theme;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Item)
    };

    //==============================================================================
    /** The rows' parent inside the viewport; draws the lines between the columns. */
    class Container : public juce::Component
    {
    public:
        explicit Container (ResultsList& listToUse) : list (listToUse) {}
        void paintOverChildren (juce::Graphics&) override;

    private:
        ResultsList& list;
        juce::SharedResourcePointer<GlobalGuiTheme> theme;
    };

    //==============================================================================
    ResultsList (Owner* owner, ItemInfo& itemInfo);
    ~ResultsList() override;

    std::function<void()> onSelectionChanged;
    std::function<void (ContentItem*)> onItemPressed;
    std::function<void (ContentItem*)> onItemReleased;
    std::function<void (ContentItem*)> onItemDoubleClicked;
    /** Keys after the list's own handling, at most one per 25 ms; true consumes the key. */
    std::function<bool (int keyCode)> onKeyPressed;
    std::function<void (ContentItem*, const juce::String& oldName)> onItemRenamed;
    std::function<void()> onDeleteConfirmed;

    /** Set by the import job while it runs: rows keep what they show. */
    std::atomic<int> rowUpdatesSuspended { 0 };
    int columnWidth = defaultColumnWidth;

    //==============================================================================
    /** Shows the items sorted; keeps the selection of the items the information pane holds. */
    void setItems (const juce::Array<ContentItem*>& items);
    void setEditView (bool on);
    [[nodiscard]] bool isEditView() const noexcept  { return editView; }

    bool selectItem (ContentItem* item, bool clearFirst, bool notify);
    void selectItems (const juce::Array<ContentItem*>& items);
    bool selectRange (ContentItem* item);
    void selectAll();
    void clearSelection();
    void ensureCurrentVisible();

    /** Asks whether to delete the selection. */
    void askDelete();
    void askRename (ContentItem* item);

    /** The delete job's work, on its thread: deletes exactly the items the confirmed question
        named, each through its source, and empties the information pane. Returns how many went. */
    int deleteSelected();

    //==============================================================================
    [[nodiscard]] ContentItem* getCurrentItem() const         { return currentItem.find(); }
    [[nodiscard]] ContentItem* getRangeEndItem() const        { return rangeEndItem.find(); }
    [[nodiscard]] ContentItem* getAnchorItem() const          { return anchorItem.find(); }
    /** The live records, in selection order; items their sources dropped are left out. */
    [[nodiscard]] juce::Array<ContentItem*> getSelectedItems() const  { return findAll (selectedItems); }
    [[nodiscard]] juce::Array<ContentItem*> getShownItems() const     { return findAll (shownItems); }

    [[nodiscard]] const ContentItemKey& getCurrentKey() const noexcept               { return currentItem; }
    [[nodiscard]] const juce::Array<ContentItemKey>& getSelectedKeys() const noexcept { return selectedItems; }
    [[nodiscard]] const juce::Array<ContentItemKey>& getShownKeys() const noexcept    { return shownItems; }
    /** The items the open delete question is about. */
    [[nodiscard]] const juce::Array<ContentItemKey>& getItemsToDelete() const noexcept { return itemsToDelete; }

    [[nodiscard]] int getRowsPerColumn() const noexcept  { return rowsPerColumn; }
    [[nodiscard]] int getNumRows() const noexcept        { return rows.size(); }
    [[nodiscard]] Item* getRow (int index) const noexcept { return rows[index]; }
    [[nodiscard]] Item* findRow (const ContentItemKey& key) const;
    [[nodiscard]] Container& getContainer() noexcept     { return container; }
    [[nodiscard]] juce::Viewport& getViewport() noexcept { return viewport; }
    [[nodiscard]] Orv::AlertWindow* getDeleteAlert() const noexcept        { return deleteAlert.get(); }
    [[nodiscard]] Orv::InputTextWindow* getRenameWindow() const noexcept   { return renameWindow.get(); }
    /** The alert saying a rename failed, and why. */
    [[nodiscard]] Orv::AlertWindow* getMessageAlert() const noexcept       { return messageAlert.get(); }

    /** The context menu for a row, as it would show now. */
    [[nodiscard]] juce::PopupMenu createContextMenu (const Item& row) const;
    /** What a choice of the row's menu does, for the items selected when it opened. */
    void menuItemChosen (int id, const ContentItemKey& rowItem, const juce::Array<ContentItemKey>& selection);

    /** The picture hanging under the pointer while the selection is dragged out. */
    [[nodiscard]] juce::Image createDragImage (float scale) const;
    bool startDraggingSelection();
    /** Writes the selected items as files into the owner's export folder; the files that exist. */
    [[nodiscard]] juce::StringArray exportSelection() const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void alertWindowClosed (Orv::AlertWindow* window, int code) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                                juce::StringArray& files, bool& canMoveFiles) override;

private:
    friend class Item;

    [[nodiscard]] static juce::Array<ContentItem*> findAll (const juce::Array<ContentItemKey>& keys);
    [[nodiscard]] int indexOfShown (const ContentItemKey& key) const  { return shownItems.indexOf (key); }
    [[nodiscard]] bool hasUndeletableSelection() const;
    /** Hands the selection to the information pane. */
    void showSelectionInPane();
    void rebuildRows (const juce::Array<ContentItem>& items);
    void rebuildRowsFromShown();
    void layoutRows();
    void updateRowSelection();
    bool moveSelection (bool extend, int step, bool clampToEnds);
    void showContextMenu (Item& row);
    void refreshAllRows();
    void askDelete (const juce::Array<ContentItemKey>& items);
    void renameConfirmed (const juce::String& newName);
    void leaveEditViewAfterDelete (const juce::Array<ContentItemKey>& deleted);

    Owner* const owner;
    ItemInfo& itemInfo;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    juce::Viewport viewport;
    Container container { *this };
    juce::OwnedArray<Item> rows;
    // Rows replaced while a menu they target is showing; they go once the menu has answered.
    juce::OwnedArray<Item> retiredRows;
    bool menuShowing = false;
    bool editView = false;

    juce::Array<ContentItemKey> shownItems, selectedItems, itemsToDelete;
    // What the rows showed when they were built, for rebuilding them without the records.
    juce::Array<ContentItem> shownCopies;
    ContentItemKey currentItem, rangeEndItem, anchorItem, itemToRename;
    int pendingIndex = -1;

    std::unique_ptr<Orv::AlertWindow> deleteAlert;
    std::unique_ptr<Orv::InputTextWindow> renameWindow;
    std::unique_ptr<Orv::AlertWindow> messageAlert;

    int rowsPerColumn = 1;
    bool skipNextScroll = false;
    juce::Point<int> dragImageOffset;
    juce::uint32 lastKeyTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultsList)
};
