// The MIDI / automation summary: which parameters it lists, in what order, and its columns.

#include "editor/SummaryWindow.h"
#include "framework/core/PluginAudioProcessor.h"
#include "framework/parameters/MidiControl.h"
#include "tests/framework/core/AdapterTestProduct.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
// Builds a processor with or without a host automation map and checks what the summary window
// lists. It also checks the order of the rows and how the list lays its rows out in columns.
// SummaryRig declares the temporary folder before the processor, so the folder is built first and
// destroyed last, after the processor that uses it. rows() turns each entry into one "name slot
// controller" string, so a whole list can be compared in a single EXPECT_EQ. In those strings -1
// stands for "no slot" or "no controller", as the expected rows show.
struct SummaryRig
{
    explicit SummaryRig (bool hostAutomationMap)
    {
        adapter_test::Options options;
        options.hostAutomationMap = hostAutomationMap;
        processor = adapter_test::createProcessor (scratch, options);
    }

    adapter_test::Product& product() const  { return adapter_test::productOf (*processor); }

    TestSupport::TemporaryFolder scratch;
    std::unique_ptr<PluginAudioProcessor> processor;
};

juce::StringArray rows (const HostAutomationWindow& window)
{
    juce::StringArray result;

    // Entries are read in the window's own order, so comparing the joined strings checks the
    // sorting as well as the contents.
    for (const auto& e : window.getEntries())
        result.add (e.name + " " + juce::String (e.hostSlot) + " " + juce::String (e.controller));

    return result;
}
} // namespace

TEST (SummaryWindow, ListsSlotsFirstThenControllersAndLeavesOutTheRest)
{
    SummaryRig rig (true);
    auto& product = rig.product();

    // Clear whatever the set-up assigned, then: slot and controller, controller only (two), slot only.
    for (int slot = 0; slot < product.getNumHostSlots(); ++slot)
        if (auto* p = product.getHostSlotParameter (slot))
            product.unassignHostSlot (p);

    // Parameter 0 gets slot index 3 and controller 12. Because it has a slot, it belongs to the
    // slot group, and it shows there as slot 4.
    product.assignHostSlot (3, &product.parameter (0), false);
    product.getMidiControl().assign (&product.parameter (0), 12);
    product.getMidiControl().assign (&product.parameter (1), 40);
    product.getMidiControl().assign (&product.parameter (2), 7);
    product.assignHostSlot (1, &product.parameter (3), false);

    HostAutomationWindow window (product);
    const auto name = [&] (int i) { return product.parameter (i).getName(); };

    // The map counts slots from 1.
    const juce::String expected[] { name (3) + " 2 -1", name (0) + " 4 12", name (2) + " -1 7", name (1) + " -1 40" };
    // Slot rows are ordered by slot (2 before 4) and controller-only rows by controller number (7
    // before 40). Neither group follows parameter index or the order of assignment, and parameters
    // with neither a slot nor a controller get no row.
    EXPECT_EQ (rows (window), juce::StringArray (expected, 4));

    // Without a host automation map the rig still lists controller rows. Its single row carries
    // slot -1 and controller 9.
    SummaryRig midiOnly (false);
    midiOnly.product().getMidiControl().assign (&midiOnly.product().parameter (1), 9);
    HostAutomationWindow midiWindow (midiOnly.product());
    EXPECT_EQ (rows (midiWindow), juce::StringArray (midiOnly.product().parameter (1).getName() + " -1 9"));

    // Sized before rendering so the picture written next has a fixed 500 by 300 area; the test
    // checks nothing in the file.
    window.setSize (500, 300);
    gui_test::writePng (gui_test::render (window), juce::File ("/tmp/vornaxel-summary.png"));
}

TEST (SummaryWindow, ColumnsFollowTheHeightAndATinyListStillHasOneRow)
{
    SummaryRig rig (false);
    auto& product = rig.product();
    auto& manager = product.getParameterManager();

    // Assigns controllers 1, 2, 3 and so on to at most the first 25 parameters. Indices where
    // getParameterAt returns null are skipped and get no controller.
    for (int i = 0; i < juce::jmin (25, manager.getNumParameters()); ++i)
        if (auto* p = manager.getParameterAt (i))
            product.getMidiControl().assign (p, i + 1);

    HostAutomationWindow window (product);
    const auto n = window.getEntries().size();   // the parameters that take a controller
    // With n of at least 3 the expected widths of the cases differ. For example, n = 3 gives 300
    // for the 210-high case but 900 for the 12-high one.
    ASSERT_GE (n, 3);
    auto& container = window.getContainer();

    struct Case { int containerHeight, expectedWidth; };

    // 210 high: a viewport of 205, ten rows; a 12-pixel container: still one row per column.
    for (const auto& c : { Case { 210, 300 * ((n + 9) / 10) }, Case { 12, 300 * n }, Case { 0, 300 * n } })
    {
        // Only the height changes between cases; each column of the list is 300 pixels wide. (n +
        // 9) / 10 rounds up, so n = 25 at ten rows per column gives 3 columns, which is 900
        // pixels.
        container.setSize (600, c.containerHeight);
        // The height is streamed into the failure message so a failing case can be told apart.
        EXPECT_EQ (container.getList().getWidth(), c.expectedWidth) << c.containerHeight;
        juce::ignoreUnused (gui_test::render (container));
    }

    // Height 0 still gives one row, the same floor that makes the 12- and 0-high cases one row per
    // column; 200 gives ten.
    EXPECT_EQ (HostAutomationWindow::rowsFor (0), 1);
    EXPECT_EQ (HostAutomationWindow::rowsFor (200), 10);
}
