#pragma once

#include <juce_core/juce_core.h>

/** What a plug-in says about the product it is: the texts of the About window, the version
    written into maps, and the build identity that selects folders and developer settings. */
class SoftwareDesignation
{
public:
    virtual ~SoftwareDesignation() = default;

    [[nodiscard]] virtual juce::String getName() const = 0;
    [[nodiscard]] virtual juce::String getDescription() const = 0;
    /** For example "1.2.5". */
    [[nodiscard]] virtual juce::String getVersion() const = 0;
    [[nodiscard]] virtual juce::String getWebPage() const = 0;
    /** For example "2016". */
    [[nodiscard]] virtual juce::String getFirstYear() const = 0;
    /** The full path of the plug-in library. */
    [[nodiscard]] virtual juce::String getLibraryFile() const = 0;
    /** Year-month-day. */
    [[nodiscard]] virtual juce::String getBuildDate() const = 0;
    /** Names the build sub-folders of the data folders; empty means none. */
    [[nodiscard]] virtual juce::String getBuildId() const                { return {}; }
    [[nodiscard]] virtual juce::String getArchitecture() const           { return "64bit"; }
    /** "master" in a released product; developer settings exist only on other branches. */
    [[nodiscard]] virtual juce::String getBranch() const                 { return {}; }
    /** Shown in place of the branch name on release branches. */
    [[nodiscard]] virtual juce::String getReleaseVersion() const         { return {}; }
};
