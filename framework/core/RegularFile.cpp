#include "framework/core/RegularFile.h"

#include "framework/core/InstanceOwner.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <climits>
 #include <csignal>
 #include <cstdio>
 #include <cstdlib>
 #include <ctime>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <sys/types.h>
 #include <unistd.h>
#endif

namespace RegularFile
{
namespace
{
    thread_local juce::int64 flushCount = 0;
    thread_local int lastFailureNumber = 0;

    /** The symbolic link to nothing that the last failure met on its way, when it met one: its
        path and its target as the link holds it. Empty otherwise. */
    struct LinkToNothing
    {
        std::string path, target;

        void clear() noexcept
        {
            path.clear();
            target.clear();
        }
    };

    thread_local LinkToNothing lastLinkToNothing;

    void recordFailure (int errorNumber) noexcept
    {
        lastFailureNumber = errorNumber;
        lastLinkToNothing.clear();
    }

    bool succeeded() noexcept
    {
        recordFailure (0);
        return true;
    }

    /** Records the failure as the thread's last one; a step that failed without saying why
        (errno 0) is taken for an error of the disk. */
    bool failed (int errorNumber) noexcept
    {
        recordFailure (errorNumber != 0 ? errorNumber : EIO);
        return false;
    }

    /** Our own words for the failures a user meets when saving; the system's for the rest. */
    juce::String describeFailure (int errorNumber)
    {
        struct Words { int errorNumber; const char* words; };

        static const Words ownWords[] {
            { EACCES,       "Permission denied." },
            // Also what a locked (immutable) file or folder answers.
            { EPERM,        "Not permitted: the file or its folder may be locked." },
            { EROFS,        "Read-only file system." },
            { ENOSPC,       "No space left on the disk." },
           #ifdef EDQUOT
            { EDQUOT,       "The disk quota is used up." },
           #endif
            { EISDIR,       "A folder has that name." },
            { ENOTDIR,      "A file stands where a folder should be." },
            { ENOENT,       "No such file or folder." },
            { ENAMETOOLONG, "The name is too long." },
            { EFBIG,        "The file is larger than allowed." },
            { ELOOP,        "Too many symbolic links, or a loop of them." },
            { EIO,          "The disk could not be read or written." },
            { EBUSY,        "The file or folder is in use." },
            { ETXTBSY,      "The file is in use." },
            { EEXIST,       "Something already has that name." },
            { EXDEV,        "The file cannot be moved to another file system." },
        };

        if (errorNumber == 0)
            return {};

        for (const auto& entry : ownWords)
            if (entry.errorNumber == errorNumber)
                return entry.words;

        const juce::String systemWords (std::strerror (errorNumber));
        return systemWords.endsWithChar ('.') ? systemWords : systemWords + ".";
    }

    /** The text cut to at most maxBytes of UTF-8, never inside a character. */
    juce::String cutToBytes (const juce::String& text, int maxBytes)
    {
        const auto* utf8 = text.toRawUTF8();
        auto length = (int) text.getNumBytesAsUTF8();

        if (length <= maxBytes)
            return text;

        length = maxBytes;

        // A byte 10xxxxxx continues the character before it.
        while (length > 0 && (((unsigned char) utf8[length]) & 0xc0) == 0x80)
            --length;

        return juce::String::fromUTF8 (utf8, length);
    }

    bool isHex (const juce::String& text, int minLength, int maxLength)
    {
        return text.length() >= minLength && text.length() <= maxLength && text.containsOnly ("0123456789abcdefABCDEF");
    }

    const juce::String temporaryExtension = ".tmp";

    /** Whether a name has the form of a temporary file's, and the process id it records (0
        where it records none). */
    struct TemporaryName
    {
        bool valid = false;
        juce::int64 processId = 0;

        /** Only a name recording a process can be told stale: the process shows whether a
            write may still finish it. */
        [[nodiscard]] bool canBeStale() const noexcept  { return valid && processId > 0; }
    };

