/*
 * Places components at the editor's GUI scale. The ScaledGui is found by walking up the parent
 * chain, and setScaledBounds divides a component's bounds by the scale and scales its drawing back
 * up. PopupMenuTargetComponent uses both to lay the widget's area over the editor.
 */
#include "gui/ScaledGui.h"

juce::Component* ScaledGui::findScaledGuiComponent (juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<ScaledGui*> (c) != nullptr)
            return c;

    return nullptr;
}

ScaledGui* ScaledGui::findScaledGui (juce::Component* component)
{
    return dynamic_cast<ScaledGui*> (findScaledGuiComponent (component));
}

void ScaledGui::setScaledBounds (float scale, juce::Component& component, juce::Rectangle<float> area)
{
    if (! (scale > 0.0f))
        scale = 1.0f;

    component.setTransform ({});
    // The position is divided too: area (40, 20, 200, 100) at scale 2 gives bounds (20, 10, 100,
    // 50), which the scale transform maps back onto the area.
    component.setBounds ((area / scale).getSmallestIntegerContainer());
    component.setTransform (juce::AffineTransform::scale (scale));
}

ScaledGui::PopupMenuTargetComponent::PopupMenuTargetComponent (juce::Component& target)
{
    auto* editor = findScaledGuiComponent (target.getParentComponent());

    if (editor == nullptr)
        return;

    setScaledBounds (dynamic_cast<ScaledGui*> (editor)->getScale(), *this, editor->getLocalArea (&target, target.getLocalBounds().toFloat()));
    setInterceptsMouseClicks (false, false);
    editor->addAndMakeVisible (this);
}
