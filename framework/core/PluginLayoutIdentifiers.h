#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The per-layout plug-in type identifiers an AAX host asks for. JUCE 7.0.5 has no client
    extension object for them, so the plug-in carries this interface and the adapter asks it. */
class PluginLayoutIdentifiers
{
public:
    virtual ~PluginLayoutIdentifiers() = default;

    /** 0 leaves the identifier to JUCE's own computation. */
    [[nodiscard]] virtual juce::int32 getPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                                   const juce::AudioChannelSet& mainOutputLayout,
                                                                   bool idForAudioSuite) const
    {
        juce::ignoreUnused (mainInputLayout, mainOutputLayout, idForAudioSuite);
        return 0;
    }
};
