/*
 * Saturates a signal with a hyperbolic tangent, either directly or inside a polyphase oversampler
 * picked by quality and channel. process works in chunks of up to 32 samples: it sanitises each
 * input, interpolates it up by the stage's factor, saturates all the sub-samples in one pass, then
 * decimates them back into the caller's buffer. The tangent is worked out as m / (m + 2) with m =
 * e^(2x) - 1, in scalar code or in four or eight SIMD lanes chosen at run time. Each quality keeps
 * its own pair of stages with filter state across calls, and reset clears every pair.
 */
#include "effect/dsp/InputDrive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "effect/dsp/SimdLanes.h"

#if defined (__SSE2__) || defined (_M_X64)
 #include <immintrin.h>
 #define VORNAXEL_DRIVE_SSE 1
#else
 #define VORNAXEL_DRIVE_SSE 0
#endif

namespace
{
    struct QualityShape
    {
        int factor, taps;
    };

    // Indexed by the clamped quality. Factor 1 with no taps means no oversampling and zero
    // latency.
    constexpr QualityShape shapes[] = { { 1, 0 }, { 4, 16 }, { 8, 16 }, { 16, 32 } };

    constexpr int maximumFactor = 16;
    // With maximumFactor this sizes the stack buffer in process: 32 x 16 = 512 sub-samples.
    constexpr int chunkSamples = 32;

    // Past |x| = 20 the tangent is 1 in single precision; clamping the doubled argument keeps
    // exp far from overflow, where the reciprocal estimate would meet 0 x infinity.
    constexpr float largestExpArgument = 40.0f;

    // Inputs this large already saturate; the clamp keeps the filters' sums finite.
    constexpr float largestInput = 1.0e30f;

    int clampQuality (int quality) noexcept
    {
        return std::clamp (quality, (int) InputDrive::draft, (int) InputDrive::ultra);
    }

    inline float sanitiseInput (float x) noexcept
    {
        return std::isnan (x) ? 0.0f : std::clamp (x, -largestInput, largestInput);
    }

   #if VORNAXEL_DRIVE_SSE
    /** exp (x) - 1 for |x| <= 40 in eight lanes, step for step the four-lane version below. */
    VORNAXEL_WIDE_TARGET inline __m256 expMinusOne8 (__m256 x) noexcept
    {
        // fx = x log2(e) + 0.5. Truncation followed by a step down wherever the result exceeds fx
        // gives floor(fx), the power of two nearest e^x. For example, fx = -1.3 truncates to -1,
        // which is greater than fx, so nf becomes -2.
        const auto fx = _mm256_add_ps (_mm256_mul_ps (x, _mm256_set1_ps (1.44269504088896341f)), _mm256_set1_ps (0.5f));
        auto nf = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (fx));
        nf = _mm256_sub_ps (nf, _mm256_and_ps (_mm256_cmp_ps (nf, fx, _CMP_GT_OQ), _mm256_set1_ps (1.0f)));
        const auto n = _mm256_cvttps_epi32 (nf);

        // ln 2 is subtracted in two parts, a short one that is exact in float and a small
        // correction, so the reduced argument keeps its low bits.
        x = _mm256_sub_ps (x, _mm256_mul_ps (nf, _mm256_set1_ps (0.693359375f)));
        x = _mm256_sub_ps (x, _mm256_mul_ps (nf, _mm256_set1_ps (-2.12194440e-4f)));

        auto p = _mm256_set1_ps (1.9875691500e-4f);
        p = _mm256_add_ps (_mm256_mul_ps (p, x), _mm256_set1_ps (1.3981999507e-3f));
        p = _mm256_add_ps (_mm256_mul_ps (p, x), _mm256_set1_ps (8.3334519073e-3f));
        p = _mm256_add_ps (_mm256_mul_ps (p, x), _mm256_set1_ps (4.1665795894e-2f));
        p = _mm256_add_ps (_mm256_mul_ps (p, x), _mm256_set1_ps (1.6666665459e-1f));
        p = _mm256_add_ps (_mm256_mul_ps (p, x), _mm256_set1_ps (5.0000001201e-1f));
        // p x^2 + x is e^r - 1 for the reduced r.
        const auto reducedMinusOne = _mm256_add_ps (_mm256_mul_ps (_mm256_mul_ps (p, x), x), x);

