#include "framework/formats/Lv2ControlPortTracker.h"

#include <array>
#include <cmath>

struct Lv2ControlPortTracker::Port
{
    // Audio thread only: what the host held in the last run, once a run has seen it.
    float held = 0.0f;
    bool known = false;

    // The values the window sent and the host has not yet handed back: a ring the window's
    // thread adds to and the audio thread takes from, oldest first. Far more than the window
    // sends between two runs.
    static constexpr uint32_t capacity = 16;
    std::array<std::atomic<float>, capacity> sent {};
    std::atomic<uint32_t> numSent { 0 };
    std::atomic<uint32_t> numSettled { 0 };

    void addSent (float value) noexcept
    {
        const auto count = numSent.load (std::memory_order_relaxed);

        // With no runs to settle them (an inactive plug-in), hosts keep only the latest value
        // anyway: it takes the newest one's place.
        if (count - numSettled.load (std::memory_order_acquire) >= capacity)
        {
            sent[(count - 1) % capacity].store (value, std::memory_order_release);
            return;
        }

        sent[count % capacity].store (value, std::memory_order_relaxed);
        numSent.store (count + 1, std::memory_order_release);
    }

    /** Whether the value is one the window sent; it and all sent before it are settled. */
    bool settle (float value) noexcept
    {
        const auto settled = numSettled.load (std::memory_order_relaxed);
        const auto count = numSent.load (std::memory_order_acquire);

        for (auto i = settled; i != count; ++i)
        {
            if (sameValue (sent[i % capacity].load (std::memory_order_acquire), value))
            {
                numSettled.store (i + 1, std::memory_order_release);
                return true;
            }
        }

        return false;
    }
};

Lv2ControlPortTracker::Lv2ControlPortTracker (size_t numPortsToUse)
    : numPorts (numPortsToUse),
      ports (new Port[numPortsToUse])
{
}

Lv2ControlPortTracker::~Lv2ControlPortTracker() = default;

void Lv2ControlPortTracker::beginRun() noexcept
{
    if (restorePending.exchange (false, std::memory_order_acq_rel))
        for (size_t i = 0; i < numPorts; ++i)
            ports[i].known = false;
}

bool Lv2ControlPortTracker::isHostWrite (size_t index, float value) noexcept
{
    if (index >= numPorts)
        return false;

    auto& port = ports[index];

    // Checked in every run, changed or not: a value the host held already when the window sent
    // it never changes the port.
    const auto fromWindow = port.settle (value);
    const auto changed = port.known && ! sameValue (value, port.held);
    port.held = value;
    port.known = true;
    return changed && ! fromWindow;
}

void Lv2ControlPortTracker::sentByWindow (size_t index, float value) noexcept
{
    if (index < numPorts)
        ports[index].addSent (value);
}

bool Lv2ControlPortTracker::sameValue (float a, float b) noexcept
{
    return a == b || (std::isnan (a) && std::isnan (b));
}

void Lv2ControlPortTracker::restored() noexcept
{
    restorePending.store (true, std::memory_order_release);
}
