/*
 * Reads and edits LV2 atom sequences in place, without allocating. EventCursor walks one
 * sequence's events in steps of their 8-byte padded sizes, and stops at the first event that would
 * run past the sequence's end. mergeAtomSequences drives two cursors side by side and copies the
 * earlier event each time. removePatchSets drives one cursor and compacts the events it keeps
 * towards the start, using findPatchSetProperty to read each patch:Set object's property key.
 */
#include "framework/formats/Lv2AtomSequences.h"

#include <algorithm>
#include <cstring>

namespace
{
uint32_t paddedSize (uint32_t size) noexcept
{
    // Rounds up to a multiple of 8, as events are laid out: 5 gives 8, 8 stays 8, and 9 gives 16.
    return (size + 7u) & ~7u;
}

uint32_t paddedEventSize (const LV2_Atom_Event* event) noexcept
{
    // Header plus padded body, the step from one event to the next: a 4-byte body gives 16 + 8 =
    // 24.
    return (uint32_t) sizeof (LV2_Atom_Event) + paddedSize (event->body.size);
}

/** Walks one sequence's events; empty for a null sequence. Events that claim more bytes than
    the sequence holds end the walk. */
class EventCursor
{
public:
    explicit EventCursor (const LV2_Atom_Sequence* sequence) noexcept
    {
        // A size smaller than the sequence body leaves events null and length 0, so atEnd is true
        // at once.
        if (sequence == nullptr || sequence->atom.size < sizeof (LV2_Atom_Sequence_Body))
            return;

        events = reinterpret_cast<const uint8_t*> (sequence + 1);
        length = sequence->atom.size - (uint32_t) sizeof (LV2_Atom_Sequence_Body);
    }

    [[nodiscard]] bool atEnd() const noexcept
    {
        if (offset >= length || length - offset < sizeof (LV2_Atom_Event))
            return true;

        // The walk also ends when the header fits but the body does not: with length 40 and offset
        // 24, 0 bytes follow the 16-byte header, so a body of 4 ends it.
        return length - offset - (uint32_t) sizeof (LV2_Atom_Event) < get()->body.size;
    }

    [[nodiscard]] const LV2_Atom_Event* get() const noexcept  { return reinterpret_cast<const LV2_Atom_Event*> (events + offset); }
    void advance() noexcept                                    { offset += paddedEventSize (get()); }

    [[nodiscard]] uint32_t getOffset() const noexcept         { return offset; }

private:
    const uint8_t* events = nullptr;
    uint32_t length = 0;
    uint32_t offset = 0;
};
/** The property of a patch:Set message, or 0 for any other event. */
LV2_URID findPatchSetProperty (const LV2_Atom_Event& event, const PatchSetUrids& urids) noexcept
{
    const auto size = event.body.size;

    // Only an object or blank atom big enough for an object body can be a patch:Set.
    if ((event.body.type != urids.object && event.body.type != urids.blank) || size < sizeof (LV2_Atom_Object_Body))
        return 0;

    const auto* body = reinterpret_cast<const uint8_t*> (&event + 1);

    if (reinterpret_cast<const LV2_Atom_Object_Body*> (body)->otype != urids.set)
        return 0;

    for (auto offset = (uint32_t) sizeof (LV2_Atom_Object_Body); size - offset >= sizeof (LV2_Atom_Property_Body);)
    {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*> (body + offset);
        const auto valueSize = property->value.size;

        // A value that would run past the object's end makes the whole object unreadable.
        if (valueSize > size - offset - (uint32_t) sizeof (LV2_Atom_Property_Body))
            return 0;

        // The first property with the key decides, and a value that is not a full-size URID gives
        // 0.
        if (property->key == urids.property)
            return property->value.type == urids.urid && valueSize >= sizeof (LV2_URID)
                       ? *reinterpret_cast<const LV2_URID*> (property + 1)
                       : 0;

        offset += (uint32_t) sizeof (LV2_Atom_Property_Body) + paddedSize (valueSize);

        // Padding after the last value can step past the end; checked here because the loop's size
        // - offset would otherwise wrap around.
        if (offset > size)
            return 0;
    }

    return 0;
}
} // namespace

