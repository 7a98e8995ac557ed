/*
 * Tests of the full ContentBrowser over a fixture's user presets. They cover search combining
 * text, marks, tag filters and sources; the tag model and tag renames; selecting while open and
 * what Cancel restores; keys and focus; the view state; layout and splitters; and choosing a
 * samples folder. Many tests make a write fail with FullDisk or LockedFolder and then pump
 * runMessages and DeferredUpdater several times. They then check that the disk, the in-memory
 * model and the shown text all keep the stored state, and that one alert names the file.
 * BrowserRig is the common host, and closes records each onClose call.
 */
#include "browser/ContentBrowser.h"
#include "framework/content/UserPathContent.h"
#include "tests/browser/ResultsTestRig.h"
#include "tests/support/FolderContents.h"
#include "tests/support/FullDisk.h"
#include "tests/support/LockedFolder.h"

#include "framework/core/SafeXml.h"

#include <optional>
#include <unistd.h>

namespace
{
    /** A preset browser over a product's user presets, hosted in an editor's pop-up layer that
        sits on the desktop (the browser only closes while it is showing). */
    struct BrowserRig
    {
        // Each entry is "name|attributes": "Amber|tags=\"Warm\"" writes Amber with tags="Warm". An
        // entry without "|" gives the whole text as the name and empty attributes, because
        // fromFirstOccurrenceOf returns an empty string when the mark is absent.
        explicit BrowserRig (std::initializer_list<const char*> presets)
        {
            editor_test::ignoreXErrors();

            for (const juce::String entry : presets)
                results_test::writePreset (f.presetFile (entry.upToFirstOccurrenceOf ("|", false, false)),
                                           entry.fromFirstOccurrenceOf ("|", false, false));

            f.source().refresh (true);
            layer.setSize (1000, 700);
            layer.setVisible (true);
            layer.addToDesktop (0);
            // The browser is added hidden, with addChildComponent, so only open() shows it.
            browser = std::make_unique<ContentBrowser> (*f.product, 0, "main", "preset", "presets");
            layer.addChildComponent (*browser);
            browser->setBounds (0, 0, 960, 640);
            // Each close appends its accepted flag. Tests compare the whole sequence, e.g. {
            // false, true }.
            browser->onClose = [this] (ContentBrowser&, bool accepted) { closes.add (accepted); };
            dialog_test::runMessages();
        }

        // Open menus are dismissed before the browser is destroyed so none refers to it. Messages
        // are then pumped so deferred work finishes while the fixture still exists.
        ~BrowserRig()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            browser.reset();
            dialog_test::runMessages();
        }

        [[nodiscard]] juce::String shown() const
        {
            return results_test::ListRig::names (browser->resultsList.getShownKeys());
        }

        [[nodiscard]] juce::String current() const  { return browser->resultsList.getCurrentKey().name; }

        // Returns false when no item has that exact name. Otherwise the list selects the item,
        // which loads it into the product.
        bool select (const juce::String& name)
        {
            auto* item = f.source().findExactItem (name);
            return item != nullptr && browser->resultsList.selectItem (item, true, true);
        }

        content_test::PresetProductFixture f;
        dialog_test::Layer layer;
        std::unique_ptr<ContentBrowser> browser;
        juce::Array<bool> closes;
    };

    // A filter state of one "Style" group, under the name FiltersEditor uses for its state. all
    // switches between matching all of the tags and any of them.
    FilterDesign stateDesign (const juce::StringArray& tags, bool all)
    {
        FilterDesign design;
        design.name = FiltersEditor::stateDesignName;
        design.addGroup ("Style", tags, all);
        return design;
    }
}

