#pragma once

#include <cstdint>
#include <limits>

/**
    Counts, on the calling thread while it lives, the FreeType calls that step through a face's
    character map and that look up kerning, JUCE's and ours alike: the test executable defines
    those functions itself, in front of FreeType's, and hands each call on.

    Past the budget of steps, every walk of a character map ends as if the map did, so work
    without bound shows as a count over the budget rather than as a test that never ends.
*/
class CountedFreeTypeCalls
{
public:
    explicit CountedFreeTypeCalls (std::uint64_t budgetOfSteps = std::numeric_limits<std::uint64_t>::max());
    ~CountedFreeTypeCalls();

    /** Calls of FT_Get_Next_Char: a step each through a character map. */
    std::uint64_t characterSteps = 0;

    /** Calls of FT_Get_Kerning, and those of them that found a value other than 0 (each one a
        pair JUCE keeps). */
    std::uint64_t kerningLookUps = 0;
    std::uint64_t kerningPairs = 0;

    const std::uint64_t budgetOfSteps;

    CountedFreeTypeCalls (const CountedFreeTypeCalls&) = delete;
    CountedFreeTypeCalls& operator= (const CountedFreeTypeCalls&) = delete;

private:
    CountedFreeTypeCalls* const outer;
};
