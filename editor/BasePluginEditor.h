#pragma once

#include "editor/MomentaryParameterLatch.h"
#include "editor/ParameterInfo.h"
#include "editor/ParameterTooltip.h"
#include "editor/SkinCatalogue.h"
#include "editor/SkinLoader.h"
#include "framework/core/AsyncNotification.h"
#include "framework/core/StringPair.h"
#include "framework/parameters/Preset.h"
#include "gui/DefaultLookAndFeel.h"
#include "gui/LookAndFeelVariants.h"
#include "gui/FrontWindow.h"
#include "gui/OwnedPopups.h"
#include "gui/ParameterController.h"
#include "gui/ScaledGui.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "gui/windows/AlertWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BasePlugin;
class ContentBrowser;
class ContentSource;
class PackageSkin;
class Panel;
class Skin;

/**
    The plug-in's editor component: created once by BasePlugin::completeSetup and kept for the
    plug-in's life. Host windows only borrow it, showing it while they are open.

    Its face is a skin: the skins installed under the shared data folder's "Skins" are listed
    at set-up, one is chosen, built on the "SkinLoader" thread behind a veil saying so and
    installed here on the message thread (root panel, GUI scale, reserved widgets). A skin the
    user picks is kept only when confirmed; a skin that fails leaves the one shown in place and
    says why.

    It owns the preset browser (content kind 0, when the plug-in has presets), opened from the
    preset bar; product editors may add browsers of their own.

    It carries the editor's part of the plug-in state: the system scale, the requested skin,
    the parameters of the editor's content type and the browsers' view state. That part may be
    saved and restored on any host thread, so the values a save reads are kept where other
    threads can read them safely (an atomic, StringPairs, a locked copy of the browsers' view
    state, refreshed on the message thread) and whatever touches components runs on the
    message thread.

    It is the layer its pop-ups are shown in (FrontWindow), carries the GUI scale (ScaledGui,
    1 until a skin sets it) and hears every user edit through the widgets (controllerChanged).
    Pop-ups it owns are shown with showPopupAt / showPopupCentred and deleted once closed.

    Construction needs no display: JUCE's LV2 build step creates the plug-in headless.
*/
class BasePluginEditor : public juce::Component,
                         public juce::Timer,
                         public FrontWindow,
                         public FrontWindow::Callback,
                         public ScaledGui,
                         public ParameterController::Listener,
                         public PresetNameDisplay::Listener,
                         public ParameterInfo::Listener,
                         public Orv::AlertWindow::Caller
{
public:
    using HostNotification = std::function<void (const juce::AudioProcessorListener::ChangeDetails&)>;

    static constexpr const char* stateTagName = "Editor";
    static constexpr int timerIntervalMs = 25;
    static constexpr float minSystemScale = 1.0f;
    static constexpr float maxSystemScale = 4.0f;
    static constexpr int defaultWidth = 800;
    static constexpr int defaultHeight = 600;

    explicit BasePluginEditor (BasePlugin& plugin);
    ~BasePluginEditor() override;

    [[nodiscard]] BasePlugin& getPlugin() const noexcept  { return plugin; }

    /** Passes change details to the host; set by the plug-in at set-up. */
    HostNotification hostNotification;

    /** Tells the host that state it cannot see as parameters changed (not in hosts that answer
        such a notice by marking the whole project changed at every edit). */
    void notifyHostOfStateChange();

    //==============================================================================
    // Skins

    /** Lists the installed skins and asks for the one to show at start; says so when there is
        none. Called once, by the plug-in's set-up. */
    virtual void initialiseSkins();

    /** Message thread: asks for a skin. Nothing happens when it is the one shown. Once a host window was
        open, the load starts soon; before that, the first window builds it. prompt asks the
        user afterwards whether to keep it; restoring says "RESTORING SKIN" while it loads. */
    void requestSkin (const SkinKey& key, bool prompt, bool restoring);

    /** Message thread: loads the requested skin, in the background or at once. */
    virtual void startSkinLoad (bool inBackground);

    /** The skins found by initialiseSkins. */
    [[nodiscard]] const SkinCatalogue& getSkins() const noexcept  { return skins; }
    [[nodiscard]] const SkinKey& getDefaultSkin() const noexcept  { return defaultSkin; }

    /** Guards reading both skin keys as one. */
    [[nodiscard]] juce::CriticalSection& getSkinLock() noexcept  { return skinLock; }
    /** Theme and skin name of the skin shown. */
    [[nodiscard]] StringPair& getCurrentSkin() noexcept           { return currentSkin; }
    /** Theme and skin name of the skin asked for. */
    [[nodiscard]] StringPair& getRequestedSkin() noexcept         { return requestedSkin; }

    /** Checks skin packages against this key instead of the built-in one (tests and tools). */
    void setSkinPublicKey (const juce::RSAKey& key);

    /** Message thread: the first attach to a host window loads a skin the state asked for. */
    [[nodiscard]] bool isFirstOpening() const noexcept  { return ! openedOnce; }
    void markOpened() noexcept                          { openedOnce = true; }

    /** True while a skin load runs; the editor's timer then rests. */
    [[nodiscard]] bool isLoadingSkin() const noexcept;

    /** The root panel of the skin shown; null before the first skin. */
    [[nodiscard]] Panel* getRootPanel() const noexcept  { return rootPanel.get(); }
    /** The skin shown; null before the first skin. */
    [[nodiscard]] Skin* getSkin() const noexcept;

    /** The skin's widgets the editor itself looks for, each null when the skin has none. */
    struct ReservedWidgets
    {
        juce::Component* settings = nullptr;
        juce::Component* presetName = nullptr;
        juce::Component* presetPrevious = nullptr;
        juce::Component* presetNext = nullptr;
        juce::Component* presetSave = nullptr;
    };

    [[nodiscard]] const ReservedWidgets& getReservedWidgets() const noexcept  { return reserved; }

    /** The last skin message shown ("Skin error", "Skin loading error"); null when none is open. */
    [[nodiscard]] Orv::AlertWindow* getMessageAlert() const noexcept        { return messageAlert.get(); }
    /** The open "GUI was changed" question; null when none is open. */
    [[nodiscard]] Orv::TimeLimitedAlert* getSkinChangedAlert() const noexcept  { return guiChangedAlert.get(); }
    /** The open "System scale was changed" question; null when none is open. */
    [[nodiscard]] Orv::TimeLimitedAlert* getScaleChangedAlert() const noexcept { return scaleChangedAlert.get(); }

    //==============================================================================
    // Scale

    /** The user's scale for the whole editor, 1..4. Any thread. */
    [[nodiscard]] float getSystemScale() const noexcept { return systemScale.load(); }

    /** Message thread: the user's new system scale, clamped to 1..4; a change asks the user
        whether to keep it (never under AAX, whose hosts size the editor themselves). */
    void setSystemScale (float scale);

    //==============================================================================
    // State

    [[nodiscard]] juce::String getStateTagName() const  { return stateTagName; }
    [[nodiscard]] static bool isStateElement (const juce::XmlElement* element);

    /** Any thread: the "Editor" element. */
    [[nodiscard]] virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forUserDefaultState);

    /** Any thread: takes the element's values at once; what touches components runs on the
        message thread (at once when called there). Ignores anything but an "Editor" element. */
    virtual void restoreStateXml (const juce::XmlElement* element);
    /** Far more browsers than any editor has: a state's further "Browsers" children are dropped. */
    static constexpr int maxBrowserStates = 64;

    //==============================================================================
    // Browsers

    /** The browser of a content kind; the preset browser for every kind here. Null when none. */
    [[nodiscard]] virtual ContentBrowser* getContentBrowser (int contentKind);
    /** Message thread: the plug-in is about to delete a content source; no browser may show
        it afterwards. */
    void contentSourceRemoving (ContentSource* source);

    /** Message thread: the preset browser, made with the others if they were not yet; null
        when the plug-in has no presets. */
    [[nodiscard]] ContentBrowser* getPresetBrowser();
    /** The preset browser if it is there now; null otherwise. */
    [[nodiscard]] ContentBrowser* getPresetBrowserIfMade() const noexcept  { return presetBrowser.get(); }

    /** Message thread: makes the browsers, if they are not there, for whatever needs one first
        (opening one, previous and next from the skin or the host, tests): an editor nobody
        browses from pays for none of them. Until then a restored browsers' state is kept as it
        came, and the browsers start from it. Soon after the editor is hidden they go again,
        their state kept, unless one is still in use or a pop-up is open: their text fields
        have JUCE poll the pointer for as long as they exist. */
    void makeBrowsers();
    [[nodiscard]] bool areBrowsersMade() const noexcept  { return browsersMade; }

    //==============================================================================
    // Pop-ups

    /** Shows a pop-up the editor owns, placed against anchor (null: the editor) and transient.
        It is deleted once closed. Returns it. */
    juce::Component* showPopupAt (std::unique_ptr<juce::Component> popup, juce::Component* anchor,
                                  int popupJustification, int anchorJustification, juce::Point<int> offset = {});

    /** Shows a dialog the editor owns, centred and modal. It is deleted once closed. Returns it. */
    juce::Component* showPopupCentred (std::unique_ptr<juce::Component> popup);

    [[nodiscard]] const OwnedPopups& getOwnedPopups() const noexcept  { return popups; }

    /** A shown component was closed: one the editor owns is deleted at the next message-loop
        pass. Derived editors that show components of their own extend this. */
    void frontWindowClosed (juce::Component* closed, juce::Component* clicked) override;

    /** The answer to one of the editor's skin and scale alerts. */
    void alertWindowClosed (Orv::AlertWindow* alert, int code) override;

    //==============================================================================
    /** After the user changed a parameter through a bound widget. */
    void controllerChanged (ParameterController*) override {}

    //==============================================================================
    // Interaction

    /** The preset bar's actions (PresetNameDisplay::Action bits), from the skin's "PresetName"
        display or from the preset parameters switched on by the host or MIDI. Only the
        skin's own display (null when the skin has none) is heard. */
    void presetNameAction (PresetNameDisplay* display, int action) override;

    /** Sets the control's parameter back to its value in the current preset. Forced, it
        ignores the control's double-click-revert switch. Nothing for a control that is no
        ParameterController or has no parameter. */
    void revertParameterToPreset (const juce::MouseEvent& event, bool force);

    /** The skin's "PresetName" display; null when the skin has none. */
    [[nodiscard]] PresetNameDisplay* getPresetNameDisplay() const noexcept  { return presetNameDisplay.getComponent(); }

    /** Opens the parameter pop-up beside the anchor, replacing the one open; a learn left
        running by the previous pop-up is undone. Nothing without an anchor or parameter. */
    void openParameterInfo (Parameter* parameter, juce::Component* anchor);
    /** The open parameter pop-up; null when none is open. */
    [[nodiscard]] ParameterInfo* getParameterInfo() const noexcept  { return parameterInfo.getComponent(); }

    /** The value tooltip shown while a control is dragged; null when none is shown. */
    [[nodiscard]] ParameterTooltip* getParameterTooltip() const noexcept  { return parameterTooltip.getComponent(); }

    // The value tooltip's look and place; product editors restyle it.
    [[nodiscard]] virtual juce::String getParameterValueText (Parameter* parameter) const;
    [[nodiscard]] virtual juce::Colour getTooltipBackgroundColour() const  { return juce::Colour (0xff000000); }
    [[nodiscard]] virtual juce::Colour getTooltipTextColour() const        { return juce::Colour (0xffffffff); }
    [[nodiscard]] virtual juce::Colour getTooltipOutlineColour() const     { return juce::Colour (0xff808080); }
    /** The point of the control the tooltip attaches to: above it, centred. */
    [[nodiscard]] virtual int getTooltipJustification (int parameterIndex) const
    {
        juce::ignoreUnused (parameterIndex);
        return juce::Justification::centredTop;
    }
    [[nodiscard]] virtual juce::Point<int> getTooltipOffset (int parameterIndex) const
    {
        juce::ignoreUnused (parameterIndex);
        return {};
    }

    /** Places the pop-up beside its control: right of it when it fits in the skin, else left. */
    void showParameterPopup (juce::Component* popup) override;
    void hideParameterPopup (juce::Component* popup) override;

    //==============================================================================
    // Main menu

    /** Item ids of the main menu. */
    enum MenuId
    {
        loadMidiMapId = 100,
        saveMidiMapId = 101,
        loadAutomationMapId = 201,
        saveAutomationMapId = 202,
        summaryId = 210,
        firstThemeId = 300,
        firstSizeId = 310,
        firstSystemScaleId = 350,
        firstRealtimeQualityId = 400,
        firstOfflineQualityId = 450,
        restoreFactoryStateId = 500,
        saveDefaultStateId = 501,
        aboutId = 510,
        printScreenId = 600
    };

    /** Optional additions to the main menu for products that need more: each extender adds
        items to its menu as the menu is built ("MIDI", "GUI", the main menu, "Super Powers");
        each set result handler receives every chosen id the editor has no action of its own for,
        in the order main, GUI, MIDI, Super Powers. */
    using MenuExtender = std::function<void (juce::PopupMenu& menu)>;
    using MenuResultHandler = std::function<void (int id)>;
    MenuExtender mainMenuExtender, guiMenuExtender, midiMenuExtender, superPowersMenuExtender;
    MenuResultHandler mainMenuResultHandler, guiMenuResultHandler, midiMenuResultHandler, superPowersMenuResultHandler;

    /** Builds the main menu and keeps the theme and size names its results refer to. */
    [[nodiscard]] juce::PopupMenu createMainMenu();
    /** Shows the main menu beside the skin's "Settings" widget; the result comes later. */
    void showMainMenu();
    /** Carries out a chosen item. */
    void handleMenuResult (int id);

    /** Asks the user for a file: title, wildcard pattern, whether it is for saving; calls back
        with the file chosen, never for a cancelled choice. */
    using FileChooserLauncher = std::function<void (const juce::String& title, const juce::String& pattern, bool forSaving,
                                                    std::function<void (const juce::File&)> chosen)>;
    /** Replaces the asynchronous system file chooser (tests). */
    void setFileChooserLauncher (FileChooserLauncher launcher)  { fileChooserLauncher = std::move (launcher); }

    /** "." + the product code + "ccmap" / "automap". */
    [[nodiscard]] juce::String getMidiMapExtension() const;
    [[nodiscard]] juce::String getAutomationMapExtension() const;

    /** The open default-state questions; null when none is open. */
    [[nodiscard]] Orv::AlertWindow* getRestoreDefaultAlert() const noexcept  { return restoreDefaultAlert.get(); }
    [[nodiscard]] Orv::AlertWindow* getSaveDefaultAlert() const noexcept     { return saveDefaultAlert.get(); }
    /** The open question whether a save may replace an existing file; null when none is open. */
    [[nodiscard]] Orv::AlertWindow* getOverwriteAlert() const noexcept       { return overwriteAlert.get(); }

    /** Asks where to save a PNG picture of the editor and writes it there. */
    void saveSnapshot();

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    /** Shows the tips widgets set; there while the pointer is over the editor in a window on
        screen. */
    [[nodiscard]] juce::TooltipWindow* getTooltipWindow() const noexcept  { return tooltipWindow.get(); }

