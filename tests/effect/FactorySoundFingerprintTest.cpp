// Every factory preset (with the delay model it names) and every delay model (over the start-up
// preset) played through the whole plug-in on one fixed input, and compared with the levels and
// echo positions recorded in FactorySoundFingerprints.txt. Changes to the DSP that are meant to
// keep the sound must keep these; a change that means to alter the sound records them again by
// running this test with VORNAXEL_RECORD_FINGERPRINTS=1 and commits the file with the change.

#include "tests/effect/VornaxelProductRig.h"

#include "framework/content/ContentSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>

using namespace vornaxel_product_test;

namespace
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    constexpr std::size_t frameLength = 441;                // 10 ms
    constexpr std::size_t length = 200 * frameLength;       // 2 s
    constexpr std::size_t clickAt = frameLength;
    constexpr std::size_t noiseFrom = 120 * frameLength, noiseTo = 125 * frameLength;

    constexpr float echoThreshold = 1.0e-3f;
    constexpr double floorDb = -100.0;

    // Tolerances: rounding in a reordered sum may move a level a little and an onset by a sample
    // or two; near the floor only "still near the floor" is asked.
    constexpr double levelToleranceDb = 0.5;
    constexpr double quietDb = -80.0, quietToleranceDb = -70.0;
    constexpr int onsetToleranceSamples = 2;

    juce::File fingerprintFile()
    {
        return juce::File (VORNAXEL_TEST_SOURCE_DIR).getChildFile ("tests/effect/FactorySoundFingerprints.txt");
    }

    /** A click on both sides, then after its echoes had time to start a burst of noise that
        drives the input stage, different on each side. */
    Stereo fixedInput()
    {
        Stereo input (length);
        input.left[clickAt] = 0.9f;
        input.right[clickAt] = 0.9f;

        std::uint32_t seed = 12345u;
        auto noise = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return (float) ((double) (seed >> 8) / 8388608.0 - 1.0);
        };

        for (auto i = noiseFrom; i < noiseTo; ++i)
        {
            input.left[i] = 0.6f * noise();
            input.right[i] = 0.6f * noise();
        }

        return input;
    }

    struct Fingerprint
    {
        std::array<int, 2> firstEcho {};                    // sample of the click's first echo, -1 for none
        std::array<std::vector<double>, 2> levels;          // RMS in dB per 10 ms frame
    };

    Fingerprint takeFingerprint (const Stereo& out, int latency)
    {
        Fingerprint f;

        for (int side = 0; side < 2; ++side)
        {
            const auto& x = side == 0 ? out.left : out.right;
            const auto s = (std::size_t) side;

            // Past the click's dry copy, up to the noise.
            f.firstEcho[s] = -1;
            for (auto i = clickAt + (std::size_t) latency + 2; i < noiseFrom; ++i)
            {
                if (std::abs (x[i]) > echoThreshold)
                {
                    f.firstEcho[s] = (int) i;
                    break;
                }
            }

            for (std::size_t start = 0; start < length; start += frameLength)
            {
                double sum = 0.0;
                for (auto i = start; i < start + frameLength; ++i)
                    sum += (double) x[i] * x[i];

                const auto rms = std::sqrt (sum / (double) frameLength);
                f.levels[s].push_back (std::max (floorDb, 20.0 * std::log10 (std::max (rms, 1.0e-30))));
            }
        }

        return f;
    }

    juce::String format (const Fingerprint& f, const juce::String& item)
    {
        juce::String text;

        for (int side = 0; side < 2; ++side)
        {
            text << item << "|" << (side == 0 ? "L" : "R") << "|" << f.firstEcho[(std::size_t) side] << "|";

            juce::StringArray levels;
            for (const auto level : f.levels[(std::size_t) side])
                levels.add (level <= floorDb ? juce::String ((int) floorDb) : juce::String (level, 1));

            text << levels.joinIntoString (" ") << "\n";
        }

        return text;
    }

    /** Item name to fingerprint, from the recorded file. */
    std::map<juce::String, Fingerprint> readRecorded()
    {
        std::map<juce::String, Fingerprint> recorded;
        juce::StringArray lines;
        lines.addLines (fingerprintFile().loadFileAsString());

        for (const auto& line : lines)
        {
            if (line.isEmpty() || line.startsWith ("#"))
                continue;

            const auto fields = juce::StringArray::fromTokens (line, "|", {});
            if (fields.size() != 4)
                continue;

            auto& f = recorded[fields[0]];
            const auto s = (std::size_t) (fields[1] == "L" ? 0 : 1);
            f.firstEcho[s] = fields[2].getIntValue();

            for (const auto& level : juce::StringArray::fromTokens (fields[3], " ", {}))
                f.levels[s].push_back (level.getDoubleValue());
        }

        return recorded;
    }

    void expectMatches (const Fingerprint& measured, const Fingerprint& expected, const juce::String& item)
    {
        for (std::size_t s = 0; s < 2; ++s)
        {
            SCOPED_TRACE (item + (s == 0 ? " left" : " right"));
            EXPECT_NEAR (measured.firstEcho[s], expected.firstEcho[s], onsetToleranceSamples);
            ASSERT_EQ (measured.levels[s].size(), expected.levels[s].size());

            int mismatches = 0;

            for (std::size_t frame = 0; frame < expected.levels[s].size(); ++frame)
            {
                const auto want = expected.levels[s][frame];
                const auto got = measured.levels[s][frame];
                const bool ok = want < quietDb ? got < quietToleranceDb : std::abs (got - want) <= levelToleranceDb;

                if (! ok && ++mismatches <= 3)
                    ADD_FAILURE() << "frame " << frame << ": " << got << " dB, recorded " << want << " dB";
            }

            EXPECT_EQ (mismatches, 0);
        }
    }

    /** Each item in a fresh plug-in, so that nothing one leaves in the rings reaches the next. */
    Fingerprint play (const std::function<void (ProductRig&)>& load)
    {
        ProductRig rig;
        load (rig);
        rig.prepare (rate, blockSize);
        const auto out = rig.render (fixedInput(), blockSize);
        return takeFingerprint (out, rig.processor->getLatencySamples());
    }
}

