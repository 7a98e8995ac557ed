/*
 * Indexes skin files under a skins folder. Files with the skin extension directly in the folder
 * belong to rootTheme, and files in each subfolder belong to a theme named after that folder. The
 * root's skins come first, then each theme folder's, each list in natural name order. Lookups are
 * linear and return the first entry whose key matches. chooseDefault tries keys in a fixed order,
 * using the leading number of a skin name as its size.
 */
#include "editor/SkinCatalogue.h"

#include "framework/content/FileNames.h"

#include <algorithm>
#include <limits>

namespace
{
    std::vector<juce::File> sortedChildren (const juce::File& folder, int whatToFind, const juce::String& pattern)
    {
        // Not recursive: only direct children are listed.
        auto found = folder.findChildFiles (whatToFind, false, pattern);
        std::vector<juce::File> files (found.begin(), found.end());
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            // compareNatural ignores case and reads digits as numbers, so "skin2" sorts before
            // "skin10". Ties fall back to a case-sensitive compare, so the order does not depend
            // on how the file system lists files.
            const auto order = a.getFileName().compareNatural (b.getFileName(), false);
            // Names equal but for letter case still get one fixed order.
            return order != 0 ? order < 0 : a.getFileName() < b.getFileName();
        });
        return files;
    }
}

SkinKey SkinKey::make (const juce::String& theme, const juce::String& name)
{
    // An empty theme always means the root theme.
    return { theme.isEmpty() ? juce::String (SkinCatalogue::rootTheme) : theme, name };
}

void SkinCatalogue::scan (const juce::File& skinsFolder)
{
    folder = skinsFolder;
    // Rescanning starts empty. A missing folder leaves the catalogue empty but still remembers the
    // folder.
    entries.clear();

    if (! folder.isDirectory())
        return;

    const auto pattern = juce::String ("*") + fileExtension;
    auto addSkinsOf = [&] (const juce::File& themeFolder, const juce::String& theme)
    {
        for (const auto& file : sortedChildren (themeFolder, juce::File::findFiles, pattern))
            entries.push_back ({ SkinKey::make (theme, file.getFileNameWithoutExtension()), file });
    };

    addSkinsOf (folder, rootTheme);

    for (const auto& themeFolder : sortedChildren (folder, juce::File::findDirectories, "*"))
        addSkinsOf (themeFolder, themeFolder.getFileName());
}

int SkinCatalogue::find (const SkinKey& key) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key.matches (key))
            return (int) i;

    return -1;
}

juce::File SkinCatalogue::findFile (const SkinKey& key) const
{
    const auto index = find (key);
    return index >= 0 ? entries[(size_t) index].file : juce::File();
}

SkinKey SkinCatalogue::chooseDefault (const juce::String& defaultTheme, int baseWidth) const
{
    // Tried in order: the default theme at the base width, "_prototype_", the root's "_base_",
    // then the two smallest-numbered fallbacks added below. The first key found wins, and an empty
    // key is returned if none is found.
    std::vector<SkinKey> candidates { { defaultTheme, juce::String (baseWidth) },
                                      { "_prototype_", "_prototype_" },
                                      { rootTheme, "_base_" } };

    auto smallestOf = [this] (auto&& include) -> const Entry*
    {
        const Entry* smallest = nullptr;

        for (const auto& entry : entries)
            if (include (entry) && (smallest == nullptr || leadingNumber (entry.key.name) < leadingNumber (smallest->key.name)))
                smallest = &entry;

        return smallest;
    };

    if (const auto* entry = smallestOf ([&] (const Entry& e) { return e.key.theme.equalsIgnoreCase (defaultTheme); }))
        candidates.push_back ({ defaultTheme, juce::String (leadingNumber (entry->key.name)) });

    if (const auto* entry = smallestOf ([] (const Entry&) { return true; }))
        candidates.push_back ({ entry->key.theme, juce::String (leadingNumber (entry->key.name)) });

    for (const auto& candidate : candidates)
        if (find (candidate) >= 0)
            return candidate;

    return {};
}

bool SkinCatalogue::isWellFormed (const SkinKey& key)
{
    // The root theme's name is accepted as it is; every other theme name and every skin name must
    // pass FileNames::isValidName.
    return (key.theme == rootTheme || FileNames::isValidName (key.theme)) && FileNames::isValidName (key.name);
}

// Skips leading spaces, reads an optional sign and then digits, and stops at the first non-digit.
// " 1180px" gives 1180, "-20" gives -20 and "abc" gives 0. Each step clamps to the int maximum, so
// long digit runs cannot overflow.
int SkinCatalogue::leadingNumber (const juce::String& name)
{
    const auto trimmed = name.trimStart();
    auto text = trimmed.getCharPointer();
    bool negative = false;

    if (*text == '-' || *text == '+')
        negative = (text.getAndAdvance() == '-');

    juce::int64 value = 0;

    while (text.isDigit())
        value = std::min<juce::int64> (value * 10 + (text.getAndAdvance() - '0'), std::numeric_limits<int>::max());

    return (int) (negative ? -value : value);
}
