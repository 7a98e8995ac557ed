/*
 * Derives every rate-dependent field of SampleRateConstants from one sample rate, tuned so that
 * values at 44100 Hz are the reference ones. The constructor and later rate changes both go
 * through setSampleRate.
 */
#include "framework/core/SampleRateConstants.h"

#include <cmath>

namespace
{
    // The exponential's argument and the normaliser of the rate factor; the two differ in the
    // fifth digit, which keeps the factor at 1 within 1e-4 at 44100 Hz rather than exactly 1.
    constexpr double rateFactorExponent = 0.00010258114212350273;
    constexpr double rateFactorNormaliser = 0.00010257588085804681;
}

SampleRateConstants::SampleRateConstants (double rate)
{
    // A refused rate, such as 0 or NaN, leaves the fields at 44100 Hz. That call always succeeds
    // because sampleRate still holds -1.
    if (! setSampleRate (rate))
        (void) setSampleRate (referenceRate);
}

bool SampleRateConstants::setSampleRate (double rate)
{
    if (! std::isfinite (rate) || rate <= 0.0 || rate == sampleRate)
        return false;

    // At 44100 Hz, k = 1 and e = 2(1 - 0.5) = 1; at 88200 Hz, k = 0.5 and e ≈ 0.586.
    const double k = (1.0 / rate) * referenceRate;
    const double e = 2.0 * (1.0 - std::pow (0.5, k));
    // Since e cancels, rateFactor = t·e = (1 - exp(-exponent / rateRatio)) / normaliser, which is
    // about 1.00005 × 44100 / rate.
    const double o = e * rateFactorNormaliser / (1.0 - std::exp (-rateFactorExponent / (rate * (1.0 / referenceRate))));
    const double t = 1.0 / o;

    // Nothing is stored before the checks pass, so a refused rate changes no field.
    sampleRate = rate;
    sampleRateFloat = (float) rate;
    samplePeriod = 1.0 / rate;
    samplePeriodFloat = (float) samplePeriod;
    halfPeriod = 0.5 / rate;
    rateRatio = rate * (1.0 / referenceRate);
    rateRatioFloat = (float) rateRatio;
    smoothing = e;
    rateFactor = t * e;
    smoothingFloat = (float) e;
    rateFactorFloat = (float) rateFactor;
    inverseRatio = k;
    octaveFactor = std::pow (2.0, k) - 1.0;
    octaveFactorSingle = (double) (float) octaveFactor;
    rateCorrection = o;
    rateCorrectionFloat = (float) o;
    rateCorrectionInverse = t;
    rateCorrectionInverseFloat = (float) t;
    smoothingCubed = e * e * e;
    smoothingCubedFloat = (float) smoothingCubed;
    nyquist = rate * 0.5;
    nyquistFloat = (float) nyquist;
    slowStep = e * 0.002;
    slowStepFloat = (float) slowStep;
    mediumStepFloat = (float) (e * 0.005);
    decay1e4 = 1.0 - e * 0.0001;
    decay1e4Float = (float) decay1e4;
    decay3e5 = 1.0 - e * 0.00003;
    decay3e5Float = (float) decay3e5;
    fineStepFloat = (float) (e * 0.0005);
    samplesPerMillisecondFloat = (float) rate * 0.001f;
    samplesPerMillisecond = rate * 0.001;
    slowStepCopy = slowStep;
    slowStepCopyFloat = slowStepFloat;
    return true;
}