TEST (ContentBrowser, SearchCombinesTextMarksTagsAndSources)
{
    BrowserRig rig { "Amber|tags=\"Warm\"", "Basalt|tags=\"Dark\"", "Cobalt|tags=\"Warm|Dark\"", "Dune" };
    auto& source = rig.f.source();
    // Basalt is pinned and Cobalt made a favourite. refresh(false) then brings these marks into
    // the items.
    source.pinned.set ("Basalt", true);
    source.favourites.set ("Cobalt", true);
    source.refresh (false);
    dialog_test::runMessages();

    struct Case
    {
        const char* what;
        const char* text;
        bool pinnedOnly, favouritesOnly;
        juce::StringArray tags;
        bool all, filterActive, sourceOn;
        const char* expected;
    };

    // Traced cases: "ALT" matches Basalt and Cobalt because case is ignored. "b" with favourites
    // only leaves Cobalt, since Basalt is not a favourite. Any of Warm and Dark gives Amber,
    // Basalt and Cobalt, but all of them gives only Cobalt. An inactive filter ignores its tags,
    // and with the source off nothing is shown.
    const Case cases[] = {
        { "everything",                "",    false, false, {},                 false, true,  true,  "Amber|Basalt|Cobalt|Dune" },
        { "text, ignoring case",       "ALT", false, false, {},                 false, true,  true,  "Basalt|Cobalt" },
        { "pinned only",               "",    true,  false, {},                 false, true,  true,  "Basalt" },
        { "favourites only",           "",    false, true,  {},                 false, true,  true,  "Cobalt" },
        { "text and favourites",       "b",   false, true,  {},                 false, true,  true,  "Cobalt" },
        { "any of two tags",           "",    false, false, { "Warm", "Dark" }, false, true,  true,  "Amber|Basalt|Cobalt" },
        { "all of two tags",           "",    false, false, { "Warm", "Dark" }, true,  true,  true,  "Cobalt" },
        { "filter switched off",       "",    false, false, { "Warm", "Dark" }, true,  false, true,  "Amber|Basalt|Cobalt|Dune" },
        { "source switched off",       "",    false, false, {},                 false, true,  false, "" },
    };

    auto& b = *rig.browser;

    // Every control is set on each pass, because the browser keeps whatever the case before it
    // left.
    for (const auto& c : cases)
    {
        b.sourcesManager.setSourceActive (&source, c.sourceOn);
        b.pinnedOnlyButton.setToggleState (c.pinnedOnly, juce::dontSendNotification);
        b.favouritesOnlyButton.setToggleState (c.favouritesOnly, juce::dontSendNotification);
        b.filtersEditor.applyState (stateDesign (c.tags, c.all));
        b.filtersEditor.setActive (c.filterActive);
        b.searchInput.setText (c.text, false);
        b.updateResults();
        // The shown names come joined with "|" in list order, as in the expected strings.
        EXPECT_EQ (rig.shown(), c.expected) << c.what;
    }
}

TEST (ContentBrowser, ContentTagsJoinTheGroupModelAndRenamesReachTheItems)
{
    BrowserRig rig { "Amber|tags=\"Warm\"", "Cobalt|tags=\"Warm|Hot\"", "Dune" };
    auto& b = *rig.browser;

    // Tags of no group land in the unnamed group of both panes.
    const auto* unnamed = b.filtersEditor.getShownDesign().findGroup ({});
    ASSERT_NE (unnamed, nullptr);
    EXPECT_EQ (unnamed->tags, (juce::StringArray { "Warm", "Hot" }));
    // The information pane and the filter pane must hold the same group model.
    EXPECT_TRUE (b.itemInfo.getTagDesign() == b.filtersEditor.getShownDesign());

    auto& comp = b.filtersEditor.filterComp;
    ASSERT_TRUE (comp.onTagRenamed);
    // The rename is fired as the tag editor would fire it. Amber's ["Warm"] becomes ["Hot"].
    comp.onTagRenamed (comp, "Warm", "Hot");
    dialog_test::runMessages();

    // An item already carrying the new name keeps its list.
    EXPECT_EQ (rig.f.source().findExactItem ("Amber")->info.tags, (juce::StringArray { "Hot" }));
    EXPECT_EQ (rig.f.source().findExactItem ("Cobalt")->info.tags, (juce::StringArray { "Warm", "Hot" }));
}

TEST (ContentBrowser, SelectingLoadsAndCancelRestoresTheItemAtOpening)
{
    BrowserRig rig { "Amber", "Basalt", "Cobalt" };
    auto& b = *rig.browser;

    // Selecting loads the preset even while the browser is hidden.
    ASSERT_TRUE (rig.select ("Basalt"));
    EXPECT_EQ (rig.f.presetName(), "Basalt");

    // Not an overlay: with no host, the browser opens in place.
    b.open (false, nullptr);
    EXPECT_TRUE (b.isVisible());
    EXPECT_FALSE (b.isOpenedAsOverlay());
    ASSERT_TRUE (rig.select ("Amber"));
    ASSERT_TRUE (rig.select ("Cobalt"));
    EXPECT_EQ (rig.f.presetName(), "Cobalt");

    // A cancel restores Basalt, the item current at opening, and loads it again.
    b.close (false);
    EXPECT_FALSE (b.isVisible());
    EXPECT_EQ (rig.current(), "Basalt");
    EXPECT_EQ (rig.f.presetName(), "Basalt");

    // Accepted keeps the last choice; closing a hidden browser does nothing.
    b.open (false, nullptr);
    ASSERT_TRUE (rig.select ("Amber"));
    b.close (true);
    // The second close finds the browser hidden, so onClose does not fire and closes stays at two
    // entries.
    b.close (false);
    EXPECT_EQ (rig.current(), "Amber");
    EXPECT_EQ (rig.closes, (juce::Array<bool> { false, true }));
}

