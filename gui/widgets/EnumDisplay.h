#pragma once

#include "gui/FrontWindow.h"
#include "gui/OwnedPopups.h"
#include "gui/ParameterController.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"
#include "gui/widgets/TextDisplay.h"

class EnumParameter;
class Picker;
class Skin;

/**
    The widget of an enumerated parameter: a strip frame per value, or the value's text. A
    click opens a grid of the values ("ComboBox"), steps to the next value ("CyclicButton"),
    or an invisible slider over the display turns vertical drags into values ("VerticalSlider").
*/
class EnumDisplay : public juce::Component,
                    public ImageStripComponent,
                    public ParameterController,
                    public FrontWindow::Callback,
                    public ContainedComponent,
                    public WidgetIcon
{
public:
    enum class Mode
    {
        comboBox = 0,
        cyclicButton = 1,
        verticalSlider = 2
    };

    enum ColourIds
    {
        displayBackgroundColourId = TextDisplay::displayBackgroundColourId,
        displayTextColourId       = TextDisplay::displayTextColourId,
        displayShadowColourId     = TextDisplay::displayShadowColourId
    };

    static constexpr int placeholderSize = 60;

    /** The invisible slider of the "VerticalSlider" mode, covering the whole display. */
    class FrontSlider : public juce::Slider,
                        public ParameterController
    {
    public:
        explicit FrontSlider (EnumDisplay& owner);
        ~FrontSlider() override;

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void parentHierarchyChanged() override;
        void parentSizeChanged() override;
        void paint (juce::Graphics&) override {}

        void startedDragging() override;
        void stoppedDragging() override;
        void valueChanged() override;

        void parameterAdded (Parameter* parameter) override;
        void updateFromParameter (Parameter* parameter) override;

    private:
        EnumDisplay& display;
        bool pressTaken = false;
    };

    explicit EnumDisplay (const juce::String& name);
    EnumDisplay (const juce::ValueTree& description, Skin& skin);
    ~EnumDisplay() override;

    /** The user's choice: written in one gesture, the listeners told; with closePicker the
        open picker is closed (deleted at the next message-loop pass). */
    void setIndex (int index, bool closePicker);
    void openPicker();
    void frontWindowClosed (juce::Component* closed, juce::Component* clicked) override;

    bool setFrame (int frame) override;
    [[nodiscard]] int getFrame() const override;
    [[nodiscard]] int getNumFrames() const override;
    void fitToStrip() override;
    void frameChanged() override { repaint(); }

    bool acceptsParameter (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override { repaint(); }

    [[nodiscard]] Mode getMode() const noexcept                 { return mode; }
    [[nodiscard]] Picker* getPicker() const noexcept            { return picker; }
    [[nodiscard]] FrontSlider* getFrontSlider() const noexcept  { return frontSlider.get(); }
    [[nodiscard]] const ImageStrip& getPickerStrip() const noexcept { return pickerStrip; }
    [[nodiscard]] EnumParameter* getEnumParameter() const noexcept  { return enumParameter; }
    [[nodiscard]] const juce::Font& getFont() const noexcept    { return font; }
    [[nodiscard]] int getNumPickersAwaitingDeletion() const noexcept { return popups.getNumRetired(); }

private:
    void closePicker();
    /** Draws the picker's strip from the items' texts, its pixels counted with the skin's
        images: nothing is drawn when they do not fit, and the skin is refused. */
    void generatePickerStrip (Skin& skin);

    OwnedPopups popups;
    Picker* picker = nullptr;
    std::unique_ptr<FrontSlider> frontSlider;
    int tilesInRow = 0;
    int tileBorder = 1;
    bool showValues = true;
    Mode mode = Mode::comboBox;
    EnumParameter* enumParameter = nullptr;
    juce::String shadowText;
    juce::Justification justification { juce::Justification::centredLeft };
    ImageStrip pickerStrip;
    juce::Font font { juce::Font::getDefaultMonospacedFontName(), 15.0f, juce::Font::plain };
};
