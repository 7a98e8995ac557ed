#include "effect/dsp/PolyphaseOversampler.h"

#include "effect/dsp/SharedTable.h"
#include "effect/dsp/SimdLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

struct PolyphaseOversampler::Tables
{
    std::vector<float> prototype;
    // Both laid out by column then phase, so each column's taps for all phases sit together and
    // a phase's accumulator never changes its order of summation.
    std::vector<float> interpolation;   // [c][k] = h[k + L (T - 1 - c)]
    std::vector<float> decimation;      // [c][k] = h[(L - 1 - k) + L (T - 1 - c)]
};

// The wide kernels are always inlined into functions compiled for wide registers; no wide
// vector crosses a call, so the warning about their calling convention does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    constexpr double pi = 3.14159265358979323846;

    std::shared_ptr<const PolyphaseOversampler::Tables> makeTables (std::pair<int, int> key)
    {
        const auto [L, T] = key;
        const auto N = L * T;
        auto t = std::make_shared<PolyphaseOversampler::Tables>();

        std::vector<double> h ((std::size_t) N, 0.0);

        for (int i = 0; i < N - 1; ++i)
        {
            const double d = i - (N - 2) / 2.0;
            const double x = pi * d / L;
            h[(std::size_t) i] = d == 0.0 ? 1.0 : std::sin (x) / x;
        }

        // 4-term Blackman-Harris over N - 1 intervals.
        const double intervals = std::max (1, N - 1);

        for (int i = 0; i < N; ++i)
        {
            const double a = 2.0 * pi * i / intervals;
            h[(std::size_t) i] *= 0.35875 - 0.48829 * std::cos (a) + 0.14128 * std::cos (2.0 * a) - 0.01168 * std::cos (3.0 * a);
        }

        t->prototype.resize ((std::size_t) N);
        t->interpolation.resize ((std::size_t) N);
        t->decimation.resize ((std::size_t) N);

        for (int i = 0; i < N; ++i)
            t->prototype[(std::size_t) i] = (float) h[(std::size_t) i];

        for (int c = 0; c < T; ++c)
        {
            for (int k = 0; k < L; ++k)
            {
                t->interpolation[(std::size_t) (c * L + k)] = t->prototype[(std::size_t) (k + L * (T - 1 - c))];
                t->decimation[(std::size_t) (c * L + k)] = t->prototype[(std::size_t) ((L - 1 - k) + L * (T - 1 - c))];
            }
        }

        return t;
    }

    using SimdLanes::Float4;
    using SimdLanes::Float8;
    using SimdLanes::loadLanes;
    using SimdLanes::storeLanes;

    // The sums are split into 32 partial sums whatever the width of the lanes, and reduced in
    // a fixed order: enough independent additions to keep the adder busy, and the same result
    // from narrow and wide lanes.
    constexpr int sumLanes = 32;

    template <typename Vector>
    constexpr std::size_t width = sizeof (Vector) / sizeof (float);

    template <std::size_t L>
    constexpr std::size_t partialSums = (std::size_t) sumLanes / L;

    /** Whether the shape runs in the vector kernels below. */
    constexpr bool fitsKernels (int L, int T) noexcept
    {
        return (L == 4 || L == 8 || L == 16) && T % (sumLanes / L) == 0;
    }

    template <typename Vector, std::size_t L>
    [[gnu::always_inline]] inline void interpolateKernel (const float* window, const float* table, int T, float* out) noexcept
    {
        constexpr auto lanes = width<Vector>;
        constexpr auto groups = L / lanes;
        constexpr auto partials = partialSums<L>;
        Vector acc[partials][groups] = {};

        for (int c = 0; c < T; c += (int) partials)
        {
            for (std::size_t j = 0; j < partials; ++j)
            {
                const auto x = window[(std::size_t) c + j];
                const auto* row = table + ((std::size_t) c + j) * L;

                for (std::size_t g = 0; g < groups; ++g)
                    acc[j][g] += x * loadLanes<Vector> (row + lanes * g);
            }
        }

        for (std::size_t g = 0; g < groups; ++g)
        {
            auto sum = acc[0][g];
            for (std::size_t j = 1; j < partials; ++j)
                sum += acc[j][g];
            storeLanes (out + lanes * g, sum);
        }
    }

    /** Lanes of the window at an offset in its first 32 entries. The newest slot, just
        written, is read from where it came from: a wide read of a fresh narrow write would wait
        for the write to reach the cache. */
    template <typename Vector, std::size_t L>
    [[gnu::always_inline]] inline Vector firstStripe (const float* newest, const float* window, std::size_t offset) noexcept
    {
        constexpr auto lanes = width<Vector>;

        if (offset + lanes <= L)
            return loadLanes<Vector> (newest + offset);

        if (offset >= L)
            return loadLanes<Vector> (window + offset);

        if constexpr (lanes == 8)
        {
            // Eight lanes over a slot of four: the newest slot, then the next.
            const auto a = loadLanes<Float4> (newest + offset), b = loadLanes<Float4> (window + offset + 4);
            return Vector { a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3] };
        }

        return loadLanes<Vector> (window + offset);
    }

    /** The dot product of window and table over L x T floats, L x T a multiple of 32; the
        window's first L entries are read from newest. */
    template <typename Vector, std::size_t L>
    [[gnu::always_inline]] inline float decimateKernel (const float* newest, const float* window, const float* table, int T) noexcept
    {
        constexpr auto lanes = width<Vector>;
        constexpr auto accumulators = (std::size_t) sumLanes / lanes;
        const auto count = (int) L * T;
        Vector acc[accumulators];

        for (std::size_t a = 0; a < accumulators; ++a)
            acc[a] = firstStripe<Vector, L> (newest, window, lanes * a) * loadLanes<Vector> (table + lanes * a);

        for (int i = sumLanes; i < count; i += sumLanes)
            for (std::size_t a = 0; a < accumulators; ++a)
                acc[a] += loadLanes<Vector> (window + i + lanes * a) * loadLanes<Vector> (table + i + lanes * a);

        alignas (32) float partial[sumLanes];
        for (std::size_t a = 0; a < accumulators; ++a)
            storeLanes (partial + lanes * a, acc[a]);

        Float4 total = {};
        for (int q = 0; q < sumLanes; q += 4)
            total += loadLanes<Float4> (partial + q);

        return (total[0] + total[1]) + (total[2] + total[3]);
    }

    // Below eight phases the wide lanes would straddle two taps: those shapes keep four.
    template <typename Vector, std::size_t L>
    using InterpolationLanes = std::conditional_t<(L >= width<Vector>), Vector, Float4>;

    /** The interpolator by four with eight base samples across the lanes of a vector instead
        of its four phases, so that every product fills all eight lanes. line holds the inputs
        in order, the T - 1 before the first of the eight included: sample n's window (newest
        first, then the older ones from the oldest on) starts at line[n + T - 1] and goes on at
        line[n .. n + T - 2]. Each sum is split and reduced as interpolateKernel does, so every
        bit agrees with it. */
    template <int T>
    [[gnu::always_inline]] inline void interpolateByFourAcrossTime (const float* line, const float* table, float* out) noexcept
    {
        constexpr std::size_t L = 4;
        constexpr auto partials = partialSums<L>;
        Float8 phase[L];

        for (std::size_t k = 0; k < L; ++k)
        {
            Float8 acc[partials] = {};

           #pragma GCC unroll 4
            for (int c = 0; c < T; c += (int) partials)
            {
               #pragma GCC unroll 8
                for (std::size_t j = 0; j < partials; ++j)
                {
                    const auto tap = (std::size_t) c + j;
                    const auto x = loadLanes<Float8> (line + (tap == 0 ? (std::size_t) T - 1 : tap - 1));
                    acc[j] += x * table[tap * L + k];
                }
            }

            auto sum = acc[0];
            for (std::size_t j = 1; j < partials; ++j)
                sum += acc[j];
            phase[k] = sum;
        }

        // Phases across, samples down: turned so that each sample's four phases sit together.
        const auto ab0 = __builtin_shufflevector (phase[0], phase[1], 0, 8, 1, 9, 4, 12, 5, 13);
        const auto ab1 = __builtin_shufflevector (phase[0], phase[1], 2, 10, 3, 11, 6, 14, 7, 15);
        const auto cd0 = __builtin_shufflevector (phase[2], phase[3], 0, 8, 1, 9, 4, 12, 5, 13);
        const auto cd1 = __builtin_shufflevector (phase[2], phase[3], 2, 10, 3, 11, 6, 14, 7, 15);
        const auto s04 = __builtin_shufflevector (ab0, cd0, 0, 1, 8, 9, 4, 5, 12, 13);
        const auto s15 = __builtin_shufflevector (ab0, cd0, 2, 3, 10, 11, 6, 7, 14, 15);
        const auto s26 = __builtin_shufflevector (ab1, cd1, 0, 1, 8, 9, 4, 5, 12, 13);
        const auto s37 = __builtin_shufflevector (ab1, cd1, 2, 3, 10, 11, 6, 7, 14, 15);
        storeLanes (out, __builtin_shufflevector (s04, s15, 0, 1, 2, 3, 8, 9, 10, 11));
        storeLanes (out + 8, __builtin_shufflevector (s26, s37, 0, 1, 2, 3, 8, 9, 10, 11));
        storeLanes (out + 16, __builtin_shufflevector (s04, s15, 4, 5, 6, 7, 12, 13, 14, 15));
        storeLanes (out + 24, __builtin_shufflevector (s26, s37, 4, 5, 6, 7, 12, 13, 14, 15));
    }

    /** Entry index of eight consecutive samples' windows of four sub-samples a slot (T slots,
        newest first), from the phase lines described below. */
    template <int T>
    [[gnu::always_inline]] inline Float8 slotLanes (const float* const* lines, int index) noexcept
    {
        const auto slot = index / 4;
        return loadLanes<Float8> (lines[index % 4] + (slot == 0 ? T - 1 : slot - 1));
    }

    /** The decimator by four with eight base samples across the lanes: lines[k] holds phase k
        of the sub-samples in order, the T - 1 samples before the first of the eight included,
        so that sample n's slots (newest first, then the older ones from the oldest on) are at
        n + T - 1 and then n .. n + T - 2. The products are summed in 32 partial sums, reduced
        as decimateKernel reduces them, so every bit agrees with it. */
    template <int T>
    [[gnu::always_inline]] inline Float8 decimateByFourAcrossTime (const float* const* lines, const float* table) noexcept
    {
        constexpr int L = 4;
        constexpr auto count = L * T;

        Float8 total[4] = {};

       #pragma GCC unroll 8
        for (int q = 0; q < sumLanes; q += 4)
        {
           #pragma GCC unroll 4
            for (int r = 0; r < 4; ++r)
            {
                auto partial = slotLanes<T> (lines, q + r) * table[q + r];
               #pragma GCC unroll 4
                for (int i = q + r + sumLanes; i < count; i += sumLanes)
                    partial += slotLanes<T> (lines, i) * table[i];
                total[r] += partial;
            }
        }

        return (total[0] + total[1]) + (total[2] + total[3]);
    }
}

