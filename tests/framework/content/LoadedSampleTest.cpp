/*
 * Builds 24-bit WAV files in memory with known sample values and optional loop metadata, decodes
 * them through LoadedSample::load and checks the result. The checks cover channel count, kept
 * length, zero padding at both ends, sample rate and loop points. A table-driven test covers the
 * ordinary cases. Two more cover bytes that are not audio and a data chunk whose forged size is
 * far larger than the file.
 */
#include "framework/content/LoadedSample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace
{
    /** Sample i of channel c is (c + 1) * 0.001 * (i % 100 + 1): never zero, so padding shows. */
    float testValue (int channel, int index)
    {
        // Values run from 0.001 to 0.1 times (channel + 1). The per-channel factor tells channels
        // apart, and a nonzero value in any padding frame shows that audio leaked there.
        return (float) (channel + 1) * 0.001f * (float) (index % 100 + 1);
    }

    // The metadata strings are handed to the WAV writer, which stores them with the file; loop()
    // supplies the keys for a single loop.
    juce::MemoryBlock makeWav (int channels, int length, double rate, const std::map<juce::String, juce::String>& metadata = {})
    {
        juce::MemoryBlock bytes;
        juce::StringPairArray values;

        for (const auto& [key, value] : metadata)
            values.set (key, value);

        {
            // The writer lives only in this inner scope, so it is destroyed and finishes the file
            // in bytes before bytes is returned.
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, (unsigned int) channels, 24, values, 0));

            // channels by length in size, filled by the loop below with testValue at every
            // position.
            juce::AudioBuffer<float> audio (channels, length);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                    audio.setSample (c, i, testValue (c, i));

            writer->writeFromAudioSampleBuffer (audio, 0, length);
        }

        return bytes;
    }

    // The padding asked for is passed to load, which should add that many zero frames before and
    // after the audio.
    LoadedSample decode (const juce::MemoryBlock& bytes, float maxSeconds, bool readLoops, int padding)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        LoadedSample sample;
        // The true argument makes the stream keep its own copy of the bytes.
        sample.load (formats, std::make_unique<juce::MemoryInputStream> (bytes, true), maxSeconds, readLoops, padding);
        return sample;
    }

    // Loop points are given as text, as WAV metadata values are.
    std::map<juce::String, juce::String> loop (const juce::String& start, const juce::String& end)
    {
        return { { "NumSampleLoops", "1" }, { "Loop0Start", start }, { "Loop0End", end } };
    }
}

