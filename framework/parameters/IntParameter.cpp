/*
 * Implements an integer parameter whose minimum, maximum and value are all atomics, and two
 * subclasses: one whose range follows a semicolon-separated list of item names, one holding note
 * numbers 0 to 127 named like "C#5". Every write funnels through storeValue, which clamps in 64
 * bits and notifies only when the stored number changes. setMinimumAndReclamp and
 * setMaximumAndReclamp move a bound and re-clamp the current value after each move.
 */
#include "framework/parameters/IntParameter.h"

#include "framework/parameters/ValueParsing.h"

#include <cmath>

namespace
{
constexpr juce::int64 lowestInt = std::numeric_limits<int>::min();
constexpr juce::int64 highestInt = std::numeric_limits<int>::max();
} // namespace

//==============================================================================
IntParameter::IntParameter (int indexToUse, const juce::String& nameToUse, int minimumToUse, int maximumToUse, int initialValue)
    : Parameter (indexToUse, nameToUse),
      minimum (minimumToUse),
      maximum (maximumToUse),
      value (0)
{
    value.store (clampToRange (initialValue));
}

IntParameter::IntParameter (const IntParameter& other, int indexToUse, const juce::String& nameToUse)
    : Parameter (other, indexToUse, nameToUse),
      minimum (other.minimum.load()),
      maximum (other.maximum.load()),
      value (other.value.load())
{
}

std::unique_ptr<Parameter> IntParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new IntParameter (*this, indexToUse, nameToUse));
}

// Takes 64 bits so an input beyond the int range, such as 3e9 from setValue, is compared before
// narrowing and comes back as the maximum.
int IntParameter::clampToRange (juce::int64 v) const noexcept
{
    const juce::int64 low = minimum.load();

    if (v < low)
        return (int) low;

    return (int) std::min (v, (juce::int64) maximum.load());
}

void IntParameter::storeValue (juce::int64 v, bool notify)
{
    const auto clamped = clampToRange (v);

    // Notifies only when the clamped number differs from the stored one; an out-of-range write
    // that clamps to the current value is silent.
    if (value.exchange (clamped) != clamped && notify)
        notifyValueChanged();
}

void IntParameter::setMinimumAndReclamp (int newMinimum)
{
    minimum.store (newMinimum);
    // Re-clamps the current value under the new bound and notifies if that moved it; the bound
    // itself changes silently.
    storeValue (value.load(), true);
}

void IntParameter::setMaximumAndReclamp (int newMaximum)
{
    maximum.store (newMaximum);
    storeValue (value.load(), true);
}

float IntParameter::getValue() const { return (float) value.load(); }

// Differences are taken in 64 bits: a range spanning the whole int type overflows 32.
float IntParameter::getNormalisedValue() const
{
    const juce::int64 low = minimum.load();
    const auto range = (juce::int64) maximum.load() - low;

    if (range == 0)
        return 0.0f;

    return (float) ((juce::int64) value.load() - low) / (float) range;
}

int IntParameter::getIntValue() const { return value.load(); }
// On whenever the value is off its minimum: with range 0..4, value 1 already counts as true.
bool IntParameter::getBoolValue() const { return value.load() != minimum.load(); }
int IntParameter::getNumSteps() const
{
    // The count is max - min + 1, so 0..127 reports 128; a single value, a reversed range or more
    // than 1 << 20 values reports 0.
    constexpr juce::int64 mostSteps = 1 << 20;
    const auto steps = (juce::int64) maximum.load() - (juce::int64) minimum.load() + 1;
    return steps >= 2 && steps <= mostSteps ? (int) steps : 0;
}

juce::String IntParameter::getText() const { return juce::String (value.load()); }
juce::var IntParameter::getVarValue() const { return value.load(); }

void IntParameter::setValue (float v, bool notify)
{
    if (std::isnan (v))
    {
        storeValue (minimum.load(), notify);
        return;
    }

    // Limited just past the int range before truncating, so the cast cannot overflow.
    const auto limited = juce::jlimit ((double) lowestInt - 1.0, (double) highestInt + 1.0, (double) v);
    // The cast truncates toward zero: 2.7 gives 2, -2.7 gives -2; 1e20 becomes highestInt + 1 and
    // clamps to the maximum.
    storeValue ((juce::int64) limited, notify);
}

void IntParameter::setNormalisedValue (float n, bool notify)
{
    const auto clamped = std::isnan (n) ? 0.0f : juce::jlimit (0.0f, 1.0f, n);
    const juce::int64 low = minimum.load();
    const auto range = (juce::int64) maximum.load() - low;
    // Rounds to the nearest step, halves up: range 0..4 with n = 0.6 gives floor(2.9) = 2, with n
    // = 0.625 gives floor(3.0) = 3.
    const auto steps = std::floor ((float) range * clamped + 0.5f);
    storeValue (low + (juce::int64) steps, notify);
}

void IntParameter::setIntValue (int i, bool notify) { storeValue (i, notify); }
void IntParameter::setBoolValue (bool b, bool notify) { storeValue (b ? maximum.load() : minimum.load(), notify); }
void IntParameter::setFromText (const juce::String& text, bool notify) { storeValue (leadingInteger (text), notify); }
void IntParameter::copyValueFrom (const Parameter& other, bool notify) { storeValue (other.getIntValue(), notify); }

//==============================================================================
EnumParameter::EnumParameter (int indexToUse, const juce::String& nameToUse)
    : IntParameter (indexToUse, nameToUse, 0, 1, 0)
{
}

