/*
 * Tests RegularFile, the writer that replaces a file by way of a hidden temporary beside it. The
 * cases follow links to the file they lead to and keep or set permission modes. They keep
 * temporary names within the file system's limit without splitting a character, and sweep only
 * stale temporaries of ended processes in the product's own folders. They also check a per-thread
 * last failure with a sentence in the user's words. The helpers make links and temporary names of
 * the writer's form, read modes and count temporaries left anywhere under a folder, and most tests
 * end by checking that none was left. FullDisk, LinkToNothing and LockedFolder from the test
 * support set up the failing conditions.
 */
#include "framework/core/RegularFile.h"

#include "framework/content/FileNames.h"
#include "framework/content/PackageWriter.h"
#include "framework/core/InstanceOwner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/FullDisk.h"
#include "tests/support/LinkToNothing.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/TemporaryFolder.h"

namespace
{
    // Makes the parent folder, then a symbolic link holding target as given, so a relative target
    // is read from the link's folder. A failure is reported, but the link's File is returned
    // anyway.
    juce::File makeLink (const juce::File& link, const juce::String& target)
    {
        link.getParentDirectory().createDirectory();
        EXPECT_EQ (::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
        return link;
    }

    // Permission bits of what the path leads to, following links, or -1 when stat fails.
    int modeOf (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
    }

    /** The writer's temporary files anywhere under the folder. */
    int countTemporaries (const juce::File& folder)
    {
        int count = 0;

        // Links to folders are not descended, so only temporaries actually under the folder are
        // counted.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            count += RegularFile::isTemporaryName (file.getFileName()) ? 1 : 0;

        return count;
    }

    // No process ever has the number the kernel counts up to.
    juce::int64 processIdNeverUsed()
    {
        // Gives 0 when the file cannot be read; callers assert a positive number.
        return juce::File ("/proc/sys/kernel/pid_max").loadFileAsString().trim().getLargeIntValue();
    }

    // Builds the writer's form: target "a.xml" and process 7 give ".a.xml.7-0123456789abcdef.tmp".
    juce::String temporaryName (const juce::String& target, juce::int64 processId, const char* random = "0123456789abcdef")
    {
        return "." + target + "." + juce::String (processId) + "-" + random + ".tmp";
    }
}

TEST (RegularFile, AWriteThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink)
{
    TestSupport::TemporaryFolder temp;
    const auto real = temp.file ("synced").getChildFile ("real.xml");
    real.getParentDirectory().createDirectory();

    struct Case { const char* label; juce::File link; juce::File target; };
    // resolveLinks must give the file each chain ends at. The last case leads to a file not yet
    // made, which the write creates in a folder that exists.
    const Case cases[] = {
        { "a link beside its file", makeLink (temp.file ("beside.xml"), real.getFullPathName()), real },
        { "a relative link into another folder", makeLink (temp.file ("config").getChildFile ("relative.xml"), "../synced/real.xml"), real },
        { "a chain of links", makeLink (temp.file ("first.xml"), temp.file ("beside.xml").getFullPathName()), real },
        { "a link through a linked folder", makeLink (temp.file ("via.xml"), "folder-link/real.xml"), real },
        { "a link to nothing in a folder that exists", makeLink (temp.file ("dangling.xml"), "synced/new.xml"),
          temp.file ("synced").getChildFile ("new.xml") },
    };
    // A link may be made before what it leads to; this one is only needed once the cases run.
    makeLink (temp.file ("folder-link"), "synced");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto text = juce::String ("<written by=\"") + c.label + "\"/>";

        EXPECT_EQ (RegularFile::resolveLinks (c.link), c.target);
        ASSERT_TRUE (RegularFile::replace (c.link, text));
        EXPECT_TRUE (c.link.isSymbolicLink()) << "the link stays";
        EXPECT_EQ (c.target.loadFileAsString(), text);
        EXPECT_EQ (countTemporaries (temp.root), 0);
    }

    // Nothing is written where the chain cannot end in a file.
    makeLink (temp.file ("loop-a.xml"), "loop-b.xml");
    makeLink (temp.file ("loop-b.xml"), "loop-a.xml");
    const auto missingFolder = makeLink (temp.file ("lost.xml"), "gone/real.xml");
    // A link to a folder ends in something other than a regular file.
    const auto toFolder = makeLink (temp.file ("folder.xml"), "synced");

