#pragma once

#include "gui/ParameterController.h"
#include "gui/widgets/OwnedPress.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The juce::Slider part the skin's knobs, switches and faders share: it leaves the editor's
    presses alone, brackets every drag and wheel step in one change gesture of its controller,
    and finishes a press it took at the release, whatever that release carries.

    An integer range of a single value (a one-item enum) keeps a slider range one step wide, since
    a slider cannot span nothing, and the slider then ignores the mouse and the wheel.
*/
class SkinSlider : public juce::Slider
{
public:
    /** The controller is the widget's own ParameterController part, which outlives this part's
        use of it: its destructor ends an edit a widget deleted mid-drag left open. */
    SkinSlider (const juce::String& name, ParameterController& controller);
    ~SkinSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    void startedDragging() override;
    void stoppedDragging() override;

    /** Whether the value can move: false for a single-value integer range. */
    [[nodiscard]] bool hasTravel() const noexcept  { return rangeEnd > rangeStart; }
    /** The range the value really spans (a single value has start == end). */
    [[nodiscard]] double getRangeStart() const noexcept  { return rangeStart; }
    [[nodiscard]] double getRangeEnd() const noexcept    { return rangeEnd; }

    /** (v - start) / (end - start); 0 for a single value. */
    [[nodiscard]] double proportionOfRange (double value) const noexcept;

protected:
    /** The range 0..1, continuous. */
    void setContinuousRange();
    /** lo..hi in steps of 1 (hi below lo counts as lo). */
    void setIntegerRange (int lo, int hi);

    /** Whether a drag (after a press the slider took) may move the value. */
    [[nodiscard]] virtual bool allowsDrag() const  { return true; }

private:
    ParameterController& controller;
    OwnedPress press;
    double rangeStart = 0.0;
    double rangeEnd = 1.0;
};
