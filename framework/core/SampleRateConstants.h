#pragma once

/** Constants derived from the sample rate, computed once per rate change and shared read-only by
    the plug-in frame and the DSP (which keeps a reference to the plug-in's record).

    Smoothing and decay rates throughout the DSP are tuned at 44100 Hz; `rateFactor` (about
    44100 / rate) and `smoothing` scale them so that times in seconds stay the same at any rate.
    Holders get a const reference: only the owner calls setSampleRate.
*/
class SampleRateConstants
{
public:
    /** Computes every field for the given rate (44100 Hz by default). */
    explicit SampleRateConstants (double rate = referenceRate);

    /** Recomputes every field. False, with nothing changed, when the rate equals the stored one or
        is not a usable rate (not a number, infinite, zero or negative). */
    [[nodiscard]] bool setSampleRate (double rate);

    static constexpr double referenceRate = 44100.0;

    /** The lowest rate the plug-in runs at, the lowest hosts offer. The colour stage's tone band
        sits at a fixed 2 kHz: at 8 kHz it is half the Nyquist limit, while below 4 kHz it passes
        that limit and its filter stops being stable. Every filter whose corner follows a
        parameter keeps that corner below the Nyquist limit itself. */
    static constexpr double lowestRate = 8000.0;

    /** The highest rate the plug-in runs at: its buffers and its preparation time grow with the
        rate, and a host asking for far more would get gigabytes and seconds of waiting. */
    static constexpr double highestRate = 384000.0;

    /** True for a rate from lowestRate to highestRate; false for any other, and for infinities and
        not a number. A plug-in refuses to run at a rate this refuses. */
    [[nodiscard]] static constexpr bool isSupportedRate (double rate) noexcept
    {
        return rate >= lowestRate && rate <= highestRate;
    }

    double sampleRate = -1.0;
    float sampleRateFloat = -1.0f;
    double samplePeriod = 0.0;
    float samplePeriodFloat = 0.0f;
    double halfPeriod = 0.0;
    double rateRatio = 0.0;                 ///< rate / 44100
    float rateRatioFloat = 0.0f;
    double smoothing = 0.0;                 ///< e = 2 (1 - 0.5^(44100 / rate))
    double rateFactor = 0.0;                ///< e x t, about 44100 / rate
    float smoothingFloat = 0.0f;
    float rateFactorFloat = 0.0f;
    double inverseRatio = 0.0;              ///< 44100 / rate
    double octaveFactor = 0.0;              ///< 2^(44100 / rate) - 1
    double octaveFactorSingle = 0.0;        ///< the same through single precision
    double rateCorrection = 0.0;            ///< o
    float rateCorrectionFloat = 0.0f;
    double rateCorrectionInverse = 0.0;     ///< t = 1 / o
    float rateCorrectionInverseFloat = 0.0f;
    double smoothingCubed = 0.0;
    float smoothingCubedFloat = 0.0f;
    double nyquist = 0.0;
    float nyquistFloat = 0.0f;
    double slowStep = 0.0;                  ///< e x 0.002
    float slowStepFloat = 0.0f;
    float mediumStepFloat = 0.0f;           ///< e x 0.005
    double decay1e4 = 0.0;                  ///< 1 - e x 1e-4
    float decay1e4Float = 0.0f;
    double decay3e5 = 0.0;                  ///< 1 - e x 3e-5
    float decay3e5Float = 0.0f;
    float fineStepFloat = 0.0f;             ///< e x 0.0005
    float samplesPerMillisecondFloat = 0.0f;
    double samplesPerMillisecond = 0.0;
    double slowStepCopy = 0.0;
    float slowStepCopyFloat = 0.0f;
};
