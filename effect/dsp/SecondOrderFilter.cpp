/*
 * Builds per-rate sine and cosine tables, shares them through SharedTable, and turns type,
 * frequency and Q into normalised coefficients for the header's processSample. prepare must run
 * before updateCoefficients, which reads the tables.
 */
#include "effect/dsp/SecondOrderFilter.h"

#include "effect/dsp/SharedTable.h"

#include <algorithm>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr float smallestQ = 1.0e-3f;

    std::shared_ptr<const SecondOrderFilter::Tables> makeTables (double rate)
    {
        auto t = std::make_shared<SecondOrderFilter::Tables>();

        for (int i = 0; i < SecondOrderFilter::tableSize; ++i)
        {
            // Entry i holds the angle of i/2 Hz: at 48000 Hz, entry 2000 gives sin (2 pi 1000 /
            // 48000).
            t->sine[(std::size_t) i] = (float) std::sin (i * pi / rate);
            t->cosine[(std::size_t) i] = (float) std::cos (i * pi / rate);
        }

        return t;
    }
}

SecondOrderFilter::SecondOrderFilter (const SampleRateConstants& c, int initialType, float frequencyHz, float q)
    : constants (c), type (initialType), frequency (frequencyHz), qBase (q)
{
    prepare();
}

void SecondOrderFilter::prepare()
{
    tables = SharedTable<double, Tables>::get (constants.sampleRate, makeTables);
    reset();
    updateCoefficients();
}

void SecondOrderFilter::updateCoefficients() noexcept
{
    const auto f = frequency + frequencyOffset;

    if (type == firstOrder)
    {
        const auto fs = constants.sampleRateFloat;
        const auto corner = std::isnan (f) ? 1.0e-3f : std::clamp (f, 1.0e-3f, fs);
        const auto m = 2.0f / std::sqrt ((fs / corner) * (fs / corner) + 4.0f);
        const auto p = std::max (std::sqrt (m), 0.70710677f);
        const auto u = 1.0f - p * p;
        const auto t = std::tan (std::sqrt (u) * corner * 6.2831855f / p * 0.5f / fs);
        const auto v = t * std::sqrt ((p * p - m * m) * u) / u;
        const auto n = 1.0f / (v + 1.0f);
        // b0 + b1 = 2 v n = 1 - c1, so the gain at DC is exactly 1; b2 and c2 at 0 leave a
        // first-order section.
        b0 = (v + m) * n;
        b1 = (v - m) * n;
        b2 = 0.0f;
        c1 = -(v - 1.0f) * n;
        c2 = 0.0f;
        return;
    }

    if (type < lowPass || type > highPass)
    {
        // Silent and unknown types zero every coefficient, so processSample gives 0.
        b0 = b1 = b2 = c1 = c2 = 0.0f;
        return;
    }

    auto index = 2.0f * f;
    // The negated test also sends NaN to index 0; frequencies above 1999.5 Hz use the last entry,
    // and indices truncate to the half hertz below.
    if (! (index >= 0.0f))
        index = 0.0f;

    const auto i = (std::size_t) std::min (index, (float) (tableSize - 1));
    const auto s = tables->sine[i];
    const auto c = tables->cosine[i];
    const auto q = std::max (qBase + qExtra, smallestQ);
    const auto alpha = s / (2.0f * q);
    const auto a0 = 1.0f + alpha;

    switch (type)
    {
        case lowPass:       b0 = b2 = (1.0f - c) / 2.0f; b1 = 1.0f - c; break;
        case bandPassPeakQ: b0 = s / 2.0f; b1 = 0.0f; b2 = -s / 2.0f; break;
        case bandPass:      b0 = alpha; b1 = 0.0f; b2 = -alpha; break;
        default:            b0 = b2 = (1.0f + c) / 2.0f; b1 = -(1.0f + c); break;
    }

    // These are the denominator terms, with c1's sign flipped to match + c1 y1 - c2 y2; all five
    // are then scaled by 1 / a0.
    c1 = 2.0f * c;
    c2 = 1.0f - alpha;
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    c1 /= a0;
    c2 /= a0;
}
