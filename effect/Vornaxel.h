#pragma once

#include "effect/QuillstoneEffect.h"
#include "effect/TempoSync.h"
#include "framework/parameters/MidiControl.h"

#include <array>
#include <memory>

class ContentSource;
class VornaxelCore;
class VornaxelParameterManager;

/**
    The delay effect: its identity, its two content kinds (presets, and delay models from
    "DelayModel.orvpkg"; delay models have no user source, only user content paths), latency by processing quality, the tail that
    follows the echoes, and the delay times it pushes into the core from the millisecond
    parameters or, synced, from the note values at the host's tempo.

    Threads: as QuillstoneEffect. The note-rate records are written by whichever thread changed a
    duration or scale and read through atomics; the delay-time pushes take the core lock.
*/
class Vornaxel : public QuillstoneEffect,
                 public MidiControl::Listener
{
public:
    static constexpr int numPresetParameters = 34;
    static constexpr int presetContentType = 0;
    static constexpr int delayModelContentType = 1;
    static constexpr const char* delayModelPackageName = "DelayModel.orvpkg";

    Vornaxel();
    ~Vornaxel() override;

    //==============================================================================
    void parameterChanged (Parameter* parameter) override;
    [[nodiscard]] int getLatencySamples() const override;
    /** What the core expects to keep sounding after the input fell silent; infinite while the
        repeats sustain themselves. */
    [[nodiscard]] double getTailLengthSeconds() const override;
    [[nodiscard]] int getNumPresetParameters() const override       { return numPresetParameters; }
    [[nodiscard]] int getNumContentTypes() const override           { return 2; }
    [[nodiscard]] juce::String getContentTypeName (int contentType) const override;
    [[nodiscard]] int getContentTypeIndex (const juce::String& name) const override;
    [[nodiscard]] juce::File getUserContentFolder (int contentType) const override;
    /** A preset also loads the delay model it names. */
    void loadContentItem (Preset* item, int contentType) override;
    [[nodiscard]] juce::String getDefaultPresetName (int contentType) const override;
    void createProcessingObjects() override;
    void setupCompleted() override;
    [[nodiscard]] std::unique_ptr<BasePluginEditor> createEditor() override;
    [[nodiscard]] juce::String getName() const override             { return "Vornaxel"; }
    [[nodiscard]] juce::String getProductName() const override      { return "Vornaxel"; }
    [[nodiscard]] juce::String getProductCode() const override      { return "VX"; }
    [[nodiscard]] const char* getDefaultStateXml() const override;
    [[nodiscard]] int getDefaultStateXmlSize() const override;
    [[nodiscard]] juce::String getPresetFileExtension (int contentType) const override;
    [[nodiscard]] ContentSource* getFactoryContent (int contentType) override;

    [[nodiscard]] bool allowsMonoToMono() const override            { return false; }
    [[nodiscard]] std::unique_ptr<QuillstoneEffectCore> createCore() override;
    [[nodiscard]] bool wantsHostTempo() const override              { return true; }
    void tempoChanged (double beatsPerMinute) override;

    [[nodiscard]] juce::int32 getPluginIDForMainBusConfig (const juce::AudioChannelSet& input,
                                                           const juce::AudioChannelSet& output,
                                                           bool idForAudioSuite) const override;

    [[nodiscard]] juce::String getDescription() const override;
    [[nodiscard]] juce::String getVersion() const override;
    [[nodiscard]] juce::String getWebPage() const override;
    [[nodiscard]] juce::String getFirstYear() const override;
    [[nodiscard]] juce::String getBuildDate() const override;
    [[nodiscard]] juce::String getBuildId() const override;
    [[nodiscard]] juce::String getBranch() const override;
    [[nodiscard]] juce::String getReleaseVersion() const override;
    [[nodiscard]] juce::String getDeveloperPasscodeCheck() const override;

    /** Audio thread: a MIDI controller set the parameter. */
    void midiControlParameterChanged (MidiControl* control, Parameter* parameter) override;

    //==============================================================================
    // Tempo sync (side 0 left, 1 right)

    /** The note value's delay at the host tempo; 0 without a tempo. */
    [[nodiscard]] double getSyncedDelaySeconds (int side) const noexcept;
    [[nodiscard]] double getSyncedLeftDelaySeconds() const noexcept    { return getSyncedDelaySeconds (0); }
    [[nodiscard]] double getSyncedRightDelaySeconds() const noexcept   { return getSyncedDelaySeconds (1); }

    /** Pushes the side's time into the core, synced or in ms by "Sync Mode", limited to the
        longest delay the line holds. */
    void updateLeftDelayTime()                                          { updateDelayTime (0); }
    void updateRightDelayTime()                                         { updateDelayTime (1); }

    [[nodiscard]] const NoteRate& getNoteRate (int side) const noexcept { return noteRates[(size_t) juce::jlimit (0, 1, side)]; }
    [[nodiscard]] VornaxelParameterManager& getVornaxelParameters() const noexcept;
    /** Null until set-up. */
    [[nodiscard]] VornaxelCore* getVornaxelCore() const noexcept;

private:
    void updateDelayTime (int side);
    void updateNoteRate (int side);
    void createDelayModelSources();

    std::array<NoteRate, 2> noteRates { { { 10, NoteRate::full }, { 10, NoteRate::full } } };
    // Looked up once, so that the audio thread's pushes take no lock of the manager.
    Parameter* syncMode = nullptr;
    std::array<Parameter*, 2> delayTimes {}, durations {}, scales {};
    std::unique_ptr<ContentSource> delayModels;
};
