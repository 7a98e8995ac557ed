/*
 * Tests PluginFolders, which lays out a product's folders under a FolderRoots set: shared data
 * roots searched in order, one user data root and one temporary root. It also tests
 * FolderRoots::fromEnvironment, which builds those roots from XDG variables. The fixture points
 * every root into a fresh temporary folder, and product() gives the maker-then-product path below
 * a root. The cases cover the named folders, build sub-folders, a private 0700 temporary folder
 * per instance, and removal at start of instance folders whose InstanceOwner record shows an ended
 * process. They also cover the writer's sweep of stale temporaries, which applies only to the user
 * data while a PluginFolders lives.
 */
#include "framework/core/PluginFolders.h"

#include "framework/core/InstanceOwner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include "tests/support/TemporaryFolder.h"

namespace
{
    class PluginFoldersTest : public ::testing::Test
    {
    protected:
        // Three shared roots in search order, like fromEnvironment's data home, /usr/local/share
        // and /usr/share. Only paths are set here; nothing is created.
        PluginFoldersTest()
        {
            roots.sharedData.add (root.getChildFile ("data"));
            roots.sharedData.add (root.getChildFile ("usr-local-share"));
            roots.sharedData.add (root.getChildFile ("usr-share"));
            roots.userData = root.getChildFile ("config");
            roots.temporary = root.getChildFile ("tmp");
        }

        // A product's folder below a root is the maker's folder and then the product's.
        static juce::File product (const juce::File& base)
        {
            return base.getChildFile ("Orv Group").getChildFile ("Vornaxel");
        }

        TestSupport::TemporaryFolder temporary;
        // A reference into temporary, so it must stay declared after temporary, which is
        // constructed first.
        const juce::File& root = temporary.root;
        FolderRoots roots;
    };

    /** Sets an environment variable for one scope and puts the old value back. */
    class ScopedEnvironment
    {
    public:
        // Any existing value is copied before it is overwritten. A variable set to an empty string
        // counts as set and is put back as such.
        ScopedEnvironment (const char* nameToSet, const char* value) : name (nameToSet)
        {
            if (const auto* old = std::getenv (name))
                previous = old;

            ::setenv (name, value, 1);
        }

        // Restores the saved value, or removes the variable if it had none.
        ~ScopedEnvironment()
        {
            if (previous)
                ::setenv (name, previous->c_str(), 1);
            else
                ::unsetenv (name);
        }

    private:
        // Only the pointer is kept, so the name must outlive this object.
        const char* name;
        std::optional<std::string> previous;
    };
}

TEST_F (PluginFoldersTest, LaysOutTheProductFoldersUnderTheRoots)
{
    PluginFolders folders;
    // An empty build id: no build sub-folder is looked for.
    folders.initialise ("Vornaxel", {}, roots);

    const auto userData = product (roots.userData);
    EXPECT_EQ (folders.getUserDataFolder(), userData);
    // getFolder finds folders by name; "UserData" and "AppData" give the same folders as their own
    // getters.
    EXPECT_EQ (folders.getFolder ("UserData"), userData);
    EXPECT_TRUE (userData.isDirectory());
    // The user store is a sub-folder of user data and is created by initialise.
    EXPECT_EQ (folders.getFolder ("UserStore"), userData.getChildFile ("UserStore"));
    EXPECT_TRUE (userData.getChildFile ("UserStore").isDirectory());
    EXPECT_EQ (folders.getActionLogFolder(), userData);

    // Shared data is only looked up, never created.
    const auto appData = product (roots.sharedData[0]);
    EXPECT_EQ (folders.getApplicationDataFolder(), appData);
    EXPECT_EQ (folders.getFolder ("AppData"), appData);
    EXPECT_FALSE (appData.exists());

    // Names are matched with their case: "appdata" finds nothing and gives a default File.
    EXPECT_EQ (folders.getFolder ("appdata"), juce::File());
    // The product path's leading slash gives way to the maker's folder.
    EXPECT_EQ (PluginFolders::withMakerName ("/Vornaxel"), "Orv Group/Vornaxel");
}

