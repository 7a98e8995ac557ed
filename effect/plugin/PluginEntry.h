#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor createPluginFilter last made on the calling thread, handed over once: a
    wrapper's entry points reach the processor JUCE's wrapper made for them, right after. */
[[nodiscard]] juce::AudioProcessor* takeProcessorMadeOnThisThread() noexcept;

/** False for a sample rate the plug-in refuses to run at. */
[[nodiscard]] bool canRunAtSampleRate (double sampleRate) noexcept;

/** False when the processor's last preparation was refused or could not be made. */
[[nodiscard]] bool isReadyToRun (juce::AudioProcessor& processor) noexcept;

/** LV2's activate: a processor released since its last preparation is prepared again at the rate
    and block size it had, and so starts from silence; one still prepared is left as it is. */
void prepareAgainIfReleased (juce::AudioProcessor& processor);
