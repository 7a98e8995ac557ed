#pragma once

#include "framework/content/FilterDesign.h"

#include <juce_core/juce_core.h>

/**
    The user's own tag groups, kept in a "Filter" file over the factory's groups.

    The factory's groups win where they meet the user's: a user group named like a factory group
    (ignoring case) is not shown, and factory tags are taken out of the user's groups. A hidden
    group is still the user's, though: it is written back unchanged, so it returns when the
    factory stops defining that name.

    A file that is read but is no "Filter" document is never written over, so a damaged or
    foreign file is left for the user to mend (canWrite is false). Replacing a good file keeps the
    previous version beside it, with backupExtension added and the file's permission bits. A file
    that cannot be backed up when it is replaced (it cannot be read, or is too large to read whole,
    whether at the read or since) is renamed aside with keptAsideExtension added, never over
    another file, so that it blocks no save and nothing in it is lost; getKeptAsideFile says where.
    The file written in its place takes its permission bits (see RegularFile::permissionsForSuccessor).
    One that could not be read stays where it is until there are user groups to save.

    Message thread.
*/
class UserFilterFile
{
public:
    /** Kept in the content type's settings folder (BasePlugin::getContentSettingsFolder). */
    static constexpr const char* fileName = "User.filter";
    static constexpr const char* backupExtension = ".bak";
    static constexpr const char* keptAsideExtension = ".old";

    explicit UserFilterFile (const juce::File& file);

    /** Reads the file: the user's groups as they are shown over the factory design. A missing,
        empty or unreadable file gives an empty design; so does an unusable one, which also stops
        saving until a later read succeeds. */
    [[nodiscard]] FilterDesign read (const FilterDesign& factory);

    /** Writes the user's part of the shown design, followed by the user's groups the factory
        hides. False when nothing was written:
        the last read failed, or the write did. */
    bool write (const FilterDesign& shown, const FilterDesign& factory);

    /** Where the last write kept the old file it could not back up; no file when it kept none. */
    [[nodiscard]] const juce::File& getKeptAsideFile() const noexcept { return keptAside; }

    /** What of the shown design is the user's: no factory group, no factory tag, no unnamed group. */
    [[nodiscard]] static FilterDesign userPartOf (const FilterDesign& shown, const FilterDesign& factory);

    /** The factory groups followed by each user group that fits: not named like an existing
        group (ignoring case), no tag of another group; before a trailing unnamed group. */
    [[nodiscard]] static FilterDesign merge (const FilterDesign& factory, const FilterDesign& user);

    [[nodiscard]] bool canWrite() const noexcept           { return readSucceeded; }
    [[nodiscard]] const juce::File& getFile() const noexcept { return file; }

private:
    bool writeKeepingOldFileAside (const juce::XmlElement& xml);

    const juce::File file;
    juce::File keptAside;
    bool readSucceeded = true;
    // The last read could not have the file's bytes.
    bool unreadable = false;
    // The user's groups the factory hides, as read.
    juce::Array<TagGroup> hiddenGroups;
};