    for (const auto& link : { temp.file ("loop-a.xml"), missingFolder, toFolder })
    {
        SCOPED_TRACE (link.getFileName());
        EXPECT_FALSE (RegularFile::replace (link, juce::String ("x")));
        EXPECT_TRUE (link.isSymbolicLink());
    }

    // The failed write through "lost.xml" does not create the missing folder.
    EXPECT_FALSE (temp.file ("gone").exists());

    // A disk that takes nothing keeps both the link and the file it leads to.
    const auto before = real.loadFileAsString();

    {
        // While FullDisk is in scope the write fails; the link, the old content and the absence of
        // temporaries are checked after it.
        const TestSupport::FullDisk disk;
        EXPECT_FALSE (RegularFile::replace (temp.file ("first.xml"), juce::String ("<lost/>")));
    }

    EXPECT_EQ (real.loadFileAsString(), before);
    EXPECT_TRUE (temp.file ("first.xml").isSymbolicLink());
    EXPECT_EQ (countTemporaries (temp.root), 0);
}

TEST (RegularFile, AReplacedFileKeepsItsModeAndANewOneGetsTheUsualMode)
{
    TestSupport::TemporaryFolder temp;

    // A read-only 0444 file is still replaced, since replacing needs write access to the folder,
    // and its mode is kept too.
    for (const auto mode : { 0600, 0640, 0444, 0755 })
    {
        SCOPED_TRACE (mode);
        const auto file = temp.file ("kept.xml");
        ASSERT_TRUE (file.replaceWithText ("old"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        const auto link = makeLink (temp.file ("link-" + juce::String (mode)), file.getFullPathName());

        ASSERT_TRUE (RegularFile::replace (file, juce::String ("new")));
        EXPECT_EQ (modeOf (file), mode);
        ASSERT_TRUE (RegularFile::replace (link, juce::String ("through the link")));
        EXPECT_EQ (modeOf (file), mode);
        EXPECT_EQ (file.loadFileAsString(), "through the link");
    }

    // As any other program makes a new file.
    const auto usual = temp.file ("usual");
    // A file made with 0666 through open shows what the current umask gives any new file; a new
    // file from replace must match it.
    const auto descriptor = ::open (usual.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE (descriptor, 0);
    ::close (descriptor);

    ASSERT_TRUE (RegularFile::replace (temp.file ("new.xml"), juce::String ("new")));
    EXPECT_EQ (modeOf (temp.file ("new.xml")), modeOf (usual));
}

TEST (RegularFile, LongNamesOfManyByteCharactersSaveAndTheirTemporaryNamesStayWhole)
{
    TestSupport::TemporaryFolder temp;
    // The longest name in bytes the file system allows for one entry.
    const auto nameMax = (int) ::pathconf (temp.root.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    ASSERT_GT (nameMax, 20);

    const auto repeat = [] (const juce::String& piece, int count)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text << piece;

        return text;
    };

    const auto cjk = juce::String::fromUTF8 ("\xe9\x9f\xb3");          // 3 bytes
    const auto emoji = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5");    // 4 bytes
    const auto accented = juce::String::fromUTF8 ("\xc3\xa9");          // 2 bytes

    struct Case { const char* label; juce::String name; };
    // The names fill the limit with characters of different widths: for a limit of 255 they take
    // 255, 254 and 255 bytes. The 78 three-byte characters and the extension come to 240.
    const Case cases[] = {
        { "78 CJK characters and the extension", repeat (cjk, 78) + ".vxprs" },
        { "CJK to the file system's limit", repeat ("a", nameMax % 3) + repeat (cjk, nameMax / 3) },
        { "four-byte characters to the limit", repeat ("ab", nameMax % 4 / 2) + repeat (emoji, nameMax / 4) },
        { "two-byte characters after an odd start", "x" + repeat (accented, (nameMax - 1) / 2) },
        { "a short plain name", "a.xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_LE ((int) c.name.getNumBytesAsUTF8(), nameMax);

        // The temporary name must fit the same limit, so a long target name is cut, and only
        // between whole characters.
        const auto temporary = RegularFile::temporaryNameFor (c.name);
        const auto* bytes = temporary.toRawUTF8();
        EXPECT_LE ((int) temporary.getNumBytesAsUTF8(), nameMax);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (bytes, (int) temporary.getNumBytesAsUTF8())) << "no character split";
        EXPECT_TRUE (RegularFile::isTemporaryName (temporary));

        // ".<kept>.<process>-<random>.tmp"
        const auto kept = temporary.substring (1).upToLastOccurrenceOf (".", false, false).upToLastOccurrenceOf (".", false, false);
        EXPECT_TRUE (c.name.startsWith (kept)) << kept;
        // The kept part is the whole name or at least maxTemporaryStemBytes - 3 bytes of it,
        // allowing for a cut that backs off a partial character.
        EXPECT_GE ((int) kept.getNumBytesAsUTF8(), juce::jmin ((int) c.name.getNumBytesAsUTF8(), RegularFile::maxTemporaryStemBytes - 3));

        const auto file = temp.file (c.name);
        // The content written is the name itself, so a mix-up between cases shows in the
        // read-back.
        ASSERT_TRUE (RegularFile::replace (file, c.name));
        EXPECT_EQ (file.loadFileAsString(), c.name);
    }

    EXPECT_EQ (countTemporaries (temp.root), 0);
}

TEST (RegularFile, TheWriterRemovesOnlyItsOwnStaleTemporariesAndOnlyInTheProductsFolders)
{
    TestSupport::TemporaryFolder temp;
    const auto gone = processIdNeverUsed();
    ASSERT_GT (gone, 0);
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (RegularFile::staleTemporaryAgeSeconds + 60);
    // The other-user case needs chown, so it is added only when running as root.
    const auto isRoot = ::geteuid() == 0;

    // The product's user data, a folder beneath it, and folders the user chose (one reached
    // through a link out of the product's folder).
    const auto own = temp.file ("config");
    // The product's folder is declared through a link that leads to "config"; writes in "config"
    // still count as in the product's folder.
    const RegularFile::OwnFolder ownFolder (temp.file ("config-link"));
    makeLink (temp.file ("config-link"), own.getFullPathName());
    const auto chosen = temp.file ("Desktop");
    const auto linkedOut = temp.file ("Music");
    // A link inside the product's folder to one outside it: writes through it land in "Music",
    // which is not the product's.
    makeLink (own.getChildFile ("Shared"), linkedOut.getFullPathName());

    // Sets both times on the entry itself, not on what a link leads to, so a link can be backdated
    // without touching its target.
    const auto setOld = [&] (const juce::File& file)
    {
        const struct timespec times[2] = { { (time_t) (longAgo.toMilliseconds() / 1000), 0 },
                                           { (time_t) (longAgo.toMilliseconds() / 1000), 0 } };
        EXPECT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW), 0) << file.getFileName();
    };

    // removedInOwnFolder tells whether a write in the product's folder removes the entry; in other
    // folders nothing is removed.
    struct Entry { const char* label; std::function<juce::File (const juce::File& folder)> make; bool removedInOwnFolder; };
    // name and old are copied into the returned maker, which runs after this call has returned.
    const auto plain = [&] (juce::String name, bool old)
    {
        return [&setOld, name, old] (const juce::File& folder)
        {
            const auto file = folder.getChildFile (name);
            EXPECT_TRUE (file.replaceWithText ("unfinished"));

            if (old)
                setOld (file);

            return file;
        };
    };

    const auto elsewhere = temp.file ("elsewhere.xml");
    ASSERT_TRUE (elsewhere.replaceWithText ("kept"));

    // Only the first two are of an ended process and old. A recent write, a running process, this
    // process, process 0, earlier name forms, user files and entries that are not regular files
    // are all kept.
    std::vector<Entry> entries {
        { "of a process that is gone, untouched long", plain (temporaryName ("a.xml", gone), true), true },
        { "of another target, gone and untouched long", plain (temporaryName ("b.xml", gone), true), true },
        { "of a process that is gone, written lately", plain (temporaryName ("a.xml", gone, "fedcba9876543210"), false), false },
        { "of a running process, untouched long", plain (temporaryName ("c.xml", (juce::int64) ::getppid()), true), false },
        { "of this process, untouched long", plain (temporaryName ("d.xml", (juce::int64) ::getpid()), true), false },
        { "recording no process, untouched long", plain (temporaryName ("e.xml", 0), true), false },
        { "of an earlier writer's form, untouched long", plain (".a.xml.f0123456789abcde.tmp", true), false },
        { "of an earlier writer's form, 12 digits", plain (".backup.cafebabe0000.tmp", true), false },
        { "a hidden file of the user", plain (".notes.cafe.tmp", true), false },
        { "not hidden", plain ("a.xml.1-0123456789abcdef.tmp", true), false },
        { "a link named as one", [&] (const juce::File& folder)
          {
              const auto link = makeLink (folder.getChildFile (temporaryName ("link.xml", gone)), elsewhere.getFullPathName());
              setOld (link);
              return link;
          }, false },
        { "a FIFO named as one", [&] (const juce::File& folder)
          {
              const auto fifo = folder.getChildFile (temporaryName ("fifo.xml", gone));
              EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
              setOld (fifo);
              return fifo;
          }, false },
        { "a folder named as one", [&] (const juce::File& folder)
          {
              const auto sub = folder.getChildFile (temporaryName ("folder.xml", gone));
              EXPECT_TRUE (sub.createDirectory().wasOk());
              setOld (sub);
              return sub;
          }, false },
    };

    if (isRoot)
    {
        entries.push_back ({ "another user's, gone and untouched long", [&] (const juce::File& folder)
        {
            const auto file = plain (temporaryName ("f.xml", gone), false) (folder);
            // Another owner is kept even when its name and age mark it stale; handing a file over
            // needs root.
            EXPECT_EQ (::chown (file.getFullPathName().toRawUTF8(), 65534, 65534), 0);
            setOld (file);
            return file;
        }, false });
    }

    struct Folder { const char* label; juce::File folder; juce::File written; bool own; };
    // written is where the triggering write goes. For the last two, the write starts from the
    // product's folder through a link but lands outside it, so nothing may be swept.
    const Folder folders[] {
        { "the product's folder", own, own.getChildFile ("a.xml"), true },
        { "a folder beneath it", own.getChildFile ("Presets"), own.getChildFile ("Presets").getChildFile ("a.xml"), true },
        { "a folder the user chose", chosen, chosen.getChildFile ("a.xml"), false },
        { "a folder a link leads to out of the product's", linkedOut, own.getChildFile ("Shared").getChildFile ("a.xml"), false },
        { "a folder a linked file leads to", temp.file ("synced"),
          makeLink (own.getChildFile ("synced.xml"), temp.file ("synced").getChildFile ("a.xml").getFullPathName()), false },
    };

    for (const auto& f : folders)
    {
        SCOPED_TRACE (f.label);
        ASSERT_TRUE (f.folder.createDirectory().wasOk());
        std::vector<juce::File> made;

        for (const auto& entry : entries)
            made.push_back (entry.make (f.folder));

        // This write sweeps the folder it lands in, if that is the product's.
        ASSERT_TRUE (RegularFile::replace (f.written, juce::String ("<done/>")));
        EXPECT_EQ (f.written.loadFileAsString(), "<done/>");

        for (size_t i = 0; i < entries.size(); ++i)
        {
            // exists() follows links, so a link is also counted as present through isSymbolicLink.
            const auto stillThere = made[i].exists() || made[i].isSymbolicLink();
            EXPECT_EQ (stillThere, ! (f.own && entries[i].removedInOwnFolder)) << entries[i].label;
            // isStaleTemporary must agree with the sweep: it is true only for removable entries
            // that still exist, that is, in folders not the product's.
            EXPECT_EQ (RegularFile::isStaleTemporary (made[i]), entries[i].removedInOwnFolder && stillThere) << entries[i].label;
        }

        // A link named as a temporary never leads the sweep to its target.
        EXPECT_EQ (elsewhere.loadFileAsString(), "kept");
    }
}

TEST (RegularFile, TemporariesOfAnyFormAreSkippedWhenPacked)
{
    TestSupport::TemporaryFolder temp;
    const auto folder = temp.file ("presets");
    folder.createDirectory();

    for (const auto* name : { ".a.xml.123-0123456789abcdef.tmp", ".a.xml.f0123456789abcde.tmp", ".notes.cafe.tmp",
                              "a.xml.1-0123456789abcdef.tmp", "kept.xml" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));

    // Packing leaves every one of the writer's names out, and keeps the user's hidden files.
    const auto packed = PackageWriter::collectFolder (folder);
    ASSERT_TRUE (packed.has_value());
    juce::StringArray names;

    for (const auto& entry : *packed)
        names.add (entry.name);

    names.sort (false);
    // The writer's current form and its earlier form are left out. A short hidden name and a name
    // without the leading dot are packed as the user's.
    EXPECT_EQ (names, juce::StringArray (".notes.cafe.tmp", "a.xml.1-0123456789abcdef.tmp", "kept.xml"));
}

TEST (RegularFile, ACopyHasItsSourcesPermissionBitsWhateverItReplaces)
{
    TestSupport::TemporaryFolder temp;

    for (const auto mode : { 0600, 0640, 0644, 0400, 0700 })
    {
        SCOPED_TRACE (mode);
        const auto source = temp.file ("source-" + juce::String (mode));
        ASSERT_TRUE (source.replaceWithText ("private"));
        ASSERT_EQ (::chmod (source.getFullPathName().toRawUTF8(), (mode_t) mode), 0);

        juce::MemoryBlock bytes;
        int permissions = -1;
        // read also reports the source's permission bits, which the backup is given below.
        ASSERT_TRUE (RegularFile::read (source, bytes, 100, permissions));
        EXPECT_EQ (permissions, mode);
        EXPECT_EQ (bytes.toString(), "private");

        // A backup of the bytes read, new and over an older one readable by everybody.
        const auto backup = temp.file ("backup-" + juce::String (mode));

        // The second round writes over a backup left at 0666, so the copy takes the given mode and
        // does not keep the old file's.
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE (RegularFile::replaceWithCopy (backup, bytes, permissions));
            EXPECT_EQ (modeOf (backup), mode);
            ASSERT_EQ (::chmod (backup.getFullPathName().toRawUTF8(), 0666), 0);
        }

        // A whole file copied, new, over a file readable by everybody, and through a link.
        const auto copied = temp.file ("copy-" + juce::String (mode));
        const auto link = makeLink (temp.file ("link-" + juce::String (mode)), copied.getFullPathName());

        // Copied new, then over the 0666 file, then through the link, which must stay a link.
        for (const auto& target : { copied, copied, link })
        {
            ASSERT_TRUE (RegularFile::copy (source, target));
            EXPECT_EQ (modeOf (copied), mode);
            EXPECT_EQ (copied.loadFileAsString(), "private");
            ASSERT_EQ (::chmod (copied.getFullPathName().toRawUTF8(), 0666), 0);
        }

        EXPECT_TRUE (link.isSymbolicLink());
    }

    // Only a regular file is copied.
    const auto fifo = temp.file ("fifo");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // A FIFO and a missing source are both refused, and no target is made.
    EXPECT_FALSE (RegularFile::copy (fifo, temp.file ("from-fifo")));
    EXPECT_FALSE (RegularFile::copy (temp.file ("missing"), temp.file ("from-missing")));
    EXPECT_FALSE (temp.file ("from-fifo").exists());
    EXPECT_EQ (countTemporaries (temp.root), 0);
}

