#pragma once

#include "gui/DefaultSliderLAF.h"
#include "gui/ParameterController.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/ContainedComponent.h"

class Skin;

/**
    Several parameters edited at once as a row of picture columns, like mixer faders or
    sequencer steps. An invisible slider over the columns turns a press or drag into a value
    from 0 to 1, written to the column under the mouse; a drag sweeps every column it crosses
    (alt: the pressed column's value, ctrl: the pressed column only).
*/
class ImgMixer : public juce::Component,
                 public ImageStrippable,
                 public ParameterController,
                 public AnimatedComponent,
                 public ContainedComponent,
                 public WidgetIcon
{
public:
    static constexpr int placeholderSize = 100;

    /** The invisible slider that turns the mouse into values. */
    class MasterSlider : public juce::Slider
    {
    public:
        void paint (juce::Graphics&) override {}
    };

    /** Sets the master slider's thumb size, and with it where 0 and 1 lie. */
    class MasterSliderLF : public DefaultSliderLAF
    {
    public:
        explicit MasterSliderLF (ImgMixer& owner) : mixer (owner) {}
        int getSliderThumbRadius (juce::Slider&) override { return mixer.thumb / 2; }

    private:
        ImgMixer& mixer;
    };

    /** One picture column: a frame of a strip at the top-left corner. */
    class StripView : public juce::Component,
                      public ImageStripComponent
    {
    public:
        void fitToStrip() override;
        void frameChanged() override { repaint(); }
        void paint (juce::Graphics& g) override { drawFrame (g); }
    };

    explicit ImgMixer (const juce::String& name);
    /** Reads "name", "x", "y", "background" (else "w", "h"), "thumb", "borderGaps",
        "readOnly", the "slider" and "display" strips and the "parameters" child, and builds
        its decoration. */
    ImgMixer (const juce::ValueTree& description, Skin& skin);
    ~ImgMixer() override;

    bool setBackground (const juce::Image& image);
    void fitToContent();
    void setReadOnly (bool readOnly);
    void layoutColumns();
    /** Shows a normalised value in column i and its display. */
    void showValue (int index, float value);
    /** Writes a normalised value to column i's parameter, inside one gesture per column. */
    void setColumn (int index, float value);
    /** The column under x (mixer coordinates). */
    [[nodiscard]] int columnAt (float x) const;

    void setImageStrip (const juce::Identifier& attribute, const ImageStrip& strip) override;
    void updateFromParameter (Parameter* parameter) override;

    bool setFrame (int frame) override;
    [[nodiscard]] int getFrame() const override;
    [[nodiscard]] int getNumFrames() const override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    [[nodiscard]] MasterSlider& getMasterSlider() noexcept        { return masterSlider; }
    [[nodiscard]] int getNumColumns() const noexcept             { return columns.size(); }
    [[nodiscard]] StripView* getColumn (int i) const noexcept    { return columns[i]; }
    [[nodiscard]] int getNumDisplays() const noexcept            { return displays.size(); }
    [[nodiscard]] StripView* getDisplay (int i) const noexcept   { return displays[i]; }
    [[nodiscard]] int getActiveColumn() const noexcept           { return activeColumn; }
    [[nodiscard]] Parameter* getParameterInGesture() const noexcept { return parameterInGesture; }

private:
    void endGesture();
    void layoutRow (const juce::OwnedArray<StripView>& views, int frameWidth, int y);
    [[nodiscard]] float eventX (const juce::MouseEvent& e) const;
    [[nodiscard]] juce::Point<int> contentSize() const;

    MasterSliderLF masterSliderLookAndFeel { *this };
    MasterSlider masterSlider;
    int activeColumn = -1;
    bool sweeping = false;
    bool pressTaken = false;
    float dragValue = 0.0f;
    int thumb = 0;
    juce::Image background;
    bool displayStripPresent = false;
    bool borderGaps = false;
    ImageStrip sliderStrip;
    ImageStrip displayStrip;
    juce::OwnedArray<StripView> columns;
    juce::OwnedArray<StripView> displays;
    Parameter* parameterInGesture = nullptr;
};
