/*
 * Turns note values into delay times. NoteRate keeps a note index and a scale in atomics and
 * republishes their product as notes per beat whenever either changes, so any thread can convert
 * it to seconds at a tempo. NoteValueTable builds the 21 note values from "1/64" to "1/1" in three
 * scales, sorted by length, and finds the one closest to a time in milliseconds. TapTempo averages
 * up to four intervals between taps and starts over after a long pause.
 */
#include "effect/TempoSync.h"

#include <algorithm>
#include <cmath>

NoteRate::NoteRate (int index, Modifier initialModifier) noexcept
{
    // Each setter publishes only on a change, and the unset defaults make the given values count
    // as changes.
    setNoteIndex (index);
    setModifier (initialModifier);
}

double NoteRate::rateForIndex (int index) noexcept
{
    // Index 8 ("1/4") gives 2^0 = 1 note per beat, 6 ("1/1") gives 0.25 and 12 ("1/64") gives 16.
    return index >= 0 && index <= shortestNoteIndex ? std::ldexp (1.0, index - 8) : 0.0;
}

double NoteRate::scaleForModifier (Modifier m) noexcept
{
    switch (m)
    {
        // A dotted note is half as long again, so its rate is 2/3; a triplet fits three in the
        // time of two, so its rate is 1.5.
        case dotted:  return 2.0 / 3.0;
        case triplet: return 1.5;
        case full:    break;
    }

    return 1.0;
}

bool NoteRate::setNoteIndex (int index) noexcept
{
    // exchange stores and compares in one step, so only a real change republishes the rate.
    if (noteIndex.exchange (index) == index)
        return false;

    publish();
    return true;
}

bool NoteRate::setModifier (Modifier m) noexcept
{
    if (modifier.exchange (m) == m)
        return false;

    publish();
    return true;
}

void NoteRate::publish() noexcept
{
    const auto m = modifier.load();
    // A modifier outside full to triplet, such as the unset value, counts as Full.
    const auto scale = m >= full && m <= triplet ? scaleForModifier ((Modifier) m) : 1.0;
    published.store (rateForIndex (noteIndex.load()) * scale);
}

double NoteRate::getSeconds (double beatsPerMinute) const noexcept
{
    const auto rate = published.load();
    // Seconds per note is 60 / (rate × bpm), so a dotted quarter at 120 bpm gives 60 / (2/3 × 120)
    // = 0.75 s. A tempo or rate of 0 or less gives 0.
    return beatsPerMinute > 0.0 && rate > 0.0 ? 60.0 / (rate * beatsPerMinute) : 0.0;
}

//==============================================================================
const char* NoteValueTable::durationText (int noteIndex) noexcept
{
    static constexpr const char* texts[] { "64/1", "32/1", "16/1", "8/1", "4/1", "2/1", "1/1",
                                           "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };

    return noteIndex >= 0 && noteIndex < (int) std::size (texts) ? texts[noteIndex] : "";
}

const char* NoteValueTable::scaleText (NoteRate::Modifier modifier) noexcept
{
    switch (modifier)
    {
        case NoteRate::dotted:  return "Dotted";
        case NoteRate::triplet: return "Triplet";
        case NoteRate::full:    break;
    }

    return "Full";
}

void NoteValueTable::fill()
{
    static constexpr NoteRate::Modifier modifiers[] { NoteRate::full, NoteRate::dotted, NoteRate::triplet };
    // Whole notes of a "1/4" in each scale, as 1/f: 1/4, 1/(8/3), 1/6.
    static constexpr double notesPerWhole[] { 4.0, 8.0 / 3.0, 6.0 };

    // Filling starts again from zero, so calling fill twice rebuilds the same 21 entries.
    numFilled = 0;

    for (int m = 0; m < 3; ++m)
    {
        // Three passes over indices 12 down to 6 give 3 × 7 = 21 entries.
        for (int index = NoteRate::shortestNoteIndex; index >= NoteRate::longestNoteIndex; --index)
        {
            auto& entry = entries[(size_t) numFilled++];
            entry.duration = durationText (index);
            entry.scale = scaleText (modifiers[m]);
            // A "1/4" (index 8) lasts 1 / (1 × 4) = 0.25 whole notes full, 0.375 dotted and about
            // 0.167 as a triplet.
            entry.wholeNotes = (float) (1.0 / (std::ldexp (1.0, index - 8) * notesPerWhole[m]));
            entry.noteIndex = index;
            entry.modifier = modifiers[m];
        }
    }

    // The stable sort keeps the order of generation among entries of equal length.
    std::stable_sort (entries.begin(), entries.begin() + numFilled,
                      [] (const Entry& a, const Entry& b) { return a.wholeNotes < b.wholeNotes; });
}

NoteValueTable::Entry NoteValueTable::findNearest (float milliseconds, float beatsPerMinute) const noexcept
{
    // The time in whole notes: ms * bpm / 240000.
    const auto wholeNotes = milliseconds * 4.1666667e-6f * beatsPerMinute;
    const Entry* best = nullptr;
    // A time farther than 1000 whole notes from every entry leaves best null and returns the
    // invalid entry.
    auto distance = 1000.0f;

    for (int i = 0; i < numFilled; ++i)
    {
        // The strict comparison below keeps the first of equal distances.
        const auto d = std::abs (wholeNotes - entries[(size_t) i].wholeNotes);

        if (d < distance)
        {
            best = &entries[(size_t) i];
            distance = d;
        }
    }

    return best != nullptr ? *best : Entry {};
}

//==============================================================================
TapTempo::TapTempo (Clock clockToUse)
    : clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounter(); }))
{
}

void TapTempo::restart (juce::uint32 now) noexcept
{
    hasTap = true;
    lastTap = now;
    average = 0;
    count = 0;
    position = 0;
    ring.fill (0);
}

int TapTempo::tap()
{
    const auto now = clock();
    // The unsigned difference, cast to int, still gives the elapsed milliseconds when the counter
    // wraps between taps.
    const auto gap = (int) (now - lastTap);

    // The first tap restarts the sequence and returns 0, as does a gap over twice the average once
    // one exists. The next tap then stores the first interval.
    if (! hasTap || (count > 0 && gap > 2 * average))
    {
        restart (now);
        return 0;
    }

    ring[(size_t) position] = gap;
    lastTap = now;
    position = (position + 1) % ringSize;
    ++count;

    // Until four gaps are stored, only the filled slots are averaged, so gaps of 500 and 520 give
    // 510, with integer division cutting any fraction.
    const auto used = std::min (count, ringSize);
    int sum = 0;

    for (int i = 0; i < used; ++i)
        sum += ring[(size_t) i];

    average = sum / used;
    return average;
}
