#pragma once

#include "browser/PaneHeaders.h"
#include "browser/PresetListExport.h"
#include "framework/core/AsyncNotification.h"
#include "gui/DefaultLookAndFeel.h"
#include "gui/GlobalGuiTheme.h"
#include "gui/SmallWidgets.h"
#include "gui/TextButtonWithIcon.h"
#include "gui/windows/AlertWindow.h"

#include <functional>
#include <memory>

class BasePlugin;
class ContentSource;
class ExpansionContent;

/**
    The browser's pane of content sources: one entry per source, as a text button with an icon or
    as a tile, plus an "Add" entry. A left click switches a source on or off (user folders are
    exclusive: switching one on remembers the other selected sources and switching it off brings
    them back); a right click opens its menu (reload, remove, rewrite, export of the list of
    presets). It does no item work itself: it asks the sources and tells the browser.

    Message thread only; a source's content notification, from any thread, only triggers an
    asynchronous update.
*/
class SourcesManager : public juce::Component,
                       public Orv::AlertWindow::Caller
{
public:
    /** What the pane needs of the browser that owns it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        [[nodiscard]] virtual BasePlugin& getPlugin() const = 0;
        [[nodiscard]] virtual int getContentKind() const = 0;
        /** The tag groups an exported list of presets is sorted into. */
        [[nodiscard]] virtual FilterDesign getTagDesign() const  { return {}; }
        virtual void addSourceMenuItems (juce::PopupMenu&, ContentSource*) {}
        /** Any other answer of a source's menu, 0 (dismissed) included. */
        virtual void sourceMenuResult (int /*id*/, ContentSource*) {}
        /** A user change to a source's side file could not be written and was undone. */
        virtual void sourceSaveFailed (const juce::File& /*file*/, const juce::String& /*reason*/) {}
    };

    enum MenuIds { menuReload = 1, menuRemove = 2, menuRewrite = 3, menuExportList = 4 };

    static constexpr int textItemHeight = 20;
    static constexpr int tileWidth = 120;
    static constexpr int tileHeight = 110;
    static constexpr int headerWidth = 30;
    static constexpr int headerHeight = 22;

    /** The entries' look: the default with a slightly smaller text. */
    class ItemLF : public DefaultLookAndFeel
    {
    public:
        float getTextHeightRatio() override  { return 0.7975f; }
    };

    //==============================================================================
    /** What both entry kinds share. */
    class ItemBase
    {
    public:
        ItemBase (SourcesManager& owner, ContentSource* source);
        virtual ~ItemBase();

        [[nodiscard]] virtual juce::Component* getComponent() = 0;
        [[nodiscard]] ContentSource* getSource() const noexcept  { return source; }

    protected:
        /** Hover colours, or the normal ones: off colour 1, on colour 0. */
        void applyTextColours (juce::Button& button, juce::Component* alsoOn, bool hovered);
        void hoverChanged (bool entered);
        void released (const juce::MouseEvent& event);

        SourcesManager& owner;
        ContentSource* const source;
        juce::SharedResourcePointer<GlobalGuiTheme> theme;
    };

    /** An entry as a text button with an icon. */
    class TextItem : public ItemBase,
                     public TextButtonWithIcon
    {
    public:
        TextItem (SourcesManager& owner, ContentSource* source);

        juce::Component* getComponent() override  { return this; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;

    private:
        void updateTextColours();
    };

    /** An entry as a 120 x 110 tile: a thumbnail or an icon over the name. */
    class TileItem : public ItemBase,
                     public juce::Component
    {
    public:
        TileItem (SourcesManager& owner, ContentSource* source);
        ~TileItem() override;

        juce::Component* getComponent() override  { return this; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;
        void paint (juce::Graphics&) override;
        void resized() override;

        juce::TextButton button;
        Icon icon { nullptr, juce::Colours::black };
        juce::Image thumbnail;
        juce::Rectangle<int> thumbnailArea;

    private:
        [[nodiscard]] juce::Colour currentTextColour() const;
        void updateTextColours();
    };

    //==============================================================================
    explicit SourcesManager (Owner& owner);
    ~SourcesManager() override;

    std::function<void()> onSourcesAdded;
    /** After a source was taken out of the pane; the browser drops its items from every view,
        and a user folder is destroyed once this returns. */
    std::function<void (ContentSource*)> onSourceRemoved;
    std::function<void (ContentSource*)> onSourceActivated;
    std::function<void()> onSourceContentChanged;
    std::function<void (ContentSource*)> onRewriteRequested;
    std::function<void (bool tileMode)> onViewModeChanged;
    std::function<void()> onSourcelessItemClicked;
    std::function<void (ExpansionContent*)> onExpansionHovered;
    std::function<void (ExpansionContent*)> onExpansionUnhovered;

    //==============================================================================
    void addSources (const juce::Array<ContentSource*>& newSources);
    /** The first non-null source wins. */
    void setRewritableSource (ContentSource* source);
    /** Makes a user folder source of the folder (unless there is one) and switches it on. */
    void addUserFolder (const juce::File& folder);
    void setSourceActive (ContentSource* source, bool active);
    void askRemoveSource (ContentSource* source);
    /** False when the source is not in the pane or a job of the content kind runs. */
    bool removeSource (ContentSource* source);
    /** Lets go of a source the plug-in is about to delete: the pane and its owner forget it. */
    void forgetSource (ContentSource* source);

    [[nodiscard]] juce::Array<ContentItem*> findItems (const FilterDesign& design, const juce::String& searchText,
                                                       bool favouritesOnly, bool pinnedOnly) const;
    [[nodiscard]] juce::StringArray getAllTags() const;

    void rebuildItems();
    void layoutItems();
    void showSourceMenu (ItemBase& entry);
    /** The menu as showSourceMenu would show it for the source. */
    [[nodiscard]] juce::PopupMenu createSourceMenu (ContentSource* source);
    /** What a menu answer does for the source the menu was opened for. */
    void sourceMenuChosen (int id);

    [[nodiscard]] juce::ValueTree getState() const;
    void setState (const juce::ValueTree& tree);

    void alertWindowClosed (Orv::AlertWindow* alert, int code) override;

    //==============================================================================
    [[nodiscard]] const juce::Array<ContentSource*>& getSources() const noexcept  { return sources; }
    [[nodiscard]] const juce::OwnedArray<ItemBase>& getItems() const noexcept     { return items; }
    [[nodiscard]] ContentSource* getRewritableSource() const noexcept             { return rewritableSource; }
    [[nodiscard]] const juce::Array<ContentSource*>& getSavedActiveSources() const noexcept { return savedActiveSources; }
    [[nodiscard]] Orv::AlertWindow* getRemoveAlert() const noexcept               { return removeAlert.get(); }
    [[nodiscard]] Orv::AlertWindow* getMessageAlert() const noexcept              { return messageAlert.get(); }
    [[nodiscard]] PresetListExporter& getExporter() noexcept                      { return *exporter; }
    /** Exports ask for their file through this (tests answer without a dialog). */
    void setExportFileAsker (PresetListExporter::FileAsker asker);

    ItemLF itemLookAndFeel;
    int paneWidth = 0;
    bool listMode = false;
    bool tileMode = false;
    PaneBlockHeader header { {} };

private:
    [[nodiscard]] static bool isUserFolder (const ContentSource* source);
    [[nodiscard]] static std::unique_ptr<juce::Drawable> createIcon (const ContentSource* source);
    void connectSource (ContentSource* source);
    /** After a change of the user folders: tells the user when their list could not be written. */
    void reportUserPathsWriteFailure();
    void setSelected (ContentSource* source, bool selected);

    Owner& owner;
    BasePlugin& plugin;
    juce::Array<ContentSource*> sources;
    juce::OwnedArray<ItemBase> items;
    juce::OwnedArray<ItemBase> retiredItems;
    ContentSource* rewritableSource = nullptr;
    ContentSource* menuSource = nullptr;
    AsyncNotification contentChangedNotification;
    ContentSource* pendingRemoval = nullptr;
    std::unique_ptr<Orv::AlertWindow> removeAlert;
    std::unique_ptr<Orv::AlertWindow> messageAlert;
    juce::Array<ContentSource*> savedActiveSources;
    std::unique_ptr<PresetListExporter> exporter = std::make_unique<PresetListExporter>();
    AsyncNotification retiredDeletion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourcesManager)
};
