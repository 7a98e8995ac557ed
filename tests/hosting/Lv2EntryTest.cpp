// The LV2's entry points driven directly through LV2's C interface, as a host without JUCE's
// hosting classes in between does, to read exactly what the plug-in puts in its event output.

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t numAudioPorts = 4;
constexpr uint32_t eventOutputPort = VORNAXEL_LV2_EVENT_OUTPUT_PORT;
constexpr uint32_t firstParameterPort = VORNAXEL_LV2_FIRST_PARAMETER_PORT;
constexpr uint32_t numParameterPorts = 25;
// The ports of the slots that hold the mix and the output volume by default.
constexpr uint32_t mixLeftPort = 22;
constexpr uint32_t mixRightPort = 23;
constexpr uint32_t outputVolumePort = 24;
constexpr uint32_t blockSize = 256;
constexpr uint32_t sequenceBytes = 64 * 1024;

/** Numbers URIs in the order asked, from any thread, as a host's map does. */
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); } };

private:
    std::mutex mutex;
    std::vector<std::string> uris;
};

/** The defaults the bundle declares for its control ports, by port index, as a host reads them. */
std::map<uint32_t, float> readDeclaredDefaults (const juce::File& bundle)
{
    std::map<uint32_t, float> defaults;
    const auto ports = juce::StringArray::fromTokens (bundle.getChildFile ("dsp.ttl").loadFileAsString().replace ("] , [", "\x01"),
                                                      "\x01", {});

    for (const auto& port : ports)
        if (port.contains ("lv2:index ") && port.contains ("lv2:default "))
            defaults[(uint32_t) port.fromFirstOccurrenceOf ("lv2:index ", false, false).getIntValue()]
                = port.fromFirstOccurrenceOf ("lv2:default ", false, false).getFloatValue();

    return defaults;
}

/** The built LV2 instantiated with the features it requires, every port connected to a buffer
    of its own; the control ports start at their declared defaults. */
