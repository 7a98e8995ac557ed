/*
 * Checks ActionLog naming and creation: the file suffix is built from branch and release with '/'
 * turned into '-', the welcome line follows a fixed format, and each create call makes a distinct
 * stamped file in the given folder.
 */
#include "framework/core/ActionLog.h"

#include <gtest/gtest.h>

TEST (ActionLogTest, FileSuffixJoinsBranchAndReleaseVersion)
{
    struct Case { const char* branch; const char* release; const char* suffix; };
    // For example, "a/b/c" with "2/0" gives "a-b-c.2-0.txt", and an empty release drops its
    // segment.
    constexpr Case cases[] = {
        { "feature/x", "1.3", "feature-x.1.3.txt" },
        { "feature/x", "",    "feature-x.txt" },
        { "a/b/c",     "2/0", "a-b-c.2-0.txt" },
    };

    for (const auto& k : cases)
        EXPECT_EQ (ActionLog::makeFileSuffix (k.branch, k.release), k.suffix) << k.branch;
}

TEST (ActionLogTest, EachLogIsANewDateStampedFileStartingWithTheWelcome)
{
    // A fresh uniquely named parent keeps runs apart, and the two nested folders do not exist yet
    // when the logs are created.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("ActionLogTest", {})
                            .getChildFile ("Orv Group")
                            .getChildFile ("Vornaxel");

    const ActionLog::BuildInfo info { "Vornaxel", "ABCD1234", "2025-02-15", "feature/x", "1.3" };
    EXPECT_EQ (ActionLog::makeWelcomeMessage (info), "Vornaxel (ABCD1234 | 2025-02-15 | feature/x)\n");

    auto first = ActionLog::create (folder, info);
    auto second = ActionLog::create (folder, info);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto file = first->getLogFile();
    // Two logs created back to back in the same folder get different files.
    EXPECT_NE (file, second->getLogFile());
    EXPECT_EQ (file.getParentDirectory(), folder);
    EXPECT_TRUE (file.getFileName().startsWith ("VornaxelLog_20"));
    EXPECT_TRUE (file.getFileName().endsWith (".feature-x.1.3.txt"));

    first->logMessage ("opened");
    first.reset();
    second.reset();

    // The file is read only after both logs are destroyed.
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString());
    EXPECT_TRUE (lines.contains ("Vornaxel (ABCD1234 | 2025-02-15 | feature/x)"));
    EXPECT_TRUE (lines.contains ("opened"));

    // Going up two levels removes the unique parent folder and everything under it.
    folder.getParentDirectory().getParentDirectory().deleteRecursively();
}