TEST (ContentBrowser, CancelAfterTheItemAtOpeningWasDeletedKeepsTheCurrentItem)
{
    BrowserRig rig { "Amber", "Basalt", "Cobalt" };
    auto& b = *rig.browser;

    ASSERT_TRUE (rig.select ("Basalt"));
    b.open (true, &rig.layer);
    EXPECT_TRUE (b.isOpenedAsOverlay());
    EXPECT_TRUE (rig.layer.isShown (&b));
    ASSERT_TRUE (rig.select ("Cobalt"));

    // The item current at opening is removed from disk while the browser is open.
    ASSERT_TRUE (rig.f.source().removeItem ("Basalt"));
    rig.f.source().refresh (true);
    dialog_test::runMessages();

    // The item at opening is looked up by source and name: gone, the selection stays.
    b.close (false);
    EXPECT_EQ (rig.current(), "Cobalt");
    EXPECT_EQ (rig.f.presetName(), "Cobalt");
    // The cancel still reports through onClose, as not accepted.
    EXPECT_EQ (rig.closes, (juce::Array<bool> { false }));
}

TEST (ContentBrowser, EscapeAndReturnActOnlyInTheOverlay)
{
    BrowserRig rig { "Amber", "Basalt" };
    auto& b = *rig.browser;
    ASSERT_TRUE (rig.select ("Amber"));

    b.open (false, nullptr);
    // In place, Escape is not consumed.
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    b.close (true);

    // Asked for an overlay with no pop-up layer to show it in: in place.
    juce::Component outside;
    b.open (true, &outside);
    EXPECT_TRUE (b.isVisible());
    EXPECT_FALSE (b.isOpenedAsOverlay());
    b.close (true);

    b.open (true, &rig.layer);
    ASSERT_TRUE (rig.select ("Basalt"));
    // Escape with Shift held still cancels the overlay. Amber, current at this opening, comes
    // back. The closes are the two accepted ones above, then this cancel.
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    dialog_test::runMessages();
    EXPECT_FALSE (b.isVisible());
    EXPECT_EQ (rig.current(), "Amber");
    EXPECT_EQ (rig.closes, (juce::Array<bool> { true, true, false }));
}

TEST (ContentBrowser, EditingAnItemLocksTheRestUntilClosingCancelsTheEdit)
{
    BrowserRig rig { "Amber|author=\"Ann\"", "Basalt" };
    auto& b = *rig.browser;
    ASSERT_TRUE (rig.select ("Amber"));
    b.open (false, nullptr);

    // Before any edit, focus moves between the results list and the search field in both
    // directions.
    ContentBrowser::FocusTraverser traverser (b);
    EXPECT_EQ (traverser.getNextComponent (&b.resultsList), &b.searchInput);
    EXPECT_EQ (traverser.getPreviousComponent (&b.searchInput), &b.resultsList);

    // While the author is being edited, every other control is disabled. Tab from the list then
    // goes to the author field.
    b.itemInfo.enterEditMode (ItemInfo::authorMode);
    b.itemInfo.authorEditor.setText ("Bob", false);

    for (auto* c : std::initializer_list<juce::Component*> { &b.sourcesManager, &b.filtersEditor, &b.resultsList, &b.searchInput,
                                                             &b.pinnedOnlyButton, &b.favouritesOnlyButton })
        EXPECT_FALSE (c->isEnabled());

    EXPECT_EQ (traverser.getNextComponent (&b.resultsList), &b.itemInfo.authorEditor);

    // Closing cancels the edit: the controls are enabled again and the typed "Bob" never reaches
    // the item.
    b.close (false);
    dialog_test::runMessages();
    EXPECT_EQ (b.itemInfo.getEditMode(), ItemInfo::viewMode);
    EXPECT_TRUE (b.resultsList.isEnabled());
    EXPECT_TRUE (b.searchInput.isEnabled());
    EXPECT_EQ (rig.f.source().findExactItem ("Amber")->info.author, "Ann");
}

TEST (ContentBrowser, PreviousAndNextStopAtTheEnds)
{
    BrowserRig rig { "Amber", "Basalt", "Cobalt" };
    auto& b = *rig.browser;

    // Nothing current yet: both take the first shown item.
    EXPECT_TRUE (b.selectNextItem());
    EXPECT_EQ (rig.current(), "Amber");
    // Amber is the first shown item, so there is nothing before it and the selection stays.
    EXPECT_FALSE (b.selectPreviousItem());
    EXPECT_TRUE (b.selectNextItem());
    EXPECT_TRUE (b.selectNextItem());
    EXPECT_EQ (rig.current(), "Cobalt");
    EXPECT_EQ (rig.f.presetName(), "Cobalt");
    // At the last item, next fails and Cobalt stays current.
    EXPECT_FALSE (b.selectNextItem());
    EXPECT_EQ (rig.current(), "Cobalt");
    EXPECT_TRUE (b.selectPreviousItem());
    EXPECT_EQ (rig.current(), "Basalt");

    // The current item filtered out: the first shown one.
    b.searchInput.setText ("mber", false);
    b.updateResults();
    EXPECT_TRUE (b.selectPreviousItem());
    EXPECT_EQ (rig.current(), "Amber");

    // With nothing shown, both directions fail and the current item is kept.
    b.searchInput.setText ("nothing", false);
    b.updateResults();
    EXPECT_FALSE (b.selectNextItem());
    EXPECT_FALSE (b.selectPreviousItem());
    EXPECT_EQ (rig.current(), "Amber");
}

