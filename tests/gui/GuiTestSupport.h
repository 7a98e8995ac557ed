#pragma once

#include "gui/DefaultLookAndFeel.h"
#include "gui/GlobalGuiTheme.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace gui_test
{
/** Delivers the messages already posted (async updates, callAsync), as the message loop would. */
inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Whether any part of the drawing carries the colour. */
inline bool carries (const juce::Drawable& drawable, juce::Colour colour)
{
    return drawable.createCopy()->replaceColour (colour, colour);
}

/** Renders a component (and its children) into an image at scale 1. */
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The component and its children drawn on white, at its size. */
inline juce::Image renderOnWhite (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    component.paintEntireComponent (g, true);
    return image;
}

/** Writes the image as a PNG file for a look, replacing what was there (the folder is made). */
inline void writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

/** The pop-up menu window shown now; null when none is. */
inline juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
            return c;

    return nullptr;
}

/** Pixel colours compared without alpha rounding noise. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** Holds the shared theme and puts it back to Light when the test ends, so tests run in one
    process don't see each other's theme. */
struct ThemeScope
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    ~ThemeScope()
    {
        theme->setName ({});
        theme->applyLightColours();
        theme->notifyListeners();
    }

    /** Selects the theme and lets the components under root take the new colours, as the editor
        does after installing a skin. */
    void select (const juce::String& name, juce::Component* root = nullptr)
    {
        theme->selectTheme (name);

        if (root != nullptr)
            root->sendLookAndFeelChange();
    }
};

/** Whether there is a display to open windows and menus on: none when the tests run without
    one (no DISPLAY), where JUCE's windowing has nothing to talk to. */
inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace gui_test

/** First line of a test that opens a window or a menu: without a display the test is skipped,
    saying why, instead of crashing the runner. */
#define GUI_TEST_NEEDS_DISPLAY()                                                     \
    if (! gui_test::hasDisplay())                                                    \
        GTEST_SKIP() << "needs a display for its windows and menus (run it under xvfb-run)"

/** After GUI_TEST_NEEDS_DISPLAY in a test that moves the focus (or the pointer) of the display:
    on a display shared with other tests any of them could take the focus in the middle. CTest
    runs such tests again on a display of their own, where they run; elsewhere they skip. */
#define GUI_TEST_NEEDS_OWN_DISPLAY()                                                                  \
    if (juce::SystemStats::getEnvironmentVariable ("VORNAXEL_OWN_DISPLAY", {}) != "1")                \
        GTEST_SKIP() << "moves the focus: needs a display of its own (VORNAXEL_OWN_DISPLAY=1)"