VORNAXEL_WIDE_TARGET void PolyphaseOversampler::decimateByFourWide (const float* subSamples, int count, float* y) noexcept
{
    constexpr int chunk = 64, lanes = 8, L = 4;
    const auto* table = tables->decimation.data();
    alignas (32) float line[L][timeLaneTaps - 1 + chunk + lanes];
    const float* const lines[L] { line[0], line[1], line[2], line[3] };
    const auto history = taps - 1;

    for (int start = 0; start < count; start += chunk)
    {
        const auto n = std::min (chunk, count - start);
        const auto* sub = subSamples + (std::size_t) start * L;

        // Before the ring's next write, its next T - 1 slots are the last samples, oldest first.
        for (int h = 0; h < history; ++h)
            for (int k = 0; k < L; ++k)
                line[k][h] = decimatorRing[(std::size_t) ((decimatorPosition + 1 + h) * L + k)];

        for (int i = 0; i < n; ++i)
            for (int k = 0; k < L; ++k)
                line[k][history + i] = sub[i * L + k];

        for (int k = 0; k < L; ++k)
            std::fill_n (line[k] + history + n, lanes, 0.0f);

        int i = 0;

        for (; i + lanes <= n; i += lanes)
        {
            const float* const at[L] { lines[0] + i, lines[1] + i, lines[2] + i, lines[3] + i };
            storeLanes (y + start + i, decimateByFourAcrossTime<timeLaneTaps> (at, table) * (1.0f / (float) L));
        }

        if (i < n)
        {
            const float* const at[L] { lines[0] + i, lines[1] + i, lines[2] + i, lines[3] + i };
            alignas (32) float last[lanes];
            storeLanes (last, decimateByFourAcrossTime<timeLaneTaps> (at, table) * (1.0f / (float) L));
            std::copy_n (last, n - i, y + start + i);
        }

        // The ring then holds the sub-samples as single samples would have left it.
        for (int k = std::max (0, n - taps); k < n; ++k)
        {
            const auto slot = (std::size_t) ((decimatorPosition + k) % taps) * L;
            std::copy_n (sub + k * L, L, decimatorRing.data() + slot);
            std::copy_n (sub + k * L, L, decimatorRing.data() + slot + (std::size_t) taps * L);
        }

        decimatorPosition = (decimatorPosition + n) % taps;
    }
}


