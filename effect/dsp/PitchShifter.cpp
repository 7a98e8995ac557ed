/*
 * Processes a sample by writing both ring copies, stepping the two clock phases, restarting the
 * silent head when a phase wraps, setting the cross-fade gains, advancing both offsets by speed
 * and reading both heads before moving the write position. headFlag, flipped once the fade after
 * phaseA's wrap ends, says which head is heard.
 */
#include "effect/dsp/PitchShifter.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float twoPi = 6.2831855f;
    constexpr float halfTurn = 3.1415927f;
    constexpr float quarterTurn = 1.5707964f;
    constexpr float centsToOctaves = 0.00083333335f;
    constexpr float lengthFloat = (float) PitchShifter::ringLength;
}

PitchShifter::PitchShifter (const SampleRateConstants& c)
    : constants (c),
      ring ((size_t) (2 * ringLength), 0.0f),
      phaseB (halfTurn),
      fadeRegion (0.15f * halfTurn)
{
    setDepth (depthCents);
    setWobbleRate (wobbleHz);
}

void PitchShifter::setDepth (float cents) noexcept
{
    depthCents = cents;
    // 100 cents gives 2^(1/12) - 1 ≈ 0.0595, so a head reads 0.0595 samples further back after
    // each sample; 0 cents gives 0.
    speed = std::exp2 (cents * centsToOctaves) - 1.0f;
}

void PitchShifter::setWobbleRate (float hz) noexcept
{
    wobbleHz = hz;
    phaseIncrement = twoPi * hz * constants.samplePeriodFloat;
}

void PitchShifter::sampleRateChanged() noexcept
{
    setDepth (depthCents);
    setWobbleRate (wobbleHz);
}

void PitchShifter::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    phaseA = 0.0f;
    phaseB = halfTurn;
    headFlag = false;
    wrapped = false;
    offsetA = offsetB = 0.0f;
    writePosition = 0;
    sampleRateChanged();
}

float PitchShifter::advanceOffset (float offset) const noexcept
{
    offset += speed;

    if (offset >= lengthFloat)
        offset -= lengthFloat;
    else if (offset < 0.0f)
        offset += lengthFloat;

    return offset;
}

float PitchShifter::readHead (float offset) const noexcept
{
    // Offset 0 reads the previous sample. An offset within a sample of the ring's length would
    // reach before the first entry; the same point one ring further on holds the same samples.
    float r = (float) (ringLength + writePosition) - offset;
    if (r < 1.0f)
        r += lengthFloat;

    // With writePosition 10 and offset 0.25, r = 19209.75: 0.25 of ring[19208] and 0.75 of
    // ring[19209], the copies of entries 8 and 9.
    const auto i = (size_t) r;
    const float t = r - (float) i;
    return (1.0f - t) * ring[i - 1] + t * ring[i];
}

float PitchShifter::processSample (float x) noexcept
{
    ring[(size_t) writePosition] = x;
    ring[(size_t) (writePosition + ringLength)] = x;

    phaseA += phaseIncrement;
    phaseB += phaseIncrement;

    if (phaseA >= twoPi)
    {
        phaseA -= twoPi;
        wrapped = true;

        if (! headFlag)
            offsetB = 0.0f;
    }

    if (phaseB >= twoPi)
    {
        // Set from phaseA so that the two clocks stay half a turn apart.
        phaseB = phaseA - halfTurn;

        if (headFlag)
            offsetA = 0.0f;
    }

    float c = 1.0f;

    if (phaseA >= fadeRegion)
    {
        // Flipped only after the fade, when c is back at 1, so the head just faded in keeps full
        // gain.
        if (wrapped)
        {
            wrapped = false;
            headFlag = ! headFlag;
        }
    }
    else
    {
        // Falls from 1 to 0 over the fade; a 0.15 pi region at 17 Hz and a rate of 48000 lasts
        // about 212 samples.
        c = std::cos ((quarterTurn / fadeRegion) * phaseA);
    }

    const float gainA = headFlag ? 1.0f - c : c;
    const float gainB = headFlag ? c : 1.0f - c;

    offsetA = advanceOffset (offsetA);
    offsetB = advanceOffset (offsetB);

    const float sampleA = readHead (offsetA);
    const float sampleB = readHead (offsetB);

    if (++writePosition >= ringLength)
        writePosition = 0;

    return sampleB * gainB + sampleA * gainA;
}

void PitchShifter::process (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        samples[i] = processSample (samples[i]);
}
