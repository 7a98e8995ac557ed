/*
 * Shows a parameter's value text beside a control while it is being dragged. Each update sizes the
 * tooltip to its widest line and places it against the anchor, using justification flags mirrored
 * from the anchor's so it sits on the opposite side. The very first update does not place it; the
 * owner calls place(). At gesture end the editor hides it, and onGestureEnd then runs.
 */
#include "editor/ParameterTooltip.h"

#include "editor/BasePluginEditor.h"
#include "framework/parameters/Parameter.h"

#include <cmath>

namespace
{
// Added beyond the measured text and the label border.
constexpr int extraWidth = 15;
}

ParameterTooltip::ParameterTooltip (BasePluginEditor& editorToUse, Parameter& parameter, juce::Component& anchorToUse)
    : editor (editorToUse),
      anchor (&anchorToUse)
{
    addAndMakeVisible (text);
    text.setColour (juce::Label::backgroundColourId, editor.getTooltipBackgroundColour());
    text.setColour (juce::Label::textColourId, editor.getTooltipTextColour());
    text.setColour (juce::Label::outlineColourId, editor.getTooltipOutlineColour());
    text.setJustificationType (juce::Justification::centred);
    text.setBorderSize ({ 4, 8, 3, 8 });

    anchorJustification = editor.getTooltipJustification (parameter.getIndex());
    // For example, an anchor point of centredLeft (left with vertical centring) gives the tooltip
    // right with vertical centring.
    ownJustification = mirrorJustification (anchorJustification);

    // The tooltip is scaled like the editor, so its text matches the editor's zoom.
    setTransform (juce::AffineTransform::scale (editor.getScale()));
    addParameter (&parameter);
}

ParameterTooltip::~ParameterTooltip()
{
    onGestureEnd = nullptr;
    clearParameters();
}

int ParameterTooltip::mirrorJustification (int flags) noexcept
{
    using J = juce::Justification;
    // Centring bits are copied unchanged; each edge bit becomes its opposite.
    auto mirrored = flags & (J::horizontallyCentred | J::verticallyCentred);

    if ((flags & J::left) != 0)    mirrored |= J::right;
    if ((flags & J::right) != 0)   mirrored |= J::left;
    if ((flags & J::top) != 0)     mirrored |= J::bottom;
    if ((flags & J::bottom) != 0)  mirrored |= J::top;

    return mirrored;
}

void ParameterTooltip::updateFromParameter (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    const auto value = editor.getParameterValueText (parameter);
    text.setText (value, juce::dontSendNotification);

    if (value.isEmpty())
    {
        // Empty value text collapses the tooltip to 0 by 0.
        setSize (0, 0);
    }
    else
    {
        const auto font = getLookAndFeel().getLabelFont (text).withHeight (text.getFont().getHeight());
        float widest = 0.0f;

        for (const auto& line : juce::StringArray::fromLines (value))
            widest = juce::jmax (widest, font.getStringWidthFloat (line));

        const auto border = text.getBorderSize();
        // For a widest line of 61.3 pixels: ceil gives 62, plus the 8 + 8 border and 15 makes 93.
        const auto width = (int) std::ceil (widest) + border.getLeftAndRight() + extraWidth;
        fitLabelHeightToText (text, width);
        setSize (width, text.getHeight());
    }

    // Only the first update is skipped; every later one places the tooltip again.
    if (! skipNextPlacement)
        place();

    skipNextPlacement = false;
}

void ParameterTooltip::place()
{
    auto* control = anchor.getComponent();

    if (control == nullptr)
        return;

    // A per-parameter offset comes from the editor, or zero when no parameter is attached.
    const auto offset = getParameter() != nullptr ? editor.getTooltipOffset (getParameter()->getIndex()) : juce::Point<int>();
    FrontWindow::showAt (&editor, this, control, ownJustification, anchorJustification, offset);
}

void ParameterTooltip::gestureEnd (Parameter*)
{
    // Hidden before the callback runs, so the callback sees the tooltip already gone.
    editor.hideComponent (this);

    if (onGestureEnd)
        onGestureEnd();
}