VORNAXEL_WIDE_TARGET void PolyphaseOversampler::interpolateByFourWide (const float* x, int count, float* out) noexcept
{
    constexpr int chunk = 64, lanes = 8;
    const auto* table = tables->interpolation.data();
    alignas (32) float line[timeLaneTaps - 1 + chunk + lanes];
    alignas (32) float last[lanes * 4];

    for (int start = 0; start < count; start += chunk)
    {
        const auto n = std::min (chunk, count - start);
        const auto history = taps - 1;

        // Before the ring's next write, its next T - 1 entries are the last inputs, oldest first.
        std::copy_n (interpolatorRing.data() + interpolatorPosition + 1, history, line);
        std::copy_n (x + start, n, line + history);
        std::fill_n (line + history + n, lanes, 0.0f);

        auto* sub = out + (std::size_t) start * 4;
        int i = 0;

        for (; i + lanes <= n; i += lanes)
            interpolateByFourAcrossTime<timeLaneTaps> (line + i, table, sub + i * 4);

        if (i < n)
        {
            interpolateByFourAcrossTime<timeLaneTaps> (line + i, table, last);
            std::copy_n (last, (n - i) * 4, sub + i * 4);
        }

        // The ring then takes the inputs as single samples would have left it.
        for (int k = std::max (0, n - taps); k < n; ++k)
        {
            const auto p = (interpolatorPosition + k) % taps;
            interpolatorRing[(std::size_t) p] = x[start + k];
            interpolatorRing[(std::size_t) (p + taps)] = x[start + k];
        }

        interpolatorPosition = (interpolatorPosition + n) % taps;
    }
}

