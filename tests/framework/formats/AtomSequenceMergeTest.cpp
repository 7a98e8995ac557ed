/*
 * Tests mergeAtomSequences and hasAtomEvents on LV2 atom sequences built by hand. The Sequence
 * helper writes a sequence header into 64-bit words, appends events whose bodies are filled with
 * their tag byte and padded to 8 bytes, and reads back each event's time and tag, with -1 for a
 * body that no longer holds its tag throughout. The cases cover order at equal times, null and
 * empty inputs, a destination too small for every event, and an event whose claimed size runs past
 * its sequence.
 */
#include "framework/formats/AtomSequenceMerge.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
// Arbitrary type and unit numbers, checked later to have been copied from the input into the
// merged header.
constexpr uint32_t sequenceType = 17;
constexpr uint32_t frameUnit = 23;

/** An atom sequence in 8-byte aligned storage, built event by event. Each event's body is
    `size` bytes of its tag, so that the merged order and contents can be read back. */
class Sequence
{
public:
    // Storage in whole uint64_t words keeps the header and every event 8-byte aligned; a capacity
    // that is not a multiple of 8 is rounded down. The header starts with a body-only size,
    // meaning no events yet.
    explicit Sequence (uint32_t capacityBytes = 1024) : storage (capacityBytes / 8)
    {
        get()->atom.type = sequenceType;
        get()->atom.size = sizeof (LV2_Atom_Sequence_Body);
        get()->body.unit = frameUnit;
        get()->body.pad = 0;
    }

    Sequence& add (int64_t frames, uint8_t tag, uint32_t size = 3)
    {
        // atom.size is counted from the start of the body, so body plus size is where the next
        // event goes.
        auto* end = reinterpret_cast<uint8_t*> (&get()->body) + get()->atom.size;
        auto* event = reinterpret_cast<LV2_Atom_Event*> (end);
        event->time.frames = frames;
        event->body.type = tag;
        event->body.size = size;
        // add does not check capacity; the caller must keep the events within the storage.
        std::memset (event + 1, tag, size);
        get()->atom.size += (uint32_t) sizeof (LV2_Atom_Event) + ((size + 7u) & ~7u);
        return *this;
    }

    [[nodiscard]] LV2_Atom_Sequence* get() noexcept  { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }

    /** (frames, tag) of every event whose body holds its tag throughout. */
    [[nodiscard]] std::vector<std::pair<int64_t, int>> events()
    {
        std::vector<std::pair<int64_t, int>> result;
        // get() + 1 skips the whole header; the first event starts right after it.
        auto* position = reinterpret_cast<const uint8_t*> (get() + 1);
        const auto* end = reinterpret_cast<const uint8_t*> (&get()->body) + get()->atom.size;

        while (position < end)
        {
            const auto* event = reinterpret_cast<const LV2_Atom_Event*> (position);
            const auto* body = reinterpret_cast<const uint8_t*> (event + 1);
            bool intact = true;

            for (uint32_t i = 0; i < event->body.size; ++i)
                intact = intact && body[i] == (uint8_t) event->body.type;

            result.emplace_back (event->time.frames, intact ? (int) event->body.type : -1);
            // Steps by the same padded size that add used, so the walk lands on each event's
            // start.
            position += sizeof (LV2_Atom_Event) + ((event->body.size + 7u) & ~7u);
        }

        return result;
    }

private:
    std::vector<uint64_t> storage;
};

using Events = std::vector<std::pair<int64_t, int>>;
} // namespace

TEST (AtomSequenceMerge, OrdersByTimeWithTheFirstSequenceFirstAtEqualTimes)
{
    Sequence midi, positions, merged;
    // Times rise within each input; at time 0 the event of the first sequence is expected before
    // that of the second.
    midi.add (0, 1).add (10, 2, 9).add (64, 3);
    positions.add (0, 7, 40).add (32, 8);

    // The last argument is the destination's capacity in bytes.
    ASSERT_TRUE (mergeAtomSequences (midi.get(), positions.get(), merged.get(), 1024));
    EXPECT_EQ (merged.events(), (Events { { 0, 1 }, { 0, 7 }, { 10, 2 }, { 32, 8 }, { 64, 3 } }));
    EXPECT_EQ (merged.get()->atom.type, sequenceType);
    EXPECT_EQ (merged.get()->body.unit, frameUnit);
}

TEST (AtomSequenceMerge, EmptyAndMissingSequences)
{
    Sequence events, empty, merged;
    events.add (5, 4);

    struct Case { LV2_Atom_Sequence* first; LV2_Atom_Sequence* second; Events expected; };
    // A null sequence is treated like an empty one, and the same destination is reused for every
    // case, so each merge must replace what the previous one wrote.
    const Case cases[] = { { events.get(), nullptr, { { 5, 4 } } },
                           { nullptr, events.get(), { { 5, 4 } } },
                           { empty.get(), events.get(), { { 5, 4 } } },
                           { empty.get(), empty.get(), {} },
                           { nullptr, nullptr, {} } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (mergeAtomSequences (c.first, c.second, merged.get(), 1024));
        EXPECT_EQ (merged.events(), c.expected);
    }

    // hasAtomEvents is false both for a header with no events and for null.
    EXPECT_TRUE (hasAtomEvents (events.get()));
    EXPECT_FALSE (hasAtomEvents (empty.get()));
    EXPECT_FALSE (hasAtomEvents (nullptr));
}

TEST (AtomSequenceMerge, FullDestinationDropsOnlyEventsOfTheSecond)
{
    Sequence midi, positions;
    midi.add (0, 1).add (20, 2);
    positions.add (10, 7, 64).add (30, 8);

    // Header and the three small events fit; the large one does not.
    constexpr uint32_t capacity = sizeof (LV2_Atom_Sequence) + 3 * (sizeof (LV2_Atom_Event) + 8);
    Sequence merged;
    ASSERT_TRUE (mergeAtomSequences (midi.get(), positions.get(), merged.get(), capacity));
    EXPECT_EQ (merged.events(), (Events { { 0, 1 }, { 20, 2 }, { 30, 8 } }));

    // When the first's own events do not fit, the merge fails and the caller keeps the first.
    EXPECT_FALSE (mergeAtomSequences (midi.get(), positions.get(), merged.get(), capacity - 25));
    // Four bytes do not hold even the header.
    EXPECT_FALSE (mergeAtomSequences (midi.get(), positions.get(), merged.get(), 4));
}

TEST (AtomSequenceMerge, AnEventClaimingMoreThanTheSequenceHoldsEndsTheWalk)
{
    Sequence broken, merged;
    broken.add (0, 1).add (5, 2);
    // The second event's body claims far more bytes than the sequence holds.
    auto* second = reinterpret_cast<LV2_Atom_Event*> (reinterpret_cast<uint8_t*> (broken.get() + 1) + sizeof (LV2_Atom_Event) + 8);
    second->body.size = 100000;

    // The merge still succeeds, keeping the events before the one that overruns.
    ASSERT_TRUE (mergeAtomSequences (broken.get(), nullptr, merged.get(), 1024));
    EXPECT_EQ (merged.events(), (Events { { 0, 1 } }));
}
