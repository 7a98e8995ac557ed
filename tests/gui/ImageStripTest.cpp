/*
 * Tests for splitting an image into equal-height frames, for how a strip widget maps proportions,
 * steps and draws to those frames, and for clock-driven animation playback. Helpers make blank
 * images or colour-coded strips; the drawing tests read a pixel back and decode it to the frame
 * number that was drawn. The Player helper starts an animation on a ten-frame strip and ticks it
 * at chosen offsets from the recorded start time, so the results never depend on how fast the test
 * runs.
 */
#include "gui/skin/ImageStripComponent.h"
#include "tools/skin/SkinMaker.h"

#include <gtest/gtest.h>

namespace
{
    // Cleared to transparent, so any pixel a draw leaves untouched reads alpha 0, which the
    // empty-strip test relies on.
    juce::Image blank (int w, int h)
    {
        return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    }

    // Describes a strip by frame size and count and hands it to SkinMaker::drawImage;
    // SkinMaker::frameFromCodeColour later turns a drawn pixel back into its frame number.
    juce::Image codeStrip (int frameWidth, int frameHeight, int frames)
    {
        juce::XmlElement e ("Frames");
        e.setAttribute ("w", frameWidth);
        e.setAttribute ("h", frameHeight);
        e.setAttribute ("frames", frames);
        return SkinMaker::drawImage (e);
    }

    /** Counts frameChanged calls. */
    struct StripWidget : public ImageStripComponent
    {
        void frameChanged() override { ++changes; }
        int changes = 0;
    };
}

// Either path separator ends the folder part, so underscores in folder names never count. A
// missing, zero, negative or non-numeric suffix gives 1, and a number too large for int saturates
// at its maximum.
TEST (ImageStrip, FrameCountComesFromTheNumberAfterTheLastUnderscoreOfTheFileName)
{
    const std::pair<const char*, int> cases[] = {
        { "knob_64.png", 64 },       { "button_2.png", 2 },      { "background.png", 1 },
        { "led_0.png", 1 },          { "meter64.png", 1 },       { "knob_64", 64 },
        { "a_b12.png", 1 },          { "strips/knob_16.png", 16 }, { "strips\\knob_16.png", 16 },
        { "my_folder_8/knob.png", 1 }, { "my_folder_8\\knob.png", 1 }, { "knob_7.tar.png", 1 },
        { "x_3.v2.png", 3 },         { "", 1 },                  { "_5", 5 },
        { ".png", 1 },               { "knob_-4.png", 1 },       { "knob_99999999999999.png", std::numeric_limits<int>::max() },
    };

    for (const auto& [name, count] : cases)
        EXPECT_EQ (ImageStrip::frameCountFromName (name), count) << name;
}

// Frame height is the integer quotient of rows by frames, and the frame count is capped at the row
// count: 1005 / 10 leaves 5 spare rows, and 4 rows named as 64 frames give 4 frames of 1 row.
TEST (ImageStrip, FramesDivideTheHeightAndNeverOutnumberItsRows)
{
    struct Case { int height, count, frames, frameHeight; };
    const Case cases[] = {
        { 1000, 10, 10, 100 },
        { 1005, 10, 10, 100 },   // the last 5 rows are never shown
        { 4, 64, 4, 1 },         // more frames named than the image has rows
        { 10, 1, 1, 10 },
    };

    for (const auto& c : cases)
    {
        ImageStrip strip;
        EXPECT_TRUE (strip.setImage (blank (100, c.height), c.count));
        EXPECT_EQ (strip.getNumFrames(), c.frames) << c.height << " " << c.count;
        EXPECT_EQ (strip.getFrameWidth(), 100);
        EXPECT_EQ (strip.getFrameHeight(), c.frameHeight);
    }

    ImageStrip strip;
    const auto image = blank (10, 20);
    EXPECT_TRUE (strip.setImage (image, 2));
    // setImage reports whether anything changed: the same image and count a second time return
    // false, while a null image clears the strip back to zero frames and zero height.
    EXPECT_FALSE (strip.setImage (image, 2));
    EXPECT_TRUE (strip.setImage ({}, 2));
    EXPECT_FALSE (strip.hasImage());
    EXPECT_EQ (strip.getNumFrames(), 0);
    EXPECT_EQ (strip.getFrameHeight(), 0);
}