EnumParameter::EnumParameter (const EnumParameter& other, int indexToUse, const juce::String& nameToUse)
    : IntParameter (other, indexToUse, nameToUse),
      items (other.items),
      itemsText (other.itemsText)
{
}

std::unique_ptr<Parameter> EnumParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new EnumParameter (*this, indexToUse, nameToUse));
}

juce::String EnumParameter::getText() const
{
    // StringArray's operator[] gives an empty string for an index with no item, for example before
    // setItems or when the list is empty.
    return items[getIntValue()];
}

void EnumParameter::setFromText (const juce::String& text, bool notify)
{
    // Exact, case-sensitive match: with items "Sine;Saw", "Saw" selects 1, while "saw" falls back
    // to leadingRealNumber as a normalised position.
    const auto position = items.indexOf (text);

    if (position >= 0)
        setIntValue (position, notify);
    else
        setNormalisedValue (leadingRealNumber (text), notify);
}

void EnumParameter::setItems (const juce::String& newItemsText)
{
    // The same text returns before anything is cleared, so repeated calls neither rebuild the list
    // nor re-clamp or notify.
    if (newItemsText == itemsText)
        return;

    itemsText = newItemsText;
    items.clear();

    // Every ";" separates, so empty parts are items too.
    if (newItemsText.isNotEmpty())
    {
        // For example "a;;b" gives "a", "", "b", and "a;" gives "a" and an empty last item.
        for (int start = 0;;)
        {
            const auto separator = newItemsText.indexOfChar (start, ';');

            if (separator < 0)
            {
                items.add (newItemsText.substring (start));
                break;
            }

            items.add (newItemsText.substring (start, separator));
            start = separator + 1;
        }
    }

    // Pulls the minimum to 0 only when the maximum is not negative, so the minimum is never moved
    // above the maximum.
    if (getMaximum() >= 0 && getMinimum() != 0)
        setMinimumAndReclamp (0);

    const auto lastPosition = items.size() - 1;

    // Three items give lastPosition 2 and range 0..2; an empty list gives -1, below the minimum,
    // so the range is left alone. Moving the maximum re-clamps the value and may notify.
    if (lastPosition >= getMinimum() && getMaximum() != lastPosition)
        setMaximumAndReclamp (lastPosition);
}

//==============================================================================
NoteParameter::NoteParameter (int indexToUse, const juce::String& nameToUse, int initialValue)
    : IntParameter (indexToUse, nameToUse, 0, 127, initialValue)
{
}

NoteParameter::NoteParameter (const NoteParameter& other, int indexToUse, const juce::String& nameToUse)
    : IntParameter (other, indexToUse, nameToUse)
{
}

std::unique_ptr<Parameter> NoteParameter::clone (int indexToUse, const juce::String& nameToUse) const
{
    return std::unique_ptr<Parameter> (new NoteParameter (*this, indexToUse, nameToUse));
}

juce::String NoteParameter::getText() const
{
    const auto note = getIntValue();

    if (note < 0 || note > 127)
        return {};

    // Octaves 0 to 9 are one digit and octave 10 is shown as H, keeping every name three
    // characters: 60 is "C-5", 61 "C#5", 127 "G-H".
    const auto octave = note / 12;
    const auto octaveCharacter = octave < 10 ? (juce::juce_wchar) ('0' + octave) : (juce::juce_wchar) 'H';

    return noteLetter (note)
         + (isNaturalNote (note) ? "-" : "#")
         + juce::String::charToString (octaveCharacter);
}

void NoteParameter::setFromText (const juce::String& text, bool notify)
{
    const auto note = parseNoteName (text);

    if (note >= 0)
        setIntValue (note, notify);
    else
        setNormalisedValue (leadingRealNumber (text), notify);
}

juce::String NoteParameter::noteLetter (int note)
{
    // Each sharp shares the letter of the note below it; isNaturalNote decides between "-" and
    // "#".
    static constexpr const char* letters[] = { "C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B" };

    if (note < 0)
        return {};

    return letters[note % 12];
}

bool NoteParameter::isNaturalNote (int note)
{
    if (note < 0)
        return false;

    switch (note % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return false;
        default: return true;
    }
}

int NoteParameter::parseNoteName (const juce::String& text)
{
    // Only the three-character form getText writes is accepted, with upper-case letters; anything
    // else returns -1, and setFromText then reads the text as a normalised number.
    if (text.length() != 3)
        return -1;

    const auto letter = text[0];
    const auto accidental = text[1];
    const auto octaveCharacter = text[2];

    if (accidental != '-' && accidental != '#')
        return -1;

    int pitchClass = 0;

    switch (letter)
    {
        case 'C': pitchClass = 0; break;
        case 'D': pitchClass = 2; break;
        case 'E': pitchClass = 4; break;
        case 'F': pitchClass = 5; break;
        case 'G': pitchClass = 7; break;
        case 'A': pitchClass = 9; break;
        case 'B': pitchClass = 11; break;
        default: return -1;
    }

    // E and B have no sharp of their own: "E#" and "B#" stay on E and B.
    if (accidental == '#' && letter != 'E' && letter != 'B')
        ++pitchClass;

    int octave = 0;

    if (octaveCharacter >= '0' && octaveCharacter <= '9')
        octave = (int) (octaveCharacter - '0');
    else if (octaveCharacter == 'H')
        octave = 10;
    else
        return -1;

    // Octave 10 can overshoot: "B-H" is 11 + 120 = 131 and becomes 127. "C#5" gives 1 + 60 = 61,
    // matching getText.
    return std::min (127, pitchClass + 12 * octave);
}
