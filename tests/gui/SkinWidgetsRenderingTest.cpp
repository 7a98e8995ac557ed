// Builds a test skin with every widget of the second set through the widget factory and
// renders it. Set VORNAXEL_GALLERY_DIR to keep the picture as a PNG file for looking at it.

#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/ImgKeyboard.h"
#include "gui/widgets/ImgMixer.h"
#include "gui/widgets/ImgPictureDisplay.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/RoomVisualizer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/SkinWidgetFixtures.h"

#include <gtest/gtest.h>

using namespace widget_fixtures;

namespace
{
// Emits one key element per note from 48 to 72. White keys sit at x and advance it by 20, the
// width of white_8.png. A black key sits at x - 6, so its 12-pixel width straddles the edge
// between its white neighbours. Note 48 lands at 0 and x becomes 20, then note 49 lands at 14. The
// 15 white keys span 300 pixels, matching the keyboard's w.
juce::String keyboardChildren()
{
    juce::String children;
    int x = 0;

    for (int note = 48; note <= 72; ++note)
    {
        if (ImgKeyboard::isBlackNote (note))
            children << "<key x=\"" << (x - 6) << "\" y=\"0\" img=\"black_8.png\"/>";
        else
        {
            children << "<key x=\"" << x << "\" y=\"0\" img=\"white_8.png\"/>";
            x += 20;
        }
    }

    return children;
}

// One 760 x 420 panel holds every widget of the second set. The room's fourteen parameter
// attributes and the generated key elements are spliced into the text.
juce::String document()
{
    return R"(<PluginEditor><Panel name="Root" w="760" h="420" bkgCol="FFD8DCE0"><controls>)"
           R"(<NumericDisplay name="GainNumber" x="20" y="30" param="Gain" txtCol="FF101010" shdCol="20000000">)"
           R"(<font height="24"/><Container type="Label" label="Gain" justification="centredTop"/></NumericDisplay>)"
           R"(<NumericDisplay name="Steps" x="150" y="30" param="Steps"><font height="24"/>)"
           R"(<Container type="Frame" border="2" borderCol="FF404040"/></NumericDisplay>)"
           R"(<EnumDisplay name="Shape" x="260" y="30" param="Shape" txtCol="FFFFFFFF" bkgCol="FF303840">)"
           R"(<font height="18"/><Container type="LinearScale" scale="-..-" values="Si;Sq;Sa;No" position="bottom" label="Shape"/></EnumDisplay>)"
           R"(<EnumDisplay name="ShapeStrip" x="400" y="40" param="Shape" img="shapes_4.png" mode="CyclicButton">)"
           R"(<Container type="CircularScale" min="0" max="3" mid="Mode" label="Strip"/></EnumDisplay>)"
           R"(<ImgPictureDisplay name="Picture" x="560" y="30" w="60" h="30"><pictures><p file="one.png"/><p file="two.png"/></pictures></ImgPictureDisplay>)"
           R"(<ImgMixer name="Mixer" x="20" y="150" w="250" h="120" slider="fader_16.png" display="level_8.png" borderGaps="1">)"
           R"(<parameters><param name="Band 1"/><param name="Band 2"/><param name="Band 3"/><param name="Band 4"/></parameters></ImgMixer>)"
           R"(<RoomVisualizer name="Room" x="320" y="150" w="200" h="150" )" + juce::String (roomParameters) + "/>"
           R"(<ImgKeyboard name="Keys" x="20" y="310" w="300" h="100" firstKey="48" lastKey="72" left="1" right="1" )"
           R"(blackKeyShadow="shadow_10.png" blackKeyShadowOfsX="-1" blackKeyShadowOfsY="60">)" + keyboardChildren() + "</ImgKeyboard>"
           R"(</controls></Panel></PluginEditor>)";
}
}

TEST (SkinWidgetsRenderingTest, FactoryBuildsEveryWidgetAndTheSkinRenders)
{
    WidgetSkin skin (document());
    auto root = skin.buildRoot();
    ASSERT_NE (root, nullptr);
    // Pumps the message queue so anything posted while building has run before the checks.
    gui_test::pumpMessages();

    auto* keyboard = dynamic_cast<ImgKeyboard*> (skin.skin->findComponentByName ("Keys"));
    ASSERT_NE (keyboard, nullptr);
    // Holds two notes so the render shows keys down.
    keyboard->setKeyHeld (52, true);
    keyboard->setKeyHeld (54, true);

    // Each named element must have been built by the factory as its own widget type.
    EXPECT_NE (dynamic_cast<NumericDisplay*> (skin.skin->findComponentByName ("GainNumber")), nullptr);
    EXPECT_NE (dynamic_cast<EnumDisplay*> (skin.skin->findComponentByName ("Shape")), nullptr);
    EXPECT_NE (dynamic_cast<ImgPictureDisplay*> (skin.skin->findComponentByName ("Picture")), nullptr);
    EXPECT_NE (dynamic_cast<ImgMixer*> (skin.skin->findComponentByName ("Mixer")), nullptr);
    EXPECT_NE (dynamic_cast<RoomVisualizer*> (skin.skin->findComponentByName ("Room")), nullptr);

    const auto image = gui_test::render (*root);
    // The render covers the whole 760-pixel-wide panel.
    ASSERT_EQ (image.getWidth(), 760);

    // The mixer's first column (border gaps of 18) shows Band 1 at a quarter.
    EXPECT_NE (image.getPixelAt (20 + 18 + 20, 150 + 50), image.getPixelAt (20 + 5, 150 + 50));

    // Empty when the variable is unset, and then no file is written.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VORNAXEL_GALLERY_DIR", {});

    if (folder.isNotEmpty())
        gui_test::writePng (image, juce::File (folder).getChildFile ("skin-widgets.png"));
}

TEST (ImgPictureDisplayTest, PicturesThatLoadAreItsFrames)
{
    WidgetSkin skin ("<PluginEditor><Panel/></PluginEditor>");
    auto display = skin.build<ImgPictureDisplay> (R"(<ImgPictureDisplay w="50" h="20"><pictures>)"
                                                  R"(<p file="one.png"/><p file="missing.png"/><p file="two.png"/></pictures></ImgPictureDisplay>)");
    // The missing picture is dropped, leaving one.png and two.png as frames 0 and 1.
    EXPECT_EQ (display->getNumFrames(), 2);
    // Requests outside 0 to 1 are clamped and still report success: 7 shows frame 1 and -3 shows
    // frame 0.
    const std::pair<int, int> frames[] { { 7, 1 }, { -3, 0 }, { 1, 1 } };

    for (const auto& [requested, shown] : frames)
    {
        EXPECT_TRUE (display->setFrame (requested));
        EXPECT_EQ (display->getFrame(), shown);
    }

    // With no pictures, setFrame refuses and the widget paints mid-grey.
    auto empty = skin.build<ImgPictureDisplay> (R"(<ImgPictureDisplay w="10" h="10"/>)");
    EXPECT_FALSE (empty->setFrame (0));
    EXPECT_EQ (gui_test::render (*empty).getPixelAt (5, 5), juce::Colour (0xff808080));

    auto unsized = skin.build<ImgPictureDisplay> (R"(<ImgPictureDisplay/>)");
    // Without w and h the display gets no size at all.
    EXPECT_TRUE (unsized->getBounds().isEmpty());
}
