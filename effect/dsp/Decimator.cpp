#include "effect/dsp/Decimator.h"

#include "effect/dsp/SimdLanes.h"
#include "effect/dsp/StepResidualTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if VORNAXEL_DECIMATOR_WIDE
 #include <immintrin.h>
#endif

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

    /** The windowed sinc, 16384 points per sample, stored phase by phase: entry i of the sinc
        (tap i / 16384 at phase i % 16384) goes to 32 * phase + tap. */
    /** std::trunc without the library call the baseline instruction set needs for it. Values
        too large for a whole-number conversion are whole already (or not numbers). */
    inline double truncate (double x) noexcept
    {
        return std::abs (x) < 4.0e15 ? (double) (long long) x : x;
    }

    /** The kernel's taps against the history of each side, whose first entry is the newest
        input. Four partial sums per side in the lanes of a vector, so the additions do not wait
        on one another: lane q sums the taps j with j % 4 = q. The newest input comes from the
        caller rather than from the history, where it has just been written: a wide read of a
        fresh narrow write would wait for the write to reach the cache. */
    [[gnu::always_inline]] inline std::pair<double, double> interpolate (const double* taps, const double* left, const double* right,
                                                                        double newestLeft, double newestRight) noexcept
    {
        using SimdLanes::Double4;
        Double4 t;
        std::memcpy (&t, taps, sizeof (t));
        auto sumLeft = t * Double4 { newestLeft, left[1], left[2], left[3] };
        auto sumRight = t * Double4 { newestRight, right[1], right[2], right[3] };

        for (int j = 4; j < Decimator::kernelTaps; j += 4)
        {
            Double4 l, r;
            std::memcpy (&t, taps + j, sizeof (t));
            std::memcpy (&l, left + j, sizeof (l));
            std::memcpy (&r, right + j, sizeof (r));
            sumLeft += t * l;
            sumRight += t * r;
        }

        return { (sumLeft[0] + sumLeft[1]) + (sumLeft[2] + sumLeft[3]), (sumRight[0] + sumRight[1]) + (sumRight[2] + sumRight[3]) };
    }

   #if VORNAXEL_DECIMATOR_WIDE
    /** The same, the four lanes in one register. */
    VORNAXEL_WIDE_TARGET std::pair<double, double> interpolateWide (const double* taps, const double* left, const double* right,
                                                                   double newestLeft, double newestRight) noexcept
    {
        return interpolate (taps, left, right, newestLeft, newestRight);
    }
   #endif

    std::vector<double> buildSincTable()
    {
        std::vector<double> k ((size_t) Decimator::kernelSize, 0.0);
        const double n = (double) (Decimator::kernelSize - 1);

        for (int i = 0; i < Decimator::kernelSize - 1; ++i)
        {
            const double a = (double) (i - kernelCentre);
            const double x = pi * a / Decimator::kernelPhases;
            const double sinc = i == kernelCentre ? 1.0 : std::sin (x) / x;
            const double w = 2.0 * pi * i / n;
            const double window = 0.35875 - 0.48829 * std::cos (w) + 0.14128 * std::cos (2.0 * w)
                                - 0.01168 * std::cos (3.0 * w);
            const auto tap = i / Decimator::kernelPhases, phase = i % Decimator::kernelPhases;
            k[(size_t) (phase * Decimator::kernelTaps + tap)] = sinc * window;
        }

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
    const auto i = (int) position;
    const double t = position - (double) i;
    return stepResidualTable[(size_t) i] + t * (stepResidualTable[(size_t) i + 1] - stepResidualTable[(size_t) i]);
}

Decimator::Decimator()
    : kernel (getKernel().data())
{
    smoother.setTargets (1.0f, 0.0f, 1.0f, 0.0f);
    prepare (SampleRateConstants::referenceRate);

    // Asks the processor here, off the audio thread.
    (void) SimdLanes::wideLanesAvailable();
}

void Decimator::prepare (double sampleRate)
{
    (void) constants.setSampleRate (sampleRate);

    envelopeDecay = 1.0 - constants.rateFactor * envelopeDecayBase;
    smoother.reset();
    smoother.jump();
    clearRings();
    setRate (targetFrequency);

    // Nothing of what played before carries over: the stage starts as a new one does.
    inputPosition = 0;
    stepPosition = 0;
    holdPhase = 0.0;
    heldLeft = heldRight = 0.0;
    ditherX = initialDitherX;
    ditherY = initialDitherY;
    activeLeft = activeRight = false;
    envelopeLeft = envelopeRight = 0.0;
    tailTimer = 0.0;
}

