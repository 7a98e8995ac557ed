/*
 * Exercises MidiControl, which maps MIDI controller numbers 0 to 127 to a ParameterManager's
 * parameters, one controller per parameter and one parameter per controller. The tests drive it
 * through assign, handleControllerMessage, XML and file loading, and a learn mode in which the
 * next moved controller goes to a target parameter. Listeners and the learnStarted and learnEnded
 * callbacks report changes. Each test starts from four float parameters A to D and an empty map.
 */
#include "framework/parameters/MidiControl.h"

#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/ParameterManager.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a controller change on MIDI channel 1.
    juce::MidiMessage cc (int controller, int value)
    {
        return juce::MidiMessage::controllerEvent (1, controller, value);
    }

    // Records, in order, each parameter a controller message changed, so tests can count
    // notifications.
    struct RecordingListener : MidiControl::Listener
    {
        void midiControlParameterChanged (MidiControl*, Parameter* p) override { changed.add (p); }
        juce::Array<Parameter*> changed;
    };

    class MidiControlTest : public ::testing::Test
    {
    protected:
        MidiControlTest()
        {
            // Each parameter's index is the count so far, so A to D get 0 to 3. Their shared
            // default of 0.25 lets tests see which parameter a controller moved.
            for (auto name : { "A", "B", "C", "D" })
                manager.addParameter (std::make_unique<FloatParameter> (manager.getNumParameters(), name, 0.0f, 1.0f, 0.25f));

            a = manager.getParameterByName ("A");
            b = manager.getParameterByName ("B");
            c = manager.getParameterByName ("C");
            d = manager.getParameterByName ("D");
        }

        std::unique_ptr<juce::XmlElement> parse (const char* text)
        {
            return juce::parseXML (juce::String (text));
        }

        ParameterManager manager;
        MidiControl midi { manager };
        Parameter* a = nullptr;
        Parameter* b = nullptr;
        Parameter* c = nullptr;
        Parameter* d = nullptr;
    };
}

TEST_F (MidiControlTest, AssignKeepsOneControllerPerParameterAndOneParameterPerController)
{
    // assign returns the parameter's previous controller, or -1 if it had none. Moving a from 5 to
    // 7 returns 5 and frees 5.
    EXPECT_EQ (midi.assign (a, 5), -1);
    EXPECT_EQ (midi.assign (a, 7), 5);
    EXPECT_EQ (midi.getParameterForController (5), nullptr);
    EXPECT_EQ (midi.getParameterForController (7), a);

    // b takes 7 from a and returns -1 because b had no controller, and a is left with none.
    EXPECT_EQ (midi.assign (b, 7), -1);
    EXPECT_EQ (midi.getControllerForParameter (a), -1);
    EXPECT_EQ (midi.getControllerForParameter (b), 7);

    // Controller -1 clears b's mapping and returns its old 7.
    EXPECT_EQ (midi.assign (b, -1), 7);
    EXPECT_EQ (midi.getParameterForController (7), nullptr);

    // 128 is out of range, so the call maps nothing.
    EXPECT_EQ (midi.assign (c, 128), -1);
    EXPECT_EQ (midi.getControllerForParameter (c), -1);
}

TEST_F (MidiControlTest, ControllerValuesReachTheMappedParameterAndTheListeners)
{
    struct Case { int value; float normalised; };
    // A value v becomes v / 127, so 64 gives about 0.5039 and 127 gives exactly 1.
    constexpr Case cases[] = { { 0, 0.0f }, { 64, 0.5039370f }, { 127, 1.0f } };

    RecordingListener listener;
    midi.addListener (&listener);
    midi.assign (a, 3);

    for (const auto& k : cases)
    {
        midi.handleControllerMessage (cc (3, k.value));
        EXPECT_NEAR (a->getNormalisedValue(), k.normalised, 1.0e-6f) << "value " << k.value;
    }

    EXPECT_EQ (listener.changed.size(), 3);
    EXPECT_EQ (listener.changed.getFirst(), a);

    // Unmapped controllers and other messages change nothing.
    midi.handleControllerMessage (cc (4, 0));
    midi.handleControllerMessage (juce::MidiMessage::noteOn (1, 3, (juce::uint8) 0));
    const juce::uint8 badController[] = { 0xb0, 0x80, 0x00 };
    midi.handleControllerMessage (juce::MidiMessage (badController, 3));
    // a still holds the 1.0 from value 127, and no further notification arrived.
    EXPECT_FLOAT_EQ (a->getNormalisedValue(), 1.0f);
    EXPECT_EQ (listener.changed.size(), 3);

    midi.removeListener (&listener);
}

