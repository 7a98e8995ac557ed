/*
 * Turns a processor's automatable parameters into LV2 control ports and writes them into the
 * plug-in's turtle. describeLv2ParameterPorts lists the ports in the same order as
 * getLv2PortParameters, so index i of both lists names the same parameter. toPortValue and
 * toNormalised convert between normalised values and the port's range. addLv2ParameterPorts swaps
 * each parameter's property declaration for a port declaration and prunes the patch property
 * lists. It answers an empty string whenever the text lacks the expected layout.
 */
#include "framework/formats/Lv2ParameterPorts.h"

#include "framework/core/PluginAudioProcessor.h"

#include <cmath>
#include <cstdio>

namespace
{
// Nine significant digits read back as the very float written: the plug-in compares what the
// host puts in a port with the default it declared.
juce::String turtleNumber (float value)
{
    char text[32];
    // 32 bytes hold any float printed as %.9g, sign and exponent included.
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    return text;
}

juce::String turtleString (const juce::String& text)
{
    // Backslashes are escaped before quotes, so the backslashes added for quotes are not doubled:
    // a"b\c becomes "a\"b\\c".
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", " ") + "\"";
}

juce::String portSymbol (const juce::AudioProcessorParameter& parameter)
{
    const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter);
    // For example, paramID "2 gain" gives "2_gain", then "_2_gain", since a leading digit gets an
    // underscore in front.
    const auto id = withId != nullptr ? withId->paramID : "parameter" + juce::String (parameter.getParameterIndex());

    juce::String symbol;

    // Every character that is not an ASCII letter or digit, spaces and non-ASCII letters alike,
    // becomes an underscore.
    for (const auto character : id)
        symbol << juce::String::charToString (juce::CharacterFunctions::isLetterOrDigit (character) && character < 128 ? character : '_');

    return juce::CharacterFunctions::isDigit (symbol[0]) ? "_" + symbol : symbol;
}

/** JUCE's declaration of the property a port replaces: "plug:<symbol>" up to its closing " .". */
juce::Range<int> findPropertyDeclaration (const juce::String& turtle, const juce::String& symbol)
{
    // Matches only the exact layout of symbol, newline, tab and the lv2:Parameter line, so one
    // symbol cannot match as a prefix of another; the range ends after " .\n\n", taking the blank
    // line too.
    const auto start = turtle.indexOf ("plug:" + symbol + "\n\ta lv2:Parameter ;\n");

    if (start < 0)
        return {};

    const auto end = turtle.indexOf (start, " .\n\n");
    return end < 0 ? juce::Range<int>() : juce::Range<int> (start, end + 4);
}

/** Drops the given properties from a "patch:writable" or "patch:readable" list; the whole
    statement goes when none is left. */
juce::String removeFromPropertyList (const juce::String& turtle, const juce::String& predicate, const juce::StringArray& symbols)
{
    const auto head = "\t" + predicate + "\n";
    const auto start = turtle.indexOf (head);

    if (start < 0)
        return turtle;

    // A list head with no closing " ;\n" gives an empty string, which the caller treats as
    // failure.
    const auto end = turtle.indexOf (start, " ;\n");

    if (end < 0)
        return {};

    juce::StringArray kept;

    for (auto entry : juce::StringArray::fromTokens (turtle.substring (start + head.length(), end), ",", {}))
    {
        entry = entry.trim();

        // An entry that is not a bare plug: name means the list has another layout, so the caller
        // gives up.
        if (! entry.startsWith ("plug:") || entry.containsAnyOf (" \t\n;"))
            return {};

        if (! symbols.contains (entry.fromFirstOccurrenceOf ("plug:", false, false)))
            kept.add ("\t\t" + entry);
    }

    const auto replacement = kept.isEmpty() ? juce::String() : head + kept.joinIntoString (" ,\n") + " ;\n";
    // Replaces from the head's tab through " ;\n": a list of plug:a and plug:b, with symbols
    // holding a, becomes the head followed by "\t\tplug:b ;\n".
    return turtle.replaceSection (start, end + 3 - start, replacement);
}

juce::String describePort (const Lv2ParameterPort& port, int index, const juce::String& group)
{
    juce::String text;
    // Writes only the inside of one port node; the caller opens it with "\t] , [\n", which also
    // closes the node before it.
    text << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
         << "\t\tlv2:index " << index << " ;\n"
         << "\t\tlv2:symbol " << turtleString (port.symbol) << " ;\n"
         << "\t\tlv2:name " << turtleString (port.name) << " ;\n";

    if (group.isNotEmpty())
        text << "\t\tpg:group " << group << " ;\n";

    // Stepped ports run from 0 to steps - 1 and others from 0 to 1, so three steps give a maximum
    // of 2.
    text << "\t\tlv2:default " << turtleNumber (port.defaultValue) << " ;\n"
         << "\t\tlv2:minimum 0 ;\n"
         << "\t\tlv2:maximum " << (port.steps > 0 ? juce::String (port.steps - 1) : juce::String ("1")) << " ;\n";

    // A switch is a plain toggle: hosts make a list of any port that is an enumeration or names
    // its steps, where a toggle gets a check box.
    if (port.toggled)
    {
        text << "\t\tlv2:portProperty lv2:integer , lv2:toggled ;\n";
    }
    else if (port.steps > 0)
    {
        text << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n"
             << "\t\tlv2:scalePoint ";

        for (int step = 0; step < port.steps; ++step)
            text << (step > 0 ? " , " : "") << "[ rdfs:label " << turtleString (port.stepNames[step])
                 << " ; rdf:value " << step << " ]";

        text << " ;\n";
    }

    return text;
}
} // namespace