class DirectLv2
{
public:
    explicit DirectLv2 (double sampleRate = 48000.0)
    {
        const auto bundle = juce::File (VORNAXEL_LV2_BUNDLE);
        const auto library = bundle.findChildFiles (juce::File::findFiles, false, "*.so");

        if (library.isEmpty())
            return;

        // Left loaded, as hosts leave a plug-in's library.
        auto* handle = dlopen (library.getFirst().getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = handle != nullptr ? reinterpret_cast<LV2_Descriptor_Function> (dlsym (handle, "lv2_descriptor")) : nullptr;
        descriptor = entry != nullptr ? entry (0) : nullptr;

        if (descriptor == nullptr)
            return;

        options = { LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength),
                                         sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlockLength },
                    LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        features = { LV2_Feature { LV2_URID__map, &urids.feature }, LV2_Feature { LV2_OPTIONS__options, options.data() },
                     LV2_Feature { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
        const LV2_Feature* featureList[] = { &features[0], &features[1], &features[2], nullptr };
        instance = descriptor->instantiate (descriptor, sampleRate, (bundle.getFullPathName() + "/").toRawUTF8(), featureList);

        if (instance == nullptr)
            return;

        const auto defaults = readDeclaredDefaults (bundle);

        for (uint32_t port = 0; port < firstParameterPort + numParameterPorts; ++port)
        {
            if (const auto declared = defaults.find (port); declared != defaults.end())
                controls[port] = declared->second;

            if (port < numAudioPorts)
                descriptor->connect_port (instance, port, audio[port].data());
            else if (port == VORNAXEL_LV2_EVENT_INPUT_PORT || port == VORNAXEL_LV2_TIME_INPUT_PORT || port == eventOutputPort)
                descriptor->connect_port (instance, port, sequence (port).data());
            else
                descriptor->connect_port (instance, port, &controls[port]);
        }

        descriptor->activate (instance);
    }

    ~DirectLv2()
    {
        if (instance != nullptr)
        {
            descriptor->deactivate (instance);
            descriptor->cleanup (instance);
        }
    }

    [[nodiscard]] bool isReady() const noexcept  { return instance != nullptr; }

    float& parameterPort (uint32_t index)  { return controls[firstParameterPort + index]; }

    /** One run with empty event inputs and a 750 Hz tone of the given level at the audio
        inputs; the loudest output sample. */
    float runAndMeasureOutput (float inputLevel)
    {
        for (uint32_t i = 0; i < blockSize; ++i, ++samplesRun)
            audio[0][i] = audio[1][i] = inputLevel * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 750.0 * (double) samplesRun / 48000.0);

        runOnce();
        float peak = 0.0f;

        for (uint32_t port = 2; port < numAudioPorts; ++port)
            for (const auto sample : audio[port])
                peak = std::max (peak, std::abs (sample));

        return peak;
    }

    /** One run with empty inputs; the patch:Set messages it put out about the parameters' ports. */
    int runAndCountPortPatchSets()
    {
        const auto* output = runOnce();
        const auto set = urids.map (LV2_PATCH__Set), property = urids.map (LV2_PATCH__property);
        const auto object = urids.map (LV2_ATOM__Object), urid = urids.map (LV2_ATOM__URID);
        juce::Array<LV2_URID> portProperties;

        for (uint32_t i = 0; i < numParameterPorts; ++i)
            portProperties.add (urids.map ((juce::String (VORNAXEL_LV2_URI) + ":slot" + juce::String (i + 1).paddedLeft ('0', 3)).toRawUTF8()));

        int count = 0;
        const auto* events = reinterpret_cast<const uint8_t*> (output + 1);

        for (uint32_t offset = 0; offset + sizeof (LV2_Atom_Event) <= output->atom.size - sizeof (LV2_Atom_Sequence_Body);)
        {
            const auto* event = reinterpret_cast<const LV2_Atom_Event*> (events + offset);
            const auto* body = reinterpret_cast<const LV2_Atom_Object_Body*> (event + 1);

            if (event->body.type == object && body->otype == set)
            {
                for (uint32_t at = sizeof (LV2_Atom_Object_Body); at + sizeof (LV2_Atom_Property_Body) <= event->body.size;)
                {
                    const auto* item = reinterpret_cast<const LV2_Atom_Property_Body*> (reinterpret_cast<const uint8_t*> (body) + at);

                    if (item->key == property && item->value.type == urid && portProperties.contains (*reinterpret_cast<const LV2_URID*> (item + 1)))
                        ++count;

                    at += (uint32_t) sizeof (LV2_Atom_Property_Body) + ((item->value.size + 7u) & ~7u);
                }
            }

            offset += (uint32_t) sizeof (LV2_Atom_Event) + ((event->body.size + 7u) & ~7u);
        }

        return count;
    }

    /** The plug-in's state, saved and restored through its state interface. */
    struct State
    {
        std::vector<char> value;
        uint32_t type = 0;
        LV2_URID key = 0;
    };

    State saveState()
    {
        State state;
        stateInterface()->save (instance, [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            auto& target = *static_cast<State*> (handle);
            target.key = key;
            target.type = type;
            target.value.assign (static_cast<const char*> (value), static_cast<const char*> (value) + size);
            return LV2_STATE_SUCCESS;
        }, &state, LV2_STATE_IS_POD, nullptr);
        return state;
    }

    LV2_State_Status restoreState (const State& state)
    {
        return stateInterface()->restore (instance, [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
        {
            const auto& source = *static_cast<const State*> (handle);

            if (key != source.key)
                return nullptr;

            *size = source.value.size();
            *type = source.type;
            *flags = LV2_STATE_IS_POD;
            return source.value.data();
        }, const_cast<State*> (&state), 0, nullptr);
    }

    /** The input through the audio ports in runs of the block size, with empty event inputs. */
    std::array<std::vector<float>, 2> runAudio (const std::array<std::vector<float>, 2>& input)
    {
        std::array<std::vector<float>, 2> output { std::vector<float> (input[0].size()), std::vector<float> (input[0].size()) };

        for (size_t start = 0; start < input[0].size(); start += blockSize)
        {
            const auto n = (uint32_t) std::min ((size_t) blockSize, input[0].size() - start);

            for (size_t side = 0; side < 2; ++side)
                std::copy_n (input[side].begin() + (long) start, n, audio[side].begin());

            (void) runOnce (n);

            for (size_t side = 0; side < 2; ++side)
                std::copy_n (audio[side + 2].begin(), n, output[side].begin() + (long) start);
        }

        return output;
    }

    /** What a host does when it stops the plug-in and starts it again. */
    void deactivateAndActivate()
    {
        deactivate();
        activate();
    }

    void deactivate()  { descriptor->deactivate (instance); }
    void activate()    { descriptor->activate (instance); }

private:
    /** One run of the given length with empty event inputs; the event output it filled. */
    const LV2_Atom_Sequence* runOnce (uint32_t length = blockSize)
    {
        const auto* output = emptyEvents();
        descriptor->run (instance, length);
        return output;
    }

    /** Empty event inputs, and an output that holds the room the plug-in may fill. */
    LV2_Atom_Sequence* emptyEvents()
    {
        for (const auto port : { (uint32_t) VORNAXEL_LV2_EVENT_INPUT_PORT, (uint32_t) VORNAXEL_LV2_TIME_INPUT_PORT })
        {
            auto* input = reinterpret_cast<LV2_Atom_Sequence*> (sequence (port).data());
            input->atom = { (uint32_t) sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence) };
            input->body = { 0, 0 };
        }

        auto* output = reinterpret_cast<LV2_Atom_Sequence*> (sequence (eventOutputPort).data());
        output->atom = { sequenceBytes - (uint32_t) sizeof (LV2_Atom), urids.map (LV2_ATOM__Chunk) };
        return output;
    }

    const LV2_State_Interface* stateInterface() const
    {
        return static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    std::vector<uint64_t>& sequence (uint32_t port)  { return sequences[port == eventOutputPort ? 0 : (port == VORNAXEL_LV2_TIME_INPUT_PORT ? 1 : 2)]; }

    UridMap urids;
    int32_t maxBlockLength = (int32_t) blockSize;
    std::array<LV2_Options_Option, 2> options {};
    std::array<LV2_Feature, 3> features {};
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::array<std::array<float, blockSize>, numAudioPorts> audio {};
    std::array<std::vector<uint64_t>, 3> sequences { std::vector<uint64_t> (sequenceBytes / 8), std::vector<uint64_t> (sequenceBytes / 8),
                                                    std::vector<uint64_t> (sequenceBytes / 8) };
    std::array<float, firstParameterPort + numParameterPorts> controls {};
    uint64_t samplesRun = 0;
};

// Hosts know the parameters that are ports by their ports alone: a message about such a
// parameter's property is one about a property they do not know.
TEST (LV2Hosting, TheEntryPointsSendNoMessagesAboutTheParametersPorts)
{
    DirectLv2 plugin;
    ASSERT_TRUE (plugin.isReady());

    EXPECT_EQ (plugin.runAndCountPortPatchSets(), 0);
    const auto state = plugin.saveState();
    ASSERT_FALSE (state.value.empty());

    // The host turns the output and the first feedback down, then restores the state: the
    // plug-in changes its values back itself.
    plugin.parameterPort (24) = 0.0f;
    plugin.parameterPort (9) = 0.0f;
    EXPECT_EQ (plugin.runAndCountPortPatchSets(), 0);
    ASSERT_EQ (plugin.restoreState (state), LV2_STATE_SUCCESS);

    for (int run = 0; run < 4; ++run)
        EXPECT_EQ (plugin.runAndCountPortPatchSets(), 0) << "run " << run;
}
/** The loudest output over the second of two seconds of a steady tone, once its echoes (the
    default mix is all echo) have come in. */
float settledOutput (DirectLv2& plugin)
{
    float peak = 0.0f;

    for (int run = 0; run < 375; ++run)
        peak = run < 188 ? 0.0f : std::max (peak, plugin.runAndMeasureOutput (0.25f));

    return peak;
}

/** A user default state holding the given parameters, in a user folder of its own for as long as
    it lives. */
class UserDefaultState
{
public:
    explicit UserDefaultState (const juce::String& parameters)
        : previousConfigHome (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
    {
        const auto folder = home.getFile().getChildFile ("Orv Group").getChildFile ("Vornaxel");
        written = folder.createDirectory()
               && folder.getChildFile ("Vornaxel.ini").replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginState application="Vornaxel">
  <ParametersState>
    <Preset name="Mine">
      <Parameters>
        )" + parameters + R"(
      </Parameters>
    </Preset>
  </ParametersState>
</PluginState>
)");
        ::setenv ("XDG_CONFIG_HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~UserDefaultState()
    {
        ::setenv ("XDG_CONFIG_HOME", previousConfigHome.toRawUTF8(), 1);
        home.getFile().deleteRecursively();
    }

    bool written = false;

private:
    const juce::String previousConfigHome;
    const juce::TemporaryFile home;
};

// The host's ports start at the bundle's defaults: a value it sets before the first run (a
// command line's, a preset of port values applied before it activates) is its write, and a
// port at its declared default leaves the value the plug-in started with (a user default state).
TEST (LV2Hosting, PortValuesTheHostSetsBeforeTheFirstRunTakeEffect)
{
    ASSERT_EQ (readDeclaredDefaults (juce::File (VORNAXEL_LV2_BUNDLE)).count (firstParameterPort + outputVolumePort), 1u);

    DirectLv2 atDefaults;
    ASSERT_TRUE (atDefaults.isReady());
    const auto heard = settledOutput (atDefaults);
    ASSERT_GT (heard, 0.01f);

    DirectLv2 silenced;
    ASSERT_TRUE (silenced.isReady());
    silenced.parameterPort (outputVolumePort) = 0.0f;
    EXPECT_LT (settledOutput (silenced), heard * 1.0e-3f);

    const UserDefaultState userDefault (R"(<param name="Output Volume" value="-320"/>)");
    ASSERT_TRUE (userDefault.written);

    DirectLv2 startsSilent;
    ASSERT_TRUE (startsSilent.isReady());
    startsSilent.parameterPort (outputVolumePort) = atDefaults.parameterPort (outputVolumePort);
    EXPECT_LT (settledOutput (startsSilent), heard * 1.0e-3f);

    DirectLv2 turnedUp;
    ASSERT_TRUE (turnedUp.isReady());
    turnedUp.parameterPort (outputVolumePort) = 1.0f;
    EXPECT_GT (settledOutput (turnedUp), heard);
}

// A host saves its ports beside the plug-in's state, and sets them from what it saved when it
// restores that state: a write the plug-in has not run since must be in the state too, or the
// port and the plug-in part.
TEST (LV2Hosting, AStateSavedAfterAPortWriteHoldsTheWrite)
{
    DirectLv2 original;
    ASSERT_TRUE (original.isReady());
    const auto heard = settledOutput (original);
    ASSERT_GT (heard, 0.01f);

    original.parameterPort (outputVolumePort) = 0.0f;
    const auto state = original.saveState();
    ASSERT_FALSE (state.value.empty());

    DirectLv2 restored;
    ASSERT_TRUE (restored.isReady());
    ASSERT_EQ (restored.restoreState (state), LV2_STATE_SUCCESS);
    restored.parameterPort (outputVolumePort) = 0.0f;
    EXPECT_LT (settledOutput (restored), heard * 1.0e-3f);

    // The original too plays what it saved, once the echoes it had have died away.
    (void) settledOutput (original);
    EXPECT_LT (settledOutput (original), heard * 1.0e-3f);
}

// LV2 requires an activation to start without the history of the one before: after noise, a
// deactivation and an activation, a click sounds as it does in a new instance.
TEST (LV2Hosting, AnActivationAfterADeactivationSoundsAsANewInstanceDoes)
{
    DirectLv2 played, fresh;
    ASSERT_TRUE (played.isReady());
    ASSERT_TRUE (fresh.isReady());

    constexpr size_t length = 96000;
    std::array<std::vector<float>, 2> noise { std::vector<float> (length), std::vector<float> (length) };
    juce::Random random (9);

    for (auto& side : noise)
        for (auto& sample : side)
            sample = random.nextFloat() - 0.5f;

    std::array<std::vector<float>, 2> click { std::vector<float> (length), std::vector<float> (length) };
    click[0][100] = click[1][100] = 0.5f;

    (void) played.runAudio (noise);
    played.deactivateAndActivate();

    const auto heard = played.runAudio (click);
    const auto expected = fresh.runAudio (click);
    const auto [lowest, highest] = std::minmax_element (expected[0].begin(), expected[0].end());
    EXPECT_GT (std::max (-*lowest, *highest), 0.05f);
    EXPECT_EQ (heard[0], expected[0]);
    EXPECT_EQ (heard[1], expected[1]);
}

// A host sets its controls before it runs the plug-in (a command line's values, a preset or a
// session of port values): the first run plays them from its first sample, as an instance that
// held them from the start does, and so does the first run after a restore or an activation.
TEST (LV2Hosting, ValuesSetBeforeAStartPlayFromItsFirstSample)
{
    constexpr size_t length = 24000;
    std::array<std::vector<float>, 2> click { std::vector<float> (length), std::vector<float> (length) };
    click[0][0] = click[1][0] = 0.5f;

    std::array<std::vector<float>, 2> noise { std::vector<float> (length), std::vector<float> (length) };
    juce::Random random (4);

    for (auto& side : noise)
        for (auto& sample : side)
            sample = random.nextFloat() - 0.5f;

    // Half dry, where the declared defaults are all echo.
    const auto setMix = [] (DirectLv2& plugin) { plugin.parameterPort (mixLeftPort) = plugin.parameterPort (mixRightPort) = 0.5f; };

    // The reference starts from a user default state that is the product's own with the same mix.
    juce::String halfDryDefault;
    {
        const auto state = juce::parseXML (juce::File (VORNAXEL_DEFAULT_STATE));
        auto* parameters = state != nullptr ? state->getChildByName ("ParametersState") : nullptr;
        parameters = parameters != nullptr ? parameters->getChildByName ("Preset") : nullptr;
        parameters = parameters != nullptr ? parameters->getChildByName ("Parameters") : nullptr;
        ASSERT_NE (parameters, nullptr);

        for (auto* parameter : parameters->getChildIterator())
        {
            if (parameter->getStringAttribute ("name").startsWith ("Mix "))
                parameter->setAttribute ("value", "50");

            halfDryDefault << parameter->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        }
    }

    std::array<std::vector<float>, 2> expected;
    {
        const UserDefaultState userDefault (halfDryDefault);
        ASSERT_TRUE (userDefault.written);
        DirectLv2 reference;
        ASSERT_TRUE (reference.isReady());
        expected = reference.runAudio (click);
    }

    // The dry click comes before any echo, at half its height times the output's gain.
    const auto drySample = [] (const std::vector<float>& output)
    {
        return *std::max_element (output.begin(), output.begin() + 100, [] (float a, float b) { return std::abs (a) < std::abs (b); });
    };
    ASSERT_GT (std::abs (drySample (expected[0])), 0.1f);

    DirectLv2 source;
    ASSERT_TRUE (source.isReady());
    setMix (source);
    const auto state = source.saveState();
    ASSERT_FALSE (state.value.empty());

    enum Start { written, restored, writtenWhileDeactivated, restoredWhileDeactivated };
    const struct { const char* name; Start start; } cases[] {
        { "ports written before the first run", written },
        { "a state restored before the first run", restored },
        { "ports written while deactivated", writtenWhileDeactivated },
        { "a state restored while deactivated", restoredWhileDeactivated },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DirectLv2 plugin;
        ASSERT_TRUE (plugin.isReady());
        const auto deactivated = c.start == writtenWhileDeactivated || c.start == restoredWhileDeactivated;

        if (deactivated)
        {
            (void) plugin.runAudio (noise);
            plugin.deactivate();
        }

        if (c.start == restored || c.start == restoredWhileDeactivated)
            ASSERT_EQ (plugin.restoreState (state), LV2_STATE_SUCCESS);

        // A host sets the ports from what it saved beside the state.
        setMix (plugin);

        if (deactivated)
            plugin.activate();

        const auto heard = plugin.runAudio (click);
        EXPECT_EQ (heard[0], expected[0]);
        EXPECT_EQ (heard[1], expected[1]);
    }

    // A value changed while the plug-in plays still glides in from the one it replaced.
    DirectLv2 playing;
    ASSERT_TRUE (playing.isReady());
    (void) playing.runAudio (std::array<std::vector<float>, 2> { std::vector<float> (blockSize), std::vector<float> (blockSize) });
    setMix (playing);
    const auto gliding = playing.runAudio (click);
    EXPECT_LT (std::abs (drySample (gliding[0])), 0.25f * std::abs (drySample (expected[0])));
}

// A host is told at instantiation that the plug-in cannot run at a rate outside the range its
// DSP supports, low or high.
TEST (LV2Hosting, InstantiationIsRefusedAtARateOutsideTheSupportedRange)
{
    const struct { double rate; bool runs; } cases[] {
        { 8000.0, true }, { 384000.0, true },
        { 7999.0, false }, { 3000.0, false }, { 1.0, false }, { 1.0e-300, false }, { 0.0, false }, { -48000.0, false },
        { std::numeric_limits<double>::quiet_NaN(), false }, { 384001.0, false }, { 1.0e9, false },
        { std::numeric_limits<double>::infinity(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DirectLv2 (c.rate).isReady(), c.runs) << c.rate;
}
} // namespace
