#pragma once

#include "editor/SkinCatalogue.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class PackageSkin;
class Panel;
class ParameterManager;

/**
    Builds one skin after another for the editor: the skin's widget tree is made on the
    "SkinLoader" thread while it holds the message-manager lock, so building never overlaps
    message-thread work, and the result is handed to the editor on the message thread. While a
    load runs the loader is also the overlay that veils the editor with its message.

    A 50 ms timer starts the thread and collects its result. A load asked for while the thread
    of the one before is still ending waits for it instead of being lost. Destroying the loader
    stops its thread first; a thread told to stop never builds.

    Message thread, except for the build.
*/
class SkinLoader : public juce::Component,
                   private juce::Thread,
                   private juce::Timer
{
public:
    static constexpr int timerIntervalMs = 50;
    static constexpr int stopTimeoutMs = 10000;

    /** What one load made; the panel goes before the skin its widgets were made from. */
    struct Result
    {
        SkinKey key;
        juce::File file;
        std::unique_ptr<PackageSkin> skin;
        std::unique_ptr<Panel> panel;
    };

    /** Told on the message thread with every finished load; it takes what it keeps. */
    using Finished = std::function<void (Result&)>;

    SkinLoader (ParameterManager& manager, const juce::RSAKey& publicKey, Finished onFinished);
    /** Stops the thread, waiting for a build in progress, before anything it uses goes. */
    ~SkinLoader() override;

    /** Loads the skin file under the key: in the background (timer and thread), or at once on
        the calling (message) thread. */
    void start (const SkinKey& key, const juce::File& file, bool inBackground);

    /** True from the load's first timer tick until its result was handed over. */
    [[nodiscard]] bool isLoading() const noexcept  { return loadingFlag.load() == 1; }

    void setMessage (const juce::String& text);
    [[nodiscard]] const juce::String& getMessage() const noexcept  { return message; }

    /** The skin and its root panel from one skin file, as the loader makes them: the first
        description's first "Panel" built through the skin's factory (no panel when that is
        missing or fails). */
    [[nodiscard]] static Result build (ParameterManager& manager, const juce::RSAKey& publicKey,
                                       const SkinKey& key, const juce::File& file);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void parentSizeChanged() override;

private:
    void run() override;
    void timerCallback() override;
    void finish();

    ParameterManager& manager;
    const juce::RSAKey publicKey;
    Finished onFinished;

    SkinKey key;
    juce::File skinFile;
    Result result;
    juce::String message;

    std::atomic<int> loadingFlag { 0 };
    std::atomic<int> doneFlag { 0 };
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinLoader)
};
