#include "tests/effect/VornaxelProductRig.h"

#include "framework/core/SampleRateConstants.h"

#include <gtest/gtest.h>

#include <random>

using namespace vornaxel_product_test;

namespace
{
    constexpr int blockSize = 512;

    Stereo noise (std::size_t length, float amplitude, unsigned seed)
    {
        Stereo s (length);
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> u (-amplitude, amplitude);

        for (std::size_t i = 0; i < length; ++i)
        {
            s.left[i] = u (random);
            s.right[i] = u (random);
        }

        return s;
    }

    /** Every stage that keeps a history of its own at work: the pitch and decimator stages, the
        feedback filter, the analog feedback and the most oversampled drive. */
    void everyStageOn (ProductRig& rig)
    {
        for (const auto& [index, text] : std::initializer_list<std::pair<int, const char*>> {
                 { 34, "On" }, { 35, "8" }, { 36, "11025" }, { 37, "On" }, { 41, "On" }, { 42, "60" }, { 43, "90" },
                 { 46, "On" }, { 47, "4000" }, { 13, "On" } })
            rig.setText (index, text);

        rig.setQuality ("Ultra");
    }

    /** Parameters that are actions (a tap, a step through the models) or name a model to load. */
    bool isAction (int index)
    {
        return index == Index::delayModelIndex || index == Index::tempoTapIndex || index == Index::delayModelNextIndex
            || index == Index::delayModelPrevIndex;
    }

    template <typename Function>
    void forEachSetting (ProductRig& rig, Function&& f)
    {
        auto& manager = rig.product().getParameterManager();

        for (int i = 0; i < manager.getNumParameters(); ++i)
            if (auto* p = manager.getParameterAt (i); p != nullptr && ! isAction (p->getIndex()))
                f (*p);
    }

    double peakOf (const Stereo& s)
    {
        return std::max (peakLevel (s.left, 0, s.size()), peakLevel (s.right, 0, s.size()));
    }

    bool allFinite (const Stereo& s)
    {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
                return false;

        return true;
    }
}

//==============================================================================
// A host releases and prepares a plug-in again when it stops and starts its engine: what played
// before must not sound on, and the parameter values set in between apply from the first sample.
TEST (VornaxelLifecycle, APreparationAfterAReleaseSoundsAsANewInstanceDoes)
{
    constexpr double rate = 48000.0;
    const struct { const char* name; double rateBefore; bool everyStage; } cases[] {
        { "the same rate", rate, false },
        { "the same rate, every stage on", rate, true },
        { "from 384 kHz", SampleRateConstants::highestRate, false },
        { "from 384 kHz, every stage on", SampleRateConstants::highestRate, true },
    };

    const auto click = impulse ((std::size_t) (1.5 * rate), 100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProductRig played, fresh;

        for (auto* rig : { &played, &fresh })
        {
            rig->setText (Index::mixLeftIndex, "60");   // the echoes and the dry input together
            rig->setText (11, "100");                    // long repeats

            if (c.everyStage)
                everyStageOn (*rig);
        }

        played.prepare (c.rateBefore, blockSize);
        played.render (noise ((std::size_t) (0.5 * c.rateBefore), 0.8f, 3), blockSize);
        ASSERT_GT (played.core().getMeterLevel (0), 0.0f);
        played.processor->releaseResources();

        // Values the host sets while the plug-in is released.
        for (auto* rig : { &played, &fresh })
        {
            rig->setText (Index::outputVolumeIndex, "-6");
            rig->setText (Index::inputGainIndex, "3");
        }

        played.prepare (rate, blockSize);
        fresh.prepare (rate, blockSize);
        EXPECT_EQ (played.core().getMeterLevel (0), fresh.core().getMeterLevel (0));
        EXPECT_EQ (played.core().getMeterLevel (1), fresh.core().getMeterLevel (1));

        const auto heard = played.render (click, blockSize);
        const auto expected = fresh.render (click, blockSize);
        EXPECT_GT (peakOf (expected), 0.05);
        EXPECT_EQ (heard.left, expected.left);
        EXPECT_EQ (heard.right, expected.right);
    }
}

