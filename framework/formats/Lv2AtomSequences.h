#pragma once

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>

// The LV2 entry's edits of atom sequences, in place of JUCE's wrapper's one input and one
// output: the events of two inputs merged into one, and messages taken out of an output.

/**
    Merges the events of two LV2 atom sequences into one, ordered by time; at equal times the
    events of the first come first. Both sequences must count time the same way (the host's
    frames). The destination is a buffer of capacity bytes, 8-byte aligned.

    Every event of the first must fit: when they do not, nothing usable is written and the
    answer is false. Events of the second that no longer fit are left out.

    Real-time safe: no allocation, no lock. A null sequence counts as empty.
*/
[[nodiscard]] bool mergeAtomSequences (const LV2_Atom_Sequence* first,
                                       const LV2_Atom_Sequence* second,
                                       LV2_Atom_Sequence* destination,
                                       uint32_t capacity) noexcept;

/** Whether the sequence holds at least one event; false for null. */
[[nodiscard]] bool hasAtomEvents (const LV2_Atom_Sequence* sequence) noexcept;

/** The URIDs a patch:Set message is read with. */
struct PatchSetUrids
{
    LV2_URID object = 0, blank = 0, urid = 0, set = 0, property = 0;
};

/**
    Removes from the sequence, in place, every patch:Set message whose property is one of the
    given ones (sorted ascending); the other events keep their order and times. Answers how many
    went. Real-time safe: no allocation, no lock. A null sequence is left alone.
*/
uint32_t removePatchSets (LV2_Atom_Sequence* sequence, const PatchSetUrids& urids,
                          const LV2_URID* sortedProperties, size_t numProperties) noexcept;
