#include "effect/Vornaxel.h"
#include "framework/core/PluginAudioProcessor.h"

// JUCE's wrappers take ownership of the processor they are handed.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return std::make_unique<PluginAudioProcessor> (std::make_unique<Vornaxel>(),
                                                   Vornaxel::createBusesProperties()).release();
}
