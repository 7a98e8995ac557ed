/*
 * Tests ResultsList, the column-wise list of preset rows, through ListRig, which pairs the list
 * with an info pane and a folder of preset files behind a source. Changes to the folder reach the
 * list only when the test calls rig.search(); until then rows keep what they showed and must not
 * touch records that went. Actions needing confirmation are split into steps: askRename or
 * askDelete opens the prompt, answerRename or answerDelete answers it, and for deletes
 * deleteSelected does the work afterwards. The tests cover selection by mouse and keys, layout
 * into columns of 20-pixel rows, rename, delete, pins and favourites, drag-out, painting and
 * fallback glyphs.
 */
#include "framework/content/FileNames.h"
#include "tests/browser/ResultsTestRig.h"
#include "tests/gui/FallbackFaces.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/LongFileNames.h"

using results_test::ListRig;
using results_test::bytesOf;
using results_test::writePreset;

namespace
{
    // commandModifier is JUCE's platform-neutral toggle modifier, Cmd on macOS and Ctrl elsewhere.
    constexpr auto ctrl = juce::ModifierKeys::commandModifier;
    constexpr auto shift = juce::ModifierKeys::shiftModifier;

    // Matches the rig's names "Item 0" to "Item 9", which also sort into row order.
    juce::String itemName (int i)  { return "Item " + juce::String (i); }
}

