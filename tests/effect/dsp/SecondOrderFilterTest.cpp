/*
 * Tests a second-order filter of several types against the magnitudes of their analog prototypes,
 * after pre-warping at the centre frequency. It also checks unit, zero-phase gain at the band-pass
 * centre, unit DC gain of the first-order section at any cutoff, and recovery from non-finite
 * input. The tests show a centre above 1999.5 Hz being used as 1999.5 Hz.
 */
#include "effect/dsp/SecondOrderFilter.h"

#include "tests/effect/dsp/SignalMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace SignalMeasure;

TEST (SecondOrderFilter, TypesFollowTheirAnalogPrototypes)
{
    using SOF = SecondOrderFilter;
    struct Case { int type; float q; double (*magnitude) (double w, double q); };

    // The bandPassPeakQ type is expected to peak at gain q, bandPass at gain 1, and silent to give
    // zero at every frequency.
    const Case cases[] = {
        { SOF::lowPass,       0.7071f, lowPass2 },
        { SOF::lowPass,       4.0f,    lowPass2 },
        { SOF::bandPassPeakQ, 2.0f,    [] (double w, double q) { return q * bandPass2 (w, q); } },
        { SOF::bandPass,      1.0f,    bandPass2 },
        { SOF::highPass,      0.7071f, highPass2 },
        { SOF::silent,        1.0f,    [] (double, double) { return 0.0; } },
    };

    for (double rate : { 22050.0, 48000.0, 192000.0 })
    {
        SampleRateConstants constants (rate);

        for (const auto& c : cases)
        {
            // The tables step in half hertz: 1250 Hz is an exact entry.
            constexpr double centre = 1250.0;
            // Every case passes through the same 1250 Hz centre, so warped () uses one corner for
            // all types.
            SecondOrderFilter filter (constants, c.type, (float) centre, c.q);

            for (double hz : { 300.0, 1000.0, centre, 1700.0, 5000.0 })
            {
                SCOPED_TRACE (testing::Message() << "type " << c.type << " q " << c.q << " at " << rate << ", " << hz << " Hz");
                filter.reset();
                // The filter is driven on channel 1, with 0.1 s to settle before the measurement.
                const auto h = response ([&] (float x) { return filter.processSample (1, x); }, hz, rate, 0.1);
                const auto expected = c.magnitude (warped (hz, centre, rate), c.q);
                // The tolerance is absolute up to gain 1 and relative above it, which covers the
                // resonant peak of the q = 4 low-pass.
                EXPECT_NEAR (std::abs (h), expected, 1e-3 * std::max (1.0, expected));
            }
        }
    }
}

TEST (SecondOrderFilter, BandPassPassesItsCentreUnchanged)
{
    // 2000 Hz lies past the tables' last entry, so the filter works at 1999.5 Hz.
    for (double centre : { 1000.0, 2000.0 })
    {
        // With centre 2000, the measurement is taken at 1999.5 Hz, where the filter actually sits.
        const double actual = std::min (centre, 1999.5);
        SampleRateConstants constants (44100.0);
        SecondOrderFilter filter (constants, SecondOrderFilter::bandPass, (float) centre, 1.0f);

        const auto h = response ([&] (float x) { return filter.processSample (0, x); }, actual, 44100.0, 0.1);
        EXPECT_NEAR (std::abs (h), 1.0, 1e-4) << centre;
        EXPECT_NEAR (std::arg (h), 0.0, 1e-3) << centre;
    }
}

TEST (SecondOrderFilter, FirstOrderSectionHasUnitGainAtDc)
{
    for (double rate : { 22050.0, 96000.0 })
    {
        SampleRateConstants constants (rate);

        // The value 1.0e9 is far past Nyquist, yet a constant input must still settle at 1.
        for (float hz : { 100.0f, 3000.0f, 1.0e9f })
        {
            SecondOrderFilter filter (constants, SecondOrderFilter::firstOrder, hz);
            float y = 0.0f;
            for (int i = 0; i < 200000; ++i)
                y = filter.processSample (0, 1.0f);
            EXPECT_NEAR (y, 1.0f, 1e-3f) << hz << " Hz at " << rate;
        }
    }
}

TEST (SecondOrderFilter, NonFiniteInputIsSilence)
{
    SampleRateConstants constants;
    SecondOrderFilter filter (constants, SecondOrderFilter::lowPass, 500.0f);

    // The value 3.0e38f is finite but close to the float maximum.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e38f })
    {
        EXPECT_TRUE (std::isfinite (filter.processSample (0, bad)));
        float y = 0.0f;
        for (int i = 0; i < 20000; ++i)
            y = filter.processSample (0, 0.5f);
        // A constant 0.5 must come through at 0.5 afterwards, so the bad sample leaves no lasting
        // trace in the state.
        EXPECT_NEAR (y, 0.5f, 1e-4f) << bad;
    }
}
