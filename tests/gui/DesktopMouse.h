#pragma once

#include "tests/editor/EditorTestRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui_test
{
    /**
        Puts a component tree in a desktop window (the suite runs under xvfb) and drives it with
        pointer events through the window, so JUCE routes them as it would for a user: to the
        component under the pointer, with enter and exit, button state and modifiers. Keyboard
        modifiers are set as the platform would before each event.

        The events come from a pen: JUCE then judges hovering from the events' positions, not
        from the system pointer, which test processes sharing the display would fight over.
    */
    class DesktopMouse
    {
    public:
        enum Modifiers
        {
            plain = 0,
            shift = 1,
            right = 2
        };

        /** The root may be deleted while the mouse is held; later events then go nowhere. */
        explicit DesktopMouse (juce::Component& rootToUse) : root (rootToUse), window (&rootToUse)
        {
            editor_test::ignoreXErrors();
            root.setVisible (true);
            root.addToDesktop (0);
        }

        ~DesktopMouse()
        {
            juce::ModifierKeys::currentModifiers = {};

            if (window != nullptr && window->isOnDesktop())
                window->removeFromDesktop();
        }

        DesktopMouse (const DesktopMouse&) = delete;
        DesktopMouse& operator= (const DesktopMouse&) = delete;

        /** Positions are in the target's coordinates, turned into the window's at once. */
        juce::Point<float> at (juce::Component& target, juce::Point<float> local) const
        {
            return root.getLocalPoint (&target, local);
        }

        void move (juce::Point<float> position)                      { send (position, {}, {}); }
        void press (juce::Point<float> position, int modifiers = plain)
        {
            // A new press comes well after the last one, so it never counts as a double-click.
            time += 1000;
            move (position);
            send (position, keysOf (modifiers), buttonsOf (modifiers));
        }
        void drag (juce::Point<float> position, int modifiers = plain) { send (position, keysOf (modifiers), buttonsOf (modifiers)); }
        void release (juce::Point<float> position, int modifiers = plain) { send (position, keysOf (modifiers), {}); }

        void click (juce::Point<float> position, int modifiers = plain)
        {
            press (position, modifiers);
            release (position, modifiers);
        }

        void wheel (juce::Point<float> position, float deltaY)
        {
            juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
            time += 1000;
            move (position);
            if (window != nullptr)
                root.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::pen, position, time, details);
        }

    private:
        static juce::ModifierKeys keysOf (int modifiers)
        {
            return (modifiers & shift) != 0 ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        }

        static juce::ModifierKeys buttonsOf (int modifiers)
        {
            return juce::ModifierKeys ((modifiers & right) != 0 ? juce::ModifierKeys::rightButtonModifier
                                                                : juce::ModifierKeys::leftButtonModifier);
        }

        void send (juce::Point<float> position, juce::ModifierKeys keys, juce::ModifierKeys buttons)
        {
            juce::ModifierKeys::currentModifiers = keys.withFlags (buttons.getRawFlags());

            if (window == nullptr)
                return;

            root.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::pen, position,
                                              keys.withFlags (buttons.getRawFlags()),
                                              juce::MouseInputSource::defaultPressure,
                                              juce::MouseInputSource::defaultOrientation, time += 10);
        }

        juce::Component& root;
        juce::Component::SafePointer<juce::Component> window;
        juce::int64 time = juce::Time::currentTimeMillis();
    };
}