protected:
    /** Every 25 ms while the editor shows and no skin is loading, and when the editor is shown
        or hidden. */
    virtual void timerTick (bool visible)  { juce::ignoreUnused (visible); }

    /** The width in skin pixels at which the GUI scale is 1; also names the default skin. */
    [[nodiscard]] virtual int getBaseSkinWidth() const  { return 1200; }
    /** The theme folder of the product's own skins. */
    [[nodiscard]] virtual juce::String getDefaultThemeName() const  { return "Default"; }
    /** Children named after GUI themes, each listing in "pluginThemes" the skin theme folders
        (separated by "|") drawn for it. Invalid: every skin takes the Light colours. */
    [[nodiscard]] virtual juce::ValueTree getGuiThemeMap() const  { return {}; }

    /** Called by makeBrowsers, once the preset browser is made: makes and wires the product's
        own browsers. */
    virtual void initialiseBrowsers() {}
    /** The browsers go while the editor is hidden: deletes the product's own. */
    virtual void releaseBrowsers() {}
    /** After a host's pulse of a browser's button: browsers it made while the editor is hidden
        go again once nothing uses them. */
    void releaseBrowsersAfterHiddenUse();
    /** A skin load is about to start. */
    virtual void skinLoadStarting() {}
    /** A new skin's widgets are in place and the reserved ones found; bind the product's own. */
    virtual void skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName)
    {
        juce::ignoreUnused (newSkin, skinName, themeName);
    }
    /** A new skin is shown. */
    virtual void skinApplied() {}
    /** The end of restoreStateXml, on the message thread. */
    virtual void stateRestored() {}

    /** Where the About window goes: 950 x 320 at the GUI scale. */
    [[nodiscard]] juce::Rectangle<int> getAboutWindowBounds() const noexcept  { return aboutWindowBounds; }

    /** Message thread: what a restored state changes in the components. The element holds the
        restored "Skin" and the "Browsers" cut to maxBrowserStates, nothing else. */
    virtual void applyRestoredState (const juce::XmlElement& element);

    /** A parameter's value changed (delivered on the message thread; none while a skin loads).
        Tells the host about changes to content and processing quality. */
    virtual void parameterChanged (Parameter* parameter);
    /** After revertParameterToPreset set the parameter back. */
    virtual void parameterReverted (Parameter* parameter)  { juce::ignoreUnused (parameter); }

    /** The preset browser's part of the preset bar: previous (1), next (2), open or close on a
        click on the name (4), save (8). Here the browser opens centred over the editor. Nothing
        without a preset browser. */
    virtual void presetBrowserAction (int action);

    /** Creates the preset browser, hidden, 0.9 of the editor's size; called by makeBrowsers
        when the plug-in has presets. */
    void createPresetBrowser();
    /** The preset browser opened: the preset to go back to is captured. */
    void presetBrowserOpened();
    /** The preset browser closed: unless accepted, the preset captured at opening returns. */
    void presetBrowserClosed (bool accepted);
    /** Loads content captured earlier back into the plug-in as one content change. */
    void restoreCapturedContent (Preset& captured, int contentKind);
    /** Message thread: the browser of the kind marks the item loaded now, so that its pane shows
        it and previous and next step from it; without such an item it marks none. */
    void showLoadedItem (int contentKind);

    /** The browsers' view state: a "Browsers" tree with one child per browser, in kind order. */
    [[nodiscard]] virtual juce::ValueTree createBrowsersState();
    /** Gives each browser the last child of a "Browsers" tree that names its kind, once; only
        the first maxBrowserStates children are looked at. */
    virtual void restoreBrowsersState (const juce::ValueTree& tree);
    /** Message thread: keeps the browsers' view state for saves made on other threads. */
    void storeBrowsersState();

    /** The look of the product's own browsers. */
    [[nodiscard]] ContentBrowserLAF& getBrowserLookAndFeel() noexcept  { return browserLookAndFeel; }

    /** Opens the About window, centred over a dimmed editor. */
    virtual void showAboutWindow();
    /** The product's own logo for the About window; none in the base editor. */
    [[nodiscard]] virtual std::unique_ptr<juce::Drawable> createProductLogo() const  { return nullptr; }
    /** Opens the MIDI / automation summary under the title; the base editor has none. */
    virtual void showSummaryWindow (const juce::String& title);
    /** Whether the main menu has its "GUI" part (theme, size, system scale). */
    [[nodiscard]] virtual bool hasGuiMenu() const  { return true; }

