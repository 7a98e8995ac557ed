// Runs fuzz targets over kept inputs without libFuzzer, for builds whose compiler has none (the
// sanitizer build the tests run in):
//
//     vornaxel_fuzz_replay <target> <file or folder>... [-timeout=<s>] [-rss_limit_mb=<MB>]
//                          [-expect_decoded=<png,gif,jpeg>]
//
// Folders are read whole, their files in name order. Every input runs once through the target;
// one that runs past the time limit, or leaves the process's resident memory past the limit, ends
// the run with its file named, as a crash does under the sanitizers. Leaks are the sanitizers'
// to report at exit. With -expect_decoded the run fails unless the inputs together had an image
// of each format named decoded whole, so that kept images keep reaching their decoders.
#include "fuzz/FuzzSupport.h"
#include "framework/core/ImageDecoder.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <utility>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#define VORNAXEL_FUZZ_TARGET(name) extern "C" int vornaxelFuzz##name (const std::uint8_t*, size_t);
#include "FuzzTargets.inc"
#undef VORNAXEL_FUZZ_TARGET

namespace
{
    using Target = int (*) (const std::uint8_t*, size_t);

    struct NamedTarget
    {
        const char* name;
        Target run;
    };

    const NamedTarget targets[] = {
#define VORNAXEL_FUZZ_TARGET(name) { #name, &vornaxelFuzz##name },
#include "FuzzTargets.inc"
#undef VORNAXEL_FUZZ_TARGET
    };

    using Clock = std::chrono::steady_clock;

    /** What the watchdog sees of the input in progress. The name is written before the start
        time is published, and read only after it was seen. */
    struct Progress
    {
        std::atomic<std::int64_t> startNs { -1 };
        char fileName[4096] {};
    };

    Progress progress;

    std::int64_t nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now().time_since_epoch()).count();
    }

    std::int64_t residentMegabytes()
    {
        long pages = 0, resident = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;

            std::fclose (statm);
        }

        return (std::int64_t) resident * (std::int64_t) sysconf (_SC_PAGESIZE) / (1024 * 1024);
    }

    [[noreturn]] void fail (const char* what, long long amount)
    {
        std::fprintf (stderr, "vornaxel_fuzz_replay: %s (%lld) on %s\n", what, amount, progress.fileName);
        std::fflush (stderr);
        std::_Exit (70);
    }

    void watch (std::int64_t timeoutSeconds, std::int64_t rssLimitMb, const std::atomic<bool>& done)
    {
        while (! done.load())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            const auto start = progress.startNs.load();

            if (start < 0)
                continue;

            if (const auto seconds = (nowNs() - start) / 1000000000; seconds >= timeoutSeconds)
                fail ("timeout: seconds on one input", seconds);

            if (const auto megabytes = residentMegabytes(); megabytes > rssLimitMb)
                fail ("resident memory past the limit: megabytes", megabytes);
        }
    }

    std::int64_t peakResidentMegabytes()
    {
        rusage usage {};
        return getrusage (RUSAGE_SELF, &usage) == 0 ? (std::int64_t) usage.ru_maxrss / 1024 : 0;
    }

    void collect (const juce::File& file, juce::Array<juce::File>& inputs)
    {
        if (file.isDirectory())
        {
            auto children = file.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
            children.sort();
            inputs.addArray (children);
        }
        else
        {
            inputs.add (file);
        }
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <target> <file or folder>... [-timeout=<s>] [-rss_limit_mb=<MB>]"
                              " [-expect_decoded=<png,gif,jpeg>]\ntargets:", argv[0]);

        for (const auto& target : targets)
            std::fprintf (stderr, " %s", target.name);

        std::fprintf (stderr, "\n");
        return 2;
    }

    Target run = nullptr;

    for (const auto& target : targets)
        if (std::strcmp (target.name, argv[1]) == 0)
            run = target.run;

    if (run == nullptr)
    {
        std::fprintf (stderr, "vornaxel_fuzz_replay: no target named %s\n", argv[1]);
        return 2;
    }

    std::int64_t timeoutSeconds = 10, rssLimitMb = 2048;
    juce::Array<juce::File> inputs;
    juce::StringArray expectedFormats;

    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument.startsWith ("-timeout="))
            timeoutSeconds = juce::jmax ((juce::int64) 1, argument.fromFirstOccurrenceOf ("=", false, false).getLargeIntValue());
        else if (argument.startsWith ("-rss_limit_mb="))
            rssLimitMb = juce::jmax ((juce::int64) 1, argument.fromFirstOccurrenceOf ("=", false, false).getLargeIntValue());
        else if (argument.startsWith ("-expect_decoded="))
            expectedFormats.addTokens (argument.fromFirstOccurrenceOf ("=", false, false), ",", {});
        else
            collect (juce::File::getCurrentWorkingDirectory().getChildFile (argument), inputs);
    }

    if (inputs.isEmpty())
    {
        std::fprintf (stderr, "vornaxel_fuzz_replay: no inputs\n");
        return 2;
    }

    // An empty input first, untimed: what a target makes once (JUCE, the product) is made here
    // rather than inside the first kept input's time.
    run (reinterpret_cast<const std::uint8_t*> (""), 0);

    std::atomic<bool> done { false };
    std::thread watchdog (watch, timeoutSeconds, rssLimitMb, std::cref (done));
    std::int64_t slowestNs = 0;
    juce::String slowest;

    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "vornaxel_fuzz_replay: cannot read %s\n", file.getFullPathName().toRawUTF8());
            done = true;
            watchdog.join();
            return 2;
        }

        std::snprintf (progress.fileName, sizeof (progress.fileName), "%s", file.getFullPathName().toRawUTF8());

        // Named before it runs, as libFuzzer does: a crash's report then follows its input's name.
        std::fprintf (stderr, "Running: %s\n", progress.fileName);
        std::fflush (stderr);
        const auto start = nowNs();
        progress.startNs = start;
        run (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());

        // A peak between two looks of the watchdog counts too.
        if (const auto peak = peakResidentMegabytes(); peak > rssLimitMb)
            fail ("resident memory past the limit: megabytes", peak);

        progress.startNs = -1;

        if (const auto elapsed = nowNs() - start; elapsed > slowestNs)
        {
            slowestNs = elapsed;
            slowest = file.getFileName();
        }
    }

    done = true;
    watchdog.join();
    fuzz::shutdown();
    std::printf ("%s: %d inputs, the slowest %.1f ms (%s), peak resident memory %lld MB\n", argv[1], inputs.size(),
                 (double) slowestNs / 1.0e6, slowest.toRawUTF8(), (long long) peakResidentMegabytes());

    const std::pair<const char*, ImageDecoder::Format> formats[] = {
        { "png", ImageDecoder::Format::png }, { "gif", ImageDecoder::Format::gif }, { "jpeg", ImageDecoder::Format::jpeg },
    };
    auto result = 0;

    for (const auto& [name, format] : formats)
    {
        const auto count = ImageDecoder::numDecoded (format);
        std::printf ("%s: %d %s images decoded\n", argv[1], count, name);

        if (count == 0 && expectedFormats.contains (name))
        {
            std::fprintf (stderr, "vornaxel_fuzz_replay: no input had a %s image decoded\n", name);
            result = 1;
        }

        expectedFormats.removeString (name);
    }

    for (const auto& name : expectedFormats)
    {
        std::fprintf (stderr, "vornaxel_fuzz_replay: no image format named %s\n", name.toRawUTF8());
        result = 2;
    }

    return result;
}
