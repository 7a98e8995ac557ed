#include "framework/formats/Lv2InstanceParameterPorts.h"
#include "tests/support/EmptyAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
constexpr uint32_t firstPort = 10;
constexpr double sampleRate = 1000.0;
constexpr uint32_t blockLength = 50;

class FixtureProcessor final : public EmptyAudioProcessor
{
public:
    FixtureProcessor()
    {
        addParameter (gain = new juce::AudioParameterFloat ("gain", "Gain", 0.0f, 1.0f, 0.5f));
        addParameter (mode = new juce::AudioParameterChoice ("mode", "Mode", juce::StringArray { "Off", "Slow", "Fast" }, 0));
    }

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
};

/** An instance's ports as a host holds them: at the declared defaults until it writes. */
struct HostPorts
{
    explicit HostPorts (Lv2InstanceParameterPorts& portsToUse) : ports (portsToUse)
    {
        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i] = ports.getPorts()[i].defaultValue;
            EXPECT_TRUE (ports.connect (firstPort + (uint32_t) i, &values[i]));
        }
    }

    Lv2InstanceParameterPorts& ports;
    std::array<float, 2> values {};
};

// With a user's default state the plug-in starts away from the bundle's defaults, which the
// host's ports start at: those are no writes, while a value the host set before the first run
// (a command line's, a preset of port values) is.
TEST (Lv2InstanceParameterPorts, AtTheFirstRunOnlyValuesOtherThanTheDeclaredDefaultsAreWrites)
{
    FixtureProcessor processor;
    Lv2InstanceParameterPorts ports (processor, firstPort, sampleRate);
    HostPorts host (ports);
    EXPECT_FALSE (ports.connect (firstPort + 2, nullptr));
    EXPECT_FALSE (ports.connect (firstPort - 1, nullptr));

    // The user's default state.
    *processor.gain = 0.9f;
    *processor.mode = 1;

    host.values[1] = 2.0f;
    ports.run (blockLength);
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.9f);
    EXPECT_EQ (processor.mode->getIndex(), 2);

    host.values[0] = 0.5f;
    ports.run (blockLength);
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.9f);
    host.values[0] = 0.2f;
    ports.run (blockLength);
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.2f);
}

// A host that writes a port and saves before the next run saves the plug-in's state beside the
// port: the state must hold the write.
TEST (Lv2InstanceParameterPorts, ASaveTakesTheHostWritesTheRunsHaveNotYetRead)
{
    FixtureProcessor processor;
    Lv2InstanceParameterPorts ports (processor, firstPort, sampleRate);
    HostPorts host (ports);
    ports.run (blockLength);

    host.values[0] = 0.8f;
    ports.takeHostWrites();
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.8f);
    ports.run (blockLength);
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.8f);

    // Taken once: the plug-in's own change afterwards stays.
    *processor.gain = 0.3f;
    ports.run (blockLength);
    ports.takeHostWrites();
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.3f);

    // A value the window sent is no host write when the host hands it back.
    *processor.gain = 0.6f;
    ports.markWrittenByWindow (0, 0.6f);
    host.values[0] = 0.6f;
    *processor.gain = 0.4f;
    ports.takeHostWrites();
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.4f);

    // After a restore the next run's ports are what the host holds: a save before that run
    // keeps the restored values.
    host.values[0] = 0.1f;
    ports.stateRestored();
    ports.takeHostWrites();
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.4f);
    ports.run (blockLength);
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.4f);
}

// Saves on another thread while the audio thread runs: every write is taken by one or the
// other, and neither stops the other for good.
TEST (Lv2InstanceParameterPorts, SavesWhileTheAudioThreadRunsTakeEveryWrite)
{
    FixtureProcessor processor;
    Lv2InstanceParameterPorts ports (processor, firstPort, sampleRate);
    HostPorts host (ports);
    std::atomic<bool> running { true };

    std::thread audio ([&]
    {
        while (running.load())
            ports.run (blockLength);
    });

    for (int save = 0; save < 2000; ++save)
        ports.takeHostWrites();

    running.store (false);
    audio.join();

    host.values[1] = 1.0f;
    ports.takeHostWrites();
    EXPECT_EQ (processor.mode->getIndex(), 1);
}

// A value the window sent that the host never hands back (a lane that plays) gives way to the
// port's after the grace time of runs; one the host hands back stays.
TEST (Lv2InstanceParameterPorts, AWindowValueTheHostKeepsOutGivesWayToThePort)
{
    FixtureProcessor processor;
    Lv2InstanceParameterPorts ports (processor, firstPort, sampleRate);
    HostPorts host (ports);
    ports.run (blockLength);

    const auto graceRuns = (int) (Lv2InstanceParameterPorts::windowGraceSeconds * sampleRate) / (int) blockLength;

    // The window's click: the plug-in changes, the value goes to the host, which keeps its own.
    *processor.mode = 2;
    ports.markWrittenByWindow (1, ports.currentPortValue (1));
    EXPECT_EQ (ports.currentPortValue (1), 2.0f);

    for (int run = 0; run < graceRuns; ++run)
    {
        ports.run (blockLength);
        ASSERT_EQ (processor.mode->getIndex(), 2) << "run " << run;
    }

    ports.run (blockLength);
    EXPECT_EQ (processor.mode->getIndex(), 0);

    // A host that takes the window's value.
    *processor.mode = 1;
    ports.markWrittenByWindow (1, ports.currentPortValue (1));
    ports.run (blockLength);
    host.values[1] = 1.0f;

    for (int run = 0; run < 2 * graceRuns; ++run)
        ports.run (blockLength);

    EXPECT_EQ (processor.mode->getIndex(), 1);
}
} // namespace
