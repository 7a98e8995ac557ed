/*
 * Draws a MIDI keyboard from per-key film strips placed by the skin, on top of JUCE's keyboard,
 * which still plays into the keyboard state shared with the parameter manager. Each key's held
 * flag drives its picture. The mouse handlers set it as keys are pressed, dragged across and
 * released, and the timer copies it from the shared state. setKeyHeld recomputes the frame of
 * every key whose neighbour window holds the changed note, and black-key shadows are painted over
 * everything afterwards.
 */
#include "gui/widgets/ImgKeyboard.h"

#include "framework/parameters/ParameterManager.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"

namespace
{
    // The place of each black key among the five of an octave, -1 for white keys.
    constexpr int blackKeyIndex[12] = { -1, 0, -1, 1, -1, -1, 2, -1, 3, -1, 4, -1 };
}

bool ImgKeyboard::isBlackNote (int note) noexcept
{
    // The double modulo keeps negative notes inside the table: -1 gives 11, a white key.
    return blackKeyIndex[((note % 12) + 12) % 12] >= 0;
}

ImgKeyboard::ImgKeyboard (const juce::ValueTree& description, Skin& skin)
    : juce::MidiKeyboardComponent (skin.getParameterManager().getKeyboardState(), horizontalKeyboard),
      keyboardState (skin.getParameterManager().getKeyboardState())
{
    for (int n = 0; n < numNotes; ++n)
        keys[(size_t) n].note = n;

    clearKeyMappings();

    for (const auto id : { whiteNoteColourId, shadowColourId, keySeparatorLineColourId })
        setColour (id, juce::Colour (0x00ffffff));

    // A missing attribute yields the fallback; a present one is parsed as an integer.
    const auto attribute = [&description] (const char* name, int fallback)
    { return parseInteger (description.getProperty (name, fallback)); };

    setTopLeftPosition (attribute ("x", 0), attribute ("y", 0));
    setSize (attribute ("w", 0), attribute ("h", 0));

    const auto highestKey = juce::jlimit (0, 127, attribute ("lastKey", 127));
    // The first key is clamped under the last, so the range is never inverted: firstKey 100 with
    // lastKey 60 gives a range of 60 to 60.
    const auto lowestKey = juce::jlimit (0, highestKey, attribute ("firstKey", 0));
    setAvailableRange (lowestKey, highestKey);

    const auto left = attribute ("left", 0);
    const auto right = attribute ("right", 0);
    // Children describe keys in order from the lowest key; extra children carry on past the last
    // key until note 127.
    int note = lowestKey;

    // Children past note 127 have no key to describe.
    for (const auto& child : description)
    {
        if (note >= numNotes)
            break;

        auto& key = keys[(size_t) note++];
        key.x = (int) child.getProperty ("x");
        key.y = (int) child.getProperty ("y");
        key.loadStrip (child, skin);
        key.leftCount = left;
        key.rightCount = right;
        // The held pictures fill the second half of the strip: eight frames give an offset of
        // four.
        key.heldOffset = key.getNumFrames() / 2;
    }

    // The first white and first black key in range stand for all keys when sizing black keys: a
    // 60-pixel black picture over a 100-pixel white one gives 0.6.
    int firstWhite = -1, firstBlack = -1;

    for (int n = lowestKey; n <= highestKey; ++n)
    {
        auto& first = isBlackNote (n) ? firstBlack : firstWhite;

        if (first < 0)
            first = n;
    }

    if (firstWhite >= 0 && firstBlack >= 0)
    {
        const auto& white = keys[(size_t) firstWhite].getStrip();
        const auto& black = keys[(size_t) firstBlack].getStrip();

        // JUCE takes a proportion of the keyboard's height: a black picture taller than the
        // white one, or a white one of no height, cannot be one.
        if (white.hasImage() && black.hasImage() && white.getFrameHeight() > 0)
            setBlackNoteLengthProportion (juce::jlimit (0.0f, 1.0f, (float) black.getFrameHeight() / (float) white.getFrameHeight()));
    }

    shadowStrip = ImageStrip (skin, description, "blackKeyShadow");
    shadowOffset = { attribute ("blackKeyShadowOfsX", 0), attribute ("blackKeyShadowOfsY", 0) };
}

ImgKeyboard::~ImgKeyboard()
{
    // A note the mouse still holds would hang in the shared state.
    if (lastNote >= 0)
        keyboardState.noteOff (getMidiChannel(), lastNote, 0.0f);
}

bool ImgKeyboard::isKeyHeld (int note) const noexcept
{
    return juce::isPositiveAndBelow (note, numNotes) && keys[(size_t) note].held;
}

