#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>

/**
    The note value one side's delay follows while the times are synced to the host: a note index
    (0 "64/1" .. 12 "1/64"; the duration items "1/64" .. "1/1" map to 12 .. 6) and a scale
    ("Full", "Dotted", "Triplet"). The product of the two, in notes per beat, is published as one
    atomic so that any thread reads a consistent rate.

    Writers: whichever thread changed the duration or scale parameter.
*/
class NoteRate
{
public:
    enum Modifier
    {
        full = 0,
        dotted = 1,
        triplet = 2
    };

    static constexpr int unsetIndex = 14;
    static constexpr int unsetModifier = 4;
    static constexpr int longestNoteIndex = 6;      // "1/1"
    static constexpr int shortestNoteIndex = 12;    // "1/64"

    NoteRate (int noteIndex, Modifier modifier) noexcept;

    /** False when the index is the stored one. */
    bool setNoteIndex (int index) noexcept;
    /** False when the modifier is the stored one. */
    bool setModifier (Modifier modifier) noexcept;

    /** The note index of a duration item (0 "1/64" .. 6 "1/1"). */
    [[nodiscard]] static constexpr int noteIndexForDurationItem (int item) noexcept  { return shortestNoteIndex - item; }
    [[nodiscard]] static constexpr int durationItemForNoteIndex (int index) noexcept { return shortestNoteIndex - index; }
    /** The modifier of a note-scale item (0 "Triplet", 1 "Dotted", 2 "Full"). */
    [[nodiscard]] static constexpr Modifier modifierForScaleItem (int item) noexcept
    {
        return item == 0 ? triplet : item == 1 ? dotted : full;
    }
    [[nodiscard]] static constexpr int scaleItemForModifier (int modifier) noexcept { return 2 - modifier; }

    /** Notes per beat of an index: 2^(index - 8) for 0..12, else 0. */
    [[nodiscard]] static double rateForIndex (int index) noexcept;
    /** "Full" 1, "Dotted" 2/3, "Triplet" 1.5. */
    [[nodiscard]] static double scaleForModifier (Modifier modifier) noexcept;

    [[nodiscard]] int getNoteIndex() const noexcept      { return noteIndex.load(); }
    [[nodiscard]] int getModifier() const noexcept       { return modifier.load(); }
    /** Any thread: notes per beat times the scale. */
    [[nodiscard]] double getRate() const noexcept        { return published.load(); }

    /** Any thread: the delay of this note at the tempo; 0 without a tempo. */
    [[nodiscard]] double getSeconds (double beatsPerMinute) const noexcept;

private:
    void publish() noexcept;

    std::atomic<int> noteIndex { unsetIndex };
    std::atomic<int> modifier { unsetModifier };
    std::atomic<double> published { 0.0 };
};

/**
    The note values "1/64" .. "1/1" in the three scales, sorted by their length in whole notes:
    what a time in milliseconds is rounded to when the delay switches to synced notes. Its texts
    are literals, so a look-up allocates nothing.
*/
class NoteValueTable
{
public:
    struct Entry
    {
        const char* duration = "";
        const char* scale = "";
        float wholeNotes = 0.0f;
        int noteIndex = NoteRate::unsetIndex;
        NoteRate::Modifier modifier = NoteRate::full;

        [[nodiscard]] bool isValid() const noexcept  { return noteIndex != NoteRate::unsetIndex; }
    };

    static constexpr int numEntries = 21;

    /** Empty until filled. */
    NoteValueTable() = default;

    /** The 21 entries, shortest first. */
    void fill();

    [[nodiscard]] int size() const noexcept                      { return numFilled; }
    [[nodiscard]] const Entry& operator[] (int i) const noexcept { return entries[(size_t) i]; }

    /** The entry nearest to the time at the tempo (the first of equal distances); an invalid
        entry with empty texts when the table is empty. */
    [[nodiscard]] Entry findNearest (float milliseconds, float beatsPerMinute) const noexcept;

    /** "64/1" .. "1/64" by note index; empty for any other index. */
    [[nodiscard]] static const char* durationText (int noteIndex) noexcept;
    [[nodiscard]] static const char* scaleText (NoteRate::Modifier modifier) noexcept;

private:
    std::array<Entry, numEntries> entries {};
    int numFilled = 0;
};

/**
    Tap tempo: the average of the last four intervals between taps. A gap longer than twice the
    average starts a new sequence.

    Message thread. The clock is injectable for tests; it defaults to the system's millisecond
    counter.
*/
class TapTempo
{
public:
    using Clock = std::function<juce::uint32()>;
    static constexpr int ringSize = 4;

    explicit TapTempo (Clock clockToUse = {});

    /** Registers a tap: the average interval in ms, or 0 when the tap starts a sequence. */
    int tap();

    [[nodiscard]] int getAverage() const noexcept  { return average; }

private:
    void restart (juce::uint32 now) noexcept;

    Clock clock;
    // A separate flag: a clock may well read 0 at the first tap.
    bool hasTap = false;
    juce::uint32 lastTap = 0;
    int average = 0;
    int count = 0;
    int position = 0;
    std::array<int, ringSize> ring {};
};
