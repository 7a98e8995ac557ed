/*
 * Checks the LV2 port layer for a JUCE processor. describeLv2ParameterPorts turns the automatable
 * parameters into port descriptions, and each port converts between its own value and a normalised
 * one. addLv2ParameterPorts rewrites a generated Turtle description so that parameters with ports
 * become control port entries. removeUnnamedLv2Presets strips presets with an empty label from a
 * manifest. The Turtle tests take their ports from fixturePorts, so the expected text depends only
 * on those hand-set fields.
 */
#include "framework/formats/Lv2ParameterPorts.h"
#include "tests/support/EmptyAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Covers a continuous float, a three-choice list, a switch, and one parameter marked not
// automatable, which must get no port.
class FixtureProcessor final : public EmptyAudioProcessor
{
public:
    FixtureProcessor()
    {
        // The range is 0 to 10 with default 2.5, so the port's default is the normalised 0.25
        // rather than 2.5.
        addParameter (new juce::AudioParameterFloat ("gain", "Gain", 0.0f, 10.0f, 2.5f));
        // The quotes in the name test escaping, and the default index 2 becomes a port default of
        // 2.0 on a port with three steps.
        addParameter (new juce::AudioParameterChoice ("mode", "Mode \"A\"", juce::StringArray { "Off", "Slow", "Fast" }, 2));
        // A bool becomes a two-step port flagged toggled, and its default of true gives 1.0.
        addParameter (new juce::AudioParameterBool ("pong", "Ping Pong", true));
        addParameter (new juce::AudioParameterFloat ("hidden", "Hidden", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f,
                                                     juce::AudioParameterFloatAttributes().withAutomatable (false)));
    }
};

TEST (Lv2ParameterPorts, DescribesTheAutomatableParametersInOrder)
{
    FixtureProcessor processor;
    const auto ports = describeLv2ParameterPorts (processor);
    // The non-automatable parameter is skipped both in the descriptions and in the list of
    // parameters behind the ports.
    ASSERT_EQ (ports.size(), 3u);
    ASSERT_EQ (getLv2PortParameters (processor).size(), 3u);

    EXPECT_EQ (ports[0].symbol, "gain");
    EXPECT_EQ (ports[0].steps, 0);
    EXPECT_FLOAT_EQ (ports[0].defaultValue, 0.25f);

    EXPECT_EQ (ports[1].symbol, "mode");
    EXPECT_EQ (ports[1].name, "Mode \"A\"");
    EXPECT_EQ (ports[1].steps, 3);
    EXPECT_FALSE (ports[1].toggled);
    EXPECT_EQ (ports[1].stepNames, (juce::StringArray { "Off", "Slow", "Fast" }));
    EXPECT_EQ (ports[1].defaultValue, 2.0f);

    EXPECT_EQ (ports[2].steps, 2);
    EXPECT_TRUE (ports[2].toggled);
    EXPECT_EQ (ports[2].defaultValue, 1.0f);
}

