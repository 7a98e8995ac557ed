#pragma once

#include "editor/BasePluginEditor.h"
#include "framework/core/PluginAudioProcessor.h"
#include "tests/framework/content/PackageFixtures.h"
#include "tests/framework/core/AdapterTestProduct.h"
#include "tools/skin/SkinMaker.h"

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

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.nonParameterStateChanged)
                ++stateChanges;
        }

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
        int stateChanges = 0;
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

    /** A skin of the test product: a plain background of the size and colour, a text display
        bound to "Level", a text button "Settings" and a preset-name display "PresetName". */
    inline juce::String skinLayout (int width, int height, juce::uint32 colour, const juce::String& guiVersion = "010101")
    {
        return "<SkinLayout name=\"T\" product=\"AdapterProduct\"><Images>"
               "<Background resource=\"bg.png\" w=\"" + juce::String (width) + "\" h=\"" + juce::String (height)
             + "\" colour=\"" + juce::String::toHexString (colour) + "\"/></Images>"
               "<Description entry=\"gui.orvgui\"><PluginEditor gui_ver=\"" + guiVersion + "\" application=\"AdapterProduct\">"
               "<Panel name=\"Root\" background=\"bg.png\"><controls>"
               "<TextDisplay name=\"LevelText\" x=\"10\" y=\"10\" w=\"100\" h=\"20\" param=\"Level\"/>"
               "<TextButton name=\"Settings\" x=\"120\" y=\"10\" w=\"60\" h=\"20\"/>"
               "<PresetNameDisplay name=\"PresetName\" x=\"10\" y=\"40\" w=\"150\" h=\"20\"/>"
               "</controls></Panel></PluginEditor></Description></SkinLayout>";
    }

    /** Writes a skin package signed with the tests' key (or another private key). */
    inline void writeSkin (const juce::File& file, const juce::String& layoutText,
                           const juce::RSAKey& privateKey = package_fixtures::signingKeys().privateKey)
    {
        const auto layout = juce::parseXML (layoutText);
        juce::String error;
        const auto entries = SkinMaker::buildEntries (*layout, {}, error);
        jassert (entries.has_value());

        const auto bytes = package_fixtures::package (*entries, privateKey);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    /** The skins the rig installs: the default Default/1200 (400 x 250), Default/1500
        (500 x 300), one signed with a foreign key and one of an older description version. */
    struct RigSkin
    {
        const char* theme;
        const char* name;
        int width, height;
        juce::uint32 colour;
    };

    inline constexpr RigSkin smallSkin { "Default", "1200", 400, 250, 0xff204060 };
    inline constexpr RigSkin largeSkin { "Default", "1500", 500, 300, 0xff602040 };

    inline void installSkins (const juce::File& skinsFolder)
    {
        for (const auto& skin : { smallSkin, largeSkin })
            writeSkin (skinsFolder.getChildFile (skin.theme).getChildFile (juce::String (skin.name) + ".orvskin"),
                       skinLayout (skin.width, skin.height, skin.colour));

        writeSkin (skinsFolder.getChildFile ("Foreign/1200.orvskin"), skinLayout (300, 200, 0xff000000),
                   package_fixtures::otherKeys().privateKey);
        writeSkin (skinsFolder.getChildFile ("Old/1200.orvskin"), skinLayout (300, 200, 0xff000000, "1.1.1"));
    }

    /** The test product with the rig's skins installed, checked against the tests' key. */
    inline std::unique_ptr<PluginAudioProcessor> createProcessorWithSkins (const TestSupport::TemporaryFolder& scratch,
                                                                           adapter_test::Options options = {})
    {
        installSkins (scratch.sharedDataFolder ("AdapterProduct").getChildFile ("Skins"));
        auto processor = adapter_test::createProcessor (scratch, std::move (options));
        processor->getPlugin().getEditor()->setSkinPublicKey (package_fixtures::signingKeys().publicKey);
        return processor;
    }

    struct EditorRig
    {
        explicit EditorRig (int width = 800, int height = 600)
            : processor (createProcessorWithSkins (scratch))
        {
            processor->addListener (&host);
            editor().setSize (width, height);
        }

        ~EditorRig()
        {
            if (processor == nullptr)
                return;

            if (auto* shown = processor->getPlugin().getEditor(); shown != nullptr && shown->isOnDesktop())
                shown->removeFromDesktop();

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
