#include "effect/Vornaxel.h"

#include "framework/core/BasePluginCore.h"
#include "framework/parameters/ParameterManager.h"

#include "VornaxelBinaryData.h"
#include "VornaxelBuildInfo.h"

namespace
{
std::unique_ptr<ParameterManager> createParameterManager()
{
    return std::make_unique<ParameterManager> (VornaxelBinaryData::PluginParameters_xml,
                                               VornaxelBinaryData::PluginParameters_xmlSize);
}
} // namespace

Vornaxel::Vornaxel() : BasePlugin (createParameterManager()) {}

Vornaxel::~Vornaxel() = default;

PluginAudioProcessor::BusesProperties Vornaxel::createBusesProperties()
{
    return PluginAudioProcessor::BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

bool Vornaxel::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const
{
    const auto output = layout.getMainOutputChannelSet();
    return layout.getMainInputChannelSet() == output
        && (output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono());
}

const char* Vornaxel::getDefaultStateXml() const
{
    return VornaxelBinaryData::DefaultState_xml;
}

int Vornaxel::getDefaultStateXmlSize() const
{
    return VornaxelBinaryData::DefaultState_xmlSize;
}

void Vornaxel::createProcessingObjects()
{
    core = std::make_unique<BasePluginCore> (*this);
}

BasePluginCore* Vornaxel::getCore()
{
    return core.get();
}

void Vornaxel::processBlock (ProcessContext& context)
{
    // The audio passes through in place; outputs without an input are silent.
    auto& buffer = *context.buffer;

    for (int channel = context.numInputChannels; channel < context.numOutputChannels; ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

juce::String Vornaxel::getDescription() const    { return "Stereo delay"; }
juce::String Vornaxel::getVersion() const        { return VornaxelBuildInfo::version; }
juce::String Vornaxel::getWebPage() const        { return {}; }
juce::String Vornaxel::getFirstYear() const      { return "2025"; }
juce::String Vornaxel::getBuildDate() const      { return VornaxelBuildInfo::buildDate; }
juce::String Vornaxel::getBuildId() const        { return VornaxelBuildInfo::buildId; }
juce::String Vornaxel::getBranch() const         { return VornaxelBuildInfo::branch; }
juce::String Vornaxel::getReleaseVersion() const { return VornaxelBuildInfo::releaseVersion; }

juce::String Vornaxel::getDeveloperPasscodeCheck() const
{
    return VornaxelBuildInfo::developerPasscodeSha256;
}
