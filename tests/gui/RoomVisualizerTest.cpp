/*
 * Tests the room view: objects placed from position parameters, dragged with the mouse and written
 * back in room units on release, zoomed with the wheel, and drawn. RoomFixture keeps one skin
 * holding the room's parameters. skin.build makes a RoomVisualizer from roomElement, and getRoom
 * gives the inner room component, whose mouse handlers the tests call directly. The expectations
 * fit a room 50 units wide and 25 long drawn in 200 x 100 pixels. X grows rightward, and Y grows
 * upward from the bottom edge, so X 50 is pixel 199 and Y 0 is pixel 99.
 */
#include "gui/widgets/RoomVisualizer.h"
#include "tests/gui/SkinWidgetFixtures.h"

#include <gtest/gtest.h>

using namespace widget_fixtures;

namespace
{
// Builds the widget element at the given size. The default attributes bind all the room
// parameters, and a test can pass fewer.
juce::String roomElement (int w, int h, const juce::String& parameters = roomParameters)
{
    return "<RoomVisualizer name=\"Room\" w=\"" + juce::String (w) + "\" h=\"" + juce::String (h) + "\" " + parameters + "/>";
}

struct RoomFixture : ::testing::Test
{
    // The one test that uses this sets the size before building the room.
    void setRoom (float width, float length)
    {
        skin.parameter ("Room Width").setValue (width, false);
        skin.parameter ("Room Length").setValue (length, false);
    }

    WidgetSkin skin { "<PluginEditor><Panel/></PluginEditor>" };
};
}

TEST_F (RoomFixture, RoomSizeAndObjectPlacement)
{
    auto visualizer = skin.build<RoomVisualizer> (roomElement (400, 300));
    auto& room = visualizer->getRoom();
    EXPECT_EQ (room.viewSize, 400);
    // A view 400 pixels wide holds a 200 x 100 room at zoom 1.
    EXPECT_EQ (room.getBounds(), juce::Rectangle<int> (0, 0, 200, 100));

    skin.parameter ("Mic1 X").setValue (25.0f, false);
    skin.parameter ("Mic1 Y").setValue (0.0f, false);
    // The update hook is called directly, once for each coordinate.
    room.mic1.updateFromParameter (&skin.parameter ("Mic1 X"));
    room.mic1.updateFromParameter (&skin.parameter ("Mic1 Y"));
    // X 25 of 50 lands halfway across 199 pixels, at 99.5; Y 0 is the bottom row, 99.
    EXPECT_EQ (room.mic1.position, juce::Point<float> (99.5f, 99.0f));

    // Labels: name, position, the shown angle; a speaker's angle 0 points down.
    EXPECT_EQ (room.speaker1.getLabelText(), juce::String::fromUTF8 ("S1\n15.00\xc3\x97" "20.00\n0\xc2\xb0"));
    // A shown speaker angle of 0 is stored as 180.
    EXPECT_FLOAT_EQ (room.speaker1.angle, 180.0f);
    EXPECT_FLOAT_EQ (room.mic2.angle, 90.0f);
}

