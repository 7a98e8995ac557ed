#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A skin's key: the theme folder it lies in ("." for the Skins folder itself) and its file
    name without the extension. Keys match ignoring case. */
struct SkinKey
{
    juce::String theme, name;

    /** The key of theme and name; an empty theme is the Skins folder, ".". */
    [[nodiscard]] static SkinKey make (const juce::String& theme, const juce::String& name);

    [[nodiscard]] bool matches (const SkinKey& other) const
    {
        return theme.equalsIgnoreCase (other.theme) && name.equalsIgnoreCase (other.name);
    }

    [[nodiscard]] bool isEmpty() const noexcept  { return theme.isEmpty() && name.isEmpty(); }
};

/**
    The skins installed in one Skins folder: the files directly in it and in its direct
    sub-folders (the themes). The list is sorted, folders and then files in natural order
    ignoring case, so every machine lists the same skins in the same order.

    A skin is opened through the file that was scanned, never through a path made from a
    requested key, so a key from a saved state reaches nothing outside the folder.

    Filled once on the message thread before it is read; afterwards any thread may read it.
*/
class SkinCatalogue
{
public:
    static constexpr const char* folderName = "Skins";
    static constexpr const char* fileExtension = ".orvskin";
    static constexpr const char* rootTheme = ".";

    struct Entry
    {
        SkinKey key;
        juce::File file;
    };

    /** Lists the skins of the folder, replacing any earlier list. */
    void scan (const juce::File& skinsFolder);

    [[nodiscard]] const juce::File& getFolder() const noexcept          { return folder; }
    [[nodiscard]] const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** The index of the first skin whose key matches, letter case ignored; -1 when none. */
    [[nodiscard]] int find (const SkinKey& key) const;

    /** The scanned file of the first skin whose key matches; the empty File when none. */
    [[nodiscard]] juce::File findFile (const SkinKey& key) const;

    /**
        The skin to show at start, the first of these that is installed: the default theme's
        skin named after the base width; "_prototype_" in the folder "_prototype_"; "_base_" in
        the Skins folder; the default theme's skin with the smallest number; the skin with the
        smallest number of all. Empty when none is.
    */
    [[nodiscard]] SkinKey chooseDefault (const juce::String& defaultTheme, int baseWidth) const;

    /** Whether a key read from outside can name a skin at all: a theme that is "." or one
        valid folder name, and a valid file name (no separators, no "." or ".."). */
    [[nodiscard]] static bool isWellFormed (const SkinKey& key);

    /** The number a skin name starts with (leading blanks and a sign allowed); 0 when it
        starts with no digit. */
    [[nodiscard]] static int leadingNumber (const juce::String& name);

private:
    juce::File folder;
    std::vector<Entry> entries;
};
