#include "framework/core/RegularFile.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace RegularFile
{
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
#endif
}
