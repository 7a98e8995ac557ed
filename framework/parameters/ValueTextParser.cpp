#include "framework/parameters/ValueTextParser.h"

#include "framework/parameters/IntParameter.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ValueParsing.h"
#include "framework/parameters/ValueTextFormatter.h"

#include <cmath>

namespace
{
/** The text without the unit at its end, both compared ignoring case. */
juce::String withoutUnit (const juce::String& text, const juce::String& unit)
{
    const auto trimmed = text.trim();
    const auto trimmedUnit = unit.trim();

    if (trimmedUnit.isNotEmpty() && trimmed.endsWithIgnoreCase (trimmedUnit))
        return trimmed.dropLastCharacters (trimmedUnit.length()).trim();

    return trimmed;
}

/** What follows the number, without the unit: the multiplier a prefix letter stands for. */
double prefixMultiplier (const juce::String& rest)
{
    if (rest.startsWithIgnoreCase ("k"))
        return 1.0e3;

    return 1.0;
}

double timePrefixMultiplier (const juce::String& rest)
{
    if (rest.isEmpty())
        return 1.0;

    if (rest.startsWithIgnoreCase ("nano") || rest == "n" || rest == "N")
        return 1.0e-9;

    if (rest.startsWithIgnoreCase ("micro") || rest == juce::String::fromUTF8 ("\xc2\xb5") || rest == "u" || rest == "U")
        return 1.0e-6;

    if (rest.startsWithIgnoreCase ("milli") || rest == "m" || rest == "M")
        return 1.0e-3;

    return 1.0;
}

/** Left and right levels of the panning text, back to the normalised value they show. */
float panningFromLevels (double left, double right)
{
    if (right < 100.0)
        return (float) (right / 200.0);

    return (float) ((200.0 - left) / 200.0);
}

/** Enumerations and switches show their value text: item names match ignoring case too. */
void setFromValueText (Parameter& parameter, const juce::String& text, bool notify)
{
    if (auto* enumeration = dynamic_cast<EnumParameter*> (&parameter))
    {
        if (const auto position = enumeration->getItems().indexOf (text, true); position >= 0)
        {
            enumeration->setIntValue (position, notify);
            return;
        }
    }

    parameter.setFromText (text, notify);
}
} // namespace

void setParameterFromDisplayText (Parameter& parameter, const juce::String& text, bool notify)
{
    const auto& unit = parameter.getUnit();
    const auto id = parameter.getFormat();

    if (id == ValueTextFormat::none)
    {
        setFromValueText (parameter, withoutUnit (text, unit), notify);
        return;
    }

    const auto trimmed = text.trim();

    if (id == ValueTextFormat::decimal1Inf && trimmed.startsWithIgnoreCase ("-inf"))
    {
        parameter.setNormalisedValue (0.0f, notify);
        return;
    }

    if (id == ValueTextFormat::panning)
    {
        // "L 100% / 40% R": the two levels, wherever the labels put them.
        const auto slash = trimmed.indexOfChar ('/');

        if (slash > 0)
        {
            const auto before = trimmed.substring (0, slash);
            const auto firstDigit = before.indexOfAnyOf ("0123456789");
            const auto left = firstDigit >= 0 ? scanRealNumber (before, firstDigit) : std::nullopt;
            const auto right = scanRealNumber (trimmed, slash + 1);

            if (left.has_value() && right.has_value())
            {
                parameter.setNormalisedValue (panningFromLevels (left->value, right->value), notify);
                return;
            }
        }
    }

    const auto first = scanRealNumber (trimmed);

    if (! first.has_value())
    {
        parameter.setFromText (trimmed, notify);
        return;
    }

    if (id == ValueTextFormat::crossfade)
    {
        // "75/25": the second number is the share of the right side, the normalised value in percent.
        const auto afterNumber = trimmed.substring (first->end).trimStart();

        if (afterNumber.startsWithChar ('/'))
        {
            if (const auto second = scanRealNumber (afterNumber, 1))
            {
                parameter.setNormalisedValue ((float) (second->value / 100.0), notify);
                return;
            }
        }

        parameter.setValue ((float) first->value, notify);
        return;
    }

    const auto rest = withoutUnit (trimmed.substring (first->end), unit);
    const auto isTime = id == ValueTextFormat::nanosMillis || id == ValueTextFormat::nanosMillisShort;
    auto multiplier = isTime ? timePrefixMultiplier (rest) : prefixMultiplier (rest);

    // These two show thousands under the table's own unit ("22kHz" is 22000): a number typed
    // with that unit, or with just its "k", is read the same way.
    const auto isKiloUnit = id == ValueTextFormat::decimalKilo1 || id == ValueTextFormat::decimalKilo2;

    if (isKiloUnit && rest.isEmpty() && trimmed.substring (first->end).trim().isNotEmpty())
        multiplier = 1.0e3;

    parameter.setValue ((float) (first->value * multiplier), notify);
}