bool hasAtomEvents (const LV2_Atom_Sequence* sequence) noexcept
{
    return sequence != nullptr && sequence->atom.size > sizeof (LV2_Atom_Sequence_Body);
}

bool mergeAtomSequences (const LV2_Atom_Sequence* first, const LV2_Atom_Sequence* second,
                         LV2_Atom_Sequence* destination, uint32_t capacity) noexcept
{
    if (destination == nullptr || capacity < sizeof (LV2_Atom_Sequence))
        return false;

    // The destination takes its type and time unit from the first sequence, or from the second
    // when the first is null.
    const auto* header = first != nullptr ? first : second;

    destination->atom.type = header != nullptr ? header->atom.type : 0;
    destination->atom.size = sizeof (LV2_Atom_Sequence_Body);
    destination->body.unit = header != nullptr ? header->body.unit : 0;
    destination->body.pad = 0;

    EventCursor fromFirst (first), fromSecond (second);
    auto* write = reinterpret_cast<uint8_t*> (destination + 1);
    // used counts the destination's header too, so capacity - used is the room left for events.
    uint32_t used = (uint32_t) sizeof (LV2_Atom_Sequence);

    while (! fromFirst.atEnd() || ! fromSecond.atEnd())
    {
        // The first sequence wins ties on time.frames, which keeps its events ahead at equal
        // times.
        const auto takeFirst = fromSecond.atEnd()
                               || (! fromFirst.atEnd() && fromFirst.get()->time.frames <= fromSecond.get()->time.frames);
        auto& cursor = takeFirst ? fromFirst : fromSecond;
        const auto* event = cursor.get();
        const auto size = paddedEventSize (event);

        // For example, capacity 64 with 40 used leaves 24, so an event of padded size 32 does not
        // fit.
        if (size > capacity - used)
        {
            if (takeFirst)
                return false;

            cursor.advance();
            continue;
        }

        // Only the header and body are copied; the padding bytes after them in the destination are
        // left as they are.
        std::memcpy (write, event, sizeof (LV2_Atom_Event) + event->body.size);
        write += size;
        used += size;
        destination->atom.size += size;
        cursor.advance();
    }

    return true;
}

uint32_t removePatchSets (LV2_Atom_Sequence* sequence, const PatchSetUrids& urids,
                          const LV2_URID* sortedProperties, size_t numProperties) noexcept
{
    // With no properties to match, no event is removed and the sequence is untouched.
    if (sequence == nullptr || sortedProperties == nullptr || numProperties == 0)
        return 0;

    auto* events = reinterpret_cast<uint8_t*> (sequence + 1);
    const auto* propertiesEnd = sortedProperties + numProperties;
    uint32_t kept = 0, removed = 0;
    EventCursor cursor (sequence);

    // Kept events move towards the start, never over one not yet read.
    while (! cursor.atEnd())
    {
        const auto* event = cursor.get();
        const auto offset = cursor.getOffset();
        // bytes is what gets moved and size is the step to the next slot, so kept stays a multiple
        // of 8.
        const auto bytes = (uint32_t) sizeof (LV2_Atom_Event) + event->body.size;
        const auto size = paddedEventSize (event);
        const auto property = findPatchSetProperty (*event, urids);
        // Advanced before the move, because the move may overwrite this event's header, from which
        // advance reads the body size.
        cursor.advance();

        // A property of 0 means the event is not a patch:Set; binary_search needs sortedProperties
        // in ascending order.
        if (property != 0 && std::binary_search (sortedProperties, propertiesEnd, property))
        {
            ++removed;
            continue;
        }

        if (kept != offset)
            std::memmove (events + kept, events + offset, bytes);

        kept += size;
    }

    // The size is rewritten only when something went, so an untouched sequence keeps its size
    // exactly.
    if (removed > 0)
        sequence->atom.size = (uint32_t) sizeof (LV2_Atom_Sequence_Body) + kept;

    return removed;
}
