#pragma once

#include "framework/core/MessageThreadLock.h"
#include "gui/windows/AlertWindow.h"

#include <atomic>
#include <functional>
#include <memory>

namespace Orv
{
/**
    An alert without buttons that runs one piece of work on a worker thread and shows its
    progress in a bar until the work returns. It then calls its completion callback and answers
    its caller with "OK" (3) when the work succeeded, "Cancel" (0) when it failed.

    The work can be stopped: deleting the alert asks it to stop, waits for the worker and never
    answers. The work must therefore check Operation::shouldStop between items, wait only
    through Operation::sleepUnlessStopped, and take the message-manager lock only through
    Operation::lockMessageManager, which gives up when the work is asked to stop; then closing
    the editor while a job runs returns at once.

    Message thread only, except what the work calls on its Operation.
*/
class ProgressAlert : public AlertWindow,
                      private juce::Timer
{
public:
    /** The worker thread, and what the work sees of it. */
    class Operation : public juce::Thread
    {
    public:
        /** Runs on the worker thread; true when it did its job. */
        using Work = std::function<bool (Operation&)>;

        static constexpr const char* threadName = "Progress Window Operation Thread";

        explicit Operation (Work workToRun);
        /** Stops and joins the worker. */
        ~Operation() override;

        // For the work, on the worker thread.

        /** 0 to 1; shown by the alert's bar. */
        void setProgress (float newProgress) noexcept  { progress.store (newProgress); }
        /** True once the work should return as soon as it can. */
        [[nodiscard]] bool shouldStop() const          { return threadShouldExit(); }
        /** Waits up to the time, waking at once when asked to stop; false when the work should stop. */
        [[nodiscard]] bool sleepUnlessStopped (int milliseconds);
        /** The message-manager lock, held until the result is destroyed; null when the work was
            asked to stop while waiting for it. */
        [[nodiscard]] std::unique_ptr<MessageThreadLock> lockMessageManager();

        // Any thread.

        [[nodiscard]] float getProgress() const noexcept   { return progress.load(); }
        [[nodiscard]] bool hasSucceeded() const noexcept   { return succeeded.load(); }

        /** Asks the work to stop and waits for the worker. The time limit is a safety net for
            work that ignores the request. */
        void stop();

        static constexpr int stopTimeoutMs = 4000;

    private:
        void run() override;

        Work work;
        std::atomic<float> progress { 0.0f };
        std::atomic<bool> succeeded { false };
    };

    /** A black outline with the done part filled. */
    class ProgressBar : public juce::Component
    {
    public:
        enum ColourIds { barColourId = 0x0F001100 };

        ProgressBar();

        /** Clamped to 0..1; NaN shows as 0. Repaints. */
        void setProgress (float newProgress);
        [[nodiscard]] float getProgress() const noexcept  { return progress; }

        void paint (juce::Graphics& g) override;

    private:
        float progress = 0.0f;
    };

    static constexpr int pollIntervalMs = 50;
    static constexpr int barWidth = 200;
    static constexpr int barHeight = 20;

    /** Starts the work at once and shows the alert over the caller's component. onComplete may
        be empty; it runs on the message thread after the work returned, before the answer. */
    ProgressAlert (Operation::Work work, std::function<void()> onComplete, Caller* caller, const juce::String& title);
    /** Stops the work and waits for it; neither the completion callback nor the caller is told. */
    ~ProgressAlert() override;

    [[nodiscard]] const Operation& getOperation() const noexcept  { return *operationThread; }
    [[nodiscard]] const ProgressBar& getProgressBar() const noexcept  { return progressBar; }

    void getContentSize (int& width, int& height) override;
    void resized() override;

    /** Every 50 ms: shows the progress, and once the worker has ended, finishes. */
    void timerCallback() override;

private:
    std::unique_ptr<Operation> operationThread;
    std::function<void()> onComplete;
    ProgressBar progressBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressAlert)
};
}
