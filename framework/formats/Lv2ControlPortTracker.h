#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

/**
    Tells, run by run, which values in the parameters' LV2 control ports are the host's writes.

    The ports belong to the host, while the plug-in also changes its parameters itself (its
    window, a preset, a restored state) and its window sends such values to the ports. A port
    value is a host write only when it differs from what the host last held: what the port held
    at its first run or at the first run after a restore, or a value the window sent. The
    window's values come back from the host one run or more later, possibly after others the
    window sent before them: every value sent and not yet seen back is remembered, and seeing
    one back settles it and all sent before it, so a later host write of the same value counts.

    Threads: beginRun and isHostWrite on the audio thread; sentByWindow on the window's thread;
    restored on any thread.
*/
class Lv2ControlPortTracker
{
public:
    explicit Lv2ControlPortTracker (size_t numPorts);
    ~Lv2ControlPortTracker();

    [[nodiscard]] size_t size() const noexcept  { return numPorts; }

    /** Audio thread: before the run's ports are read. */
    void beginRun() noexcept;

    /** Audio thread: the port's value in this run. True when it is the host's write, which the
        plug-in takes; false for a value the host already held or had from the window. */
    [[nodiscard]] bool isHostWrite (size_t port, float value) noexcept;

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
    std::atomic<bool> restorePending { false };
};
