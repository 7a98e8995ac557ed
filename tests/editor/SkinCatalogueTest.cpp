/*
 * Tests the skin catalogue by installing placeholder skin files in a fresh temporary folder,
 * scanning it, and checking what it picks, lists, finds, accepts as a key and reads as a leading
 * number. Keys are compared as "theme/name" text, so each expectation is one string.
 */
#include "editor/SkinCatalogue.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Creating the parent folder first lets a theme subfolder, or a deeper one such as "A/deeper", be
// installed in one call; the text written is only filler.
juce::File install (const TestSupport::TemporaryFolder& folder, const juce::String& relativePath)
{
    auto file = folder.file (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("skin");
    return file;
}

// A key with empty theme and name renders as "/", which the cases below use to mean nothing was
// chosen.
juce::String keyText (const SkinKey& key)
{
    return key.theme + "/" + key.name;
}
} // namespace

TEST (SkinCatalogue, ChoosesTheDefaultSkin)
{
    const struct
    {
        std::vector<const char*> files;
        int baseWidth;
        // Files lying directly in the Skins folder get the theme ".", as the "./_base_" case
        // shows.
        const char* expected;
    } cases[] {
        { { "Default/1180.orvskin", "Default/1500.orvskin" }, 1180, "Default/1180" },
        { { "Default/900.orvskin", "Dark/700.orvskin" }, 1180, "Default/900" },
        { { "Dark/700.orvskin" }, 1180, "Dark/700" },
        { { "Dark/700.orvskin", "Light/650.orvskin", "Light/650b.orvskin" }, 1180, "Light/650" },
        { { "Default/1500.orvskin", "_prototype_/_prototype_.orvskin", "_base_.orvskin" }, 1180, "_prototype_/_prototype_" },
        { { "Default/1500.orvskin", "_base_.orvskin" }, 1180, "./_base_" },
        { { "Default/1500.orvskin", "Default/1180.orvskin" }, 1500, "Default/1500" },
        // "0900" is never what the text "900" names.
        { { "Default/0900.orvskin" }, 1180, "/" },
        { { "Default/0900.orvskin", "Default/1000.orvskin" }, 1180, "/" },
        { { "Default/Large.orvskin", "Default/1180.orvskin" }, 1500, "/" },
        // A skin file only counts with its extension.
        { { "Default/1180.png", "Default/1180.orvskin.bak" }, 1180, "/" },
        { {}, 1180, "/" },
    };

    // Each case gets its own folder and catalogue, so no case sees another's files.
    for (const auto& c : cases)
    {
        TestSupport::TemporaryFolder folder;

        for (const auto* file : c.files)
            install (folder, juce::String ("Skins/") + file);

        SkinCatalogue skins;
        skins.scan (folder.file ("Skins"));
        // On failure the installed files are listed, to tell the cases apart.
        EXPECT_EQ (keyText (skins.chooseDefault ("Default", c.baseWidth)), c.expected)
            << juce::StringArray (c.files.data(), (int) c.files.size()).joinIntoString (", ");
    }
}

TEST (SkinCatalogue, ListsTheFolderThenEachThemeInNaturalOrderIgnoringCase)
{
    TestSupport::TemporaryFolder folder;

    for (const auto* path : { "Skins/b/10.orvskin", "Skins/b/9.orvskin", "Skins/A/x.orvskin", "Skins/B2/1.orvskin",
                              "Skins/top.orvskin", "Skins/b/Beta.orvskin", "Skins/b/alpha.orvskin",
                              "Skins/A/deeper/y.orvskin" })
        install (folder, path);

    SkinCatalogue skins;
    skins.scan (folder.file ("Skins"));

    juce::StringArray listed;

    for (const auto& entry : skins.getEntries())
        listed.add (keyText (entry.key));

    // "." entries come first, then themes; "9" sorts before "10", and "alpha" before "Beta"
    // despite the capital. The file in "A/deeper" is not listed, so only one folder level is
    // scanned.
    EXPECT_EQ (listed.joinIntoString (" "), "./top A/x b/9 b/10 b/alpha b/Beta B2/1");
}

TEST (SkinCatalogue, MatchesKeysIgnoringCaseButOpensTheScannedFile)
{
    TestSupport::TemporaryFolder folder;
    const auto scanned = install (folder, "Skins/Default/Large.orvskin");

    SkinCatalogue skins;
    skins.scan (folder.file ("Skins"));

    // Lookup ignores case, but findFile returns the scanned path with its own spelling; unknown
    // keys and keys that climb out with ".." give an empty File.
    EXPECT_EQ (skins.find ({ "default", "LARGE" }), 0);
    EXPECT_EQ (skins.findFile ({ "default", "LARGE" }), scanned);
    EXPECT_EQ (skins.findFile ({ "Default", "Small" }), juce::File());
    EXPECT_EQ (skins.findFile ({ "..", "Skins/Default/Large" }), juce::File());

    // A folder that does not exist scans to no entries instead of failing.
    SkinCatalogue missing;
    missing.scan (folder.file ("NoSkins"));
    EXPECT_TRUE (missing.getEntries().empty());
}

TEST (SkinCatalogue, KeysFromOutsideMustNameAFileInsideTheFolder)
{
    // Themes and names may hold spaces and the theme may be "."; empty parts, "..", slashes,
    // backslashes and a leading "~" are refused.
    const struct { const char* theme; const char* name; bool wellFormed; } cases[] {
        { ".", "1180", true }, { "Default", "1180", true }, { "Dark Blue", "Large 2", true },
        { "..", "1180", false }, { "Default", "..", false }, { "Default/..", "1180", false },
        { "Default", "../../x", false }, { "a\\b", "1180", false }, { "Default", "", false },
        { "", "1180", false }, { "~user", "1180", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SkinCatalogue::isWellFormed ({ c.theme, c.name }), c.wellFormed) << c.theme << " " << c.name;

    // An empty theme is turned into ".".
    EXPECT_EQ (keyText (SkinKey::make ({}, "x")), "./x");
}

TEST (SkinCatalogue, LeadingNumbers)
{
    // Leading spaces are skipped and a sign is read; parsing stops at the first non-digit, gives 0
    // when there are no digits, and clamps overflow to the largest int.
    const std::pair<const char*, int> cases[] {
        { "1180", 1180 }, { "0900", 900 }, { "  42px", 42 }, { "-5", -5 }, { "+7", 7 }, { "Large", 0 },
        { "", 0 }, { "99999999999999", std::numeric_limits<int>::max() },
    };

    for (const auto& [name, number] : cases)
        EXPECT_EQ (SkinCatalogue::leadingNumber (name), number) << name;
}
