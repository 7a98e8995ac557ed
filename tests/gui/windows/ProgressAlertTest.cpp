/*
 * Drives ProgressAlert through the dialog test rig. The alert runs its work function on a worker
 * thread, the test calls timerCallback by hand instead of waiting for a timer, and the Owner
 * records each answer and drops the alert. The cases check the answer that finished, failed,
 * throwing or absent work gives, and that completion comes before the answer. They also check that
 * destroying the owner mid-run joins the worker without answering, how the bar clamps and paints
 * progress, and that the alert offers no way out.
 */
#include "gui/windows/ProgressAlert.h"

#include "tests/gui/windows/DialogTestRig.h"
#include "tests/support/Waiting.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

using dialog_test::Layer;
using dialog_test::Owner;
using dialog_test::runMessages;
using Orv::ProgressAlert;

namespace
{
    /** Polls as the alert's timer would, until the worker has ended and the answer is in, or
        the test seems hung. */
    void pollUntilAnswered (Owner& owner)
    {
        // The deadline turns a worker that never ends into failed expectations rather than a test
        // that blocks forever.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) TestSupport::hungAfterMs;

        while (owner.answers.empty() && juce::Time::getMillisecondCounter() < deadline)
        {
            if (auto* alert = dynamic_cast<ProgressAlert*> (owner.alert.get()))
            {
                // Sleeps only while the worker is still running, so the loop does not spin, then
                // ticks the alert as its timer would.
                if (alert->getOperation().isThreadRunning())
                    juce::Thread::sleep (5);

                alert->timerCallback();
            }

            runMessages();
        }
    }

    struct WorkRecord
    {
        // Atomic because the worker thread writes these while the test thread reads them.
        std::atomic<bool> started { false }, sawStop { false }, returned { false };
    };
}

TEST (ProgressAlert, AnswersOkOnceTheWorkSucceededAndFailedWorkAnswersCancel)
{
    // A throw counts as failed work and null work as finished work; each case expects exactly one
    // answer.
    const struct { const char* name; std::function<bool (ProgressAlert::Operation&)> work; int answer; } cases[] {
        { "returns at once", [] (auto&) { return true; }, 3 },
        { "sets its progress", [] (auto& op) { op.setProgress (0.5f); return op.sleepUnlessStopped (1); }, 3 },
        { "fails", [] (auto&) { return false; }, 0 },
        { "throws", [] (auto&) -> bool { throw std::runtime_error ("disk full"); }, 0 },
        { "no work", nullptr, 3 },
    };

    for (const auto& c : cases)
    {
        Layer layer;
        Owner owner (layer);
        std::vector<std::string> events;
        owner.onAnswer = [&events] (Orv::AlertWindow& alert)
        {
            events.push_back ("answer");
            // Checked inside the answer callback, for failed work too: by the time the answer goes
            // out, the bar already shows full.
            EXPECT_FLOAT_EQ (static_cast<ProgressAlert&> (alert).getProgressBar().getProgress(), 1.0f);
        };

        auto& alert = owner.own (std::make_unique<ProgressAlert> (c.work, [&events] { events.push_back ("complete"); },
                                                                  &owner, "Import in Progress"));
        EXPECT_TRUE (layer.isShown (&alert)) << c.name;
        EXPECT_TRUE (layer.isCoverShown()) << c.name;

        pollUntilAnswered (owner);

        EXPECT_EQ (owner.answers, std::vector<int> { c.answer }) << c.name;
        // The completion callback must run before the answer, and answering must leave the owner
        // without an alert and the layer empty.
        EXPECT_EQ (events, (std::vector<std::string> { "complete", "answer" })) << c.name;
        EXPECT_EQ (owner.alert, nullptr) << c.name;
        EXPECT_EQ (layer.getNumEntries(), 0) << c.name;
    }
}

