#pragma once

#include "effect/dsp/ParameterSmoother.h"
#include "framework/core/SampleRateConstants.h"

#include <array>

#if defined (__x86_64__)
 #define VORNAXEL_DECIMATOR_WIDE 1
#else
 #define VORNAXEL_DECIMATOR_WIDE 0
#endif
#include <cstdint>
#include <utility>
#include <vector>

/** The lo-fi stage: samples a stereo signal at a lower rate, quantises the held values with a
    little dither, and rebuilds the stepped signal from band-limited steps so the steps do not
    alias at the host rate.

    Held values come from a 32-tap windowed-sinc interpolator at the exact hold instant, so they
    lag the input by about 16 samples; each step is then spread over 33 samples by the residual
    table, at the host rate, or at the held rate with the images filter on (which also removes
    the images of the lower rate). The whole stage lags its input by about 23 samples.

    The stage keeps its own sample-rate constants and gates itself: after about 0.6 s of input
    below -96 dB it outputs exact zeros until input returns.

    Construction and prepare may allocate; everything else is free of allocation, locks and
    system calls. The interpolation kernel is built once per process and shared by every
    instance.
*/
class Decimator
{
public:
    static constexpr int kernelTaps = 32;
    static constexpr int kernelPhases = 16384;          ///< kernel entries per sample
    static constexpr int kernelSize = kernelTaps * kernelPhases;
    static constexpr int historyLength = 32;            ///< frames in each input ring and steps in the step ring
    static constexpr double residualEnd = 4227.0;       ///< residual positions stop here, where the residual is 0
    static constexpr double levelsOff = 65537.0;        ///< quantisation levels that leave the held values alone
    static constexpr double lowestFrequency = 1.0;

    /** Set up for 44100 Hz, holding at 44100 Hz, no quantisation, images filter off. */
    Decimator();

    Decimator (const Decimator&) = delete;
    Decimator& operator= (const Decimator&) = delete;

    /** Takes the host's rate and starts from silence: clears the rings, the held values, the
        hold phase, the dither and the activity, and re-derives the hold clock from the stored
        frequency. The settings are kept. */
    void prepare (double sampleRate);

    /** The frequency at which values are held, in Hz. It is kept between lowestFrequency and the
        host's rate: above the host's rate the hold clock would fall behind the samples. The
        requested value is stored, so a later prepare at a higher rate can honour it. */
    void setRate (double hz) noexcept;

    /** Stretches the band-limited steps to the held rate; re-derives the hold clock. */
    void setImagesFilter (bool on) noexcept;

    /** 2^bits - 1 levels over -1..1; more than 65536 leaves the values alone, exactly 1 gives a
        0/1 quantiser, and fewer than 1 a sign quantiser (-1, 0 or +1). */
    void setQuantisationLevels (double levels) noexcept         { quantisationLevels = levels; }

    /** In place; n samples per side. */
    void process (float* left, float* right, int n) noexcept;

    [[nodiscard]] double getHoldPeriod() const noexcept         { return holdPeriod; }
    [[nodiscard]] double getKernelStep() const noexcept         { return kernelStep; }
    [[nodiscard]] double getSampleRate() const noexcept         { return constants.sampleRate; }
    [[nodiscard]] bool isActive() const noexcept                { return activeLeft || activeRight; }

    /** The interpolation kernel, built on first use and shared by every instance. It is kept
        phase by phase, so that the taps of one hold lie together: tap j at fraction f is entry
        kernelTaps * int (kernelPhases * f) + j. */
    [[nodiscard]] static const std::vector<double>& getKernel();

    /** The band-limited step residual at a position in 1/128 sample (0..residualEnd), linearly
        interpolated. */
    [[nodiscard]] static double residualAt (double position) noexcept;

private:
    /** The newest input is passed as well as stored, to be read without waiting on the store. */
    void holdNewValue (double fraction, double dither, double newestLeft, double newestRight) noexcept;
    /** The residuals of the recorded steps at their positions, left and right; moves every
        position on by the kernel step. */
    [[nodiscard]] std::pair<double, double> sumResiduals() noexcept;
   #if VORNAXEL_DECIMATOR_WIDE
    [[nodiscard]] std::pair<double, double> sumResidualsWide() noexcept;
    void recordStepWide (double stepLeft, double stepRight, double position) noexcept;
   #endif
    [[nodiscard]] double quantise (double value, double dither) const noexcept;
    [[nodiscard]] double nextDither() noexcept;
    void updateActivity (float left, float right) noexcept;
    void clearRings() noexcept;

    SampleRateConstants constants;
    ParameterSmoother smoother { constants };
    const double* kernel;

    // The input of each side, stored twice over so that 32 consecutive entries can be read
    // without a wrap: the interpolator's history and the dry signal.
    std::array<double, 2 * historyLength> inputLeft {}, inputRight {};
    int inputPosition = 0;

    double targetFrequency = 44100.0;
    double ratio = 1.0;
    double holdPeriod = 1.0;
    bool imagesFilter = false;
    double kernelStep = 128.0;
    double quantisationLevels = levelsOff;
    double holdPhase = 0.0;

    double heldLeft = 0.0, heldRight = 0.0;
    // The steps of each side and where each has got to in the residual, side by side so the
    // sum over them runs in vector lanes.
    std::array<double, historyLength> stepsLeft {}, stepsRight {};
    std::array<double, historyLength> residualPositions {};
    int stepPosition = 0;

    static constexpr std::uint32_t initialDitherX = 0x67452301u, initialDitherY = 0xEFCDAB89u;
    std::uint32_t ditherX = initialDitherX, ditherY = initialDitherY;

    bool activeLeft = false, activeRight = false;
    double envelopeLeft = 0.0, envelopeRight = 0.0;
    double envelopeDecay = 1.0;
    double tailTimer = 0.0;
};