    TemporaryName parseTemporaryName (const juce::String& fileName)
    {
        TemporaryName parsed;

        if (! fileName.startsWithChar ('.') || ! fileName.endsWith (temporaryExtension))
            return parsed;

        const auto core = fileName.substring (1, fileName.length() - temporaryExtension.length());

        if (! core.containsChar ('.'))
            return parsed;

        // ".<the target's name>.<id>.tmp"
        const auto id = core.fromLastOccurrenceOf (".", false, false);

        if (core.upToLastOccurrenceOf (".", false, false).isEmpty())
            return parsed;

        if (id.containsChar ('-'))
        {
            // "<process id>-<16 hex digits>"
            const auto processText = id.upToFirstOccurrenceOf ("-", false, false);

            if (processText.isEmpty() || processText.length() > 10 || ! processText.containsOnly ("0123456789")
                || ! isHex (id.fromFirstOccurrenceOf ("-", false, false), 16, 16))
                return parsed;

            parsed.processId = processText.getLargeIntValue();
            // 0 where the writing process has no id to give.
            parsed.valid = true;
        }
        else
        {
            // Earlier writers named the file with a random number alone, in up to 16 hex
            // digits; shorter ones than 12 are too rare to tell from a word.
            parsed.valid = isHex (id, 12, 16);
        }

        return parsed;
    }

    /** Hands the stream's bytes from its position on to write, a buffer at a time. False when
        write refuses one, or the stream ends before its length. */
    template <typename Write>
    bool copyStream (juce::InputStream& source, Write&& write)
    {
        char buffer[65536];

        for (;;)
        {
            const auto numRead = source.read (buffer, (int) sizeof (buffer));

            if (numRead <= 0)
                break;

            if (! write (buffer, (size_t) numRead))
                return false;
        }

        const auto total = source.getTotalLength();
        return total < 0 || source.getPosition() == total;
    }

    /** The folders OwnFolder objects mark, one entry for each object. Never destroyed, so that
        an object destroyed late in a process's exit still finds it. */
    struct OwnFolders
    {
        std::mutex lock;
        std::vector<juce::File> folders;
    };

    OwnFolders& ownFolders()
    {
        static auto* const registry = new OwnFolders();
        return *registry;
    }
}

OwnFolder::OwnFolder (const juce::File& folderToMark)
    : folder (folderToMark)
{
    auto& registry = ownFolders();
    const std::lock_guard<std::mutex> guard (registry.lock);
    registry.folders.push_back (folder);
}

OwnFolder::~OwnFolder()
{
    auto& registry = ownFolders();
    const std::lock_guard<std::mutex> guard (registry.lock);

    for (auto i = registry.folders.begin(); i != registry.folders.end(); ++i)
    {
        if (*i == folder)
        {
            registry.folders.erase (i);
            break;
        }
    }
}

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
namespace
{
    class Descriptor
    {
    public:
        explicit Descriptor (int fdToOwn) noexcept : fd (fdToOwn) {}
        ~Descriptor()                                { if (fd >= 0) ::close (fd); }
        Descriptor (const Descriptor&) = delete;
        Descriptor& operator= (const Descriptor&) = delete;

        const int fd;
    };

    bool readAll (int fd, juce::MemoryBlock& dest, juce::int64 maxBytes, Extent extent)
    {
        char buffer[65536];

        for (;;)
        {
            const auto wanted = extent == Extent::prefix ? juce::jmin ((juce::int64) sizeof (buffer), maxBytes - (juce::int64) dest.getSize())
                                                         : (juce::int64) sizeof (buffer);

            if (wanted <= 0)
                return true;

            const auto numRead = ::read (fd, buffer, (size_t) wanted);

            if (numRead < 0 && errno == EINTR)
                continue;

            if (numRead < 0)
                return false;

            if (numRead == 0)
                return true;

            // The file may have grown since it was measured.
            if ((juce::int64) dest.getSize() + numRead > maxBytes)
                return false;

            dest.append (buffer, (size_t) numRead);
        }
    }

    juce::String fromPath (const std::string& path)
    {
        return juce::String::fromUTF8 (path.c_str(), (int) path.size());
    }

