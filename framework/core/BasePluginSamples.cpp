/*
 * Keeps a path and an identifier for each sample slot, loads sample audio from factory data or
 * from disk, and saves or restores the slot paths in a Samples tree. loadSampleIntoSlot records
 * the slot first and then hands the loaded result to sampleLoaded, which does nothing here.
 * restoreSamples only sets paths; it does not reload any audio.
 */
#include "framework/core/BasePlugin.h"

#include "framework/content/SamplesContent.h"
#include "framework/parameters/ParameterManager.h"

namespace
{
    // A path starting with this reads from factory data, with the prefix cut off to name the item.
    constexpr const char* factoryPrefix = "Factory/";
}

void BasePlugin::sampleLoaded (int, std::unique_ptr<LoadedSample>, bool) {}

std::pair<juce::String, juce::String> BasePlugin::getSampleSlot (int slot) const
{
    if (slot < 0 || slot >= numSampleSlots)
        return {};

    return sampleSlots[(size_t) slot].get();
}

void BasePlugin::loadSampleIntoSlot (int slot, const juce::String& path, bool notify)
{
    // -1 lets chooseSampleSlot pick the slot.
    if (slot == -1)
        slot = chooseSampleSlot();

    // A product without slots (or a wrong index) must not have anything written for it.
    if (slot < 0 || slot >= numSampleSlots)
        return;

    {
        // The slot is recorded before loading, so it keeps the path even when loading fails.
        const auto id = makeSampleId (path, {});
        sampleSlots[(size_t) slot].set (id.getFirst(), id.getSecond());
    }

    // sampleLoaded receives null when the path is empty, the file is refused, or there is no
    // factory data.
    sampleLoaded (slot, loadSample (path), notify);
}

void BasePlugin::loadSampleFromBrowser (const juce::String& path)
{
    const auto* autoLoad = manager->getParameter (ParameterManager::sampleAutoLoadIndex);
    // The load notifies only when the auto-load parameter exists and is on.
    loadSampleIntoSlot (-1, path, autoLoad != nullptr && autoLoad->getBoolValue());
}

std::unique_ptr<LoadedSample> BasePlugin::loadSample (const juce::String& path)
{
    if (path.isEmpty())
        return nullptr;

    std::unique_ptr<juce::InputStream> stream;

    if (path.startsWith (factoryPrefix))
    {
        auto* factory = getFactorySamples();

        if (factory == nullptr)
            return nullptr;

        auto bytes = readItemDataFile (factory, path.fromFirstOccurrenceOf (factoryPrefix, false, false));

        // No bytes: a sample without channels (and no copy of an empty block, which JUCE makes
        // from a null pointer).
        if (bytes.isEmpty())
            return std::make_unique<LoadedSample>();

        stream = std::make_unique<juce::MemoryInputStream> (std::move (bytes));
    }
    else
    {
        if (! SampleFiles::isAcceptable (path))
            return nullptr;

        auto fileStream = std::make_unique<juce::FileInputStream> (juce::File (path));

        // A file that fails to open still yields a LoadedSample, loaded from a null stream.
        if (fileStream->openedOk())
            stream = std::move (fileStream);
    }

    auto sample = std::make_unique<LoadedSample>();
    sample->load (audioFormats, std::move (stream), (float) getSampleMaxSeconds(), readsSampleLoops(), getSamplePadding());
    return sample;
}

juce::ValueTree BasePlugin::createSamplesXml() const
{
    juce::ValueTree samples ("Samples");

    for (int slot = 0; slot < numSampleSlots; ++slot)
    {
        const auto [path, id] = sampleSlots[(size_t) slot].get();

        // Empty slots are left out, and the identifier is written as crc only when it is not
        // empty.
        if (path.isEmpty())
            continue;

        juce::ValueTree sample ("Sample");
        sample.setProperty ("slot", getSampleSlotName (slot), nullptr);
        sample.setProperty ("path", path, nullptr);

        if (id.isNotEmpty())
            sample.setProperty ("crc", id, nullptr);

        samples.appendChild (sample, nullptr);
    }

    return samples;
}

void BasePlugin::restoreSamples (const juce::ValueTree& tree)
{
    // Every slot is cleared first, so a tree of another type leaves all slots empty.
    for (int slot = 0; slot < numSampleSlots; ++slot)
        sampleSlots[(size_t) slot].set ({}, {});

    if (! tree.hasType ("Samples"))
        return;

    for (const auto& sample : tree)
    {
        if (! sample.hasType ("Sample"))
            continue;

        // Slots are matched by name through getSampleSlotName and getSampleSlotIndex, not by
        // position.
        const auto slot = getSampleSlotIndex (sample.getProperty ("slot").toString());

        // Only the path is restored; the identifier stays empty from the clearing above.
        if (slot >= 0 && slot < numSampleSlots)
            sampleSlots[(size_t) slot].setFirst (SampleFiles::toStoredPath (sample.getProperty ("path").toString()));
    }
}
