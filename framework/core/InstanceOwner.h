#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Who made a per-instance temporary folder, recorded inside it so that a later start can tell
    the folder of a process that is gone (crashed or killed) from one still in use.

    A process id alone can be taken by a new process once the old one has gone, so the record
    also holds the process's start time, the boot it ran in, the computer's name and the process
    id namespace. Where any of these cannot be compared, the owner is taken to be alive.

    Safe on any thread; nothing is shared. */
struct InstanceOwner
{
    static constexpr const char* recordFileName = ".owner";

    enum class Liveness
    {
        alive,
        gone,
        unknown    ///< recorded where this process cannot judge (another computer or namespace)
    };

    juce::int64 processId = 0;
    /** Clock ticks after boot, from the kernel's process table; empty where there is none. */
    juce::String startTime;
    juce::String bootId;
    juce::String hostName;
    juce::String pidNamespace;

    /** The record of a running process as seen from this one. */
    [[nodiscard]] static InstanceOwner ofProcess (juce::int64 processId);
    [[nodiscard]] static InstanceOwner ofThisProcess();
    /** This process's id; 0 where the system gives none. */
    [[nodiscard]] static juce::int64 thisProcessId();

    /** The folder's record; none when it has none or it cannot be read. */
    [[nodiscard]] static std::optional<InstanceOwner> readFrom (const juce::File& folder);
    [[nodiscard]] bool writeTo (const juce::File& folder) const;

    /** Whether the recorded process still runs. This process counts as alive. */
    [[nodiscard]] Liveness check() const;
};