    /** The folder's path as the system resolves it, followed by the name; empty, with errno
        saying why, when the folder does not exist or the name is no file's. */
    std::string inRealFolder (const std::string& path)
    {
        const auto slash = path.find_last_of ('/');

        if (slash == std::string::npos)
        {
            errno = ENOENT;
            return {};
        }

        const auto name = path.substr (slash + 1);

        // A path ending in "/", "." or ".." names a folder.
        if (name.empty() || name == "." || name == "..")
        {
            errno = EISDIR;
            return {};
        }

        char real[PATH_MAX];

        if (::realpath (slash == 0 ? "/" : path.substr (0, slash).c_str(), real) == nullptr)
            return {};

        const std::string folder (real);
        return (folder == "/" ? std::string() : folder) + "/" + name;
    }

    bool isRunning (juce::int64 processId)
    {
        // Another user's process answers that it may not be signalled: it runs too.
        return processId == InstanceOwner::thisProcessId()
            || (processId <= std::numeric_limits<pid_t>::max() && (::kill ((pid_t) processId, 0) == 0 || errno != ESRCH));
    }

    /** What isStaleTemporary says of a folder entry of the name, from its own lstat. */
    bool isStaleEntry (const juce::String& name, const struct stat& info)
    {
        const auto parsed = parseTemporaryName (name);

        return parsed.canBeStale()
            && S_ISREG (info.st_mode)
            && info.st_uid == ::geteuid()
            && std::difftime (std::time (nullptr), info.st_mtime) >= staleTemporaryAgeSeconds
            && ! isRunning (parsed.processId);
    }

