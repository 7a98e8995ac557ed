/*
 * Test scaffolding that hosts VornaxelCore inside a BasePlugin built from the plug-in's parameter
 * table, plus a Rig that drives it. CoreHostProduct listens to every parameter and forwards each
 * change and each stereo block to the core while holding the core lock. Stereo is the pair of
 * equal-length sample vectors the tests pass around. Rig creates the core, pushes all parameters
 * and applies neutral values. Tests then change settings, call prepare and call render in that
 * order, because prepare is where the delay lengths jump to their targets.
 */
#pragma once

#include "effect/VornaxelCore.h"
#include "framework/core/BasePlugin.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"

#include "VornaxelBinaryData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

/** Hosts the delay core the way the product object will: a plug-in over the real parameter
    table that forwards every parameter change and every block to the core under the core lock. */
namespace vornaxel_core_test
{
    class CoreHostProduct : public BasePlugin
    {
    public:
        CoreHostProduct()
            : BasePlugin (std::make_unique<ParameterManager> (VornaxelBinaryData::PluginParameters_xml,
                                                              VornaxelBinaryData::PluginParameters_xmlSize))
        {
            // Registered here and removed in the destructor, so each parameter change reaches
            // parameterChanged synchronously for as long as the object lives.
            forEachParameter ([this] (Parameter& p) { p.addSynchronousListener (this); });
        }

        ~CoreHostProduct() override
        {
            forEachParameter ([this] (Parameter& p) { p.removeSynchronousListener (this); });
        }

        bool hasPresets() const override                    { return false; }
        juce::String getProductName() const override       { return "Vornaxel"; }
        juce::String getName() const override               { return "Vornaxel"; }
        juce::String getDescription() const override        { return "Delay core host"; }
        juce::String getVersion() const override            { return "0"; }
        juce::String getWebPage() const override            { return {}; }
        juce::String getFirstYear() const override          { return "2025"; }
        juce::String getBuildDate() const override          { return {}; }
        BasePluginCore* getCore() override                  { return core.get(); }
        // No latency is reported until createProcessingObjects has made the core.
        int getLatencySamples() const override              { return core != nullptr ? core->getLatencySamples() : 0; }

        // The core is made only here. Until then prepare, parameterChanged and processBlock all
        // skip it.
        void createProcessingObjects() override             { core = std::make_unique<VornaxelCore> (*this); }

        void prepare (bool rateChanged, bool blockSizeChanged) override
        {
            if (core != nullptr)
                core->prepare (rateChanged, blockSizeChanged);
        }

        void parameterChanged (Parameter* parameter) override
        {
            if (core != nullptr)
            {
                // processBlock renders under this same lock, so a change never lands in the middle
                // of a block.
                const juce::ScopedLock lock (getCoreLock());
                core->parameterChanged (parameter);
            }

            // The base class sees every change, whether or not a core exists yet.
            BasePlugin::parameterChanged (parameter);
        }

        void processBlock (ProcessContext& context) override
        {
            auto& buffer = *context.buffer;

            // A buffer with fewer than two channels is left as it came, since the core only
            // processes a stereo pair.
            if (core == nullptr || buffer.getNumChannels() < 2)
                return;

            const juce::ScopedLock lock (getCoreLock());
            // The read and write pointers are the same channels, so the core works in place on the
            // host's buffer.
            core->processStereo (buffer.getReadPointer (0), buffer.getReadPointer (1),
                                 buffer.getWritePointer (0), buffer.getWritePointer (1),
                                 buffer.getNumSamples(), context.bypassed);
        }

        std::unique_ptr<VornaxelCore> core;

    private:
        // Indices for which the manager returns no parameter are skipped.
        template <typename Function>
        void forEachParameter (Function&& f)
        {
            auto& parameters = getParameterManager();

            for (int i = 0; i < parameters.getNumParameters(); ++i)
                if (auto* p = parameters.getParameterAt (i))
                    f (*p);
        }
    };

    struct Stereo
    {
        // Both sides are zero-filled to the same length, so size can report the left side's length
        // for both.
        explicit Stereo (std::size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}

        std::vector<float> left, right;
        [[nodiscard]] std::size_t size() const noexcept { return left.size(); }
    };