TEST (RegularFile, ARenameWithoutReplacingNeverTakesAnExistingName)
{
    TestSupport::TemporaryFolder temp;
    const auto first = temp.file ("first");
    const auto taken = temp.file ("taken");
    ASSERT_TRUE (first.replaceWithText ("first"));
    ASSERT_TRUE (taken.replaceWithText ("taken"));
    const auto dangling = makeLink (temp.file ("dangling"), "nowhere");

    // A link to nothing counts as taken even though nothing exists behind it.
    for (const auto& existing : { taken, dangling })
    {
        EXPECT_FALSE (RegularFile::renameWithoutReplacing (first, existing));
        EXPECT_EQ (first.loadFileAsString(), "first");
    }

    EXPECT_EQ (taken.loadFileAsString(), "taken");
    EXPECT_TRUE (dangling.isSymbolicLink());

    // A free name is taken: the source's name disappears and its content moves.
    ASSERT_TRUE (RegularFile::renameWithoutReplacing (first, temp.file ("free")));
    EXPECT_FALSE (first.exists());
    EXPECT_EQ (temp.file ("free").loadFileAsString(), "first");
}

TEST (RegularFile, OnlyWhatTheUserKeepsIsFlushedToTheDisk)
{
    TestSupport::TemporaryFolder temp;
    const auto flushes = [] { return RegularFile::flushesOnThisThread(); };

    auto before = flushes();
    ASSERT_TRUE (RegularFile::replace (temp.file ("kept.xml"), juce::String ("<kept/>")));
    EXPECT_EQ (flushes() - before, 2) << "the file, then the folder holding its new name";

    before = flushes();
    // Flush::no skips both flushes; the count is checked after the record write below.
    ASSERT_TRUE (RegularFile::replace (temp.file ("scratch"), juce::String ("scratch"), RegularFile::Flush::no));
    EXPECT_EQ (temp.file ("scratch").loadFileAsString(), "scratch");

    // The instance's own record in its temporary folder.
    const auto self = InstanceOwner::ofThisProcess();
    ASSERT_TRUE (self.writeTo (temp.root));
    // Neither the scratch write nor the record added a flush, so InstanceOwner writes its record
    // without flushing.
    EXPECT_EQ (flushes(), before);

    const auto reread = InstanceOwner::readFrom (temp.root);
    ASSERT_TRUE (reread.has_value());
    EXPECT_EQ (reread->processId, self.processId);
}