float Lv2ParameterPort::toPortValue (float normalised) const noexcept
{
    const auto clamped = juce::jlimit (0.0f, 1.0f, normalised);
    // For example, with 5 steps 0.6 gives 0.6 × 4 = 2.4, which rounds to 2.
    return steps > 0 ? std::round (clamped * (float) (steps - 1)) : clamped;
}

float Lv2ParameterPort::toNormalised (float portValue) const noexcept
{
    // A NaN or infinite port value reads as the declared default, which is already in port units.
    if (! std::isfinite (portValue))
        portValue = defaultValue;

    // For example, with 5 steps 2.6 rounds to 3 and gives 3 / 4 = 0.75; values outside the range
    // are clamped.
    if (steps > 0)
        return juce::jlimit (0.0f, 1.0f, std::round (portValue) / (float) (steps - 1));

    return juce::jlimit (0.0f, 1.0f, portValue);
}

std::vector<juce::AudioProcessorParameter*> getLv2PortParameters (juce::AudioProcessor& processor)
{
    std::vector<juce::AudioProcessorParameter*> result;

    // Only automatable parameters get ports, in the processor's order.
    for (auto* parameter : processor.getParameters())
        if (parameter->isAutomatable())
            result.push_back (parameter);

    return result;
}

std::vector<Lv2ParameterPort> describeLv2ParameterPorts (juce::AudioProcessor& processor)
{
    std::vector<Lv2ParameterPort> ports;

    for (auto* parameter : getLv2PortParameters (processor))
    {
        Lv2ParameterPort port;
        port.symbol = portSymbol (*parameter);
        port.name = parameter->getName (1024);

        // Beyond a few hundred steps a list helps no-one: such a parameter stays continuous.
        constexpr int mostNamedSteps = 512;
        const auto steps = parameter->getNumSteps();

        // Discrete parameters with 2 to 512 steps get scale points; a boolean parameter with two
        // steps is marked toggled instead.
        if (parameter->isDiscrete() && steps >= 2 && steps <= mostNamedSteps)
        {
            port.steps = steps;
            port.toggled = parameter->isBoolean() && steps == 2;

            // Step names are the texts at evenly spaced normalised values: three steps read 0, 0.5
            // and 1.
            for (int step = 0; step < steps; ++step)
                port.stepNames.add (parameter->getText ((float) step / (float) (steps - 1), 1024));
        }

        // The bundle is written once for every user: its defaults are the built-in ones, whatever
        // default state a user keeps.
        const auto* slot = dynamic_cast<const PluginAudioProcessor::PluginAudioProcessorParameter*> (parameter);
        port.defaultValue = port.toPortValue (slot != nullptr ? slot->getBuiltInDefaultValue() : parameter->getDefaultValue());
        ports.push_back (std::move (port));
    }

    return ports;
}

juce::String addLv2ParameterPorts (const juce::String& dspTurtle, const std::vector<Lv2ParameterPort>& ports, int firstIndex)
{
    const juce::String portListEnd ("\t] ;\n\topts:supportedOption");

    // Without the port list's closing text there is nowhere to add ports, and with no ports there
    // is nothing to add; both give an empty string.
    if (dspTurtle.indexOf (portListEnd) < 0 || ports.empty())
        return {};

    auto turtle = dspTurtle;
    juce::StringArray symbols;
    juce::String declarations;

    for (size_t i = 0; i < ports.size(); ++i)
    {
        const auto& port = ports[i];
        const auto property = findPropertyDeclaration (turtle, port.symbol);

        // Every port needs its property declaration, and the first one missing fails the whole
        // rewrite.
        if (property.isEmpty())
            return {};

        // The port keeps the property's pg:group, or gets none when the declaration has no such
        // line.
        const auto group = turtle.substring (property.getStart(), property.getEnd())
                               .fromFirstOccurrenceOf ("\tpg:group ", false, false)
                               .upToFirstOccurrenceOf (" ;", false, false);
        turtle = turtle.replaceSection (property.getStart(), property.getLength(), {});
        symbols.add (port.symbol);
        // Each new node opens with a separator that closes the one before it; indexes count up
        // from firstIndex in port order.
        declarations << "\t] , [\n" << describePort (port, firstIndex + (int) i, group);
    }

    for (const auto* predicate : { "patch:writable", "patch:readable" })
        if ((turtle = removeFromPropertyList (turtle, predicate, symbols)).isEmpty())
            return {};

    // An empty mailbox reads as the bundle's own folder.
    turtle = turtle.replace ("\t\tfoaf:mbox <> ;\n", {});

    // The new nodes go just before the list's closing bracket, after the existing ports.
    return turtle.replace (portListEnd, declarations + portListEnd);
}

juce::String removeUnnamedLv2Presets (const juce::String& manifestTurtle)
{
    // JUCE's manifest holds one statement per paragraph.
    juce::StringArray kept;

    // Blank lines are swapped for a marker byte so the text splits into statements; blank
    // statements are dropped, and so is any preset whose label is empty.
    for (const auto& statement : juce::StringArray::fromTokens (manifestTurtle.replace ("\n\n", "\x01"), "\x01", {}))
        if (statement.trim().isNotEmpty() && ! (statement.contains ("\ta pset:Preset ;") && statement.contains ("\trdfs:label \"\" ;")))
            kept.add (statement);

    // The kept statements are joined with blank lines again, ending with a single newline.
    return kept.joinIntoString ("\n\n").trimEnd() + "\n";
}
