#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/**
    Tells, run by run, which values in the parameters' LV2 control ports the plug-in takes.

    The ports belong to the host, while the plug-in also changes its parameters itself (its
    window, a preset, a restored state) and its window sends such values to the ports. A port
    value is a host write only when it differs from what the host last held: the bundle's
    declared default, which the host's ports start at, until the first restore; what the port
    held at the first run after a restore; or a value the window sent. The window's values come
    back from the host one run or more later, possibly after others the window sent before them:
    every value sent and not yet seen back is remembered, and seeing one back settles it and all
    sent before it, so a later host write of the same value counts.

    A host may also keep a window's value out (an automation lane that plays): a value the host
    has not handed back after a grace time of runs, counted in samples, gives way to what the
    port holds, which the plug-in then takes as it would a host write.

    Threads: beginRun and takesPortValue on the audio thread; isPendingHostWrite on another
    while the audio thread is kept out; sentByWindow on the window's thread; restored on any.
*/
class Lv2ControlPortTracker
{
public:
    /** One declared default per port. graceSamples: how long, in samples of runs, a value the
        window sent waits for the host before it gives way, counted from the start of the run
        that first finds it missing; at least the two runs after that one pass, whatever their
        length. */
    Lv2ControlPortTracker (const std::vector<float>& declaredDefaults, uint64_t graceSamples);
    ~Lv2ControlPortTracker();

    [[nodiscard]] size_t size() const noexcept  { return numPorts; }

    /** Audio thread: before the run's ports are read; the run's length counts for the grace
        time from the next run on. */
    void beginRun (uint32_t numSamples) noexcept;

    /** The port's value in this run. True when the plug-in takes it: a host write, or the host's
        value after a window's value gave way; false for a value the host already held or had
        from the window. */
    [[nodiscard]] bool takesPortValue (size_t port, float value) noexcept;

    /** Whether takesPortValue would now take the value as a host write; nothing changes, so the
        next run takes it as usual. For a save between runs, while the audio thread is kept out. */
    [[nodiscard]] bool isPendingHostWrite (size_t port, float value) const noexcept;

    /** The window's thread: the window sent this value to the port. */
    void sentByWindow (size_t port, float value) noexcept;

    /** Any thread: the plug-in restored a state. Hosts set the ports' values around a restore,
        from what they saved with it: those of the next run are what the host holds, not
        writes, so stale ones never override the state. */
    void restored() noexcept;

    /** Port values compare as floats, with NaN the same as NaN. */
    [[nodiscard]] static bool sameValue (float a, float b) noexcept;

private:
    struct Port;

    const size_t numPorts;
    const std::unique_ptr<Port[]> ports;
    const uint64_t graceSamples;
    uint64_t samplesRun = 0;
    uint64_t runsBegun = 0;
    uint32_t lastRunLength = 0;
    std::atomic<bool> restorePending { false };
};
