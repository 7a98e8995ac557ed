#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What the plug-in may know about the program that loaded it: the plug-in format it was loaded
    as, the host executable's file name and the kinds of host whose quirks it works around.
    The adapter fills it from JUCE; tests replace it to stand in for any host or format. */
class HostEnvironment
{
public:
    virtual ~HostEnvironment() = default;

    [[nodiscard]] virtual juce::AudioProcessor::WrapperType getWrapperType() const = 0;

    /** The file name of the host's executable, without folders. */
    [[nodiscard]] virtual juce::String getHostExecutableName() const = 0;

    [[nodiscard]] virtual bool isAbletonLive() const = 0;
    [[nodiscard]] virtual bool isAppleLogic() const = 0;

    /** The test host that starts every instance with the state the previous one left. */
    [[nodiscard]] bool isTestHost() const;

    /** JUCE's LV2 build step, which loads the plug-in only to describe it: nothing may read or
        write the user's files then. */
    [[nodiscard]] bool isDescriptionRun() const;

    [[nodiscard]] bool isAAX() const  { return getWrapperType() == juce::AudioProcessor::wrapperType_AAX; }

    static constexpr const char* testHostExecutable = "host.exe";
    static constexpr const char* descriptionRunExecutable = "juce_lv2_helper";
};

/** A fixed environment: what a plug-in sees before an adapter tells it otherwise, and what tests
    set up to play a given host. */
class FixedHostEnvironment final : public HostEnvironment
{
public:
    FixedHostEnvironment (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Undefined,
                          const juce::String& hostExecutableName = {},
                          bool abletonLive = false, bool appleLogic = false)
        : wrapperType (type), executableName (hostExecutableName), live (abletonLive), logic (appleLogic)
    {
    }

    [[nodiscard]] juce::AudioProcessor::WrapperType getWrapperType() const override  { return wrapperType; }
    [[nodiscard]] juce::String getHostExecutableName() const override               { return executableName; }
    [[nodiscard]] bool isAbletonLive() const override                               { return live; }
    [[nodiscard]] bool isAppleLogic() const override                                { return logic; }

private:
    juce::AudioProcessor::WrapperType wrapperType;
    juce::String executableName;
    bool live;
    bool logic;
};

/** The environment as JUCE reports it for this process. */
[[nodiscard]] std::unique_ptr<HostEnvironment> createJuceHostEnvironment (juce::AudioProcessor::WrapperType wrapperType);
