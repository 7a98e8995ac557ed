#pragma once

#include "browser/ContentItemKey.h"
#include "browser/FilterComp.h"
#include "browser/PaneHeaders.h"
#include "gui/IconButton.h"
#include "gui/SmallWidgets.h"

#include <functional>

/**
    The browser's right-hand pane: the current item's name, how many more items are selected, a
    delete button and three collapsible sections, "Tags", "Author" and "Description", for all the
    held items at once. Each section has an edit mode (its header's pen button) that writes the
    change to every held item through its source on OK, or shows the stored values again on
    Cancel; while one section is edited the others are disabled.

    The pane holds copies of the items the result list hands it, never the records themselves:
    every write looks the record up again by its source and exact name and skips it when it went.

    Message thread only.
*/
class ItemInfo : public juce::Component
{
public:
    enum EditMode { viewMode = 0, tagsMode = 1, authorMode = 2, descriptionMode = 3 };

    static constexpr int maxAuthorLength = 64;
    static constexpr int maxDescriptionLength = 1024;

    //==============================================================================
    /** A section header with Edit, OK and Cancel buttons beside its title. */
    class Header : public PaneBlockHeader
    {
    public:
        /** The OK button in the accent colours. */
        class ButtonOK : public IconButton
        {
        public:
            ButtonOK();
            void lookAndFeelChanged() override;

        private:
            void applyAccentColours();
        };

        Header (const juce::String& titleText, std::unique_ptr<juce::Drawable> icon);
        ~Header() override;

        std::function<void()> onEdit, onCancel, onOK;

        ButtonOK okButton;
        Icon sectionIcon { nullptr, juce::Colours::black };
        IconButton cancelButton;
        IconButton editButton;

        /** Buttons and caret follow the editing state; the title becomes a link while editing. */
        void setEditing (bool editing);
        [[nodiscard]] bool isEditing() const noexcept  { return okButton.isVisible(); }

        void resized() override;

    private:
        void showEditing (bool editing);

        juce::SharedResourcePointer<GlobalGuiTheme> theme;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
    };

    //==============================================================================
    ItemInfo();
    ~ItemInfo() override;

    /** After the pane entered or left an edit mode. */
    std::function<void()> onEditModeChanged;
    /** After the held items changed (the pane has refreshed itself). */
    std::function<void()> onItemsChanged;

    //==============================================================================
    /** Holds copies of the current item (null: none) and of the selected items, then refreshes. */
    void showItems (const ContentItem* current, const juce::Array<ContentItem*>& selected);
    /** Holds the items again after the result list renamed one of them; runs onItemsChanged. */
    void renameHeldItems (const ContentItemKey& oldKey, const juce::String& newName);

    /** For each held item, in order, the first given item with its source and exact name. */
    [[nodiscard]] juce::Array<ContentItem*> findShownItems (const juce::Array<ContentItem*>& candidates) const;
    [[nodiscard]] bool holds (const ContentItemKey& key) const;
    [[nodiscard]] juce::Array<ContentItemKey> getHeldKeys() const;

    [[nodiscard]] bool hasCurrentItem() const noexcept                 { return currentItem.source != nullptr; }
    [[nodiscard]] const ContentItem& getCurrentItem() const noexcept   { return currentItem; }
    [[nodiscard]] const juce::Array<ContentItem>& getItems() const noexcept { return items; }
    [[nodiscard]] int getNumItems() const noexcept                     { return items.size(); }

    void setFactoryDesign (const FilterDesign& design);
    void setTagDesign (const FilterDesign& design);
    [[nodiscard]] const FilterDesign& getTagDesign() const noexcept    { return tagDesign; }

    //==============================================================================
    [[nodiscard]] int getEditMode() const noexcept  { return editMode; }
    void enterEditMode (int mode);
    void cancelEditMode (int mode);
    void commitTags();
    void commitAuthor();
    void commitDescription();

    void refresh();
    void prepareTagStates();
    void updateTagModel();
    void applyEditMode();
    void scrollSectionIntoView (juce::Component& header, juce::Component& body);
    void showAddGroupMenu();

    [[nodiscard]] const juce::StringArray& getCommonTags() const noexcept  { return commonTags; }
    [[nodiscard]] const juce::StringArray& getMixedTags() const noexcept   { return mixedTags; }
    [[nodiscard]] const juce::StringArray& getLockedTags() const noexcept  { return lockedTags; }

    //==============================================================================
    void lookAndFeelChanged() override;
    void resized() override;

    // The parts, for the browser, the result list and tests.
    Icon itemIcon;
    MultiLineText nameText { {} };
    juce::Label moreLabel;
    IconButton deleteButton;
    FilterComp tagEditor;
    HorizontalLine topSeparator, tagsSeparator, authorSeparator;
    TextEditorEx authorEditor, descriptionEditor;
    Header tagsHeader, authorHeader, descriptionHeader;
    juce::Viewport sectionsViewport;
    juce::Component sectionsContent;

private:
    [[nodiscard]] Header* headerFor (int mode);
    void setEditMode (int mode);
    using TextWriter = std::function<bool (ContentSource&, const juce::String& itemName, const juce::String& text)>;
    void commitText (const juce::String& text, const juce::String& textAtEdit, const TextWriter& write,
                     juce::String ContentItemInfo::* field);
    /** The current item's copy and every selected item's copy. */
    [[nodiscard]] juce::Array<ContentItem*> getHeldCopies();
    static void limitLength (juce::TextEditor& editor, int maxLength);

    ContentItem currentItem;
    juce::Array<ContentItem> items;
    juce::Array<juce::StringArray> itemTags;

    bool anyReadOnly = false;
    bool anyUndeletable = false;
    bool allTaggable = true;

    FilterDesign tagDesign, factoryDesign;
    juce::StringArray commonTags, mixedTags, lockedTags;
    int editMode = viewMode;
    juce::String authorAtEdit, descriptionAtEdit;

    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemInfo)
};