TEST_F (RoomFixture, ReleasingAnObjectWritesItsPositionInRoomUnits)
{
    auto visualizer = skin.build<RoomVisualizer> (roomElement (400, 300));
    auto& room = visualizer->getRoom();
    const auto start = room.mic1.position.toInt();

    room.mouseMove (mouseAt (room, start.toFloat(), {}, none));
    // mouseMove sets hoveredObject, and the press that follows grabs it.
    ASSERT_EQ (room.hoveredObject, &room.mic1);
    room.mouseDown (mouseAt (room, start.toFloat(), start.toFloat()));
    // While an object is held the viewport does not scroll on drag; release restores the all mode.
    EXPECT_EQ (room.viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::never);

    room.mic1.setPosition (50.0f, 0.0f);
    room.mouseUp (mouseAt (room, {}, start.toFloat(), none));

    // Pixel 50 of 199 gives 50 × 50 / 199, expected as 12.56; pixel row 0 is the top wall, so Y is
    // 25.
    EXPECT_FLOAT_EQ (skin.parameter ("Mic1 X").getValue(), 12.56f);
    EXPECT_FLOAT_EQ (skin.parameter ("Mic1 Y").getValue(), 25.0f);
    EXPECT_EQ (room.viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
}

TEST_F (RoomFixture, DraggingMovesTheObjectOnlyUntilTheParametersAreWritten)
{
    auto visualizer = skin.build<RoomVisualizer> (roomElement (400, 300));
    auto& room = visualizer->getRoom();
    const auto start = room.speaker2.position;

    room.mouseMove (mouseAt (room, start, {}, none));
    ASSERT_EQ (room.hoveredObject, &room.speaker2);
    room.mouseDown (mouseAt (room, start, start));
    // The drag moves the object by the pointer's offset but writes nothing, so Spk2 X keeps 35.
    room.mouseDrag (mouseAt (room, start.translated (20, -10), start));
    EXPECT_EQ (room.speaker2.position, start.translated (20, -10));
    EXPECT_FLOAT_EQ (skin.parameter ("Spk2 X").getValue(), 35.0f);

    // Dragged beyond the walls: held at the edge.
    room.mouseDrag (mouseAt (room, start.translated (1000, 1000), start));
    // The object is held at the last pixel on each axis, (199, 99); released there, it writes X 50
    // and Y 0.
    EXPECT_EQ (room.speaker2.position, juce::Point<float> (199.0f, 99.0f));
    room.mouseUp (mouseAt (room, start, start, none));
    EXPECT_FLOAT_EQ (skin.parameter ("Spk2 X").getValue(), 50.0f);
    EXPECT_FLOAT_EQ (skin.parameter ("Spk2 Y").getValue(), 0.0f);
}

TEST_F (RoomFixture, TwoObjectsOnOnePointGrabTheFirst)
{
    auto visualizer = skin.build<RoomVisualizer> (roomElement (400, 300));
    auto& room = visualizer->getRoom();
    room.speaker1.setPosition (30.0f, 30.0f);
    room.mic2.setPosition (30.0f, 30.0f);
    // mic2 is found 4 pixels off on each axis, while 5 pixels off along x misses both objects.
    EXPECT_EQ (room.findObjectAt ({ 34, 26 }), &room.mic2);
    EXPECT_EQ (room.findObjectAt ({ 35, 30 }), nullptr);
}

TEST_F (RoomFixture, WheelZoomsInPowersOfTwoWithinLimitsAndSizeIsCapped)
{
    auto visualizer = skin.build<RoomVisualizer> (roomElement (400, 300));
    auto& room = visualizer->getRoom();
    const juce::MouseWheelDetails forward { 0, 1.0f, false, false, false };
    const juce::MouseWheelDetails backward { 0, -1.0f, false, false, false };
    auto time = juce::Time (1000);

    // Wheel back at zoom 1 does nothing, as 1 is the lower limit.
    room.mouseWheelMove (mouseAt (room, { 10, 10 }, {}, none, time), backward);
    EXPECT_EQ (room.zoom, 1.0f);

    // Forward doubles the zoom and the room's width with it, from 200 to 400.
    room.mouseWheelMove (mouseAt (room, { 100, 50 }, {}, none, time += juce::RelativeTime (1)), forward);
    EXPECT_EQ (room.zoom, 2.0f);
    EXPECT_EQ (room.getWidth(), 400);

    // The same event seen twice counts once.
    room.mouseWheelMove (mouseAt (room, { 100, 50 }, {}, none, time), forward);
    EXPECT_EQ (room.zoom, 2.0f);

    // Twelve more steps would pass 512: the zoom stops there, and the width stops at
    // maxRoomPixels.
    for (int i = 0; i < 12; ++i)
        room.mouseWheelMove (mouseAt (room, { 0, 0 }, {}, none, time += juce::RelativeTime (1)), forward);

    EXPECT_EQ (room.zoom, 512.0f);
    EXPECT_EQ (room.getWidth(), RoomVisualizer::maxRoomPixels);
    EXPECT_LE (room.getHeight(), RoomVisualizer::maxRoomPixels);
}

TEST_F (RoomFixture, RoomsWithoutSizeOrOfOnePixelWriteNothing)
{
    // Without width or length parameters the room has zero size, and a press and release write
    // nothing, so Mic1 X keeps 10.
    auto unsized = skin.build<RoomVisualizer> (roomElement (400, 300, R"(mic1XParam="Mic1 X" mic1YParam="Mic1 Y")"));
    auto& room = unsized->getRoom();
    EXPECT_EQ (room.roomWidth, 0.0f);
    EXPECT_EQ (room.getWidth(), 0);
    room.mouseMove (mouseAt (room, {}, {}, none));
    room.mouseDown (mouseAt (room, {}, {}));
    room.mouseUp (mouseAt (room, {}, {}, none));
    EXPECT_FLOAT_EQ (skin.parameter ("Mic1 X").getValue(), 10.0f);

    // A room of 0.25 by 0.25 is drawn as one pixel.
    setRoom (0.25f, 0.25f);
    auto tiny = skin.build<RoomVisualizer> (roomElement (400, 300));
    auto& onePixel = tiny->getRoom();
    ASSERT_EQ (onePixel.getBounds(), juce::Rectangle<int> (0, 0, 1, 1));
    onePixel.mouseMove (mouseAt (onePixel, {}, {}, none));
    // The object can still be hovered and grabbed, yet the release writes nothing, and both
    // coordinates keep 10.
    ASSERT_NE (onePixel.hoveredObject, nullptr);
    onePixel.mouseDown (mouseAt (onePixel, {}, {}));
    onePixel.mouseUp (mouseAt (onePixel, {}, {}, none));
    EXPECT_FLOAT_EQ (skin.parameter ("Mic1 X").getValue(), 10.0f);
    EXPECT_FLOAT_EQ (skin.parameter ("Mic1 Y").getValue(), 10.0f);

    // Zoom 2 at the origin doubles it to 2 pixels.
    onePixel.setZoom (2.0f, { 0, 0 });
    EXPECT_EQ (onePixel.getWidth(), 2);
}

TEST_F (RoomFixture, DrawsFloorObjectsAndRays)
{
    // Set before building, so mic 2 is drawn looking right.
    skin.parameter ("Mic2 Angle").setValue (90.0f, false);
    auto visualizer = skin.build<RoomVisualizer> (roomElement (400, 300));
    auto& room = visualizer->getRoom();
    const auto image = gui_test::render (room);
    const auto mic2 = room.mic2.position.toInt();

    // Pixel (190, 5) is plain floor, white.
    EXPECT_TRUE (gui_test::near (image.getPixelAt (190, 5), juce::Colours::white));
    // Mic 2 is drawn in green; 30 pixels to its right lies on its ray, and 30 pixels below does
    // not.
    EXPECT_TRUE (gui_test::near (image.getPixelAt (mic2.x, mic2.y), juce::Colour (0xff008000), 10));
    // Mic 2 looks right: its ray runs to the right wall.
    EXPECT_TRUE (gui_test::near (image.getPixelAt (mic2.x + 30, mic2.y), juce::Colour (0xff008000), 60));
    EXPECT_TRUE (gui_test::near (image.getPixelAt (mic2.x, mic2.y + 30), juce::Colours::white));
}
