/*
 * Tests the user's filter file: reading it against the factory's groups, merging both for display,
 * and writing back only the user's part with a backup of the file it replaces. factoryDesign gives
 * a fixed factory design, and UserFilterRig puts the file in a settings folder inside a scratch
 * folder. Tests cover hiding and pruning against the factory, skipping unchanged writes, refusing
 * to overwrite content that could not be parsed, setting aside a file that could not be read
 * whole, and keeping permission bits on the backup, the set-aside file and the new file. Each
 * UserFilterFile reads before it writes, as the last read decides what a write may do.
 */
#include "browser/UserFilterFile.h"

#include "framework/core/SafeXml.h"
#include "tests/framework/content/FilterDesignText.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using filter_text::describe;

namespace
{

    // Two groups; in the expected strings a set last flag shows as "!" before "=", so this
    // describes as "Mood=Warm,Dark Type!=Tape".
    FilterDesign factoryDesign()
    {
        FilterDesign factory;
        factory.name = "Factory";
        factory.addGroup ("Mood", { "Warm", "Dark" }, false);
        factory.addGroup ("Type", { "Tape" }, true);
        return factory;
    }

    // Permission bits of the file the path leads to, following links, such as 0644, or -1 when
    // stat fails.
    int modeOf (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
    }

    // Base64 of the bytes, compared as strings to prove a file was left untouched.
    juce::String fileBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.toBase64Encoding();
    }

    struct UserFilterRig
    {
        juce::File write (const juce::String& text) const
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return file;
        }

        TestSupport::TemporaryFolder folder;
        // The file sits in "settings", which is not created until something writes there.
        const juce::File file = folder.file ("settings").getChildFile (UserFilterFile::fileName);
    };
}

TEST (UserFilterFile, RoundTripKeepsTheUserGroupsTheFactoryHides)
{
    UserFilterRig rig;
    // Holds a group named like a factory group but in lower case, one sharing a factory tag, one
    // whose only tag is the factory's, and an unnamed one.
    rig.write (R"(<Filter name="Mine">
                    <group name="mood" tags="Bright"/>
                    <group name="Mine" tags="Warm|Fav" all="1"/>
                    <group name="Solo" tags="Tape"/>
                    <group name="" tags="Loose"/>
                  </Filter>)");

    UserFilterFile userFile (rig.file);
    const auto factory = factoryDesign();

    // "mood" is hidden by "Mood"; factory tags leave the user's groups, which stay even when empty.
    const auto user = userFile.read (factory);
    // Mine keeps its flag but loses Warm, and Solo stays with no tags left.
    EXPECT_EQ (describe (user), "Mine!=Fav Solo= =Loose");
    // Factory groups come first, then the user's, under the factory's name.
    auto shown = UserFilterFile::merge (factory, user);
    EXPECT_EQ (describe (shown), "Mood=Warm,Dark Type!=Tape Mine!=Fav Solo= =Loose");
    EXPECT_EQ (shown.name, "Factory");

    // The user adds a group and moves "Bright" into it; the unnamed group is not saved.
    shown.addGroup ("New", { "X", "Bright" }, false);
    // Given the factory, write saves only the user's part.
    ASSERT_TRUE (userFile.write (shown, factory));

    const auto saved = FilterDesign::fromXmlText (rig.file.loadFileAsString());
    // The hidden "mood" is written last and empty, its tag Bright having moved into New; the
    // unnamed group is dropped.
    EXPECT_EQ (describe (saved), "Mine!=Fav Solo= New=X,Bright mood=");
    EXPECT_EQ (saved.name, "Factory");

    // Without the factory's "Mood", the user's own group of that name shows again.
    const auto plain = UserFilterFile::merge ({}, userFile.read ({}));
    EXPECT_EQ (describe (plain), "Mine!=Fav Solo= New=X,Bright mood=");

    // The replaced version is kept beside the file.
    EXPECT_TRUE (rig.file.withFileExtension (".filter.bak").loadFileAsString().contains ("Bright"));
}

