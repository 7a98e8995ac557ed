#pragma once

#include "gui/DefaultLookAndFeel.h"
#include "tests/gui/windows/DialogTestRig.h"

#include <gtest/gtest.h>

namespace juce
{
    // Readable failure messages.
    inline void PrintTo (const String& text, std::ostream* os)        { *os << '"' << text << '"'; }
    inline void PrintTo (const StringArray& list, std::ostream* os)   { *os << '[' << list.joinIntoString ("|") << ']'; }
}

/** Synthesised mouse input and rendering for the browser's widgets. */
namespace browser_test
{
    /** A mouse event at a point of a component, in its own coordinates, with the given buttons
        (for a release: the button that was released). */
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto at = position.toFloat();
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, at, now, 1, false };
    }

    /** Press and release at the component's centre, straight to its handlers. */
    inline void click (juce::Component& component, bool rightButton = false)
    {
        const auto mods = juce::ModifierKeys (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                          : juce::ModifierKeys::leftButtonModifier);
        const auto centre = component.getLocalBounds().getCentre();
        component.mouseDown (mouseAt (component, centre, mods));
        component.mouseUp (mouseAt (component, centre, mods));
    }

    using gui_test::renderOnWhite;

    /** The colour at a point of a component rendered on white. */
    inline juce::Colour pixelAt (juce::Component& component, juce::Point<int> position)
    {
        return renderOnWhite (component).getPixelAt (position.x, position.y);
    }

    /** A component under the framework's default look-and-feel, as in the editor. */
    struct LookAndFeelHost : juce::Component
    {
        LookAndFeelHost()   { setLookAndFeel (&lookAndFeel); setSize (400, 300); }
        ~LookAndFeelHost() override { setLookAndFeel (nullptr); }

        DefaultLookAndFeel lookAndFeel;
    };
}
