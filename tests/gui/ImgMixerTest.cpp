/*
 * Tests for an image mixer that shows one fader column per parameter listed in its parameters
 * child. Column layout, the mixer's size and the level displays come from the element's attributes
 * and images. Mouse tests write the master slider's value into each column a press or drag
 * crosses, keeping one parameter gesture at a time and honouring alt, ctrl, right-button and shift
 * presses. Further tests cover read-only mode and a mixer destroyed while a gesture is open.
 */
#include "gui/widgets/ImgMixer.h"
#include "tests/gui/SkinWidgetFixtures.h"

#include <gtest/gtest.h>

using namespace widget_fixtures;

namespace
{
// The fixture reads these four parameters back by name.
const char* fourBands = R"(<parameters><param name="Band 1"/><param name="Band 2"/><param name="Band 3"/><param name="Band 4"/></parameters>)";

juce::String mixerElement (const juce::String& attributes, const juce::String& children = fourBands)
{
    return "<ImgMixer " + attributes + ">" + children + "</ImgMixer>";
}

struct ImgMixerFixture : ::testing::Test
{
    // A zero-based index maps to the parameter named from one: band (0) reads Band 1.
    float band (int i) const { return skin.parameter ("Band " + juce::String (i + 1)).getNormalisedValue(); }

    // Values are assigned in order starting at Band 1.
    void setBands (std::initializer_list<float> values)
    {
        int i = 0;
        for (auto v : values)
            skin.parameter ("Band " + juce::String (++i)).setNormalisedValue (v, false);
    }

    WidgetSkin skin { "<PluginEditor><Panel/></PluginEditor>" };
};
}

// The fader frames are 40 wide, as the third case shows. Without gaps the spare width spreads
// between columns: (250 − 160) / 3 = 30, so columns step by 70. With border gaps it also goes to
// both edges: 90 / 5 = 18, so 18, 76, 134, 192.
TEST_F (ImgMixerFixture, ColumnsAreSpreadWithOrWithoutBorderGaps)
{
    const struct { const char* attributes; std::array<int, 4> xs; } cases[] {
        { R"(w="250" h="100" slider="fader_16.png")", { 0, 70, 140, 210 } },
        { R"(w="250" h="100" slider="fader_16.png" borderGaps="1")", { 18, 76, 134, 192 } },
        // Too narrow for the columns: they grow the mixer to four frame widths.
        { R"(w="10" h="10" slider="fader_16.png")", { 0, 40, 80, 120 } },
    };

    for (const auto& c : cases)
    {
        auto mixer = skin.build<ImgMixer> (mixerElement (c.attributes));
        ASSERT_EQ (mixer->getNumColumns(), 4);
        SCOPED_TRACE (c.attributes);

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (mixer->getColumn (i)->getX(), c.xs[(size_t) i]);
    }
}

TEST_F (ImgMixerFixture, SizeFromBackgroundOrFromStrips)
{
    // The background image's 60 × 30 size overrides the width and height attributes, and no icon
    // is set.
    auto withBackground = skin.build<ImgMixer> (mixerElement (R"(w="500" h="500" background="one.png")", {}));
    EXPECT_EQ (withBackground->getBounds().getWidth(), 60);
    EXPECT_EQ (withBackground->getBounds().getHeight(), 30);
    EXPECT_EQ (withBackground->getIcon(), nullptr);

    auto withDisplays = skin.build<ImgMixer> (mixerElement (R"(w="10" h="10" slider="fader_16.png" display="level_8.png")"));
    // Each display sits under its column: display 1 at its column's x of 40, and at y 100, with
    // the mixer 120 high.
    EXPECT_EQ (withDisplays->getHeight(), 120);
    ASSERT_EQ (withDisplays->getNumDisplays(), 4);
    EXPECT_EQ (withDisplays->getDisplay (1)->getPosition(), juce::Point<int> (40, 100));

    // A mixer with no attributes and no parameters has no columns and gets an icon.
    auto empty = skin.build<ImgMixer> (mixerElement ({}, {}));
    EXPECT_EQ (empty->getNumColumns(), 0);
    EXPECT_NE (empty->getIcon(), nullptr);
}

TEST_F (ImgMixerFixture, ColumnsShowTheirParameters)
{
    auto mixer = skin.build<ImgMixer> (mixerElement (R"(w="250" h="100" slider="fader_16.png")"));
    // The fader has 16 frames, so the frame is the normalised value times 15, rounded.
    EXPECT_EQ (mixer->getColumn (0)->getFrame(), 4);    // round (15 * 0.25)
    EXPECT_EQ (mixer->getColumn (3)->getFrame(), 15);

    skin.parameter ("Band 1").setNormalisedValue (0.0f, true);
    mixer->updateFromParameter (&skin.parameter ("Band 1"));
    EXPECT_EQ (mixer->getColumn (0)->getFrame(), 0);

    // Setting a frame on the mixer sets it on every column at once.
    EXPECT_TRUE (mixer->setFrame (15));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (mixer->getColumn (i)->getFrame(), 15);
}

TEST_F (ImgMixerFixture, ColumnUnderTheMouseAndGuardedWidth)
{
    auto mixer = skin.build<ImgMixer> (mixerElement (R"(w="200" h="100")"));
    ASSERT_EQ (mixer->getWidth(), 200);
    // The 200-pixel width splits into four 50-pixel columns; x / 50 is clamped to 0..3, so −5
    // gives 0 and 400 gives 3.
    const std::pair<float, int> cases[] { { -5.0f, 0 }, { 0.0f, 0 }, { 49.9f, 0 }, { 50.0f, 1 }, { 100.0f, 2 }, { 199.0f, 3 }, { 400.0f, 3 } };

    for (const auto& [x, column] : cases)
        EXPECT_EQ (mixer->columnAt (x), column) << x;

    mixer->setSize (0, 0);
    // Even at zero width a position still maps to column 0.
    EXPECT_EQ (mixer->columnAt (100.0f), 0);
}

