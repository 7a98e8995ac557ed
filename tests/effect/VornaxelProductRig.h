/*
 * Test harness that runs the Vornaxel product as a host would. A PluginAudioProcessor wraps the
 * product, its folder roots point into a scratch folder holding copies of the built factory
 * packages and, optionally, the skins, and its play head reports a set tempo, playing, at position
 * zero. Tests set parameters by text and prepare with prepare or prepareOnly. They then render
 * Stereo buffers block by block through processBlock and read the results with the peak helpers.
 * The constructor copies the files before it builds the processor, and the destructor releases the
 * processor.
 */
#pragma once

#include "effect/Vornaxel.h"
#include "effect/VornaxelCore.h"
#include "effect/VornaxelParameterManager.h"
#include "framework/core/PluginAudioProcessor.h"
#include "framework/core/PluginFolders.h"
#include "framework/parameters/ParameterManager.h"
#include "tests/support/TemporaryFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

/** The product as a host runs it: through the real adapter, in scratch folders that hold the
    built factory packages, with a play head whose tempo the test sets. */
namespace vornaxel_product_test
{
    using Index = VornaxelParameterManager::Index;
    /* This index lies outside Index. setQuality writes it together with the base plugin's realtime
       quality. */
    constexpr int qualityIndex = 48;

    struct Stereo
    {
        /* Both channels start zero-filled with n samples. size() reads only the left channel, so
           the two channels are kept the same length. */
        explicit Stereo (std::size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}

        std::vector<float> left, right;
        [[nodiscard]] std::size_t size() const noexcept { return left.size(); }
    };

    class TestPlayHead final : public juce::AudioPlayHead
    {
    public:
        /* The tempo is reported only when bpm is positive, so setting bpm to 0 gives a position
           without a tempo. Playing is always true, at ppq 0. */
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;

            if (bpm > 0.0)
                info.setBpm (bpm);

            info.setIsPlaying (true);
            info.setPpqPosition (0.0);
            return info;
        }

