#pragma once

#include <juce_core/juce_core.h>

/** Reading files from outside without ever waiting on one, and replacing files whole or not at all.

    Only regular files are opened, symbolic links to them followed. A FIFO, device, socket or
    folder at the path is refused before anything could block on it: opening a FIFO for reading
    waits for a writer that may never come, and a device may never end.

    Safe on any thread; nothing is shared. */
namespace RegularFile
{
    enum class Extent
    {
        wholeFile,  ///< a file holding more than the limit is refused
        prefix      ///< at most the limit is read from the start of any size of file
    };

    /** True when the path names a regular file (through symbolic links). */
    [[nodiscard]] bool isRegular (const juce::File& file);

    /** Reads the file's bytes into dest, at most maxBytes of them. False (dest empty) when the
        path is no regular file, cannot be opened or read, or, for a whole file, holds more. */
    [[nodiscard]] bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes,
                             Extent extent = Extent::wholeFile);

    /** As read for a whole file, also giving the file's permission bits (of 0777) as they were
        when its bytes were read, for a copy to keep (see replaceWithCopy). */
    [[nodiscard]] bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes, int& permissions);

    /** Whether a replaced file is flushed to the disk before it takes the old one's place. */
    enum class Flush
    {
        toDisk,     ///< for what the user keeps: the new file is whole on the disk even after a power cut
        no          ///< for files of the running process alone (a temporary folder's records)
    };

    /** At most this many symbolic links are followed to the file a write reaches. */
    inline constexpr int maxLinks = 40;

    /** The file's name is cut to at most this many bytes (whole UTF-8 characters) in the name
        of the temporary file written beside it. */
    inline constexpr int maxTemporaryStemBytes = 100;

    /** A temporary file the writer left behind (its process ended between its steps) is removed
        once it is this old and its process is gone. */
    inline constexpr int staleTemporaryAgeSeconds = 60 * 60;

    /** Marks a folder as the product's own (its user data: settings, user store, presets) for as
        long as this object lives. Only there, and in the folders beneath, does the writer remove
        the temporary files it left earlier (see isStaleTemporary): a folder the user chose (for
        a snapshot, an export, a list) is never swept, whatever lies in it. Folders are compared
        as the system resolves them, so a link out of an own folder leads out of it. Any thread. */
    class OwnFolder
    {
    public:
        explicit OwnFolder (const juce::File& folder);
        ~OwnFolder();

        OwnFolder (const OwnFolder&) = delete;
        OwnFolder& operator= (const OwnFolder&) = delete;

    private:
        const juce::File folder;
    };

    /** The file a write to this path reaches: symbolic links are followed, relative ones from
        the folder holding them, and the folders on the way resolved as the system resolves
        them. A link to nothing gives the missing file it names, which a write creates. No file
        when the chain is longer than maxLinks (a loop), or a folder on the way is missing; the
        reason is then the last failure (see lastFailure). */
    [[nodiscard]] juce::File resolveLinks (const juce::File& file);

    /** When the way to the path is stopped by a symbolic link to nothing (a folder on a disk not
        mounted, or moved away), records that as the last failure: ENOENT, told in words that
        name the link and the target it holds (see describeLastFailure), and answers true. The
        link is the entry nearest the path that is there: the path itself, or the nearest folder
        above it. Answers false, recording nothing, when that entry is anything else. */
    bool noteLinkToNothing (const juce::File& path);

    /** Replaces the file with the given bytes, or leaves it as it was.

        A symbolic link at the path stays: the file it leads to is replaced (see resolveLinks).
        The bytes go into a new hidden file beside that one; every write is checked (a disk that
        is full, or a size limit, may take only part of one), the new file gets the old one's
        permissions (a new file the usual ones), is flushed to the disk unless told otherwise,
        and only then renamed over the old one. False, with the old file untouched and no new
        file left behind, when anything fails. The folder must exist.

        In an own folder (see OwnFolder), temporary files a writer left there earlier, when its
        process ended between its steps, are removed once they are stale (see isStaleTemporary). */
    [[nodiscard]] bool replace (const juce::File& file, const void* data, size_t numBytes, Flush flush = Flush::toDisk);
    [[nodiscard]] bool replace (const juce::File& file, const juce::MemoryBlock& bytes, Flush flush = Flush::toDisk);
    /** The text as UTF-8, exactly as it is. */
    [[nodiscard]] bool replace (const juce::File& file, const juce::String& text, Flush flush = Flush::toDisk);
    /** Everything the stream holds from its position on: false also when it cannot be read to its end. */
    [[nodiscard]] bool replace (const juce::File& file, juce::InputStream& source, Flush flush = Flush::toDisk);

    /** As replace, the new file getting these permission bits (of 0777) whatever the file it
        replaces had, or whether there was one: for a file that takes the place of one moved away
        (see permissionsForSuccessor). */
    [[nodiscard]] bool replace (const juce::File& file, const void* data, size_t numBytes, int permissions,
                                Flush flush = Flush::toDisk);

    /** The permission bits (of 0777) for a new file that takes the place of this one once it is
        moved away, read from its status without opening it (links followed), so that the
        successor of a private file stays private. Its owner may always read and write the
        successor, which is data the product reads back; a FIFO, device or socket passes on no
        execute bits, which say nothing about data. 0600 when nothing can be read of it. */
    [[nodiscard]] int permissionsForSuccessor (const juce::File& file);

    /** Replaces the file with a copy of another file's bytes, read earlier with its permission
        bits (see read): the copy gets those bits, whatever the file it replaces had, so that a
        backup of a private file stays private. Otherwise as replace. */
    [[nodiscard]] bool replaceWithCopy (const juce::File& file, const juce::MemoryBlock& bytes, int permissions,
                                        Flush flush = Flush::toDisk);

    /** Replaces the target with a copy of the whole source file, which must be a regular file
        (through links), giving the copy the source's permission bits. */
    [[nodiscard]] bool copy (const juce::File& source, const juce::File& target, Flush flush = Flush::toDisk);

    /** Renames the file to the new name only where nothing has that name, in one step: false,
        with both untouched, when something has it, or the rename fails (or the system cannot
        rename without replacing). The new name must be in the same file system. */
    [[nodiscard]] bool renameWithoutReplacing (const juce::File& file, const juce::File& newName);

    /** A fresh name for the temporary file that replaces a file of the given name: hidden, the
        name cut to maxTemporaryStemBytes without splitting a character, the writing process's
        id and a random part, and the extension ".tmp", which no folder scan takes. */
    [[nodiscard]] juce::String temporaryNameFor (const juce::String& targetName);

    /** Whether a file name has the form of the writer's temporary files. Folder scans and
        packing skip these: one that is left over holds an unfinished write. */
    [[nodiscard]] bool isTemporaryName (const juce::String& fileName);

    /** A temporary file of the writer that no write will finish: its name has the writer's form
        with a process id (".<name>.<process id>-<16 hex digits>.tmp"), it is a regular file (no
        link) of the user running this process, it has not changed for staleTemporaryAgeSeconds,
        and the process is no longer running on this computer. A name of an earlier writer's
        form, without a process id, is never taken for one: its age alone says nothing of who
        made it. */
    [[nodiscard]] bool isStaleTemporary (const juce::File& file);

    //==============================================================================
    /** Why the last write of the calling thread failed, as the system's error number: errno of
        the step that failed, or the number naming what the writer found in its way (EISDIR for
        a folder at the path, ENOSPC for a disk that takes no byte, ELOOP for a loop of links,
        ENOENT for a missing folder or a link to nothing, EEXIST for a name that is taken). 0
        when it succeeded.

        Set by every write here (replace, replaceWithCopy, copy, renameWithoutReplacing), by
        resolveLinks and by FileNames::ensureFolder, whichever way they end, so that a reason is
        never one of an earlier call. Like errno it belongs to the thread: a failure on a job's
        thread is read there and carried to the message thread in words. */
    [[nodiscard]] int lastFailure() noexcept;

    /** Records why a write failed (0: that none did), for code that decides the failure itself
        or makes the system call itself. */
    void setLastFailure (int errorNumber) noexcept;

    /** The last failure in words for the user, one sentence ("Permission denied."); empty when
        there is none. A link to nothing on the way is named with its target ("'<link>' is a
        link to '<target>', which does not exist."). */
    [[nodiscard]] juce::String describeLastFailure();

    /** How many flushes to the disk the writer has asked for on the calling thread. */
    [[nodiscard]] juce::int64 flushesOnThisThread() noexcept;
}
