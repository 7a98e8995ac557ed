#pragma once

#include "framework/content/FilterDesign.h"

/** Filter designs written compactly in tests: groups separated by " ", each "Name=Tag,Tag" with
    "!" after the name when it needs all of its tags; "=A,B" is the unnamed group, "G=" an empty
    one. */
namespace filter_text
{
    inline FilterDesign designOf (const juce::String& text)
    {
        FilterDesign design;

        for (const auto& part : juce::StringArray::fromTokens (text, " ", {}))
        {
            TagGroup group;
            group.name = part.upToFirstOccurrenceOf ("=", false, false);
            group.all = group.name.endsWithChar ('!') ? 1 : 0;
            group.name = group.name.trimCharactersAtEnd ("!");
            group.tags = juce::StringArray::fromTokens (part.fromFirstOccurrenceOf ("=", false, false), ",", {});
            group.tags.removeEmptyStrings();
            design.groups.add (group);
        }

        return design;
    }

    inline juce::String describe (const FilterDesign& design)
    {
        juce::StringArray parts;

        for (const auto& group : design.groups)
            parts.add (group.name + (group.all == 1 ? "!" : "") + "=" + group.tags.joinIntoString (","));

        return parts.joinIntoString (" ");
    }
}