namespace
{
    /** A checked write, or one step of one, that is expected to fail. */
    struct FailingWrite
    {
        const char* label;
        std::function<bool()> attempt;
        // The errno value the attempt must leave.
        int failure;
        // The sentence describeLastFailure must give for it.
        juce::String reason;
    };

    /** Each fails, saying why in the user's words, and leaves the files named as they were. */
    void expectFailuresSayWhy (const std::vector<FailingWrite>& cases, const std::map<juce::File, juce::String>& unchanged,
                               const juce::File& root)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.label);
            // A reason of an earlier call is never the one given.
            RegularFile::setLastFailure (EXDEV);

            EXPECT_FALSE (c.attempt());
            EXPECT_EQ (RegularFile::lastFailure(), c.failure);
            EXPECT_EQ (RegularFile::describeLastFailure(), c.reason);

            // Every file listed as unchanged must keep its text after each failing attempt.
            for (const auto& [file, text] : unchanged)
                EXPECT_EQ (file.loadFileAsString(), text) << file.getFileName();

            // A failure may leave no temporary anywhere under root.
            EXPECT_EQ (countTemporaries (root), 0);
        }
    }

    bool writeNew (const juce::File& file)
    {
        // Writes fixed content; used where only the failure matters.
        return RegularFile::replace (file, juce::String ("<new/>"));
    }
}