void Decimator::clearRings() noexcept
{
    inputLeft.fill (0.0);
    inputRight.fill (0.0);
    stepsLeft.fill (0.0);
    stepsRight.fill (0.0);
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

inline double Decimator::quantise (double value, double dither) const noexcept
{
    const double levels = quantisationLevels;

    if (! (levels <= 65536.0))
        return value;

    // Fewer than one level leaves no grid to round to: keep the sign.
    if (levels < 1.0)
        return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);

    if (levels == 1.0)
        return std::clamp (truncate (value + 0.25 * dither + 0.5), 0.0, 1.0);

    const double scale = levels * 0.5;
    return std::clamp (truncate ((value + dither * 0.5 / levels) * scale + 0.5) / scale, -1.0, 1.0);
}

void Decimator::holdNewValue (double fraction, double dither, double newestLeft, double newestRight) noexcept
{
    const int phase = std::min ((int) (fraction * kernelPhases), kernelPhases - 1);
    const double* taps = kernel + phase * kernelTaps;
    const double* historyLeft = inputLeft.data() + inputPosition;
    const double* historyRight = inputRight.data() + inputPosition;

   #if VORNAXEL_DECIMATOR_WIDE
    const auto [left, right] = SimdLanes::wideLanesAvailable() ? interpolateWide (taps, historyLeft, historyRight, newestLeft, newestRight)
                                                               : interpolate (taps, historyLeft, historyRight, newestLeft, newestRight);
   #else
    const auto [left, right] = interpolate (taps, historyLeft, historyRight, newestLeft, newestRight);
   #endif

    const double gain = smoother[gainLane];
    const double quantisedLeft = quantise (gain * left, dither);
    const double quantisedRight = quantise (gain * right, dither);

   #if VORNAXEL_DECIMATOR_WIDE
    if (SimdLanes::wideLanesAvailable())
        recordStepWide (quantisedLeft - heldLeft, quantisedRight - heldRight, fraction * kernelStep);
    else
   #endif
    {
        stepsLeft[(size_t) stepPosition] = quantisedLeft - heldLeft;
        stepsRight[(size_t) stepPosition] = quantisedRight - heldRight;
        residualPositions[(size_t) stepPosition] = fraction * kernelStep;
    }

    stepPosition = (stepPosition + 1) % historyLength;

    heldLeft = quantisedLeft;
    heldRight = quantisedRight;
}

std::pair<double, double> Decimator::sumResiduals() noexcept
{
    // Partial sums over the entries in vector lanes; the positions all move on by one step.
    using Double2 = SimdLanes::Double2;
    constexpr int partials = 4;
    Double2 left[partials] {}, right[partials] {};
    const double* table = stepResidualTable.data();

    for (int e = 0; e < historyLength; e += 2 * partials)
    {
        for (int q = 0; q < partials; ++q)
        {
            const auto k = (size_t) (e + 2 * q);
            const Double2 position { residualPositions[k], residualPositions[k + 1] };
            // Positions lie in 0..residualEnd: a signed conversion needs no range test.
            const auto i0 = (int) position[0], i1 = (int) position[1];
            const Double2 t { position[0] - (double) i0, position[1] - (double) i1 };
            const Double2 low { table[i0], table[i1] }, high { table[i0 + 1], table[i1 + 1] };
            const auto residual = low + t * (high - low);

            left[q] += residual * Double2 { stepsLeft[k], stepsLeft[k + 1] };
            right[q] += residual * Double2 { stepsRight[k], stepsRight[k + 1] };

            const auto next = position + kernelStep;
            residualPositions[k] = std::min (next[0], residualEnd);
            residualPositions[k + 1] = std::min (next[1], residualEnd);
        }
    }

    const auto l = (left[0] + left[1]) + (left[2] + left[3]);
    const auto r = (right[0] + right[1]) + (right[2] + right[3]);
    return { l[0] + l[1], r[0] + r[1] };
}

#if VORNAXEL_DECIMATOR_WIDE
// The wide residual sum reads the rings four entries at a time, and a wide read of a fresh
// narrow write would wait for the write to reach the cache: a new entry is written with the
// rest of its group.
VORNAXEL_WIDE_TARGET void Decimator::recordStepWide (double stepLeft, double stepRight, double position) noexcept
{
    const auto group = (size_t) (stepPosition & ~3);
    const auto lane = _mm256_castsi256_pd (_mm256_cmpeq_epi64 (_mm256_set1_epi64x (stepPosition & 3), _mm256_setr_epi64x (0, 1, 2, 3)));

    double* const rings[] = { stepsLeft.data() + group, stepsRight.data() + group, residualPositions.data() + group };
    const double values[] = { stepLeft, stepRight, position };

    for (int r = 0; r < 3; ++r)
        _mm256_storeu_pd (rings[r], _mm256_blendv_pd (_mm256_loadu_pd (rings[r]), _mm256_set1_pd (values[r]), lane));
}

