#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The name when isTaken does not answer true for it, else the first of "name (1)", "name (2)", …
    that it does not. isTaken decides what a name clashes with (exact text, letter case, files). */
[[nodiscard]] juce::String makeUniqueName (const juce::String& name, const std::function<bool (const juce::String&)>& isTaken);