private:
    void timerCallback() final;
    void windowRefreshed();
    /** The work of every 25 ms while the editor shows. */
    void tick();
    /** The tick rides on the window's refreshes while the editor shows in a window on screen,
        and on the timer while it shows elsewhere. */
    void updateTicking();
    struct PointerWatch;
    [[nodiscard]] bool isPointerOver();
    void updateTooltipWindow();
    void applyPendingState();
    void applyScaleTransform();
    void finishSkinLoad (SkinLoader::Result& result);
    void applySkin (SkinLoader::Result& result);
    void applyGuiTheme (const juce::String& skinTheme);
    void findReservedWidgets (Skin& skin);
    void momentaryParameterSwitchedOn (Parameter& parameter);
    void launchFileChooser (const juce::String& title, const juce::String& pattern, bool forSaving,
                            std::function<void (const juce::File&)> chosen);
    void answerDefaultStateAlert (Orv::AlertWindow* alert, int code);
    /** Writes the bytes to the file a save dialog led to; a file already there is replaced only
        once the user agreed to it. */
    void saveChosenFile (const juce::File& file, juce::MemoryBlock bytes);
    /** Replaces the file, or keeps it and tells the user. */
    void reportUnlessWritten (const juce::File& file, const juce::MemoryBlock& bytes);
    /** Straight after a write of the file failed on the message thread: says so, and why. */
    void showWriteFailure (const juce::File& file);
    /** The initial preset was loaded from the preset bar: the browser drops its selection. */
    void presetBrowserInitLoaded();
    /** Every browser once, in content-kind order. */
    [[nodiscard]] juce::Array<ContentBrowser*> getBrowsers();
    [[nodiscard]] bool isAnyBrowserShowing();
    /** Hidden, and no browser in use nor pop-up open: the browsers go, their state kept. */
    void releaseBrowsersIfUnused();
    void showParameterTooltip (Parameter& parameter, juce::Component& control);
    /** The "Settings" picture lights (frame 1) while the mouse is over it. */
    void showSettingsHover (const juce::MouseEvent& event, bool over);
    [[nodiscard]] bool isInsideSkin (const juce::Component* component) const;
    void showMessage (const juce::String& title, const juce::String& text);
    void showSkinChangedAlert();
    [[nodiscard]] SkinKey getCurrentSkinKey() const;
    /** The installed skin a saved state names: its theme, else the default theme; none when
        the key is malformed or names no installed skin. */
    [[nodiscard]] std::optional<SkinKey> resolveStateSkin (const juce::XmlElement& element) const;

    BasePlugin& plugin;
    // Makes the embedded fonts JUCE's defaults while an editor exists.
    juce::SharedResourcePointer<DefaultLookAndFeelScope> fontScope;
    DefaultLookAndFeel lookAndFeel;
    // A child of the editor; goes before the look-and-feel it draws with.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<juce::VBlankAttachment> refreshTick;
    double nextRefreshTickMs = 0.0;
    std::unique_ptr<PointerWatch> pointerWatch;
    AsyncNotification tooltipCheck;
    AsyncNotification browsersRelease;

    bool openedOnce = false;
    std::atomic<float> systemScale { 1.0f };
    float previousSystemScale = 1.0f;

    SkinCatalogue skins;
    SkinKey defaultSkin, previousSkin;
    juce::CriticalSection skinLock;
    StringPair currentSkin, requestedSkin;
    bool promptAfterLoad = false, restoringSkin = false;
    juce::RSAKey skinPublicKey;

    // The browsers' view state as a save from another thread writes it: refreshed on the message
    // thread when a browser closes, every second while one is open, and after a restore.
    juce::CriticalSection browsersStateLock;
    std::unique_ptr<juce::XmlElement> browsersState;
    int ticksSinceBrowsersStored = 0;
    int ticksSinceImageKept = 0;

    // Before the browsers, which use it.
    ContentBrowserLAF browserLookAndFeel;
    std::unique_ptr<ContentBrowser> presetBrowser;
    bool browsersMade = false;
    Preset browserStartPreset;

    juce::CriticalSection pendingStateLock;
    std::unique_ptr<juce::XmlElement> pendingState;
    AsyncNotification pendingStateNotification;
    AsyncNotification skinLoadNotification;
    AsyncNotification skinChangedAlertNotification;

    OwnedPopups popups;

    // The skin outlives its widgets: rootPanel is declared after it and goes first.
    std::unique_ptr<PackageSkin> skin;
    std::unique_ptr<Panel> rootPanel;
    ReservedWidgets reserved;
    juce::Component::SafePointer<PresetNameDisplay> presetNameDisplay;
    // Owned by popups while shown; the control it stands beside may go with a skin.
    juce::Component::SafePointer<ParameterInfo> parameterInfo;
    juce::Component::SafePointer<ParameterTooltip> parameterTooltip;
    juce::Component::SafePointer<juce::Component> popupAnchor;
    bool parameterInfoExpanded = true;
    juce::Rectangle<int> aboutWindowBounds { 0, 0, 950, 320 };

    std::unique_ptr<Orv::AlertWindow> messageAlert, restoreDefaultAlert, saveDefaultAlert, overwriteAlert;
    // What the overwrite question holds back until it is answered.
    juce::File overwriteTarget;
    juce::MemoryBlock overwriteBytes;
    juce::StringArray themeMenuNames, sizeMenuNames;
    FileChooserLauncher fileChooserLauncher;
    // The chooser shown; its callback runs on the message thread while the editor lives.
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<Orv::TimeLimitedAlert> guiChangedAlert, scaleChangedAlert;

    // Every parameter's asynchronous notifications, forwarded to parameterChanged.
    struct ParameterWatcher;
    std::unique_ptr<ParameterWatcher> parameterWatcher;
    // The preset bar's and About's parameters: a host or MIDI pulse may be over before any
    // asynchronous delivery.
    std::unique_ptr<MomentaryParameterLatch> momentaryParameters;

    // Last: its thread stops before anything it reads goes.
    std::unique_ptr<SkinLoader> skinLoader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
