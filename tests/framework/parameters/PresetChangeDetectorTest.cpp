/*
 * Checks that PresetChangeDetector marks the preset as modified when a watched parameter changes.
 * The detector is built from a ContentTypeInfo, which names the preset-name parameter and the
 * watched index ranges, and from a manager. A write to a watched parameter only sets a pending
 * mark. The star is added to the preset name later, when DeferredUpdater::deliverAllPending runs.
 * The tests cover which writes count, how repeated writes are merged, writes from another thread,
 * cancelling a mark, and a detector that is destroyed.
 */
#include "framework/parameters/PresetChangeDetector.h"

#include "framework/parameters/StringParameter.h"
#include "tests/framework/parameters/ParameterManagerFixtures.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testing_support;

namespace
{
    // Counts the synchronous change calls on the preset-name parameter, so tests can prove the
    // name was rewritten exactly once.
    struct CountingListener : Parameter::Listener
    {
        void parameterChanged (Parameter*) override { ++calls; }
        int calls = 0;
    };

    class PresetChangeDetectorTest : public ::testing::Test
    {
    protected:
        // Deferred updates left over from earlier tests are flushed first, so none of them land in
        // this test. The name is set before the listener is added, so that write is not counted.
        void SetUp() override
        {
            DeferredUpdater::deliverAllPending();
            manager->setParameterFromText (ParameterManager::presetNameIndex, "Double S");
            manager->getParameter (ParameterManager::presetNameIndex)->addSynchronousListener (&nameChanges);
        }

        // Runs while the manager member still exists, because fixture members are destroyed only
        // after TearDown returns.
        void TearDown() override
        {
            manager->getParameter (ParameterManager::presetNameIndex)->removeSynchronousListener (&nameChanges);
        }

        juce::String presetName() const { return manager->getParameterText (ParameterManager::presetNameIndex); }

        std::unique_ptr<LockingParameterManager> manager = makeProductManager();
        // Watches the range {0, 34}, so the index 40 used below lies outside it.
        ContentTypeInfo presets { ParameterManager::presetNameIndex, ranges ({ { 0, 34 } }), {} };
        CountingListener nameChanges;
    };
}

TEST_F (PresetChangeDetectorTest, WhichChangesMarkThePreset)
{
    struct Case
    {
        const char* description;
        int index;
        const char* text;
        bool suppressed;
        bool expectMark;
    };

    // The last case writes "55" to index 11, which must be the text it already holds, because the
    // case expects no mark when the value does not change.
    const Case cases[] = {
        { "a watched parameter", 11, "70", false, true },
        { "a delay-model parameter outside the ranges", 40, "50", false, false },
        { "a locked parameter", 4, "300", false, false },
        { "inside a content change", 11, "70", true, false },
        { "a write that changes nothing", 11, "55", false, false },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own manager and detector, so a mark from one case cannot carry into
        // the next. Index 4 is locked so the locked case can test it.
        const auto caseManager = makeProductManager();
        caseManager->locked = { 4 };
        caseManager->setParameterFromText (ParameterManager::presetNameIndex, "Double S");

        PresetChangeDetector detector (presets, *caseManager);
        detector.setSuppressed (c.suppressed);

        caseManager->setParameterFromText (c.index, c.text);
        // Checked before delivery: at this point the detector has only flagged the change, and the
        // name is still unchanged.
        EXPECT_EQ (detector.isMarkPending(), c.expectMark) << c.description;

        DeferredUpdater::deliverAllPending();
        EXPECT_EQ (caseManager->getParameterText (ParameterManager::presetNameIndex), c.expectMark ? "*Double S" : "Double S")
            << c.description;
    }
}

TEST_F (PresetChangeDetectorTest, ManyChangesMakeOneMarkAndNeverASecondStar)
{
    PresetChangeDetector detector (presets, *manager);

    // Ten writes to a watched parameter must merge into one pending mark.
    for (int i = 0; i < 10; ++i)
        manager->setParameterFromText (0, juce::String (i + 1));

    EXPECT_EQ (presetName(), "Double S") << "marked only on the message thread";
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (presetName(), "*Double S");
    EXPECT_EQ (nameChanges.calls, 1);

    // A change made after the mark has landed must not add a second star or rewrite the name
    // again.
    manager->setParameterFromText (0, "-1");
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (presetName(), "*Double S");
    EXPECT_EQ (nameChanges.calls, 1);
}

TEST_F (PresetChangeDetectorTest, AChangeFromAnotherThreadIsMarkedOnTheMessageThread)
{
    PresetChangeDetector detector (presets, *manager);

    // The writer thread is joined before the check, so its write has finished. The rename still
    // happens only in the delivery on this thread.
    std::thread writer ([this] { manager->getParameter (11)->setValue (12.0f, true); });
    writer.join();

    EXPECT_TRUE (detector.isMarkPending());
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (presetName(), "*Double S");
}

TEST_F (PresetChangeDetectorTest, ACancelledMarkNeverArrives)
{
    PresetChangeDetector detector (presets, *manager);

    manager->setParameterFromText (0, "3");
    detector.cancelPendingMark();
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (presetName(), "Double S");
}

TEST_F (PresetChangeDetectorTest, AnEmptyNameBecomesAStar)
{
    manager->setParameterFromText (ParameterManager::presetNameIndex, "");
    PresetChangeDetector detector (presets, *manager);
    // Renames at once, with no delivery needed. An empty name becomes a bare star.
    detector.markPresetModified();
    EXPECT_EQ (presetName(), "*");
}

TEST_F (PresetChangeDetectorTest, ANameParameterThatIsNoTextMarksNothing)
{
    // Index 48 is not text, so the detector has no name parameter to mark, and a write inside the
    // watched range 34..48 must leave both names alone.
    const ContentTypeInfo models { 48, ranges ({ { 34, 48 } }), {} };   // "Processing Quality" is an enumeration
    PresetChangeDetector detector (models, *manager);
    EXPECT_EQ (detector.getNameParameter(), nullptr);

    const auto quality = manager->getParameterText (48);
    manager->setParameterFromText (40, "50");
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (manager->getParameterText (48), quality);
    EXPECT_EQ (presetName(), "Double S");
}

TEST_F (PresetChangeDetectorTest, ADestroyedDetectorStopsListening)
{
    {
        // The detector is destroyed while its mark is still pending. The checks below expect that
        // mark never to arrive and later writes to go unnoticed.
        PresetChangeDetector detector (presets, *manager);
        manager->setParameterFromText (0, "3");
    }

    DeferredUpdater::deliverAllPending();
    manager->setParameterFromText (0, "4");
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (presetName(), "Double S");
}