TEST (RegularFile, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    TestSupport::TemporaryFolder temp;
    const auto kept = temp.file ("kept.xml");
    ASSERT_TRUE (kept.replaceWithText ("old"));
    const auto plain = temp.file ("plain");
    ASSERT_TRUE (plain.replaceWithText ("plain"));
    const auto folder = temp.file ("folder.xml");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    makeLink (temp.file ("loop-a"), temp.file ("loop-b").getFullPathName());
    makeLink (temp.file ("loop-b"), temp.file ("loop-a").getFullPathName());

    // Each case names a different errno with its own sentence. A rename onto a taken name and a
    // folder over a file share EEXIST and its sentence.
    expectFailuresSayWhy ({
        { "a folder at the path", [&] { return writeNew (folder); }, EISDIR, "A folder has that name." },
        { "a missing folder", [&] { return writeNew (temp.file ("missing").getChildFile ("a.xml")); }, ENOENT, "No such file or folder." },
        { "a file where a folder should be", [&] { return writeNew (plain.getChildFile ("a.xml")); },
          ENOTDIR, "A file stands where a folder should be." },
        { "a loop of links", [&] { return writeNew (temp.file ("loop-a")); }, ELOOP, "Too many symbolic links, or a loop of them." },
        // The file size limit stands in for a full disk: the write fails, or is cut short.
        { "a full disk", [&] { const TestSupport::FullDisk disk; return writeNew (kept); }, EFBIG, "The file is larger than allowed." },
        { "a disk filling up during the write", [&] { const TestSupport::FullDisk disk (4); return writeNew (kept); },
          EFBIG, "The file is larger than allowed." },
        { "a copy of a folder", [&] { return RegularFile::copy (folder, temp.file ("copy")); }, EISDIR, "A folder has that name." },
        { "a rename to a name taken", [&] { return RegularFile::renameWithoutReplacing (plain, kept); },
          EEXIST, "Something already has that name." },
        { "a folder where a file is", [&] { return FileNames::ensureFolder (plain.getChildFile ("sub")); },
          EEXIST, "Something already has that name." },
    }, { { kept, "old" }, { plain, "plain" } }, temp.root);
}