TEST (ResultsList, SelectionByClicksAndKeys)
{
    ListRig rig ({ "Item 0", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6", "Item 7", "Item 8", "Item 9" });
    // With ten items the rig's height gives four rows per column, so Right and Left move by four.
    ASSERT_EQ (rig.list.getRowsPerColumn(), 4);

    // index is the item clicked for mouse actions and is ignored by key actions, which give 0;
    // selected lists item indices separated by spaces; current is the index expected to be
    // current.
    struct Step { const char* action; int index; const char* selected; int current; };

    // Columns of four: 0-3, 4-7, 8-9.
    const Step steps[] = {
        { "click", 2, "2", 2 },
        { "ctrl", 5, "2 5", 5 },
        { "ctrl", 2, "5", 5 },
        { "ctrl", 5, "5", 5 },           // the only selected item stays selected
        { "shift", 8, "5 6 7 8", 8 },
        { "shift", 3, "3 4 5", 3 },      // the anchor stays on 5
        { "down", 0, "4", 4 },           // from the range end
        { "shift down", 0, "4 5", 5 },
        { "ctrl a", 0, "0 1 2 3 4 5 6 7 8 9", 5 },
        { "hold", 7, "0 1 2 3 4 5 6 7 8 9", 5 },   // a press inside a multi-selection keeps it
        { "release", 7, "7", 7 },        // the release without a drag reduces it
        { "click", 0, "0", 0 },
        { "up", 0, "0", 0 },
        { "click", 1, "1", 1 },
        { "right", 0, "5", 5 },
        { "right", 0, "9", 9 },
        { "right", 0, "9", 9 },          // clamped to the last item
        { "shift right", 0, "9", 9 },    // past the last column: nothing
        { "left", 0, "5", 5 },
        { "left", 0, "1", 1 },
        { "left", 0, "1", 1 },           // the first column: nothing
    };

    for (const auto& step : steps)
    {
        const juce::String action (step.action);
        const auto name = itemName (step.index);

        // "hold" presses without releasing, so a press inside a multi-selection can be checked
        // before the release reduces the selection to the pressed row.
        if (action == "click")              rig.press (name);
        else if (action == "ctrl")          rig.press (name, ctrl);
        else if (action == "shift")         rig.press (name, shift);
        else if (action == "hold")          rig.press (name, {}, false);
        else if (action == "release")       rig.row (name).mouseUp (browser_test::mouseAt (rig.row (name), { 10, 10 }));
        else if (action == "down")          rig.key (juce::KeyPress::downKey);
        else if (action == "shift down")    rig.key (juce::KeyPress::downKey, shift);
        else if (action == "up")            rig.key (juce::KeyPress::upKey);
        else if (action == "right")         rig.key (juce::KeyPress::rightKey);
        else if (action == "shift right")   rig.key (juce::KeyPress::rightKey, shift);
        else if (action == "left")          rig.key (juce::KeyPress::leftKey);
        else if (action == "ctrl a")        rig.key ('a', ctrl);

        juce::StringArray expected;

        // The expected names are built from the step's indices and compared with the list's keys
        // joined by "|".
        for (const auto& index : juce::StringArray::fromTokens (step.selected, " ", {}))
            expected.add (itemName (index.getIntValue()));

        // Labels each failure with its step, since many steps share one loop.
        const auto where = juce::String (step.action) + " " + juce::String (step.index);
        EXPECT_EQ (ListRig::names (rig.list.getSelectedKeys()), expected.joinIntoString ("|")) << where;
        EXPECT_EQ (rig.list.getCurrentKey().name, itemName (step.current)) << where;

        // The pane shows the current item and the selection; the rows are marked.
        EXPECT_EQ (rig.info.getCurrentItem().name, itemName (step.current)) << where;
        EXPECT_EQ (rig.info.getNumItems(), expected.size()) << where;

        // Each row's selected mark must agree with the expected set, not just the list's keys.
        for (int i = 0; i < rig.list.getNumRows(); ++i)
            EXPECT_EQ (rig.list.getRow (i)->isSelected(), expected.contains (rig.list.getRow (i)->getKey().name)) << where;
    }

    // A right-click on a selected row keeps the selection; on another row it selects only that.
    rig.press (itemName (3), shift);
    // After the last step the current item is 1, so the shift-press on 3 selects 1 to 3 and row 2
    // lies inside it.
    const auto before = ListRig::names (rig.list.getSelectedKeys());
    rig.list.getRow (2)->mouseDown (browser_test::mouseAt (*rig.list.getRow (2), { 10, 10 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (ListRig::names (rig.list.getSelectedKeys()), before);
    // Row 8 is outside the selection, so the right-click replaces the selection with it.
    rig.list.getRow (8)->mouseDown (browser_test::mouseAt (*rig.list.getRow (8), { 10, 10 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (ListRig::names (rig.list.getSelectedKeys()), itemName (8));
}

TEST (ResultsList, SelectionSurvivesARefreshThatRemovesAnItem)
{
    // Bass and Lead are selected, with Lead current, before the folder changes underneath.
    ListRig rig ({ "Bass", "Keys", "Lead", "Pad" });
    rig.press ("Bass");
    rig.press ("Lead", ctrl);

    // Outside the plug-in "Lead" goes and "Choir" comes; the source drops the record at once.
    rig.f.presetFile ("Lead").deleteFile();
    writePreset (rig.f.presetFile ("Choir"));
    // After this refresh the source no longer has "Lead", though the list still shows it.
    rig.f.source().refresh (true);

    // Until the browser hands over the new results the rows keep what they showed, and nothing
    // reaches for the record that went.
    (void) browser_test::renderOnWhite (rig.list);
    // Refreshing the stale row must not touch the removed record.
    rig.row ("Lead").refresh();
    // Only Bass still resolves to a record, and the current item is null because the current was
    // Lead.
    EXPECT_EQ (rig.list.getSelectedItems().size(), 1);
    EXPECT_EQ (rig.list.getCurrentItem(), nullptr);
    // Pinning the stale selection pins Bass and skips the missing Lead.
    rig.list.menuItemChosen (ResultsList::menuPin, rig.list.getCurrentKey(), rig.list.getSelectedKeys());
    EXPECT_TRUE (rig.f.source().findItem ("Bass")->pinned);

    // The new results add Choir, keep Bass selected, and drop the current key because Lead is
    // gone.
    rig.search();
    EXPECT_EQ (ListRig::names (rig.list.getShownKeys()), "Bass|Choir|Keys|Pad");
    EXPECT_EQ (ListRig::names (rig.list.getSelectedKeys()), "Bass");
    EXPECT_TRUE (rig.list.getCurrentKey().isEmpty());
    EXPECT_TRUE (rig.list.getRow (0)->isSelected());
    EXPECT_FALSE (rig.list.getRow (1)->isSelected());
}

TEST (ResultsList, RowsFillColumnsAtAnyHeight)
{
    ListRig rig ({});

    // Forty-five items, so the column counts below are ceilings: 45 rows over 10 per column give 5
    // columns.
    for (int i = 0; i < 45; ++i)
        writePreset (rig.f.presetFile (itemName (i)));

    rig.f.source().refresh (true);
    rig.search();

    // rowsPerColumn is the container height divided by the 20-pixel row height, at least 1: 219
    // gives 10, 40 gives 2, 10 gives 1; width is the column count times 200, so 23 columns give
    // 4600.
    struct Case { int containerHeight, rowsPerColumn, width; };

    // Lower than one row, each row takes a column of its own.
    for (const auto& c : { Case { 200, 10, 1000 }, Case { 219, 10, 1000 }, Case { 40, 2, 4600 }, Case { 10, 1, 9000 } })
    {
        // The list's height is the container height plus 4 and the scroll bar's thickness.
        rig.list.setBounds (0, 0, 420, 4 + rig.list.getViewport().getScrollBarThickness() + c.containerHeight);
        EXPECT_EQ (rig.list.getContainer().getHeight(), c.containerHeight);
        EXPECT_EQ (rig.list.getRowsPerColumn(), c.rowsPerColumn);
        EXPECT_EQ (rig.list.getContainer().getWidth(), c.width);

        const auto* last = rig.list.getRow (44);
        // Row 44 with 10 rows per column sits in column 4, row 4, at (800, 80).
        EXPECT_EQ (last->getBounds(), juce::Rectangle<int> ((44 / c.rowsPerColumn) * 200, (44 % c.rowsPerColumn) * 20, 200, 20));
        (void) browser_test::renderOnWhite (rig.list);
    }

    // A list with no room at all lays out nothing and draws nothing wrong.
    rig.list.setBounds (0, 0, 3, 3);
    // Setting items into a 3 by 3 list must lay out and draw without fault.
    rig.list.setItems (rig.f.source().getAllItems());
    (void) browser_test::renderOnWhite (rig.list);
}

TEST (ResultsList, RenameLeavesExactlyTheNewFileAndMovesItsMarks)
{
    ListRig rig ({ "Bass", "Lead", "Pad" });
    rig.press ("Lead");
    rig.list.menuItemChosen (ResultsList::menuPin, rig.list.getCurrentKey(), rig.list.getSelectedKeys());
    rig.list.menuItemChosen (ResultsList::menuSetFavourite, rig.list.getCurrentKey(), rig.list.getSelectedKeys());
    // The new file must hold exactly these bytes after the rename.
    const auto leadBytes = bytesOf (rig.f.presetFile ("Lead"));

    rig.list.askRename (rig.list.getCurrentItem());
    rig.answerRename ("Warm Lead");
    // Delivers pending deferred updates so the side files and marks are settled before the checks.
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (rig.f.filesInFolder(), "Bass.vxprs|Pad.vxprs|Warm Lead.vxprs");
    EXPECT_EQ (bytesOf (rig.f.presetFile ("Warm Lead")), leadBytes);

    auto& source = rig.f.source();
    EXPECT_EQ (source.pinned.getNames(), juce::StringArray ("Warm Lead"));
    EXPECT_EQ (source.favourites.getNames(), juce::StringArray ("Warm Lead"));
    EXPECT_TRUE (source.favourites.getFile().loadFileAsString().contains ("Warm Lead"));
    // The favourites file must drop the quoted old name, not just add the new one.
    EXPECT_FALSE (source.favourites.getFile().loadFileAsString().contains ("\"Lead\""));

    // The list, its selection and the pane follow; the browser hears the old name.
    EXPECT_EQ (ListRig::names (rig.list.getShownKeys()), "Bass|Pad|Warm Lead");
    EXPECT_EQ (ListRig::names (rig.list.getSelectedKeys()), "Warm Lead");
    EXPECT_EQ (rig.list.getCurrentItem(), source.findExactItem ("Warm Lead"));
    EXPECT_EQ (rig.info.getCurrentItem().name, "Warm Lead");
    // The browser is told the old name once.
    EXPECT_EQ (rig.renamedFrom, juce::StringArray ("Lead"));

    // A record that went while the prompt was open is left alone.
    rig.list.askRename (rig.list.getCurrentItem());
    // The record, and with it its file, goes while the prompt is open; the folder afterwards shows
    // no "Ghost" file and nothing else renamed.
    ASSERT_TRUE (source.removeItem ("Warm Lead"));
    rig.answerRename ("Ghost");
    EXPECT_EQ (rig.f.filesInFolder(), "Bass.vxprs|Pad.vxprs");
}

TEST (ResultsList, ARenameToANameLongerThanItsFileNameMayBeIsRefusedSayingByHowMuch)
{
    ListRig rig ({ "Lead" });
    const auto limit = FileNames::maxFileNameBytes (rig.f.folder());
    ASSERT_GT (limit, 0);
    // atLimit is a name whose file name with the source's extension fills the limit, so adding "x"
    // overshoots by one byte.
    const auto atLimit = TestSupport::nameFilling (limit, rig.f.source().getExtension());

    rig.press ("Lead");
    rig.list.askRename (rig.list.getCurrentItem());
    rig.answerRename (atLimit + "x");

    // OK is off: the prompt stays, says why, and nothing is renamed.
    auto* prompt = rig.list.getRenameWindow();
    ASSERT_NE (prompt, nullptr);
    EXPECT_FALSE (prompt->getDefaultButton()->isEnabled());
    // The warning names the overshoot, here 1 byte, against the limit.
    EXPECT_EQ (prompt->getWarningLabel().getText(), TestSupport::tooLongByBytes (1, limit));
    EXPECT_EQ (rig.f.filesInFolder(), "Lead.vxprs");

    // The name at the limit is accepted: the prompt closes and the file is renamed.
    rig.answerRename (atLimit);
    EXPECT_EQ (rig.list.getRenameWindow(), nullptr);
    EXPECT_EQ (rig.f.filesInFolder(), rig.f.presetFile (atLimit).getFileName());

    // The source itself refuses the longer name, whoever asks.
    EXPECT_FALSE (rig.f.source().renameItem (atLimit, atLimit + "x"));
    EXPECT_EQ (rig.f.filesInFolder(), rig.f.presetFile (atLimit).getFileName());
}

TEST (ResultsList, DeletesExactlyTheItemsItsQuestionShows)
{
    // fromPane picks the pane's delete button over the Delete key; editView is whether the rows
    // switch to the pane's items while the question is open.
    struct Case { const char* name; const char* search; bool fromPane, editView; const char* remaining; };

    const Case cases[] = {
        // Two items selected among the results of a search, deleted from the list.
        { "list", "Bass", false, false, "Lead 1.vxprs|Lead 2.vxprs|Pad.vxprs" },
        // The same from the pane's button.
        { "pane", "Bass", true, false, "Lead 1.vxprs|Lead 2.vxprs|Pad.vxprs" },
        // A narrower search after the selection: the list selects one shown item while the pane
        // still holds two; its question is about those two, and the rows show them.
        { "pane after a narrower search", "Bass 2", true, true, "Lead 1.vxprs|Lead 2.vxprs|Pad.vxprs" },
        { "list after a narrower search", "Bass 2", false, false, "Bass 1.vxprs|Lead 1.vxprs|Lead 2.vxprs|Pad.vxprs" },
    };

    for (const auto& c : cases)
    {
        ListRig rig ({ "Bass 1", "Bass 2", "Lead 1", "Lead 2", "Pad" });
        auto confirmed = 0;
        // Counts confirmations; each case must confirm exactly once.
        rig.list.onDeleteConfirmed = [&] { ++confirmed; };
        rig.search ("Bass");
        rig.press ("Bass 1");
        rig.press ("Bass 2", ctrl);
        // Searching "Bass 2" after selecting both Bass items leaves the list showing one of them
        // while the pane still holds two; deleting from the pane removes both, deleting from the
        // list removes only the shown one.
        rig.search (c.search);

        if (c.fromPane)
            rig.info.deleteButton.triggerClick();
        else
            rig.key (juce::KeyPress::deleteKey);

        // Lets the question open before its state is checked.
        dialog_test::runMessages();

        // While the question is open the rows show what it is about.
        EXPECT_EQ (rig.list.isEditView(), c.editView) << c.name;

        rig.answerDelete (true);
        EXPECT_EQ (confirmed, 1) << c.name;
        // The confirmed answer alone deletes nothing; this call does the deletion.
        rig.list.deleteSelected();

        EXPECT_EQ (rig.f.filesInFolder(), c.remaining) << c.name;
        EXPECT_FALSE (rig.list.isEditView()) << c.name;
        EXPECT_FALSE (rig.info.hasCurrentItem()) << c.name;
    }

    // Cancel deletes nothing and leaves the edit view; a later job finds nothing to delete.
    ListRig rig ({ "Bass 1", "Bass 2", "Pad" });
    rig.press ("Bass 1");
    rig.press ("Bass 2", ctrl);
    rig.search ("Bass 2");
    rig.info.deleteButton.triggerClick();
    dialog_test::runMessages();
    EXPECT_TRUE (rig.list.isEditView());
    rig.answerDelete (false);
    EXPECT_FALSE (rig.list.isEditView());
    // After a cancel the selection job has nothing left to delete and reports 0.
    EXPECT_EQ (rig.list.deleteSelected(), 0);
    EXPECT_EQ (rig.f.filesInFolder(), "Bass 1.vxprs|Bass 2.vxprs|Pad.vxprs");
}

TEST (ResultsList, AfterADeletionTheNextResultsMakeTheItemInItsPlaceCurrent)
{
    ListRig rig ({ "Item 0", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6", "Item 7", "Item 8", "Item 9" });
    rig.press (itemName (2));
    rig.press (itemName (3), ctrl);
    rig.list.askDelete();
    rig.answerDelete (true);
    // Both selected files go; the next results then make the item in their place, Item 4, current
    // with nothing selected.
    EXPECT_EQ (rig.list.deleteSelected(), 2);

    rig.search();
    EXPECT_EQ (rig.list.getCurrentKey().name, itemName (4));
    EXPECT_TRUE (rig.list.getSelectedKeys().isEmpty());
}

TEST (ResultsList, CaseOnlyPairActsOnTheRightFile)
{
    // Two items differing only in case; each step must act on "pad" and leave the bytes of "Pad"
    // unchanged.
    ListRig rig ({ "Pad|author=\"upper\" tags=\"Warm\"", "pad|author=\"lower\" tags=\"Warm\"" });
    const auto upper = rig.f.presetFile ("Pad");
    const auto upperBytes = bytesOf (upper);
    FilterDesign design;
    design.addGroup ("Character", { "Warm", "Dark" }, false);
    rig.info.setTagDesign (design);

    rig.press ("pad");
    ASSERT_EQ (rig.list.getCurrentItem()->info.author, "lower");

    // Tags and author of "pad" only.
    rig.info.tagsHeader.editButton.triggerClick();
    dialog_test::runMessages();
    auto* dark = rig.info.tagEditor.findGroupComp ("Character")->findTagButton ("Dark");
    // A mouse-up on the Dark tag button toggles it on for "pad", which already has Warm.
    dark->mouseUp (browser_test::mouseAt (*dark, { 3, 3 }));
    rig.info.tagsHeader.okButton.triggerClick();
    rig.info.authorHeader.editButton.triggerClick();
    dialog_test::runMessages();
    rig.info.authorEditor.setText ("someone", true);
    rig.info.authorHeader.okButton.triggerClick();
    dialog_test::runMessages();
    // Re-reads the files so the checks see what was written, not what is cached.
    rig.f.source().refresh (true);
    EXPECT_EQ (rig.f.source().findExactItem ("pad")->info.author, "someone");
    EXPECT_EQ (rig.f.source().findExactItem ("pad")->info.tags, juce::StringArray ("Warm", "Dark"));
    EXPECT_EQ (bytesOf (upper), upperBytes);

    // Pinned, renamed and deleted: "Pad" is never touched.
    rig.search();
    rig.press ("pad");
    rig.list.menuItemChosen (ResultsList::menuPin, rig.list.getCurrentKey(), rig.list.getSelectedKeys());
    EXPECT_EQ (rig.f.source().pinned.getNames(), juce::StringArray ("pad"));
    rig.list.askRename (rig.list.getCurrentItem());
    rig.answerRename ("pad two");
    EXPECT_EQ (rig.f.filesInFolder(), "Pad.vxprs|pad two.vxprs");
    EXPECT_EQ (rig.f.source().pinned.getNames(), juce::StringArray ("pad two"));
    EXPECT_EQ (bytesOf (upper), upperBytes);

    rig.list.askDelete();
    rig.answerDelete (true);
    EXPECT_EQ (rig.list.deleteSelected(), 1);
    EXPECT_EQ (rig.f.filesInFolder(), "Pad.vxprs");
    EXPECT_EQ (bytesOf (upper), upperBytes);

    // Asked again, the job finds no "pad" and leaves "Pad" alone.
    ContentItem gone { &rig.f.source(), "pad", {}, false, false, 0 };
    rig.list.selectItem (&gone, true, false);
    rig.list.askDelete();
    rig.answerDelete (true);
    EXPECT_EQ (rig.list.deleteSelected(), 0);
    EXPECT_EQ (bytesOf (upper), upperBytes);
}

TEST (ResultsList, MenuOffersWhatTheSelectionAllows)
{
    GUI_TEST_NEEDS_DISPLAY();
    ListRig rig ({ "Bass", "Lead" });
    // Lists each non-separator menu entry, adding " (off)" to disabled ones, so enabled state is
    // checked together with the text.
    const auto describe = [&rig] (const juce::String& rowName)
    {
        juce::StringArray entries;
        const auto menu = rig.list.createContextMenu (rig.row (rowName));

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                entries.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));

        return entries.joinIntoString ("|").toStdString();
    };

    // With nothing selected, the right-clicked row alone is offered rename and delete; pins and
    // favourites are off.
    EXPECT_EQ (describe ("Bass"), "Select All|Rename|Delete|Pin (off)|Unpin (off)|Set favorite (off)|Clear favorite (off)");
    rig.press ("Bass");
    rig.press ("Lead", ctrl);
    // With two selected, Rename is off and Delete becomes "Delete items".
    EXPECT_EQ (describe ("Bass"), "Select All|Rename (off)|Delete items|Pin|Unpin|Set favorite|Clear favorite");

    // The menu's row outlives new results until the menu answers.
    auto& bass = rig.row ("Bass");
    bass.mouseUp (browser_test::mouseAt (bass, { 10, 10 }, juce::ModifierKeys::rightButtonModifier));
    // Watches the row the menu was opened on: new results must not delete it while the menu is
    // open, and it must go once the menu is dismissed and messages run.
    const juce::Component::SafePointer<ResultsList::Item> target (&bass);
    rig.search();
    EXPECT_NE (target.getComponent(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    dialog_test::runMessages();
    EXPECT_EQ (target.getComponent(), nullptr);

    // Favourites from the menu reach the side file; pins the source's state.
    rig.list.menuItemChosen (ResultsList::menuSetFavourite, {}, rig.list.getSelectedKeys());
    rig.list.menuItemChosen (ResultsList::menuPin, {}, rig.list.getSelectedKeys());
    // Delivers pending deferred updates so the favourites side file holds both names before the
    // check.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (rig.f.source().favourites.getNames(), juce::StringArray ("Bass", "Lead"));
    EXPECT_TRUE (rig.row ("Lead").pinButton.isVisible());
    rig.list.menuItemChosen (ResultsList::menuUnpin, {}, rig.list.getSelectedKeys());
    EXPECT_FALSE (rig.f.source().findItem ("Lead")->pinned);
}

TEST (ResultsList, DragsTheSelectionOutAsFiles)
{
    ListRig rig ({ "A1", "A2", "A3", "A4", "A5", "A6", "A7", "B" });
    rig.press ("A1");
    // The shift-press from A1 selects A1 to A7, seven of the eight.
    rig.press ("A7", shift);

    // Five names and a line for the rest, each a row high.
    const auto image = rig.list.createDragImage (1.0f);
    // Seven items give five name rows and one line for the remaining two, so six rows high.
    EXPECT_EQ (image.getHeight(), 6 * ResultsList::rowHeight);
    EXPECT_GE (image.getWidth(), 200);

    // Each selected preset is copied into the owner's export folder, one file per item, with the
    // same content.
    const auto files = rig.list.exportSelection();
    ASSERT_EQ (files.size(), 7);
    EXPECT_TRUE (juce::File (files[0]).isAChildOf (rig.owner.exportFolder));
    EXPECT_EQ (juce::File (files[0]).loadFileAsString(), rig.f.presetFile ("A1").loadFileAsString());

    juce::StringArray dropped;
    bool canMove = true;
    EXPECT_TRUE (rig.list.shouldDropFilesWhenDraggedExternally ({ juce::var(), nullptr, {} }, dropped, canMove));
    EXPECT_EQ (dropped, files);
    // The drop offers the exported copies and clears canMove, so the target must copy, not move.
    EXPECT_FALSE (canMove);
}

TEST (ResultsList, DrawsRowsInColumnsWithTheirMarks)
{
    ListRig rig ({ "Analog Tape|tags=\"Tape|Warm\" author=\"Studio\"", "Ambient Wash|tags=\"Ambient\"",
                   "Bright Slap|tags=\"Slapback|Bright\"", "Dark Dub|tags=\"Dark\"", "Lo-Fi Cassette|tags=\"Lo-Fi|Tape\"",
                   "Ping Pong Eighths|tags=\"Ping-Pong|Rhythmic\"", "Rhythmic Dots", "Space Echo|tags=\"Tape|Ambient\"",
                   "Tight Doubler", "Vocal Plate|tags=\"Warm\" author=\"Someone\" desc=\"Short and smooth.\"" }, 5);
    // Two groups for the pane's tag editor; items with no tags or with tags outside these groups
    // still draw.
    FilterDesign design;
    design.addGroup ("Character", { "Warm", "Dark", "Bright", "Lo-Fi" }, false);
    design.addGroup ("Type", { "Tape", "Slapback", "Ping-Pong", "Ambient", "Rhythmic" }, false);
    rig.info.setTagDesign (design);

    rig.press ("Bright Slap");
    rig.list.menuItemChosen (ResultsList::menuPin, {}, rig.list.getSelectedKeys());
    rig.press ("Dark Dub");
    rig.list.menuItemChosen (ResultsList::menuSetFavourite, {}, rig.list.getSelectedKeys());
    rig.press ("Analog Tape");
    rig.press ("Space Echo", ctrl);
    rig.press ("Vocal Plate", ctrl);

    // Painted at a fixed size and saved as an image for inspection; the pixel checks below read
    // this image.
    juce::Image image (juce::Image::ARGB, 680, 260, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        rig.layer.paintEntireComponent (g, true);
    }
    dialog_test::savePng (image, "vornaxel-results-and-info.png");

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    const auto at = [&rig] (const juce::String& name, juce::Point<int> p) { return rig.layer.getLocalPoint (&rig.row (name), p); };
    const auto selected = at ("Space Echo", { 2, 2 });
    const auto plain = at ("Tight Doubler", { 2, 2 });
    // Compares a pixel two in from each row's corner: the selected row against the theme colour,
    // the unselected one against the white fill.
    EXPECT_EQ (image.getPixelAt (selected.x, selected.y), theme->getColour (30));
    EXPECT_EQ (image.getPixelAt (plain.x, plain.y), juce::Colours::white);

    // The marks show without the mouse; the second column starts at the column width.
    EXPECT_TRUE (rig.row ("Bright Slap").pinButton.isVisible());
    EXPECT_TRUE (rig.row ("Dark Dub").favouriteButton.isVisible());
    EXPECT_FALSE (rig.row ("Tight Doubler").pinButton.isVisible());
    // In name order "Ping Pong Eighths" is the sixth item, so starting at columnWidth means the
    // first column holds five rows.
    EXPECT_EQ (rig.row ("Ping Pong Eighths").getX(), rig.list.columnWidth);
    // The pane shows the last item clicked and counts the other two selected.
    EXPECT_EQ (rig.info.moreLabel.getText(), "+ 2 more");
    EXPECT_EQ (rig.info.nameText.getText(), "Vocal Plate");

    // Editing the tags: the rows show the pane's items on orange, the header OK and Cancel.
    rig.info.tagsHeader.editButton.triggerClick();
    dialog_test::runMessages();
    // In edit view the list shows only the pane's three items.
    rig.list.setEditView (true);
    EXPECT_TRUE (rig.info.tagsHeader.okButton.isVisible());
    EXPECT_EQ (ListRig::names (rig.list.getSelectedKeys()), "Analog Tape|Space Echo|Vocal Plate");
    EXPECT_EQ (rig.list.getNumRows(), 3);
    dialog_test::savePng (browser_test::renderOnWhite (rig.layer), "vornaxel-results-editing.png");
}

TEST (ResultsList, NamesInAScriptTheFaceLacksAreDrawnWithRealGlyphs)
{
    SKIP_WITHOUT_CJK_FACE();
    using namespace fallback_faces;
    // Two six-character names from different places in a script the default face lacks.
    const auto first = ideographs (firstIdeograph, 6), second = ideographs (secondIdeograph, 6);
    ListRig rig ({});

    for (const auto& name : { first, second })
        writePreset (rig.f.presetFile (name));

    rig.f.source().refresh (true);
    rig.search();

    // If the fallback failed, both names would draw as the same missing-glyph boxes and the images
    // would match.
    EXPECT_FALSE (sameImages (gui_test::renderOnWhite (rig.row (first)), gui_test::renderOnWhite (rig.row (second))));
}