//==============================================================================
// Every rate the plug-in accepts plays finite output within a bound, at every extreme of every
// parameter and under automation that jumps between them: filter corners above a low rate's
// Nyquist limit, the shortest times with the most feedback, the decimator above the rate.
TEST (VornaxelLifecycle, EverySupportedRatePlaysFiniteAndBoundedAtAnySettings)
{
    const double rates[] { SampleRateConstants::lowestRate, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0,
                           SampleRateConstants::highestRate };
    enum Settings { defaults, minima, maxima, automation };

    // The drive and the loop's clipper hold their signals near 1; the two stages' outputs add up,
    // each with up to three times its colour band added, before the output's +12 dB: 2 x 4 x 4,
    // with room for the filters' overshoot.
    constexpr double bound = 64.0;

    for (const auto rate : rates)
    {
        for (const auto settings : { defaults, minima, maxima, automation })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, settings " << (int) settings);
            ProductRig rig;

            if (settings == minima || settings == maxima)
            {
                forEachSetting (rig, [settings] (Parameter& p) { p.setNormalisedValue (settings == minima ? 0.0f : 1.0f, true); });

                // Loud enough to hear, and at the maxima the shortest free times, so that the
                // most feedback runs at once.
                rig.setText (Index::outputVolumeIndex, "12");

                if (settings == maxima)
                    for (const auto& [index, text] : std::initializer_list<std::pair<int, const char*>> {
                             { Index::syncModeIndex, "None" }, { Index::delayLeftTimeIndex, "0.1" }, { Index::delayRightTimeIndex, "0.1" } })
                        rig.setText (index, text);
            }

            rig.prepare (rate, blockSize);

            const auto length = (std::size_t) (0.6 * rate);
            auto input = noise (length, 1.0f, 11);
            std::fill (input.left.begin() + (long) length / 4, input.left.end(), 0.0f);
            std::fill (input.right.begin() + (long) length / 4, input.right.end(), 0.0f);

            Stereo output (length);
            std::mt19937 random (5);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            constexpr std::size_t piece = 128;

            for (std::size_t start = 0; start < length; start += piece)
            {
                if (settings == automation)
                {
                    // A few writes per piece, many at one of the ends.
                    forEachSetting (rig, [&] (Parameter& p)
                    {
                        if (value (random) < 0.05f)
                        {
                            const auto v = value (random);
                            p.setNormalisedValue (v < 0.25f ? 0.0f : (v > 0.75f ? 1.0f : v), true);
                        }
                    });
                }

                const auto n = std::min (piece, length - start);
                Stereo in (n);
                std::copy_n (input.left.begin() + (long) start, n, in.left.begin());
                std::copy_n (input.right.begin() + (long) start, n, in.right.begin());
                const auto out = rig.render (in, (int) n);
                std::copy_n (out.left.begin(), n, output.left.begin() + (long) start);
                std::copy_n (out.right.begin(), n, output.right.begin() + (long) start);
            }

            EXPECT_TRUE (allFinite (output));
            EXPECT_GT (peakOf (output), 0.01);
            EXPECT_LT (peakOf (output), bound);
        }
    }
}

//==============================================================================
// Values a host sets after a preparation and before the first block (a restored session, the
// values of its controls, a state) never played: the first block plays them from its first
// sample, as an instance that held them from the start does. Only a change during playback
// glides.
TEST (VornaxelLifecycle, ValuesSetBeforeTheFirstBlockPlayFromItsFirstSample)
{
    constexpr double rate = 48000.0;
    const auto click = impulse ((std::size_t) rate, 0);

    const auto setValues = [] (ProductRig& rig)
    {
        for (const auto& [index, text] : std::initializer_list<std::pair<int, const char*>> {
                 { Index::mixLeftIndex, "50" }, { Index::mixRightIndex, "30" }, { Index::outputVolumeIndex, "-6" },
                 { Index::inputGainIndex, "3" }, { Index::syncModeIndex, "None" }, { Index::delayLeftTimeIndex, "120" },
                 { Index::delayRightTimeIndex, "170" }, { 11, "70" }, { 26, "20" }, { 23, "60" } })
            rig.setText (index, text);
    };

    ProductRig reference;
    setValues (reference);
    reference.prepareOnly (rate, blockSize);
    const auto expected = reference.render (click, blockSize);
    // The dry click, a latency later, at half the output volume's gain.
    const auto latency = (std::size_t) reference.core().getLatencySamples();
    ASSERT_NEAR (expected.left[latency], 0.5f * 0.5f * std::pow (10.0f, -6.0f / 20.0f), 0.01f);

    enum Start { firstPreparation, preparationAfterRelease, restoredState };
    const struct { const char* name; Start start; } cases[] {
        { "the first preparation", firstPreparation },
        { "a preparation after a release", preparationAfterRelease },
        { "a state restored after the preparation", restoredState },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProductRig rig;

        if (c.start == preparationAfterRelease)
        {
            rig.prepare (rate, blockSize);
            rig.render (noise ((std::size_t) (0.25 * rate), 0.8f, 7), blockSize);
            rig.processor->releaseResources();
        }

        rig.prepareOnly (rate, blockSize);

        if (c.start == restoredState)
        {
            ProductRig saved;
            setValues (saved);
            juce::MemoryBlock state;
            saved.processor->getStateInformation (state);
            rig.processor->setStateInformation (state.getData(), (int) state.getSize());
        }
        else
        {
            setValues (rig);
        }

        const auto heard = rig.render (click, blockSize);
        EXPECT_EQ (heard.left, expected.left);
        EXPECT_EQ (heard.right, expected.right);
    }

    // Once a block has played, a change glides in from the value that played: the dry click
    // starts near the silence a full mix gives it.
    ProductRig playing;
    playing.prepareOnly (rate, blockSize);
    playing.render (Stereo ((std::size_t) blockSize), blockSize);
    setValues (playing);
    const auto gliding = playing.render (click, blockSize);
    EXPECT_LT (std::abs (gliding.left[latency]), 0.25f * std::abs (expected.left[latency]));
}
