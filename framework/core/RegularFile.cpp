#include "framework/core/RegularFile.h"

#include "framework/core/InstanceOwner.h"

#include <limits>
#include <map>
#include <mutex>
#include <string>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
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

    /** The folder's path as the system resolves it, followed by the name; empty when the folder
        does not exist or the name is no file's. */
    std::string inRealFolder (const std::string& path)
    {
        const auto slash = path.find_last_of ('/');

        if (slash == std::string::npos)
            return {};

        const auto name = path.substr (slash + 1);

        if (name.empty() || name == "." || name == "..")
            return {};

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

    void removeStaleTemporaries (const std::string& folder)
    {
        if (! isDueForCleaning (folder))
            return;

        auto* stream = ::opendir (folder.c_str());

        if (stream == nullptr)
            return;

        while (const auto* entry = ::readdir (stream))
        {
            const std::string name (entry->d_name);

            if (name.size() > (size_t) temporaryExtension.length() && name[0] == '.'
                && isStaleTemporary (juce::File (fromPath (folder + "/" + name))))
                ::unlink ((folder + "/" + name).c_str());
        }

        ::closedir (stream);
    }

    /** A new file beside the target that takes its place only when all of it reached the disk;
        anything else removes it again. */
    class Replacement
    {
    public:
        explicit Replacement (const juce::File& file)
            : target (resolveLinks (file))
        {
            if (target == juce::File() || target.isDirectory())
                return;

            removeStaleTemporaries (target.getParentDirectory().getFullPathName().toStdString());

            struct stat old {};
            hasOldMode = ::stat (target.getFullPathName().toRawUTF8(), &old) == 0 && S_ISREG (old.st_mode);
            oldMode = old.st_mode & 0777;

            // A name already there is never opened, whoever made it. The old file's bytes are
            // for its owner alone until its permissions are given at the end; a new file gets
            // the usual ones.
            for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
            {
                temporaryPath = target.getSiblingFile (temporaryNameFor (target.getFileName())).getFullPathName();
                fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, hasOldMode ? 0600 : 0666);

                if (fd < 0 && errno != EEXIST)
                    break;
            }

            created = fd >= 0;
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

                if (written <= 0)
                    return false;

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
            const auto moded = ! hasOldMode || ::fchmod (fd, oldMode) == 0;

            // A failed flush or close may be the first to tell that the bytes never arrived.
            const auto flushed = ! toDisk || flushDescriptor (fd);
            const auto closed = ::close (fd) == 0;
            fd = -1;

            if (! moded || ! flushed || ! closed || ::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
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

    private:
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
        bool hasOldMode = false;
        mode_t oldMode = 0;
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
            return {};

        // Missing (the end of a link to nothing) or anything but a link: the file to write.
        if (::lstat (real.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return juce::File (fromPath (real));

        char linked[PATH_MAX];
        const auto length = ::readlink (real.c_str(), linked, sizeof (linked) - 1);

        if (length <= 0)
            return {};

        const std::string target (linked, (size_t) length);
        path = target[0] == '/' ? target : real.substr (0, real.find_last_of ('/') + 1) + target;
    }

    return {};
}

bool isStaleTemporary (const juce::File& file)
{
    const auto parsed = parseTemporaryName (file.getFileName());
    struct stat info {};

    return parsed.valid
        && ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode)
        && std::difftime (std::time (nullptr), info.st_mtime) >= staleTemporaryAgeSeconds
        && (parsed.processId == 0 || ! isRunning (parsed.processId));
}

bool isRegular (const juce::File& file)
{
    struct stat info {};
    return file.getFullPathName().isNotEmpty()
        && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISREG (info.st_mode);
}

bool read (const juce::File& file, juce::MemoryBlock& dest, juce::int64 maxBytes, Extent extent)
{
    dest.reset();

    // Looked at before opening, so that no device is ever opened; the open itself never waits,
    // and what was opened is checked again in case the path changed in between.
    if (maxBytes < 0 || ! isRegular (file))
        return false;

    const Descriptor descriptor (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};

    if (descriptor.fd < 0 || ::fstat (descriptor.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return false;

    if (extent == Extent::wholeFile && (juce::int64) info.st_size > maxBytes)
        return false;

    if (! readAll (descriptor.fd, dest, maxBytes, extent))
    {
        dest.reset();
        return false;
    }

    return true;
}

bool replace (const juce::File& file, const void* data, size_t numBytes, Flush flush)
{
    Replacement replacement (file);
    return replacement.write (data, numBytes) && replacement.commit (flush);
}

bool replace (const juce::File& file, juce::InputStream& source, Flush flush)
{
    Replacement replacement (file);

    return replacement.isOpen()
        && copyStream (source, [&replacement] (const void* data, size_t numBytes) { return replacement.write (data, numBytes); })
        && replacement.commit (flush);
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
    return file;
}

bool isStaleTemporary (const juce::File& file)
{
    return parseTemporaryName (file.getFileName()).valid
        && file.getLastModificationTime() < juce::Time::getCurrentTime() - juce::RelativeTime::seconds (staleTemporaryAgeSeconds);
}

bool replace (const juce::File& file, juce::InputStream& source, Flush)
{
    if (file.isDirectory())
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // Unbuffered, so that each write reports whether all of it was taken.
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk()
            || ! copyStream (source, [&out] (const void* data, size_t numBytes) { return out.write (data, numBytes); }))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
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

juce::int64 flushesOnThisThread() noexcept
{
    return flushCount;
}
}