template <typename Vector>
[[gnu::always_inline]] inline void PolyphaseOversampler::interpolateBlock (const float* x, int count, float* out) noexcept
{
    const auto* table = tables->interpolation.data();

    for (int n = 0; n < count; ++n, out += factor)
    {
        const auto p = interpolatorPosition;
        interpolatorRing[(std::size_t) p] = x[n];
        interpolatorRing[(std::size_t) (p + taps)] = x[n];

        // Entry p holds the newest input, p + 1 .. p + T - 1 the older ones from the oldest on.
        const auto* window = interpolatorRing.data() + p;

        switch (fitsKernels (factor, taps) ? factor : 0)
        {
            case 4:  interpolateKernel<InterpolationLanes<Vector, 4>, 4> (window, table, taps, out); break;
            case 8:  interpolateKernel<InterpolationLanes<Vector, 8>, 8> (window, table, taps, out); break;
            case 16: interpolateKernel<InterpolationLanes<Vector, 16>, 16> (window, table, taps, out); break;
            default:
                for (int k = 0; k < factor; ++k)
                {
                    float acc = 0.0f;
                    for (int c = 0; c < taps; ++c)
                        acc += window[c] * table[c * factor + k];
                    out[k] = acc;
                }
                break;
        }

        if (++interpolatorPosition == taps)
            interpolatorPosition = 0;
    }
}

