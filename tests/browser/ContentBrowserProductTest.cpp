/*
 * Tests that run the whole product through the real ContentBrowser. The first loads a factory
 * preset and a user preset into the plug-in, with the browser opened as an overlay in a window's
 * layer, and checks that Cancel restores the first one. The second shows the delay-model browser
 * with both side panes switched off. The third makes the user presets folder a dangling link and
 * checks the alert messages. Each test builds a ProductRig, then a dialog_test::Layer, then the
 * browser, and pumps messages with runMessages between steps so that deferred work has taken
 * effect before each check.
 */
#include "browser/ContentBrowser.h"
#include "framework/core/BasePlugin.h"
#include "tests/browser/BrowserTestRig.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/effect/VornaxelProductRig.h"
#include "tests/support/LinkToNothing.h"

// The preset browser of the product, over the factory package the build made and a user preset,
// hosted in a window's pop-up layer as the editor hosts it.
TEST (ContentBrowserProduct, LoadsFactoryAndUserPresetsIntoThePlugIn)
{
    editor_test::ignoreXErrors();
    vornaxel_product_test::ProductRig rig;
    auto& product = rig.product();

    auto* factory = product.getFactoryContent (0);
    auto* user = product.getUserContent (0);
    ASSERT_NE (factory, nullptr);
    ASSERT_NE (user, nullptr);
    rig.setText (0, "3");
    const auto savedValue = rig.parameter (0).getText();
    ASSERT_TRUE (user->saveCurrentAs ("My Echo"));

    dialog_test::Layer window;
    window.setSize (1100, 760);
    window.setVisible (true);
    window.addToDesktop (0);

    ContentBrowser browser (product, 0, "main", "preset", "presets");
    browser.setSize (1000, 640);
    // The user source is switched on so the results hold its items beside the factory ones.
    browser.sourcesManager.setSourceActive (user, true);
    dialog_test::runMessages();

    juce::StringArray factoryNames;

    for (auto* item : factory->getAllItems())
        factoryNames.add (item->name);

    ASSERT_FALSE (factoryNames.isEmpty());
    const auto shown = browser.resultsList.getShownItems();
    EXPECT_EQ (shown.size(), factoryNames.size() + 1);

    // A factory preset, then, in the open browser, the user's, each loaded into the plug-in;
    // Cancel goes back to the first.
    ASSERT_TRUE (browser.selectNextItem());
    const auto first = browser.resultsList.getCurrentKey();
    EXPECT_EQ (first.source, factory);
    EXPECT_EQ (product.getContentNameText (0), first.name.fromLastOccurrenceOf ("/", false, false));

    // Opening as an overlay with the window as host makes the window the browser's parent, as the
    // two checks below confirm.
    browser.open (true, &window);
    EXPECT_TRUE (window.isShown (&browser));
    EXPECT_EQ (browser.getParentComponent(), &window);

    // The search ignores case, so "my echo" leaves "My Echo" shown. The current factory item is
    // now filtered out, so selectNextItem takes the first shown item.
    browser.searchInput.setText ("my echo", false);
    browser.updateResults();
    ASSERT_TRUE (browser.selectNextItem());
    EXPECT_EQ (browser.resultsList.getCurrentKey(), (ContentItemKey { user, "My Echo" }));
    EXPECT_EQ (product.getContentNameText (0), "My Echo");
    // Loading the user preset brings back the parameter text that was current when it was saved.
    EXPECT_EQ (rig.parameter (0).getText(), savedValue);
    EXPECT_TRUE (browser.itemInfo.isVisible());

    dialog_test::runMessages();
    // The search is cleared before rendering so the picture shows the full list.
    browser.searchInput.clear();
    browser.updateResults();
    dialog_test::savePng (browser_test::renderOnWhite (browser), "content-browser.png");

    // close(false) is a cancel: it restores the key that was current when the browser opened,
    // which is the factory preset loaded above.
    browser.close (false);
    EXPECT_FALSE (window.isShown (&browser));
    EXPECT_EQ (browser.resultsList.getCurrentKey(), first);
    EXPECT_EQ (product.getContentNameText (0), first.name.fromLastOccurrenceOf ("/", false, false));
    dialog_test::runMessages();
}