TEST_F (PluginFoldersTest, SharedDataFallsBackToTheFirstRootHoldingTheProduct)
{
    // present marks which of the three shared roots hold the product folder; expected is the root
    // whose product folder is returned.
    struct Case { bool present[3]; int expected; };
    // With none present the first root is still chosen. Otherwise the first root that holds the
    // product wins: {true,false,true} gives 0 and {false,true,true} gives 1.
    constexpr Case cases[] = {
        { { false, false, false }, 0 },
        { { false, false, true  }, 2 },
        { { false, true,  true  }, 1 },
        { { true,  false, true  }, 0 },
    };

    for (const auto& k : cases)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Each case starts from empty roots, so no folder made by an earlier case is seen.
            roots.sharedData[i].deleteRecursively();
            if (k.present[i])
                product (roots.sharedData[i]).createDirectory();
        }

        EXPECT_EQ (PluginFolders::getCommonMakerFolder ("Vornaxel", roots), product (roots.sharedData[k.expected]))
            << "expected root " << k.expected;
    }

    // With no shared roots there is nothing to fall back to, and the result is a default File.
    EXPECT_EQ (PluginFolders::getCommonMakerFolder ("Vornaxel", FolderRoots {}), juce::File());
}

TEST_F (PluginFoldersTest, BuildSubFoldersTakeOverWhenTheyExist)
{
    // Both build sub-folders exist before initialise, which is what makes them take over.
    const auto userBuild = product (roots.userData).getChildFile ("ABCD1234");
    const auto appBuild = product (roots.sharedData[2]).getChildFile ("ABCD1234");
    ASSERT_TRUE (userBuild.createDirectory().wasOk());
    ASSERT_TRUE (appBuild.createDirectory().wasOk());

    PluginFolders folders;
    folders.initialise ("Vornaxel", "ABCD1234", roots);

    EXPECT_EQ (folders.getUserDataFolder(), userBuild);
    EXPECT_EQ (folders.getFolder ("UserStore"), userBuild.getChildFile ("UserStore"));
    // The user store moves with the user data into the build's folder and is created there.
    EXPECT_TRUE (userBuild.getChildFile ("UserStore").isDirectory());
    EXPECT_EQ (folders.getApplicationDataFolder(), appBuild);
    // The action log stays in the product's folder, not the build's.
    EXPECT_EQ (folders.getActionLogFolder(), product (roots.userData));

    // A build id with no sub-folder on disk falls back to the product's own folders.
    PluginFolders otherBuild;
    otherBuild.initialise ("Vornaxel", "FFFF0000", roots);
    EXPECT_EQ (otherBuild.getUserDataFolder(), product (roots.userData));
    EXPECT_EQ (otherBuild.getApplicationDataFolder(), product (roots.sharedData[2]));
}

TEST_F (PluginFoldersTest, EachInstanceHasAPrivateTemporaryFolderDeletedWithIt)
{
    auto first = std::make_unique<PluginFolders>();
    PluginFolders second;
    first->initialise ("Vornaxel", {}, roots);
    second.initialise ("Vornaxel", {}, roots);

    const auto firstTemp = first->getTemporaryFolder();
    const auto secondTemp = second.getTemporaryFolder();

    EXPECT_NE (firstTemp, secondTemp);
    // Each instance's folder sits in the product's folder under the temporary root.
    EXPECT_EQ (firstTemp.getParentDirectory(), product (roots.temporary));
    // The folder's name is a UUID: parsed and printed back, it gives the same text.
    EXPECT_TRUE (juce::Uuid (firstTemp.getFileName()).toString() == firstTemp.getFileName());

    for (const auto& folder : { firstTemp, secondTemp })
    {
        struct stat info {};
        ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISDIR (info.st_mode));
        // Mode 0700: only the owner may list or enter it.
        EXPECT_EQ (info.st_mode & 0777, 0700u);
    }

    // A nested file shows that removal is recursive.
    ASSERT_TRUE (firstTemp.getChildFile ("nested").getChildFile ("file.bin").create().wasOk());
    // Destroying the first PluginFolders removes its temporary folder; the second's stays.
    first.reset();

    EXPECT_FALSE (firstTemp.exists());
    EXPECT_TRUE (secondTemp.isDirectory());
}

TEST_F (PluginFoldersTest, AddFolderRefusesEmptyAndRepeatedNames)
{
    PluginFolders folders;
    const auto presets = root.getChildFile ("a").getChildFile ("Presets");
    const auto other = root.getChildFile ("other");

    // An empty name or a default File is refused, and nothing is created.
    EXPECT_FALSE (folders.addFolder ({}, presets, true));
    EXPECT_FALSE (folders.addFolder ("Empty", juce::File(), true));
    EXPECT_FALSE (presets.exists());

    // With true the folder is created as it is added.
    EXPECT_TRUE (folders.addFolder ("UserPresets", presets, true));
    EXPECT_TRUE (presets.isDirectory());

    // A name already taken is refused: the first folder stays and the new path is not created.
    EXPECT_FALSE (folders.addFolder ("UserPresets", other, true));
    EXPECT_EQ (folders.getFolder ("UserPresets"), presets);
    EXPECT_FALSE (other.exists());

    // With false the folder is only recorded, not created.
    EXPECT_TRUE (folders.addFolder ("Later", other, false));
    EXPECT_FALSE (other.exists());
}

