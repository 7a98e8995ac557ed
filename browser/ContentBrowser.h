#pragma once

#include "browser/ContentBrowserActions.h"
#include "browser/ContentItemKey.h"
#include "browser/ExpansionInfo.h"
#include "browser/FiltersEditor.h"
#include "browser/ItemInfo.h"
#include "browser/PaneHeaders.h"
#include "browser/ResultsList.h"
#include "browser/SearchInput.h"
#include "browser/SourcesManager.h"
#include "framework/core/AsyncNotification.h"
#include "gui/IconButton.h"
#include "gui/LookAndFeelVariants.h"
#include "gui/SmallWidgets.h"
#include "gui/windows/WindowComponent.h"

#include <functional>
#include <memory>

class BasePlugin;

/**
    The in-editor window through which the items of one content kind are browsed: the sources,
    the tag filters and search on the left and in the title bar, the found items in the middle and
    the current item's information on the right. Selecting an item loads it into the plug-in.

    The window holds no items itself: every item operation goes to the plug-in's content sources.
    It is created hidden, shown by open (in place or centred in its host's front-window layer) and
    hidden by close; Cancel loads again the item that was current at opening.

    Message thread only.
*/
class ContentBrowser : public WindowComponent,
                       public ContentBrowserActions,
                       private ResultsList::Owner,
                       private SourcesManager::Owner,
                       private juce::ComponentListener
{
public:
    static constexpr int minPaneWidth = 150;
    static constexpr int maxPaneWidth = 300;
    static constexpr int defaultPaneWidth = 200;
    static constexpr int splitterWidth = 12;
    static constexpr int searchRowHeight = 25;
    static constexpr const char* stateType = "ContentBrowser";
    /** A restored search text is cut to this: far longer than anyone types into the box. */
    static constexpr int maxSearchLength = 1000;

    //==============================================================================
    /** A splitter between two panes: dragging it (or its grip) hands the start width and the
        horizontal distance to its handler. */
    class Resizer : public juce::Component
    {
    public:
        Resizer (int& widthSource, std::function<void (int startWidth, int delta)> onDrag);
        ~Resizer() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;
        void resized() override;

        juce::DrawableButton grip { {}, juce::DrawableButton::ImageFitted };

    private:
        int& widthSource;
        int startWidth = 0;
        std::function<void (int, int)> onDrag;
        juce::SharedResourcePointer<GlobalGuiTheme> theme;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Resizer)
    };

    /** A toggle in the title bar: white, in the theme's highlight colour while on. */
    class WindowTopBarButton : public IconButton
    {
    public:
        explicit WindowTopBarButton (std::unique_ptr<juce::Drawable> icon);
        ~WindowTopBarButton() override;
        void lookAndFeelChanged() override;
    };

    /** Tab and Shift+Tab alternate between the list and the search box; the item pane's text
        editors take over while they are edited. */
    class FocusTraverser : public juce::ComponentTraverser
    {
    public:
        explicit FocusTraverser (ContentBrowser& browserToUse) : browser (browserToUse) {}

        juce::Component* getDefaultComponent (juce::Component* parent) override;
        juce::Component* getNextComponent (juce::Component* current) override;
        juce::Component* getPreviousComponent (juce::Component* current) override;
        std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;

    private:
        [[nodiscard]] juce::Component* getEditedTextEditor() const;

        ContentBrowser& browser;
    };

    /** Starts a folder chooser and calls back with the folder chosen, or the empty File. */
    using FolderChooser = std::function<void (std::function<void (const juce::File&)> onChosen)>;

    //==============================================================================
    /** words: the kind in the save prompt's title ("main", "preset") and its plural. */
    ContentBrowser (BasePlugin& plugin, int contentKind, const juce::String& firstWord,
                    const juce::String& secondWord, const juce::String& pluralWord);
    ~ContentBrowser() override;

    //==============================================================================
    std::function<void (ContentBrowser&)> onOpen;
    std::function<void (ContentBrowser&, bool accepted)> onClose;
    std::function<void (ContentBrowser&)> onSourcelessItemClicked;
    /** Lets the owner add items to a source's menu; their answers go to onSourceMenuResult. */
    std::function<void (juce::PopupMenu&, ContentSource*)> onAddSourceMenuItems;
    std::function<void (int itemId, ContentSource*)> onSourceMenuResult;

    //==============================================================================
    /** Shows the browser: in its host's front-window layer, centred with the dimming cover, when
        asOverlay (overlayOwner is any component inside that layer's window), else in place. */
    virtual void open (bool asOverlay, juce::Component* overlayOwner);
    /** Hides the browser; unless accepted, the item current at opening is loaded again. Nothing
        happens while it is not showing. */
    virtual void close (bool accepted);
    /** Takes a user folder out of the plug-in; any other source is refused. */
    virtual bool removeSource (ContentSource* source);
    virtual void sourceContentChanged() {}
    virtual void sourceActivationChanged() {}

    void refresh();
    void updateResults();
    void storeUserFilterDesign (const FilterComp& comp);
    /** Step through the shown items without wrapping; false when nothing was selected. */
    bool selectPreviousItem();
    bool selectNextItem();
    void showSourcePanes();
    void addExtraSources();

    [[nodiscard]] juce::ValueTree getState();
    void setState (const juce::ValueTree& tree);

    //==============================================================================
    [[nodiscard]] int getContentKind() const override          { return contentKind; }
    [[nodiscard]] const juce::String& getContentName() const noexcept  { return contentName; }
    [[nodiscard]] bool isOpenedAsOverlay() const noexcept      { return openedAsOverlay; }
    [[nodiscard]] const ContentItemKey& getItemAtOpen() const noexcept  { return itemAtOpen; }
    [[nodiscard]] juce::Rectangle<int> getSearchRowBounds() const noexcept { return searchRowBounds; }
    [[nodiscard]] ExpansionInfo* getExpansionInfo() const noexcept  { return expansionInfo.get(); }
    /** Showing, working, or waiting for the user's folder: not to be deleted now. */
    [[nodiscard]] bool isInUse() const noexcept  { return isVisible() || isJobRunning() || folderChooser != nullptr; }

    /** Replaced by tests; defaults to the platform's asynchronous folder chooser, starting in the
        user's home folder. */
    FolderChooser chooseFolder;
    /** Offers "Add Samples Path" at the "Sources" title; nothing in the product sets it. */
    bool samplePathsEnabled = false;
    void showAddSamplesPathMenu();
    /** The menu's answer: 1 starts the folder chooser. */
    void samplesPathMenuChosen (int result);
    void addSamplesPath (const juce::File& folder);

    //==============================================================================
    void setName (const juce::String& newName) override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void buttonClicked (juce::Button*) override;

    //==============================================================================
    // The panes, for the owner and tests.
    DialogButtonLF buttonLookAndFeel;
    ItemInfo itemInfo;
    ResultsList resultsList { this, itemInfo };
    SourcesManager sourcesManager { *this };
    FiltersEditor filtersEditor;
    juce::Component leftPaneContent;
    juce::Viewport leftPaneViewport;
    PaneBlockHeader sourcesHeader { "Sources" };
    HorizontalLine sourcesSeparator;
    ActivityHeader filterHeader { "Filter" };
    SearchInput searchInput { "Find preset..." };
    WindowTopBarButton pinnedOnlyButton, favouritesOnlyButton;
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

    bool showItemInfo = true;
    bool showFilters = true;
    bool searchEnabled = true;
    bool externalDragEnabled = true, externalDragAllowed = true;
    int leftPaneWidth = defaultPaneWidth;
    int rightPaneWidth = defaultPaneWidth;
    Resizer leftResizer, rightResizer;