TEST (ContentBrowser, ViewStateRoundTrips)
{
    BrowserRig rig { "Amber|tags=\"Warm\"", "Basalt" };
    auto& b = *rig.browser;
    const auto initial = b.getState();

    // Empty search and an off pinned mark are left out of the tree rather than stored.
    EXPECT_EQ (initial["name"].toString(), "Presets");
    EXPECT_FALSE (initial.hasProperty ("search"));
    EXPECT_FALSE (initial.hasProperty ("pinned"));
    EXPECT_TRUE (initial.getChildWithName ("SourcesManager").isValid());
    EXPECT_TRUE (initial.getChildWithName ("FiltersEditor").isValid());

    juce::ValueTree changed = initial.createCopy();
    changed.setProperty ("leftPane", 250, nullptr).setProperty ("rightPane", 170, nullptr)
           .setProperty ("filtersExpanded", false, nullptr).setProperty ("tagsExpanded", false, nullptr)
           .setProperty ("search", "amb", nullptr).setProperty ("favorite", true, nullptr);
    changed.getChildWithName ("FiltersEditor").setProperty ("active", false, nullptr);
    b.setState (changed);
    dialog_test::runMessages();

    EXPECT_EQ (b.leftPaneWidth, 250);
    EXPECT_EQ (b.rightPaneWidth, 170);
    EXPECT_FALSE (b.filtersEditor.isVisible());
    EXPECT_FALSE (b.filterHeader.isActive());
    EXPECT_TRUE (b.favouritesOnlyButton.getToggleState());
    EXPECT_TRUE (b.getState().isEquivalentTo (changed)) << b.getState().toXmlString();

    // Another kind's tree is ignored whole; widths are kept in range; missing entries restore
    // the defaults, except a missing width, which keeps the current one.
    auto other = initial.createCopy().setProperty ("name", "Delay Models", nullptr).setProperty ("leftPane", 290, nullptr);
    // The tree of another kind, "Delay Models", is ignored whole: leftPane 290 does not apply.
    b.setState (other);
    EXPECT_EQ (b.leftPaneWidth, 250);

    struct Case { juce::var left, right; int expectedLeft, expectedRight; };

    // Widths are kept between 150 and 300: 100 becomes 150 and 1000 becomes 300. In the second
    // case a missing left width keeps the current 150, and the text "222" is read as the number
    // 222.
    for (const auto& c : { Case { 100, 1000, 150, 300 }, Case { {}, "222", 150, 222 } })
    {
        juce::ValueTree tree (ContentBrowser::stateType);
        tree.setProperty ("name", "Presets", nullptr);

        if (! c.left.isVoid())
            tree.setProperty ("leftPane", c.left, nullptr);

        tree.setProperty ("rightPane", c.right, nullptr);
        b.setState (tree);
        EXPECT_EQ (b.leftPaneWidth, c.expectedLeft);
        EXPECT_EQ (b.rightPaneWidth, c.expectedRight);
    }

    // The other entries were missing from these trees, so the defaults are back: filters visible,
    // tags expanded, no search, favourites off.
    dialog_test::runMessages();
    EXPECT_TRUE (b.filtersEditor.isVisible());
    EXPECT_TRUE (b.itemInfo.tagsHeader.isExpanded());
    EXPECT_TRUE (b.searchInput.isEmpty());
    EXPECT_FALSE (b.favouritesOnlyButton.getToggleState());
    EXPECT_FALSE (b.filterHeader.isActive());   // no "FiltersEditor" child: that pane is left as it was
}

