/*
 * Works out the folders of one plug-in instance from a set of base roots: a shared
 * application-data folder chosen among several candidates, a per-user data folder, and a private
 * temporary folder named by a fresh Uuid. initialise must run first; it fills the name-to-folder
 * map that getFolder reads and marks the user data folder as the product's own for the file
 * writer. A temporary folder this instance made carries an owner record, so that a later instance
 * can judge whether its process still runs. The folder is removed by deleteTemporaryFolder or the
 * destructor.
 */
#include "framework/core/PluginFolders.h"

#include "framework/core/InstanceOwner.h"
#include "framework/core/RegularFile.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/stat.h>
 #include <sys/types.h>
 #include <unistd.h>
#endif

namespace
{
    juce::File homeFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    juce::File xdgBase (const char* variable, const juce::File& fallback)
    {
        // An unset variable reads as the empty default and so takes the fallback.
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

        // The XDG rules say a relative value is invalid and must be ignored.
        if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
            return juce::File (value);

        return fallback;
    }

    juce::File makerFolder (const juce::File& root, const juce::String& name)
    {
        return root.getChildFile (PluginFolders::makerName).getChildFile (name);
    }

    /** Creates the folder readable by its owner only, and checks it is a real directory of ours
        (not something planted there under the same name). */
    bool createPrivateDirectory (const juce::File& folder)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        const auto path = folder.getFullPathName().toRawUTF8();

        // mkdir fails when the name already exists, so a folder made beforehand by anyone is never
        // adopted. The mode passes through the umask, which is why the chmod follows.
        if (::mkdir (path, S_IRWXU) != 0)
            return false;

        struct stat info {};

        // lstat is used rather than stat, so a symbolic link put in place after mkdir is refused
        // rather than followed.
        if (::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::geteuid())
            return false;

        return ::chmod (path, S_IRWXU) == 0;
       #else
        return folder.createDirectory().wasOk();
       #endif
    }

    /** A real folder (no link to one) owned by this user. */
    bool isOwnFolder (const juce::File& folder)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        struct stat info {};
        return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0
            && S_ISDIR (info.st_mode) && info.st_uid == ::geteuid();
       #else
        return folder.isDirectory() && ! folder.isSymbolicLink();
       #endif
    }

    /** The form juce::Uuid::toString gives: 32 lower-case hexadecimal digits. */
    bool isInstanceFolderName (const juce::String& name)
    {
        // Only such names are candidates for deletion: a folder named "cache", or a 36-character
        // Uuid with hyphens, is skipped.
        return name.length() == 32 && name.containsOnly ("0123456789abcdef");
    }
}

//==============================================================================
FolderRoots FolderRoots::fromEnvironment()
{
    FolderRoots roots;
    roots.sharedData.add (xdgBase ("XDG_DATA_HOME", homeFolder().getChildFile (".local").getChildFile ("share")));
    roots.sharedData.add (juce::File ("/usr/local/share"));
    roots.sharedData.add (juce::File ("/usr/share"));
    roots.userData = xdgBase ("XDG_CONFIG_HOME", homeFolder().getChildFile (".config"));
    roots.temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
    return roots;
}

//==============================================================================
PluginFolders::~PluginFolders()
{
    deleteTemporaryFolder();
}

juce::String PluginFolders::withMakerName (const juce::String& text)
{
    return juce::String (makerName) + text;
}

juce::File PluginFolders::getCommonMakerFolder (const juce::String& name, const FolderRoots& roots)
{
    // The first root holding the folder wins. With only /usr/share holding it, that path is
    // returned even though the XDG data root comes first.
    for (const auto& root : roots.sharedData)
        if (makerFolder (root, name).isDirectory())
            return makerFolder (root, name);

    return roots.sharedData.isEmpty() ? juce::File() : makerFolder (roots.sharedData.getFirst(), name);
}

void PluginFolders::initialise (const juce::String& applicationName,
                                const juce::String& buildId,
                                const FolderRoots& roots)
{
    // A second initialise first removes the folder an earlier call made, so it is not left behind.
    deleteTemporaryFolder();

    applicationData = getCommonMakerFolder (applicationName, roots);
    userData = makerFolder (roots.userData, applicationName);
    // Taken before the build-identifier rule, so the log stays in the folder shared by all builds.
    actionLog = userData;

    const auto temporaryParent = makerFolder (roots.temporary, applicationName);
    temporary = temporaryParent.getChildFile (juce::Uuid().toString());

    // The parent is created with default permissions; only the instance folder is private. On
    // failure ownsTemporary stays false, so no folder this instance did not make is ever deleted.
    if (temporaryParent.createDirectory().wasOk() && createPrivateDirectory (temporary))
    {
        ownsTemporary = true;
        (void) InstanceOwner::ofThisProcess().writeTo (temporary);
    }

    // Runs even when creation failed. The fresh path is passed as kept, so this instance's folder
    // is skipped.
    removeStaleTemporaryFolders (temporaryParent, temporary);

    // A build may keep its own files beside those of other builds.
    if (buildId.isNotEmpty())
    {
        if (userData.getChildFile (buildId).isDirectory())
            userData = userData.getChildFile (buildId);

        if (applicationData.getChildFile (buildId).isDirectory())
            applicationData = applicationData.getChildFile (buildId);
    }

    addFolder (appDataName, applicationData, false);
    addFolder (userDataName, userData, true);
    // Read back from the map, so UserStore lies under the build-identifier sub-folder when one was
    // chosen.
    addFolder (userStoreName, getFolder (userDataName).getChildFile (userStoreName), true);

    ownUserData = std::make_unique<RegularFile::OwnFolder> (getFolder (userDataName));
}

bool PluginFolders::addFolder (const juce::String& name, const juce::File& folder, bool create)
{
    // A duplicate name is refused, so the first registration stays.
    if (name.isEmpty() || folder.getFullPathName().isEmpty() || named.count (name) != 0)
        return false;

    named.emplace (name, folder);

    // The result of createDirectory is ignored; the name stays registered even when creation
    // fails.
    if (create && ! folder.isDirectory())
        folder.createDirectory();

    return true;
}

juce::File PluginFolders::getFolder (const juce::String& name) const
{
    const auto found = named.find (name);
    return found != named.end() ? found->second : juce::File();
}

void PluginFolders::removeStaleTemporaryFolders (const juce::File& parent, const juce::File& kept)
{
    // With the 30-day limit, a folder without a record must be unmodified for a full 30 days.
    const auto oldest = juce::Time::getCurrentTime() - juce::RelativeTime::days (unattributedFolderDays);

    for (const auto& entry : juce::RangedDirectoryIterator (parent, false, "*", juce::File::findDirectories))
    {
        const auto& folder = entry.getFile();

        if (folder == kept || ! isInstanceFolderName (folder.getFileName()) || ! isOwnFolder (folder))
            continue;

        const auto owner = InstanceOwner::readFrom (folder);
        // With a record, age does not matter: only an answer of gone removes the folder, and any
        // other answer keeps it.
        const auto stale = owner.has_value() ? owner->check() == InstanceOwner::Liveness::gone
                                             : folder.getLastModificationTime() < oldest;

        // Symbolic links inside are removed, never followed.
        if (stale)
            folder.deleteRecursively (false);
    }
}

void PluginFolders::deleteTemporaryFolder()
{
    // Only a folder this instance made is removed; symbolic links inside are not followed.
    if (ownsTemporary)
        temporary.deleteRecursively (false);

    // Cleared, so that after an explicit call the destructor does not delete the folder again.
    ownsTemporary = false;
}
