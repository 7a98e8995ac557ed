#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/**
    Reads a display text back into a parameter: the inverse of formatParameterValue, for the
    host's text entry. Whatever a format shows reads back as the value it shows ("-inf." as
    silence, "22kHz" as 22000, "75/25% (L/R)" as its panning, "1.50 ms" as 0.0015); a plain
    number without unit is the parameter's plain value, as its value text reads; units match in
    either letter case. A text that holds no number and names no item leaves the value to the
    parameter's own value-text reader.
*/
void setParameterFromDisplayText (Parameter& parameter, const juce::String& text, bool notify);
