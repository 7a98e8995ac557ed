#include "gui/windows/ProgressAlert.h"

#include <cmath>

namespace Orv
{
ProgressAlert::Operation::Operation (Work workToRun)
    : juce::Thread (threadName),
      work (std::move (workToRun))
{
}

ProgressAlert::Operation::~Operation()
{
    stop();
}

bool ProgressAlert::Operation::sleepUnlessStopped (int milliseconds)
{
    if (! threadShouldExit())
        wait (milliseconds);    // stopThread notifies, so a stop request ends the wait

    return ! threadShouldExit();
}

std::unique_ptr<MessageThreadLock> ProgressAlert::Operation::lockMessageManager()
{
    // The thread-aware form: a message thread busy deleting the alert (and so waiting for this
    // worker) never hands the lock over, and the stop request ends the attempt instead.
    auto lock = std::make_unique<MessageThreadLock> (this);

    if (! lock->lockWasGained())
        return {};

    return lock;
}

void ProgressAlert::Operation::stop()
{
    stopThread (stopTimeoutMs);
}

void ProgressAlert::Operation::run()
{
    bool result = true;

    // An exception leaving a thread would end the host's process.
    try
    {
        if (work != nullptr)
            result = work (*this);
    }
    catch (...)
    {
        result = false;
    }

    succeeded.store (result && ! threadShouldExit());
}

//==============================================================================
ProgressAlert::ProgressBar::ProgressBar()
{
    setColour (barColourId, juce::Colours::black);
}

void ProgressAlert::ProgressBar::setProgress (float newProgress)
{
    progress = std::isnan (newProgress) ? 0.0f : juce::jlimit (0.0f, 1.0f, newProgress);
    repaint();
}

void ProgressAlert::ProgressBar::paint (juce::Graphics& g)
{
    g.setColour (findColour (barColourId));
    g.drawRect (getLocalBounds().toFloat(), 1.3f);
    g.fillRect (0.0f, 0.0f, juce::jmax ((float) getWidth() * progress, 0.0f), (float) getHeight());
}

//==============================================================================
ProgressAlert::ProgressAlert (Operation::Work work, std::function<void()> onCompleteToUse, Caller* callerToUse,
                              const juce::String& title)
    : AlertWindow (callerToUse, title, {}),
      onComplete (std::move (onCompleteToUse))
{
    setCloseButtonShown (false);

    operationThread = std::make_unique<Operation> (std::move (work));
    operationThread->startThread();

    addAndMakeVisible (progressBar);
    fitToContent();
    show (getCallerComponent());
    startTimer (pollIntervalMs);
}

ProgressAlert::~ProgressAlert()
{
    stopTimer();
    operationThread->stop();
}

void ProgressAlert::getContentSize (int& width, int& height)
{
    width = barWidth;
    height = barHeight;
}

void ProgressAlert::resized()
{
    AlertWindow::resized();

    if (getWidth() >= 1 && getHeight() >= 1)
        progressBar.setBounds (getContentArea());
}

void ProgressAlert::timerCallback()
{
    progressBar.setProgress (operationThread->getProgress());

    if (operationThread->isThreadRunning())
        return;

    progressBar.setProgress (1.0f);
    stopTimer();

    if (onComplete != nullptr)
    {
        // The owner deletes the alert when it is answered, not here; should it do so anyway,
        // nothing of the alert is touched afterwards.
        const SafePointer<ProgressAlert> self (this);
        onComplete();

        if (self == nullptr)
            return;
    }

    answer (operationThread->hasSucceeded() ? ok : cancel);
}
}
