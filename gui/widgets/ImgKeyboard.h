#pragma once

#include "gui/skin/ImageStripComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>

class Skin;

/**
    A playable keyboard whose keys are pictures placed by the skin. Each key's strip holds its
    released pictures in the first half and its held ones in the second, each half indexed by
    which of its neighbours are held. Plays into, and lights from, the plug-in's keyboard state.
*/
class ImgKeyboard : public juce::MidiKeyboardComponent
{
public:
    static constexpr int numNotes = 128;

    class Key : public ImageStripComponent
    {
    public:
        Key() = default;
        ~Key() override = default;

        /** Recomputes the frame after changedNote changed; false when the key does not depend
            on that note. */
        bool updateFrame (int changedNote, const ImgKeyboard& keyboard);

        int note = 0;
        bool held = false;
        int leftCount = 0;
        int rightCount = 0;
        int heldOffset = 0;
        int x = 0;
        int y = 0;
    };

    /** Reads "x", "y", "w", "h", "firstKey", "lastKey", "left", "right", one key per child
        ("x", "y", "img"), "blackKeyShadow", "blackKeyShadowOfsX" and "blackKeyShadowOfsY". */
    ImgKeyboard (const juce::ValueTree& description, Skin& skin);
    ~ImgKeyboard() override;

    /** Holds or releases a key, updating the pictures of the keys that depend on it. */
    void setKeyHeld (int note, bool down);
    [[nodiscard]] bool isKeyHeld (int note) const noexcept;

    [[nodiscard]] const Key& getKey (int note) const   { return keys[(size_t) note]; }
    [[nodiscard]] int getLastNote() const noexcept     { return lastNote; }
    [[nodiscard]] const ImageStrip& getShadowStrip() const noexcept { return shadowStrip; }
    /** The shadow frame of a black note: two per black key of the octave, the held one second. */
    [[nodiscard]] int getShadowFrame (int note) const;

    void paintOverChildren (juce::Graphics& g) override;
    [[nodiscard]] juce::Range<float> getKeyPosition (int midiNoteNumber, float keyWidth) const override;
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;
    bool mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    bool mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    void mouseUpOnKey (int midiNoteNumber, const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;

    [[nodiscard]] static bool isBlackNote (int note) noexcept;

private:
    /** Draws the key's picture; false for a key without one. */
    bool drawKey (int note, juce::Graphics& g) const;

    std::array<Key, numNotes> keys;
    juce::MidiKeyboardState& keyboardState;
    int lastNote = -1;
    ImageStrip shadowStrip;
    juce::Point<int> shadowOffset;
};
