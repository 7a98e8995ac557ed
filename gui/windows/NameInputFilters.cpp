/*
 * Implements the character filters that the name prompts hand to their editors. Each filter strips
 * its forbidden characters from new text and may refuse a whole name.
 */
#include "gui/windows/NameInputFilters.h"

CharactersInputFilter::CharactersInputFilter (juce::String forbidden)
    : forbiddenCharacters (std::move (forbidden))
{
}

CharactersInputFilter::~CharactersInputFilter() = default;

juce::String CharactersInputFilter::removeForbidden (const juce::String& newInput) const
{
    return newInput.removeCharacters (forbiddenCharacters);
}

juce::String CharactersInputFilter::filterNewText (juce::TextEditor&, const juce::String& newInput)
{
    // Without a callback set, the text is still filtered, just silently.
    if (onForbiddenCharacter != nullptr && newInput.containsAnyOf (forbiddenCharacters))
        onForbiddenCharacter();

    return removeForbidden (newInput);
}

juce::String CharactersInputFilter::getRefusal (const juce::String&) const
{
    // The base filter refuses no name; it only keeps its characters out.
    return {};
}

//==============================================================================
FileNameInputFilter::FileNameInputFilter (WhereCheck whereCheckToUse)
    : CharactersInputFilter ("\\/:*?\"<>|"),
      whereCheck (std::move (whereCheckToUse))
{
}

juce::String FileNameInputFilter::getRefusal (const juce::String& name) const
{
    // Example: a name the file-name check refuses returns that reason at once, and whereCheck is
    // never called for it.
    const auto refusal = FileNames::getRefusal ({}, name);
    return refusal.isEmpty() && whereCheck != nullptr ? whereCheck (name) : refusal;
}

//==============================================================================
TagAndGroupNamesInputFilter::TagAndGroupNamesInputFilter()
    : CharactersInputFilter ("|;,/\\'\"<>:")
{
}
