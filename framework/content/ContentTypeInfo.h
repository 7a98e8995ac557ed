#pragma once

#include <juce_core/juce_core.h>

/** What the plug-in knows about one kind of content: the parameter that shows the current item's
    name, the parameter indices an item holds ([start, end) ranges in ascending order, not
    overlapping) and the version text written into every item captured for the kind. A kind that
    was never registered keeps these initial values. */
struct ContentTypeInfo
{
    int nameParameter = -1;
    juce::Array<juce::Range<int>> parameterRanges;
    juce::String version;
};
