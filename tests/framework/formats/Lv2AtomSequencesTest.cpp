/*
 * Tests the LV2 atom sequence helpers: merging two sequences into one, checking whether a sequence
 * holds events, and removing in place the patch:Set messages that name given properties. The
 * Sequence helper builds sequences byte by byte for the merge cases, while the removal case builds
 * a real sequence with the LV2 atom forge, using UridMap in place of a host's URID map. After a
 * removal the test walks the sequence and lists each event's time and type, taking an object's
 * otype instead of its atom type, to see which events remain and in what order.
 */
#include "framework/formats/Lv2AtomSequences.h"

// The forge's header, as JUCE ships it, trips a warning of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#pragma GCC diagnostic pop
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t sequenceType = 17;
constexpr uint32_t frameUnit = 23;

/** An atom sequence in 8-byte aligned storage, built event by event. Each event's body is
    `size` bytes of its tag, so that the merged order and contents can be read back. */
class Sequence
{
public:
    // Whole uint64_t words keep the header and every event 8-byte aligned; a capacity that is not
    // a multiple of 8 is rounded down. A size that covers only the body header means the sequence
    // holds no events.
    explicit Sequence (uint32_t capacityBytes = 1024) : storage (capacityBytes / 8)
    {
        get()->atom.type = sequenceType;
        get()->atom.size = sizeof (LV2_Atom_Sequence_Body);
        get()->body.unit = frameUnit;
        get()->body.pad = 0;
    }

    Sequence& add (int64_t frames, uint8_t tag, uint32_t size = 3)
    {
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

TEST (Lv2AtomSequences, OrdersByTimeWithTheFirstSequenceFirstAtEqualTimes)
{
    Sequence midi, positions, merged;
    // At time 0 the event of the first sequence is expected before that of the second.
    midi.add (0, 1).add (10, 2, 9).add (64, 3);
    positions.add (0, 7, 40).add (32, 8);

    ASSERT_TRUE (mergeAtomSequences (midi.get(), positions.get(), merged.get(), 1024));
    EXPECT_EQ (merged.events(), (Events { { 0, 1 }, { 0, 7 }, { 10, 2 }, { 32, 8 }, { 64, 3 } }));
    EXPECT_EQ (merged.get()->atom.type, sequenceType);
    EXPECT_EQ (merged.get()->body.unit, frameUnit);
}

TEST (Lv2AtomSequences, EmptyAndMissingSequences)
{
    Sequence events, empty, merged;
    events.add (5, 4);

    struct Case { LV2_Atom_Sequence* first; LV2_Atom_Sequence* second; Events expected; };
    // The destination is reused for every case, so each merge must replace what the previous one
    // wrote; a null input is treated as empty.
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

    EXPECT_TRUE (hasAtomEvents (events.get()));
    EXPECT_FALSE (hasAtomEvents (empty.get()));
    EXPECT_FALSE (hasAtomEvents (nullptr));
}

TEST (Lv2AtomSequences, FullDestinationDropsOnlyEventsOfTheSecond)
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

TEST (Lv2AtomSequences, AnEventClaimingMoreThanTheSequenceHoldsEndsTheWalk)
{
    Sequence broken, merged;
    broken.add (0, 1).add (5, 2);
    // The second event's body claims far more bytes than the sequence holds.
    auto* second = reinterpret_cast<LV2_Atom_Event*> (reinterpret_cast<uint8_t*> (broken.get() + 1) + sizeof (LV2_Atom_Event) + 8);
    // The merge stops at this event and keeps only the one before it.
    second->body.size = 100000;

    ASSERT_TRUE (mergeAtomSequences (broken.get(), nullptr, merged.get(), 1024));
    EXPECT_EQ (merged.events(), (Events { { 0, 1 } }));
}

namespace
{
/** Numbers URIs in the order asked, as a host's map does. */
struct UridMap
{
    // Index i holds the URI mapped to i + 1, so 0 is never handed out.
    std::vector<std::string> uris;
    // The handle points back at this object, so a copied or moved UridMap would still map into the
    // old one.
    LV2_URID_Map feature { this, map };

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);

        // A linear search returns the earlier number for a URI seen before; a new URI is appended
        // and gets the new size, so the first three distinct URIs map to 1, 2 and 3.
        for (size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return (LV2_URID) i + 1;

        self.uris.emplace_back (uri);
        return (LV2_URID) self.uris.size();
    }

    LV2_URID operator() (const char* uri)  { return map (this, uri); }
};
} // namespace

TEST (Lv2AtomSequences, RemovesOnlyThePatchSetsOfTheGivenProperties)
{
    UridMap map;
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &map.feature);
    // lv2_atom_forge_init has already mapped the forge's own types, so these URIDs follow them;
    // only their distinctness matters here.
    const auto set = map (LV2_PATCH__Set), get = map (LV2_PATCH__Get), property = map (LV2_PATCH__property),
               value = map (LV2_PATCH__value), midi = map (LV2_MIDI__MidiEvent);
    const auto gain = map ("urn:x:gain"), mode = map ("urn:x:mode"), other = map ("urn:x:other");

