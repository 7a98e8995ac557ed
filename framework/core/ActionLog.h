#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The developers' action log: a date-stamped text file per instance. */
namespace ActionLog
{
    struct BuildInfo
    {
        juce::String applicationName;
        juce::String buildId;
        juce::String buildDate;
        juce::String branch;
        juce::String releaseVersion;
    };

    /** The branch, then "." and the release version when there is one, then ".txt"; every "/"
        becomes "-". */
    [[nodiscard]] juce::String makeFileSuffix (const juce::String& branch, const juce::String& releaseVersion);

    /** "<name> (<build id> | <build date> | <branch>)\n" */
    [[nodiscard]] juce::String makeWelcomeMessage (const BuildInfo& info);

    /** Opens a new log in the folder named "<name>Log_<local start time>.<suffix>", never over an
        existing file, and writes the welcome message. The folder is created when missing. */
    [[nodiscard]] std::unique_ptr<juce::FileLogger> create (const juce::File& folder, const BuildInfo& info);
}