TEST (ImageStripComponent, ProportionsAndStepsStayInsideTheStrip)
{
    StripWidget widget;
    // The strip is built in an immediately invoked lambda; ASSERT stops the test rather than
    // checking proportions against an empty widget.
    ASSERT_TRUE (widget.setStrip ([]
    {
        ImageStrip s;
        s.setImage (blank (4, 64), 64);
        return s;
    }()));

    // The widget scales by the last index, 63, and rounds: 0.5 × 63 = 31.5 gives 32. Values
    // outside 0..1 clamp to the ends, and NaN lands on frame 0.
    const std::pair<float, int> proportions[] = {
        { 0.5f, 32 }, { 1.7f, 63 }, { -1.0f, 0 }, { 1.0f, 63 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    for (const auto& [x, frame] : proportions)
    {
        widget.setFrameFromProportion (x);
        EXPECT_EQ (widget.getFrame(), frame) << x;
    }

    // Stepping never wraps: next from the last frame stays 63, and a negative frame clamps to 0,
    // where previous stays 0 and a forward step gives 1.
    widget.setFrame (63);
    EXPECT_EQ (widget.getNextFrame(), 63);
    widget.setFrame (-5);
    EXPECT_EQ (widget.getFrame(), 0);
    EXPECT_EQ (widget.getPreviousFrame(), 0);
    EXPECT_EQ (widget.getStepForwardFrame(), 1);

    widget.changes = 0;
    // setFrame returns true and calls frameChanged only when the frame actually moves.
    EXPECT_FALSE (widget.setFrame (0));
    EXPECT_EQ (widget.changes, 0);
    EXPECT_TRUE (widget.setFrame (5));
    EXPECT_EQ (widget.changes, 1);

    // The base scales by the frame count, not count - 1, and leaves clamping to setFrame.
    EXPECT_TRUE (widget.AnimatedComponent::setFrameFromProportion (0.5f));
    // 0.5 × 64 = 32, the same frame the derived class reached by rounding 31.5.
    EXPECT_EQ (widget.getFrame(), 32);
}

TEST (ImageStripComponent, OneFrameAndEmptyStripsDrawSensibly)
{
    StripWidget empty;
    // With no frames, a proportion changes nothing and the frame stays 0.
    EXPECT_FALSE (empty.setFrameFromProportion (0.7f));
    EXPECT_EQ (empty.getFrame(), 0);
    EXPECT_EQ (empty.getNumFrames(), 0);

    auto canvas = blank (20, 10);
    {
        juce::Graphics g (canvas);
        empty.drawFrame (g);
    }
    EXPECT_EQ (canvas.getPixelAt (5, 5).getAlpha(), 0);

    StripWidget single;
    ImageStrip strip;
    strip.setImage (codeStrip (20, 10, 1), 1);
    single.setStrip (strip);
    // With one frame the last index is 0, so any proportion and any step stay on frame 0.
    single.setFrameFromProportion (0.9f);
    EXPECT_EQ (single.getFrame(), 0);
    EXPECT_EQ (single.getNextFrame(), 0);
}

TEST (ImageStripComponent, DrawsTheFrameShownAndTheAlternateWhileBlinking)
{
    StripWidget widget;
    ImageStrip strip;
    strip.setImage (codeStrip (20, 10, 8), 8);
    widget.setStrip (strip);

    // Renders the current frame onto a fresh canvas the size of one frame and decodes its centre
    // pixel.
    const auto drawn = [&widget]
    {
        auto canvas = blank (20, 10);
        juce::Graphics g (canvas);
        widget.drawFrame (g);
        return SkinMaker::frameFromCodeColour (canvas.getPixelAt (10, 5));
    };

    for (const int frame : { 0, 3, 7 })
    {
        widget.setFrame (frame);
        EXPECT_EQ (drawn(), frame);
    }

    AnimatedComponent::Playback blink;
    blink.mode = AnimatedComponent::Mode::blink;
    blink.alternateFrame = 2;
    // In blink mode successive ticks alternate between the alternate frame, shown first, and the
    // frame that was current, here 7.
    widget.startAnimation (blink, 1000);
    widget.animationTick (juce::Time::getMillisecondCounter());
    EXPECT_EQ (drawn(), 2);
    widget.animationTick (juce::Time::getMillisecondCounter());
    EXPECT_EQ (drawn(), 7);
    widget.stopAnimation();
}

namespace
{
    struct EndCounter : public AnimatedComponent::Listener
    {
        void animationEnded (AnimatedComponent*) override { ++ends; }
        int ends = 0;
    };

    /** A ten-frame strip widget playing with the given settings, ticked at chosen times. */
    struct Player
    {
        // The start time is read after startAnimation so that tickAt offsets are measured from the
        // moment playback began.
        explicit Player (AnimatedComponent::Playback playback)
        {
            ImageStrip strip;
            strip.setImage (blank (1, 10), 10);
            widget.setStrip (strip);
            widget.addAnimationListener (&ends);
            widget.startAnimation (playback, 1000);
            start = widget.getStartTime();
        }

        ~Player() { widget.stopTimer(); }

        int tickAt (juce::uint32 ms)
        {
            widget.animationTick (start + ms);
            return widget.getFrame();
        }

        StripWidget widget;
        EndCounter ends;
        juce::uint32 start = 0;
    };

    // Defaults give a non-looping playback with a one-frame loop length.
    AnimatedComponent::Playback play (AnimatedComponent::Mode mode, int first, int last, int duration,
                                      bool looping = false, int loopLength = 1)
    {
        AnimatedComponent::Playback p;
        p.mode = mode;
        p.firstFrame = first;
        p.lastFrame = last;
        p.frameDurationMs = duration;
        p.looping = looping;
        p.loopLength = loopLength;
        return p;
    }
}

TEST (AnimatedComponent, PlaybackFollowsTheClock)
{
    using M = AnimatedComponent::Mode;

    struct Case { const char* what; AnimatedComponent::Playback playback; juce::uint32 tickMs; int frame; bool stopped; };
    // Worked cases at 40 ms per frame: 200 ms is 5 steps, so frame 5; 420 ms is 10 steps from 0,
    // past 9, so playback stops on 9. Looping from 2 with length 4 takes 5 mod 4 = 1 step, giving
    // 3. Backward from 9, 80 ms gives 7, 320 ms overshoots 3 and stops there, and a length-3 loop
    // at 160 ms takes 4 mod 3 = 1 step, giving 8.
    const Case cases[] = {
        { "forward, midway",         play (M::playForward, 0, 9, 40), 200, 5, false },
        { "forward, past the end",   play (M::playForward, 0, 9, 40), 420, 9, true },
        { "forward, looping",        play (M::playForward, 2, 9, 40, true, 4), 200, 3, false },
        { "backward, at the first",  play (M::playBackward, 3, 9, 40), 320, 3, true },
        { "backward, midway",        play (M::playBackward, 3, 9, 40), 80, 7, false },
        { "backward, looping",       play (M::playBackward, 0, 9, 40, true, 3), 160, 8, false },
        // Durations and loop lengths of 0 play as 1 ms and a one-frame loop.
        { "zero duration",           play (M::playForward, 0, 9, 0), 5, 5, false },
        { "zero loop length",        play (M::playForward, 4, 9, 10, true, 0), 70, 4, false },
        { "first equals last",       play (M::playForward, 6, 6, 10), 0, 6, false },
    };

    for (const auto& c : cases)
    {
        Player player (c.playback);
        EXPECT_EQ (player.tickAt (c.tickMs), c.frame) << c.what;
        // A finished playback stops its timer, tells the listener exactly once and reports the
        // stopped mode.
        EXPECT_EQ (player.widget.isTimerRunning(), ! c.stopped) << c.what;
        EXPECT_EQ (player.ends.ends, c.stopped ? 1 : 0) << c.what;
        EXPECT_EQ (player.widget.getMode() == M::stopped, c.stopped) << c.what;
    }
}

TEST (AnimatedComponent, SetFrameLaterStopsFirstAndStoppingTwiceTellsNobody)
{
    AnimatedComponent::Playback later;
    later.mode = AnimatedComponent::Mode::setFrameLater;
    later.targetFrame = 4;

    Player player (later);
    // The first tick jumps to the target frame and ends the playback.
    EXPECT_EQ (player.tickAt (1), 4);
    EXPECT_FALSE (player.widget.isTimerRunning());
    EXPECT_EQ (player.ends.ends, 1);

    // Stopping an animation that has already ended sends no second notification.
    player.widget.stopAnimation();
    EXPECT_EQ (player.ends.ends, 1);
}
