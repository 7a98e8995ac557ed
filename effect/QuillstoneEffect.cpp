/*
 * Runs the product-line plug-in around its DSP core. It declares the stereo buses and the accepted
 * layouts, and forwards parameter, tempo and position changes to the core under the core lock.
 * processBlock reads the host tempo and clears outputs that have no input. It then walks the
 * block's MIDI events in order, giving the core the audio up to each event before dispatching it,
 * so a block is cut into pieces at the event positions. Two MIDI buffers swap roles each block:
 * events at or past the block's end move, shifted back by the block length, into the other buffer
 * for the next block, and prepare clears both and reserves their storage.
 */
#include "effect/QuillstoneEffect.h"

#include "editor/QuillstoneEffectEditor.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/ParameterManager.h"

namespace
{
    // MIDI storage reserved at preparation, so that a block's events never grow the buffers.
    constexpr int reservedMidiBytes = 8192;
    // A message up to this size is held inside juce::MidiMessage without the heap.
    constexpr int largestInlineMessage = 8;
}

QuillstoneEffect::QuillstoneEffect (std::unique_ptr<ParameterManager> parameterManager)
    : BasePlugin (std::move (parameterManager))
{
}

QuillstoneEffect::~QuillstoneEffect()
{
    // The editor may still read the core's meters: it goes first.
    deleteEditor();
    // The core is released here, after the editor, rather than left to the destruction of the
    // members.
    core.reset();
}

