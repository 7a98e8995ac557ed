#include "effect/dsp/Decimator.h"

#include "effect/dsp/StepResidualTable.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    constexpr int kernelCentre = Decimator::kernelSize / 2 - 1;
    constexpr double residualPointsPerSample = 128.0;
    constexpr int dryTap = Decimator::historyLength - 24;     // the input 24 samples back

    constexpr float activityThreshold = 1.52587e-5f;
    constexpr double quietThreshold = 1.5258699932019226e-5;
    constexpr double envelopeDecayBase = 4.0e-4;
    constexpr double tailSeconds = 0.0;

    constexpr float ditherScale = 4.656612873077393e-10f;      // 2^-31

    constexpr int gainLane = 0;
    constexpr int mixLane = 2;

    static_assert (stepResidualTable.size() > (size_t) Decimator::residualEnd + 1,
                   "the residual is read one entry past its last position");

    std::vector<double> buildSincTable()
    {
        std::vector<double> k ((size_t) Decimator::kernelSize);
        const double n = (double) (Decimator::kernelSize - 1);

        for (int i = 0; i < Decimator::kernelSize - 1; ++i)
        {
            const double a = (double) (i - kernelCentre);
            const double x = pi * a / Decimator::kernelPhases;
            const double sinc = i == kernelCentre ? 1.0 : std::sin (x) / x;
            const double w = 2.0 * pi * i / n;
            const double window = 0.35875 - 0.48829 * std::cos (w) + 0.14128 * std::cos (2.0 * w)
                                - 0.01168 * std::cos (3.0 * w);
            k[(size_t) i] = sinc * window;
        }

        k.back() = 0.0;
        return k;
    }
}

const std::vector<double>& Decimator::getKernel()
{
    static const std::vector<double> kernel = buildSincTable();
    return kernel;
}

double Decimator::residualAt (double position) noexcept
{
    const auto i = (size_t) position;
    const double t = position - (double) i;
    return stepResidualTable[i] + t * (stepResidualTable[i + 1] - stepResidualTable[i]);
}

Decimator::Decimator()
    : kernel (getKernel().data())
{
    smoother.setTargets (1.0f, 0.0f, 1.0f, 0.0f);
    prepare (SampleRateConstants::referenceRate);
}

void Decimator::prepare (double sampleRate)
{
    (void) constants.setSampleRate (sampleRate);

    inputPosition = 0;
    envelopeDecay = 1.0 - constants.rateFactor * envelopeDecayBase;
    smoother.reset();
    smoother.jump();
    clearRings();
    setRate (targetFrequency);
}

void Decimator::clearRings() noexcept
{
    inputRing.fill ({});
    dryLeft.fill (0.0);
    dryRight.fill (0.0);
    steps.fill ({});
    residualPositions.fill (0.0);
}

void Decimator::setRate (double hz) noexcept
{
    targetFrequency = hz;

    const double rate = constants.sampleRate;
    const double held = hz > lowestFrequency ? std::min (hz, rate) : lowestFrequency;

    ratio = held / rate;
    holdPeriod = 1.0 / ratio;
    kernelStep = imagesFilter ? std::max (residualPointsPerSample * ratio, 1.0) : residualPointsPerSample;
}

void Decimator::setImagesFilter (bool on) noexcept
{
    imagesFilter = on;
    setRate (targetFrequency);
}

double Decimator::nextDither() noexcept
{
    const auto previous = ditherY;
    ditherX ^= ditherY;
    ditherY = ditherX + previous;
    return (double) ((float) (std::int32_t) previous * ditherScale);
}

double Decimator::quantise (double value, double dither) const noexcept
{
    const double levels = quantisationLevels;

    if (! (levels <= 65536.0))
        return value;

    // Fewer than one level leaves no grid to round to: keep the sign.
    if (levels < 1.0)
        return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);

    if (levels == 1.0)
        return std::clamp (std::trunc (value + 0.25 * dither + 0.5), 0.0, 1.0);

    const double scale = levels * 0.5;
    return std::clamp (std::trunc ((value + dither * 0.5 / levels) * scale + 0.5) / scale, -1.0, 1.0);
}

void Decimator::holdNewValue (double fraction, double dither) noexcept
{
    const int phase = std::min ((int) (fraction * kernelPhases), kernelPhases - 1);
    const double* taps = kernel + phase;
    const Frame* frames = inputRing.data() + inputPosition;

    double left = 0.0, right = 0.0;

    for (int j = 0; j < kernelTaps; ++j)
    {
        const double k = taps[j * kernelPhases];
        left += k * frames[j].left;
        right += k * frames[j].right;
    }

    const double gain = smoother[gainLane];
    const double quantisedLeft = quantise (gain * left, dither);
    const double quantisedRight = quantise (gain * right, dither);

    steps[(size_t) stepPosition] = { quantisedLeft - heldLeft, quantisedRight - heldRight };
    residualPositions[(size_t) stepPosition] = fraction * kernelStep;
    stepPosition = (stepPosition + 1) % historyLength;

    heldLeft = quantisedLeft;
    heldRight = quantisedRight;
}

void Decimator::updateActivity (float left, float right) noexcept
{
    if (std::abs (left) > activityThreshold)
    {
        activeLeft = true;
        envelopeLeft = 1.0;
        tailTimer = 0.0;
    }

    if (std::abs (right) > activityThreshold)
    {
        activeRight = true;
        envelopeRight = 1.0;
        tailTimer = 0.0;
    }

    envelopeLeft *= envelopeDecay;
    envelopeRight *= envelopeDecay;

    if (envelopeLeft < quietThreshold && envelopeRight < quietThreshold)
    {
        tailTimer += constants.samplePeriod;

        if (tailTimer >= tailSeconds)
            activeLeft = activeRight = false;
    }
}

void Decimator::process (float* left, float* right, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float inLeft = left[i], inRight = right[i];

        updateActivity (inLeft, inRight);
        smoother.advance();

        const auto p = (size_t) inputPosition;
        inputRing[p] = inputRing[p + historyLength] = { (double) inLeft, (double) inRight };
        dryLeft[p] = dryLeft[p + historyLength] = (double) inLeft;
        dryRight[p] = dryRight[p + historyLength] = (double) inRight;

        if (! isActive())
        {
            left[i] = right[i] = 0.0f;
        }
        else
        {
            const double dither = nextDither();

            // The hold instant lies 1 - phase samples before this one; the period is at least
            // one sample, so the phase never goes below 0 and the fraction stays in 0..1.
            const double previousPhase = holdPhase;
            holdPhase = previousPhase - 1.0;

            if (holdPhase < 0.0)
            {
                double fraction = 1.0 - previousPhase;
                if (fraction >= 1.0)
                    fraction -= 1.0;

                holdPhase = previousPhase + holdPeriod - 1.0;
                holdNewValue (fraction, dither);
            }

            double wetLeft = heldLeft, wetRight = heldRight;

            for (size_t e = 0; e < (size_t) historyLength; ++e)
            {
                const double residual = residualAt (residualPositions[e]);
                wetLeft += residual * steps[e].left;
                wetRight += residual * steps[e].right;
                residualPositions[e] = std::min (residualPositions[e] + kernelStep, residualEnd);
            }

            const double mix = smoother[mixLane];
            const double dryL = dryLeft[p + dryTap], dryR = dryRight[p + dryTap];
            left[i] = (float) (dryL + (wetLeft - dryL) * mix);
            right[i] = (float) (dryR + (wetRight - dryR) * mix);
        }

        inputPosition = (inputPosition + 1) % historyLength;
    }
}
