#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What one audio callback hands to the product: refilled in place for every block. */
struct ProcessContext
{
    /** Processed in place. */
    juce::AudioBuffer<float>* buffer = nullptr;
    juce::MidiBuffer* midi = nullptr;
    int numInputChannels = 0;
    int numOutputChannels = 0;
    /** May be null. */
    juce::AudioPlayHead* playHead = nullptr;
    bool bypassed = false;
};
