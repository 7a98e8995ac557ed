#include "framework/formats/Lv2ControlPortTracker.h"

#include <array>
#include <cmath>

struct Lv2ControlPortTracker::Port
{
    // Audio thread only: what the host held in the last run; unknown after a restore until a
    // run has seen it.
    float held = 0.0f;
    bool known = true;

    // Audio thread only: since when (samples and runs) values the window sent are missing from
    // the port; noTime while none are.
    static constexpr uint64_t noTime = ~(uint64_t) 0;
    uint64_t missingSinceSample = noTime;
    uint64_t missingSinceRun = 0;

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

    [[nodiscard]] bool hasUnsettled() const noexcept
    {
        return numSent.load (std::memory_order_acquire) != numSettled.load (std::memory_order_relaxed);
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

    [[nodiscard]] bool isUnsettled (float value) const noexcept
    {
        const auto count = numSent.load (std::memory_order_acquire);

        for (auto i = numSettled.load (std::memory_order_relaxed); i != count; ++i)
            if (sameValue (sent[i % capacity].load (std::memory_order_acquire), value))
                return true;

        return false;
    }

    /** Every value sent so far is given up. */
    void settleAll() noexcept
    {
        numSettled.store (numSent.load (std::memory_order_acquire), std::memory_order_release);
    }
};

Lv2ControlPortTracker::Lv2ControlPortTracker (const std::vector<float>& declaredDefaults, uint64_t graceSamplesToUse)
    : numPorts (declaredDefaults.size()),
      ports (new Port[declaredDefaults.size()]),
      graceSamples (graceSamplesToUse)
{
    for (size_t i = 0; i < numPorts; ++i)
        ports[i].held = declaredDefaults[i];
}

Lv2ControlPortTracker::~Lv2ControlPortTracker() = default;

void Lv2ControlPortTracker::beginRun (uint32_t numSamples) noexcept
{
    samplesRun += lastRunLength;
    lastRunLength = numSamples;
    ++runsBegun;

    if (restorePending.exchange (false, std::memory_order_acq_rel))
        for (size_t i = 0; i < numPorts; ++i)
            ports[i].known = false;
}

bool Lv2ControlPortTracker::takesPortValue (size_t index, float value) noexcept
{
    if (index >= numPorts)
        return false;

    auto& port = ports[index];

    // Checked in every run, changed or not: a value the host held already when the window sent
    // it never changes the port.
    const auto fromWindow = port.settle (value);
    auto givesWay = false;

    if (! port.hasUnsettled())
    {
        port.missingSinceSample = Port::noTime;
    }
    else if (port.missingSinceSample == Port::noTime || fromWindow)
    {
        port.missingSinceSample = samplesRun;
        port.missingSinceRun = runsBegun;
    }
    else if (samplesRun - port.missingSinceSample >= graceSamples && runsBegun - port.missingSinceRun > 2)
    {
        // The host kept the window's values out: its own stands.
        port.settleAll();
        port.missingSinceSample = Port::noTime;
        givesWay = true;
    }

    const auto changed = port.known && ! sameValue (value, port.held);
    port.held = value;
    port.known = true;
    return (changed && ! fromWindow) || givesWay;
}

bool Lv2ControlPortTracker::isPendingHostWrite (size_t index, float value) const noexcept
{
    if (index >= numPorts)
        return false;

    const auto& port = ports[index];
    return port.known && ! restorePending.load (std::memory_order_acquire) && ! sameValue (value, port.held)
        && ! port.isUnsettled (value);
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
