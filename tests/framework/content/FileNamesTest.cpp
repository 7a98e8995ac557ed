/*
 * Checks the FileNames helpers against temporary folders. They validate typed names, resolve a
 * name to a file that must stay directly inside its folder, append an extension while keeping the
 * typed name, measure names in bytes against the folder's file-system limit, and create folder
 * chains when several threads race. The byte limit is compared with pathconf on an existing
 * ancestor, and each accepted name is also written to disk to show the file system takes it.
 */
#include "framework/content/FileNames.h"
#include "framework/core/RegularFile.h"

#include "tests/support/LongFileNames.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <unistd.h>

TEST (FileNames, ValidNames)
{
    // Refused: empty names, "." and "..", any slash or backslash, a leading "~", control
    // characters, and more than maxNameLength characters. A "~" or dots elsewhere in a name are
    // accepted.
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

    // Every name that fails validation resolves to an empty File instead of a path outside the
    // folder.
    for (const auto* name : { "../Bass", "..", "sub/Bass", "~", "" })
        EXPECT_EQ (FileNames::resolveChild (folder, name, ".vxprs"), juce::File()) << name;

    EXPECT_EQ (FileNames::resolveChild ({}, "Bass", ".vxprs"), juce::File());
    // An extension with path parts is refused as well, so the result cannot leave the folder.
    EXPECT_EQ (FileNames::resolveChild (folder, "Bass", "/../x"), juce::File());
}

TEST (FileNames, ASavedFileKeepsTheNameTypedAndEndsWithItsExtension)
{
    const juce::File folder ("/home/user/Maps");

    // The extension is appended unless the name already ends with it ignoring case, in which case
    // the extension's own spelling is used; "exist." therefore gains a second dot.
    const struct { const char* typed; const char* written; } cases[] {
        { "Live set v1.5", "Live set v1.5.XXccmap" },     // a dot of the name's own stays
        { "Live set v1", "Live set v1.XXccmap" },
        { "exist.XXccmap", "exist.XXccmap" },
        { "exist.xxCCMAP", "exist.XXccmap" },             // the extension's own case
        { "exist.txt", "exist.txt.XXccmap" },
        { "exist.XXccmap.XXccmap", "exist.XXccmap.XXccmap" },
        { "exist.", "exist..XXccmap" },
        { "XXccmap", "XXccmap.XXccmap" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FileNames::withExtension (folder.getChildFile (c.typed), ".XXccmap"), folder.getChildFile (c.written)) << c.typed;
}

TEST (FileNames, AFileNameIsMeasuredInItsBytesAgainstItsFoldersLimit)
{
    TestSupport::TemporaryFolder temp;
    // Not made yet: the folder above it tells the limit.
    const auto folder = temp.file ("Presets").getChildFile ("Mine");
    const auto limit = FileNames::maxFileNameBytes (folder);
    ASSERT_EQ (limit, (int) ::pathconf (temp.root.getFullPathName().toRawUTF8(), _PC_NAME_MAX));
    ASSERT_GT (limit, 0);

    const juce::String extension (".vxprs");
    // A name whose bytes, with the extension, fill the limit exactly, as the first case requires.
    const auto atLimit = TestSupport::nameFilling (limit, extension);
    const auto accent = juce::String::charToString ((juce::juce_wchar) 0xe9);   // 2 bytes
    const auto bytesOver = [limit] (int over) { return TestSupport::tooLongByBytes (over, limit); };

    const struct { const char* label; juce::String name; juce::String refusal; } cases[] {
        { "exactly at the limit", atLimit, {} },
        { "one byte over", atLimit + "x", bytesOver (1) },
        { "one two-byte letter over", atLimit + accent, bytesOver (2) },
        { "200 ideographs", juce::String::repeatedString (TestSupport::ideograph(), 200), bytesOver (600 + extension.length() - limit) },
        { "200 letters", juce::String::repeatedString ("x", 200), {} },
        { "201 letters", juce::String::repeatedString ("x", 201), "Too long by 1 character: a name holds at most 200." },
        { "no file name", "..", FileNames::notAFileNameMessage },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (FileNames::getRefusal (folder, c.name, extension), c.refusal);
        const auto child = FileNames::resolveChild (folder, c.name, extension);

        if (c.refusal.isNotEmpty())
        {
            EXPECT_EQ (child, juce::File());
            continue;
        }

        // The name the check lets through is one the file system takes.
        ASSERT_EQ (child, folder.getChildFile (c.name + extension));
        // Creates the missing chain so the write can show that the accepted name is one the file
        // system really takes.
        ASSERT_TRUE (FileNames::ensureFolder (folder));
        EXPECT_TRUE (RegularFile::replace (child, juce::String ("x")));
        EXPECT_TRUE (child.existsAsFile());
    }

    // Without a folder the file system's limit is not checked.
    EXPECT_EQ (FileNames::getRefusal ({}, atLimit + "x", extension), juce::String());
    // The one-argument form still applies the name rules.
    EXPECT_EQ (FileNames::getRefusal ({}, "a/b"), FileNames::notAFileNameMessage);
}

TEST (FileNames, FoldersMadeAtOnceByManyThreadsAllSucceed)
{
    TestSupport::TemporaryFolder temp;
    // Three levels deep, so the racing threads can collide at each level.
    const auto folder = temp.file ("a").getChildFile ("b").getChildFile ("c");

    for (int round = 0; round < 20; ++round)
    {
        // Each round starts with nothing made, so all eight threads race on creating every level.
        temp.file ("a").deleteRecursively();
        std::atomic<int> made { 0 };
        std::vector<std::thread> threads;

        for (int i = 0; i < 8; ++i)
            threads.emplace_back ([&] { made += FileNames::ensureFolder (folder) ? 1 : 0; });

        for (auto& t : threads)
            t.join();

        // Every thread must report success, including those that found a level already made by
        // another thread.
        EXPECT_EQ (made.load(), 8);
    }

    // An empty File fails, and so does a path whose parent is a regular file.
    EXPECT_FALSE (FileNames::ensureFolder ({}));
    EXPECT_FALSE (FileNames::ensureFolder (temp.write ("file", std::string ("x")).getChildFile ("sub")));
}
