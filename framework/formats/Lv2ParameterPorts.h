#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/**
    The automatable host parameters as LV2 control input ports. LV2 hosts read, show and automate
    ports fully, where parameters declared as properties reach some of them only in part. The
    bundle's description, the plug-in's run and its window's port writes all take the ports from
    here, so they agree on order, ranges and steps.

    A continuous parameter's port carries the normalised value (a slot's real range and curve
    belong to whatever parameter it holds). A discrete one's carries the step number, an integer
    from 0, with a named scale point for every step; a switch is a plain toggle, 0 or 1.
*/
struct Lv2ParameterPort
{
    juce::String symbol;
    juce::String name;
    /** The default the bundle declares, which a host's port starts at: the built-in one. */
    float defaultValue = 0.0f;
    /** 0 for a continuous parameter, otherwise the number of steps (at least 2). */
    int steps = 0;
    bool toggled = false;
    juce::StringArray stepNames;

    [[nodiscard]] float toPortValue (float normalised) const noexcept;
    /** Port values outside the range are clamped; steps are rounded. */
    [[nodiscard]] float toNormalised (float portValue) const noexcept;
};

/** The processor's automatable parameters, in its order: the ports' order. */
[[nodiscard]] std::vector<juce::AudioProcessorParameter*> getLv2PortParameters (juce::AudioProcessor& processor);

/** Describes the ports of getLv2PortParameters. Message thread. */
[[nodiscard]] std::vector<Lv2ParameterPort> describeLv2ParameterPorts (juce::AudioProcessor& processor);

/**
    Rewrites the plug-in description JUCE writes (dsp.ttl): the ports are added, numbered from
    firstIndex, each in the group its parameter's property had, and the properties they replace
    go, as does an empty maintainer mailbox. The answer is empty when the text is not laid out
    as expected.
*/
[[nodiscard]] juce::String addLv2ParameterPorts (const juce::String& dspTurtle,
                                                 const std::vector<Lv2ParameterPort>& ports,
                                                 int firstIndex);

/** Rewrites the bundle's manifest: presets without a name go. */
[[nodiscard]] juce::String removeUnnamedLv2Presets (const juce::String& manifestTurtle);