protected:
    //==============================================================================
    ContentSource* getUserSource() const override  { return userSource; }
    ResultsList* getResultsList() override         { return &resultsList; }
    ItemInfo* getItemInfo() override               { return &itemInfo; }
    void refreshBrowser() override                 { refresh(); }
    void layoutBrowser() override                  { resized(); }

private:
    //==============================================================================
    BasePlugin& getPlugin() const override  { return plugin; }
    FilterDesign getTagDesign() const override  { return filtersEditor.getShownDesign(); }
    void addSourceMenuItems (juce::PopupMenu& menu, ContentSource* source) override
    {
        if (onAddSourceMenuItems)
            onAddSourceMenuItems (menu, source);
    }
    void sourceMenuResult (int id, ContentSource* source) override
    {
        if (onSourceMenuResult)
            onSourceMenuResult (id, source);
    }
    void sourceSaveFailed (const juce::File& file, const juce::String& reason) override  { showSaveFailure (file, reason); }

    bool isExternalDragEnabled() const override          { return externalDragEnabled; }
    bool isExternalDragAllowed() const override          { return externalDragAllowed; }
    juce::File getExportFolder() const override;
    bool isInterestedInDroppedFiles (const juce::StringArray& files) override
    {
        return ContentBrowserActions::isInterestedInDroppedFiles (files);
    }
    bool filesDropped (const juce::StringArray& files, int x, int y) override
    {
        return ContentBrowserActions::filesDropped (files, x, y);
    }

    /** The filter pane grows and shrinks with its groups: the scrolled pane's content follows. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    void wirePanes();
    void wireFilterComp (FilterComp& comp);
    void itemSelectionChanged();
    void editModeChanged();
    void tagRenamed (const FilterComp& comp, const juce::String& oldName, const juce::String& newName);
    void tagMoved (const FilterComp& comp, const juce::String& group);
    void itemInfoTagAdded (const FilterComp& comp, const juce::String& tag);
    void deliverFilterDesign();
    void sourcesChanged (bool activationChanged, bool contentChanged);
    void sourceRemovedFromPane (ContentSource* source);
    void showExpansion (ExpansionContent* expansion);
    void showAddGroupMenu();
    bool selectShownItem (int step);
    void setPaneWidth (int& width, int newWidth);
    void notifyContentChanged();
    [[nodiscard]] bool isBusy() const noexcept  { return isJobRunning(); }
    [[nodiscard]] bool isRightPaneShown() const;

    juce::String contentName;
    const juce::File userFolder, settingsFolder;
    FilterDesign factoryDesign;
    ContentSource* userSource = nullptr;

    bool sourcePanesShown = false;
    bool layingOut = false;
    std::unique_ptr<ExpansionInfo> expansionInfo;

    ContentItemKey itemAtOpen;
    bool openedAsOverlay = false;
    juce::String pluralWord;
    juce::Rectangle<int> searchRowBounds;

    AsyncNotification focusListRequest;
    AsyncNotification filterDesignUpdate;
    FilterDesign pendingDesign;

    std::unique_ptr<juce::FileChooser> folderChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentBrowser)
};
