// What instances cost around their audio, as a host runs them: N instances prepared at 48 kHz in
// one process with the message loop running, their editors closed, open and idle, or open while
// sound plays (the meters moving); the CPU per second of the whole process from its own counters
// (each thread's time on a processor, /proc/self/task/*/schedstat), the audio thread's own time
// left out. And what an instance costs to make: the first one created and prepared in the
// process, each further one, and the memory each further one adds.
//
// Needs a display (xvfb-run), and each case a process of its own, since only the first instance
// of a process pays for what is done once per process: bench/host-idle.sh runs them so.

#include "tests/effect/VornaxelProductRig.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;

    double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    double threadSeconds (const juce::String& tid)
    {
        std::ifstream stat (("/proc/self/task/" + tid + "/schedstat").toStdString());
        double nanoseconds = 0.0;
        stat >> nanoseconds;
        return nanoseconds * 1.0e-9;
    }

    /** Time on a processor of every live thread of this process. */
    double processSeconds()
    {
        double total = 0.0;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            total += threadSeconds (task.getFileName());

        return total;
    }

    double residentMegabytes()
    {
        std::ifstream statm ("/proc/self/statm");
        double size = 0.0, resident = 0.0;
        statm >> size >> resident;
        return resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    /** Runs the message loop, as a host's would, for about the given time. A loop that nothing
        wakes sleeps for good, so a message posted at the end time ends it. */
    void runMessageLoop (double seconds)
    {
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds));

        std::thread waker ([end]
        {
            std::this_thread::sleep_until (end);
            juce::MessageManager::callAsync ([] {});
        });

        while (Clock::now() < end)
            juce::dispatchNextMessageOnSystemQueue (false);

        waker.join();
    }

    /** The product's packages and skins in scratch folders that every instance shares. */
    struct Installation
    {
        Installation()
        {
            vornaxel_product_test::installFactoryPackages (scratch);
            vornaxel_product_test::installSkins (scratch);
        }

        std::unique_ptr<PluginAudioProcessor> createInstance (double rate) const
        {
            auto processor = std::make_unique<PluginAudioProcessor> (
                std::make_unique<Vornaxel>(), Vornaxel::createBusesProperties(),
                [this] (BasePlugin& plugin)
                {
                    plugin.setHostEnvironment (std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_VST3, "daw"));
                    plugin.setFolderRoots (scratch.roots());
                });
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
            return processor;
        }

        static constexpr int blockSize = 512;
        TestSupport::TemporaryFolder scratch;
    };

    /** Plays noise through every instance from a thread of its own, a block per block's time. */
    class AudioThread
    {
    public:
        explicit AudioThread (std::vector<std::unique_ptr<PluginAudioProcessor>>& instancesToPlay)
            : instances (instancesToPlay), thread ([this] { run(); })
        {
        }

        ~AudioThread()
        {
            stop.store (true);
            thread.join();
        }

        /** The audio thread's own time on a processor so far. */
        double seconds() const  { return threadSeconds (juce::String (tid.load())); }

    private:
        void run()
        {
            tid.store ((long) syscall (SYS_gettid));
            juce::AudioBuffer<float> buffer (2, Installation::blockSize);
            juce::MidiBuffer midi;
            std::mt19937 random (1);
            std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
            const auto blockTime = std::chrono::duration<double> (Installation::blockSize / 48000.0);
            auto next = Clock::now();

            while (! stop.load())
            {
                for (auto& instance : instances)
                {
                    for (int channel = 0; channel < 2; ++channel)
                        for (int i = 0; i < Installation::blockSize; ++i)
                            buffer.setSample (channel, i, noise (random));

                    instance->processBlock (buffer, midi);
                }

                next += std::chrono::duration_cast<Clock::duration> (blockTime);
                std::this_thread::sleep_until (next);
            }
        }

        std::vector<std::unique_ptr<PluginAudioProcessor>>& instances;
        std::atomic<bool> stop { false };
        std::atomic<long> tid { 0 };
        std::thread thread;
    };

    /** A plug-in's JUCE installs no X error handler, and Xlib's default ends the process at the
        first error; the virtual display, with no window manager, lacks atoms JUCE asks about. */
    void ignoreXErrors()
    {
        juce::ignoreUnused (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());

        if (auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        {
            using ErrorHandler = int (*) (void*, void*);
            using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

            if (auto set = reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
        }
    }

    /** Open cases have the pointer away from the window (the musician works elsewhere),
        except openPointerOver. */
    enum class EditorCase { closed, openIdle, openPlaying, openPointerOver, closedAfterShown };

    constexpr double settleSeconds = 3.0;

    double measureSeconds()
    {
        const auto* text = std::getenv ("VORNAXEL_IDLE_SECONDS");
        return text != nullptr ? juce::jmax (1.0, std::atof (text)) : 10.0;
    }
}

static void HostIdle (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto count = (int) state.range (0);
    const auto editorCase = (EditorCase) state.range (1);

    Installation installation;
    std::vector<std::unique_ptr<PluginAudioProcessor>> instances;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> windows;

    for (int i = 0; i < count; ++i)
        instances.push_back (installation.createInstance (48000.0));

    if (editorCase != EditorCase::closed)
    {
        ignoreXErrors();
        auto& window = *windows.emplace_back (instances.front()->createEditor());
        window.setTopLeftPosition (0, 0);
        const auto over = editorCase == EditorCase::openPointerOver;
        juce::Desktop::setMousePosition (over ? juce::Point<int> (100, 100) : juce::Point<int> (1919, 1079));
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        window.setVisible (true);
    }

    if (editorCase == EditorCase::closedAfterShown)
    {
        runMessageLoop (1.0);
        windows.clear();
    }

    std::unique_ptr<AudioThread> audio;

    if (editorCase == EditorCase::openPlaying)
        audio = std::make_unique<AudioThread> (instances);

    runMessageLoop (settleSeconds);

    double cpu = 0.0, elapsed = 0.0;

    for (auto _ : state)
    {
        const auto audioBefore = audio != nullptr ? audio->seconds() : 0.0;
        const auto before = processSeconds();
        const auto start = Clock::now();
        runMessageLoop (measureSeconds());
        elapsed = secondsSince (start);
        const auto audioTime = audio != nullptr ? audio->seconds() - audioBefore : 0.0;
        cpu = processSeconds() - before - audioTime;
        state.SetIterationTime (elapsed);
    }

    audio.reset();
    windows.clear();
    instances.clear();

    state.counters["cpu_percent"] = 100.0 * cpu / elapsed;
    state.counters["cpu_percent_per_instance"] = 100.0 * cpu / elapsed / count;
}
BENCHMARK (HostIdle)
    ->ArgNames ({ "instances", "editor" })
    ->Args ({ 1, (int) EditorCase::closed })
    ->Args ({ 40, (int) EditorCase::closed })
    ->Args ({ 1, (int) EditorCase::openIdle })
    ->Args ({ 1, (int) EditorCase::openPlaying })
    ->Args ({ 1, (int) EditorCase::openPointerOver })
    ->Args ({ 1, (int) EditorCase::closedAfterShown })
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kSecond);

