/*
 * Runs each name filter through a real juce::TextEditor, comparing the text the editor keeps and
 * how often onForbiddenCharacter fires. It then asks getRefusal about whole names, which the
 * file-name filter refuses and the tag filter lets through.
 */
#include "gui/windows/NameInputFilters.h"

#include <gtest/gtest.h>

#include <memory>

TEST (NameInputFilters, RemoveTheirCharactersAndReportOncePerText)
{
    // fileName picks the filter, and reports is how often the callback must fire. The second row
    // drops nine characters yet expects one report, because one insert is reported at most once.
    const struct { bool fileName; const char* input; const char* kept; int reports; } cases[] {
        { true, "Lead / Bass", "Lead  Bass", 1 },
        { true, "a\\b/c:d*e?f\"g<h>i|j", "abcdefghij", 1 },
        { true, "Bass, warm; 'dark'", "Bass, warm; 'dark'", 0 },
        { true, "Tag:Sub", "TagSub", 1 },
        { false, "Bass, warm; 'dark'", "Bass warm dark", 1 },
        { false, "Tag:Sub", "TagSub", 1 },   // read back as a prefixed group otherwise
        { false, "a|b/c\\d\"e<f>g", "abcdefg", 1 },
        { false, "Plain name?*", "Plain name?*", 0 },
        { false, juce::CharPointer_UTF8 ("Sch\xc3\xb6n \xe2\x9c\x93"), juce::CharPointer_UTF8 ("Sch\xc3\xb6n \xe2\x9c\x93"), 0 },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<CharactersInputFilter> filter;

        if (c.fileName)
            filter = std::make_unique<FileNameInputFilter>();
        else
            filter = std::make_unique<TagAndGroupNamesInputFilter>();

        int reports = 0;
        filter->onForbiddenCharacter = [&reports] { ++reports; };

        // Through a real editor, as typing and pasting reach it.
        juce::TextEditor editor;
        // With false, the editor does not take ownership: the unique_ptr keeps the filter, and the
        // filter is detached again before the next case.
        editor.setInputFilter (filter.get(), false);
        editor.insertTextAtCaret (juce::CharPointer_UTF8 (c.input));

        EXPECT_EQ (editor.getText(), juce::String (juce::CharPointer_UTF8 (c.kept))) << c.input;
        EXPECT_EQ (reports, c.reports) << c.input;
        editor.setInputFilter (nullptr, false);
    }
}

TEST (NameInputFilters, FileNamesMustPassTheFileNameCheck)
{
    const FileNameInputFilter fileNames;
    const TagAndGroupNamesInputFilter tagNames;

    for (const auto* name : { "..", ".", "~home", "tab\there", "" })
    {
        EXPECT_FALSE (fileNames.getRefusal (name).isEmpty()) << name;
        EXPECT_TRUE (tagNames.getRefusal (name).isEmpty()) << name;
    }

    EXPECT_TRUE (fileNames.getRefusal ("My Preset (2).v1").isEmpty());
    // Parentheses, spaces and a dot pass, while a run of 201 characters is refused.
    EXPECT_FALSE (fileNames.getRefusal (juce::String::repeatedString ("x", 201)).isEmpty());
}