TEST (RegularFile, AFolderThatIsALinkToNothingIsNamedWithWhereItPointsAndNothingIsMadeThere)
{
    TestSupport::TemporaryFolder temp;
    const auto source = temp.file ("source.xml");
    ASSERT_TRUE (source.replaceWithText ("source"));

    // A disk that is not mounted (the target's own folder is missing too), and a folder moved away.
    const TestSupport::LinkToNothing unmounted (temp.file ("config").getChildFile ("Presets"),
                                                temp.file ("disk").getChildFile ("Presets").getFullPathName());
    // A relative target that leads from "config" to a sibling folder which does not exist.
    const TestSupport::LinkToNothing moved (temp.file ("config").getChildFile ("Samples"), "../Moved Samples");
    ASSERT_TRUE (unmounted.isMade() && moved.isMade());

    for (const auto* link : { &unmounted, &moved })
    {
        const auto folder = link->place;
        // The expected sentence names where the link points; LinkToNothing supplies it for each
        // link.
        const auto reason = link->expectedReason();

        // Every attempt fails with ENOENT, whether the missing folder is the link itself or one
        // below it.
        expectFailuresSayWhy ({
            { "the folder made", [&] { return FileNames::ensureFolder (folder); }, ENOENT, reason },
            { "a folder made below it", [&] { return FileNames::ensureFolder (folder.getChildFile ("settings").getChildFile ("deeper")); },
              ENOENT, reason },
            { "a file written in it", [&] { return writeNew (folder.getChildFile ("User.filter")); }, ENOENT, reason },
            { "a file written below it", [&] { return writeNew (folder.getChildFile ("settings").getChildFile ("a.xml")); }, ENOENT, reason },
            { "a copy into it", [&] { return RegularFile::copy (source, folder.getChildFile ("copy.xml")); }, ENOENT, reason },
        }, { { source, "source" } }, temp.root);

        // Nothing may be made at the link's target or beside it, not even for the deeper paths.
        EXPECT_FALSE (link->pointsTo().exists()) << link->target;
        EXPECT_FALSE (link->pointsTo().getParentDirectory().getChildFile ("settings").exists());
    }

    EXPECT_FALSE (temp.file ("disk").exists());
    // Only the two links remain under "config": no folder was made in place of a link.
    EXPECT_EQ (temp.file ("config").findChildFiles (juce::File::findFilesAndDirectories, true).size(), 2)
        << "the two links only";

    // A folder that is merely missing, or a link to one that is there, is told as before.
    RegularFile::setLastFailure (EXDEV);
    // A folder that is simply missing keeps the usual sentence, with no link target in it.
    EXPECT_FALSE (writeNew (temp.file ("missing").getChildFile ("a.xml")));
    EXPECT_EQ (RegularFile::describeLastFailure(), "No such file or folder.");
    ASSERT_TRUE (temp.file ("real").createDirectory().wasOk());
    const auto linked = makeLink (temp.file ("linked"), temp.file ("real").getFullPathName());
    // A link to an existing folder is followed, and the sub-folder is made inside the target.
    EXPECT_TRUE (FileNames::ensureFolder (linked.getChildFile ("sub")));
    EXPECT_EQ (RegularFile::describeLastFailure(), juce::String());
    EXPECT_TRUE (temp.file ("real").getChildFile ("sub").isDirectory());
}

