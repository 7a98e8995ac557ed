/*
 * Scrolls a multi-line label upwards through the component. The label is as tall as the whole text
 * (line count times font height) and starts startBelow pixels under the bottom edge. Each timer
 * tick lifts it by one pixel. Once its bottom has passed the top it jumps back below, and restart
 * does the same on demand. lineCount is counted once from the constructor's text.
 */
#include "gui/CreditsText.h"

namespace
{
    // The gap in pixels between the component's bottom edge and the text's starting position.
    constexpr int startBelow = 5;

    int countLines (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addLines (text);
        return lines.size();
    }
}

CreditsText::CreditsText (const juce::String& text)
    : label ({}, {}),
      lineCount (countLines (text))
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label.setFont (juce::Font ("Tahoma", 13.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredTop);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void CreditsText::ScrollingLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (getFont());
    // Allows as many lines as the height holds at the font height, at least one, with the font
    // height clamped to 1 so the division is safe. A scale of 1.0 forbids squeezing.
    g.drawFittedText (getText(), getLocalBounds(), getJustificationType(),
                      juce::jmax (1, (int) ((float) getHeight() / juce::jmax (1.0f, getFont().getHeight()))), 1.0f);
}

void CreditsText::resized()
{
    // For example, 10 lines at 13 pixels give a 130-pixel label.
    label.setBounds (0, getHeight() + startBelow, getWidth(),
                     juce::jmax (0, (int) ((float) lineCount * label.getFont().getHeight())));
}

void CreditsText::restart()
{
    label.setTopLeftPosition (0, getHeight() + startBelow);
}

void CreditsText::timerCallback()
{
    label.setTopLeftPosition (label.getX(), label.getY() - 1);

    // It wraps only once the label lies wholly above the top edge.
    if (label.getBottom() < 0)
        label.setTopLeftPosition (label.getX(), getHeight() + startBelow);
}