static void StartUp (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    constexpr int further = 8;

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Installation installation;
    std::vector<std::unique_ptr<PluginAudioProcessor>> instances;
    double first = 0.0, furtherTotal = 0.0, furthest = 0.0, megabytes = 0.0, editorMegabytes = 0.0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        instances.push_back (installation.createInstance (rate));
        first = secondsSince (start);

        const auto before = residentMegabytes();

        for (int i = 0; i < further; ++i)
        {
            start = Clock::now();
            instances.push_back (installation.createInstance (rate));
            const auto seconds = secondsSince (start);
            furtherTotal += seconds;
            furthest = juce::jmax (furthest, seconds);
        }

        megabytes = (residentMegabytes() - before) / further;

        // Then each further instance's editor shown once: what its skin adds.
        const auto beforeEditors = residentMegabytes();

        for (size_t i = 1; i < instances.size(); ++i)
            std::unique_ptr<juce::AudioProcessorEditor> (instances[i]->createEditor()).reset();

        editorMegabytes = (residentMegabytes() - beforeEditors) / further;
        state.SetIterationTime (first);
    }

    instances.clear();
    state.counters["MB_per_shown_editor"] = editorMegabytes;

    state.counters["first_s"] = first;
    state.counters["further_mean_s"] = furtherTotal / further;
    state.counters["further_max_s"] = furthest;
    state.counters["MB_per_instance"] = megabytes;
}
BENCHMARK (StartUp)->ArgName ("rate")->Arg (48000)->Arg (192000)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
