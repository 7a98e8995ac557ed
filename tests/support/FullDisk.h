#pragma once

#include <csignal>
#include <sys/resource.h>

namespace TestSupport
{
    /** While it lives, no byte can be written to any file of the process, as on a full disk: the
        file size limit is 0 (which holds for root too), and the signal a write past it would
        raise is ignored, so the write fails with an error instead. Keep it to the calls that
        should meet the full disk: a failed check's report written to a file would fail too. */
    class FullDisk
    {
    public:
        FullDisk()
        {
            getrlimit (RLIMIT_FSIZE, &saved);
            previous = std::signal (SIGXFSZ, SIG_IGN);
            const rlimit none { 0, saved.rlim_max };
            setrlimit (RLIMIT_FSIZE, &none);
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
