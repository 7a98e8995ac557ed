#pragma once

#include "effect/ParameterPadlock.h"
#include "effect/TempoSync.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/ParameterManager.h"

#include <array>

class Vornaxel;

/**
    The delay's parameter manager: its curved float parameters, the linked left/right pairs, the
    mirror between "Sync Mode" and "Sync", the millisecond/note conversion when "Sync" is
    toggled, the mix padlock, the note-value table and the tap-tempo record.

    Threads: the listener calls run synchronously on whichever thread wrote the parameter (the
    audio thread for MIDI controllers); they, followLinkedPartner and syncChanged neither lock
    nor allocate. restoreLinkedPartner and the tap record belong to the message thread.
*/
class VornaxelParameterManager : public ParameterManager
{
public:
    enum Index
    {
        inputGainIndex = 0,
        syncModeIndex = 1,
        delayLeftTimeIndex = 4,
        delayRightTimeIndex = 5,
        delayLeftDurationIndex = 6,
        delayLeftScaleIndex = 7,
        delayRightDurationIndex = 8,
        delayRightScaleIndex = 9,
        linkDelayIndex = 10,
        mixLeftIndex = 29,
        mixRightIndex = 30,
        linkMixIndex = 31,
        outputVolumeIndex = 32,
        delayModelIndex = 33,
        firstModelIndex = 34,
        endModelIndex = 48,
        tempoTapIndex = 49,
        syncIndex = 50,
        delayModelNextIndex = 51,
        delayModelPrevIndex = 52
    };

    /** "Sync Mode" items. */
    enum SyncMode
    {
        syncNone = 0,
        syncHost = 1
    };

    //==============================================================================
    /** Delay time in ms, 0.1 .. 1000, exponential. */
    class DelayTimeParameter;
    /** High-pass frequency, 40 .. 1000 Hz, exponential. */
    class HPFFrequencyParameter;
    /** Low-pass frequency, 1000 .. 22000 Hz, exponential. */
    class LPFFrequencyParameter;
    /** Output volume in dB on the common volume curve (normalised 0.5 is 0 dB). */
    class OutputVolumeParameter;
    /** Decimator rate, 44.1 .. 44100 Hz: flat, then hyperbolic up to 2756.25 Hz, then octaves. */
    class DecimatorFrequencyParameter;
    /** Feedback low-pass, 100 .. 22000 Hz, in powers of two. */
    class FeedbackFilterFrequencyParameter;

    /** The product is only stored here; the table is read later by the plug-in base. */
    explicit VornaxelParameterManager (Vornaxel& product);
    ~VornaxelParameterManager() override;

    //==============================================================================
    void parameterChanged (Parameter* parameter) override;
    void gestureBegin (Parameter* parameter) override;
    void gestureEnd (Parameter* parameter) override;

    [[nodiscard]] bool isLocked (int index) const override;
    [[nodiscard]] bool hasContinuousValue (const Parameter* parameter) const override;
    [[nodiscard]] std::unique_ptr<Parameter> createFloatParameter (int index, const juce::String& name,
                                                                   float min, float max, float value,
                                                                   const juce::String& subtype) override;
    void parameterTableLoaded() override;

    //==============================================================================
    /** When the index is one side of a linked pair whose link is on, the other side takes its
        value. For edits from the editor and MIDI controllers; host automation does not link. */
    void followLinkedPartner (int index);

    /** When the index is one side of a linked pair whose link is on, the other side goes back to
        its value in the current item. Message thread. */
    void restoreLinkedPartner (int index);

    /** After an edit of "Sync": on, each side's time in ms becomes the nearest note at the host
        tempo; off, each side's note becomes its time in ms. */
    void syncChanged();

    /** Applies a tapped interval (TapTempo::tap) to both sides: as the times in ms with "Sync
        Mode" "None", as the nearest note at the host tempo with "Host". Nothing for 0. */
    void applyTappedInterval (int milliseconds);

    /** The partner of a linked index, or -1 when the index has none or its link is off. */
    [[nodiscard]] int getLinkedPartner (int index) const;

    [[nodiscard]] ParameterPadlock& getMixPadlock() noexcept           { return mixPadlock; }
    [[nodiscard]] const NoteValueTable& getNoteValueTable() const noexcept { return noteValues; }
    [[nodiscard]] TapTempo& getTapTempo() noexcept                     { return tapTempo; }
    /** For tests: replaces the tap record's clock. */
    void setTapClock (TapTempo::Clock clock)                           { tapTempo = TapTempo (std::move (clock)); }

    /** The host tempo the product last saw, in beats per minute. */
    [[nodiscard]] float getHostTempo() const noexcept;

private:
    struct LinkedPair
    {
        int link, left, right;
    };

    static constexpr std::array<LinkedPair, 9> linkedPairs { {
        { 10, 4, 5 }, { 10, 6, 8 }, { 10, 7, 9 }, { 14, 11, 12 }, { 19, 17, 18 },
        { 22, 20, 21 }, { 25, 23, 24 }, { 28, 26, 27 }, { 31, 29, 30 } } };

    /** A parameter of the table; null outside it. */
    [[nodiscard]] Parameter* lookUp (int index) const noexcept;
    /** Sets the side's duration and scale to the note nearest to the time at the host tempo. */
    void setNearestNote (int side, float milliseconds);

    Vornaxel& product;
    ParameterPadlockRange mixPadlock { mixLeftIndex, linkMixIndex };
    NoteValueTable noteValues;
    TapTempo tapTempo;

    Parameter* syncMode = nullptr;
    Parameter* sync = nullptr;
    // The table's parameters by index, so that the audio thread's look-ups take no lock.
    std::array<Parameter*, delayModelPrevIndex + 1> tableParameters {};
};

//==============================================================================
class VornaxelParameterManager::DelayTimeParameter final : public FloatParameter
{
public:
    DelayTimeParameter (int index, const juce::String& name, float min, float max, float value);
    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    DelayTimeParameter (const DelayTimeParameter& other, int index, const juce::String& name);
};

class VornaxelParameterManager::HPFFrequencyParameter final : public FloatParameter
{
public:
    HPFFrequencyParameter (int index, const juce::String& name, float min, float max, float value);
    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    HPFFrequencyParameter (const HPFFrequencyParameter& other, int index, const juce::String& name);
};

class VornaxelParameterManager::LPFFrequencyParameter final : public FloatParameter
{
public:
    LPFFrequencyParameter (int index, const juce::String& name, float min, float max, float value);
    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    LPFFrequencyParameter (const LPFFrequencyParameter& other, int index, const juce::String& name);
};

class VornaxelParameterManager::OutputVolumeParameter final : public FloatParameter
{
public:
    OutputVolumeParameter (int index, const juce::String& name, float min, float max, float value);
    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    OutputVolumeParameter (const OutputVolumeParameter& other, int index, const juce::String& name);
};

class VornaxelParameterManager::DecimatorFrequencyParameter final : public FloatParameter
{
public:
    DecimatorFrequencyParameter (int index, const juce::String& name, float min, float max, float value);
    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    DecimatorFrequencyParameter (const DecimatorFrequencyParameter& other, int index, const juce::String& name);
};

class VornaxelParameterManager::FeedbackFilterFrequencyParameter final : public FloatParameter
{
public:
    FeedbackFilterFrequencyParameter (int index, const juce::String& name, float min, float max, float value);
    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;
    [[nodiscard]] float fromNormalised (float normalised) const override;
    [[nodiscard]] float toNormalised (float value) const override;

private:
    FeedbackFilterFrequencyParameter (const FeedbackFilterFrequencyParameter& other, int index, const juce::String& name);
};