TEST (UserFilterFile, NewFileAndUnchangedFile)
{
    UserFilterRig rig;
    UserFilterFile userFile (rig.file);
    // A missing file reads as no groups and may still be written.
    EXPECT_TRUE (userFile.read (factoryDesign()).groups.isEmpty());
    EXPECT_TRUE (userFile.canWrite());

    // The unnamed group alone gives a file without groups; the "settings" folder is made.
    FilterDesign shown = factoryDesign();
    shown.addGroup ("", { "Loose" }, false);
    ASSERT_TRUE (userFile.write (shown, factoryDesign()));
    const auto first = fileBytes (rig.file);
    EXPECT_EQ (FilterDesign::fromXmlText (rig.file.loadFileAsString()).groups.size(), 0);
    // The written file begins with a UTF-8 declaration and CRLF.
    EXPECT_TRUE (rig.file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    // Writing the same again touches nothing, so no backup appears.
    ASSERT_TRUE (userFile.write (shown, factoryDesign()));
    // A save that would give the same bytes replaces nothing, so no backup is made either.
    EXPECT_EQ (fileBytes (rig.file), first);
    EXPECT_FALSE (rig.file.withFileExtension (".filter.bak").exists());

    // An empty file holds nothing to protect.
    rig.write ("");
    // An empty file reads as no groups and, unlike unparsable content, does not block the write.
    EXPECT_TRUE (userFile.read (factoryDesign()).groups.isEmpty());
    EXPECT_TRUE (userFile.write (shown, factoryDesign()));
}

TEST (UserFilterFile, UnusableFileIsNeverWrittenOver)
{
    // Each one is refused by the reader: not XML, another root, a DOCTYPE, or an unclosed element.
    const char* const unusable[] {
        "garbage \x01 not xml <<",
        "<Other><group name=\"G\" tags=\"T\"/></Other>",
        "<!DOCTYPE Filter><Filter><group name=\"G\" tags=\"T\"/></Filter>",
        "<Filter><group name=\"G\" tags=\"T\">",
    };

    for (const auto* text : unusable)
    {
        UserFilterRig rig;
        rig.write (text);
        const auto before = fileBytes (rig.file);

        UserFilterFile userFile (rig.file);
        auto shown = UserFilterFile::merge (factoryDesign(), userFile.read (factoryDesign()));
        EXPECT_EQ (describe (shown), "Mood=Warm,Dark Type!=Tape") << text;
        // The refusal is known from the read, before any save is tried.
        EXPECT_FALSE (userFile.canWrite()) << text;

        shown.addGroup ("Edited", { "Z" }, false);
        // The save fails without changing the bytes or making a backup.
        EXPECT_FALSE (userFile.write (shown, factoryDesign())) << text;
        EXPECT_EQ (fileBytes (rig.file), before) << text;
        EXPECT_FALSE (rig.file.withFileExtension (".filter.bak").exists()) << text;

        // Mended by the user, it is read and written again.
        rig.write ("<Filter/>");
        // Only a new read clears the refusal; its result is not needed.
        [[maybe_unused]] const auto reread = userFile.read (factoryDesign());
        EXPECT_TRUE (userFile.write (shown, factoryDesign())) << text;
        // Factory groups never enter the file, so only the user's group is saved.
        EXPECT_EQ (describe (FilterDesign::fromXmlText (rig.file.loadFileAsString())), "Edited=Z") << text;
    }
}

TEST (UserFilterFile, AnOldFileThatCannotBeBackedUpIsKeptAsideAndTheSaveGoesThrough)
{
    // What takes the file's place after it was read: the save finds it can no longer back it up.
    const auto oversized = [] (const juce::File& file)
    {
        // An empty file stretched by truncate to one byte past what SafeXml reads whole.
        EXPECT_TRUE (file.deleteFile());
        EXPECT_TRUE (file.create().wasOk());
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), SafeXml::defaultMaxBytes + 1), 0);
    };
    const auto fifo = [] (const juce::File& file)
    {
        EXPECT_TRUE (file.deleteFile());
        // A FIFO in the file's place, which cannot be read as a file.
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    };

    struct Case { const char* label; bool throughLink; std::function<void (const juce::File&)> spoil; };
    const Case cases[] = {
        { "a file over the size read whole", false, oversized },
        { "a file that cannot be read (a FIFO)", false, fifo },
        { "a linked file over the size read whole", true, oversized },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        UserFilterRig rig;
        // Through a link the real file lives in another folder and the rig's path links to it, so
        // the set-aside file follows the target.
        const auto real = c.throughLink ? rig.folder.file ("synced").getChildFile ("mine.filter") : rig.file;
        real.getParentDirectory().createDirectory();
        ASSERT_TRUE (real.replaceWithText ("<Filter><group name=\"Old\" tags=\"A\"/></Filter>"));

        if (c.throughLink)
        {
            rig.file.getParentDirectory().createDirectory();
            ASSERT_TRUE (real.createSymbolicLink (rig.file, false));
        }

        UserFilterFile userFile (rig.file);
        auto shown = UserFilterFile::merge (factoryDesign(), userFile.read (factoryDesign()));
        // Spoiled after the read, so the read still saw the old group.
        c.spoil (real);

        shown.addGroup ("New", { "B" }, false);
        // The save still succeeds: the spoiled file is renamed aside beside the real file and the
        // new one holds what was read plus New.
        ASSERT_TRUE (userFile.write (shown, factoryDesign()));

        const auto aside = real.getSiblingFile (real.getFileName() + UserFilterFile::keptAsideExtension);
        EXPECT_EQ (userFile.getKeptAsideFile(), aside);
        EXPECT_TRUE (aside.exists());
        EXPECT_EQ (describe (FilterDesign::fromXmlText (real.loadFileAsString())), "Old=A New=B");
        // A link is written through, never replaced.
        EXPECT_EQ (rig.file.isSymbolicLink(), c.throughLink);

        // The next save backs up as usual and leaves what was kept aside alone.
        const auto keptBytes = aside.getSize();
        shown.addGroup ("Third", { "C" }, false);
        ASSERT_TRUE (userFile.write (shown, factoryDesign()));
        // The set-aside file is reported only for the save that made it; the next one clears it
        // and backs up as usual.
        EXPECT_EQ (userFile.getKeptAsideFile(), juce::File());
        EXPECT_EQ (aside.getSize(), keptBytes);
        EXPECT_TRUE (rig.file.withFileExtension (".filter.bak").loadFileAsString().contains ("New"));
    }
}