    bool isSameFile (const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    /** A rename that fails where the new name is taken, in one step. */
    bool renameWithoutReplacingAt (int fromFolder, const char* from, int toFolder, const char* to)
    {
       #if JUCE_LINUX
        return ::renameat2 (fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0;
       #else
        juce::ignoreUnused (fromFolder, from, toFolder, to);
        errno = ENOSYS;
        return false;
       #endif
    }

    /** Whether the folder, resolved as the system resolves it, is an own folder (see OwnFolder)
        or lies beneath one. */
    bool isInOwnFolder (const std::string& realFolder)
    {
        auto& registry = ownFolders();
        const std::lock_guard<std::mutex> guard (registry.lock);

        for (const auto& folder : registry.folders)
        {
            char real[PATH_MAX];

            if (::realpath (folder.getFullPathName().toRawUTF8(), real) == nullptr)
                continue;

            const std::string own (real);

            if (realFolder == own || realFolder.rfind (own == "/" ? own : own + "/", 0) == 0)
                return true;
        }

        return false;
    }

    /** The folders whose stale temporary files this process removed lately, with when: a folder
        is looked through at most once in each staleTemporaryAgeSeconds, so that writing every
        file of a large folder in turn reads the folder once. */
    bool isDueForCleaning (const std::string& folder)
    {
        static std::mutex lock;
        static std::map<std::string, juce::uint32> lastCleaned;

        const auto now = juce::Time::getApproximateMillisecondCounter();
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = lastCleaned.find (folder);

        if (found != lastCleaned.end() && now - found->second < (juce::uint32) staleTemporaryAgeSeconds * 1000)
            return false;

        lastCleaned[folder] = now;
        return true;
    }

    /** Removes the entry of the open folder if it is a stale temporary file, and only the very
        file that was looked at: it is first renamed to a name of this running process, which no
        one else uses, and removed under that name only when it is still the file checked. A file
        given the name in between goes back to it. */
    void removeIfStale (int folder, const std::string& name)
    {
        struct stat checked {};

        if (::fstatat (folder, name.c_str(), &checked, AT_SYMLINK_NOFOLLOW) != 0 || ! isStaleEntry (fromPath (name), checked))
            return;

        const auto aside = temporaryNameFor (fromPath (name)).toStdString();

        if (! renameWithoutReplacingAt (folder, name.c_str(), folder, aside.c_str()))
            return;

        struct stat taken {};

        if (::fstatat (folder, aside.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile (taken, checked))
            ::unlinkat (folder, aside.c_str(), 0);
        else
            (void) renameWithoutReplacingAt (folder, aside.c_str(), folder, name.c_str());
    }

    /** Removes the stale temporary files in the folder (resolved as the system resolves it) when
        it is an own folder, at most once in each staleTemporaryAgeSeconds. */
    void removeStaleTemporaries (const std::string& folder)
    {
        if (! isInOwnFolder (folder) || ! isDueForCleaning (folder))
            return;

        // The folder looked through is the one that was judged to be ours, and is this user's.
        const Descriptor directory (::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat opened {}, named {};

        if (directory.fd < 0 || ::fstat (directory.fd, &opened) != 0 || opened.st_uid != ::geteuid()
            || ::stat (folder.c_str(), &named) != 0 || ! isSameFile (opened, named))
            return;

        const auto listing = ::dup (directory.fd);

        if (listing < 0)
            return;

        auto* stream = ::fdopendir (listing);

        if (stream == nullptr)
        {
            ::close (listing);
            return;
        }

        // Listed whole first: renaming entries while reading the folder could show one twice.
        std::vector<std::string> candidates;

        while (const auto* entry = ::readdir (stream))
        {
            const std::string name (entry->d_name);

            if (parseTemporaryName (fromPath (name)).canBeStale())
                candidates.push_back (name);
        }

        ::closedir (stream);

        for (const auto& name : candidates)
            removeIfStale (directory.fd, name);
    }

    /** A new file beside the target that takes its place only when all of it reached the disk;
        anything else removes it again. */
    class Replacement
    {
    public:
        /** permissions: the bits the new file gets; when negative, those of the file it
            replaces (a new file the usual ones). */
        explicit Replacement (const juce::File& file, int permissions = -1)
            : target (resolveLinks (file))
        {
            if (target == juce::File())
            {
                failure = lastFailureNumber;
                failedOnTheWay = true;
                return;
            }

            if (target.isDirectory())
            {
                failure = EISDIR;
                return;
            }

            removeStaleTemporaries (target.getParentDirectory().getFullPathName().toStdString());

            if (permissions >= 0)
            {
                hasOldMode = true;
                oldMode = (mode_t) (permissions & 0777);
            }
            else
            {
                struct stat old {};
                hasOldMode = ::stat (target.getFullPathName().toRawUTF8(), &old) == 0 && S_ISREG (old.st_mode);
                oldMode = old.st_mode & 0777;
            }

            // A name already there is never opened, whoever made it. The old file's bytes are
            // for its owner alone until its permissions are given at the end; a new file gets
            // the usual ones.
            for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
            {
                temporaryPath = target.getSiblingFile (temporaryNameFor (target.getFileName())).getFullPathName();
                fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, hasOldMode ? 0600 : 0666);

                if (fd < 0)
                    failure = errno;

                if (fd < 0 && failure != EEXIST)
                    break;
            }

            created = fd >= 0;

            if (created)
                failure = 0;
        }

        ~Replacement()
        {
            if (fd >= 0)
                ::close (fd);

            if (created && ! committed)
                ::unlink (temporaryPath.toRawUTF8());
        }

        Replacement (const Replacement&) = delete;
        Replacement& operator= (const Replacement&) = delete;

        [[nodiscard]] bool isOpen() const noexcept   { return fd >= 0; }

        /** Every byte, or false: a write may take only part of what it was given. */
        [[nodiscard]] bool write (const void* data, size_t numBytes)
        {
            auto* bytes = static_cast<const char*> (data);

            while (numBytes > 0 && fd >= 0)
            {
                const auto written = ::write (fd, bytes, numBytes);

                if (written < 0 && errno == EINTR)
                    continue;

                // A write that takes nothing, and says nothing, meets a full disk.
                if (written <= 0)
                {
                    noteFailure (written < 0 ? errno : ENOSPC);
                    return false;
                }

                bytes += written;
                numBytes -= (size_t) written;
            }

            return fd >= 0;
        }

        [[nodiscard]] bool commit (Flush flush)
        {
            if (fd < 0)
                return false;

            const auto toDisk = flush == Flush::toDisk;

            if (hasOldMode && ::fchmod (fd, oldMode) != 0)
                noteFailure (errno);

            // A failed flush or close may be the first to tell that the bytes never arrived.
            if (toDisk && ! flushDescriptor (fd))
                noteFailure (errno);

            if (::close (fd) != 0)
                noteFailure (errno);

            fd = -1;

            if (failure == 0 && ::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
                noteFailure (errno);

            if (failure != 0)
                return false;

            committed = true;

            // The new name on the disk too; the file is in place whatever this answers.
            if (toDisk)
            {
                if (const auto folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
                {
                    flushDescriptor (folder);
                    ::close (folder);
                }
            }

            return true;
        }

        /** Records how the replacement ended as the thread's last failure, and passes on
            whether it succeeded. A replacement that fails with no failure of its own was
            handed a source that could not be read to its end. */
        [[nodiscard]] bool finish (bool succeededAll) const noexcept
        {
            // resolveLinks has recorded why the way to the file failed, with the link to nothing
            // it met there, if any; nothing was tried after it.
            if (failedOnTheWay)
                return false;

            return succeededAll ? succeeded() : failed (failure);
        }

    private:
        /** The first failure is the one the user is told of: what follows comes from it. */
        void noteFailure (int errorNumber) noexcept
        {
            if (failure == 0)
                failure = errorNumber != 0 ? errorNumber : EIO;
        }

        static bool flushDescriptor (int descriptor)
        {
            ++flushCount;
            return ::fsync (descriptor) == 0;
        }

        const juce::File target;
        juce::String temporaryPath;
        int fd = -1;
        bool created = false;
        bool committed = false;
        bool failedOnTheWay = false;
        bool hasOldMode = false;
        mode_t oldMode = 0;
        int failure = 0;
    };
}

juce::File resolveLinks (const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();

    for (int followed = 0; followed <= maxLinks; ++followed)
    {
        const auto real = inRealFolder (path);
        struct stat info {};

        if (real.empty())
        {
            // A missing folder on the way may be a link to nothing, which is the thing to tell.
            if (const auto failure = errno; failure != ENOENT || ! noteLinkToNothing (juce::File (fromPath (path)).getParentDirectory()))
                failed (failure);

            return {};
        }

        // Missing (the end of a link to nothing) or anything but a link: the file to write.
        if (::lstat (real.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
        {
            succeeded();
            return juce::File (fromPath (real));
        }

        char linked[PATH_MAX];
        const auto length = ::readlink (real.c_str(), linked, sizeof (linked) - 1);

        if (length <= 0)
        {
            failed (length < 0 ? errno : ENOENT);
            return {};
        }

        const std::string target (linked, (size_t) length);
        path = target[0] == '/' ? target : real.substr (0, real.find_last_of ('/') + 1) + target;
    }

    failed (ELOOP);
    return {};
}

bool noteLinkToNothing (const juce::File& path)
{
    // The nearest entry that is there, the path itself or a folder above it, is the one that
    // stops the way.
    auto entry = path;

    while (entry != juce::File())
    {
        const auto entryPath = entry.getFullPathName().toStdString();
        struct stat info {};

        if (::lstat (entryPath.c_str(), &info) == 0)
        {
            struct stat linked {};

            if (! S_ISLNK (info.st_mode) || ::stat (entryPath.c_str(), &linked) == 0 || (errno != ENOENT && errno != ENOTDIR))
                return false;

            char target[PATH_MAX];
            const auto length = ::readlink (entryPath.c_str(), target, sizeof (target) - 1);

            if (length <= 0)
                return false;

            recordFailure (ENOENT);
            lastLinkToNothing.path = entryPath;
            lastLinkToNothing.target.assign (target, (size_t) length);
            return true;
        }

        const auto parent = entry.getParentDirectory();

        if (parent == entry)
            break;

        entry = parent;
    }

    return false;
}

bool isStaleTemporary (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && isStaleEntry (file.getFileName(), info);
}

bool isRegular (const juce::File& file)
{
    struct stat info {};
    return file.getFullPathName().isNotEmpty()
        && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}

namespace
{
    /** Why a path that is there is no regular file, as an error number. */
    int notRegularFailure (mode_t mode)
    {
        return S_ISDIR (mode) ? EISDIR : EINVAL;
    }

    /** The regular file at the path (through links), opened for reading with its status; no
        descriptor, with errno saying why, when it is anything else or cannot be opened. */
    int openRegular (const juce::File& file, struct stat& info)
    {
        // Looked at before opening, so that no device is ever opened; the open itself never waits,
        // and what was opened is checked again in case the path changed in between.
        if (file.getFullPathName().isEmpty())
        {
            errno = ENOENT;
            return -1;
        }

        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return -1;

        if (! S_ISREG (info.st_mode))
        {
            errno = notRegularFailure (info.st_mode);
            return -1;
        }

        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

        if (fd >= 0 && (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode)))
        {
            ::close (fd);
            errno = notRegularFailure (info.st_mode);
            return -1;
        }

        return fd;
    }

    bool readOpened (int fd, const struct stat& info, juce::MemoryBlock& dest, juce::int64 maxBytes, Extent extent)
    {
        if (fd < 0 || (extent == Extent::wholeFile && (juce::int64) info.st_size > maxBytes) || ! readAll (fd, dest, maxBytes, extent))
        {
            dest.reset();
            return false;
        }

        return true;
    }
}

bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes, Extent extent)
{
    dest.reset();
    struct stat info {};
    const Descriptor descriptor (maxBytes < 0 ? -1 : openRegular (file, info));
    return readOpened (descriptor.fd, info, dest, maxBytes, extent);
}

bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes, int& permissions)
{
    dest.reset();
    struct stat info {};
    const Descriptor descriptor (maxBytes < 0 ? -1 : openRegular (file, info));
    permissions = (int) (info.st_mode & 0777);
    return readOpened (descriptor.fd, info, dest, maxBytes, Extent::wholeFile);
}

bool replace (const juce::File& file, const void* data, size_t numBytes, Flush flush)
{
    Replacement replacement (file);
    return replacement.finish (replacement.write (data, numBytes) && replacement.commit (flush));
}

bool replace (const juce::File& file, juce::InputStream& source, Flush flush)
{
    Replacement replacement (file);

    return replacement.finish (replacement.isOpen()
                               && copyStream (source, [&replacement] (const void* data, size_t numBytes) { return replacement.write (data, numBytes); })
                               && replacement.commit (flush));
}

bool replace (const juce::File& file, const void* data, size_t numBytes, int permissions, Flush flush)
{
    Replacement replacement (file, juce::jmax (0, permissions));
    return replacement.finish (replacement.write (data, numBytes) && replacement.commit (flush));
}

bool replaceWithCopy (const juce::File& file, const juce::MemoryBlock& bytes, int permissions, Flush flush)
{
    return replace (file, bytes.getData(), bytes.getSize(), permissions, flush);
}

int permissionsForSuccessor (const juce::File& file)
{
    constexpr int ownerReadWrite = 0600;
    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return ownerReadWrite;

    const auto bits = (int) (info.st_mode & (S_ISREG (info.st_mode) ? 0777 : 0666));
    return bits | ownerReadWrite;
}

bool copy (const juce::File& source, const juce::File& target, Flush flush)
{
    struct stat info {};
    const Descriptor descriptor (openRegular (source, info));

    if (descriptor.fd < 0)
        return failed (errno);

    Replacement replacement (target, (int) (info.st_mode & 0777));

    if (! replacement.isOpen())
        return replacement.finish (false);

    char buffer[65536];

    for (;;)
    {
        const auto numRead = ::read (descriptor.fd, buffer, sizeof (buffer));

        if (numRead < 0 && errno == EINTR)
            continue;

        if (numRead < 0)
            return failed (errno);

        if (numRead > 0 && ! replacement.write (buffer, (size_t) numRead))
            return replacement.finish (false);

        if (numRead == 0)
            return replacement.finish (replacement.commit (flush));
    }
}

bool renameWithoutReplacing (const juce::File& file, const juce::File& newName)
{
    const auto from = file.getFullPathName().toRawUTF8();
    const auto to = newName.getFullPathName().toRawUTF8();

    if (renameWithoutReplacingAt (AT_FDCWD, from, AT_FDCWD, to))
        return succeeded();

    if (errno != EINVAL && errno != ENOSYS)
        return failed (errno);

    // A file system that cannot rename without replacing: the name is looked at first instead.
    struct stat existing {};

    if (::lstat (to, &existing) == 0)
        return failed (EEXIST);

    if (errno != ENOENT)
        return failed (errno);

    return ::rename (from, to) == 0 ? succeeded() : failed (errno);
}
#else
bool isRegular (const juce::File& file)
{
    return file.existsAsFile();
}

bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes, Extent extent)
{
    dest.reset();

    if (maxBytes < 0 || ! isRegular (file) || (extent == Extent::wholeFile && file.getSize() > maxBytes))
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    juce::MemoryOutputStream out (dest, false);
    const auto numRead = out.writeFromInputStream (in, extent == Extent::prefix ? maxBytes : maxBytes + 1);
    out.flush();

    if (in.getStatus().failed() || numRead > maxBytes)
    {
        dest.reset();
        return false;
    }

    return true;
}

juce::File resolveLinks (const juce::File& file)
{
    succeeded();
    return file;
}

bool noteLinkToNothing (const juce::File&)
{
    return false;
}

bool isStaleTemporary (const juce::File&)
{
    // Who made a file, and whether its process runs, cannot be told here.
    return false;
}

bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes, int& permissions)
{
    permissions = 0644;
    return read (file, dest, maxBytes);
}

bool replaceWithCopy (const juce::File& file, const juce::MemoryBlock& bytes, int, Flush flush)
{
    return replace (file, bytes, flush);
}

bool replace (const juce::File& file, const void* data, size_t numBytes, int, Flush flush)
{
    return replace (file, data, numBytes, flush);
}

int permissionsForSuccessor (const juce::File&)
{
    return 0600;
}

// Without the system's own error numbers here, a failure is told apart only where the writer
// sees its cause; any other is taken for an error of the disk.
bool copy (const juce::File& source, const juce::File& target, Flush flush)
{
    if (! isRegular (source))
        return failed (source.isDirectory() ? EISDIR : ENOENT);

    juce::FileInputStream in (source);
    return in.openedOk() ? replace (target, in, flush) : failed (EIO);
}

bool renameWithoutReplacing (const juce::File& file, const juce::File& newName)
{
    if (newName.exists())
        return failed (EEXIST);

    return file.moveFileTo (newName) ? succeeded() : failed (EIO);
}

bool replace (const juce::File& file, juce::InputStream& source, Flush)
{
    if (file.isDirectory())
        return failed (EISDIR);

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // Unbuffered, so that each write reports whether all of it was taken.
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk()
            || ! copyStream (source, [&out] (const void* data, size_t numBytes) { return out.write (data, numBytes); }))
            return failed (EIO);

        out.flush();

        if (out.getStatus().failed())
            return failed (EIO);
    }

