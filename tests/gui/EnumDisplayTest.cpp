/*
 * Builds EnumDisplay widgets from skin XML in a WidgetSkin that supplies a "Shape" parameter with
 * values 0 to 3, then drives them with mouse events from mouseAt. The checks cover parameter
 * values, gestures and listener counts, sizing, and the picker's grid and hover label. Picker
 * lifetime is tested inside a Window, which gives the picker a FrontWindow layer.
 * DeferredUpdater::deliverAllPending runs the deletions that closing a picker postpones, so tests
 * call it before checking that a picker is gone.
 */
#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/IntParameter.h"
#include "gui/FrontWindow.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/Picker.h"
#include "tests/gui/SkinWidgetFixtures.h"

#include <gtest/gtest.h>

using namespace widget_fixtures;

namespace
{
// A positive deltaY is treated as a turn away from the user, which moves to the previous value.
const juce::MouseWheelDetails wheelUp { 0, 1.0f, false, false, false };
const juce::MouseWheelDetails wheelDown { 0, -1.0f, false, false, false };

// A component that is its own FrontWindow, so a display added to it can show its picker in the
// window's layer; isShown, closeTransient and getNumEntries inspect that layer.
struct Window : juce::Component, FrontWindow
{
    Window() : FrontWindow (static_cast<juce::Component&> (*this)) { setSize (400, 300); }
};

// Each test gets a fresh skin, so Shape starts at 0.
struct EnumDisplayFixture : ::testing::Test
{
    WidgetSkin skin { "<PluginEditor><Panel/></PluginEditor>" };
    Parameter& shape = skin.parameter ("Shape");
};
}

TEST_F (EnumDisplayFixture, CyclicButtonWrapsAndIgnoresShiftAndRightClicks)
{
    auto display = skin.build<EnumDisplay> (R"(<EnumDisplay mode="CyclicButton" param="Shape"/>)");
    // Shape starts at its last value, so the plain clicks below must wrap: 3 goes to 0, then 0
    // goes to 1, and each click completes without leaving a gesture open.
    shape.setIntValue (3, false);

    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)));
    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (shape.getIntValue(), 3);

    display->mouseDown (mouseAt (*display, { 1, 1 }));
    EXPECT_EQ (shape.getIntValue(), 0);
    display->mouseDown (mouseAt (*display, { 1, 1 }));
    EXPECT_EQ (shape.getIntValue(), 1);
    EXPECT_FALSE (shape.isInGesture());
}

TEST_F (EnumDisplayFixture, WheelTowardsTheUserGoesToTheNextValueAndStopsAtTheEnds)
{
    auto display = skin.build<EnumDisplay> (R"(<EnumDisplay param="Shape"/>)");
    // Starting from 0: three turns down reach 3, a fourth stays at 3, and a turn up returns to 2.
    const std::pair<const juce::MouseWheelDetails*, int> steps[] {
        { &wheelDown, 1 }, { &wheelDown, 2 }, { &wheelDown, 3 }, { &wheelDown, 3 }, { &wheelUp, 2 },
    };

    for (const auto& [wheel, expected] : steps)
    {
        display->mouseWheelMove (mouseAt (*display, { 1, 1 }, { 1, 1 }, none), *wheel);
        EXPECT_EQ (shape.getIntValue(), expected);
    }
}