TEST_F (MidiControlTest, MapRoundTripsThroughXml)
{
    midi.setApplicationName ("Vornaxel");
    midi.assign (b, 0);
    midi.assign (a, 127);

    const auto xml = midi.createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "MidiControlMap");
    EXPECT_EQ (xml->getStringAttribute ("name"), "Vornaxel");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getIntAttribute ("CC"), 0);
    // The child for controller 0 names parameter B by its name.
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("param"), "B");

    MidiControl other { manager };
    other.setApplicationName ("vornaxel");
    other.assign (c, 5);
    // Loading replaces the whole map, so c's controller 5 is dropped. The application name matches
    // despite differing case.
    other.loadFromXml (xml.get());

    EXPECT_EQ (other.getParameterForController (0), b);
    EXPECT_EQ (other.getParameterForController (127), a);
    EXPECT_EQ (other.getParameterForController (5), nullptr);
}

TEST_F (MidiControlTest, MapsOfOtherApplicationsOrTagsAreRefused)
{
    struct Case { const char* applicationName; const char* xml; bool accepted; };
    // A name attribute that differs refuses the map even when an application attribute matches,
    // and an empty application name accepts any map. The application attribute is compared
    // ignoring case. A lowercase root tag with uppercase children is accepted, and any other root
    // tag is refused.
    const Case cases[] = {
        { "Vornaxel", R"(<MidiControlMap name="Other"><assign CC="9" param="B"/></MidiControlMap>)", false },
        { "",         R"(<MidiControlMap name="Other"><assign CC="9" param="B"/></MidiControlMap>)", true },
        { "Vornaxel", R"(<MidiControlMap name="Other" application="Vornaxel"><assign CC="9" param="B"/></MidiControlMap>)", false },
        { "Vornaxel", R"(<MidiControlMap application="VORNAXEL"><assign CC="9" param="B"/></MidiControlMap>)", true },
        { "Vornaxel", R"(<midiccmap name="Vornaxel"><ASSIGN CC="9" param="B"/></midiccmap>)", true },
        { "Vornaxel", R"(<Preset name="Vornaxel"><assign CC="9" param="B"/></Preset>)", false },
    };

    for (const auto& k : cases)
    {
        MidiControl map { manager };
        map.setApplicationName (k.applicationName);
        map.assign (a, 1);

        const auto xml = parse (k.xml);
        map.loadFromXml (xml.get());

        EXPECT_EQ (map.getParameterForController (9) == b, k.accepted) << k.xml;
        // A refused map leaves the earlier assignment of a to controller 1 in place, while an
        // accepted one replaces it.
        EXPECT_EQ (map.getParameterForController (1) == a, ! k.accepted) << k.xml;
    }

    midi.assign (a, 1);
    midi.loadFromXml (nullptr);
    EXPECT_EQ (midi.getParameterForController (1), a);
}

TEST_F (MidiControlTest, LoadingSkipsBadEntriesAndLaterEntriesWin)
{
    // Entries that name no known parameter, or a controller outside 0..127, are skipped. A later
    // entry for the same parameter or controller overrides an earlier one. An assign without CC
    // lands on controller 0.
    const auto xml = parse (R"(<MidiControlMap>
        <assign CC="1" param="Settings"/>
        <assign CC="2" param="Preset Save"/>
        <assign CC="128" param="A"/>
        <assign CC="-1" param="B"/>
        <assign CC="3" param="Nothing"/>
        <assign CC="4" param="C"/>
        <assign CC="5" param="C"/>
        <assign CC="6" param="A"/>
        <assign CC="6" param="B"/>
        <assign param="D"/>
        <other CC="7" param="A"/>
    </MidiControlMap>)");

    midi.loadFromXml (xml.get());

    for (int controller : { 1, 2, 3, 4, 7, 127 })
        EXPECT_EQ (midi.getParameterForController (controller), nullptr) << controller;

    // C moved from 4 to 5, and B took 6 from A, which is left unmapped.
    EXPECT_EQ (midi.getParameterForController (5), c);
    EXPECT_EQ (midi.getParameterForController (6), b);
    EXPECT_EQ (midi.getParameterForController (0), d);
    EXPECT_EQ (midi.getControllerForParameter (a), -1);
}

