/*
 * Shared fixtures for the second widget set: a 24-parameter table, the room element's attribute
 * text, and an image list of frame-code and drawn strips. WidgetSkin joins a fresh manager loaded
 * from that table with a layout made of those images and a given editor document. Its build method
 * constructs one widget from element text against that skin, outside any panel. mouseAt makes
 * synthetic mouse events, and two small listeners record gestures and controller reports for the
 * tests to compare.
 */
#pragma once

#include "gui/ParameterController.h"
#include "tests/gui/SkinFixtures.h"

/** A skin of the second set of widgets over a parameter table of its own: the delay binds
    nothing to the keyboard, the mixer or the room. */
namespace widget_fixtures
{
    /* Indices run from 0 to 23 without gaps. The four Band parameters start at 0.25, 0.5, 0.75 and
       1, so mixer columns show distinct levels. Indices 10 to 23 are the ones roomParameters
       names. Gain spans -12 to 12 with a one-decimal format. */
    inline const char* parameterTable = R"(<PluginParameters>
        <param index="0" name="Gain" type="float" min="-12" max="12" value="0" format="decimal.1"/>
        <param index="1" name="Level" type="float" min="0" max="100" value="25"/>
        <param index="2" name="Steps" type="int" min="0" max="127" value="7"/>
        <param index="3" name="Count" type="int" min="0" max="99" value="42"/>
        <param index="4" name="Shape" type="enum" enum="Sine;Square;Saw;Noise" value="Sine"/>
        <param index="5" name="Bypass" type="bool" value="0"/>
        <param index="6" name="Band 1" type="float" min="0" max="1" value="0.25"/>
        <param index="7" name="Band 2" type="float" min="0" max="1" value="0.5"/>
        <param index="8" name="Band 3" type="float" min="0" max="1" value="0.75"/>
        <param index="9" name="Band 4" type="float" min="0" max="1" value="1"/>
        <param index="10" name="Room Width" type="float" min="0" max="100" value="50"/>
        <param index="11" name="Room Length" type="float" min="0" max="100" value="25"/>
        <param index="12" name="Mic1 X" type="float" min="0" max="100" value="10"/>
        <param index="13" name="Mic1 Y" type="float" min="0" max="100" value="10"/>
        <param index="14" name="Mic1 Angle" type="float" min="-180" max="180" value="0"/>
        <param index="15" name="Mic2 X" type="float" min="0" max="100" value="40"/>
        <param index="16" name="Mic2 Y" type="float" min="0" max="100" value="10"/>
        <param index="17" name="Mic2 Angle" type="float" min="-180" max="180" value="90"/>
        <param index="18" name="Spk1 X" type="float" min="0" max="100" value="15"/>
        <param index="19" name="Spk1 Y" type="float" min="0" max="100" value="20"/>
        <param index="20" name="Spk1 Angle" type="float" min="-180" max="180" value="0"/>
        <param index="21" name="Spk2 X" type="float" min="0" max="100" value="35"/>
        <param index="22" name="Spk2 Y" type="float" min="0" max="100" value="20"/>
        <param index="23" name="Spk2 Angle" type="float" min="-180" max="180" value="-30"/>
    </PluginParameters>)";

    /** The room element's fourteen parameter attributes, bound to the table above. */
    inline const char* roomParameters =
        R"(roomWidthParam="Room Width" roomLengthParam="Room Length" )"
        R"(mic1XParam="Mic1 X" mic1YParam="Mic1 Y" mic1AngleParam="Mic1 Angle" )"
        R"(mic2XParam="Mic2 X" mic2YParam="Mic2 Y" mic2AngleParam="Mic2 Angle" )"
        R"(spk1XParam="Spk1 X" spk1YParam="Spk1 Y" spk1AngleParam="Spk1 Angle" )"
        R"(spk2XParam="Spk2 X" spk2YParam="Spk2 Y" spk2AngleParam="Spk2 Angle")";

    /** Frame-code strips for keys and mixer columns, drawn strips and two pictures. */
    inline const char* images =
        R"(<Frames resource="white_8.png" w="20" h="100" frames="8"/>)"
        R"(<Frames resource="black_8.png" w="12" h="60" frames="8"/>)"
        R"(<Frames resource="shadow_10.png" w="14" h="6" frames="10"/>)"
        R"(<Frames resource="codes_8.png" w="20" h="10" frames="8"/>)"
        R"(<Frames resource="shapes_4.png" w="30" h="16" frames="4"/>)"
        R"(<Slider resource="fader_16.png" w="40" h="100" frames="16"/>)"
        R"(<Meter resource="level_8.png" w="40" h="20" frames="8" segments="8"/>)"
        R"(<Caption resource="one.png" w="60" h="30" text="One" height="14"/>)"
        R"(<Caption resource="two.png" w="40" h="20" text="Two" height="12"/>)";

    /* Loads the table into a new manager and only then calls storeDefaultValues on it. Each call
       returns an independent manager, so two skins never share parameter state. */
    inline std::unique_ptr<testing_support::LockingParameterManager> makeWidgetManager()
    {
        auto manager = std::make_unique<testing_support::LockingParameterManager>();
        testing_support::loadTableText (*manager, parameterTable);
        manager->storeDefaultValues();
        return manager;
    }

    /* Unlike a plain TestSkin, it is handed a manager made from the table above, so its widgets
       bind to those parameters. */
    struct WidgetSkin : skin_fixtures::TestSkin
    {
        /* The layout text is built from the shared images plus the given document, parsed, and
           turned into package entries before TestSkin receives them. */
        explicit WidgetSkin (const juce::String& document)
            : TestSkin (makeWidgetManager(),
                        skin_fixtures::entriesOf (*skin_fixtures::parseLayout (skin_fixtures::layoutText (images, document))))
        {
        }

        /** Builds one widget from an element text with this skin. */
        template <typename Widget>
        std::unique_ptr<Widget> build (const juce::String& element)
        {
            const auto xml = juce::parseXML (element);
            EXPECT_NE (xml, nullptr) << element;
            /* The widget is constructed from a ValueTree of the element and this skin; the caller
               owns it and it sits in no panel. */
            return std::make_unique<Widget> (juce::ValueTree::fromXml (*xml), *skin);
        }
    };

    /** A mouse event at a point of the component, pressed at another, with modifiers. */
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                     juce::Point<float> pressPosition = {},
                                     juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                     juce::Time time = juce::Time::getCurrentTime())
    {
        /* Fields follow juce::MouseEvent's constructor order. The component is both event
           component and originator, and the event and press share one time. The click count is 1
           and the event is marked as not dragged. pressPosition defaults to (0, 0). */
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, time, pressPosition, time, 1, false };
    }

    /* Shorthand for the two modifier sets that tests pass to mouseAt. */
    inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys none {};

    /** Records change gestures and writes of parameters. */
    struct GestureLog : Parameter::Listener
    {
        /* Value writes are ignored; only gesture begins and ends go into events, tagged with the
           parameter's name, as in "begin Gain". */
        void parameterChanged (Parameter*) override {}
        void gestureBegin (Parameter* p) override { events.push_back ("begin " + p->getName().toStdString()); }
        void gestureEnd (Parameter* p) override   { events.push_back ("end " + p->getName().toStdString()); }
        std::vector<std::string> events;
    };

    /** Counts the controller's reports to its listeners. */
    struct ControllerCount : ParameterController::Listener
    {
        /* Each report adds one, so a test can compare how many reports a change caused. */
        void controllerChanged (ParameterController*) override { ++count; }
        int count = 0;
    };
}
