#pragma once

#include "framework/core/BasePlugin.h"
#include "framework/core/PluginAudioProcessor.h"

#include <memory>

/**
    The product object as far as the plug-in base needs one: its identity, its parameter table,
    its embedded default state and a core that passes audio through unchanged. The delay itself
    takes this class's place.
*/
class Vornaxel : public BasePlugin
{
public:
    static constexpr int numPresetParameters = 34;

    Vornaxel();
    ~Vornaxel() override;

    /** One stereo input bus "Input" and one stereo output bus "Output". */
    [[nodiscard]] static PluginAudioProcessor::BusesProperties createBusesProperties();

    [[nodiscard]] juce::String getName() const override           { return "Vornaxel"; }
    [[nodiscard]] juce::String getProductName() const override    { return "Vornaxel"; }
    [[nodiscard]] juce::String getProductCode() const override    { return "VX"; }
    [[nodiscard]] bool hasPresets() const override                { return true; }
    [[nodiscard]] int getNumPresetParameters() const override     { return numPresetParameters; }
    [[nodiscard]] bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const override;
    [[nodiscard]] const char* getDefaultStateXml() const override;
    [[nodiscard]] int getDefaultStateXmlSize() const override;

    void createProcessingObjects() override;
    [[nodiscard]] BasePluginCore* getCore() override;
    void processBlock (ProcessContext& context) override;

    [[nodiscard]] juce::String getDescription() const override;
    [[nodiscard]] juce::String getVersion() const override;
    [[nodiscard]] juce::String getWebPage() const override;
    [[nodiscard]] juce::String getFirstYear() const override;
    [[nodiscard]] juce::String getBuildDate() const override;
    [[nodiscard]] juce::String getBuildId() const override;
    [[nodiscard]] juce::String getBranch() const override;
    [[nodiscard]] juce::String getReleaseVersion() const override;
    [[nodiscard]] juce::String getDeveloperPasscodeCheck() const override;

private:
    std::unique_ptr<BasePluginCore> core;
};
