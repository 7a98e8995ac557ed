#include "effect/dsp/PolyphaseOversampler.h"

#include "effect/dsp/SharedTable.h"
#include "effect/dsp/SimdLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

struct PolyphaseOversampler::Tables
{
    std::vector<float> prototype;
    // Both laid out by column then phase, so each column's taps for all phases sit together and
    // a phase's accumulator never changes its order of summation.
    std::vector<float> interpolation;   // [c][k] = h[k + L (T - 1 - c)]
    std::vector<float> decimation;      // [c][k] = h[(L - 1 - k) + L (T - 1 - c)]
};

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
    using SimdLanes::load;
    using SimdLanes::store;

    // Four phases per vector, and enough independent partial sums over the taps to keep the
    // adder busy rather than waiting on each previous addition. The interpolator reads its
    // newest input back as a scalar, so that store forwards to the load.
    template <std::size_t L>
    constexpr std::size_t partialSums = L >= 16 ? 1 : 16 / L;

    template <std::size_t L>
    inline void interpolateKernel (const float* window, const float* table, int T, float* out) noexcept
    {
        constexpr std::size_t groups = L / 4;
        constexpr std::size_t partials = partialSums<L>;
        Float4 acc[partials][groups] = {};

        for (int c = 0; c < T; c += (int) partials)
        {
            for (std::size_t j = 0; j < partials; ++j)
            {
                const auto x = window[(std::size_t) c + j];
                const auto* row = table + ((std::size_t) c + j) * L;

                for (std::size_t g = 0; g < groups; ++g)
                    acc[j][g] += x * load (row + 4 * g);
            }
        }

        for (std::size_t g = 0; g < groups; ++g)
        {
            auto sum = acc[0][g];
            for (std::size_t j = 1; j < partials; ++j)
                sum += acc[j][g];
            store (out + 4 * g, sum);
        }
    }

    template <std::size_t L>
    inline float decimateKernel (const float* window, const float* table, int T) noexcept
    {
        constexpr std::size_t groups = L / 4;
        constexpr std::size_t partials = partialSums<L>;
        Float4 acc[partials][groups] = {};

        for (int c = 0; c < T; c += (int) partials)
        {
            for (std::size_t j = 0; j < partials; ++j)
            {
                const auto offset = ((std::size_t) c + j) * L;

                for (std::size_t g = 0; g < groups; ++g)
                    acc[j][g] += load (window + offset + 4 * g) * load (table + offset + 4 * g);
            }
        }

        Float4 total = {};
        for (std::size_t j = 0; j < partials; ++j)
            for (std::size_t g = 0; g < groups; ++g)
                total += acc[j][g];

        return (total[0] + total[1]) + (total[2] + total[3]);
    }

    template <std::size_t L>
    inline void storeSlot (float* slot, const float* subSamples) noexcept
    {
        for (std::size_t g = 0; g < L / 4; ++g)
            store (slot + 4 * g, load (subSamples + 4 * g));
    }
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
    const auto p = interpolatorPosition;
    interpolatorRing[(std::size_t) p] = x;
    interpolatorRing[(std::size_t) (p + taps)] = x;

    // Entry p holds the newest input, p + 1 .. p + T - 1 the older ones from the oldest on.
    const auto* window = interpolatorRing.data() + p;
    const auto* table = tables->interpolation.data();

    switch (taps % 4 == 0 ? factor : 0)
    {
        case 4:  interpolateKernel<4> (window, table, taps, out); break;
        case 8:  interpolateKernel<8> (window, table, taps, out); break;
        case 16: interpolateKernel<16> (window, table, taps, out); break;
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

float PolyphaseOversampler::decimate (const float* subSamples) noexcept
{
    const auto q = decimatorPosition;
    auto* slot = decimatorRing.data() + q * factor;
    auto* copy = decimatorRing.data() + (q + taps) * factor;
    const auto* window = slot;
    const auto* table = tables->decimation.data();
    float sum = 0.0f;

    switch (taps % 4 == 0 ? factor : 0)
    {
        case 4:  storeSlot<4> (slot, subSamples); storeSlot<4> (copy, subSamples); sum = decimateKernel<4> (window, table, taps); break;
        case 8:  storeSlot<8> (slot, subSamples); storeSlot<8> (copy, subSamples); sum = decimateKernel<8> (window, table, taps); break;
        case 16: storeSlot<16> (slot, subSamples); storeSlot<16> (copy, subSamples); sum = decimateKernel<16> (window, table, taps); break;
        default:
            std::copy (subSamples, subSamples + factor, slot);
            std::copy (subSamples, subSamples + factor, copy);

            for (int k = 0; k < factor; ++k)
            {
                float acc = 0.0f;
                for (int c = 0; c < taps; ++c)
                    acc += window[c * factor + k] * table[c * factor + k];
                sum += acc;
            }
            break;
    }

    if (++decimatorPosition == taps)
        decimatorPosition = 0;

    return sum * (1.0f / (float) factor);
}
