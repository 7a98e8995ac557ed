#pragma once

#include "framework/core/RegularFile.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

/** The base folders every instance's folders lie under. Tests inject their own so they never
    touch the real home folder. */
struct FolderRoots
{
    /** Shared-data bases in order of preference; the first that holds the product's folder wins,
        and the first one is used when none does. */
    juce::Array<juce::File> sharedData;

    /** Base of the user's own files (the user application-data folder). */
    juce::File userData;

    /** Base of the per-instance temporary folders. */
    juce::File temporary;

    /** $XDG_DATA_HOME (default ~/.local/share), /usr/local/share, /usr/share; $XDG_CONFIG_HOME
        (default ~/.config); JUCE's temporary folder. Relative XDG values are ignored. */
    [[nodiscard]] static FolderRoots fromEnvironment();
};

/** The folders of one plug-in instance: application (shared) data, user data, a private
    temporary folder, and the named folders other parts look places up by.

    Message thread: initialise during set-up; afterwards the folders are only read. */
class PluginFolders
{
public:
    static constexpr const char* makerName = "Orv Group";

    static constexpr const char* appDataName = "AppData";
    static constexpr const char* userDataName = "UserData";
    static constexpr const char* userStoreName = "UserStore";
    static constexpr const char* userPresetsName = "UserPresets";

    PluginFolders() = default;

    /** Deletes the temporary folder if it is still there. */
    ~PluginFolders();

    /** Sets the three folders, applies the build-identifier sub-folder rule, creates the
        temporary folder (mode 0700) with a record of its owner, removes the temporary folders
        other instances left behind when their process ended without removing them (see
        removeStaleTemporaryFolders), and registers "AppData", "UserData" (created) and
        "UserStore" (created). The user data folder, with everything beneath it, is the
        product's own while this object lives: the writer removes its stale temporary files
        there (RegularFile::OwnFolder). */
    void initialise (const juce::String& applicationName,
                     const juce::String& buildId,
                     const FolderRoots& roots = FolderRoots::fromEnvironment());

    const juce::File& getApplicationDataFolder() const noexcept { return applicationData; }
    const juce::File& getUserDataFolder() const noexcept        { return userData; }
    const juce::File& getTemporaryFolder() const noexcept       { return temporary; }

    /** The user application-data folder under the maker folder, where the action log goes. */
    const juce::File& getActionLogFolder() const noexcept       { return actionLog; }

    /** False for an empty name or path, or a name already registered (the first stays).
        With create, a folder that is not an existing directory is created with its parents. */
    bool addFolder (const juce::String& name, const juce::File& folder, bool create);

    /** The folder registered under the exact name, or the empty File. */
    [[nodiscard]] juce::File getFolder (const juce::String& name) const;

    /** Deletes the temporary folder with everything in it; later calls do nothing. */
    void deleteTemporaryFolder();

    /** How long a temporary folder without an owner record stays untouched before it is taken
        for a leftover. */
    static constexpr int unattributedFolderDays = 30;

    /** Removes the per-instance folders in the parent that belong to this user and whose owner
        is gone: a folder named as this class names them, no symbolic link, with an owner record
        whose process no longer runs, or without a readable record and not modified for
        unattributedFolderDays. A folder whose owner may still run is kept, the one given as
        kept included. */
    static void removeStaleTemporaryFolders (const juce::File& parent, const juce::File& kept);

    /** "Orv Group" followed directly by the text. */
    [[nodiscard]] static juce::String withMakerName (const juce::String& text);

    /** The shared-data folder for the name: the first root holding root / maker / name as a
        directory, else the first root's; empty when there are no roots. */
    [[nodiscard]] static juce::File getCommonMakerFolder (const juce::String& name, const FolderRoots& roots);

private:
    juce::File applicationData, userData, temporary, actionLog;
    bool ownsTemporary = false;
    std::map<juce::String, juce::File> named;
    std::unique_ptr<RegularFile::OwnFolder> ownUserData;

    JUCE_DECLARE_NON_COPYABLE (PluginFolders)
};
