/*
 * Tests the pane that lists content sources: which sources are switched on, how that choice is
 * saved and restored, how entries are laid out, clicked and given menus, and what happens when a
 * folder's list file cannot be written or a shown folder is removed. FakeSource supplies a package
 * with fixed items, and PaneRig builds a browser with the user source and that package both on,
 * then adds user folders through the pane. Tests act through the pane's calls and alerts and check
 * selected display names, the pane's entries and the product's list of folder sources.
 */
#include "tests/browser/ContentBrowserRig.h"

#include "framework/content/UserPathContent.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/FolderContents.h"
#include "tests/support/FullDisk.h"
#include "tests/support/LockedFolder.h"

using namespace browser_rig;

namespace
{
    /** A source of a given kind with fixed items. */
    class FakeSource : public ContentSource
    {
    public:
        // Fakes differ only in name, kind and item names; the base gets the same fixed arguments
        // each time.
        FakeSource (const juce::String& sourceName, int kindToUse, juce::StringArray namesToList = {})
            : ContentSource (nullptr, sourceName, 0, true, false), kind (kindToUse), names (std::move (namesToList)) {}

        int getKind() const override  { return kind; }

        // Each scan rebuilds the items from the names; every item's first field is "t-" plus the
        // source's own name, not the item's, so all items of one fake share it.
        void scan (bool) override
        {
            std::vector<ContentItem> records;

            for (const auto& itemName : names)
                records.push_back ({ this, itemName, { { "t-" + name }, {}, {}, {} } });

            items.assign (records);
        }

        const int kind;
        const juce::StringArray names;
    };

    /** The pane's sources outlive it, as the plug-in's outlive the editor. */
    struct FactorySource
    {
        // Its two items, P1 and P2, appear beside the user presets once the browser refreshes.
        FakeSource package { "Factory", ContentSource::packageKind, { "P1", "P2" } };
    };

    // FactorySource is the first base, so package is built before the browser in ActionsRig and
    // destroyed after it.
    struct PaneRig : FactorySource, ActionsRig
    {
        PaneRig() : ActionsRig ({ "Pad" })
        {
            // User source and package both start on; this is the set the folder tests expect to
            // get back.
            f.source().selected = true;
            package.selected = true;
            browser.pane.addSources ({ &package });
        }

        // Each file holds one byte, since only names matter; the new source is taken as the pane's
        // last, which relies on addUserFolder appending it.
        ContentSource* addFolder (const juce::String& folderName, std::initializer_list<const char*> files = {})
        {
            const auto folder = f.folders.file (folderName);
            folder.createDirectory();

            for (const juce::String file : files)
                folder.getChildFile (file).replaceWithText ("x");

            browser.pane.addUserFolder (folder);
            return browser.pane.getSources().getLast();
        }

        // Display names of the switched-on sources in pane order, joined with a bar, such as
        // "<user>|Factory" at start.
        juce::String selectedNames() const
        {
            juce::StringArray names;

            for (auto* source : browser.pane.getSources())
                if (source->selected)
                    names.add (source->getDisplayName());

            return names.joinIntoString ("|");
        }

        SourcesManager& pane()  { return browser.pane; }
    };
}

//==============================================================================
TEST (SourcesManager, UserFoldersAreExclusiveAndGiveBackWhatWasOn)
{
    PaneRig rig;
    auto& pane = rig.pane();
    auto* user = &rig.f.source();
    // The user source's display name is read rather than assumed, since the fixture sets it.
    const auto userName = user->getDisplayName();
    EXPECT_EQ (rig.selectedNames(), userName + "|Factory");

    auto* folderF = rig.addFolder ("F");
    EXPECT_EQ (rig.selectedNames(), juce::String ("F")) << "a new folder is switched on";

    // Folders are exclusive: G on turns F off, and what is remembered stays the set from before F.
    auto* folderG = rig.addFolder ("G");
    EXPECT_EQ (rig.selectedNames(), juce::String ("G"));

    // Turning the last folder off gives back what was on before any folder, then clears that
    // memory.
    pane.setSourceActive (folderG, false);
    EXPECT_EQ (rig.selectedNames(), userName + "|Factory");
    EXPECT_TRUE (pane.getSavedActiveSources().isEmpty());

    // Nothing else on: nothing remembered, and the folder stays on.
    pane.setSourceActive (user, false);
    pane.setSourceActive (&rig.package, false);
    pane.setSourceActive (folderF, true);
    pane.setSourceActive (folderF, false);
    EXPECT_EQ (rig.selectedNames(), juce::String ("F"));

    // A package switched on turns the folders off and forgets what was remembered.
    pane.setSourceActive (user, true);
    // F on here switches the user source off and remembers it; the package then drops that memory,
    // so the user source stays off.
    pane.setSourceActive (folderF, true);
    pane.setSourceActive (&rig.package, true);
    EXPECT_EQ (rig.selectedNames(), juce::String ("Factory"));
    EXPECT_TRUE (pane.getSavedActiveSources().isEmpty());
}

