/*
 * Decodes an audio stream into a buffer of at most two channels, with the audio starting at offset
 * padding and silence on both sides. It also reads the first loop from the file's metadata. The
 * length is cut so that the audio and both paddings fit in maxFrames, and loop points are clamped
 * into the audio and then shifted by the padding.
 */
#include "framework/content/LoadedSample.h"

namespace
{
    juce::int64 readInteger (const juce::StringPairArray& metadata, const juce::String& key, const juce::String& fallback)
    {
        return metadata.getValue (key, fallback).getLargeIntValue();
    }
}

void LoadedSample::load (juce::AudioFormatManager& formats, std::unique_ptr<juce::InputStream> stream,
                         float maxSeconds, bool readLoops, int paddingToUse)
{
    if (stream == nullptr)
        return;

    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (stream)));

    if (reader == nullptr)
        return;

    padding = juce::jlimit (0, maxPadding, paddingToUse);
    sampleRate = (float) reader->sampleRate;

    auto length = juce::jmax (juce::int64 (0), reader->lengthInSamples);

    if (maxSeconds > 0.0f)
        length = juce::jmin (length, (juce::int64) ((double) sampleRate * (double) maxSeconds));

    // Padding 64 allows at most maxFrames − 128 audio frames, so the buffer stays within
    // maxFrames.
    length = juce::jmin (length, maxFrames - 2 * (juce::int64) padding);
    const auto frames = (int) length;
    const auto channels = (int) juce::jmin (reader->numChannels, 2u);

    buffer.setSize (channels, frames + 2 * padding);
    buffer.clear();

    if (frames > 0 && channels > 0)
        reader->read (&buffer, padding, frames, 0, true, true);

    hasLoop = false;
    loopStart = loopEnd = -1;

    if (! readLoops || readInteger (reader->metadataValues, "NumSampleLoops", "0") == 0 || frames == 0)
        return;

    const auto last = (juce::int64) frames - 1;
    hasLoop = true;
    // Clamped into the decoded frames: with 1000 frames and padding 64, a stored start of 5000
    // gives 999 + 64 = 1063. A missing end means the last frame.
    loopStart = (int) juce::jlimit ((juce::int64) 0, last, readInteger (reader->metadataValues, "Loop0Start", "0")) + padding;
    loopEnd = (reader->metadataValues.containsKey ("Loop0End")
                   ? (int) juce::jlimit ((juce::int64) 0, last, readInteger (reader->metadataValues, "Loop0End", "0"))
                   : (int) last)
              + padding;
}
