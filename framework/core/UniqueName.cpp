/*
 * Finds a free name by asking isTaken about the name, then about numbered variants in turn.
 */
#include "framework/core/UniqueName.h"

juce::String makeUniqueName (const juce::String& name, const std::function<bool (const juce::String&)>& isTaken)
{
    auto candidate = name;

    for (int n = 1; isTaken (candidate); ++n)
        candidate = name + " (" + juce::String (n) + ")";

    return candidate;
}