TEST (ProgressAlert, DestroyingItsOwnerMidRunStopsTheWorkWithoutAnAnswer)
{
    // One job waits between items, the other waits for the message-manager lock, which the
    // message thread (busy deleting the alert) never hands over.
    for (const bool wantsLock : { false, true })
    {
        Layer layer;
        auto owner = std::make_unique<Owner> (layer);
        WorkRecord run;
        bool completed = false;

        owner->own (std::make_unique<ProgressAlert> (
            [&run, wantsLock] (ProgressAlert::Operation& op)
            {
                run.started = true;

                // In the sleeping flavour, 100000 items of 20 ms each keep the work running well
                // past the owner's reset below.
                for (int item = 0; item < 100000; ++item)
                {
                    if (wantsLock)
                    {
                        if (op.lockMessageManager() == nullptr)
                            break;
                    }
                    else if (! op.sleepUnlessStopped (20))
                    {
                        break;
                    }

                    op.setProgress ((float) item / 100000.0f);
                }

                run.sawStop = op.shouldStop();
                run.returned = true;
                return true;
            },
            [&completed] { completed = true; }, owner.get(), "Import in Progress"));

        // Waits until the worker has begun, so the reset really happens mid-run.
        while (! run.started)
            juce::Thread::yield();

        owner.reset();
        runMessages();

        // returned can only be true here if destroying the owner waited for the worker to finish.
        EXPECT_TRUE (run.returned) << wantsLock;   // joined, not abandoned
        EXPECT_TRUE (run.sawStop) << wantsLock;
        EXPECT_FALSE (completed) << wantsLock;
        EXPECT_EQ (layer.getNumEntries(), 0) << wantsLock;
        EXPECT_FALSE (layer.isCoverShown()) << wantsLock;
    }
}

TEST (ProgressAlert, TheBarShowsTheClampedProgress)
{
    // filledUpTo is the shown progress times the bar's 200-pixel width, so 0.5 gives 100. Values
    // above 1 clamp to 1, and values below 0 or NaN clamp to 0.
    const struct { float progress; float shown; int filledUpTo; } cases[] {
        { 0.5f, 0.5f, 100 }, { 1.7f, 1.0f, 200 }, { -0.2f, 0.0f, 0 }, { std::nanf (""), 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        ProgressAlert::ProgressBar bar;
        bar.setSize (200, 20);
        bar.setProgress (c.progress);
        EXPECT_FLOAT_EQ (bar.getProgress(), c.shown) << c.progress;

        const auto image = gui_test::render (bar);

        // The pixel two left of the fill's edge must be black and the one two right of it clear;
        // each check is skipped when that pixel would fall off the bar's ends.
        if (c.filledUpTo > 2)
        {
            EXPECT_EQ (image.getPixelAt (c.filledUpTo - 2, 10), juce::Colours::black) << c.progress;
        }

        if (c.filledUpTo < 198)
        {
            EXPECT_EQ (image.getPixelAt (c.filledUpTo + 2, 10).getAlpha(), 0) << c.progress;
        }
    }
}

TEST (ProgressAlert, HasNoButtonsAndIgnoresEscape)
{
    Layer layer;
    Owner owner (layer);
    WorkRecord run;
    auto& alert = owner.own (std::make_unique<ProgressAlert> (
        [&run] (ProgressAlert::Operation& op)
        {
            op.setProgress (0.4f);
            run.started = true;

            // The work ends only once asked to stop, which keeps the alert up for the checks
            // below.
            while (op.sleepUnlessStopped (20)) {}

            return true;
        },
        nullptr, &owner, "Rewriting"));

    while (! run.started)
        juce::Thread::yield();

    // One manual tick, after the worker has set 0.4, lets the bar show that value.
    alert.timerCallback();
    EXPECT_EQ (alert.getNumButtons(), 0);
    EXPECT_FALSE (alert.getCloseButton().isVisible());
    EXPECT_FALSE (alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FLOAT_EQ (alert.getProgressBar().getProgress(), 0.4f);
    EXPECT_EQ (alert.getProgressBar().getBounds(), alert.getContentArea());
    EXPECT_EQ (alert.getContentArea().getWidth(), 200);
    EXPECT_EQ (alert.getContentArea().getHeight(), 23);   // the window is at least 80 high

    dialog_test::savePng (gui_test::render (alert), "dialog-progress.png");

    runMessages();
    // Running messages brings no answer while the work is still going.
    EXPECT_TRUE (owner.answers.empty());
}
