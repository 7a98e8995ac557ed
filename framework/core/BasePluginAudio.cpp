#include "framework/core/BasePlugin.h"

#include <new>

void BasePlugin::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    if (! SampleRateConstants::isSupportedRate (sampleRate))
    {
        prepared.store (0);
        unusable.store (1);
        return;
    }

    try
    {
        const auto previousBlockSize = blockSize;
        blockSize = maximumBlockSize;

        // The first preparation, and the first after a release, start from silence as a new
        // instance does, whatever rate and size the one before had.
        const auto rateChanged = sampleRateConstants.setSampleRate (sampleRate);
        const auto fromSilence = ! preparedSinceRelease;
        preparedSinceRelease = true;

        offline.store (adapter != nullptr && adapter->isNonRealtime() ? 1 : 0);
        prepared.store (1);

        // The product's listeners see the quality that applies now, before it prepares.
        applyProcessingQuality();

        prepare (rateChanged || fromSilence, fromSilence || blockSize != previousBlockSize);
        unusable.store (0);
    }
    catch (const std::bad_alloc&)
    {
        // Whatever the failed preparation left half made, the next one makes again in full.
        preparedSinceRelease = false;
        blockSize = 0;
        prepared.store (0);
        unusable.store (1);
        return;
    }

    reportLatency();
}

void BasePlugin::release()
{
    prepared.store (0);
    preparedSinceRelease = false;
    releaseResources();
}

void BasePlugin::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    if (unusable.load() != 0)
    {
        buffer.clear();
        return;
    }

    if (! bypassed)
    {
        const auto nowOffline = adapter != nullptr && adapter->isNonRealtime() ? 1 : 0;

        if (offline.exchange (nowOffline) != nowOffline)
            applyProcessingQuality();
    }

    processContext.buffer = &buffer;
    processContext.midi = &midi;
    processContext.numInputChannels = adapter != nullptr ? adapter->getTotalNumInputChannels() : buffer.getNumChannels();
    processContext.numOutputChannels = adapter != nullptr ? adapter->getTotalNumOutputChannels() : buffer.getNumChannels();
    processContext.playHead = adapter != nullptr ? adapter->getPlayHead() : nullptr;
    processContext.bypassed = bypassed;

    // Flush-to-zero and denormals-are-zero for the product's processing only; the host's
    // floating-point state is restored when this scope ends.
    const juce::ScopedNoDenormals noDenormals;
    processBlock (processContext);
}

void BasePlugin::applyProcessingQuality()
{
    if (qualityParameter == nullptr)
        return;

    if (auto* source = offline.load() == 1 ? offlineQuality : realtimeQuality)
        qualityParameter->copyValueFrom (*source, true);
}
