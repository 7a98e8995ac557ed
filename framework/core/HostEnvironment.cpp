/*
 * Answers which special host the plug-in runs in by its executable name, and builds a fixed
 * environment from what JUCE reports.
 */
#include "framework/core/HostEnvironment.h"

bool HostEnvironment::isTestHost() const
{
    // Ignores case, unlike isDescriptionRun, which needs an exact match.
    return getHostExecutableName().equalsIgnoreCase (testHostExecutable);
}

bool HostEnvironment::isDescriptionRun() const
{
    return getHostExecutableName() == descriptionRunExecutable;
}

std::unique_ptr<HostEnvironment> createJuceHostEnvironment (juce::AudioProcessor::WrapperType wrapperType)
{
    // Only the file name is kept, so folders never affect the name checks.
    const juce::PluginHostType host;
    return std::make_unique<FixedHostEnvironment> (wrapperType,
                                                   juce::File (juce::PluginHostType::getHostPath()).getFileName(),
                                                   host.isAbletonLive(),
                                                   host.isLogic());
}