TEST (ContentBrowser, LayoutAtSmallAndLargeSizes)
{
    BrowserRig rig { "Amber", "Basalt" };
    auto& b = *rig.browser;
    ASSERT_TRUE (rig.select ("Amber"));

    // Both sizes give the same fixed layout. The 200-wide left pane is inset 16 left and 9 top
    // with 19 off the height. The results list runs from the left resizer's right edge to the
    // right resizer, and jmax keeps its width at 0 or more when the window is too narrow. The
    // search field is 300 by 25 at x 219, and the pinned button starts 10 pixels after it, at 529.
    for (const auto size : { juce::Point<int> { 420, 260 }, juce::Point<int> { 1400, 900 } })
    {
        b.setSize (size.x, size.y);
        const auto content = b.getContentArea();

        EXPECT_EQ (b.leftPaneViewport.getBounds(), juce::Rectangle<int> (content.getX() + 16, content.getY() + 9, 200, content.getHeight() - 19));
        EXPECT_EQ (b.leftResizer.getX(), b.leftPaneViewport.getRight() + 1);
        EXPECT_EQ (b.resultsList.getX(), b.leftResizer.getRight());
        EXPECT_TRUE (b.itemInfo.isVisible());
        EXPECT_EQ (b.itemInfo.getRight(), content.getRight());
        EXPECT_EQ (b.rightResizer.getRight(), b.itemInfo.getX() - 1);
        EXPECT_EQ (b.resultsList.getWidth(), juce::jmax (0, b.rightResizer.getX() - b.leftResizer.getRight()));
        // The grip is 18 by 18, starts 3 pixels left of the resizer, and is centred on its height.
        EXPECT_EQ (b.leftResizer.grip.getBounds(), juce::Rectangle<int> (-3, b.leftResizer.getHeight() / 2 - 9, 18, 18));
        EXPECT_EQ (b.searchInput.getBounds(), juce::Rectangle<int> (200 + 19, 4, 300, 25));
        EXPECT_EQ (b.pinnedOnlyButton.getX(), 200 + 19 + 310);
    }

    // Without side panes the list spans the window; a zero size lays nothing out.
    b.showFilters = false;
    b.showItemInfo = false;
    b.setSize (800, 500);
    // Without side panes, the list keeps a 16-pixel margin on each side of the content area.
    EXPECT_EQ (b.resultsList.getX(), b.getContentArea().getX() + 16);
    EXPECT_EQ (b.resultsList.getRight(), b.getContentArea().getRight() - 16);
    EXPECT_EQ (b.searchInput.getX(), ResultsList::defaultColumnWidth + 19);

    const auto before = b.resultsList.getBounds();
    // A zero size skips layout, so the list keeps its earlier bounds.
    b.setSize (0, 0);
    EXPECT_EQ (b.resultsList.getBounds(), before);
}

TEST (ContentBrowser, SplittersKeepThePanesWithinRange)
{
    BrowserRig rig { "Amber" };
    auto& b = *rig.browser;
    ASSERT_TRUE (rig.select ("Amber"));

    // Each case starts at width 200. The left drags give +60 = 260 and +500 capped at 300. The
    // right pane grows when dragged left: -40 gives 240, while +80 would give 120 and is raised to
    // 150.
    struct Case { ContentBrowser::Resizer* resizer; int* width; float distance; int expected; };

    for (const auto& c : { Case { &b.leftResizer, &b.leftPaneWidth, 60.0f, 260 }, Case { &b.leftResizer, &b.leftPaneWidth, 500.0f, 300 },
                           Case { &b.rightResizer, &b.rightPaneWidth, -40.0f, 240 }, Case { &b.rightResizer, &b.rightPaneWidth, 80.0f, 150 } })
    {
        *c.width = 200;
        const juce::Point<float> press { 6.0f, 50.0f };
        c.resizer->mouseDown (editor_test::mouseEventAt (*c.resizer, press, press));
        c.resizer->mouseDrag (editor_test::mouseEventAt (*c.resizer, press.translated (c.distance, 0.0f), press));
        EXPECT_EQ (*c.width, c.expected);
    }

    // The information pane follows the right width left by the last case, 150.
    EXPECT_EQ (b.itemInfo.getWidth(), 150);
}

TEST (ContentBrowser, FolderChosenAfterTheBrowserWentIsIgnored)
{
    BrowserRig rig { "Amber" };
    // The folder chooser is held back, so its callback can run after the browser is gone.
    std::function<void (const juce::File&)> pending;
    rig.browser->samplePathsEnabled = true;
    rig.browser->chooseFolder = [&pending] (std::function<void (const juce::File&)> onChosen) { pending = std::move (onChosen); };

    // Menu item 0 asks for no folder; item 1 opens the chooser.
    rig.browser->samplesPathMenuChosen (0);
    EXPECT_FALSE (pending);
    rig.browser->samplesPathMenuChosen (1);
    ASSERT_TRUE (pending);

    rig.browser.reset();
    // The late answer must add no source to the product for kind 0.
    pending (rig.f.folders.root);
    EXPECT_TRUE (rig.f.product->getContentSourcesOfKind (0).isEmpty());
}

TEST (ContentBrowser, ChosenSamplesFolderBecomesTheOnlyActiveSource)
{
    BrowserRig rig { "Amber" };
    auto& b = *rig.browser;
    const auto samples = rig.f.folders.root.getChildFile ("samples");
    ASSERT_TRUE (samples.createDirectory());

    // The chooser answers at once with the same folder each time.
    b.chooseFolder = [samples] (std::function<void (const juce::File&)> onChosen) { onChosen (samples); };
    b.samplesPathMenuChosen (1);
    b.samplesPathMenuChosen (1);   // the same folder again adds nothing

    const auto folders = rig.f.product->getContentSourcesOfKind (0);
    ASSERT_EQ (folders.size(), 1);
    // The product holds only the chosen folder for kind 0. The sources pane lists it beside the
    // user source, and only the folder stays selected.
    EXPECT_EQ (b.sourcesManager.getSources().size(), 2);
    EXPECT_TRUE (folders[0]->selected);
    EXPECT_FALSE (rig.f.source().selected);

    // The user source cannot be removed; the chosen folder can.
    EXPECT_FALSE (b.removeSource (&rig.f.source()));
    EXPECT_TRUE (b.removeSource (folders[0]));
    EXPECT_EQ (b.sourcesManager.getSources().size(), 1);
}