// The delay-model browser as the product's editor shows it: no side panes, the sources as a strip.
TEST (ContentBrowserProduct, DelayModelBrowserWithoutSidePanes)
{
    editor_test::ignoreXErrors();
    vornaxel_product_test::ProductRig rig;
    auto& product = rig.product();

    dialog_test::Layer window;
    ContentBrowser browser (product, Vornaxel::delayModelContentType, "delay", "model", "models");
    window.addAndMakeVisible (browser);
    browser.showFilters = false;
    browser.showItemInfo = false;
    browser.resultsList.columnWidth = 170;
    browser.setSize (640, 420);
    dialog_test::runMessages();

    EXPECT_EQ (browser.getWindowTitle(), product.getContentTypeName (Vornaxel::delayModelContentType));
    EXPECT_FALSE (browser.leftPaneViewport.isVisible());
    EXPECT_FALSE (browser.itemInfo.isVisible());
    // The search field starts 19 pixels right of the results' column width. With side panes the
    // same offset is taken from the left pane's width (200 + 19 in LayoutAtSmallAndLargeSizes).
    EXPECT_EQ (browser.searchInput.getX(), 170 + 19);

    // The first call takes the first shown model and the second moves on to the next one. The
    // content name of this kind must follow that second key.
    ASSERT_TRUE (browser.selectNextItem());
    ASSERT_TRUE (browser.selectNextItem());
    EXPECT_EQ (product.getContentNameText (Vornaxel::delayModelContentType),
               browser.resultsList.getCurrentKey().name.fromLastOccurrenceOf ("/", false, false));
    EXPECT_FALSE (browser.itemInfo.isVisible());

    dialog_test::savePng (browser_test::renderOnWhite (browser), "content-browser-models.png");
}

// The user presets folder a link to a folder that is not there (a disk not mounted): the browser's
// opening, which writes the user's filter groups beside the presets, and a save from it say so.
TEST (ContentBrowserProduct, APresetsFolderThatIsALinkToNothingIsNamedWithWhereItPoints)
{
    editor_test::ignoreXErrors();
    vornaxel_product_test::ProductRig rig;
    auto& product = rig.product();
    // This scratch path is never created. It stands for the disk the link's target would live on.
    const auto disk = rig.scratch.file ("unmounted disk");
    // The user content folder is replaced by a link to "unmounted disk/Presets", which does not
    // exist.
    const TestSupport::LinkToNothing link (product.getUserContentFolder (0), disk.getChildFile ("Presets").getFullPathName());
    ASSERT_TRUE (link.isMade());
    // The source is refreshed so it reads its folder through the link before the browser opens
    // over it.
    product.getUserContent (0)->refresh (true);

    const auto reason = "'" + product.getUserContentFolder (0).getFullPathName() + "' is a link to '"
                      + disk.getFullPathName() + "/Presets', which does not exist.";

    // Opened as the editor opens it, inside its window.
    dialog_test::Layer window;
    ContentBrowser browser (product, 0, "main", "preset", "presets");
    window.addAndMakeVisible (browser);
    dialog_test::runMessages();

    // Clicks the alert's default button, then pumps messages so the alert is gone before the next
    // step.
    const auto answer = [] (Orv::AlertWindow* alert)
    {
        alert->getDefaultButton()->triggerClick();
        dialog_test::runMessages();
    };

    // The alert is already up straight after opening: the browser tried to write User.filter in
    // the content settings folder, and that write failed because of the link.
    auto* alert = browser.getMessageAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getWindowTitle(), juce::String ("Save failed"));
    EXPECT_EQ (alert->getMessage(), "'" + product.getContentSettingsFolder (0).getChildFile ("User.filter").getFullPathName()
                                    + "' could not be written.\n" + reason + "\nThe change was undone.");
    answer (alert);

    // The save prompt starts from the current content name. Its text is then replaced with "Via
    // Link".
    browser.askSaveName (product.getContentNameText (0));
    auto* prompt = browser.getSavePrompt();
    ASSERT_NE (prompt, nullptr);
    prompt->getEditor().setText ("Via Link", true);
    answer (prompt);

    alert = browser.getMessageAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getWindowTitle(), juce::String ("Save failed"));
    EXPECT_EQ (alert->getMessage(), "'Via Link' could not be saved.\n" + reason);
    answer (alert);

    // The link's target must still not exist: neither failed write created folders where the link
    // points.
    EXPECT_FALSE (disk.exists()) << "nothing is made where the link points";
    EXPECT_TRUE (product.getUserContentFolder (0).isSymbolicLink());
}