    return temporary.overwriteTargetFileWithTemporary() ? succeeded() : failed (EIO);
}

bool replace (const juce::File& file, const void* data, size_t numBytes, Flush flush)
{
    juce::MemoryInputStream source (data, numBytes, false);
    return replace (file, source, flush);
}
#endif

bool replace (const juce::File& file, const juce::MemoryBlock& bytes, Flush flush)
{
    return replace (file, bytes.getData(), bytes.getSize(), flush);
}

bool replace (const juce::File& file, const juce::String& text, Flush flush)
{
    return replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8(), flush);
}

juce::String temporaryNameFor (const juce::String& targetName)
{
    juce::Random random;
    return "." + cutToBytes (targetName, maxTemporaryStemBytes) + "." + juce::String (InstanceOwner::thisProcessId())
         + "-" + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16) + temporaryExtension;
}

bool isTemporaryName (const juce::String& fileName)
{
    return parseTemporaryName (fileName).valid;
}

int lastFailure() noexcept
{
    return lastFailureNumber;
}

void setLastFailure (int errorNumber) noexcept
{
    recordFailure (errorNumber);
}

juce::String describeLastFailure()
{
    if (lastFailureNumber == ENOENT && ! lastLinkToNothing.path.empty())
        return "'" + juce::String::fromUTF8 (lastLinkToNothing.path.c_str()) + "' is a link to '"
             + juce::String::fromUTF8 (lastLinkToNothing.target.c_str()) + "', which does not exist.";

    return describeFailure (lastFailureNumber);
}

juce::int64 flushesOnThisThread() noexcept
{
    return flushCount;
}
}