        const auto one = _mm256_set1_ps (1.0f);
        // Builds 2^n by putting n + 127 in the float exponent field. With |x| <= 40, n stays
        // within about -58..58, so the result is a normal float.
        const auto scale = _mm256_castsi256_ps (_mm256_slli_epi32 (_mm256_add_epi32 (n, _mm256_set1_epi32 (127)), 23));
        // 2^n (e^r - 1) + (2^n - 1) = 2^n e^r - 1 = e^x - 1.
        return _mm256_add_ps (_mm256_mul_ps (scale, reducedMinusOne), _mm256_sub_ps (scale, one));
    }

    /** The tangents of count sub-samples, count a multiple of 8. */
    VORNAXEL_WIDE_TARGET void saturateWide (float* s, int count) noexcept
    {
        const auto lowest = _mm256_set1_ps (-largestExpArgument);
        const auto highest = _mm256_set1_ps (largestExpArgument);
        const auto two = _mm256_set1_ps (2.0f);

        // There is no tail loop, so count must be a multiple of 8.
        for (int i = 0; i < count; i += 8)
        {
            auto x = _mm256_mul_ps (_mm256_loadu_ps (s + i), two);
            x = _mm256_min_ps (_mm256_max_ps (x, lowest), highest);
            const auto m = expMinusOne8 (x);
            const auto d = _mm256_add_ps (m, two);
            // m > -1, so d > 1 and the reciprocal estimate never meets zero. The Newton step r (2
            // - d r) refines the estimate's roughly 12 bits.
            auto r = _mm256_rcp_ps (d);
            r = _mm256_mul_ps (r, _mm256_sub_ps (two, _mm256_mul_ps (d, r)));
            _mm256_storeu_ps (s + i, _mm256_mul_ps (m, r));
        }
    }

    // exp (x) - 1 for |x| <= 40: range reduction by ln 2 and a degree-6 polynomial, about 1 ulp.
    // Kept as exp - 1 so that small arguments lose nothing to cancellation.
    inline __m128 expMinusOne4 (__m128 x) noexcept
    {
        const auto fx = _mm_add_ps (_mm_mul_ps (x, _mm_set1_ps (1.44269504088896341f)), _mm_set1_ps (0.5f));
        auto nf = _mm_cvtepi32_ps (_mm_cvttps_epi32 (fx));
        nf = _mm_sub_ps (nf, _mm_and_ps (_mm_cmpgt_ps (nf, fx), _mm_set1_ps (1.0f)));   // floor
        const auto n = _mm_cvttps_epi32 (nf);

        x = _mm_sub_ps (x, _mm_mul_ps (nf, _mm_set1_ps (0.693359375f)));
        x = _mm_sub_ps (x, _mm_mul_ps (nf, _mm_set1_ps (-2.12194440e-4f)));

        auto p = _mm_set1_ps (1.9875691500e-4f);
        p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (1.3981999507e-3f));
        p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (8.3334519073e-3f));
        p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (4.1665795894e-2f));
        p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (1.6666665459e-1f));
        p = _mm_add_ps (_mm_mul_ps (p, x), _mm_set1_ps (5.0000001201e-1f));
        const auto reducedMinusOne = _mm_add_ps (_mm_mul_ps (_mm_mul_ps (p, x), x), x);

        const auto one = _mm_set1_ps (1.0f);
        const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
        return _mm_add_ps (_mm_mul_ps (scale, reducedMinusOne), _mm_sub_ps (scale, one));
    }
   #endif
}

// Each quality holds two oversamplers, index 0 and 1, one per channel.
InputDrive::InputDrive()
    : normalStage { PolyphaseOversampler (4, 16), PolyphaseOversampler (4, 16) },
      highStage { PolyphaseOversampler (8, 16), PolyphaseOversampler (8, 16) },
      ultraStage { PolyphaseOversampler (16, 32), PolyphaseOversampler (16, 32) }
{
    // Asks the processor here, off the audio thread.
    (void) SimdLanes::wideLanesAvailable();
}

void InputDrive::reset() noexcept
{
    for (auto* stages : { &normalStage, &highStage, &ultraStage })
        for (auto& stage : *stages)
            stage.reset();
}

