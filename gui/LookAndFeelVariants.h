#pragma once

#include "gui/DefaultLookAndFeel.h"

/** The look of the content browser windows: the default look under a type of its own. */
class ContentBrowserLAF : public DefaultLookAndFeel
{
};

/** Buttons of alerts and dialogs: the regular font at 14.5 whatever their height. */
class DialogButtonLF : public DefaultLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int) override  { return getRegularFont().withHeight (14.5f); }
};

/** Labels of alerts and dialogs: the regular font at 14. */
class DialogLabelLF : public DefaultLookAndFeel
{
public:
    juce::Font getLabelFont (juce::Label&) override  { return getRegularFont().withHeight (14.0f); }
};

/** The browser's tag buttons: half the usual text padding. */
class TagButtonLAF : public ContentBrowserLAF
{
public:
    float getTextPaddingRatio() override  { return 0.25f; }
};