TEST (ContentBrowser, AFavouriteNoFileCanTakeIsUndoneWithAnAlertNamingTheFile)
{
    BrowserRig rig { "Amber", "Basalt" };
    auto& source = rig.f.source();

    source.favourites.set ("Basalt", true);
    // The favourites file is written now, so stored holds the state that must survive.
    source.flushPendingSaves();
    const auto target = source.favourites.getFile();
    const auto stored = target.loadFileAsString();
    ASSERT_TRUE (stored.contains ("Basalt"));

    auto* amber = source.findExactItem ("Amber");
    ASSERT_NE (amber, nullptr);
    auto* row = rig.browser->resultsList.findRow (ContentItemKey::of (*amber));
    ASSERT_NE (row, nullptr);
    // A click on the row's favourite button sets the mark in memory at once. The write to disk
    // comes later.
    row->favouriteButton.onClick();
    EXPECT_TRUE (amber->favourite);

    {
        // The pending save runs while the disk is full. When the scope ends the disk has room
        // again.
        const TestSupport::FullDisk fullDisk;
        source.flushPendingSaves();
    }

    // Messages and deferred updates are pumped so the failure's undo and alert take effect.
    dialog_test::runMessages();
    DeferredUpdater::deliverAllPending();
    dialog_test::runMessages();

    // The file keeps its old bytes, and Amber's mark is undone both in the favourites store and on
    // the item.
    EXPECT_EQ (target.loadFileAsString(), stored);
    EXPECT_FALSE (source.favourites.contains ("Amber"));
    EXPECT_FALSE (source.findExactItem ("Amber")->favourite);
    auto* alert = rig.browser->getMessageAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getMessage(), "'" + target.getFullPathName() + "' could not be written.\n"
                                    "The file is larger than allowed.\nThe change was undone.");
}