TEST (Lv2ParameterPorts, ConvertsBetweenPortAndNormalisedValues)
{
    Lv2ParameterPort continuous;
    continuous.defaultValue = 0.25f;
    Lv2ParameterPort stepped;
    // Seven steps means port values 0 to 6, so step k normalises to k / 6.
    stepped.steps = 7;
    stepped.defaultValue = 3.0f;

    struct Case { const Lv2ParameterPort& port; float portValue; float normalised; };
    // Continuous ports clamp into 0..1 and map NaN to the default. Stepped ports round to the
    // nearest step (4.6 to 5, giving 5/6) and clamp (9 to 6, giving 1). They map infinity to the
    // default 3, giving 3/6 = 0.5.
    const Case toNormalised[] = { { continuous, 0.3f, 0.3f }, { continuous, -1.0f, 0.0f }, { continuous, 7.0f, 1.0f },
                                  { continuous, std::numeric_limits<float>::quiet_NaN(), 0.25f },
                                  { stepped, 5.0f, 5.0f / 6.0f }, { stepped, 4.6f, 5.0f / 6.0f }, { stepped, 9.0f, 1.0f },
                                  { stepped, std::numeric_limits<float>::infinity(), 0.5f } };

    for (const auto& c : toNormalised)
        EXPECT_FLOAT_EQ (c.port.toNormalised (c.portValue), c.normalised) << c.portValue;

    EXPECT_FLOAT_EQ (continuous.toPortValue (0.7f), 0.7f);
    // 0.75 times 6 is 4.5, which the port rounds to step 5.
    EXPECT_EQ (stepped.toPortValue (0.75f), 5.0f);
    // 1.5 times 6 would be 9, which is clamped to the top step 6.
    EXPECT_EQ (stepped.toPortValue (1.5f), 6.0f);

    // Every step survives the round trip exactly: a port value read back is never taken for a change.
    for (int step = 0; step < stepped.steps; ++step)
        EXPECT_EQ (stepped.toPortValue (stepped.toNormalised ((float) step)), (float) step);
}

// Laid out as JUCE writes it, shortened.
const char* const dspTurtle = "@prefix plug:  <urn:x:> .\n"
                              "\n"
                              "plug:gain\n\ta lv2:Parameter ;\n\trdfs:label \"Gain\" ;\n\tpg:group plug:paramgroup_main ;\n\trdfs:range atom:Float ;\n\tlv2:default 2.5 .\n\n"
                              "plug:mode\n\ta lv2:Parameter ;\n\trdfs:label \"Mode\" ;\n\trdfs:range atom:Float ;\n\tlv2:default 1 .\n\n"
                              "plug:other\n\ta lv2:Parameter ;\n\trdfs:label \"Other\" ;\n\tlv2:default 0 .\n\n"
                              "<urn:x>\n"
                              "\tdoap:maintainer [\n\t\tfoaf:name \"Maker\" ;\n\t\tfoaf:mbox <> ;\n\t] ;\n"
                              "\tpatch:writable\n\t\tplug:gain ,\n\t\tplug:mode ,\n\t\tplug:other ;\n"
                              "\tpatch:readable\n\t\tplug:gain ,\n\t\tplug:mode ;\n"
                              "\tlv2:port [\n"
                              "\t\tlv2:index 0 ;\n\t\tlv2:symbol \"in\" ;\n"
                              "\t] ;\n\topts:supportedOption\n\t\tbufs:maxBlockLength .\n";

// Hand-made ports: a continuous gain and a two-step toggled mode with step names, which the tests
// place at port indexes 10 and 11.
std::vector<Lv2ParameterPort> fixturePorts()
{
    Lv2ParameterPort gain;
    gain.symbol = "gain";
    gain.name = "Gain";
    gain.defaultValue = 0.25f;

    Lv2ParameterPort mode;
    mode.symbol = "mode";
    mode.name = "Mode \"A\"";
    mode.steps = 2;
    mode.toggled = true;
    mode.stepNames = { "Off", "On" };
    mode.defaultValue = 1.0f;
    return { gain, mode };
}