TEST (RegularFile, AChangeInAFolderTheUserCannotWriteToSaysWhy)
{
    TestSupport::TemporaryFolder temp;
    const auto locked = temp.file ("locked");
    const auto kept = locked.getChildFile ("kept.xml");
    ASSERT_TRUE (locked.createDirectory().wasOk());
    ASSERT_TRUE (kept.replaceWithText ("old"));

    // Root is not stopped by permissions: for root, the folder is made immutable instead.
    int failure = 0;
    juce::String reason;

    {
        // This first lock only learns whether locking works here, and which failure and sentence
        // it brings; the lock is released at the end of the block.
        const TestSupport::LockedFolder probe (locked);

        if (! probe.isLocked())
            GTEST_SKIP() << "no folder can be locked here";

        failure = probe.expectedFailure();
        reason = probe.expectedReason();
    }

    // Locks the folder only for the attempt, so it is unlocked again when the checks after each
    // attempt read the kept file and count temporaries.
    const auto whileLocked = [&locked] (std::function<bool()> attempt)
    {
        return [&locked, attempt]
        {
            const TestSupport::LockedFolder lock (locked);
            return attempt();
        };
    };

    expectFailuresSayWhy ({
        { "a write", whileLocked ([&] { return writeNew (kept); }), failure, reason },
        { "a rename", whileLocked ([&] { return RegularFile::renameWithoutReplacing (kept, locked.getChildFile ("new.xml")); }),
          failure, reason },
        { "a folder made in it", whileLocked ([&] { return FileNames::ensureFolder (locked.getChildFile ("sub")); }), failure, reason },
    }, { { kept, "old" } }, temp.root);

    // A failed rename or folder creation leaves no new name behind.
    EXPECT_FALSE (locked.getChildFile ("new.xml").exists());
    EXPECT_FALSE (locked.getChildFile ("sub").exists());
}