float InputDrive::saturate (float x) noexcept
{
    // A NaN would pass through std::clamp unchanged, so it is turned into silence here.
    if (std::isnan (x))
        return 0.0f;

    // 1 - 2 / (e + 1) written as (e - 1) / (e + 1): the same value, without cancellation near 0.
    const auto m = std::expm1 (std::clamp (2.0f * x, -largestExpArgument, largestExpArgument));
    return m / (m + 2.0f);
}

void InputDrive::saturateSubSamples (float* s, int count) noexcept
{
   #if VORNAXEL_DRIVE_SSE
    // Factors 4, 8 and 16 always make count a multiple of 4, and a multiple of 8 for factors 8 and
    // 16. Factor 4 with an odd chunk length falls back to four lanes.
    if (count % 8 == 0 && SimdLanes::wideLanesAvailable())
    {
        saturateWide (s, count);
        return;
    }

    const auto lowest = _mm_set1_ps (-largestExpArgument);
    const auto highest = _mm_set1_ps (largestExpArgument);
    const auto two = _mm_set1_ps (2.0f);

    for (int i = 0; i < count; i += 4)
    {
        auto x = _mm_mul_ps (_mm_loadu_ps (s + i), two);
        x = _mm_min_ps (_mm_max_ps (x, lowest), highest);
        const auto m = expMinusOne4 (x);
        const auto d = _mm_add_ps (m, two);
        auto r = _mm_rcp_ps (d);
        r = _mm_mul_ps (r, _mm_sub_ps (two, _mm_mul_ps (d, r)));     // one Newton step
        _mm_storeu_ps (s + i, _mm_mul_ps (m, r));
    }
   #else
    for (int i = 0; i < count; ++i)
        s[i] = saturate (s[i]);
   #endif
}

PolyphaseOversampler* InputDrive::getOversampler (int quality, int channel) noexcept
{
    // Any channel outside 0..1 is clamped onto one of the two stages.
    const auto c = (std::size_t) std::clamp (channel, 0, 1);

    // The quality is clamped first; any quality other than normal, high and ultra gets no stage.
    switch (clampQuality (quality))
    {
        case normal: return &normalStage[c];
        case high:   return &highStage[c];
        case ultra:  return &ultraStage[c];
        default:     return nullptr;
    }
}

double InputDrive::getLatency (int quality) noexcept
{
    const auto shape = shapes[clampQuality (quality)];
    // Latency is taps + 1 - 1/factor, for example 16 + 1 - 0.25 = 16.75 samples at normal quality.
    return shape.factor == 1 ? 0.0 : shape.taps + 1.0 - 1.0 / shape.factor;
}

int InputDrive::getFactor (int quality) noexcept   { return shapes[clampQuality (quality)].factor; }
int InputDrive::getTaps (int quality) noexcept     { return shapes[clampQuality (quality)].taps; }

void InputDrive::process (int quality, int channel, float* samples, int n) noexcept
{
    auto* stage = getOversampler (quality, channel);

    // With no oversampler, each sample is saturated on its own, with no input clamp beyond the
    // argument clamp inside saturate.
    if (stage == nullptr)
    {
        for (int k = 0; k < n; ++k)
            samples[k] = saturate (samples[k]);
        return;
    }

    // A chunk at a time, stage by stage: the tangents of many sub-samples then run side by side
    // instead of each waiting on the last.
    const auto factor = stage->getFactor();
    // Sized for the largest factor so that every quality fits without allocation.
    alignas (16) float sub[chunkSamples * maximumFactor];

    for (int start = 0; start < n; start += chunkSamples)
    {
        // The last chunk may be shorter; for example, n = 70 gives chunks of 32, 32 and 6.
        const auto count = std::min (chunkSamples, n - start);
        auto* x = samples + start;

        float input[chunkSamples];
        for (int k = 0; k < count; ++k)
            input[k] = sanitiseInput (x[k]);

        // interpolate fills count x factor sub-samples. decimate then writes count results back
        // over x, so the output replaces the input in place.
        stage->interpolate (input, count, sub);
        saturateSubSamples (sub, count * factor);
        stage->decimate (sub, count, x);
    }
}