PluginAudioProcessor::BusesProperties QuillstoneEffect::createBusesProperties()
{
    return PluginAudioProcessor::BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

bool QuillstoneEffect::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const
{
    // A stereo output accepts a mono or stereo input. Any other output passes only as mono to
    // mono, so stereo in to mono out is refused.
    const auto input = layout.getMainInputChannelSet();
    const auto output = layout.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    if (output == stereo)
        return input == mono || input == stereo;

    return input == mono && output == mono && allowsMonoToMono();
}

//==============================================================================
void QuillstoneEffect::parameterChanged (Parameter* parameter)
{
    // The core exists only after createProcessingObjects, so changes that arrive earlier skip it
    // but still reach BasePlugin.
    if (parameter != nullptr && core != nullptr)
    {
        const juce::ScopedLock lock (getCoreLock());
        core->parameterChanged (parameter);
    }

    BasePlugin::parameterChanged (parameter);
}

std::unique_ptr<BasePluginEditor> QuillstoneEffect::createEditor()
{
    return std::make_unique<QuillstoneEffectEditor> (*this);
}

void QuillstoneEffect::createProcessingObjects()
{
    core = createCore();
}

std::unique_ptr<QuillstoneEffectCore> QuillstoneEffect::createCore()
{
    return std::make_unique<QuillstoneEffectCore> (*this);
}

void QuillstoneEffect::handleMidiMessage (const juce::MidiMessage&) {}
void QuillstoneEffect::tempoChanged (double) {}

void QuillstoneEffect::prepare (bool rateChangedOrFirstPreparation, bool blockSizeChanged)
{
    // Unlike every other call into the core, the preparation is made without the core lock.
    if (core != nullptr)
        core->prepare (rateChangedOrFirstPreparation, blockSizeChanged);

    // Events carried over from before the preparation are dropped.
    for (auto& buffer : midiBuffers)
    {
        buffer.clear();
        // Reserving the storage here lets a block's incoming and carried events be added without
        // the buffers growing on the audio thread.
        buffer.ensureSize (reservedMidiBytes);
    }
}

//==============================================================================
void QuillstoneEffect::followHostTempo (ProcessContext& context)
{
    // Each early return leaves the stored tempo and the core untouched when the host gives no play
    // head, no position or no tempo.
    if (! wantsHostTempo() || context.playHead == nullptr)
        return;

    const auto position = context.playHead->getPosition();

    if (! position.hasValue())
        return;

    const auto bpm = position->getBpm();

    if (! bpm.hasValue())
        return;

    // The stored tempo is a float, so the plug-in's hook fires only when the float value changes,
    // while the core is told the double tempo every block.
    const auto tempo = (float) *bpm;

    if (hostTempo.exchange (tempo) != tempo)
        tempoChanged (*bpm);

    if (core != nullptr)
    {
        const juce::ScopedLock lock (getCoreLock());
        core->tempoChanged (*bpm);

        // The position goes to the core only while the host plays and only when it supplies a
        // quarter-note position.
        if (position->getIsPlaying())
            if (const auto quarterNotes = position->getPpqPosition())
                core->positionChanged (*quarterNotes);
    }
}

void QuillstoneEffect::processBlock (ProcessContext& context)
{
    followHostTempo (context);

    auto& buffer = *context.buffer;
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    inputIsStereo = context.numInputChannels == 2;
    // A stereo output also needs the buffer to hold two channels, so a stereo layout with a
    // one-channel buffer takes the mono path.
    outputIsStereo = context.numOutputChannels == 2 && numChannels >= 2;

    // Outputs without an input start silent; the core writes them.
    for (int channel = juce::jmax (0, context.numInputChannels); channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    BlockCursor cursor;

    if (numChannels > 0)
    {
        cursor.left = buffer.getWritePointer (0);
        // The right pointer aliases the left with one channel, or when neither side is stereo;
        // runGathered relies on this aliasing to advance a single pointer.
        cursor.right = numChannels > 1 && (inputIsStereo || outputIsStereo) ? buffer.getWritePointer (1) : cursor.left;
    }

    auto& current = midiBuffers[(size_t) currentMidi];

    // Events at negative positions are dropped. The rest join the events carried from the previous
    // block, and juce::MidiBuffer keeps them sorted by position.
    if (context.midi != nullptr)
        for (const auto event : *context.midi)
            if (event.samplePosition >= 0)
                current.addEvent (event.data, event.numBytes, event.samplePosition);

    // The audio before each event runs first, so the event applies from its own sample on.
    for (const auto event : current)
    {
        // The buffer is sorted, so the first event at or past the end stops the loop; it and any
        // later ones are carried below.
        if (event.samplePosition >= numSamples)
            break;

        // For a 512-sample block with two events at 100, the first run covers samples 0 to 99. The
        // second gathers 0 and returns at once, so both events apply from sample 100.
        cursor.gathered = event.samplePosition - cursor.processed;
        runGathered (cursor, context.bypassed);
        dispatch (event);
    }

    // This is the rest of the block after the last event in it; with no events the whole block
    // runs as one piece.
    cursor.gathered = numSamples - cursor.processed;
    runGathered (cursor, context.bypassed);

    auto& next = midiBuffers[(size_t) (1 - currentMidi)];
    next.clear();

    for (const auto event : current)
        if (event.samplePosition >= numSamples)
            next.addEvent (event.data, event.numBytes, event.samplePosition - numSamples);

    current.clear();
    currentMidi = 1 - currentMidi;
}

// Processes the gathered samples at the cursor's pointers, then moves the pointers and the
// processed count past them, so the next piece starts where this one ended.
void QuillstoneEffect::runGathered (BlockCursor& cursor, bool bypassed) noexcept
{
    const auto n = cursor.gathered;

    // Zero-length pieces do nothing; they come from two events at one sample or an event at sample
    // 0.
    if (n <= 0)
        return;

    if (core != nullptr && cursor.left != nullptr)
    {
        const juce::ScopedLock lock (getCoreLock());

        // With a stereo output fed by a mono input, the left channel serves as both inputs. The
        // outputs are written back into the same buffer.
        if (outputIsStereo)
            core->processStereo (cursor.left, inputIsStereo ? cursor.right : cursor.left, cursor.left, cursor.right, n, bypassed);
        else
            core->processMono (cursor.left, n, bypassed);
    }

    // The pointers advance even without a core, so they stay in step with the processed count.
    if (cursor.left != nullptr)
    {
        // When right aliases left it must follow the advanced left pointer, not add n on its own.
        const auto oneChannel = cursor.right == cursor.left;
        cursor.left += n;
        cursor.right = oneChannel ? cursor.left : cursor.right + n;
    }

    cursor.processed += n;
    cursor.gathered = 0;
}

// Wraps a short event as a juce::MidiMessage for the hook and sends control changes on any channel
// to MIDI control.
void QuillstoneEffect::dispatch (const juce::MidiMessageMetadata& event)
{
    // Longer messages (system exclusive) would need the heap to be wrapped; nothing in this
    // product line reads them.
    if (event.numBytes <= 0 || event.numBytes > largestInlineMessage)
        return;

    const juce::MidiMessage message (event.data, event.numBytes, (double) event.samplePosition);
    handleMidiMessage (message);

    // The high nibble selects the kind of message, and the channel in the low nibble is masked
    // away.
    if ((event.data[0] & 0xf0) == 0xb0)
        getMidiControl().handleControllerMessage (message);
}
