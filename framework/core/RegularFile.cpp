#include "framework/core/RegularFile.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <cstdio>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace RegularFile
{
namespace
{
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

    /** A new file beside the target that takes its place only when all of it reached the disk;
        anything else removes it again. */
    class Replacement
    {
    public:
        explicit Replacement (const juce::File& targetToReplace)
            : target (targetToReplace)
        {
            if (target.getFullPathName().isEmpty() || target.isDirectory())
                return;

            // A hidden name with an extension no folder scan takes; a name already there is
            // never opened, whoever made it.
            juce::Random random;

            for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
            {
                const auto name = "." + target.getFileName().substring (0, 100) + "." + juce::String::toHexString (random.nextInt64()) + ".tmp";
                temporaryPath = target.getSiblingFile (name).getFullPathName();
                fd = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);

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

        [[nodiscard]] bool commit()
        {
            if (fd < 0)
                return false;

            // A failed flush or close may be the first to tell that the bytes never arrived.
            const auto flushed = ::fsync (fd) == 0;
            const auto closed = ::close (fd) == 0;
            fd = -1;

            if (! flushed || ! closed || ::rename (temporaryPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
                return false;

            committed = true;

            // The new name on the disk too; the file is in place whatever this answers.
            if (const auto folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0)
            {
                ::fsync (folder);
                ::close (folder);
            }

            return true;
        }

    private:
        const juce::File target;
        juce::String temporaryPath;
        int fd = -1;
        bool created = false;
        bool committed = false;
    };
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

bool replace (const juce::File& file, const void* data, size_t numBytes)
{
    Replacement replacement (file);
    return replacement.write (data, numBytes) && replacement.commit();
}

bool replace (const juce::File& file, juce::InputStream& source)
{
    Replacement replacement (file);

    return replacement.isOpen()
        && copyStream (source, [&replacement] (const void* data, size_t numBytes) { return replacement.write (data, numBytes); })
        && replacement.commit();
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

bool replace (const juce::File& file, juce::InputStream& source)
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

bool replace (const juce::File& file, const void* data, size_t numBytes)
{
    juce::MemoryInputStream source (data, numBytes, false);
    return replace (file, source);
}
#endif

bool replace (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return replace (file, bytes.getData(), bytes.getSize());
}

bool replace (const juce::File& file, const juce::String& text)
{
    return replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
}
