#pragma once

#include "framework/formats/Lv2ControlPortTracker.h"
#include "framework/formats/Lv2ParameterPorts.h"

#include <atomic>
#include <memory>
#include <vector>

/**
    The parameters' LV2 control ports of one instance (see Lv2ParameterPorts.h). Each run reads
    them and hands every value the plug-in takes (see Lv2ControlPortTracker.h) to its parameter;
    the window's thread writes the values the plug-in sets itself to them through the host, and
    tells this, so that the host handing them back is not taken for a write.

    A state saved between a host's port write and the next run must hold that write, or a
    restore would set the port and the plug-in apart: takeHostWrites, called before a save,
    hands the parameters the host writes a run would take.

    Threads: run on the audio thread; takeHostWrites on any other, where it waits only while a
    run reads the ports (a run that finds it reading leaves the ports to the next run, so the
    audio thread never waits); connect in the host's audio class; the rest on the window's
    thread or any.
*/
class Lv2InstanceParameterPorts
{
public:
    /** How long a value the window sent waits for the host before the host's own stands. */
    static constexpr double windowGraceSeconds = 0.4;

    /** The processor's ports, numbered from firstPort, for an instance at that sample rate. */
    Lv2InstanceParameterPorts (juce::AudioProcessor& processor, uint32_t firstPort, double sampleRate);
    ~Lv2InstanceParameterPorts();

    [[nodiscard]] size_t size() const noexcept  { return ports.size(); }

    /** False for a port that is not a parameter's. */
    bool connect (uint32_t port, void* data) noexcept;

    /** Audio thread: before the processor runs numSamples. */
    void run (uint32_t numSamples) noexcept;

    /** Any thread but the audio thread: the parameters take the host writes the ports hold now,
        which the next run takes again. Nothing while a restore waits for its first run, whose
        port values are the host's. */
    void takeHostWrites() noexcept;

    /** The parameter's current value as its port carries it. */
    [[nodiscard]] float currentPortValue (size_t index) const;

    void markWrittenByWindow (size_t index, float value) noexcept  { tracker.sentByWindow (index, value); }
    void stateRestored() noexcept                                   { tracker.restored(); }

    [[nodiscard]] juce::AudioProcessor& getProcessor() const noexcept          { return processor; }
    [[nodiscard]] const std::vector<Lv2ParameterPort>& getPorts() const noexcept  { return ports; }

    /** The port of the processor's parameter with that index, or -1. */
    [[nodiscard]] int findPort (int parameterIndex) const noexcept;

private:
    /** Hands the parameters the ports' values the tracker takes: in a run, every value it takes
        (which the run also records); for a save, only the pending host writes, recording nothing. */
    void applyPortValues (bool pendingWritesOnly) noexcept;

    juce::AudioProcessor& processor;
    const uint32_t firstPort;
    const std::vector<juce::AudioProcessorParameter*> parameters;
    const std::vector<Lv2ParameterPort> ports;
    const std::unique_ptr<std::atomic<const float*>[]> connected;
    Lv2ControlPortTracker tracker;
    std::atomic<bool> reading { false };
};
