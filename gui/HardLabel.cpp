/*
 * Paints through the look-and-feel's HardLabel interface when it has one, else as a plain label.
 */
#include "gui/HardLabel.h"

void HardLabel::paint (juce::Graphics& g)
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawHardLabel (g, *this);
    else
        juce::Label::paint (g);
}
