/*
 * Names the developer action log file from the application name, start time, branch and release
 * version, and opens a FileLogger that writes a header line first.
 */
#include "framework/core/ActionLog.h"

namespace ActionLog
{
    juce::String makeFileSuffix (const juce::String& branch, const juce::String& releaseVersion)
    {
        auto suffix = branch;

        if (releaseVersion.isNotEmpty())
            suffix << "." << releaseVersion;

        suffix << ".txt";
        // e.g. branch "feature/x" with version "1.2" gives "feature-x.1.2.txt".
        return suffix.replaceCharacter ('/', '-');
    }

    juce::String makeWelcomeMessage (const BuildInfo& info)
    {
        return info.applicationName + " (" + info.buildId + " | " + info.buildDate + " | " + info.branch + ")\n";
    }

    std::unique_ptr<juce::FileLogger> create (const juce::File& folder, const BuildInfo& info)
    {
        const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");
        const auto file = folder.getChildFile (info.applicationName + "Log_" + stamp)
                              .withFileExtension (makeFileSuffix (info.branch, info.releaseVersion))
                              .getNonexistentSibling();

        // The third argument is JUCE's FileLogger maximum initial file size.
        return std::make_unique<juce::FileLogger> (file, makeWelcomeMessage (info), 0);
    }
}