template <typename Vector>
[[gnu::always_inline]] inline void PolyphaseOversampler::decimateBlock (const float* subSamples, int count, float* y) noexcept
{
    const auto* table = tables->decimation.data();
    const auto slotSize = (std::size_t) factor;

    for (int n = 0; n < count; ++n, subSamples += factor)
    {
        const auto q = (std::size_t) decimatorPosition;
        auto* slot = decimatorRing.data() + q * slotSize;
        auto* copy = slot + (std::size_t) taps * slotSize;
        float sum = 0.0f;

        if (fitsKernels (factor, taps))
        {
            for (int k = 0; k < factor; k += 4)
            {
                const auto u = loadLanes<Float4> (subSamples + k);
                storeLanes (slot + k, u);
                storeLanes (copy + k, u);
            }

            switch (factor)
            {
                case 4:  sum = decimateKernel<Vector, 4> (subSamples, slot, table, taps); break;
                case 8:  sum = decimateKernel<Vector, 8> (subSamples, slot, table, taps); break;
                default: sum = decimateKernel<Vector, 16> (subSamples, slot, table, taps); break;
            }
        }
        else
        {
            std::copy (subSamples, subSamples + factor, slot);
            std::copy (subSamples, subSamples + factor, copy);

            for (int k = 0; k < factor; ++k)
            {
                float acc = 0.0f;
                for (int c = 0; c < taps; ++c)
                    acc += slot[c * factor + k] * table[c * factor + k];
                sum += acc;
            }
        }

        if (++decimatorPosition == taps)
            decimatorPosition = 0;

        y[n] = sum * (1.0f / (float) factor);
    }
}

VORNAXEL_WIDE_TARGET void PolyphaseOversampler::interpolateWide (const float* x, int count, float* out) noexcept
{
    if (factor == 4 && taps == timeLaneTaps)
        interpolateByFourWide (x, count, out);
    else
        interpolateBlock<Float8> (x, count, out);
}

VORNAXEL_WIDE_TARGET void PolyphaseOversampler::decimateWide (const float* subSamples, int count, float* y) noexcept
{
    if (factor == 4 && taps == timeLaneTaps)
        decimateByFourWide (subSamples, count, y);
    else
        decimateBlock<Float8> (subSamples, count, y);
}

void PolyphaseOversampler::interpolate (const float* x, int count, float* subSamples) noexcept
{
    if (SimdLanes::wideLanesAvailable())
        interpolateWide (x, count, subSamples);
    else
        interpolateBlock<Float4> (x, count, subSamples);
}

void PolyphaseOversampler::decimate (const float* subSamples, int count, float* y) noexcept
{
    if (SimdLanes::wideLanesAvailable())
        decimateWide (subSamples, count, y);
    else
        decimateBlock<Float4> (subSamples, count, y);
}

PolyphaseOversampler::PolyphaseOversampler (int l, int t)
    : factor (std::max (1, l)),
      taps (std::max (1, t)),
      tables (SharedTable<std::pair<int, int>, Tables>::get ({ factor, taps }, makeTables)),
      interpolatorRing ((std::size_t) (2 * taps), 0.0f),
      decimatorRing ((std::size_t) (2 * taps * factor), 0.0f)
{
}

PolyphaseOversampler::~PolyphaseOversampler() = default;
PolyphaseOversampler::PolyphaseOversampler (PolyphaseOversampler&&) noexcept = default;
PolyphaseOversampler& PolyphaseOversampler::operator= (PolyphaseOversampler&&) noexcept = default;

const std::vector<float>& PolyphaseOversampler::getPrototype() const noexcept
{
    return tables->prototype;
}

void PolyphaseOversampler::reset() noexcept
{
    std::fill (interpolatorRing.begin(), interpolatorRing.end(), 0.0f);
    std::fill (decimatorRing.begin(), decimatorRing.end(), 0.0f);
    interpolatorPosition = 0;
    decimatorPosition = 0;
}

void PolyphaseOversampler::interpolate (float x, float* out) noexcept
{
    interpolateBlock<Float4> (&x, 1, out);
}

float PolyphaseOversampler::decimate (const float* subSamples) noexcept
{
    float y;
    decimateBlock<Float4> (subSamples, 1, &y);
    return y;
}