TEST (SourcesManager, AListOfFoldersTheDiskCannotTakeOrLoseKeepsTheFileAndSaysSo)
{
    PaneRig rig;
    auto& pane = rig.pane();
    auto* first = rig.addFolder ("F");
    ASSERT_NE (first, nullptr);
    // The list of folder sources for kind 0; its folder is the settings folder whose bytes must
    // survive a failed write.
    const auto list = rig.f.product->getUserPathsFile (0);
    const auto settings = list.getParentDirectory();
    ASSERT_TRUE (list.loadFileAsString().contains (rig.f.folders.file ("F").getFullPathName()));
    // Snapshot of every file in the settings folder with its bytes, taken right after the first
    // folder was saved.
    const auto stored = TestSupport::filesWithBytes (settings);
    EXPECT_EQ (pane.getMessageAlert(), nullptr);

    // After a failed write the settings folder must match the snapshot byte for byte, and one
    // alert must name the list file, the reason and how long the change lasts; closing it with OK
    // clears it for the next check.
    const auto expectKeptAndSaid = [&] (const juce::String& reason)
    {
        EXPECT_EQ (TestSupport::filesWithBytes (settings), stored);
        auto* alert = pane.getMessageAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getMessage(), "'" + list.getFullPathName() + "' could not be written.\n" + reason + "\n"
                                        "The change of folders holds until the plug-in is closed.");
        pane.alertWindowClosed (alert, Orv::AlertWindow::ok);
        EXPECT_EQ (pane.getMessageAlert(), nullptr);
    };

    ContentSource* second = nullptr;

    {
        const TestSupport::FullDisk disk (16);
        // The full disk lasts only for this call; G is still added in memory, and the source is
        // kept for the last step.
        second = rig.addFolder ("G");
    }

    expectKeptAndSaid ("The file is larger than allowed.");

    {
        const TestSupport::FullDisk disk (16);
        // Removal reports success even though the list could not be saved, since the change holds
        // in memory.
        EXPECT_TRUE (pane.removeSource (first));
    }

    expectKeptAndSaid ("The file is larger than allowed.");

    // The last folder goes, and with it the list: a folder that cannot lose the file says so too.
    juce::String reason;

    {
        const TestSupport::LockedFolder lock (settings);

        if (! lock.isLocked())
            GTEST_SKIP() << "no folder can be locked here";

        // The lock supplies the reason text the alert must carry; where no folder can be locked
        // the test ends above.
        reason = lock.expectedReason();
        pane.askRemoveSource (second);
        // Confirming runs the removal while the lock is still held.
        rig.answer (pane.getRemoveAlert(), true);
    }

    // Product and pane both drop G even though the file could not be removed.
    EXPECT_TRUE (rig.f.product->getContentSourcesOfKind (0).isEmpty());
    EXPECT_FALSE (pane.getSources().contains (second));
    expectKeptAndSaid (reason);
}

TEST (SourcesManager, StateKeepsTheActiveSourcesByExactName)
{
    // Differs from the package's name only in case, and is declared before the rig so it outlives
    // the pane.
    FakeSource lowerCase { "factory", ContentSource::packageKind };
    PaneRig rig;
    auto& pane = rig.pane();
    pane.addSources ({ &lowerCase });

    juce::ValueTree state ("SourcesManager");
    // Saved names are separated by semicolons.
    state.setProperty ("activeSources", "Factory;" + rig.f.source().name, nullptr);
    pane.setState (state);

    EXPECT_TRUE (rig.package.selected);
    EXPECT_TRUE (rig.f.source().selected);
    EXPECT_FALSE (lowerCase.selected);

    const auto saved = pane.getState();
    // The saved order is user then package, not the order given, so saving is rebuilt from the
    // sources; the lower-case source is off and absent.
    EXPECT_EQ (saved["activeSources"].toString(), rig.f.source().name + ";Factory");
    // One child per known source, on or off: package, user and the lower-case fake.
    EXPECT_EQ (saved.getChildWithName ("Sources").getNumChildren(), 3);

    // A tree of another type is ignored and the selection stays as it was.
    pane.setState (juce::ValueTree ("Other"));
    EXPECT_TRUE (rig.package.selected);
}

