#pragma once

#include "framework/parameters/Parameter.h"

/**
    An integer value in a range. Ranges and normalisation are computed in 64 bits, so a
    range spanning the whole int type works. Clamping takes the minimum for anything below
    it and otherwise at most the maximum.
*/
class IntParameter : public Parameter
{
public:
    /** The value is clamped; minimum and maximum are taken as given. */
    IntParameter (int index, const juce::String& name, int minimum, int maximum, int value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;

    [[nodiscard]] float getValue() const override;
    /** 0 when the range is a single value. */
    [[nodiscard]] float getNormalisedValue() const override;
    [[nodiscard]] int getIntValue() const override;
    [[nodiscard]] bool getBoolValue() const override;
    [[nodiscard]] juce::String getText() const override;
    [[nodiscard]] juce::var getVarValue() const override;

    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& other, bool notify) override;

    /** One step per integer of the range; a range too wide to list counts as continuous. */
    [[nodiscard]] int getNumSteps() const override;

    [[nodiscard]] int getMinimum() const noexcept { return minimum.load(); }
    [[nodiscard]] int getMaximum() const noexcept { return maximum.load(); }

protected:
    IntParameter (const IntParameter& other, int index, const juce::String& name);

    /** Stores a clamped value; notifies when it changed and notify is true. */
    void storeValue (juce::int64 value, bool notify);

    /** Changes one end of the range and re-clamps the value, notifying if it moved. */
    void setMinimumAndReclamp (int newMinimum);
    void setMaximumAndReclamp (int newMaximum);

private:
    [[nodiscard]] int clampToRange (juce::int64 value) const noexcept;

    std::atomic<int> minimum;
    std::atomic<int> maximum;
    std::atomic<int> value;
};

/** A choice among named items; the value is the item's position. */
class EnumParameter : public IntParameter
{
public:
    /** Range 0..1, value 0, no items until setItems. */
    EnumParameter (int index, const juce::String& name);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;

    /** The current item; empty when there is none at the value's position. */
    [[nodiscard]] juce::String getText() const override;
    /** An item's name selects it; any other text is read as a normalised number. */
    void setFromText (const juce::String& text, bool notify) override;

    /** Items separated by ";", empty parts included; the range follows the item count.
        Set up before processing starts, since the items are not guarded. */
    void setItems (const juce::String& itemsText);
    [[nodiscard]] const juce::StringArray& getItems() const noexcept { return items; }
    [[nodiscard]] const juce::String& getItemsText() const noexcept { return itemsText; }

private:
    EnumParameter (const EnumParameter& other, int index, const juce::String& name);

    juce::StringArray items;
    juce::String itemsText;
};

/** A MIDI note 0..127, written as three characters: letter, "-" or "#", octave "0".."9" or "H". */
class NoteParameter : public IntParameter
{
public:
    NoteParameter (int index, const juce::String& name, int value);

    [[nodiscard]] std::unique_ptr<Parameter> clone (int index, const juce::String& name) const override;

    [[nodiscard]] juce::String getText() const override;
    /** A note name selects its note; any other text is read as a normalised number. */
    void setFromText (const juce::String& text, bool notify) override;

    /** The letter of a note's pitch class; empty for a negative note. */
    [[nodiscard]] static juce::String noteLetter (int note);
    /** False for sharps and for negative notes. */
    [[nodiscard]] static bool isNaturalNote (int note);
    /** The note of a three-character name, at most 127; -1 when the text is no note name. */
    [[nodiscard]] static int parseNoteName (const juce::String& text);

private:
    NoteParameter (const NoteParameter& other, int index, const juce::String& name);
};
