#include "framework/formats/Lv2ControlPortTracker.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// One step of what a host and the window do to a port: a run that finds a value in the port
// (and whether the plug-in must take it as the host's write), a value the window sends, or a
// restored state.
struct Step
{
    enum Kind { run, send, restore } kind;
    float value = 0.0f;
    bool hostWrite = false;
};

Step runWith (float value, bool hostWrite)  { return { Step::run, value, hostWrite }; }
Step windowSends (float value)              { return { Step::send, value, false }; }
Step restoreState()                         { return { Step::restore, 0.0f, false }; }

struct Case
{
    const char* name;
    float declaredDefault;
    std::vector<Step> steps;
};

constexpr float otherPortDefault = 0.25f;
constexpr uint32_t runLength = 100;
constexpr uint64_t graceSamples = 1000;

TEST (Lv2ControlPortTracker, TakesAsHostWritesOnlyWhatDiffersFromWhatTheHostHeld)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "a switch the window turned on, then the host off and on again", 0,
          { runWith (0, false), windowSends (1), runWith (1, false), runWith (0, true), runWith (1, true) } },
        { "automation coming back to a value the window once sent", 0.5f,
          { runWith (0.5f, false), windowSends (0.8f), runWith (0.8f, false), runWith (0.3f, true), runWith (0.8f, true) } },
        { "the first run finds the declared default, whatever the plug-in started at", 0.5f,
          { runWith (0.5f, false), runWith (0.5f, false), runWith (0.2f, true) } },
        { "the host set the port before the first run", 0.5f,
          { runWith (0.7f, true), runWith (0.7f, false), runWith (0.5f, true) } },
        { "the window sends before the first run, which finds its value", 0.5f,
          { windowSends (0.8f), runWith (0.8f, false), runWith (0.8f, false), runWith (0.1f, true) } },
        { "the window sends before the first run, which finds the declared default", 0.5f,
          { windowSends (0.8f), runWith (0.5f, false), runWith (0.8f, false), runWith (0.5f, true) } },
        { "the window sends before the first run, which finds a host write", 0.5f,
          { windowSends (0.8f), runWith (0.1f, true), runWith (0.8f, false) } },
        { "the host hands back every value of a drag", 0,
          { runWith (0, false), windowSends (0.1f), windowSends (0.2f), windowSends (0.3f),
            runWith (0.1f, false), runWith (0.2f, false), runWith (0.3f, false) } },
        { "the host keeps only a drag's last value", 0,
          { runWith (0, false), windowSends (0.1f), windowSends (0.2f), runWith (0.2f, false), runWith (0.1f, true) } },
        { "a host write before the window's value comes back", 0,
          { runWith (0, false), windowSends (0.5f), runWith (0.3f, true), runWith (0.5f, false) } },
        { "the window sends what the host holds already", 0.4f,
          { runWith (0.4f, false), windowSends (0.4f), runWith (0.4f, false), runWith (0.6f, true), runWith (0.4f, true) } },
        { "a restore with the session's stale port values", 0.5f,
          { runWith (0.5f, false), restoreState(), runWith (0.9f, false), runWith (0.9f, false), runWith (0.2f, true) } },
        { "a restore before the first run", 0.5f,
          { restoreState(), runWith (0.9f, false), runWith (0.5f, true) } },
        { "a restore whose ports keep their values", 0.5f,
          { runWith (0.5f, false), restoreState(), runWith (0.5f, false), runWith (0.6f, true) } },
        { "the window's value after a restore", 0.5f,
          { runWith (0.5f, false), restoreState(), windowSends (0.7f), runWith (0.9f, false), runWith (0.7f, false), runWith (0.9f, true) } },
        { "no value at all", 0,
          { restoreState(), runWith (nan, false), runWith (nan, false), runWith (0.0f, true) } },
    };

    for (const auto& c : cases)
    {
        Lv2ControlPortTracker tracker ({ c.declaredDefault, otherPortDefault }, graceSamples);
        int runNumber = 0;

        for (const auto& step : c.steps)
        {
            switch (step.kind)
            {
                case Step::run:
                    tracker.beginRun (runLength);
                    ++runNumber;
                    EXPECT_EQ (tracker.takesPortValue (0, step.value), step.hostWrite) << c.name << ", run " << runNumber;
                    // The other port stays at its declared default: never a write.
                    EXPECT_FALSE (tracker.takesPortValue (1, otherPortDefault)) << c.name << ", run " << runNumber;
                    break;

                case Step::send:    tracker.sentByWindow (0, step.value); break;
                case Step::restore: tracker.restored(); break;
            }
        }
    }
}