TEST (LoadedSample, DecodesChannelsLengthPaddingAndLoopPoints)
{
    struct Case
    {
        const char* what;
        int fileChannels, fileLength;
        double rate;
        std::map<juce::String, juce::String> metadata;
        float maxSeconds;
        bool readLoops;
        int padding;
        int channels, kept;
        bool hasLoop;
        int loopStart, loopEnd;
    };

    // Three-channel files decode to two channels, and maxSeconds 0 keeps everything. 1.5 s at
    // 48000 Hz keeps 72000 frames. Loop 10..20 shifted by padding 64 becomes 74..84. A loop past a
    // 1000-frame file is clamped to frame 999, plus 64 gives 1063. 0.5 s keeps 24000 frames, so
    // the end becomes 23999. An empty file gives no loop, and -1 marks an absent loop point.
    const Case cases[] {
        { "mono stays mono",             1, 1000,   44100.0, {},                  0.0f, false, 0,  1, 1000,  false, -1, -1 },
        { "three channels give two",     3, 500,    44100.0, {},                  0.0f, false, 0,  2, 500,   false, -1, -1 },
        { "max seconds cut the length",  1, 100000, 48000.0, {},                  1.5f, false, 0,  1, 72000, false, -1, -1 },
        { "padding on both sides",       2, 1000,   44100.0, {},                  0.0f, true,  64, 2, 1000,  false, -1, -1 },
        { "loops ignored unless asked",  1, 1000,   44100.0, loop ("10", "20"),   0.0f, false, 64, 1, 1000,  false, -1, -1 },
        { "loop shifted by the padding", 1, 1000,   44100.0, loop ("10", "20"),   0.0f, true,  64, 1, 1000,  true,  74, 84 },
        { "loop clamped to the audio",   1, 1000,   44100.0, loop ("2000", "5000"), 0.0f, true, 64, 1, 1000, true,  999 + 64, 999 + 64 },
        { "loop clamped to kept length", 1, 48000,  48000.0, loop ("0", "47999"), 0.5f, true,  0,  1, 24000, true,  0, 23999 },
        { "empty file is only padding",  1, 0,      44100.0, loop ("0", "0"),     0.0f, true,  32, 1, 0,     false, -1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto sample = decode (makeWav (c.fileChannels, c.fileLength, c.rate, c.metadata), c.maxSeconds, c.readLoops, c.padding);

        EXPECT_EQ (sample.buffer.getNumChannels(), c.channels);
        // Kept audio plus the padding at each end.
        EXPECT_EQ (sample.buffer.getNumSamples(), c.kept + 2 * c.padding);
        EXPECT_EQ (sample.padding, c.padding);
        EXPECT_FLOAT_EQ (sample.sampleRate, (float) c.rate);
        EXPECT_EQ (sample.hasLoop, c.hasLoop);
        EXPECT_EQ (sample.loopStart, c.loopStart);
        EXPECT_EQ (sample.loopEnd, c.loopEnd);

        for (int ch = 0; ch < sample.buffer.getNumChannels(); ++ch)
        {
            // Padding frames at both ends must hold zero.
            for (int i = 0; i < c.padding; ++i)
            {
                EXPECT_EQ (sample.buffer.getSample (ch, i), 0.0f);
                EXPECT_EQ (sample.buffer.getSample (ch, c.padding + c.kept + i), 0.0f);
            }

            // Compares the first, middle and last kept frames with the written values; skipped
            // when nothing was kept.
            for (int i : { 0, c.kept / 2, c.kept - 1 })
            {
                if (i >= 0 && c.kept > 0)
                {
                    EXPECT_NEAR (sample.buffer.getSample (ch, c.padding + i), testValue (ch, i), 1.0e-5f);
                }
            }
        }
    }
}

TEST (LoadedSample, UnreadableBytesGiveNoChannels)
{
    const juce::MemoryBlock noise ("definitely not audio", 20);
    // Even though 16 frames of padding are asked for, unreadable input gives no channels, a zero
    // rate and zero padding.
    const auto sample = decode (noise, 0.0f, true, 16);

    EXPECT_EQ (sample.buffer.getNumChannels(), 0);
    EXPECT_EQ (sample.sampleRate, 0.0f);
    EXPECT_EQ (sample.padding, 0);
    EXPECT_FALSE (sample.hasLoop);
}

TEST (LoadedSample, AForgedLengthIsCappedInsteadOfOverflowingTheBufferSize)
{
    // A header claiming about 2^31 frames in a file of a few bytes: the length no longer fits the
    // buffer's int size once padding is added.
    auto bytes = makeWav (1, 10, 44100.0);
    auto* data = static_cast<unsigned char*> (bytes.getData());
    size_t position = 0;

    // Scans for the "data" chunk id; its size field is the four bytes that follow.
    while (position + 8 <= bytes.getSize() && std::memcmp (data + position, "data", 4) != 0)
        ++position;

    ASSERT_LE (position + 8, bytes.getSize());
    const unsigned char forgedSize[] { 0xf0, 0xff, 0xff, 0xff };
    // Overwrites the data chunk's size field with the forged bytes.
    std::memcpy (data + position + 4, forgedSize, sizeof (forgedSize));

    const auto sample = decode (bytes, 0.0f, false, 8);

    EXPECT_EQ (sample.buffer.getNumChannels(), 1);
    // The whole buffer, padding included, is held to maxFrames.
    EXPECT_EQ ((juce::int64) sample.buffer.getNumSamples(), LoadedSample::maxFrames);
    // The first real frame after the 8 padding frames still holds the file's first sample.
    EXPECT_NEAR (sample.buffer.getSample (0, 8), testValue (0, 0), 1.0e-5f);
}