TEST_F (PluginFoldersTest, EnvironmentRootsFollowXdgAndIgnoreRelativeValues)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    {
        // Absolute XDG values give the first shared root and the user data root; the other two
        // shared roots are fixed system paths.
        const ScopedEnvironment data ("XDG_DATA_HOME", root.getChildFile ("xdg-data").getFullPathName().toRawUTF8());
        const ScopedEnvironment config ("XDG_CONFIG_HOME", root.getChildFile ("xdg-config").getFullPathName().toRawUTF8());

        const auto fromEnvironment = FolderRoots::fromEnvironment();
        ASSERT_EQ (fromEnvironment.sharedData.size(), 3);
        EXPECT_EQ (fromEnvironment.sharedData[0], root.getChildFile ("xdg-data"));
        EXPECT_EQ (fromEnvironment.sharedData[1], juce::File ("/usr/local/share"));
        EXPECT_EQ (fromEnvironment.sharedData[2], juce::File ("/usr/share"));
        EXPECT_EQ (fromEnvironment.userData, root.getChildFile ("xdg-config"));
        // The temporary root comes from JUCE, not from XDG.
        EXPECT_EQ (fromEnvironment.temporary, juce::File::getSpecialLocation (juce::File::tempDirectory));
    }
    {
        // A relative XDG_DATA_HOME and an empty XDG_CONFIG_HOME are both ignored, so the home
        // defaults .local/share and .config apply.
        const ScopedEnvironment data ("XDG_DATA_HOME", "relative/data");
        const ScopedEnvironment config ("XDG_CONFIG_HOME", "");

        const auto fromEnvironment = FolderRoots::fromEnvironment();
        EXPECT_EQ (fromEnvironment.sharedData[0], home.getChildFile (".local").getChildFile ("share"));
        EXPECT_EQ (fromEnvironment.userData, home.getChildFile (".config"));
    }
}

TEST_F (PluginFoldersTest, InstanceFoldersLeftByProcessesThatAreGoneAreRemovedAtStart)
{
    const auto parent = product (roots.temporary);
    ASSERT_TRUE (parent.createDirectory().wasOk());

    // This process stands for another instance running alongside, whose folder must stay.
    const auto self = InstanceOwner::ofThisProcess();
    // The parent process runs for as long as the test, so its record describes a live process
    // other than this one.
    const auto running = InstanceOwner::ofProcess ((juce::int64) ::getppid());
    // Without a start time, the record could not tell a live owner from a newer process that got
    // the same number.
    ASSERT_TRUE (running.startTime.isNotEmpty());

    // No process ever has the number the kernel counts up to.
    auto gone = self;
    gone.processId = juce::File ("/proc/sys/kernel/pid_max").loadFileAsString().trim().getLargeIntValue();
    // A failed read gives 0, which would make these cases meaningless, so the test stops there.
    ASSERT_GT (gone.processId, 0);

    auto numberTakenLater = running;
    // Same number, a later start time: the number now belongs to a newer process.
    numberTakenLater.startTime = running.startTime + "0";
    auto beforeARestart = running;
    beforeARestart.bootId = "00000000-0000-0000-0000-000000000000";
    auto otherComputer = gone;
    otherComputer.hostName = self.hostName + "-elsewhere";
    auto otherNamespace = gone;
    otherNamespace.pidNamespace = "pid:[1]";

    // Makes a folder holding a nested file, with an optional owner record and an optional age in
    // days, so each case differs from its neighbours in one respect.
    const auto make = [&] (const juce::String& name, const std::optional<InstanceOwner>& owner, int daysUntouched = 0)
    {
        const auto folder = parent.getChildFile (name);
        EXPECT_TRUE (folder.createDirectory().wasOk());
        EXPECT_TRUE (folder.getChildFile ("nested").getChildFile ("file.bin").create().wasOk());

        if (owner.has_value())
        {
            EXPECT_TRUE (owner->writeTo (folder));
        }

        if (daysUntouched > 0)
        {
            EXPECT_TRUE (folder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (daysUntouched)));
        }

        return folder;
    };

    const auto uuid = [] { return juce::Uuid().toString(); };
    // One day past the limit after which a folder with no record counts as abandoned.
    const auto longAgo = PluginFolders::unattributedFolderDays + 1;

    const auto damagedRecord = make (uuid(), std::nullopt);
    // A record that exists but does not parse.
    damagedRecord.getChildFile (InstanceOwner::recordFileName).replaceWithText ("pid=x");

    const auto linkTarget = root.getChildFile ("elsewhere");
    ASSERT_TRUE (linkTarget.getChildFile ("kept.bin").create().wasOk());
    const auto link = parent.getChildFile (uuid());
    // A link named like an instance folder, leading out of the temporary root; neither it nor its
    // target may be removed.
    ASSERT_TRUE (linkTarget.createSymbolicLink (link, false));

    struct Case { const char* label; juce::File folder; bool kept; };
    // Removal needs a record of a process that is gone on this computer and in this namespace, or
    // no record and an age past the limit. A live owner, another host or namespace, a recent or
    // damaged folder, a name that is not a UUID and a link are all kept.
    const Case cases[] = {
        { "owner gone", make (uuid(), gone), false },
        { "owner's number taken by a newer process", make (uuid(), numberTakenLater), false },
        { "owner from before a restart", make (uuid(), beforeARestart), false },
        { "no record, untouched for long", make (uuid(), std::nullopt, longAgo), false },
        { "owner still running", make (uuid(), running, longAgo), true },
        { "another instance in this process", make (uuid(), self), true },
        { "owner on another computer", make (uuid(), otherComputer), true },
        { "owner in another process namespace", make (uuid(), otherNamespace), true },
        { "no record, recent", make (uuid(), std::nullopt), true },
        { "record that cannot be read, recent", damagedRecord, true },
        { "not named as ours", make ("notes", gone, longAgo), true },
        { "a link named as ours", link, true },
    };

    PluginFolders folders;
    // initialise runs the sweep, so the cases are checked only after it.
    folders.initialise ("Vornaxel", {}, roots);

    for (const auto& c : cases)
        EXPECT_EQ (c.folder.exists(), c.kept) << c.label;

    EXPECT_TRUE (linkTarget.getChildFile ("kept.bin").existsAsFile());

    // initialise also writes this instance's own record into its new folder; read back, it shows
    // this process as alive.
    const auto ownRecord = InstanceOwner::readFrom (folders.getTemporaryFolder());
    ASSERT_TRUE (ownRecord.has_value());
    EXPECT_EQ (ownRecord->processId, self.processId);
    EXPECT_EQ (ownRecord->startTime, self.startTime);
    EXPECT_EQ (ownRecord->check(), InstanceOwner::Liveness::alive);
}