// A host that keeps the window's value out (an automation lane that plays) never hands it back:
// after the grace time of runs the port's value stands again. Runs of any length count their
// samples; the run that first misses the value and the two after it always pass.
TEST (Lv2ControlPortTracker, AWindowValueTheHostKeepsOutGivesWayAfterTheGraceTimeOfRuns)
{
    struct TimingCase
    {
        uint32_t runLength;
        // The run, counted from the first after the window's send, in which the port's value
        // is taken again.
        int givesWayAtRun;
    };

    for (const auto c : { TimingCase { 100, 10 }, TimingCase { 300, 4 }, TimingCase { 999, 3 }, TimingCase { 1000, 3 },
                          TimingCase { 16384, 3 }, TimingCase { 1, 1000 } })
    {
        Lv2ControlPortTracker tracker ({ 0.0f }, graceSamples);
        tracker.beginRun (c.runLength);
        EXPECT_FALSE (tracker.takesPortValue (0, 0.0f));
        tracker.sentByWindow (0, 0.6f);

        for (int run = 0; run <= c.givesWayAtRun + 3; ++run)
        {
            tracker.beginRun (c.runLength);
            EXPECT_EQ (tracker.takesPortValue (0, 0.0f), run == c.givesWayAtRun) << "runs of " << c.runLength << ", run " << run;
        }

        // Given up: the value coming back after all is a write of the host's.
        tracker.beginRun (c.runLength);
        EXPECT_TRUE (tracker.takesPortValue (0, 0.6f)) << "runs of " << c.runLength;
    }

    // A host that hands the value back late, but within the grace time, takes it.
    Lv2ControlPortTracker tracker ({ 0.0f }, graceSamples);
    tracker.sentByWindow (0, 0.6f);

    for (int run = 0; run < 9; ++run)
    {
        tracker.beginRun (runLength);
        EXPECT_FALSE (tracker.takesPortValue (0, 0.0f)) << "run " << run;
    }

    tracker.beginRun (runLength);
    EXPECT_FALSE (tracker.takesPortValue (0, 0.6f));
    tracker.beginRun (runLength);
    EXPECT_FALSE (tracker.takesPortValue (0, 0.6f));

    // A drag the host hands back value by value, each within the grace time, however long the
    // whole drag takes.
    auto previous = 0.6f;

    for (int step = 1; step <= 40; ++step)
    {
        const auto value = (float) step / 40.0f;
        tracker.sentByWindow (0, value);

        for (int run = 0; run < 5; ++run)
        {
            tracker.beginRun (runLength);
            EXPECT_FALSE (tracker.takesPortValue (0, run < 4 ? previous : value)) << "step " << step << ", run " << run;
        }

        previous = value;
    }
}

TEST (Lv2ControlPortTracker, KeepsTheNewestOfMoreValuesThanItRemembersWhileNothingRuns)
{
    Lv2ControlPortTracker tracker ({ 0.0f }, graceSamples);
    tracker.beginRun (runLength);
    EXPECT_FALSE (tracker.takesPortValue (0, 0.0f));

    // A long drag while the host runs the plug-in no more: no time passes for the grace.
    for (int i = 1; i <= 40; ++i)
        tracker.sentByWindow (0, (float) i / 40.0f);

    tracker.beginRun (runLength);
    EXPECT_FALSE (tracker.takesPortValue (0, 1.0f));
    tracker.beginRun (runLength);
    EXPECT_TRUE (tracker.takesPortValue (0, 0.5f));

    // Ports out of range are no one's.
    tracker.sentByWindow (3, 0.5f);
    EXPECT_FALSE (tracker.takesPortValue (3, 0.5f));
}
} // namespace
