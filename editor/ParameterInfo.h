#pragma once

#include "gui/GlobalGuiTheme.h"
#include "gui/LookAndFeelVariants.h"
#include "gui/ParameterController.h"
#include "gui/SmallWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BasePlugin;
class Parameter;

/**
    The pop-up a right click on a control opens beside it: the parameter's name and value, the
    MIDI controller it listens to (learn, clear, confirm, cancel) and, for automatable
    parameters of a plug-in with a host-automation map, its host slot.

    It sizes itself; its listener (the editor) places it, shows it and deletes it once closed.
    "Learn" starts a learn on the plug-in's MidiControl, which backs the controller table up
    before it publishes the target; "Cancel" keeps what was learned, and closing the pop-up
    while a learn runs is the editor's to undo (MidiControl::cancelLearn). Message thread only.
*/
class ParameterInfo : public juce::Component,
                      public ParameterController,
                      private juce::Button::Listener,
                      private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Place the pop-up again: its size changed. */
        virtual void showParameterPopup (juce::Component* popup) = 0;
        /** Close the pop-up. */
        virtual void hideParameterPopup (juce::Component* popup) = 0;
    };

    static constexpr int popupWidth = 214;
    static constexpr int margin = 8;
    static constexpr int buttonWidth = 95;
    static constexpr int buttonHeight = 25;
    static constexpr int learnTimerMs = 50;

    ParameterInfo (BasePlugin& plugin, Parameter& parameter, bool expanded);
    ~ParameterInfo() override;

    void addListener (Listener* listener)     { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener)  { listeners.removeFirstMatchingValue (listener); }

    [[nodiscard]] Parameter& getShownParameter() const noexcept  { return parameter; }
    [[nodiscard]] bool isExpanded() const noexcept               { return expandButton.getToggleState(); }
    [[nodiscard]] bool isLearning() const noexcept               { return okButton.isVisible(); }

    /** The controller text: "#" and the controller number, or "# ---". */
    [[nodiscard]] juce::String getMidiCcText() const      { return midiCcLabel.getText(); }
    [[nodiscard]] juce::String getValueText() const       { return valueLabel.getText(); }
    [[nodiscard]] bool showsValue() const                 { return valueLabel.isVisible(); }
    [[nodiscard]] juce::String getHostSlotText() const    { return hostSlotLabel.getText(); }

    /** The pop-up's buttons by name: "Learn", "Clear", "OK", "Cancel"; null for another name. */
    [[nodiscard]] juce::Button* findButton (const juce::String& name);
    [[nodiscard]] juce::Button& getExpandButton() noexcept          { return expandButton; }
    [[nodiscard]] juce::Button& getHostAutomationToggle() noexcept  { return hostAutomationToggle; }

    /** Re-reads the controller table (the learn timer does it every 50 ms). */
    void updateMidiCcText();

    void paint (juce::Graphics& g) override;

private:
    void updateFromParameter (Parameter* parameter) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override  { updateMidiCcText(); }

    void setLearning (bool learning);
    void finishLearn();
    void hostAutomationToggled();
    void updateInfoText();

    BasePlugin& plugin;
    Parameter& parameter;

    DialogButtonLF buttonLookAndFeel;
    DialogLabelLF labelLookAndFeel;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    MultiLineText nameLabel;
    juce::Label valueLabel;
    HorizontalLine topSeparator;
    juce::Label midiCcTitle { {}, "MIDI CC" };
    juce::Label midiCcLabel { {}, "unassigned" };
    juce::TextButton learnButton { "Learn" }, clearButton { "Clear" }, okButton { "OK" }, cancelButton { "Cancel" };
    juce::Component buttonRow;
    HorizontalLine hostSeparator;
    juce::DrawableButton expandButton { "Expand", juce::DrawableButton::ImageFitted };
    HorizontalLine bottomSeparator;
    juce::ToggleButton hostAutomationToggle;
    juce::Label hostAutomationLabel { {}, "Enable Host Automation" };
    juce::Label hostSlotLabel;
    Icon parameterIcon, midiIcon;

    juce::Array<Listener*> listeners;
    int clearedSlot = -1;
    bool hostAutomationAvailable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterInfo)
};