bool ImgKeyboard::Key::updateFrame (int changedNote, const ImgKeyboard& keyboard)
{
    if (! getStrip().hasImage() || changedNote < note - leftCount || changedNote > note + rightCount)
        return false;

    int pattern = 0;

    // Right neighbours are shifted in farthest first, then left ones nearest first, so the nearest
    // left neighbour lands in bit 0. With one neighbour each side on note 60, 61 and 59 both held
    // give 3; with the key itself held and eight frames, 7.
    for (int n = note + rightCount; n > note; --n)
        pattern = (pattern << 1) | (keyboard.isKeyHeld (n) ? 1 : 0);

    for (int n = note - 1; n >= note - leftCount; --n)
        pattern = (pattern << 1) | (keyboard.isKeyHeld (n) ? 1 : 0);

    if (held)
        pattern += heldOffset;

    // Patterns beyond the strip show its last frame.
    setFrame (juce::jlimit (0, getNumFrames() - 1, pattern));
    return true;
}

void ImgKeyboard::setKeyHeld (int note, bool down)
{
    // Only a real change repaints key areas, and only keys in the displayed range are refreshed.
    if (juce::isPositiveAndBelow (note, numNotes) && keys[(size_t) note].held != down)
    {
        keys[(size_t) note].held = down;

        for (int i = getRangeStart(); i <= getRangeEnd(); ++i)
            if (keys[(size_t) i].updateFrame (note, *this))
                repaint (getRectangleForKey (i).getSmallestIntegerContainer());
    }

    repaint();
}

int ImgKeyboard::getShadowFrame (int note) const
{
    // Only called for black notes: note 66 is black key 2 of its octave, so frame 4, or 5 when
    // held.
    return 2 * blackKeyIndex[note % 12] + (isKeyHeld (note) ? 1 : 0);
}

juce::Range<float> ImgKeyboard::getKeyPosition (int midiNoteNumber, float standardKeyWidth) const
{
    if (juce::isPositiveAndBelow (midiNoteNumber, numNotes))
    {
        const auto& key = keys[(size_t) midiNoteNumber];

        // A pictured key takes its skin position and frame width; JUCE's layout uses this range
        // for that key.
        if (key.getStrip().hasImage())
            return { (float) key.x, (float) (key.x + key.getStrip().getFrameWidth()) };
    }

    return juce::MidiKeyboardComponent::getKeyPosition (midiNoteNumber, standardKeyWidth);
}

bool ImgKeyboard::drawKey (int note, juce::Graphics& g) const
{
    if (! juce::isPositiveAndBelow (note, numNotes) || ! keys[(size_t) note].getStrip().hasImage())
        return false;

    const auto& key = keys[(size_t) note];
    juce::Graphics::ScopedSaveState savedState (g);
    // An opaque colour, since JUCE draws images with the current colour's opacity; the saved state
    // restores colour and origin afterwards.
    g.setColour (juce::Colours::white);
    // The key's skin coordinates, not the area JUCE passes in, place the picture.
    g.setOrigin (key.x, key.y);
    key.drawFrame (g);
    return true;
}

void ImgKeyboard::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                 bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    if (! drawKey (midiNoteNumber, g))
        juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown, isOver, lineColour, textColour);
}

void ImgKeyboard::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                 bool isDown, bool isOver, juce::Colour noteFillColour)
{
    if (! drawKey (midiNoteNumber, g))
        juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
}

void ImgKeyboard::paintOverChildren (juce::Graphics& g)
{
    if (! shadowStrip.hasImage())
        return;

    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        if (! isBlackNote (note))
            continue;

        const auto area = shadowStrip.getFrameArea (getShadowFrame (note));
        // Shadows sit at the key's left edge plus the offset, and at the same fixed y for every
        // key.
        const auto x = (int) getKeyPosition (note, 0.0f).getStart() + shadowOffset.x;
        g.drawImage (shadowStrip.getImage(), x, shadowOffset.y, area.getWidth(), area.getHeight(),
                     area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }
}

bool ImgKeyboard::mouseDownOnKey (int midiNoteNumber, const juce::MouseEvent&)
{
    setKeyHeld (midiNoteNumber, true);
    // Returning true lets JUCE play the note as usual.
    lastNote = midiNoteNumber;
    return true;
}

bool ImgKeyboard::mouseDraggedToKey (int midiNoteNumber, const juce::MouseEvent&)
{
    setKeyHeld (lastNote, false);
    setKeyHeld (midiNoteNumber, true);
    lastNote = midiNoteNumber;
    return true;
}

void ImgKeyboard::mouseUpOnKey (int midiNoteNumber, const juce::MouseEvent&)
{
    setKeyHeld (midiNoteNumber, false);
    // The key under the release and the last held key can differ, so both are released; resetting
    // lastNote keeps mouseUp from releasing again.
    setKeyHeld (std::exchange (lastNote, -1), false);
}

void ImgKeyboard::mouseUp (const juce::MouseEvent& e)
{
    juce::MidiKeyboardComponent::mouseUp (e);

    // A release away from every key still ends the press: JUCE then reports no key.
    if (lastNote >= 0)
        setKeyHeld (std::exchange (lastNote, -1), false);
}

void ImgKeyboard::timerCallback()
{
    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        const auto heldInState = note < numNotes && keyboardState.isNoteOnForChannels (getMidiChannelsToDisplay(), note);

        if (heldInState != keys[(size_t) note].held)
            setKeyHeld (note, heldInState);
    }

    juce::MidiKeyboardComponent::timerCallback();
}
