#pragma once

#include "framework/content/FileNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Keeps a fixed set of characters out of a text editor, and tells its owner when it dropped
    some (once per typed or pasted text, however many it dropped).

    A name can also be refused as a whole: getRefusal answers why, or nothing when the name is
    fine. The prompts ask it before they accept a name.
*/
class CharactersInputFilter : public juce::TextEditor::InputFilter
{
public:
    explicit CharactersInputFilter (juce::String forbidden);
    ~CharactersInputFilter() override;

    /** The text without the forbidden characters. */
    juce::String filterNewText (juce::TextEditor& editor, const juce::String& newInput) override;

    /** newInput without the forbidden characters, without telling anyone. */
    [[nodiscard]] juce::String removeForbidden (const juce::String& newInput) const;

    /** Why the whole name cannot be used; empty when it can. */
    [[nodiscard]] virtual juce::String getRefusal (const juce::String& name) const;

    [[nodiscard]] const juce::String& getForbiddenCharacters() const noexcept { return forbiddenCharacters; }

    /** Called on the message thread when a new text held forbidden characters. */
    std::function<void()> onForbiddenCharacter;

private:
    const juce::String forbiddenCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharactersInputFilter)
};

/** Names that become file names: no path or shell-special characters, and the whole name must
    pass the file-name check the content sources apply, and the check of where the file will go
    when one is given (a name longer than its folder can hold is refused there). */
class FileNameInputFilter final : public CharactersInputFilter
{
public:
    /** The reason a name cannot be stored where it goes (ContentSource::getNameRefusal), empty
        when it can; asked only of names that pass the file-name check. */
    using WhereCheck = std::function<juce::String (const juce::String& name)>;

    explicit FileNameInputFilter (WhereCheck whereCheck = {});

    [[nodiscard]] juce::String getRefusal (const juce::String& name) const override;

private:
    const WhereCheck whereCheck;
};

/** Tag and group names: none of the separators of stored tag lists (a ":" would make a stored
    list read back as groups with prefixes). */
class TagAndGroupNamesInputFilter final : public CharactersInputFilter
{
public:
    TagAndGroupNamesInputFilter();
};
