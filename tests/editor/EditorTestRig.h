#pragma once

#include "editor/BasePluginEditor.h"
#include "framework/core/PluginAudioProcessor.h"
#include "tests/framework/core/AdapterTestProduct.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

/** The test product behind the real host adapter with its long-lived editor, so that tests can
    show pop-ups in the editor, bind widgets to its parameters and see what the host sees. */
namespace editor_test
{
    /** What reached the host through the adapter's parameters. */
    struct HostRecorder : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int slot, float value) override
        {
            changes.emplace_back (slot, value);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int slot) override
        {
            gestures.push_back ("begin " + std::to_string (slot));
        }

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int slot) override
        {
            gestures.push_back ("end " + std::to_string (slot));
        }

        std::vector<std::pair<int, float>> changes;
        std::vector<std::string> gestures;
    };

    /** A synthesised left-button press or drag step at a point of a component, in its own
        coordinates; handed straight to the component's handlers. */
    inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                          juce::Point<float> pressPosition, bool buttonDown = true)
    {
        const auto mods = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, pressPosition, now, 1, false };
    }

    /** A plug-in's JUCE installs no X error handler (only a standalone application's does), and
        Xlib's default ends the process at the first error; a display without a window manager
        lacks atoms that JUCE asks about. Ignores X errors from here on, as JUCE's handler would. */
    inline void ignoreXErrors()
    {
        // The display is opened, and Xlib loaded, by the first question about the screens.
        juce::ignoreUnused (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());

        // The handle is kept: Xlib then stays loaded until the process ends, so the leak
        // checker can still name (and pass over) what the display keeps for good.
        static auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);

        if (xlib != nullptr)
        {
            using ErrorHandler = int (*) (void*, void*);
            using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

            if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
        }
    }

    struct EditorRig
    {
        explicit EditorRig (int width = 800, int height = 600)
            : processor (adapter_test::createProcessor (scratch))
        {
            processor->addListener (&host);
            editor().setSize (width, height);
        }

        ~EditorRig()
        {
            if (editor().isOnDesktop())
                editor().removeFromDesktop();

            processor->removeListener (&host);
        }

        BasePluginEditor& editor() const                  { return *processor->getPlugin().getEditor(); }
        Parameter& parameter (int index) const            { return adapter_test::productOf (*processor).parameter (index); }
        juce::AudioProcessorParameter& hostParameter (int slot) const  { return *processor->getParameters()[slot]; }

        int hostSlotOf (const Parameter& p) const
        {
            for (int slot = 0; slot < processor->getPlugin().getNumHostSlots(); ++slot)
                if (processor->getPlugin().getHostSlotParameter (slot) == &p)
                    return slot;

            return -1;
        }

        /** Puts the editor in a desktop window (needs a display: the suite runs under xvfb), as
            a host does. Moving it there closes the transient pop-ups, so do it first. */
        void openWindow()
        {
            ignoreXErrors();
            editor().setVisible (true);
            editor().addToDesktop (0);
        }

        /** A real left click through the desktop window, so that mouse listeners of the editor's
            tree see it as they would in a host. */
        void click (juce::Component& target, juce::Point<int> position)
        {
            auto& window = editor();

            if (! window.isOnDesktop())
                openWindow();

            auto* peer = window.getPeer();
            const auto at = window.getLocalPoint (&target, position).toFloat();
            const auto time = juce::Time::currentTimeMillis();
            const auto send = [&] (juce::ModifierKeys mods, juce::int64 when)
            {
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, when);
            };

            send (juce::ModifierKeys(), time);
            send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), time + 1);
            send (juce::ModifierKeys(), time + 2);
        }

        TestSupport::TemporaryFolder scratch;
        std::unique_ptr<PluginAudioProcessor> processor;
        HostRecorder host;
    };
}
