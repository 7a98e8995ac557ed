/*
 * Builds the plug-in's processor for JUCE's wrappers and answers the questions their entry points
 * ask about it. createPluginFilter records the processor it returns in a per-thread slot, which
 * takeProcessorMadeOnThisThread empties once. The readiness and re-preparation checks look through
 * the PluginAudioProcessor adapter to its plug-in.
 */
#include "effect/plugin/PluginEntry.h"

#include "effect/Vornaxel.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/PluginAudioProcessor.h"
#include "framework/core/SampleRateConstants.h"

namespace
{
// One slot per thread, so processors made at the same time on two threads never get mixed up.
thread_local juce::AudioProcessor* processorMadeOnThisThread = nullptr;
}

juce::AudioProcessor* takeProcessorMadeOnThisThread() noexcept
{
    // Leaves the slot null, so a second call returns null.
    return std::exchange (processorMadeOnThisThread, nullptr);
}

bool canRunAtSampleRate (double sampleRate) noexcept
{
    return SampleRateConstants::isSupportedRate (sampleRate);
}

bool isReadyToRun (juce::AudioProcessor& processor) noexcept
{
    const auto* adapter = dynamic_cast<PluginAudioProcessor*> (&processor);
    // A processor that is not the adapter counts as ready.
    return adapter == nullptr || ! adapter->getPlugin().isUnusable();
}

void prepareAgainIfReleased (juce::AudioProcessor& processor)
{
    const auto* adapter = dynamic_cast<PluginAudioProcessor*> (&processor);

    if (adapter != nullptr && ! adapter->getPlugin().isPrepared())
        processor.prepareToPlay (processor.getSampleRate(), processor.getBlockSize());
}

// JUCE's wrappers take ownership of the processor they are handed.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    processorMadeOnThisThread = std::make_unique<PluginAudioProcessor> (std::make_unique<Vornaxel>(),
                                                                        Vornaxel::createBusesProperties()).release();
    return processorMadeOnThisThread;
}