TEST (Lv2ParameterPorts, ReplaceTheirPropertiesInTheDescription)
{
    const auto turtle = addLv2ParameterPorts (dspTurtle, fixturePorts(), 10);
    ASSERT_TRUE (turtle.isNotEmpty());

    // Each parameter with a port loses its lv2:Parameter property, and the readable list, which
    // names only those two, disappears.
    EXPECT_FALSE (turtle.contains ("plug:gain\n\ta lv2:Parameter"));
    EXPECT_FALSE (turtle.contains ("plug:mode\n\ta lv2:Parameter"));
    EXPECT_FALSE (turtle.contains ("patch:readable"));
    // The maintainer keeps its name but loses the empty mailbox entry.
    EXPECT_FALSE (turtle.contains ("foaf:mbox"));
    EXPECT_TRUE (turtle.contains ("foaf:name \"Maker\""));
    // A parameter without a port keeps its property.
    EXPECT_TRUE (turtle.contains ("plug:other\n\ta lv2:Parameter"));
    EXPECT_TRUE (turtle.contains ("\tpatch:writable\n\t\tplug:other ;\n"));

    // The gain port is appended to the existing lv2:port list after "] , [". It carries over its
    // parameter's group and states its default and range on the 0..1 scale.
    EXPECT_TRUE (turtle.contains ("\t] , [\n\t\ta lv2:InputPort , lv2:ControlPort ;\n\t\tlv2:index 10 ;\n\t\tlv2:symbol \"gain\" ;\n"
                                  "\t\tlv2:name \"Gain\" ;\n\t\tpg:group plug:paramgroup_main ;\n\t\tlv2:default 0.25 ;\n"
                                  "\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n"));
    // The mode's quotes are escaped as Turtle needs, it is marked integer and toggled, and its
    // block closes the port list before the supported options.
    EXPECT_TRUE (turtle.contains ("\t\tlv2:index 11 ;\n\t\tlv2:symbol \"mode\" ;\n\t\tlv2:name \"Mode \\\"A\\\"\" ;\n"
                                  "\t\tlv2:default 1 ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n"
                                  "\t\tlv2:portProperty lv2:integer , lv2:toggled ;\n"
                                  "\t] ;\n\topts:supportedOption"));
    // A switch names no steps: hosts would show a list.
    EXPECT_FALSE (turtle.contains ("lv2:scalePoint"));
}

TEST (Lv2ParameterPorts, RefuseADescriptionLaidOutOtherwise)
{
    const juce::String turtle (dspTurtle);
    // Each altered layout makes the call return an empty string instead of a partly rewritten
    // text. The alterations are a different predicate after the port list, a mode property of
    // another type, a writable list with a missing separator, and no ports at all.
    EXPECT_TRUE (addLv2ParameterPorts (turtle.replace ("\topts:supportedOption", "\tlv2:extra"), fixturePorts(), 10).isEmpty());
    EXPECT_TRUE (addLv2ParameterPorts (turtle.replace ("plug:mode\n\ta lv2:Parameter", "plug:mode\n\ta lv2:Other"), fixturePorts(), 10).isEmpty());
    EXPECT_TRUE (addLv2ParameterPorts (turtle.replace ("plug:mode ;\n", "plug:mode\n"), fixturePorts(), 10).isEmpty());
    EXPECT_TRUE (addLv2ParameterPorts (turtle, {}, 10).isEmpty());
}

TEST (Lv2ParameterPorts, NamelessPresetsLeaveTheManifest)
{
    const juce::String manifest = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n\n"
                                  "<urn:x>\n\ta lv2:Plugin ;\n\trdfs:seeAlso <dsp.ttl> .\n\n"
                                  "<urn:x:preset1>\n\ta pset:Preset ;\n\tlv2:appliesTo <urn:x> ;\n\trdfs:label \"\" ;\n\tstate:state [ ] .\n\n"
                                  "<urn:x:preset2>\n\ta pset:Preset ;\n\tlv2:appliesTo <urn:x> ;\n\trdfs:label \"Warm\" ;\n\tstate:state [ ] .\n\n";

    // The preset whose rdfs:label is empty is removed whole, while the named preset, the prefix
    // and the plugin block stay as they were.
    const auto result = removeUnnamedLv2Presets (manifest);
    EXPECT_FALSE (result.contains ("preset1"));
    EXPECT_TRUE (result.contains ("<urn:x:preset2>\n\ta pset:Preset ;\n\tlv2:appliesTo <urn:x> ;\n\trdfs:label \"Warm\" ;\n\tstate:state [ ] ."));
    EXPECT_TRUE (result.startsWith ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n\n<urn:x>\n"));
    // The result still ends with a statement's terminator.
    EXPECT_TRUE (result.endsWith (" .\n"));
}
} // namespace
