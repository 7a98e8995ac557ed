#pragma once

#include "gui/FallbackTypeface.h"
#include "tests/gui/GuiTestSupport.h"

#include <functional>

/** Text in a script the embedded faces lack, and what its tests need to run. */
namespace fallback_faces
{
    /** Two ideographs the embedded faces lack. Drawn as the face's "missing" box they look alike;
        drawn with real glyphs they don't. */
    inline constexpr juce::juce_wchar firstIdeograph = 0x8a66, secondIdeograph = 0x9a13;

    inline juce::String ideographs (juce::juce_wchar c, int count)
    {
        return juce::String::repeatedString (juce::String::charToString (c), count);
    }

    /** Whether the system has a face fontconfig names for both ideographs. */
    inline bool systemHasCjkFace()
    {
        return FallbackTypeface::hasFallbackFor (firstIdeograph) && FallbackTypeface::hasFallbackFor (secondIdeograph);
    }

    inline bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** Whether the component, given a row of the first ideograph and then of the second as its
        text, draws them differently: real glyphs do, the face's boxes don't. */
    inline bool drawsIdeographsApart (juce::Component& component, const std::function<void (const juce::String&)>& setText,
                                      int count = 6)
    {
        setText (ideographs (firstIdeograph, count));
        const auto first = gui_test::renderOnWhite (component);
        setText (ideographs (secondIdeograph, count));
        return ! sameImages (first, gui_test::renderOnWhite (component));
    }
}

#define SKIP_WITHOUT_CJK_FACE()                                                                          \
    if (! fallback_faces::systemHasCjkFace())                                                             \
        GTEST_SKIP() << "fontconfig finds no system face with CJK characters (Debian: fonts-droid-fallback)"