TEST_F (EnumDisplayFixture, SizesFromItsTextsOrShowsThePlaceholder)
{
    // The font height of 20 sets the height, the texts widen it past 20, and x and y place it.
    auto bound = skin.build<EnumDisplay> (R"(<EnumDisplay param="Shape" x="4" y="6"><font height="20"/></EnumDisplay>)");
    EXPECT_EQ (bound->getHeight(), 20);
    EXPECT_GT (bound->getWidth(), 20);
    EXPECT_EQ (bound->getIcon(), nullptr);
    EXPECT_EQ (bound->getPosition(), juce::Point<int> (4, 6));

    // With no parameter the display falls back to 60 x 60 and shows a placeholder icon.
    auto unbound = skin.build<EnumDisplay> (R"(<EnumDisplay/>)");
    EXPECT_EQ (unbound->getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_NE (unbound->getIcon(), nullptr);

    // With an image strip the width is one frame's, 30, and a value of 9 is drawn as frame 3, the
    // last.
    auto strip = skin.build<EnumDisplay> (R"(<EnumDisplay param="Shape" img="shapes_4.png"/>)");
    EXPECT_EQ (strip->getBounds().getWidth(), 30);
    shape.setIntValue (9, false);
    strip->updateFromParameter (&shape);
    EXPECT_EQ (skin_fixtures::frameAt (gui_test::render (*strip), 5, 5), 3);
}

TEST_F (EnumDisplayFixture, GeneratedPickerStripHoldsOneTilePerItem)
{
    // Without a picker image one is generated: four frames, one per value, each as high as the
    // display and as wide as the display plus the font height.
    auto display = skin.build<EnumDisplay> (R"(<EnumDisplay param="Shape" txtCol="FFFF0000" bkgCol="200000FF"/>)");
    const auto& strip = display->getPickerStrip();
    ASSERT_TRUE (strip.hasImage());
    EXPECT_EQ (strip.getNumFrames(), 4);
    EXPECT_EQ (strip.getFrameHeight(), display->getHeight());
    EXPECT_EQ (strip.getFrameWidth(), (int) display->getFont().getHeight() + display->getWidth());
    EXPECT_EQ (strip.getImage().getPixelAt (strip.getFrameWidth() - 1, 0), juce::Colour (0xff0000ff));
}

TEST_F (EnumDisplayFixture, PickerGridSizeAndSelection)
{
    // Tiles take 36 x 22 each, plus 6 around the grid and 24 for the values. One row of four gives
    // 150 x 52. Three per row needs two rows, giving 114 x 80. Ten per row sizes for ten tiles
    // even with four items, and hideValues drops the 24, giving 366 x 28.
    const struct { const char* element; int width, height; } cases[] {
        // Four 30 x 16 tiles with a border of 1: 32 x 18 each.
        { R"(<EnumDisplay param="Shape" pickerImg="shapes_4.png"/>)", 4 * 36 + 6, 22 + 6 + 24 },
        { R"(<EnumDisplay param="Shape" pickerImg="shapes_4.png" tilesInRow="3"/>)", 3 * 36 + 6, 2 * 22 + 6 + 24 },
        { R"(<EnumDisplay param="Shape" pickerImg="shapes_4.png" tilesInRow="10" hideValues="true"/>)", 10 * 36 + 6, 22 + 6 },
    };

    // Value 2 means the picker's selected area must be tile 2.
    shape.setIntValue (2, false);

    for (const auto& c : cases)
    {
        auto display = skin.build<EnumDisplay> (c.element);
        display->openPicker();
        auto* picker = display->getPicker();
        ASSERT_NE (picker, nullptr);
        SCOPED_TRACE (c.element);
        EXPECT_EQ (picker->getWidth(), c.width);
        EXPECT_EQ (picker->getHeight(), c.height);
        EXPECT_EQ (picker->getSelectedArea(), picker->getTile (2)->getBounds());
    }
}

TEST_F (EnumDisplayFixture, HoverLabelStaysInsideThePicker)
{
    auto display = skin.build<EnumDisplay> (R"(<EnumDisplay param="Shape" pickerImg="shapes_4.png"/>)");
    display->openPicker();
    auto& picker = *display->getPicker();

    // The label is anchored under the hovered tile's centre, but its area is shifted to keep 5
    // pixels from the picker's edges, at the last tile and at the first.
    picker.setHovered (3);
    EXPECT_EQ (picker.getLabelAnchor(), juce::Point<int> (picker.getTile (3)->getBounds().getCentreX(), 23));
    EXPECT_LE (picker.getLabelArea().getRight(), picker.getWidth() - 5);
    picker.setHovered (0);
    EXPECT_GE (picker.getLabelArea().getX(), 5);

    // Leaving a tile's button for its border clears the hover, entering the tile sets it again.
    auto* tile = picker.getTile (1);
    // A tile's border lies outside its button, so leaving the button clears the hover to -1 and
    // entering the tile sets it back to 1.
    picker.mouseExit (mouseAt (tile->getButton(), {}, {}, none));
    EXPECT_EQ (picker.getHovered(), -1);
    picker.mouseEnter (mouseAt (*tile, {}, {}, none));
    EXPECT_EQ (picker.getHovered(), 1);
}

TEST_F (EnumDisplayFixture, PickerClosedBySelectionIsDeletedOnceAfterTheEvent)
{
    Window window;
    auto display = skin.build<EnumDisplay> (R"(<EnumDisplay x="10" y="10" param="Shape" pickerImg="shapes_4.png"/>)");
    window.addAndMakeVisible (*display);
    ControllerCount listener;
    display->addListener (&listener);

    // A plain press on a display with a picker image opens the picker in the window's layer.
    display->mouseDown (mouseAt (*display, { 1, 1 }));
    auto* picker = display->getPicker();
    ASSERT_NE (picker, nullptr);
    EXPECT_TRUE (window.isShown (picker));

    juce::Component::SafePointer<juce::Component> watch (picker);
    auto& button = picker->getTile (2)->getButton();
    // Picking tile 2 writes the value and closes the picker from inside its own event, so deleting
    // it at once would pull it out from under that event.
    picker->mouseDown (mouseAt (button, { 1, 1 }));

    // Still alive for the rest of the event, gone from the layer, deleted at the next pass.
    EXPECT_NE (watch.getComponent(), nullptr);
    EXPECT_EQ (display->getPicker(), nullptr);
    EXPECT_FALSE (window.isShown (picker));
    EXPECT_EQ (shape.getIntValue(), 2);
    EXPECT_EQ (listener.count, 1);
    EXPECT_FALSE (shape.isInGesture());

    // The deferred pass is where the closed picker is actually deleted and dropped from the
    // display's waiting list.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (display->getNumPickersAwaitingDeletion(), 0);
    display->removeListener (&listener);
}

TEST_F (EnumDisplayFixture, PickerClosedByTheLayerOrWithItsOwner)
{
    Window window;
    auto display = skin.build<EnumDisplay> (R"(<EnumDisplay param="Shape" pickerImg="shapes_4.png"/>)");
    window.addAndMakeVisible (*display);

    // What Escape or a press outside does: the layer closes its transient entries.
    display->openPicker();
    juce::Component::SafePointer<juce::Component> first (display->getPicker());
    // Closing the layer's transient entries closes the picker and defers its deletion like a
    // selection does.
    window.closeTransient();
    EXPECT_EQ (display->getPicker(), nullptr);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (first.getComponent(), nullptr);

    // A wheel turn does nothing while a picker is open.
    display->openPicker();
    // The wheel is ignored while the picker is open, so the value stays 0.
    display->mouseWheelMove (mouseAt (*display, { 1, 1 }, { 1, 1 }, none), wheelDown);
    EXPECT_EQ (shape.getIntValue(), 0);

    // The owner deleted with its picker open, and with one awaiting deletion.
    juce::Component::SafePointer<juce::Component> open (display->getPicker());
    // A second openPicker still leaves one layer entry; deleting the display then destroys the
    // picker captured in open and empties the layer, and the final pass must find nothing left to
    // touch.
    display->openPicker();
    EXPECT_EQ (window.getNumEntries(), 1);
    display.reset();
    EXPECT_EQ (open.getComponent(), nullptr);
    EXPECT_EQ (window.getNumEntries(), 0);
    DeferredUpdater::deliverAllPending();
}

TEST_F (EnumDisplayFixture, VerticalSliderDragWritesWholeStepsInOneGesture)
{
    auto display = skin.build<EnumDisplay> (R"(<EnumDisplay mode="VerticalSlider" param="Shape"/>)");
    auto* slider = display->getFrontSlider();
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getBounds(), display->getLocalBounds());
    ControllerCount listener;
    display->addListener (&listener);

    slider->mouseDown (mouseAt (*slider, { 5, 5 }, { 5, 5 }));
    // Dragging 200 pixels up raises the value in whole steps inside one open gesture, notifying
    // the listener at least once.
    slider->mouseDrag (mouseAt (*slider, { 5, -195 }, { 5, 5 }));
    EXPECT_TRUE (shape.isInGesture());
    EXPECT_GT (shape.getIntValue(), 0);
    EXPECT_GE (listener.count, 1);

    // Shift at the release still ends the drag's gesture.
    slider->mouseUp (mouseAt (*slider, { 5, -195 }, { 5, 5 }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (shape.isInGesture());
    display->removeListener (&listener);
}
