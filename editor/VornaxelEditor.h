#pragma once

#include "browser/ContentBrowser.h"
#include "editor/MomentaryParameterLatch.h"
#include "editor/QuillstoneEffectEditor.h"

#include <array>

class ImgButton;
class Panel;
class PresetNameDisplay;
class Vornaxel;
class VornaxelParameterManager;

/**
    The delay's editor: the delay-model browser, opened from the "DelayModelDisplay" just below
    it, swaps the millisecond and the note-value knob panels with "Sync Mode", applies "Tempo
    Tap", links all seven link switches on a Ctrl-click, lets the linked partner follow an edit,
    and drives the mix padlock.

    The skin must carry "DelayModelDisplay" and "MixPadlock"; a skin without them is shown with
    an alert saying which are missing, and the features they serve are left out.

    Parameter changes may arrive on any thread (MIDI controllers write on the audio thread);
    what they change in the GUI runs on the message thread. The tap and the model stepping
    buttons count every press, however short.
*/
class VornaxelEditor : public QuillstoneEffectEditor,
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

    /** The delay-model display's previous (1), next (2) and open (4); anything else as the
        preset bar. */
    void presetNameAction (PresetNameDisplay* display, int action) override;

    /** The browser of content kind 1 is the delay-model browser; every other kind's the
        preset browser. */
    [[nodiscard]] ContentBrowser* getContentBrowser (int contentKind) override;
    /** Message thread: the delay-model browser, made with the others if they were not yet. */
    [[nodiscard]] ContentBrowser& getDelayModelBrowser();

    /** The product's word mark, for the About window; the caller owns it. */
    [[nodiscard]] static std::unique_ptr<juce::Drawable> getProductLogoSvg();
    [[nodiscard]] std::unique_ptr<juce::Drawable> createProductLogo() const override  { return getProductLogoSvg(); }

    /** The skin's widgets the editor drives; null when the skin has none of that class. */
    [[nodiscard]] Panel* getDelayTimePanel() const noexcept             { return delayTimePanel; }
    [[nodiscard]] Panel* getDelayDurationPanel() const noexcept         { return delayDurationPanel; }
    [[nodiscard]] ImgButton* getMixPadlockButton() const noexcept       { return mixPadlockButton; }
    [[nodiscard]] PresetNameDisplay* getDelayModelDisplay() const noexcept { return delayModelDisplay.getComponent(); }
    /** The alert about widgets the skin lacks; null when none is open. */
    [[nodiscard]] Orv::AlertWindow* getMissingWidgetsAlert() const noexcept { return missingWidgetsAlert.get(); }

protected:
    void skinComponentsBound (Skin& newSkin, const juce::String& skinName, const juce::String& themeName) override;
    void initialiseBrowsers() override;
    void releaseBrowsers() override;

    /** "Sync Mode" swaps the knob panels; "Delay Model" marks the model in the browser. */
    void parameterChanged (Parameter* parameter) override;

private:
    void buttonClicked (juce::Button* button) override;

    /** A press of "Tempo Tap", "Delay Model Next" or "Delay Model Prev". */
    void momentaryParameterPressed (Parameter& parameter);
    void delayModelAction (int action);
    /** Below the delay-model display, once both exist. */
    void placeDelayModelBrowser();
    void showSyncMode();

    Vornaxel& delayPlugin;
    VornaxelParameterManager& delayParameters;

    juce::Component::SafePointer<PresetNameDisplay> delayModelDisplay;
    Panel* delayTimePanel = nullptr;
    Panel* delayDurationPanel = nullptr;
    ImgButton* mixPadlockButton = nullptr;

    std::unique_ptr<ContentBrowser> delayModelBrowser;
    Preset delayModelStartPreset;

    std::unique_ptr<Orv::AlertWindow> missingWidgetsAlert;
    std::unique_ptr<MomentaryParameterLatch> momentaryParameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaxelEditor)
};
