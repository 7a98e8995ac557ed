/*
 * Tests the expansion info panel and the browser tile of an expansion built from a package written
 * on the fly. ExpansionRig writes a package into a temporary folder and wraps it in TestExpansion.
 * The package holds a description, one preset and, when asked, a red cover and a blue thumbnail;
 * TestExpansion lists items by name but never loads one. The info tests lay the panel out at
 * several widths and check its texts, bounds and rendered pixels. The tile test adds the expansion
 * to a browser pane in tile mode, checks hover and thumbnail, and drives the export from the
 * tile's menu through a replaced file asker.
 */
#include "browser/ExpansionInfo.h"

#include "framework/content/ExpansionContent.h"
#include "tests/browser/ContentBrowserRig.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/content/PackageFixtures.h"
#include "tests/gui/GuiTestSupport.h"

namespace
{
    // Named "Night Drive", which both the panel title and the suggested export file name below
    // come from; only the package file and the details vary between rigs, the other constructor
    // arguments stay fixed.
    class TestExpansion final : public ExpansionContent
    {
    public:
        TestExpansion (const juce::File& packageFile, Details expansionDetails)
            : ExpansionContent (nullptr, "Night Drive", packageFile, 0, ".vxprs", false, std::move (expansionDetails),
                                package_fixtures::signingKeys().publicKey)
        {
        }

        // Records each item by its name alone, with the remaining fields empty, false or zero, so
        // listing the package needs nothing from the item's stream.
        ContentItem createItemRecord (juce::InputStream&, const juce::String& itemName) override
        {
            return { this, itemName, {}, false, false, 0 };
        }

        // Every load reports failure; these tests only list and show the package, they never load
        // an item.
        bool loadItemStream (juce::InputStream&, const juce::String&) override  { return false; }
    };

    // Encodes a size by size square of one colour as JPEG bytes; giving cover and thumbnail
    // different colours lets the pixel checks tell which picture was drawn.
    juce::MemoryBlock jpegOf (juce::Colour colour, int size)
    {
        juce::Image image (juce::Image::RGB, size, size, true);
        juce::Graphics (image).fillAll (colour);
        juce::MemoryBlock bytes;
        // Writes into the empty block directly rather than appending; flush trims the block to the
        // bytes written, which matters because the stream is still alive when the block is
        // returned.
        juce::MemoryOutputStream out (bytes, false);
        juce::JPEGImageFormat().writeImageToStream (image, out);
        out.flush();
        return bytes;
    }

    struct ExpansionRig
    {
        explicit ExpansionRig (bool withPictures, ExpansionContent::Details details = {})
        {
            using namespace package_fixtures;
            // Every package holds the description entry and one preset, A.vxprs, which later
            // becomes the single row of the exported list.
            std::vector<PackageWriter::Entry> entries { entry ("__desc__", description()), entry ("A.vxprs", "<Preset/>") };

            if (withPictures)
            {
                entries.push_back ({ "Cover.jpg", jpegOf (juce::Colours::red, 64) });
                entries.push_back ({ "Thumbnail.jpg", jpegOf (juce::Colours::blue, 80) });
            }

            // The package file is written first and the expansion built over it; refresh(true)
            // then runs once before any test looks at the expansion.
            expansion = std::make_unique<TestExpansion> (write (folder, "Night.vxpkg", package (entries)), std::move (details));
            expansion->refresh (true);
        }

        // Declared before the expansion, so the expansion is destroyed first, while its package
        // file still exists.
        TestSupport::TemporaryFolder folder;
        std::unique_ptr<TestExpansion> expansion;
    };

    // One website text and two social links; the layout test expects exactly these two social
    // buttons, with the "IG" link first.
    ExpansionContent::Details someDetails()
    {
        ExpansionContent::Details details;
        details.texts.set ("desc", "Warm tape echoes for slow tempos, recorded through an old machine.");
        details.texts.set ("WWW", "https://example.org/night");
        details.author.set ("bio", "Made by a small studio by the sea.");
        details.socialLinks.set ("IG", "https://example.org/ig");
        details.socialLinks.set ("LinkedIn", "https://example.org/in");
        return details;
    }
}

