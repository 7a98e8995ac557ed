#pragma once

#include "framework/core/AsyncNotification.h"
#include "framework/core/StringPair.h"
#include "gui/FrontWindow.h"
#include "gui/OwnedPopups.h"
#include "gui/ParameterController.h"
#include "gui/ScaledGui.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class BasePlugin;

/**
    The plug-in's editor component: created once by BasePlugin::completeSetup and kept for the
    plug-in's life. Host windows only borrow it, showing it while they are open.

    It carries the editor's part of the plug-in state: the system scale, the requested skin and
    the parameters of the editor's content type. That part may be saved and restored on any host
    thread, so its values are kept where other threads can read them safely (an atomic and
    StringPairs) and restoring stores them at once while whatever touches components is posted
    to the message thread.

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
                         public ParameterController::Listener
{
public:
    using HostNotification = std::function<void (const juce::AudioProcessorListener::ChangeDetails&)>;

    static constexpr const char* stateTagName = "Editor";
    static constexpr int timerIntervalMs = 25;
    static constexpr float minSystemScale = 1.0f;
    static constexpr float maxSystemScale = 4.0f;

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

    /** Finds the skins folder and the initial skin and starts loading it. */
    virtual void initialiseSkins();

    /** Loads the requested skin, in the background or at once on the message thread. */
    virtual void startSkinLoad (bool inBackground);

    /** Guards reading both skin keys as one. */
    [[nodiscard]] juce::CriticalSection& getSkinLock() noexcept  { return skinLock; }
    /** Theme and skin name of the skin shown. */
    [[nodiscard]] StringPair& getCurrentSkin() noexcept           { return currentSkin; }
    /** Theme and skin name of the skin asked for. */
    [[nodiscard]] StringPair& getRequestedSkin() noexcept         { return requestedSkin; }

    /** Message thread: the first attach to a host window loads a skin the state asked for. */
    [[nodiscard]] bool isFirstOpening() const noexcept  { return ! openedOnce; }
    void markOpened() noexcept                          { openedOnce = true; }

    /** The user's scale for the whole editor, 1..4. Any thread. */
    [[nodiscard]] float getSystemScale() const noexcept { return systemScale.load(); }

    //==============================================================================
    // State

    [[nodiscard]] juce::String getStateTagName() const  { return stateTagName; }
    [[nodiscard]] static bool isStateElement (const juce::XmlElement* element);

    /** Any thread: the "Editor" element. */
    [[nodiscard]] virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forUserDefaultState);

    /** Any thread: takes the element's values at once; what touches components runs on the
        message thread (at once when called there). Ignores anything but an "Editor" element. */
    virtual void restoreStateXml (const juce::XmlElement* element);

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

    //==============================================================================
    /** After the user changed a parameter through a bound widget. */
    void controllerChanged (ParameterController*) override {}

    //==============================================================================
    void paint (juce::Graphics& g) override;

protected:
    /** Every 25 ms while the timer runs. */
    virtual void timerTick() {}

    /** Message thread: what a restored state changes in the components. */
    virtual void applyRestoredState (const juce::XmlElement& element);

    /** Asks for a skin by theme and name. Until skins exist every key is taken as it stands. */
    virtual void requestSkin (const juce::String& theme, const juce::String& name);

private:
    void timerCallback() final { timerTick(); }
    void applyPendingState();
    void applyScaleTransform();

    BasePlugin& plugin;
    bool openedOnce = false;
    juce::CriticalSection skinLock;
    StringPair currentSkin, requestedSkin;
    std::atomic<float> systemScale { 1.0f };

    juce::CriticalSection pendingStateLock;
    std::unique_ptr<juce::XmlElement> pendingState;
    AsyncNotification pendingStateNotification;

    OwnedPopups popups;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
