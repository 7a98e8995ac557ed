#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    What an in-editor window asks of its look-and-feel beside juce::LookAndFeel. The window class
    names it as its own LookAndFeelMethods.
*/
struct WindowLookAndFeelMethods
{
    virtual ~WindowLookAndFeelMethods() = default;

    /** The font of a window's title. */
    virtual juce::Font getTitleFont() = 0;
};
