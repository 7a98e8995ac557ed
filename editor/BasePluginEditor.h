#pragma once

#include "framework/core/AsyncNotification.h"
#include "framework/core/StringPair.h"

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

    Construction needs no display: JUCE's LV2 build step creates the plug-in headless.
*/
class BasePluginEditor : public juce::Component,
                         public juce::Timer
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