TEST_F (ImgMixerFixture, PressAndDragSweepTheSliderValueAcrossColumns)
{
    auto mixer = skin.build<ImgMixer> (mixerElement (R"(w="200" h="100")"));
    setBands ({ 0, 0, 0, 0 });
    ControllerCount listener;
    mixer->addListener (&listener);
    mixer->getMasterSlider().setValue (0.5, juce::dontSendNotification);

    // x 100 starts column 2, which receives the master value 0.5 and opens a gesture on Band 3.
    mixer->mouseDown (mouseAt (*mixer, { 100, 50 }, { 100, 50 }));
    EXPECT_EQ (mixer->getActiveColumn(), 2);
    EXPECT_FLOAT_EQ (band (2), 0.5f);
    EXPECT_TRUE (skin.parameter ("Band 3").isInGesture());

    // Dragging back to x 10 sweeps columns 2, 1 and 0, writing 0.5 to each and leaving column 3
    // alone.
    mixer->mouseDrag (mouseAt (*mixer, { 10, 50 }, { 100, 50 }));
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (band (i), 0.5f) << i;
    EXPECT_FLOAT_EQ (band (3), 0.0f);

    // One gesture at a time: the last column written holds it until the release.
    EXPECT_FALSE (skin.parameter ("Band 3").isInGesture());
    EXPECT_TRUE (skin.parameter ("Band 1").isInGesture());
    EXPECT_GE (listener.count, 4);

    mixer->mouseUp (mouseAt (*mixer, { 10, 50 }, { 100, 50 }, none));
    EXPECT_FALSE (skin.parameter ("Band 1").isInGesture());
    EXPECT_EQ (mixer->getActiveColumn(), -1);
    mixer->removeListener (&listener);
}

TEST_F (ImgMixerFixture, AltCopiesThePressedValueAndCtrlStopsTheSweep)
{
    auto mixer = skin.build<ImgMixer> (mixerElement (R"(w="200" h="100")"));
    setBands ({ 0.25f, 0.9f, 0.9f, 0.9f });
    mixer->getMasterSlider().setValue (0.7, juce::dontSendNotification);
    const juce::ModifierKeys alt (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    // With alt the pressed column's own value, 0.25, is what the sweep copies; the drag to x 120
    // reaches column 2 only.
    mixer->mouseDown (mouseAt (*mixer, { 10, 50 }, { 10, 50 }, alt));
    mixer->mouseDrag (mouseAt (*mixer, { 120, 50 }, { 10, 50 }, alt));
    mixer->mouseUp (mouseAt (*mixer, { 120, 50 }, { 10, 50 }, none));
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (band (i), 0.25f) << i;
    EXPECT_FLOAT_EQ (band (3), 0.9f);

    const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    mixer->mouseDown (mouseAt (*mixer, { 10, 50 }, { 10, 50 }));
    mixer->getMasterSlider().setValue (0.1, juce::dontSendNotification);
    // After a ctrl drag the sweep never reaches column 3, and column 0 ends on the master's later
    // value, 0.1.
    mixer->mouseDrag (mouseAt (*mixer, { 190, 50 }, { 10, 50 }, ctrl));
    mixer->mouseDrag (mouseAt (*mixer, { 190, 50 }, { 10, 50 }));
    mixer->mouseUp (mouseAt (*mixer, { 190, 50 }, { 10, 50 }, none));
    EXPECT_FLOAT_EQ (band (0), 0.1f);
    EXPECT_FLOAT_EQ (band (3), 0.9f);
}

TEST_F (ImgMixerFixture, RightShiftAndReadOnlyChangeNothing)
{
    auto mixer = skin.build<ImgMixer> (mixerElement (R"(w="200" h="100")"));
    setBands ({ 0.3f, 0.3f, 0.3f, 0.3f });
    mixer->getMasterSlider().setValue (1.0, juce::dontSendNotification);

    for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                       juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier) })
    {
        // Right-button and shift presses are not taken, so neither press nor drag writes any
        // column.
        mixer->mouseDown (mouseAt (*mixer, { 10, 50 }, { 10, 50 }, mods));
        // The modifier let go during the drag: still not a press of ours.
        mixer->mouseDrag (mouseAt (*mixer, { 190, 50 }, { 10, 50 }));
        mixer->mouseUp (mouseAt (*mixer, { 190, 50 }, { 10, 50 }, none));
    }

    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (band (i), 0.3f) << i;

    auto readOnly = skin.build<ImgMixer> (mixerElement (R"(w="200" h="100" readOnly="1")"));
    // Read-only hides the master slider and takes no clicks for itself or its children.
    EXPECT_FALSE (readOnly->getMasterSlider().isVisible());
    bool self = true, children = true;
    readOnly->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST_F (ImgMixerFixture, DeletedMidDragEndsItsGesture)
{
    auto mixer = skin.build<ImgMixer> (mixerElement (R"(w="200" h="100")"));
    mixer->mouseDown (mouseAt (*mixer, { 10, 50 }, { 10, 50 }));
    ASSERT_TRUE (skin.parameter ("Band 1").isInGesture());
    // Destroying the mixer mid-press closes the open gesture on Band 1.
    mixer.reset();
    EXPECT_FALSE (skin.parameter ("Band 1").isInGesture());
}
