/*
 * Drives frame playback from a JUCE timer. startAnimation copies a Playback into the fields and
 * starts the timer, and each tick passes the millisecond counter to animationTick, which works the
 * frame out from the time since the start and shows it through the virtual setFrame. The base
 * reports no frames and refuses every change, so only a subclass that overrides the frame methods
 * shows anything. Playback ends through stopAnimation, which notifies the listeners.
 */
#include "gui/skin/AnimatedComponent.h"

#include <cmath>

AnimatedComponent::~AnimatedComponent()
{
    stopTimer();
}

void AnimatedComponent::timerCallback()
{
    animationTick (juce::Time::getMillisecondCounter());
}

bool AnimatedComponent::setFrameFromProportion (float proportion)
{
    if (std::isnan (proportion))
        proportion = 0.0f;

    // Example: 10 frames at 0.25 give 2.5, which rounds to 3. NaN becomes 0 first, and the clamp
    // to ±1e9 keeps an infinite or huge product inside int before the cast.
    const auto scaled = (double) getNumFrames() * (double) proportion;
    return setFrame ((int) juce::jlimit (-1.0e9, 1.0e9, std::floor (scaled + 0.5)));
}

// The base has no frames, so setFrame never reports a change.
bool AnimatedComponent::setFrame (int)  { return false; }
int AnimatedComponent::getFrame() const { return 0; }
int AnimatedComponent::getNumFrames() const { return 0; }

// Example: at frame 0 the previous frame is 0 again; at frame 9 of 5 frames it is 4.
int AnimatedComponent::getPreviousFrame() const
{
    const auto previous = getFrame() - 1;
    return previous < 0 ? 0 : juce::jmin (previous, getNumFrames() - 1);
}

// At the last frame the next one is the last again, so stepping stops instead of wrapping.
int AnimatedComponent::getNextFrame() const
{
    const auto next = getFrame() + 1;
    return next < 0 ? 0 : juce::jmin (next, getNumFrames() - 1);
}

// Starting again resets the clock and the blink phase, and the timer restarts at the new interval.
void AnimatedComponent::startAnimation (const Playback& playback, int tickIntervalMs)
{
    mode = playback.mode;
    targetFrame = playback.targetFrame;
    alternateFrame = playback.alternateFrame;
    alternateShown = false;
    firstFrame = playback.firstFrame;
    lastFrame = playback.lastFrame;
    loopLength = playback.loopLength;
    looping = playback.looping;
    frameDurationMs = playback.frameDurationMs;
    startTime = juce::Time::getMillisecondCounter();
    startTimer (juce::jmax (1, tickIntervalMs));
}

void AnimatedComponent::stopAnimation()
{
    // Only a running playback ends, so a second call, or a call before any start, notifies no one.
    if (! isTimerRunning())
        return;

    stopTimer();
    mode = Mode::stopped;
    animationListeners.call ([this] (Listener& l) { l.animationEnded (this); });
}

void AnimatedComponent::animationTick (juce::uint32 nowMs)
{
    // A zero duration or loop length from a widget's settings must not divide by zero: they
    // play as one millisecond per frame and a one-frame loop.
    const auto framesElapsed = [&]
    {
        // Unsigned subtraction stays correct across the counter's wrap: a start at 4294967290 and
        // a now of 10 give 16 ms.
        const auto elapsed = (float) (juce::uint32) (nowMs - startTime);
        // Rounded to the nearest frame: 100 ms at 40 ms a frame is 2.5, which gives 3 frames
        // elapsed.
        return (juce::int64) std::lround (elapsed / (float) juce::jmax (1, frameDurationMs));
    };
    const auto loopStep = [&] (juce::int64 n) { return (int) (n % juce::jmax (1, loopLength)); };

    switch (mode)
    {
        case Mode::setFrameLater:
            // The listeners hear of the end before the target frame is set.
            stopAnimation();
            setFrame (targetFrame);
            break;

        case Mode::blink:
            // Blinking never changes the frame itself; it only flips the flag that
            // isShowingAlternate reads.
            alternateShown = ! alternateShown;
            animationToggled();
            break;

        case Mode::playForward:
        {
            const auto n = framesElapsed();

            // Looping ignores lastFrame and cycles through first to first + loop length - 1.
            // Without looping, e.g. first 2, last 5, 40 ms frames: at 120 ms n is 3, so frame 5;
            // at 160 ms n is 4, past the end, so frame 5 stays and playback ends.
            if (looping)
                setFrame (firstFrame + loopStep (n));
            else if (firstFrame + n <= lastFrame)
                setFrame (firstFrame + (int) n);
            else
            {
                setFrame (lastFrame);
                stopAnimation();
            }
            break;
        }

        case Mode::playBackward:
        {
            const auto n = framesElapsed();

            // This mirrors forward play, counting down from lastFrame toward firstFrame.
            if (looping)
                setFrame (lastFrame - loopStep (n));
            else if (lastFrame - n >= firstFrame)
                setFrame (lastFrame - (int) n);
            else
            {
                setFrame (firstFrame);
                stopAnimation();
            }
            break;
        }

        case Mode::stopped:
        default:
            // A tick in stopped mode only stops the timer and tells no listener.
            stopTimer();
            break;
    }
}
