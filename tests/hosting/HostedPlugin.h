#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

enum class HostedFormat
{
    vst3,
    lv2
};

[[nodiscard]] const char* getFormatName (HostedFormat format);

/** For test failure messages. */
inline void PrintTo (HostedFormat format, std::ostream* stream)  { *stream << getFormatName (format); }

/** Finds the built plug-in in one format through JUCE's hosting classes and creates instances of it. */
class HostedPlugin
{
public:
    /** The product. */
    explicit HostedPlugin (HostedFormat format);

    /** Another plug-in: the bundle's file, and for an LV2 its URI. */
    HostedPlugin (HostedFormat format, const juce::String& bundle, const juce::String& lv2Uri);

    /** Empty when the plug-in was found. */
    [[nodiscard]] const juce::String& getError() const noexcept  { return error; }

    /** Null on failure, with the reason in getError. */
    [[nodiscard]] std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0,
                                                                             int blockSize = 512);

private:
    HostedFormat kind;
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::PluginDescription description;
    juce::String error;
};

/** Fills every channel with a sine of its own frequency, continuing from where the last call ended. */
class TestSignal
{
public:
    void fill (juce::AudioBuffer<float>& buffer, double sampleRate);

private:
    juce::int64 position = 0;
};

/** Finds a host parameter by its name; null when there is none. */
[[nodiscard]] juce::AudioProcessorParameter* findParameter (const juce::AudioProcessor& processor,
                                                           const juce::String& name);

/** Runs the processor over the test signal; the peak output level, or a negative value when any
    output sample was not finite. */
float processBlocks (juce::AudioProcessor& processor, TestSignal& signal, int blockSize, int numBlocks);

[[nodiscard]] juce::MemoryBlock saveState (juce::AudioProcessor& processor);
