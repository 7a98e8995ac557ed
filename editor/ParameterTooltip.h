#pragma once

#include "gui/ParameterController.h"
#include "gui/SmallWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BasePluginEditor;

/**
    The value read-out the editor shows beside a control while the user drags it. It follows
    the parameter's value and hides itself when the parameter's change gesture ends, then calls
    onGestureEnd; its owner deletes it later, never inside that call. Colours, attachment point
    and offset come from the editor's tooltip hooks. Message thread only.
*/
class ParameterTooltip : public juce::Component,
                         public ParameterController
{
public:
    ParameterTooltip (BasePluginEditor& editor, Parameter& parameter, juce::Component& anchor);
    ~ParameterTooltip() override;

    /** Called once the tooltip has hidden itself at the end of the gesture. */
    std::function<void()> onGestureEnd;

    /** Shows the tooltip against its control in the editor's layer (transient). Nothing once
        the control is gone. */
    void place();

    [[nodiscard]] juce::String getText() const  { return text.getText(); }
    [[nodiscard]] int getOwnJustification() const noexcept     { return ownJustification; }
    [[nodiscard]] int getAnchorJustification() const noexcept  { return anchorJustification; }

    /** Left and right swapped, top and bottom swapped, centring kept. */
    [[nodiscard]] static int mirrorJustification (int flags) noexcept;

private:
    void updateFromParameter (Parameter* parameter) override;
    void gestureEnd (Parameter* parameter) override;

    MultiLineText text { {} };
    BasePluginEditor& editor;
    juce::Component::SafePointer<juce::Component> anchor;
    bool skipNextPlacement = true;
    int anchorJustification = juce::Justification::centred;
    int ownJustification = juce::Justification::centred;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTooltip)
};
