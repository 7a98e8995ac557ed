#pragma once

#include "effect/QuillstoneEffectCore.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/PluginAudioProcessor.h"

#include <array>
#include <atomic>
#include <memory>

/**
    The product-line layer of the maker's effects: stereo buses, the DSP core, the block loop
    that splits every block at its MIDI events, host-tempo tracking and the forwarding of
    parameter changes to the core.

    Threads: processBlock on the audio thread, allocation-free once prepared (the MIDI buffers
    keep their storage); parameter changes on whichever thread wrote them. Every call into the
    core but its preparation is made under the core lock.
*/
class QuillstoneEffect : public BasePlugin
{
public:
    explicit QuillstoneEffect (std::unique_ptr<ParameterManager> parameterManager);
    ~QuillstoneEffect() override;

    /** One stereo input bus "Input" and one stereo output bus "Output", both enabled. */
    [[nodiscard]] static PluginAudioProcessor::BusesProperties createBusesProperties();

    //==============================================================================
    void parameterChanged (Parameter* parameter) override;
    /** One or two inputs into two outputs; one into one only when allowsMonoToMono. */
    [[nodiscard]] bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const override;
    [[nodiscard]] bool hasPresets() const override  { return true; }
    void createProcessingObjects() override;
    void prepare (bool rateChangedOrFirstPreparation, bool blockSizeChanged) override;
    void processBlock (ProcessContext& context) override;
    [[nodiscard]] BasePluginCore* getCore() override  { return core.get(); }
    /** The product line's editor, with the level meters. */
    [[nodiscard]] std::unique_ptr<BasePluginEditor> createEditor() override;

    //==============================================================================
    // Hooks of the product line

    [[nodiscard]] virtual bool allowsMonoToMono() const  { return true; }
    /** Audio thread: every MIDI message of a block, at its position. */
    virtual void handleMidiMessage (const juce::MidiMessage& message);
    [[nodiscard]] virtual std::unique_ptr<QuillstoneEffectCore> createCore();
    [[nodiscard]] virtual bool wantsHostTempo() const    { return false; }
    /** Audio thread: the host's tempo changed. */
    virtual void tempoChanged (double beatsPerMinute);

    /** Any thread: the host tempo last seen, 120 until a host reports one. */
    [[nodiscard]] float getHostTempo() const noexcept    { return hostTempo.load(); }

protected:
    [[nodiscard]] QuillstoneEffectCore* getEffectCore() const noexcept  { return core.get(); }

private:
    struct BlockCursor
    {
        float* left = nullptr;
        float* right = nullptr;
        int gathered = 0;
        int processed = 0;
    };

    void followHostTempo (ProcessContext& context);
    void runGathered (BlockCursor& cursor, bool bypassed) noexcept;
    void dispatch (const juce::MidiMessageMetadata& event);

    bool inputIsStereo = false;
    bool outputIsStereo = false;

    // Events at or beyond the block's end wait in the other buffer for the next block.
    std::array<juce::MidiBuffer, 2> midiBuffers;
    int currentMidi = 0;

    std::unique_ptr<QuillstoneEffectCore> core;
    std::atomic<float> hostTempo { 120.0f };
};
