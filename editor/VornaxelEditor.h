#pragma once

#include "editor/QuillstoneEffectEditor.h"
#include "framework/core/AsyncNotification.h"
#include "framework/parameters/Parameter.h"

#include <array>
#include <atomic>

class ImgButton;
class Panel;
class PresetNameDisplay;
class Vornaxel;
class VornaxelParameterManager;

/**
    The delay's editor: swaps the millisecond and the note-value knob panels with "Sync Mode",
    applies "Tempo Tap", links all seven link switches on a Ctrl-click, lets the linked partner
    follow an edit, and drives the mix padlock.

    The skin must carry "DelayModelDisplay" and "MixPadlock"; a skin without them is shown with
    an alert saying which are missing, and the features they serve are left out.

    Parameter changes may arrive on any thread (MIDI controllers write on the audio thread);
    what they change in the GUI runs on the message thread.
*/
class VornaxelEditor : public QuillstoneEffectEditor,
                       private Parameter::Listener,
                       private juce::Button::Listener
{
public:
    static constexpr std::array<int, 7> linkSwitches { 10, 14, 19, 22, 25, 28, 31 };

    explicit VornaxelEditor (Vornaxel& product);
    ~VornaxelEditor() override;

    void controllerChanged (ParameterController* controller) override;
    void alertWindowClosed (Orv::AlertWindow* alert, int code) override;

    /** After the user reset a parameter to its value in the current preset: its linked
        partner follows. */
    void parameterReverted (Parameter* parameter) override;

    /** The product's word mark, for the About window; the caller owns it. */
    [[nodiscard]] static std::unique_ptr<juce::Drawable> getProductLogoSvg();
    [[nodiscard]] std::unique_ptr<juce::Drawable> createProductLogo() const override  { return getProductLogoSvg(); }

    /** The skin's widgets the editor drives; null when the skin has none of that class. */
    [[nodiscard]] Panel* getDelayTimePanel() const noexcept             { return delayTimePanel; }
    [[nodiscard]] Panel* getDelayDurationPanel() const noexcept         { return delayDurationPanel; }
    [[nodiscard]] ImgButton* getMixPadlockButton() const noexcept       { return mixPadlockButton; }
    [[nodiscard]] PresetNameDisplay* getDelayModelDisplay() const noexcept { return delayModelDisplay; }
    /** The alert about widgets the skin lacks; null when none is open. */
    [[nodiscard]] Orv::AlertWindow* getMissingWidgetsAlert() const noexcept { return missingWidgetsAlert.get(); }

protected:
    void skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName) override;

private:
    void parameterChanged (Parameter* parameter) override;
    void buttonClicked (juce::Button* button) override;

    /** Message thread: what a change of a watched parameter does to the GUI. */
    void handleParameter (int index);
    void deliverPendingParameters();
    void showSyncMode();

    Vornaxel& delayPlugin;
    VornaxelParameterManager& delayParameters;

    PresetNameDisplay* delayModelDisplay = nullptr;
    Panel* delayTimePanel = nullptr;
    Panel* delayDurationPanel = nullptr;
    ImgButton* mixPadlockButton = nullptr;

    // The parameters listened to synchronously (a tap's press and release must both be seen),
    // and those whose change waits for the message thread.
    juce::Array<Parameter*> watched;
    std::atomic<juce::uint32> pendingParameters { 0 };
    AsyncNotification parameterNotification;

    std::unique_ptr<Orv::AlertWindow> missingWidgetsAlert;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaxelEditor)
};
