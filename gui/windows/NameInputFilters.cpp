#include "gui/windows/NameInputFilters.h"

#include "framework/content/FileNames.h"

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
    if (onForbiddenCharacter != nullptr && newInput.containsAnyOf (forbiddenCharacters))
        onForbiddenCharacter();

    return removeForbidden (newInput);
}

juce::String CharactersInputFilter::getRefusal (const juce::String&) const
{
    return {};
}

//==============================================================================
FileNameInputFilter::FileNameInputFilter()
    : CharactersInputFilter ("\\/:*?\"<>|")
{
}

juce::String FileNameInputFilter::getRefusal (const juce::String& name) const
{
    return FileNames::isValidName (name) ? juce::String() : juce::String (notAFileNameMessage);
}

//==============================================================================
TagAndGroupNamesInputFilter::TagAndGroupNamesInputFilter()
    : CharactersInputFilter ("|;,/\\'\"<>:")
{
}
