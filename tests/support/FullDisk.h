#pragma once

#include <csignal>
#include <sys/resource.h>

namespace TestSupport
{
    /** While it lives, no byte can be written to any file of the process, as on a full disk: the
        file size limit is 0 (which holds for root too), and the signal a write past it would
        raise is ignored, so the write fails with an error instead. Given a number of bytes, a
        file takes that many and no more: the write that crosses the limit is cut short, as on a
        disk that fills up during it. Keep it to the calls that should meet the full disk: a
        failed check's report written to a file would fail too. */
    class FullDisk
    {
    public:
        explicit FullDisk (rlim_t bytesPerFile = 0)
        {
            getrlimit (RLIMIT_FSIZE, &saved);
            previous = std::signal (SIGXFSZ, SIG_IGN);
            const rlimit limit { bytesPerFile, saved.rlim_max };
            setrlimit (RLIMIT_FSIZE, &limit);
        }

        ~FullDisk()
        {
            setrlimit (RLIMIT_FSIZE, &saved);
            std::signal (SIGXFSZ, previous);
        }

        FullDisk (const FullDisk&) = delete;
        FullDisk& operator= (const FullDisk&) = delete;

    private:
        rlimit saved {};
        void (*previous) (int) = nullptr;
    };
}