// The same sums as above in four lanes of doubles, each entry's two neighbours in the residual
// table read in one load (quicker here than gathers). The partial sums and their reduction keep
// the same order, so the result is the same.
VORNAXEL_WIDE_TARGET std::pair<double, double> Decimator::sumResidualsWide() noexcept
{
    __m256d left[2] = { _mm256_setzero_pd(), _mm256_setzero_pd() };
    __m256d right[2] = { _mm256_setzero_pd(), _mm256_setzero_pd() };
    const auto step = _mm256_set1_pd (kernelStep);
    const auto end = _mm256_set1_pd (residualEnd);
    const double* table = stepResidualTable.data();

    for (int e = 0; e < historyLength; e += 8)
    {
        for (int a = 0; a < 2; ++a)
        {
            const auto k = (size_t) (e + 4 * a);
            const auto position = _mm256_loadu_pd (residualPositions.data() + k);
            const auto index = _mm256_cvttpd_epi32 (position);
            const auto t = _mm256_sub_pd (position, _mm256_cvtepi32_pd (index));
            // Each entry's two neighbours in one load; then the lower and the upper of the four.
            alignas (16) int at[4];
            _mm_store_si128 ((__m128i*) at, index);
            const auto p0 = _mm_loadu_pd (table + at[0]), p1 = _mm_loadu_pd (table + at[1]);
            const auto p2 = _mm_loadu_pd (table + at[2]), p3 = _mm_loadu_pd (table + at[3]);
            const auto low = _mm256_set_m128d (_mm_unpacklo_pd (p2, p3), _mm_unpacklo_pd (p0, p1));
            const auto high = _mm256_set_m128d (_mm_unpackhi_pd (p2, p3), _mm_unpackhi_pd (p0, p1));
            const auto residual = _mm256_add_pd (low, _mm256_mul_pd (t, _mm256_sub_pd (high, low)));

            left[a] = _mm256_add_pd (left[a], _mm256_mul_pd (residual, _mm256_loadu_pd (stepsLeft.data() + k)));
            right[a] = _mm256_add_pd (right[a], _mm256_mul_pd (residual, _mm256_loadu_pd (stepsRight.data() + k)));
            _mm256_storeu_pd (residualPositions.data() + k, _mm256_min_pd (_mm256_add_pd (position, step), end));
        }
    }

    double l[8], r[8];
    _mm256_storeu_pd (l, left[0]);
    _mm256_storeu_pd (l + 4, left[1]);
    _mm256_storeu_pd (r, right[0]);
    _mm256_storeu_pd (r + 4, right[1]);

    return { ((l[0] + l[2]) + (l[4] + l[6])) + ((l[1] + l[3]) + (l[5] + l[7])),
             ((r[0] + r[2]) + (r[4] + r[6])) + ((r[1] + r[3]) + (r[5] + r[7])) };
}
#endif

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
   #if VORNAXEL_DECIMATOR_WIDE
    const bool wide = SimdLanes::wideLanesAvailable();
   #endif

    // The gain and mix rest on their targets once settled; a step would change nothing.
    const bool smoothing = ! smoother.isSettled();

    for (int i = 0; i < n; ++i)
    {
        const float inLeft = left[i], inRight = right[i];

        updateActivity (inLeft, inRight);
        if (smoothing)
            smoother.advance();

        const auto p = (size_t) inputPosition;
        inputLeft[p] = inputLeft[p + historyLength] = (double) inLeft;
        inputRight[p] = inputRight[p + historyLength] = (double) inRight;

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
                holdNewValue (fraction, dither, (double) inLeft, (double) inRight);
            }

           #if VORNAXEL_DECIMATOR_WIDE
            const auto [residualLeft, residualRight] = wide ? sumResidualsWide() : sumResiduals();
           #else
            const auto [residualLeft, residualRight] = sumResiduals();
           #endif
            const double wetLeft = heldLeft + residualLeft, wetRight = heldRight + residualRight;

            const double mix = smoother[mixLane];
            const double dryL = inputLeft[p + dryTap], dryR = inputRight[p + dryTap];
            left[i] = (float) (dryL + (wetLeft - dryL) * mix);
            right[i] = (float) (dryR + (wetRight - dryR) * mix);
        }

        inputPosition = (inputPosition + 1) % historyLength;
    }
}