TEST (Vornaxel, FactorySoundsKeepTheirFingerprints)
{
    std::vector<std::pair<juce::String, std::function<void (ProductRig&)>>> items;

    {
        ProductRig rig;
        auto* presets = rig.product().getFactoryContent (Vornaxel::presetContentType);
        auto* models = rig.product().getFactoryContent (Vornaxel::delayModelContentType);
        ASSERT_NE (presets, nullptr);
        ASSERT_NE (models, nullptr);

        for (const auto& name : presets->getItemNames())
            items.emplace_back ("preset " + name, [name] (ProductRig& r)
            {
                ASSERT_TRUE (r.product().getFactoryContent (Vornaxel::presetContentType)->loadItemByName (name)) << name;
            });

        for (const auto& name : models->getItemNames())
            items.emplace_back ("model " + name, [name] (ProductRig& r) { r.loadModel (name); });
    }

    std::vector<std::pair<juce::String, Fingerprint>> measured;

    for (const auto& [item, load] : items)
        measured.emplace_back (item, play (load));

    if (juce::SystemStats::getEnvironmentVariable ("VORNAXEL_RECORD_FINGERPRINTS", {}).isNotEmpty())
    {
        juce::String text ("# item|side|sample of the click's first echo|RMS level in dB per 10 ms frame\n");
        for (const auto& [item, f] : measured)
            text << format (f, item);

        ASSERT_TRUE (fingerprintFile().replaceWithText (text));
        GTEST_SKIP() << "recorded " << measured.size() << " fingerprints";
    }

    const auto recorded = readRecorded();
    EXPECT_EQ (recorded.size(), measured.size());

    for (const auto& [item, f] : measured)
    {
        const auto found = recorded.find (item);

        if (found == recorded.end())
            ADD_FAILURE() << item << " has no recorded fingerprint";
        else
            expectMatches (f, found->second, item);
    }
}
