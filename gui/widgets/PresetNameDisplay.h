#pragma once

#include "gui/widgets/OwnedPress.h"
#include "gui/widgets/TextDisplay.h"

#include <functional>
#include <memory>

/**
    The preset bar's name field: a TextDisplay of the preset-name string parameter that reports
    the user's actions to its owner as bit values, and does nothing itself. A click on the name
    (4), the previous and next arrows shown while the mouse is over the display (1, 2), and a
    menu on Shift- or right-click offering what the owner enabled in actionMask: "Save" (8),
    "Init" (16), "Reload" (32) and "Set Name" (64).
*/
class PresetNameDisplay : public TextDisplay,
                          public juce::Button::Listener
{
public:
    enum Action
    {
        previousAction = 1,
        nextAction = 2,
        nameClickAction = 4,
        saveAction = 8,
        initAction = 16,
        reloadAction = 32,
        setNameAction = 64
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetNameAction (PresetNameDisplay* display, int action)  { juce::ignoreUnused (display, action); }
    };

    /** An arrow of the display: a plain press clicks it; Shift or the right button calls
        onAltClick instead. */
    class ArrowButton : public juce::DrawableButton
    {
    public:
        /** The drawable's black becomes the text colour; the button fills with the arrow colour. */
        ArrowButton (const juce::Drawable& arrow, juce::Colour textColour, juce::Colour arrowColour);

        std::function<void()> onAltClick;

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
        juce::Rectangle<float> getImageBounds() const override;

    private:
        OwnedPress press;
    };

    /** Reads the TextDisplay attributes and "showPrevNext". */
    PresetNameDisplay (const juce::ValueTree& element, Skin& skin);
    ~PresetNameDisplay() override;

    /** Called when an arrow is pressed with Shift or the right button; set by the owner. */
    std::function<void()> onPreviousArrowAltClick;
    std::function<void()> onNextArrowAltClick;

    /** The enabled actions; the owner ORs in the menu entries it offers. */
    int actionMask = nameClickAction;

    /** Adds a listener once; null is ignored. Listeners hear the actions the last added first.
        (These hide the controller's listener calls, which stay reachable through the base.) */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override  { layoutArrows(); }
    juce::Rectangle<float> getTextArea() const override;
    bool acceptsParameter (Parameter* parameter) override;
    void buttonClicked (juce::Button* button) override;

    /** Places the arrows at the right end, the previous one left of the next one. */
    void layoutArrows();

    /** The menu of the enabled entries ("Save", "Init", "Reload", then "Set Name" after a
        separator), its item ids the action bits; empty when none is enabled. */
    [[nodiscard]] juce::PopupMenu createActionMenu() const;

    /** Shows the action menu over the display, at the editor's GUI scale; nothing when empty. */
    void showActionMenu();

    /** The arrow colour for a background and a shadow colour. */
    [[nodiscard]] static juce::Colour arrowColourFor (juce::Colour background, juce::Colour shadow);

    [[nodiscard]] ArrowButton* getPreviousArrow() const noexcept  { return previousArrow.get(); }
    [[nodiscard]] ArrowButton* getNextArrow() const noexcept      { return nextArrow.get(); }

    /** Tells every listener, the last added first; stops if a listener deletes the display. */
    void reportAction (int action);

private:
    void setArrowsVisible (bool shouldBeVisible);

    juce::ListenerList<Listener> listeners;
    std::unique_ptr<ArrowButton> previousArrow, nextArrow;
};
