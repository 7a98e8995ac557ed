#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor createPluginFilter last made on the calling thread, handed over once: a
    wrapper's entry points reach the processor JUCE's wrapper made for them, right after. */
[[nodiscard]] juce::AudioProcessor* takeProcessorMadeOnThisThread() noexcept;