TEST (ContentBrowser, AUserFolderTextNoFileTakesIsUndoneWithAnAlertAndTheKeptTextShown)
{
    struct Case
    {
        const char* label;
        bool description;
        bool unreadable;   // else the folder of the side files cannot be written
    };

    // The unreadable files first: a machine that cannot lock a folder skips the rest.
    const Case cases[] {
        { "an author over the folder's own author file that cannot be read", false, true },
        { "a description over the folder's own description file that cannot be read", true, true },
        { "an author in a settings folder that cannot be written", false, false },
        { "a description in a settings folder that cannot be written", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        BrowserRig rig { "Amber" };
        auto& b = *rig.browser;
        auto& info = b.itemInfo;
        auto& header = c.description ? info.descriptionHeader : info.authorHeader;
        auto& editor = c.description ? info.descriptionEditor : info.authorEditor;

        const auto music = rig.f.folders.root.getChildFile ("music");
        ASSERT_TRUE (music.createDirectory());
        ASSERT_TRUE (music.getChildFile ("kick.wav").replaceWithText ("x"));

        if (c.unreadable)
        {
            // A cut-off XML side file in the folder makes its authors or descriptions unreadable.
            // For these cases keptText stays empty.
            ASSERT_TRUE (music.getChildFile (c.description ? ".desc" : ".author")
                              .replaceWithText (c.description ? "<UserDesc><item name=\"kick.wav\" desc=\"writ" : "<UserAuthor><item"));
        }

        // The chooser answers with the music folder, which then becomes a source of kind 0.
        b.chooseFolder = [music] (std::function<void (const juce::File&)> onChosen) { onChosen (music); };
        b.samplesPathMenuChosen (1);
        dialog_test::runMessages();

        const auto folders = rig.f.product->getContentSourcesOfKind (0);
        ASSERT_EQ (folders.size(), 1);
        auto* source = folders[0];
        // Reads the edited field of kick.wav. It gives "(no item)" when the item is missing, so
        // that case fails the comparison rather than crashing.
        const auto itemText = [&]
        {
            const auto* kick = source->findExactItem ("kick.wav");
            return kick == nullptr ? juce::String ("(no item)") : c.description ? kick->info.desc : kick->info.author;
        };

        ASSERT_TRUE (b.resultsList.selectItem (source->findExactItem ("kick.wav"), true, true));

        // Works through the header as a user would: Edit, check the mode, type, then OK.
        const auto edit = [&] (const juce::String& text)
        {
            header.editButton.triggerClick();
            dialog_test::runMessages();
            ASSERT_EQ (info.getEditMode(), c.description ? ItemInfo::descriptionMode : ItemInfo::authorMode);
            editor.setText (text, true);
            header.okButton.triggerClick();
            dialog_test::runMessages();
        };

        juce::String keptText;

        if (! c.unreadable)
        {
            // With writable files, "Old" is stored first. The failed edit below must then keep it.
            edit ("Old");
            DeferredUpdater::deliverAllPending();
            dialog_test::runMessages();
            keptText = "Old";
        }

        const auto sideFile = c.description ? source->getDescriptions().getFile() : source->getAuthors().getFile();
        ASSERT_TRUE (sideFile.existsAsFile());
        const auto settings = rig.f.product->getContentSettingsFolder (0);
        // A snapshot of every file's bytes in both folders. Nothing may differ after the failed
        // edit.
        const auto stored = TestSupport::filesWithBytes (music) + "#" + TestSupport::filesWithBytes (settings);
        ASSERT_EQ (b.getMessageAlert(), nullptr);
        ASSERT_EQ (itemText(), keptText);

        juce::String reason;

        {
            std::optional<TestSupport::LockedFolder> lock;

            if (! c.unreadable)
            {
                // The settings folder is locked for the writable cases. The lock's own reason
                // becomes a line of the expected message.
                lock.emplace (settings);

                if (! lock->isLocked())
                    GTEST_SKIP() << "no folder can be locked here";

                reason = lock->expectedReason() + "\n";
            }

            // The edit runs and is delivered while the folder is still locked. The lock is
            // released at the end of the scope.
            edit ("New");
            DeferredUpdater::deliverAllPending();
            dialog_test::runMessages();
        }

        // Writable again: nothing of the undone change may reach the disk later.
        for (int round = 0; round < 2; ++round)
        {
            DeferredUpdater::deliverAllPending();
            dialog_test::runMessages();
        }

        auto* alert = b.getMessageAlert();
        ASSERT_NE (alert, nullptr);
        // The message names the side file, adds the reason line only when a lock was used, and
        // ends with the undo notice.
        EXPECT_EQ (alert->getMessage(), "'" + sideFile.getFullPathName() + "' could not be written.\n" + reason + "The change was undone.");
        EXPECT_EQ (editor.getText(), keptText);
        EXPECT_EQ (itemText(), keptText);
        EXPECT_EQ (TestSupport::filesWithBytes (music) + "#" + TestSupport::filesWithBytes (settings), stored);

        // What the next start reads.
        source->refresh (true);
        EXPECT_EQ (itemText(), keptText);
    }
}

TEST (ContentBrowser, AGroupChangeNoFileCanTakeShowsTheStoredGroupsWithOneAlertAndNoRewrite)
{
    BrowserRig rig { "Amber" };
    auto& b = *rig.browser;
    auto& comp = b.filtersEditor.filterComp;

    // Adds a group as the filter pane's UI does: model, rebuilt group views, then the group-added
    // callback that starts the save.
    const auto addGroup = [&comp] (const juce::String& name, const juce::String& tag)
    {
        comp.model.addGroup (name, { tag }, false);
        comp.rebuildGroups();
        comp.onGroupAdded (comp);
    };

    // The first group is saved normally. Its text, time and design are the state to keep.
    addGroup ("Mine", "Bright");
    DeferredUpdater::deliverAllPending();
    const auto target = b.filtersEditor.getUserFilterFile().getFile();
    const auto stored = target.loadFileAsString();
    const auto storedTime = target.getLastModificationTime();
    const auto storedDesign = b.filtersEditor.getShownDesign();
    ASSERT_TRUE (stored.contains ("Mine"));

    // The second group's save is delivered while the disk is full, so it fails.
    addGroup ("Lost", "Dark");
    {
        const TestSupport::FullDisk fullDisk;
        DeferredUpdater::deliverAllPending();
    }

    // The disk has room again: a delivery that wrote the rolled-back change would show now.
    for (int round = 0; round < 2; ++round)
    {
        dialog_test::runMessages();
        DeferredUpdater::deliverAllPending();
    }

    EXPECT_EQ (target.loadFileAsString(), stored);
    // An unchanged modification time shows the file was not rewritten at all, not even with the
    // same text.
    EXPECT_EQ (target.getLastModificationTime(), storedTime);
    EXPECT_TRUE (b.filtersEditor.getShownDesign() == storedDesign);
    // The failed group is rolled back in the filter model and in the information pane, while the
    // saved one stays.
    EXPECT_EQ (comp.model.findGroup ("Lost"), nullptr);
    EXPECT_EQ (b.itemInfo.getTagDesign().findGroup ("Lost"), nullptr);
    EXPECT_NE (comp.model.findGroup ("Mine"), nullptr);

    auto* alert = b.getMessageAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getMessage(), "'" + target.getFullPathName() + "' could not be written.\n"
                                    "The file is larger than allowed.\nThe change was undone.");
    // Once the alert is dismissed and more work is delivered, no second alert appears and the file
    // still holds the stored text.
    alert->getDefaultButton()->triggerClick();
    dialog_test::runMessages();
    DeferredUpdater::deliverAllPending();
    dialog_test::runMessages();
    EXPECT_EQ (b.getMessageAlert(), nullptr);
    EXPECT_EQ (target.loadFileAsString(), stored);
}