TEST (ExpansionInfo, LaysOutCoverLinksAndTexts)
{
    ExpansionRig rig (true, someDetails());
    browser_test::LookAndFeelHost host;
    ExpansionInfo info (*rig.expansion);
    host.addAndMakeVisible (info);

    EXPECT_EQ (info.title.getText(), juce::String ("Night Drive"));
    EXPECT_EQ (info.description.getText(), someDetails().texts["desc"]);
    EXPECT_EQ (info.authorText.getText(), juce::String ("Made by a small studio by the sea."));
    EXPECT_EQ (info.websiteButton.getLink().toString (false), juce::String ("https://example.org/night"));
    ASSERT_TRUE (info.cover.isValid());

    // Each case is a panel width and the expected cover width: the cover is the width less 74,
    // capped at 160 and floored at 0, so 200 gives 126, 400 gives 160 and 40 gives 0.
    const struct { int width, cover; } cases[] = { { 200, 126 }, { 400, 160 }, { 40, 0 } };

    for (const auto& c : cases)
    {
        info.setSize (c.width, 500);
        EXPECT_EQ (info.coverBounds.getWidth(), c.cover) << c.width;
        EXPECT_EQ (info.coverBounds.getX(), 16);
        // The website button is a 33 by 33 square level with the cover's top, 16 right of it: at
        // width 200 its x is 126 + 32 = 158; at 400 the cap applies and it is 16 + 160 + 16 = 192.
        EXPECT_EQ (info.websiteButton.getBounds(), juce::Rectangle<int> (juce::jmax (0, c.width - 74) > 160 ? 192 : c.width - 74 + 32,
                                                                         info.coverBounds.getY(), 33, 33)) << c.width;
    }

    info.setSize (300, 600);

    // Two social links, in the order of the link kinds.
    ASSERT_EQ (info.socialButtons.size(), 2);
    // Social buttons form a row from the left margin, one button width apart: 16, then 16 + 33 =
    // 49.
    EXPECT_EQ (info.socialButtons[0]->getX(), 16);
    EXPECT_EQ (info.socialButtons[1]->getX(), 49);
    EXPECT_EQ (info.socialButtons[0]->getLink().toString (false), juce::String ("https://example.org/ig"));
    // The scrolled content ends with the row of social buttons, and the viewport starts 16 below
    // the cover.
    EXPECT_EQ (info.content.getHeight(), info.socialButtons[0]->getBottom());
    EXPECT_EQ (info.viewport.getY(), info.coverBounds.getBottom() + 16);

    // The cover is drawn stretched into its place.
    const auto image = browser_test::renderOnWhite (info);
    dialog_test::savePng (image, "expansion-info.png");
    // A centre pixel with high red and low green shows the red cover from the package filling its
    // bounds.
    const auto centre = info.coverBounds.getCentre();
    const auto pixel = image.getPixelAt (centre.x, centre.y);
    EXPECT_GT (pixel.getRed(), 200);
    EXPECT_LT (pixel.getGreen(), 60);
}

TEST (ExpansionInfo, WithoutPicturesTheCoverPlaceStaysEmpty)
{
    // Without pictures the cover place keeps its 126 width at panel width 200, so the website
    // button stays at 158 as in the laid-out test, while the cover's centre renders plain white.
    ExpansionRig rig (false);
    browser_test::LookAndFeelHost host;
    ExpansionInfo info (*rig.expansion);
    host.addAndMakeVisible (info);
    info.setSize (200, 400);

    EXPECT_FALSE (info.cover.isValid());
    EXPECT_TRUE (info.socialButtons.isEmpty());
    EXPECT_EQ (info.websiteButton.getX(), 126 + 32) << "the buttons keep their place";
    EXPECT_TRUE (info.websiteButton.isVisible());

    const auto image = browser_test::renderOnWhite (info);
    const auto centre = info.coverBounds.getCentre();
    EXPECT_EQ (image.getPixelAt (centre.x, centre.y), juce::Colours::white);
}

TEST (ExpansionInfo, TilesShowTheThumbnailAndHoverReportsTheExpansion)
{
    GUI_TEST_NEEDS_DISPLAY();
    ExpansionRig rig (true);
    content_test::PresetProductFixture f;
    browser_rig::TestBrowser browser (f);
    auto& pane = browser.pane;
    rig.expansion->selected = true;
    pane.addSources ({ rig.expansion.get() });
    pane.tileMode = true;
    // Rebuilt after tile mode is set, so the items searched below are built in that mode.
    pane.rebuildItems();

    ExpansionContent* hovered = nullptr;
    pane.onExpansionHovered = [&] (ExpansionContent* e) { hovered = e; };

    SourcesManager::TileItem* tile = nullptr;

    // dynamic_cast leaves the tile null if the expansion's entry is not a TileItem, which the
    // ASSERT then reports instead of crashing.
    for (auto* entry : pane.getItems())
        if (entry->getSource() == rig.expansion.get())
            tile = dynamic_cast<SourcesManager::TileItem*> (entry);

    ASSERT_NE (tile, nullptr);
    ASSERT_TRUE (tile->thumbnail.isValid());
    EXPECT_EQ (tile->icon.getDrawable(), nullptr);

    // Entering the tile must report its own expansion through onExpansionHovered.
    tile->mouseEnter (browser_test::mouseAt (*tile, { 50, 40 }));
    EXPECT_EQ (hovered, rig.expansion.get());

    const auto image = browser_test::renderOnWhite (*tile);
    // Blue there means the tile draws the package thumbnail, not the red cover.
    const auto pixel = image.getPixelAt (60, 40);
    EXPECT_GT (pixel.getBlue(), 200);
    EXPECT_LT (pixel.getRed(), 60);

    // Its menu's export asks for a file without blocking and writes the list there.
    juce::File suggested;
    const auto target = rig.folder.file ("list.csv");
    // Stands in for the file dialog: records the suggested file and answers at once with a target
    // in the temporary folder, so nothing blocks.
    pane.setExportFileAsker ([&] (const juce::File& file, std::function<void (const juce::File&)> answer)
    {
        suggested = file;
        answer (target);
    });

    // Lets the menu really show on a display without a window manager; it is then dismissed,
    // pending messages run, and the export choice is passed straight to sourceMenuChosen.
    editor_test::ignoreXErrors();
    pane.showSourceMenu (*tile);
    juce::PopupMenu::dismissAllActiveMenus();
    dialog_test::runMessages();
    pane.sourceMenuChosen (SourcesManager::menuExportList);

    EXPECT_EQ (suggested.getFileName(), juce::String ("Night Drive - List of Presets.csv"));
    // A line holding ";", a CRLF, then one row for the single preset "A".
    EXPECT_EQ (target.loadFileAsString(), juce::String (";\r\nA;"));
}
