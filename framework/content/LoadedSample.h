#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <memory>

/** A decoded audio sample handed to the product: at most two channels, silent padding before and
    after the audio, and optional loop points counted in the buffer (padding included). */
struct LoadedSample
{
    /** Longest decoded length, padding included, so a long or forged file cannot make the buffer
        size overflow or exhaust memory: about 11 minutes at 48 kHz. */
    static constexpr juce::int64 maxFrames = juce::int64 (1) << 25;
    static constexpr int maxPadding = 1 << 16;

    juce::AudioBuffer<float> buffer;
    bool hasLoop = false;
    int loopStart = -1;
    int loopEnd = -1;
    float sampleRate = 0.0f;
    int padding = 0;

    /** Decodes the stream with the formats the manager knows. A stream no format reads leaves the
        sample as it is (without channels when new). maxSeconds 0 keeps the whole file, up to
        maxFrames; readLoops takes the first loop from the file's metadata. */
    void load (juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
               float maxSeconds, bool readLoops, int paddingToUse);
};