    /** A core with every parameter pushed and neutral settings: unity gain and volume, full
        wet, no feedback, filters wide open, each echo on its own side, "Draft" quality, times
        following the exact seconds. Change what a test needs, then prepare. */
    class Rig
    {
    public:
        Rig()
        {
            product.createProcessingObjects();
            // Every parameter reaches the new core first, so the values set next arrive as changes
            // on top of a complete state.
            product.core->pushAllParameters();

            setItem (1, 1);                 // the exact delay seconds apply
            setNormalised (0, 0.5f);        // 0 dB input gain
            // In the test file's index table, 11 and 12 are the feedback amounts, 17 and 18 the
            // high-passes, 20 and 21 the low-passes, 26 the left pan, and 29 and 30 the mixes.
            setNormalised (11, 0.0f);
            setNormalised (12, 0.0f);
            setNormalised (17, 0.0f);
            setNormalised (18, 0.0f);
            setNormalised (20, 1.0f);
            setNormalised (21, 1.0f);
            setNormalised (26, 0.0f);
            setNormalised (27, 1.0f);
            setNormalised (29, 1.0f);
            setNormalised (30, 1.0f);
            setNormalised (32, 0.5f);       // unity volume
            setQuality (VornaxelCore::draft);
            // 100 ms on both sides, which the tests read as 4410 samples at 44.1 kHz.
            setDelays (0.1, 0.1);
        }

        [[nodiscard]] Parameter& parameter (int index) const
        {
            return *product.getParameterManager().getParameter (index);
        }

        void setNormalised (int index, float value)  { parameter (index).setNormalisedValue (value, true); }
        void setPlain (int index, float value)       { parameter (index).setValue (value, true); }
        void setItem (int index, int item)           { parameter (index).setIntValue (item, true); }
        void setSwitch (int index, bool on)          { parameter (index).setBoolValue (on, true); }

        /** The quality now and the real-time setting that preparation copies in. */
        void setQuality (int quality)
        {
            // The value that preparation copies in is set first, then index 48 for the current
            // quality, so the two agree before and after prepare.
            product.getParameterManager().getParameter (BasePlugin::realtimeQualityIndex)->setIntValue (quality, true);
            setItem (48, quality);
        }

        void setDelays (double leftSeconds, double rightSeconds)
        {
            // The delay calls change core state that processBlock reads under the same lock.
            const juce::ScopedLock lock (product.getCoreLock());
            auto& core = *product.core;
            // Both time arguments get the same value, so the delay comes out the same whichever of
            // the two the sync mode selects.
            core.setDelaySeconds (0, leftSeconds, leftSeconds);
            core.setDelaySeconds (1, rightSeconds, rightSeconds);
            core.updateLeftDelayTime();
            core.updateRightDelayTime();
            // The tail follows the longer side with 0.3 s to spare, so 0.1 and 0.13 give 0.43 s. A
            // later setTailLength call overrides it.
            core.setTailLength (std::max (leftSeconds, rightSeconds) + 0.3);
        }

        void setTailLength (double seconds)
        {
            const juce::ScopedLock lock (product.getCoreLock());
            product.core->setTailLength (seconds);
        }

        /** The delay lengths jump to their targets here: set the times first. */
        void prepare (double rate, int blockSize)
        {
            sampleRate = rate;
            // The rate is kept so that tests can convert times to samples after preparing.
            product.prepareToPlay (rate, blockSize);
        }

        /** The input in blocks of the given size, through the plug-in's audio frame. */
        Stereo render (const Stereo& input, int blockSize, bool bypassed = false)
        {
            Stereo output (input.size());
            juce::MidiBuffer midi;

            // The last block may be short. For example, 1000 samples in blocks of 512 go as 512
            // and then 488.
            for (std::size_t start = 0; start < input.size(); start += (std::size_t) blockSize)
            {
                const auto n = (int) std::min ((std::size_t) blockSize, input.size() - start);
                // A fresh two-channel buffer of exactly n samples per block, so the plug-in sees
                // the block sizes the test chose, including ones longer than prepared.
                juce::AudioBuffer<float> buffer (2, n);
                buffer.copyFrom (0, 0, input.left.data() + start, n);
                buffer.copyFrom (1, 0, input.right.data() + start, n);
                // The plug-in writes its output over the buffer, which is then copied into the
                // result at the same offset.
                product.process (buffer, midi, bypassed);
                std::copy_n (buffer.getReadPointer (0), n, output.left.data() + start);
                std::copy_n (buffer.getReadPointer (1), n, output.right.data() + start);
            }

            return output;
        }

        [[nodiscard]] VornaxelCore& core() const noexcept { return *product.core; }

        CoreHostProduct product;
        double sampleRate = 44100.0;
    };
}