TEST (RegularFile, ASuccessClearsTheReasonAndEachThreadKeepsItsOwn)
{
    TestSupport::TemporaryFolder temp;
    const auto source = temp.file ("source.xml");
    ASSERT_TRUE (source.replaceWithText ("source"));

    const std::pair<const char*, std::function<bool()>> successes[] {
        { "replace", [&] { return writeNew (temp.file ("a.xml")); } },
        { "copy", [&] { return RegularFile::copy (source, temp.file ("b.xml")); } },
        { "rename", [&] { return RegularFile::renameWithoutReplacing (temp.file ("b.xml"), temp.file ("c.xml")); } },
        { "folder", [&] { return FileNames::ensureFolder (temp.file ("new").getChildFile ("deeper")); } },
        { "links resolved", [&] { return RegularFile::resolveLinks (source) == source; } },
    };

    for (const auto& [label, succeed] : successes)
    {
        SCOPED_TRACE (label);
        // An earlier failure is set before each success, which must clear it to 0 and an empty
        // sentence.
        RegularFile::setLastFailure (EACCES);
        EXPECT_TRUE (succeed());
        EXPECT_EQ (RegularFile::lastFailure(), 0);
        EXPECT_EQ (RegularFile::describeLastFailure(), juce::String());
    }

    // A failure on another thread is that thread's alone.
    int otherThreadsFailure = 0;
    // Writing over a folder fails with EISDIR on that thread; this thread's failure stays 0.
    std::thread ([&] { (void) writeNew (temp.root); otherThreadsFailure = RegularFile::lastFailure(); }).join();
    EXPECT_EQ (otherThreadsFailure, EISDIR);
    EXPECT_EQ (RegularFile::lastFailure(), 0);

    // A failure without words of our own is told in the system's.
    RegularFile::setLastFailure (EMFILE);
    EXPECT_EQ (RegularFile::describeLastFailure(), "Too many open files.");
}
