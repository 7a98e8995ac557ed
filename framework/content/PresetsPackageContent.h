#pragma once

#include "framework/content/PackageContent.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/SafeXml.h"

#include <type_traits>

/**
    A package source whose items are presets of the given type: the list shows each preset's
    tags, author and description, and loading applies the preset through the plug-in's content
    change.
*/
template <class PresetType>
class PresetsPackageContent : public PackageContent
{
    static_assert (std::is_base_of_v<Preset, PresetType>);

public:
    using PackageContent::PackageContent;

    [[nodiscard]] ContentItem createItemRecord (juce::InputStream& stream, const juce::String& itemName) override
    {
        PresetType preset;
        readPreset (stream, itemName, true, preset);

        ContentItem record;
        record.source = this;
        record.name = itemName;
        record.info.tags = preset.getInfo().tags;
        record.info.author = preset.getInfo().author;
        record.info.desc = preset.getInfo().desc;
        return record;
    }

    [[nodiscard]] bool loadItemStream (juce::InputStream& stream, const juce::String& itemName) override
    {
        if (owner == nullptr)
            return false;

        PresetType preset;

        // A corrupt entry changes nothing: the reset of unlisted parameters must not run on it.
        if (! readPreset (stream, itemName, false, preset))
            return false;

        preset.getInfo().origin = name + "/" + itemName;
        owner->selectContentItem (&preset, contentType, true);
        return true;
    }

private:
    bool readPreset (juce::InputStream& stream, const juce::String& itemName, bool headerOnly, PresetType& preset) const
    {
        juce::MemoryBlock bytes;
        auto* manager = owner != nullptr ? &owner->getParameterManager() : nullptr;

        const auto read = SafeXml::readBytes (stream, bytes, PackageArchive::maxEntryBytes)
                       && preset.readFromXmlText (SafeXml::decodeText (bytes.getData(), bytes.getSize()), manager, headerOnly);

        preset.setName (itemName);
        return read;
    }
};