TEST_F (PluginFoldersTest, TheUserDataFolderIsTheProductsOwnForTheWritersSweepWhileTheFoldersLive)
{
    // A leftover of a process that is gone, untouched for long, in the user store and in the
    // shared data folder, which the product does not write.
    const auto pidMax = juce::File ("/proc/sys/kernel/pid_max").loadFileAsString().trim();
    // A name of the writer's ".<target>.<process>-<random>.tmp" form, for target "a.xml" and a
    // process number that never runs.
    const auto leftover = ".a.xml." + pidMax + "-0123456789abcdef.tmp";
    // A minute past staleTemporaryAgeSeconds, so age alone does not keep it.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (RegularFile::staleTemporaryAgeSeconds + 60);
    const auto store = product (roots.userData).getChildFile (PluginFolders::userStoreName);
    const auto shared = product (roots.sharedData.getFirst());

    const auto plant = [&] (const juce::File& folder)
    {
        EXPECT_TRUE (folder.createDirectory().wasOk());
        EXPECT_TRUE (folder.getChildFile (leftover).replaceWithText ("unfinished"));
        EXPECT_TRUE (folder.getChildFile (leftover).setLastModificationTime (longAgo));
    };

    {
        PluginFolders folders;
        folders.initialise ("Vornaxel", {}, roots);
        ASSERT_EQ (folders.getFolder (PluginFolders::userStoreName), store);

        for (const auto& folder : { store, shared })
        {
            plant (folder);
            // A write into a folder is what sweeps stale temporaries there.
            ASSERT_TRUE (RegularFile::replace (folder.getChildFile ("a.xml"), juce::String ("<done/>")));
        }

        // Only the store, which lies in the product's user data, is swept; the shared data folder
        // keeps its leftover.
        EXPECT_FALSE (store.getChildFile (leftover).exists());
        EXPECT_TRUE (shared.getChildFile (leftover).exists());
    }

    // Without the folders, the user data is no folder of a running product's.
    const auto later = store.getChildFile ("Presets");
    // The PluginFolders is gone by now, so a write below the user data no longer sweeps and the
    // leftover stays.
    plant (later);
    ASSERT_TRUE (RegularFile::replace (later.getChildFile ("a.xml"), juce::String ("<done/>")));
    EXPECT_TRUE (later.getChildFile (leftover).exists());
}