TEST (SourcesManager, EntriesAreSortedByKindAndLaidOutPerMode)
{
    PaneRig rig;
    auto& pane = rig.pane();
    rig.addFolder ("F");

    // Text row: package, user directory, user folder, then "Add"; the header at the right end.
    ASSERT_EQ (pane.getItems().size(), 4);
    EXPECT_EQ (pane.getItems()[0]->getSource(), &rig.package);
    EXPECT_EQ (pane.getItems()[1]->getSource(), &rig.f.source());
    // Index 2 is the folder F; the last entry has no source and is the Add entry.
    EXPECT_EQ (pane.getItems()[3]->getSource(), nullptr);
    EXPECT_EQ (pane.getHeight(), SourcesManager::textItemHeight);
    // The header is 30 by 22 at the right edge of the 700-wide pane, so at x 670.
    EXPECT_EQ (pane.header.getBounds(), juce::Rectangle<int> (700 - 30, 0, 30, 22));

    // Text entries sit side by side from x 0, each starting where the one before ends, with no
    // gap.
    auto x = 0;

    for (auto* entry : pane.getItems())
    {
        EXPECT_EQ (entry->getComponent()->getPosition(), juce::Point<int> (x, 0));
        x += entry->getComponent()->getWidth();
    }

    pane.listMode = true;
    // A mode change takes effect only once the entries are rebuilt.
    pane.rebuildItems();
    EXPECT_EQ (pane.getItems().size(), 3) << "no \"Add\" entry in the list";
    EXPECT_EQ (pane.getHeight(), 3 * SourcesManager::textItemHeight);
    EXPECT_EQ (pane.getItems()[2]->getComponent()->getY(), 40);

    pane.listMode = false;
    pane.header.expandButton.setToggleState (true, juce::sendNotificationSync);
    // Toggling the button alone is not enough here; the header's callback is called by hand to
    // switch to tiles.
    pane.header.onExpandedChanged (true);
    EXPECT_TRUE (pane.tileMode);
    EXPECT_EQ (pane.getHeight(), SourcesManager::tileHeight);
    // Tiles are 120 wide and 110 high, so the third begins after two tiles at x 240.
    EXPECT_EQ (pane.getItems()[2]->getComponent()->getBounds(), juce::Rectangle<int> (240, 0, 120, 110));
}

TEST (SourcesManager, ClicksSwitchSourcesAndOpenTheirMenu)
{
    GUI_TEST_NEEDS_DISPLAY();
    PaneRig rig;
    auto& pane = rig.pane();
    auto* folder = rig.addFolder ("F");
    int added = 0;
    // Counts clicks on the Add entry, the one without a source.
    pane.onSourcelessItemClicked = [&] { ++added; };

    // Returns the component shown for a source, or for Add with nullptr; a missing entry fails the
    // test and the pane is returned so the caller still gets a component.
    const auto entryOf = [&] (ContentSource* source) -> juce::Component&
    {
        for (auto* entry : pane.getItems())
            if (entry->getSource() == source)
                return *entry->getComponent();

        ADD_FAILURE();
        return pane;
    };

    // The entry is rebuilt by its own click; it goes later, from the message loop.
    browser_test::click (entryOf (&rig.package));
    EXPECT_TRUE (rig.package.selected);
    // The package turns the folder off, as packages and user folders exclude each other.
    EXPECT_FALSE (folder->selected);
    dialog_test::runMessages();

    browser_test::click (entryOf (nullptr));
    EXPECT_EQ (added, 1);

    // Menu texts in order joined by a bar; the menu is built directly, never shown.
    const auto menuTexts = [&] (ContentSource* source)
    {
        juce::StringArray texts;
        const auto menu = pane.createSourceMenu (source);

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().text);

        return texts.joinIntoString ("|");
    };

    EXPECT_EQ (menuTexts (&rig.package), juce::String ("Reload"));
    EXPECT_EQ (menuTexts (folder), juce::String ("Reload|Remove|Remap")) << "the folder adds its own";
    // The user source gets only Reload here, since its Rewrite item is tied to the developer
    // switch.
    EXPECT_EQ (menuTexts (&rig.f.source()), juce::String ("Reload")) << "Rewrite needs the developer switch";

    // A right click on a source that is off opens nothing; on one that is on, its menu.
    editor_test::ignoreXErrors();
    browser_test::click (entryOf (folder), true);
    // dismissAllActiveMenus returns whether any menu was open, so false proves the right click
    // opened nothing.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    browser_test::click (entryOf (&rig.package), true);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    dialog_test::runMessages();
}