        double bpm = 120.0;
    };

    /** The built packages, where the plug-in looks for them under the scratch shared data. */
    inline void installFactoryPackages (const TestSupport::TemporaryFolder& scratch)
    {
        /* The path is share/<maker>/Vornaxel/Presets under the scratch root. The preset package
           and the delay model package both go into this one folder. */
        const auto presets = scratch.root.getChildFile ("share").getChildFile (PluginFolders::makerName)
                                 .getChildFile ("Vornaxel").getChildFile ("Presets");
        presets.createDirectory();

        for (const auto* name : { "Presets.orvpkg", Vornaxel::delayModelPackageName })
            juce::File (VORNAXEL_FACTORY_PACKAGE_DIR).getChildFile (name).copyFileTo (presets.getChildFile (name));
    }

    /** The built skins, where the plug-in's editor looks for them under the scratch shared data. */
    inline void installSkins (const TestSupport::TemporaryFolder& scratch)
    {
        const auto skins = scratch.sharedDataFolder ("Vornaxel").getChildFile ("Skins");
        skins.createDirectory();
        juce::File (VORNAXEL_SKIN_DIR).copyDirectoryTo (skins);
    }

    class ProductRig
    {
    public:
        using Factory = std::function<std::unique_ptr<Vornaxel>()>;

        /* Packages and skins are copied before the processor exists. The callback gives the plugin
           a fixed VST3 host environment named "daw" and the scratch folder roots. */
        explicit ProductRig (Factory factory = {}, bool withFactoryPackages = true, bool withSkins = false)
        {
            if (withFactoryPackages)
                installFactoryPackages (scratch);

            if (withSkins)
                installSkins (scratch);

            /* An empty factory builds a default Vornaxel. A test passes its own factory to build
               the product some other way. */
            auto product = factory ? factory() : std::make_unique<Vornaxel>();
            processor = std::make_unique<PluginAudioProcessor> (
                std::move (product), Vornaxel::createBusesProperties(),
                [this] (BasePlugin& plugin)
                {
                    plugin.setHostEnvironment (std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_VST3, "daw"));
                    plugin.setFolderRoots (scratch.roots());
                });
            processor->setPlayHead (&playHead);
        }

        ~ProductRig()
        {
            /* The members are destroyed after this body in reverse order: the processor first,
               then the play head it points to, then the scratch folder. */
            processor->releaseResources();
        }

        /* The cast holds because the constructor only ever wraps a Vornaxel, whether made here or
           by the factory. */
        [[nodiscard]] Vornaxel& product() const      { return static_cast<Vornaxel&> (processor->getPlugin()); }
        [[nodiscard]] VornaxelCore& core() const     { return *product().getVornaxelCore(); }
        [[nodiscard]] Parameter& parameter (int index) const
        {
            /* Dereferenced without a check, so the index must name an existing parameter. */
            return *product().getParameterManager().getParameter (index);
        }

        void setText (int index, const juce::String& text)   { parameter (index).setFromText (text, true); }

        void setQuality (const juce::String& quality)
        {
            /* The realtime quality and the product's own quality are set to the same text. */
            setText (BasePlugin::realtimeQualityIndex, quality);
            setText (qualityIndex, quality);
        }

        /** Each echo on its own side, at unity, with no repeats and the filters open. */
        void makeNeutral()
        {
            for (const auto& [index, text] : std::initializer_list<std::pair<int, const char*>> {
                     { 0, "0" }, { 3, "Off" }, { 11, "0" }, { 12, "0" }, { 13, "Off" }, { 17, "40" }, { 18, "40" },
                     { 20, "22000" }, { 21, "22000" }, { 23, "0" }, { 24, "0" }, { 26, "0" }, { 27, "100" },
                     { 29, "100" }, { 30, "100" }, { 32, "0" } })
                setText (index, text);

            /* The model loads after the parameter texts, and the quality is set last. */
            loadModel ("Digital Delay");
            setQuality ("Draft");
        }

        void loadModel (const juce::String& name)
        {
            product().loadContentItemByName (name, Vornaxel::delayModelContentType);
        }

        /** Then a second of silence, in which the host tempo arrives and the delay lengths
            settle on the times it gives. */
        void prepare (double rate, int blockSize)
        {
            prepareOnly (rate, blockSize);
            settle();
        }

        /** The host's preparation alone, with nothing played after it. */
        void prepareOnly (double rate, int blockSize)
        {
            sampleRate = rate;
            /* Setting the details before prepareToPlay lets getBlockSize report this block size,
               which settle relies on. */
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
        }

        void settle()
        {
            /* One second of silence: sampleRate samples, using the block size from the last
               preparation. */
            render (Stereo ((std::size_t) sampleRate), processor->getBlockSize());
        }

        /** The input in blocks of the given size, with the MIDI events of each block. */
        Stereo render (const Stereo& input, int blockSize,
                       const std::function<void (int blockStart, juce::MidiBuffer&)>& midiForBlock = {})
        {
            Stereo output (input.size());
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (std::size_t start = 0; start < input.size(); start += (std::size_t) blockSize)
            {
                /* The last block may be shorter. For example, 1000 samples in blocks of 512 give
                   512 and then 488. */
                const auto n = (int) std::min ((std::size_t) blockSize, input.size() - start);
                /* The buffer shrinks to n so that processBlock sees exactly n samples.
                   avoidReallocating keeps the original allocation for later blocks. */
                buffer.setSize (2, n, false, false, true);
                buffer.copyFrom (0, 0, input.left.data() + start, n);
                buffer.copyFrom (1, 0, input.right.data() + start, n);
                midi.clear();

                /* The callback receives the block's first sample within the whole input, and the
                   buffer it fills is empty. */
                if (midiForBlock)
                    midiForBlock ((int) start, midi);

                processor->processBlock (buffer, midi);
                std::copy_n (buffer.getReadPointer (0), n, output.left.data() + start);
                std::copy_n (buffer.getReadPointer (1), n, output.right.data() + start);
            }

            return output;
        }

        TestSupport::TemporaryFolder scratch;
        TestPlayHead playHead;
        std::unique_ptr<PluginAudioProcessor> processor;
        double sampleRate = 44100.0;
    };

    inline Stereo impulse (std::size_t length, std::size_t at, float height = 0.5f)
    {
        Stereo s (length);
        /* at must be below length. Both channels get the same height. */
        s.left[at] = height;
        s.right[at] = height;
        return s;
    }

    /** Where the signal peaks within [from, to). */
    inline std::size_t peakPosition (const std::vector<float>& x, std::size_t from, std::size_t to)
    {
        /* to is clamped to the vector's size. If from is not below to, from is returned unchanged,
           for example 10 for the range [10, 5). */
        to = std::min (to, x.size());
        std::size_t best = from;

        for (auto i = from; i < to; ++i)
            if (std::abs (x[i]) > std::abs (x[best]))
                best = i;

        return best;
    }

    inline double peakLevel (const std::vector<float>& x, std::size_t from, std::size_t to)
    {
        double m = 0.0;

        /* An empty or inverted range leaves the result at 0. */
        for (auto i = from; i < std::min (to, x.size()); ++i)
            m = std::max (m, (double) std::abs (x[i]));

        return m;
    }
}
