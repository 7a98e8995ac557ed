/*
 * Tests the tempo helpers through their public calls. NoteRate turns a note value and modifier
 * into seconds at a tempo and reports only real changes. NoteValueTable fills to a sorted set of
 * note lengths and finds the nearest one to a time. TapTempo averages the intervals between taps.
 * Each test runs a table of cases through the same steps and tags any failure with the case's
 * values. TapTempo gets its clock from a lambda that returns the current case's tap time, so the
 * loop index drives time.
 */
#include "effect/TempoSync.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST (NoteRate, SecondsOfNoteValuesAtATempo)
{
    struct Case
    {
        int durationItem;
        NoteRate::Modifier modifier;
        double bpm;
        double seconds;
    };

    // A quarter note lasts one beat, 60/bpm seconds; a dotted note 3/2 of it, a triplet 2/3.
    const Case cases[] {
        { 4, NoteRate::full, 120.0, 0.5 },
        { 4, NoteRate::dotted, 120.0, 0.75 },
        { 4, NoteRate::triplet, 120.0, 1.0 / 3.0 },
        { 6, NoteRate::full, 120.0, 2.0 },
        { 0, NoteRate::full, 120.0, 0.03125 },
        { 3, NoteRate::full, 90.0, 1.0 / 3.0 },
        { 5, NoteRate::dotted, 60.0, 3.0 },
        { 4, NoteRate::full, 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        // Every case starts from index 10 and then sets both index and modifier, so the result
        // cannot depend on the previous case.
        NoteRate rate (10, NoteRate::full);
        rate.setNoteIndex (NoteRate::noteIndexForDurationItem (c.durationItem));
        rate.setModifier (c.modifier);
        // The last case expects 0 s at 0 bpm, not an infinity from dividing by the tempo.
        EXPECT_NEAR (rate.getSeconds (c.bpm), c.seconds, 1e-12) << c.durationItem << " " << c.modifier << " " << c.bpm;
    }
}

TEST (NoteRate, StartsAtASixteenthAndReportsOnlyChanges)
{
    NoteRate rate (10, NoteRate::full);
    // Index 10 reads as 4.0. Setting the index or modifier it already has returns false, and only
    // a real change returns true.
    EXPECT_EQ (rate.getRate(), 4.0);
    EXPECT_FALSE (rate.setNoteIndex (10));
    EXPECT_TRUE (rate.setNoteIndex (8));
    EXPECT_FALSE (rate.setModifier (NoteRate::full));
    EXPECT_TRUE (rate.setModifier (NoteRate::triplet));
    // After the move to index 8 with the triplet modifier, the rate reads 1.5.
    EXPECT_EQ (rate.getRate(), 1.5);
    EXPECT_EQ (NoteRate::rateForIndex (13), 0.0);
}

TEST (NoteValueTable, HoldsEveryNoteSortedAndFindsTheNearest)
{
    NoteValueTable table;
    // Before fill the table is empty, so the search returns an entry that is not valid.
    EXPECT_FALSE (table.findNearest (500.0f, 120.0f).isValid());
    EXPECT_STREQ (table.findNearest (500.0f, 120.0f).duration, "");

    table.fill();
    // 21 entries fits the seven durations from 1/64 to 1/1 used below, each as Full, Dotted and
    // Triplet.
    ASSERT_EQ (table.size(), 21);

    // The lengths strictly increase, so no two entries share a length and the nearest-match search
    // has a single order to walk.
    for (int i = 1; i < table.size(); ++i)
        EXPECT_LT (table[i - 1].wholeNotes, table[i].wholeNotes);

    struct Case
    {
        float ms, bpm;
        const char* duration;
        const char* scale;
    };

    // For example, 333 ms at 120 bpm lies nearest the triplet quarter of 1/3 s. Times outside the
    // table clamp to its shortest or longest entry.
    const Case cases[] {
        { 500.0f, 120.0f, "1/4", "Full" },
        { 750.0f, 120.0f, "1/4", "Dotted" },
        { 333.0f, 120.0f, "1/4", "Triplet" },
        { 250.0f, 120.0f, "1/8", "Full" },
        { 1000.0f, 60.0f, "1/4", "Full" },
        { 1.0f, 120.0f, "1/64", "Triplet" },           // below the shortest
        { 10000.0f, 120.0f, "1/1", "Dotted" },          // beyond the longest
    };

    for (const auto& c : cases)
    {
        const auto nearest = table.findNearest (c.ms, c.bpm);
        EXPECT_STREQ (nearest.duration, c.duration) << c.ms << " ms at " << c.bpm;
        EXPECT_STREQ (nearest.scale, c.scale) << c.ms << " ms at " << c.bpm;
        // Cross-checks the entry's note index. Its duration item must be the duration's position
        // in the list from 1/64 to 1/1, so 1/4 gives item 4, the item that lasts 0.5 s at 120 bpm
        // in the first test.
        EXPECT_EQ (NoteRate::durationItemForNoteIndex (nearest.noteIndex),
                   juce::StringArray::fromTokens ("1/64;1/32;1/16;1/8;1/4;1/2;1/1", ";", {}).indexOf (c.duration));
    }
}

TEST (TapTempo, AveragesTheLastFourIntervalsAndRestartsAfterALongGap)
{
    struct Case
    {
        const char* name;
        std::vector<juce::uint32> taps;
        std::vector<int> results;
    };

    // Each result is the whole-millisecond average of up to the last four intervals. For example,
    // 300, 300, 300, 400 gives 325. A gap of 1200 ms starts over and returns 0. (100 + 199) / 2
    // truncates to 149.
    const Case cases[] {
        { "steady from zero", { 0, 500, 1000, 1500 }, { 0, 500, 500, 500 } },
        { "gap restarts", { 0, 500, 1000, 1500, 2700, 3100 }, { 0, 500, 500, 500, 0, 400 } },
        { "last four only", { 100, 400, 700, 1000, 1300, 1700, 2100, 2500, 2900 }, { 0, 300, 300, 300, 300, 325, 350, 375, 400 } },
        { "integer average", { 1000, 1100, 1299 }, { 0, 100, 149 } },
    };

    for (const auto& c : cases)
    {
        std::size_t next = 0;
        // The clock lambda reads the captured loop index, so each tap() sees the time of the tap
        // being made.
        TapTempo tempo ([&] { return c.taps[next]; });
        std::vector<int> results;

        for (; next < c.taps.size(); ++next)
            results.push_back (tempo.tap());

        EXPECT_EQ (results, c.results) << c.name;
    }
}