//==============================================================================
TEST (SourcesManager, RemovingAFolderWhileItsItemsAreShownLetsGoOfThemFirst)
{
    PaneRig rig;
    auto& pane = rig.pane();
    auto* folder = rig.addFolder ("F", { "kick.wav", "snare.wav" });
    const auto uuid = folder->name;
    // Only the folder is on, so the browser shows just its two files.
    rig.browser.refreshBrowser();
    ASSERT_EQ (rig.browser.shownNames().joinIntoString ("|"), juce::String ("kick.wav|snare.wav"));

    // Selecting both puts them in the info pane too, so removal has to clear the list and the
    // pane.
    rig.browser.list.selectItems (folder->getAllItems());
    ASSERT_EQ (rig.browser.info.getNumItems(), 2);

    // Not while a job runs.
    rig.f.product->setContentBusy (0, true);
    pane.askRemoveSource (folder);
    EXPECT_EQ (pane.getRemoveAlert(), nullptr);
    EXPECT_FALSE (pane.removeSource (folder));
    rig.f.product->setContentBusy (0, false);

    pane.askRemoveSource (folder);
    auto* question = pane.getRemoveAlert();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getWindowTitle(), juce::String ("Remove confirmation"));

    // The answer finds the source gone from the pane only after the views let go.
    bool viewsEmptyBeforeDestroy = false;
    // Runs inside the answer: the views drop the folder first, and the product must still list its
    // one folder source, proving the views are emptied before the source goes.
    pane.onSourceRemoved = [&] (ContentSource* removed)
    {
        rig.browser.dropSourceFromViews (removed);
        viewsEmptyBeforeDestroy = rig.browser.list.getShownKeys().isEmpty() && rig.browser.info.getNumItems() == 0
                                  && rig.f.product->getContentSourcesOfKind (0).size() == 1;
    };

    rig.answer (question, true);

    EXPECT_TRUE (viewsEmptyBeforeDestroy);
    EXPECT_TRUE (rig.f.product->getContentSourcesOfKind (0).isEmpty());
    EXPECT_FALSE (pane.getSources().contains (folder));
    EXPECT_TRUE (rig.browser.list.getSelectedKeys().isEmpty());
    EXPECT_EQ (rig.selectedNames(), rig.f.source().getDisplayName() + "|Factory") << "the remembered sources are back";

    // What the list and the pane do next touches nothing of the folder.
    rig.browser.refreshBrowser();
    rig.browser.list.selectAll();
    EXPECT_EQ (rig.browser.shownNames().joinIntoString ("|"), juce::String ("P1|P2|Pad"));
    EXPECT_EQ (rig.browser.info.getNumItems(), 3);
    juce::ignoreUnused (uuid);
}

//==============================================================================
TEST (SourcesManager, RendersItsEntries)
{
    PaneRig rig;
    auto& pane = rig.pane();
    rig.addFolder ("Drums");
    pane.setSourceActive (&rig.package, true);

    // Each layout is rendered on white and saved as an image that can be inspected.
    for (const auto tiles : { false, true })
    {
        pane.tileMode = tiles;
        pane.rebuildItems();
        const auto image = browser_test::renderOnWhite (pane);
        dialog_test::savePng (image, tiles ? "sources-tiles.png" : "sources-text.png");

        // Something is drawn in the first entry: its text or outline.
        auto inked = 0;

        // Counts pixels with brightness under 0.6 in the leftmost 100 columns; more than 20 means
        // something was drawn there.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < juce::jmin (100, image.getWidth()); ++x)
                inked += image.getPixelAt (x, y).getBrightness() < 0.6f ? 1 : 0;

        EXPECT_GT (inked, 20) << (tiles ? "tiles" : "text");
    }
}
