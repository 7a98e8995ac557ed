#include "framework/content/FileNames.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (FileNames, ValidNames)
{
    const struct { juce::String name; bool valid; } cases[] {
        { "Bass", true }, { "Pad (2)", true }, { "a.b", true }, { "x~", true }, { "..x", true },
        { "", false }, { ".", false }, { "..", false }, { "a/b", false }, { "a\\b", false },
        { "/etc/passwd", false }, { "~root", false }, { "tab\there", false }, { "line\nbreak", false },
        { juce::String::repeatedString ("x", FileNames::maxNameLength), true },
        { juce::String::repeatedString ("x", FileNames::maxNameLength + 1), false }
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNames::isValidName (c.name), c.valid) << c.name;
}

TEST (FileNames, ResolvedChildStaysInItsFolder)
{
    TestSupport::TemporaryFolder temp;
    const auto folder = temp.file ("Presets");

    EXPECT_EQ (FileNames::resolveChild (folder, "Bass", ".vxprs"), folder.getChildFile ("Bass.vxprs"));

    for (const auto* name : { "../Bass", "..", "sub/Bass", "~", "" })
        EXPECT_EQ (FileNames::resolveChild (folder, name, ".vxprs"), juce::File()) << name;

    EXPECT_EQ (FileNames::resolveChild ({}, "Bass", ".vxprs"), juce::File());
    EXPECT_EQ (FileNames::resolveChild (folder, "Bass", "/../x"), juce::File());
}

TEST (FileNames, FoldersMadeAtOnceByManyThreadsAllSucceed)
{
    TestSupport::TemporaryFolder temp;
    const auto folder = temp.file ("a").getChildFile ("b").getChildFile ("c");

    for (int round = 0; round < 20; ++round)
    {
        temp.file ("a").deleteRecursively();
        std::atomic<int> made { 0 };
        std::vector<std::thread> threads;

        for (int i = 0; i < 8; ++i)
            threads.emplace_back ([&] { made += FileNames::ensureFolder (folder) ? 1 : 0; });

        for (auto& t : threads)
            t.join();

        EXPECT_EQ (made.load(), 8);
    }

    EXPECT_FALSE (FileNames::ensureFolder ({}));
    EXPECT_FALSE (FileNames::ensureFolder (temp.write ("file", std::string ("x")).getChildFile ("sub")));
}