TEST (ContentBrowser, GroupsAddedOverAFilterFileThatCannotBeReadAreDrawnWholeAndTheUserIsToldWhereTheyWent)
{
    struct Case { const char* label; const char* spoilt; bool keptAside; };
    // A damaged file is left alone. A file over the size limit is moved aside so the groups can be
    // written.
    const Case cases[] {
        { "a damaged file", "<Filter><group name=\"Broken\"", false },
        { "a file too large to read", nullptr, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        BrowserRig rig { "Amber" };
        auto& b = *rig.browser;
        auto& comp = b.filtersEditor.filterComp;
        const auto file = b.filtersEditor.getUserFilterFile().getFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

        if (c.spoilt != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (c.spoilt));
        }
        else
        {
            // truncate grows the empty file to one byte past SafeXml's read limit.
            ASSERT_TRUE (file.create().wasOk() && ::truncate (file.getFullPathName().toRawUTF8(), SafeXml::defaultMaxBytes + 1) == 0);
        }

        // As when the browser opens over it.
        b.filtersEditor.loadUserFilter();
        DeferredUpdater::deliverAllPending();
        dialog_test::runMessages();
        EXPECT_EQ (b.getMessageAlert(), nullptr) << "nothing of the user's was changed yet";

        // After each added group, the pane's content must be tall enough to hold that group and
        // the whole filter editor.
        for (const auto* name : { "Mine", "Second", "Third" })
        {
            comp.model.addGroup (name, { juce::String (name) + " tag" }, false);
            comp.rebuildGroups();
            comp.onGroupAdded (comp);
            DeferredUpdater::deliverAllPending();
            dialog_test::runMessages();

            // The pane's content reaches to the last group's bottom, so all of it can be seen.
            auto* group = comp.findGroupComp (name);
            ASSERT_NE (group, nullptr);
            const auto bottom = b.leftPaneContent.getLocalArea (group, group->getLocalBounds()).getBottom();
            EXPECT_GE (b.leftPaneContent.getHeight(), bottom) << name;
            EXPECT_GE (b.leftPaneContent.getHeight(), b.filtersEditor.getBottom()) << name;
        }

        // Scrolled to its end, the pane shows the last group whole.
        b.leftPaneViewport.setViewPosition (0, b.leftPaneContent.getHeight());
        dialog_test::savePng (browser_test::renderOnWhite (b.leftPaneViewport), juce::String ("vornaxel-filter-pane-added-groups-") + (c.keptAside ? "1" : "2") + ".png");

        auto* alert = b.getMessageAlert();
        ASSERT_NE (alert, nullptr);
        // Each case has its own title: the too-large file gives "Old file kept aside" and the
        // damaged one "Changes not saved". Both messages name the filter file.
        EXPECT_EQ (alert->getWindowTitle(), c.keptAside ? "Old file kept aside" : "Changes not saved");
        EXPECT_TRUE (alert->getMessage().contains (file.getFullPathName())) << alert->getMessage();
        const auto savedGroups = FilterDesign::fromXmlText (file.loadFileAsString()).getGroupNames();

        if (c.keptAside)
        {
            EXPECT_TRUE (alert->getMessage().contains (file.withFileExtension (".filter.old").getFullPathName())) << alert->getMessage();
            // The file kept aside holds the original oversized bytes, and the filter file now
            // holds the three added groups.
            EXPECT_EQ (file.withFileExtension (".filter.old").getSize(), SafeXml::defaultMaxBytes + 1);
            EXPECT_EQ (savedGroups, juce::StringArray ("Mine", "Second", "Third"));
        }
        else
        {
            // The damaged file is left byte for byte as it was.
            EXPECT_EQ (file.loadFileAsString(), c.spoilt);
        }
    }
}

TEST (ContentBrowser, ATagRenameAPresetFileCannotTakeKeepsItsTagsWithAnAlertNamingTheFile)
{
    BrowserRig rig { "Amber|tags=\"Warm\"" };
    const auto target = rig.f.presetFile ("Amber");
    const auto stored = target.loadFileAsString();
    auto& comp = rig.browser->filtersEditor.filterComp;

    {
        const TestSupport::FullDisk fullDisk;
        // The rename runs while the disk is full, so rewriting Amber's file fails.
        comp.onTagRenamed (comp, "Warm", "Hot");
    }

    dialog_test::runMessages();
    DeferredUpdater::deliverAllPending();
    dialog_test::runMessages();

    // The preset file keeps its bytes, and Amber keeps its tag "Warm" in memory.
    EXPECT_EQ (target.loadFileAsString(), stored);
    EXPECT_EQ (rig.f.source().findExactItem ("Amber")->info.tags, (juce::StringArray { "Warm" }));
    auto* alert = rig.browser->getMessageAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getMessage(), "'" + target.getFullPathName() + "' could not be written.\n"
                                    "The file is larger than allowed.\nThe change was undone.");
}
