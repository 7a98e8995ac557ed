/*
 * Helpers shared by the hosting tests. HostedPlugin finds a built plug-in through JUCE's VST3 or
 * LV2 format when constructed and keeps either its description or an error, and createInstance
 * builds instances from that description. Free functions feed a TestSignal through a processor,
 * look up parameters by name and save state.
 */
#include "HostedPlugin.h"

#include <cmath>

const char* getFormatName (HostedFormat format)
{
    return format == HostedFormat::vst3 ? "VST3" : "LV2";
}

HostedPlugin::HostedPlugin (HostedFormat formatToHost)
    : HostedPlugin (formatToHost, formatToHost == HostedFormat::vst3 ? VORNAXEL_VST3_BUNDLE : VORNAXEL_LV2_BUNDLE,
                    VORNAXEL_LV2_URI)
{
}

HostedPlugin::HostedPlugin (HostedFormat formatToHost, const juce::String& bundle, const juce::String& lv2Uri)
    : kind (formatToHost)
{
    juce::OwnedArray<juce::PluginDescription> found;

    if (kind == HostedFormat::vst3)
    {
        format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (found, bundle);
    }
    else
    {
        format = std::make_unique<juce::LV2PluginFormat>();
        // An LV2 is found by searching the bundle's parent folder and then naming the plug-in by
        // URI, while a VST3 is read from the bundle file itself.
        format->searchPathsForPlugins (juce::FileSearchPath (juce::File (bundle).getParentDirectory().getFullPathName()),
                                       false, false);
        format->findAllTypesForFile (found, lv2Uri);
    }

    // Only the first description found is kept; a non-empty error makes every later createInstance
    // return null.
    if (found.isEmpty())
        error = juce::String ("no ") + getFormatName (kind) + " plug-in found";
    else
        description = *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createInstance (double sampleRate, int blockSize)
{
    if (error.isNotEmpty())
        return {};

    // A failure writes its reason into error, so every later call on this object returns null at
    // once.
    auto instance = format->createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance != nullptr)
        instance->enableAllBuses();

    return instance;
}

void TestSignal::fill (juce::AudioBuffer<float>& buffer, double sampleRate)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        // Channel 0 gets 220 Hz and channel 1 440 Hz, each at amplitude 0.5. position carries the
        // phase on, so a second 512-sample call starts at sample 512.
        const double frequency = 220.0 * (channel + 1);
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * frequency
                                                  * (double) (position + i) / sampleRate));
    }

    position += buffer.getNumSamples();
}

juce::AudioProcessorParameter* findParameter (const juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

float processBlocks (juce::AudioProcessor& processor, TestSignal& signal, int blockSize, int numBlocks)
{
    // The buffer is as wide as the larger side so the processor can work in place; only the output
    // channels are scanned.
    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        signal.fill (buffer, processor.getSampleRate());
        midi.clear();
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < processor.getTotalNumOutputChannels(); ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const float sample = buffer.getSample (channel, i);

                // The first non-finite sample ends the run with -1 and skips any blocks left.
                if (! std::isfinite (sample))
                    return -1.0f;

                peak = juce::jmax (peak, std::abs (sample));
            }
        }
    }

    return peak;
}

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}