    // 512 words give the forge 4096 bytes, aligned to 8 as atoms need.
    std::vector<uint64_t> storage (512);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (storage.data()), storage.size() * sizeof (uint64_t));
    LV2_Atom_Forge_Frame sequenceFrame;
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

    // Each call writes, at the given frame, an object of type patch:Set holding the given key with
    // a URID value and a float patch:value.
    const auto addSet = [&] (int64_t frames, LV2_URID key, LV2_URID which)
    {
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_frame_time (&forge, frames);
        lv2_atom_forge_object (&forge, &frame, 0, set);
        lv2_atom_forge_key (&forge, key);
        lv2_atom_forge_urid (&forge, which);
        lv2_atom_forge_key (&forge, value);
        lv2_atom_forge_float (&forge, 0.5f);
        lv2_atom_forge_pop (&forge, &frame);
    };

    // Sets of removed properties sit at times 0, 2 and 6; the events at 1, 3, 4 and 5 must
    // survive, which gives the count of 3 below.
    addSet (0, property, gain);
    const uint8_t noteOn[] = { 0x90, 60, 100 };
    lv2_atom_forge_frame_time (&forge, 1);
    lv2_atom_forge_atom (&forge, sizeof (noteOn), midi);
    lv2_atom_forge_write (&forge, noteOn, sizeof (noteOn));
    addSet (2, property, mode);
    addSet (3, property, other);
    // A set whose property is no URID, and a message of another kind about a removed property.
    addSet (4, value, gain);
    // A patch:Get about gain must be kept, since only sets are removed.
    LV2_Atom_Forge_Frame getFrame;
    lv2_atom_forge_frame_time (&forge, 5);
    lv2_atom_forge_object (&forge, &getFrame, 0, get);
    lv2_atom_forge_key (&forge, property);
    lv2_atom_forge_urid (&forge, gain);
    lv2_atom_forge_pop (&forge, &getFrame);
    addSet (6, property, gain);
    // Popping the outer frame closes the sequence so that its atom.size covers every event
    // written.
    lv2_atom_forge_pop (&forge, &sequenceFrame);

    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (storage.data());
    // The URIDs are passed as the object type, the blank type, the URID type, the set type and the
    // property key, in that order.
    PatchSetUrids urids { forge.Object, map (LV2_ATOM__Blank), forge.URID, set, property };
    std::vector<LV2_URID> removed { gain, mode };
    // The property list is sorted before being passed, together with its length.
    std::sort (removed.begin(), removed.end());
    // The return value is the number of events taken out.
    EXPECT_EQ (removePatchSets (sequence, urids, removed.data(), removed.size()), 3u);

    std::vector<std::pair<int64_t, LV2_URID>> left;

    const auto* events = reinterpret_cast<const uint8_t*> (sequence + 1);

    // Events run from just after the header to the end of the body, whose length is atom.size
    // minus the sequence body header.
    for (uint32_t offset = 0; offset < sequence->atom.size - sizeof (LV2_Atom_Sequence_Body);)
    {
        const auto* event = reinterpret_cast<const LV2_Atom_Event*> (events + offset);
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        // Objects are listed by their otype, so the sets and the get stay apart; the MIDI event is
        // listed by its atom type.
        left.emplace_back (event->time.frames, event->body.type == forge.Object ? object->body.otype : event->body.type);
        offset += (uint32_t) sizeof (LV2_Atom_Event) + ((event->body.size + 7u) & ~7u);
    }

    // The events that remain keep their times and their order.
    EXPECT_EQ (left, (std::vector<std::pair<int64_t, LV2_URID>> { { 1, midi }, { 3, set }, { 4, set }, { 5, get } }));
    // With the set at time 0 gone, the MIDI event is now first, and its three bytes must have
    // moved intact.
    EXPECT_EQ (std::memcmp (events + sizeof (LV2_Atom_Event), noteOn, sizeof (noteOn)), 0);

    // Nothing to remove: the sequence stays as it is.
    const auto size = sequence->atom.size;
    // A second pass finds nothing to remove, so it reports 0 and the size stays the same.
    EXPECT_EQ (removePatchSets (sequence, urids, removed.data(), removed.size()), 0u);
    EXPECT_EQ (sequence->atom.size, size);
    // A null sequence removes nothing and reports 0.
    EXPECT_EQ (removePatchSets (nullptr, urids, removed.data(), removed.size()), 0u);
}
