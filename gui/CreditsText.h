#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A multi-line text (the plug-in's credits) that scrolls upwards through the component, one
    pixel per timer tick, and starts again from below once it has left the top. The owner runs
    the timer (the About window: every 50 ms while shown).
*/
class CreditsText : public juce::Component,
                    public juce::Timer
{
public:
    explicit CreditsText (const juce::String& text);

    void resized() override;
    void timerCallback() override;

    /** Puts the text just below the visible area again. */
    void restart();

    [[nodiscard]] const juce::Label& getLabel() const noexcept  { return label; }
    [[nodiscard]] int getLineCount() const noexcept             { return lineCount; }

private:
    /** Draws its lines in its own font: the look-and-feel's label font follows the label's
        height, which here is the whole text's. */
    struct ScrollingLabel : public juce::Label
    {
        using juce::Label::Label;
        void paint (juce::Graphics&) override;
    };

    ScrollingLabel label;
    int lineCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreditsText)
};
