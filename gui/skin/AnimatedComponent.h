#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The frame logic every frame-showing widget shares, with timed playback: a jump to a frame a
    tick later, blinking between the frame and an alternate one, and playing a range of frames
    forward or backward against the clock, once or looping. The frame shown follows the clock,
    not the number of ticks, so a late tick skips frames rather than slowing down.

    The base shows no frames; ImageStripComponent gives it a strip. Message thread only. */
class AnimatedComponent : public juce::Timer
{
public:
    enum class Mode
    {
        stopped = 0,
        setFrameLater = 1,
        blink = 2,
        playForward = 3,
        playBackward = 4
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Playback stopped by itself or through stopAnimation. */
        virtual void animationEnded (AnimatedComponent* animated) = 0;
    };

    /** What startAnimation runs. Frame durations and loop lengths below 1 count as 1. */
    struct Playback
    {
        Mode mode = Mode::stopped;
        int targetFrame = 0;        ///< setFrameLater
        int alternateFrame = 0;     ///< blink
        int firstFrame = 0;         ///< play...
        int lastFrame = 0;
        int loopLength = 1;
        bool looping = false;
        int frameDurationMs = 40;
    };

    AnimatedComponent() = default;
    ~AnimatedComponent() override;

    void timerCallback() override;

    /** The frame for a proportion: round (frame count * x), halves up, x not clamped. */
    virtual bool setFrameFromProportion (float proportion);
    /** True when the frame changed. */
    virtual bool setFrame (int frame);
    [[nodiscard]] virtual int getFrame() const;
    [[nodiscard]] virtual int getNumFrames() const;
    [[nodiscard]] virtual int getPreviousFrame() const;
    [[nodiscard]] virtual int getNextFrame() const;
    /** The frames a step back or forward goes to; widgets with another stepping order change them. */
    [[nodiscard]] virtual int getStepBackFrame() const     { return getPreviousFrame(); }
    [[nodiscard]] virtual int getStepForwardFrame() const  { return getNextFrame(); }
    /** Blinking flipped the frame shown; widgets repaint here. */
    virtual void animationToggled() {}

    /** Sets the playback up and starts the timer at the tick interval (at least 1 ms). */
    void startAnimation (const Playback& playback, int tickIntervalMs);

    /** When running: stops the timer, the mode becomes stopped, and the listeners hear of it,
        the last added first. Otherwise nothing. */
    void stopAnimation();

    /** One playback step at the given millisecond counter value; the timer calls it with now. */
    void animationTick (juce::uint32 nowMs);

    void addAnimationListener (Listener* listener)     { animationListeners.add (listener); }
    void removeAnimationListener (Listener* listener)  { animationListeners.remove (listener); }

    [[nodiscard]] Mode getMode() const noexcept            { return mode; }
    [[nodiscard]] bool isShowingAlternate() const noexcept { return mode == Mode::blink && alternateShown; }
    [[nodiscard]] int getAlternateFrame() const noexcept   { return alternateFrame; }
    /** The millisecond counter value the playback started at. */
    [[nodiscard]] juce::uint32 getStartTime() const noexcept { return startTime; }

private:
    juce::ListenerList<Listener> animationListeners;
    Mode mode = Mode::stopped;
    int targetFrame = 0;
    int alternateFrame = 0;
    bool alternateShown = false;
    int firstFrame = 0;
    int lastFrame = 0;
    int loopLength = 0;
    bool looping = false;
    juce::uint32 startTime = 0;
    int frameDurationMs = 0;
};
