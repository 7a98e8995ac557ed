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
    std::vector<Step> steps;
};

TEST (Lv2ControlPortTracker, TakesAsHostWritesOnlyWhatDiffersFromWhatTheHostHeld)
{
    const Case cases[] = {
        { "a switch the window turned on, then the host off and on again",
          { runWith (0, false), windowSends (1), runWith (1, false), runWith (0, true), runWith (1, true) } },
        { "automation coming back to a value the window once sent",
          { runWith (0.5f, false), windowSends (0.8f), runWith (0.8f, false), runWith (0.3f, true), runWith (0.8f, true) } },
        { "the first run finds a value other than the default",
          { runWith (0.7f, false), runWith (0.7f, false), runWith (0.2f, true) } },
        { "the window sends before the first run, which finds its value",
          { windowSends (0.8f), runWith (0.8f, false), runWith (0.8f, false), runWith (0.1f, true) } },
        { "the window sends before the first run, whose value is older",
          { windowSends (0.8f), runWith (0.5f, false), runWith (0.8f, false), runWith (0.5f, true) } },
        { "the host hands back every value of a drag",
          { runWith (0, false), windowSends (0.1f), windowSends (0.2f), windowSends (0.3f),
            runWith (0.1f, false), runWith (0.2f, false), runWith (0.3f, false) } },
        { "the host keeps only a drag's last value",
          { runWith (0, false), windowSends (0.1f), windowSends (0.2f), runWith (0.2f, false), runWith (0.1f, true) } },
        { "a host write before the window's value comes back",
          { runWith (0, false), windowSends (0.5f), runWith (0.3f, true), runWith (0.5f, false) } },
        { "the window sends what the host holds already",
          { runWith (0.4f, false), windowSends (0.4f), runWith (0.4f, false), runWith (0.6f, true), runWith (0.4f, true) } },
        { "a restore with the session's stale port values",
          { runWith (0.5f, false), restoreState(), runWith (0.9f, false), runWith (0.9f, false), runWith (0.2f, true) } },
        { "a restore whose ports keep their values",
          { runWith (0.5f, false), restoreState(), runWith (0.5f, false), runWith (0.6f, true) } },
        { "the window's value after a restore",
          { runWith (0.5f, false), restoreState(), windowSends (0.7f), runWith (0.9f, false), runWith (0.7f, false), runWith (0.9f, true) } },
        { "no value at all",
          { runWith (std::numeric_limits<float>::quiet_NaN(), false), runWith (std::numeric_limits<float>::quiet_NaN(), false),
            runWith (0.0f, true) } },
    };

    for (const auto& c : cases)
    {
        Lv2ControlPortTracker tracker (2);
        int runNumber = 0;

        for (const auto& step : c.steps)
        {
            switch (step.kind)
            {
                case Step::run:
                    tracker.beginRun();
                    ++runNumber;
                    EXPECT_EQ (tracker.isHostWrite (0, step.value), step.hostWrite) << c.name << ", run " << runNumber;
                    // The other port never moves: never a write.
                    EXPECT_FALSE (tracker.isHostWrite (1, 0.25f)) << c.name << ", run " << runNumber;
                    break;

                case Step::send:    tracker.sentByWindow (0, step.value); break;
                case Step::restore: tracker.restored(); break;
            }
        }
    }
}

TEST (Lv2ControlPortTracker, KeepsTheNewestOfMoreValuesThanItRemembersWhileNothingRuns)
{
    Lv2ControlPortTracker tracker (1);
    tracker.beginRun();
    EXPECT_FALSE (tracker.isHostWrite (0, 0.0f));

    // A long drag while the host runs the plug-in no more.
    for (int i = 1; i <= 40; ++i)
        tracker.sentByWindow (0, (float) i / 40.0f);

    tracker.beginRun();
    EXPECT_FALSE (tracker.isHostWrite (0, 1.0f));
    tracker.beginRun();
    EXPECT_TRUE (tracker.isHostWrite (0, 0.5f));

    // Ports out of range are no one's.
    tracker.sentByWindow (3, 0.5f);
    EXPECT_FALSE (tracker.isHostWrite (3, 0.5f));
}
} // namespace
