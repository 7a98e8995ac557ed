#include "effect/plugin/PluginEntry.h"

#include "effect/Vornaxel.h"
#include "framework/core/PluginAudioProcessor.h"

namespace
{
thread_local juce::AudioProcessor* processorMadeOnThisThread = nullptr;
}

juce::AudioProcessor* takeProcessorMadeOnThisThread() noexcept
{
    return std::exchange (processorMadeOnThisThread, nullptr);
}

// JUCE's wrappers take ownership of the processor they are handed.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    processorMadeOnThisThread = std::make_unique<PluginAudioProcessor> (std::make_unique<Vornaxel>(),
                                                                        Vornaxel::createBusesProperties()).release();
    return processorMadeOnThisThread;
}
