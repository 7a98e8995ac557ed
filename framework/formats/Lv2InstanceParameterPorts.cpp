/*
 * Links one instance's parameter ports to its parameters. connect stores the host's buffer for
 * each port. run and takeHostWrites pass the ports' values through the tracker into the
 * parameters, and the reading flag keeps the two from reading at the same time.
 */
#include "framework/formats/Lv2InstanceParameterPorts.h"

#include <cmath>
#include <thread>

namespace
{
std::vector<float> declaredDefaults (const std::vector<Lv2ParameterPort>& ports)
{
    std::vector<float> defaults;

    for (const auto& port : ports)
        defaults.push_back (port.defaultValue);

    return defaults;
}

uint64_t graceSamples (double sampleRate)
{
    // At 48000 Hz and 0.4 s this is 19200. A rate that is not finite or not positive gives 0,
    // which leaves only the tracker's run count as the grace time.
    const auto samples = std::ceil (sampleRate * Lv2InstanceParameterPorts::windowGraceSeconds);
    return std::isfinite (samples) && samples > 0.0 ? (uint64_t) samples : 0;
}
} // namespace

Lv2InstanceParameterPorts::Lv2InstanceParameterPorts (juce::AudioProcessor& processorToUse, uint32_t firstPortToUse,
                                                      double sampleRate)
    : processor (processorToUse),
      firstPort (firstPortToUse),
      parameters (getLv2PortParameters (processor)),
      ports (describeLv2ParameterPorts (processor)),
      connected (new std::atomic<const float*>[ports.size()]),
      tracker (declaredDefaults (ports), graceSamples (sampleRate))
{
    for (size_t i = 0; i < ports.size(); ++i)
        connected[i].store (nullptr, std::memory_order_relaxed);
}

Lv2InstanceParameterPorts::~Lv2InstanceParameterPorts() = default;

bool Lv2InstanceParameterPorts::connect (uint32_t port, void* data) noexcept
{
    // The second test runs only after port >= firstPort, so the unsigned subtraction cannot wrap.
    if (port < firstPort || port - firstPort >= ports.size())
        return false;

    connected[port - firstPort].store (static_cast<const float*> (data), std::memory_order_release);
    return true;
}

void Lv2InstanceParameterPorts::run (uint32_t numSamples) noexcept
{
    // When takeHostWrites holds the flag, the whole run is skipped: the tracker neither begins it
    // nor counts its samples.
    if (reading.exchange (true, std::memory_order_acquire))
        return;

    tracker.beginRun (numSamples);
    applyPortValues (false);
    reading.store (false, std::memory_order_release);
}

void Lv2InstanceParameterPorts::takeHostWrites() noexcept
{
    while (reading.exchange (true, std::memory_order_acquire))
        std::this_thread::yield();

    // The next run takes them too, as it would without the save, so that the audio follows.
    applyPortValues (true);

    reading.store (false, std::memory_order_release);
}

void Lv2InstanceParameterPorts::applyPortValues (bool pendingWritesOnly) noexcept
{
    // Each value is read once, so the tracker and the parameter see the same number even if the
    // host writes in between; ports not yet connected are skipped.
    for (size_t i = 0; i < ports.size(); ++i)
        if (const auto* port = connected[i].load (std::memory_order_acquire))
            if (const auto value = *port; pendingWritesOnly ? tracker.isPendingHostWrite (i, value)
                                                            : tracker.takesPortValue (i, value))
                parameters[i]->setValue (ports[i].toNormalised (value));
}

float Lv2InstanceParameterPorts::currentPortValue (size_t index) const
{
    // index is not checked: it must be below size().
    return ports[index].toPortValue (parameters[index]->getValue());
}

int Lv2InstanceParameterPorts::findPort (int parameterIndex) const noexcept
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i]->getParameterIndex() == parameterIndex)
            return (int) i;

    return -1;
}
