#pragma once

#include "framework/core/SampleRateConstants.h"

#include <vector>

/** The base of the delay stages: turns a left and a right delay time and a stereo spread into
    left and right lengths in samples.

    Spread shortens the left side and lengthens the right one. When the spread exceeds the left
    time, the left side is held at 1 ms and the right side keeps the difference the two sides
    would have had, R - L + 2 spread.
*/
class DelayLine
{
public:
    static constexpr double initialTime = 0.10000000149011612;   // 0.1 as a float, widened

    explicit DelayLine (const SampleRateConstants& constants);
    virtual ~DelayLine() = default;

    DelayLine (const DelayLine&) = delete;
    DelayLine& operator= (const DelayLine&) = delete;

    /** Stores the rate and the maximum length, and recomputes both lengths. The block size is
        not used by the lengths. */
    virtual void prepare (double rate, int blockSize, double maximumSeconds);

    void setLeftTime (double seconds) noexcept                  { leftTime = seconds; }
    void setRightTime (double seconds) noexcept                 { rightTime = seconds; }
    void setSpread (double seconds) noexcept                    { spread = seconds; }
    [[nodiscard]] double getLeftTime() const noexcept           { return leftTime; }
    [[nodiscard]] double getRightTime() const noexcept          { return rightTime; }
    [[nodiscard]] double getSpread() const noexcept             { return spread; }

    /** Each recomputes both lengths after the matching setter. */
    void updateLeftLength() noexcept                            { updateLengths(); }
    void updateRightLength() noexcept                           { updateLengths(); }
    void updateSpread() noexcept                                { updateLengths(); }

    /** Lengths in samples, within 0 .. the maximum. */
    [[nodiscard]] double getLeftLength() const noexcept         { return leftLength; }
    [[nodiscard]] double getRightLength() const noexcept        { return rightLength; }
    [[nodiscard]] int getMaximumLength() const noexcept         { return maximumLength; }
    [[nodiscard]] double getSampleRate() const noexcept         { return sampleRate; }

protected:
    /** Samples kept before the ring so that a read of a sample and its successor needs no wrap
        test. */
    static constexpr int guardSamples = 32;

    void updateLengths() noexcept;

    /** Sizes both rings for the maximum length (allocating only when they must grow), clears
        them and puts the write position at the ring's start. Not for the audio thread. */
    void resetRings();

    const SampleRateConstants& constants;
    double leftTime = initialTime;
    double rightTime = initialTime;
    double leftLength = 0.0;
    double rightLength = 0.0;
    double spread = 0.0;
    int maximumLength = 44100;
    double sampleRate = 44100.0;

    std::vector<float> bufferL, bufferR;
    int capacity = 0;
    int writeIndex = guardSamples;
};
