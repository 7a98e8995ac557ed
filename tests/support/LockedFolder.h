#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport
{
    /** While it lives, nothing can be created, renamed or removed in the folder, as in a folder
        the user may not write to. Its write permission is taken away, or for root, whom
        permissions do not stop, it is made immutable (as chattr +i does). Where neither can be
        done (root on a file system without the flag, or without the right to set it),
        isLocked() is false and the folder is as it was. */
    class LockedFolder
    {
    public:
        explicit LockedFolder (const juce::File& folderToLock)
            : folder (folderToLock)
        {
            const auto path = folder.getFullPathName().toRawUTF8();

            if (::geteuid() != 0)
            {
                struct stat info {};

                if (::stat (path, &info) == 0 && ::chmod (path, 0555) == 0)
                {
                    oldMode = info.st_mode & 07777;
                    failure = EACCES;
                }

                return;
            }

            const auto fd = ::open (path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;

            if (fd >= 0 && ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
            {
                flags |= FS_IMMUTABLE_FL;

                if (::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0)
                    failure = EPERM;
            }

            if (fd >= 0)
                ::close (fd);
        }

        ~LockedFolder()
        {
            const auto path = folder.getFullPathName().toRawUTF8();

            if (failure == EACCES)
                ::chmod (path, oldMode);

            if (failure == EPERM)
            {
                const auto fd = ::open (path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                int flags = 0;

                if (fd >= 0 && ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
                {
                    flags &= ~FS_IMMUTABLE_FL;
                    ::ioctl (fd, FS_IOC_SETFLAGS, &flags);
                }

                if (fd >= 0)
                    ::close (fd);
            }
        }

        LockedFolder (const LockedFolder&) = delete;
        LockedFolder& operator= (const LockedFolder&) = delete;

        [[nodiscard]] bool isLocked() const noexcept  { return failure != 0; }

        /** What a change in the folder fails with: EACCES for the permission taken away, EPERM
            for an immutable folder. */
        [[nodiscard]] int expectedFailure() const noexcept  { return failure; }

        /** The reason the product gives the user for that failure. */
        [[nodiscard]] juce::String expectedReason() const
        {
            return failure == EACCES ? "Permission denied." : "Not permitted: the file or its folder may be locked.";
        }

    private:
        const juce::File folder;
        mode_t oldMode = 0;
        int failure = 0;
    };
}