TEST (UserFilterFile, TheBackupAndTheFileKeptAsideHaveTheFilesPermissionBits)
{
    for (const auto mode : { 0600, 0640, 0644, 0660 })
    {
        SCOPED_TRACE (mode);
        UserFilterRig rig;
        rig.write ("<Filter><group name=\"Old\" tags=\"A\"/></Filter>");
        ASSERT_EQ (::chmod (rig.file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        const auto backup = rig.file.withFileExtension (".filter.bak");

        UserFilterFile userFile (rig.file);
        auto shown = UserFilterFile::merge (factoryDesign(), userFile.read (factoryDesign()));

        // The backup is made anew each time, whatever the one before it had.
        for (const auto* group : { "New", "Newer" })
        {
            shown.addGroup (group, { juce::String (group) + "Tag" }, false);
            ASSERT_TRUE (userFile.write (shown, factoryDesign()));
            // Backup and file both keep the original mode after every save.
            EXPECT_EQ (modeOf (backup), mode);
            EXPECT_EQ (modeOf (rig.file), mode);
            // The backup is loosened to 0666, so the next save proves a new backup takes the
            // file's mode, not the old backup's.
            ASSERT_EQ (::chmod (backup.getFullPathName().toRawUTF8(), 0666), 0);
        }

        // Grown past what is read whole: renamed aside as it is, and the new file in its place
        // is as private as it was.
        ASSERT_EQ (::truncate (rig.file.getFullPathName().toRawUTF8(), SafeXml::defaultMaxBytes + 1), 0);
        shown.addGroup ("Third", { "C" }, false);
        ASSERT_TRUE (userFile.write (shown, factoryDesign()));
        ASSERT_NE (userFile.getKeptAsideFile(), juce::File());
        // The set-aside file keeps its mode, and its replacement gets the same.
        EXPECT_EQ (modeOf (userFile.getKeptAsideFile()), mode);
        EXPECT_EQ (modeOf (rig.file), mode);
    }
}

TEST (UserFilterFile, AFileUnreadableAtTheReadIsKeptAsideByTheFirstSaveWithUserGroups)
{
    // Each makes the file with the given permission bits, or, where it says so, with bits from
    // which the file written in its place still takes the given ones.
    const auto oversized = [] (const juce::File& file, int mode)
    {
        EXPECT_TRUE (file.create().wasOk());
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), SafeXml::defaultMaxBytes + 1), 0);
        // The mode is set last, after truncate has grown the file.
        EXPECT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
    };
    // Execute bits on a FIFO say nothing of data: a file in its place gets none.
    const auto fifo = [] (const juce::File& file, int mode)
    {
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        // Execute bits are added on top of the mode; the new file must show the mode without them.
        EXPECT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) (mode | 0111)), 0);
    };
    // The file in its place is one the owner can read back.
    const auto noPermission = [] (const juce::File& file, int mode)
    {
        EXPECT_TRUE (file.replaceWithText ("<Filter><group name=\"Private\" tags=\"P\"/></Filter>"));
        // The owner's read bit is removed, so 0640 becomes 0240; the new file must get back 0640.
        EXPECT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) (mode & ~0400)), 0);
    };

    struct Case { const char* label; bool throughLink; bool earlierAside; std::function<void (const juce::File&, int)> make; };
    std::vector<Case> cases {
        { "a file over the size read whole", false, false, oversized },
        { "a FIFO", false, false, fifo },
        { "a linked file over the size read whole", true, false, oversized },
        { "a FIFO beside a file kept aside before", false, true, fifo },
    };

    // Root reads whatever the permissions say.
    if (::geteuid() != 0)
        cases.push_back ({ "a file its owner may not read", false, false, noPermission });

    for (const auto mode : { 0600, 0640, 0644 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.label);
            SCOPED_TRACE (mode);
            UserFilterRig rig;
            const auto real = c.throughLink ? rig.folder.file ("synced").getChildFile ("mine.filter") : rig.file;
            ASSERT_TRUE (real.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (rig.file.getParentDirectory().createDirectory().wasOk());
            c.make (real, mode);

            if (c.throughLink)
            {
                ASSERT_TRUE (real.createSymbolicLink (rig.file, false));
            }

            // Where a file set aside earlier sits, used to check that a new one gets a different
            // name.
            const auto earlier = real.getSiblingFile (real.getFileName() + UserFilterFile::keptAsideExtension);

            if (c.earlierAside)
            {
                ASSERT_TRUE (earlier.replaceWithText ("kept before"));
            }

            struct stat before {};
            // Inode and size before the read, to prove later that the set-aside file is this very
            // file.
            ASSERT_EQ (::lstat (real.getFullPathName().toRawUTF8(), &before), 0);

            UserFilterFile userFile (rig.file);
            auto shown = UserFilterFile::merge (factoryDesign(), userFile.read (factoryDesign()));
            EXPECT_EQ (describe (shown), "Mood=Warm,Dark Type!=Tape");
            // Unlike unparsable content, an unreadable file does not block writing.
            EXPECT_TRUE (userFile.canWrite());

            // With no group of the user's there is nothing to keep: the file stays as it is.
            shown.addGroup ("", { "Loose" }, false);
            ASSERT_TRUE (userFile.write (shown, factoryDesign()));
            struct stat untouched {};
            ASSERT_EQ (::lstat (real.getFullPathName().toRawUTF8(), &untouched), 0);
            // Same inode: with no user group to save, the unreadable file stays in place.
            EXPECT_EQ (untouched.st_ino, before.st_ino);
            EXPECT_EQ (userFile.getKeptAsideFile(), juce::File());

            shown.addGroup ("Mine", { "M" }, false);
            ASSERT_TRUE (userFile.write (shown, factoryDesign()));

            const auto aside = userFile.getKeptAsideFile();
            ASSERT_NE (aside, juce::File());
            // Set aside beside the real file, which through a link is in the target's folder.
            EXPECT_EQ (aside.getParentDirectory(), real.getParentDirectory());
            EXPECT_TRUE (aside.getFileName().endsWith (UserFilterFile::keptAsideExtension)) << aside.getFileName();
            struct stat kept {};
            ASSERT_EQ (::lstat (aside.getFullPathName().toRawUTF8(), &kept), 0);
            EXPECT_EQ (kept.st_ino, before.st_ino) << "the very file, renamed";
            EXPECT_EQ (kept.st_size, before.st_size);

            if (c.earlierAside)
            {
                // The earlier set-aside file is neither reused nor overwritten.
                EXPECT_NE (aside, earlier);
                EXPECT_EQ (earlier.loadFileAsString(), "kept before");
            }

            EXPECT_EQ (describe (FilterDesign::fromXmlText (real.loadFileAsString())), "Mine=M");
            EXPECT_EQ (modeOf (real), mode);
            EXPECT_EQ (rig.file.isSymbolicLink(), c.throughLink);
            // No backup on this save, since the old file was moved aside instead.
            EXPECT_FALSE (rig.file.withFileExtension (".filter.bak").exists());

            // Read back as any other file from now on.
            shown.addGroup ("Next", { "N" }, false);
            ASSERT_TRUE (userFile.write (shown, factoryDesign()));
            // From here the file is handled as any other: nothing set aside, and a normal backup
            // of the previous contents.
            EXPECT_EQ (userFile.getKeptAsideFile(), juce::File());
            EXPECT_TRUE (rig.file.withFileExtension (".filter.bak").loadFileAsString().contains ("Mine"));
        }
    }
}