TEST_F (MidiControlTest, LoadsFilesThroughTheSafeReader)
{
    // A UTF-16 little-endian file with a byte-order mark, written one 16-bit unit per character,
    // must load like plain text.
    const juce::TemporaryFile utf16;
    const juce::String text (R"(<?xml version="1.0"?><MidiControlMap><assign CC="12" param="C"/></MidiControlMap>)");
    {
        juce::FileOutputStream out (utf16.getFile());
        ASSERT_TRUE (out.openedOk());
        out.writeByte ((char) 0xff);
        out.writeByte ((char) 0xfe);
        for (auto ch : text)
            out.writeShort ((short) ch);
    }

    midi.loadFromFile (utf16.getFile());
    EXPECT_EQ (midi.getParameterForController (12), c);

    const juce::TemporaryFile doctype;
    ASSERT_TRUE (doctype.getFile().replaceWithText (
        R"(<!DOCTYPE m [<!ENTITY x "C">]><MidiControlMap><assign CC="13" param="&x;"/></MidiControlMap>)"));

    // A document whose DOCTYPE defines an entity is not loaded, and an empty File is ignored.
    // Neither disturbs controller 12.
    midi.loadFromFile (doctype.getFile());
    midi.loadFromFile (juce::File());
    EXPECT_EQ (midi.getParameterForController (12), c);
    EXPECT_EQ (midi.getParameterForController (13), nullptr);
}

TEST_F (MidiControlTest, LearnFollowsTheMovedControllerAndGivesSlotsBack)
{
    int started = 0, ended = 0;
    // The counters show each callback fires once per learn session, however often ending or
    // cancelling is repeated.
    midi.learnStarted = [&] { ++started; };
    midi.learnEnded = [&] { ++ended; };

    midi.assign (a, 10);
    midi.assign (b, 20);
    midi.assign (c, 30);

    midi.beginLearn (a);
    EXPECT_EQ (started, 1);

    // Moving 20, which b holds, gives it to a and frees a's old 10. The value 127 goes to a only,
    // so b keeps its default 0.25.
    midi.handleControllerMessage (cc (20, 127));
    EXPECT_EQ (midi.getParameterForController (10), nullptr);
    EXPECT_EQ (midi.getParameterForController (20), a);
    EXPECT_FLOAT_EQ (a->getNormalisedValue(), 1.0f);
    EXPECT_FLOAT_EQ (b->getNormalisedValue(), 0.25f);

    midi.handleControllerMessage (cc (30, 0));
    // While still learning, a moves on to 30. The 20 it leaves goes back to b, which it had
    // displaced, and c, the owner of 30, loses its controller.
    EXPECT_EQ (midi.getParameterForController (20), b);
    EXPECT_EQ (midi.getParameterForController (30), a);
    EXPECT_EQ (midi.getControllerForParameter (c), -1);
    EXPECT_FLOAT_EQ (a->getNormalisedValue(), 0.0f);

    midi.endLearn();
    EXPECT_EQ (ended, 1);
    EXPECT_FALSE (midi.isLearning());
    midi.endLearn();
    midi.cancelLearn();
    EXPECT_EQ (ended, 1);

    // Once the learn is over, controllers only drive their parameters.
    midi.handleControllerMessage (cc (40, 64));
    EXPECT_EQ (midi.getParameterForController (40), nullptr);
    EXPECT_EQ (midi.getParameterForController (30), a);
}

TEST_F (MidiControlTest, CancelRestoresTheMapFromTheFirstBeginOfTheLearn)
{
    midi.assign (a, 10);
    midi.assign (b, 20);

    // The map before this first beginLearn is what a cancel returns to, even after a retarget and
    // a manual assign during the learn.
    midi.beginLearn (a);
    midi.handleControllerMessage (cc (20, 5));
    midi.assign (d, 50);
    midi.beginLearn (c);    // retargeting keeps the first backup
    midi.handleControllerMessage (cc (60, 5));
    EXPECT_EQ (midi.getParameterForController (60), c);

    // Cancelling puts a back on 10 and b on 20, and drops both the learned 60 and the manual 50.
    midi.cancelLearn();

    EXPECT_EQ (midi.getParameterForController (10), a);
    EXPECT_EQ (midi.getParameterForController (20), b);
    EXPECT_EQ (midi.getParameterForController (50), nullptr);
    EXPECT_EQ (midi.getParameterForController (60), nullptr);
}

TEST_F (MidiControlTest, ANewLearnSessionForgetsTheLastSessionsDisplacedParameter)
{
    midi.assign (b, 20);

    midi.beginLearn (a);
    midi.handleControllerMessage (cc (20, 1));   // a takes 20, b is displaced
    midi.endLearn();

    // With no controller message in between, the user gives 20 to c by hand.
    midi.assign (c, 20);

    midi.beginLearn (a);
    midi.handleControllerMessage (cc (30, 1));
    midi.endLearn();

    // b was displaced only in the first session, so the second one gives it nothing back: c keeps
    // 20 and b stays unmapped.
    EXPECT_EQ (midi.getParameterForController (30), a);
    EXPECT_EQ (midi.getParameterForController (20), c);
    EXPECT_EQ (midi.getControllerForParameter (b), -1);
}
