/*
 * Checks a skin read from a layout file. The first test builds the skin, binds it to the
 * parameters and reads, from a full render, the frame a frame-code strip shows as a parameter
 * moves. The second packs the same layout twice with one key, compares the bytes, then checks each
 * strip's size and colour codes. The third feeds malformed layouts to the packer and expects each
 * one to be refused with an error text.
 */
#include "framework/core/DeferredUpdater.h"
#include "framework/core/SafeXml.h"
#include "gui/skin/ImageStrip.h"
#include "gui/skin/Panel.h"
#include "gui/widgets/TextDisplay.h"
#include "tests/framework/parameters/RecordingListener.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/SkinFixtures.h"

using namespace skin_fixtures;

namespace
{
    // Reads the layout from the source tree; the result can be null, so each caller asserts it
    // before use.
    std::unique_ptr<juce::XmlElement> testLayout()
    {
        return SafeXml::readFile (sourceFile ("tests/gui/skins/TestSkin.layout.xml"));
    }
}

TEST (SkinRendering, TheTestSkinLoadsBindsAndShowsTheParametersFrames)
{
    const auto layout = testLayout();
    ASSERT_NE (layout, nullptr);

    TestSkin test (entriesOf (*layout));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr) << test.skin->getErrorText();
    // The root takes the 400 x 240 size that background.png has in the strip table of the second
    // test.
    EXPECT_EQ (root->getBounds(), juce::Rectangle<int> (400, 240));

    auto& time = test.parameter ("Delay Left Time");
    auto* codes = test.skin->findComponentByName ("Codes");
    ASSERT_NE (codes, nullptr);
    // 20 x 10 is the frame size of codes_8.png, so the widget covers exactly one frame.
    EXPECT_EQ (codes->getBounds(), juce::Rectangle<int> (300, 40, 20, 10));

    // Renders the whole root afresh on each call and samples the centre of Codes, 10 and 5 pixels
    // into its 20 x 10 frame.
    const auto shownFrame = [&]
    {
        return frameAt (render (*root), codes->getX() + 10, codes->getY() + 5);
    };

    // Bound at construction: the current value shows before any notification.
    EXPECT_EQ (shownFrame(), (int) std::floor (7.0f * time.getNormalisedValue() + 0.5f));

    // Counts what reaches the parameter synchronously, so the writes made by widgets can be told
    // apart from the test's own.
    RecordingListener writes ("writes");
    time.addSynchronousListener (&writes);

    // The expected frame is the normalised value times 7, rounded to nearest: 0.5 gives 3.5, shown
    // as 4, and 0.07 gives 0.49, shown as 0.
    for (const auto& [value, frame] : { std::pair<float, int> { 0.0f, 0 }, { 1.0f, 7 }, { 0.5f, 4 }, { 0.07f, 0 } })
    {
        time.setNormalisedValue (value, true);
        // Delivers the deferred updates so the widget has been told of the write before the
        // render.
        DeferredUpdater::deliverAllPending();
        EXPECT_EQ (shownFrame(), frame) << value;
    }

    // The widgets followed without writing back: only the four test writes reached the parameter.
    EXPECT_EQ (writes.changes, 4);
    // No gesture began, so no widget opened an edit of its own while following.
    EXPECT_EQ (writes.begins, 0);
    time.removeSynchronousListener (&writes);

    auto* text = dynamic_cast<TextDisplay*> (test.skin->findComponentByName ("TimeText"));
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getText(), time.getFormattedText());
    // The container must exist because its pending move is flushed below.
    ASSERT_NE (text->getContainer(), nullptr);

    // The decoration follows the widget's place one message later.
    text->getContainer()->flushPendingMove();
    // After the flush the text's origin sits at (20, 110) in root coordinates.
    EXPECT_EQ (root->getLocalPoint (text, juce::Point<int>()), juce::Point<int> (20, 110));

    // The picture goes to the temp folder on every run.
    gui_test::writePng (render (*root), juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vornaxel-test-skin.png"));
}

TEST (SkinTool, TheSameLayoutGivesTheSameSignedBytes)
{
    const auto layout = testLayout();
    ASSERT_NE (layout, nullptr);

    juce::String error;
    const auto key = package_fixtures::signingKeys().privateKey;
    const auto first = SkinMaker::buildPackage (*layout, sourceFile ("tests/gui/skins"), key, error);
    const auto second = SkinMaker::buildPackage (*layout, sourceFile ("tests/gui/skins"), key, error);
    ASSERT_TRUE (first.has_value()) << error;
    ASSERT_TRUE (second.has_value());
    // Two builds from the same layout, folder and private key must give equal bytes.
    EXPECT_EQ (*first, *second);

    // Each strip has the frames its name says, at the size the layout gives.
    TestSkin test (entriesOf (*layout));
    // Each row holds strip name, frame width, frame height and frame count; the image stacks its
    // frames, so knob_32.png is 56 wide and 56 * 32 = 1792 high.
    const std::tuple<const char*, int, int, int> strips[] = {
        { "knob_32.png", 56, 56, 32 }, { "power_2.png", 48, 24, 2 }, { "meters/vu_16.png", 12, 100, 16 },
        { "codes_8.png", 20, 10, 8 },  { "background.png", 400, 240, 1 },
    };

    for (const auto& [name, w, h, frames] : strips)
    {
        const auto image = test.skin->getImage (name);
        EXPECT_EQ (ImageStrip::frameCountFromName (name), frames) << name;
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (w, h * frames)) << name;
    }

    const auto codes = test.skin->getImage ("codes_8.png");
    // Frames of codes_8.png are 10 pixels high, so row i * 10 + 4 lies inside frame i; for i = 2
    // that is row 24, within rows 20 to 29.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (SkinMaker::frameFromCodeColour (codes.getPixelAt (3, i * 10 + 4)), i);
}

TEST (SkinTool, BadLayoutsAreReported)
{
    // Every layout here must be refused: a wrong root element, a zero knob size, an unknown image
    // kind, one resource named twice, a missing source file and a Description entry on its own.
    const char* layouts[] = {
        "<Other/>",
        "<SkinLayout><Images><Knob resource=\"k_2.png\" size=\"0\" frames=\"2\"/></Images></SkinLayout>",
        "<SkinLayout><Images><Teapot resource=\"t.png\" w=\"4\" h=\"4\"/></Images></SkinLayout>",
        "<SkinLayout><Images><Frames resource=\"a.png\" w=\"4\" h=\"4\"/><Frames resource=\"a.png\" w=\"4\" h=\"4\"/></Images></SkinLayout>",
        "<SkinLayout><Resource entry=\"x.ttf\" file=\"no/such/file.ttf\"/></SkinLayout>",
        "<SkinLayout><Description entry=\"gui.orvgui\"/></SkinLayout>",
    };

    for (const auto* text : layouts)
    {
        juce::String error;
        EXPECT_FALSE (SkinMaker::buildEntries (*juce::parseXML (text), sourceFile ("tests/gui/skins"), error).has_value()) << text;
        // A refusal must also leave an error text behind.
        EXPECT_TRUE (error.isNotEmpty()) << text;
    }
}
