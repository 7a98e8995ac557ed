#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/** Display format ids, as named by the parameter table's "format" attribute. */
namespace ValueTextFormat
{
enum Id
{
    none = 0,
    integer,
    decimalNoSign1,
    decimalNoSign2,
    decimal,
    decimal1,
    decimal2,
    decimal3,
    decimal1Inf,
    decimalKilo1,
    decimalKilo2,
    decimalOrKilo,
    decimalOrKilo1,
    decimalOrKilo2,
    significantPlaces2,
    significantPlaces3,
    significantPlaces4,
    crossfade,
    panning,
    nanosMillis,
    nanosMillisShort,
    count
};
} // namespace ValueTextFormat

/** The id of a "format" name, compared exactly; 0 for an empty or unknown name. */
[[nodiscard]] int formatIdFromName (const juce::String& formatName);

/** The parameter's current value as display text, by its format id and unit. An id outside
    the known ones gives an empty text. */
[[nodiscard]] juce::String formatParameterValue (const Parameter& parameter);

/** The value with N significant places (2..4), long values shortened with "k". */
[[nodiscard]] juce::String formatSignificantPlaces (float value, int places);
