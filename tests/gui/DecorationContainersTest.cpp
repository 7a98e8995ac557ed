/*
 * Tests the label, linear scale and circular scale containers, and the factory that picks one by
 * its type name. Each case wraps a plain widget in a container through the Decorated helper. It
 * checks the band the container adds on each side, the areas it lays out for the caption, ticks
 * and values, and what it draws. Borders are compared as top, left, bottom, right.
 */
#include "gui/widgets/LabelContainer.h"
#include "gui/widgets/ScaleContainers.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::ValueTree element (const juce::String& xml)
{
    const auto parsed = juce::parseXML (xml);
    return parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree();
}

/** A plain widget of a given size decorated by a container, placed in a parent. */
template <typename ContainerType>
struct Decorated
{
    // The container is built around the widget before the widget gets its bounds or a parent; both
    // are set only afterwards.
    Decorated (const juce::String& xml, int w, int h)
        : container (element (xml), widget)
    {
        widget.setBounds (100, 100, w, h);
        parent.setSize (600, 600);
        parent.addAndMakeVisible (widget);
    }

    ~Decorated()
    {
        // Takes the widget out of the container first; the container, declared last, is destroyed
        // before the widget and the parent.
        container.removeChildComponent (&widget);
    }

    juce::Component parent;
    juce::Component widget;
    ContainerType container;
};

std::array<int, 4> borderOf (const ContainedComponent::Container& c)
{
    const auto b = c.getBorder();
    return { b.getTop(), b.getLeft(), b.getBottom(), b.getRight() };
}
}

TEST (LabelContainerTest, BorderAndCaptionFollowPlacementOffsetAndLines)
{
    // For a 40 by 40 widget the caption is 120 wide, so each side takes (120 - 40) / 2 = 40, and
    // below it takes a 4-pixel gap plus one 16-pixel line, 20 in all. An offset adds to the gap
    // (26), and a large negative one gives 0. Two lines give 4 + 32 = 36. Beside a 10-high widget
    // the 16-high caption adds (16 - 10) / 2 = 3 above and below, and 120 + 4 = 124 on its side.
    const struct { const char* attributes; int w, h; std::array<int, 4> border; juce::Rectangle<int> caption; } cases[] {
        { R"(label="Gain")", 40, 40, { 0, 40, 20, 40 }, { 0, 44, 120, 16 } },
        { R"(label="Gain" offset="6")", 40, 40, { 0, 40, 26, 40 }, { 0, 50, 120, 16 } },
        { R"(label="Gain" offset="-100")", 40, 40, { 0, 40, 0, 40 }, { 0, 24, 120, 16 } },
        { R"(label="Low;Cut")", 40, 40, { 0, 40, 36, 40 }, { 0, 44, 120, 32 } },
        { R"(label="Gain" justification="centredTop")", 40, 40, { 20, 40, 0, 40 }, { 0, 0, 120, 16 } },
        { R"(label="Gain" justification="centredLeft")", 200, 10, { 3, 124, 3, 0 }, { 0, 0, 120, 16 } },
        { R"(label="Gain" justification="centredRight")", 200, 10, { 3, 0, 3, 124 }, { 204, 0, 120, 16 } },
        { R"(label="Gain" justification="top")", 40, 40, { 0, 0, 0, 0 }, {} },
        { R"(label="")", 40, 40, { 0, 0, 0, 0 }, {} },
    };

    for (const auto& c : cases)
    {
        Decorated<LabelContainer> d ("<Container type=\"Label\" " + juce::String (c.attributes) + "/>", c.w, c.h);
        SCOPED_TRACE (c.attributes);
        EXPECT_EQ (borderOf (d.container), c.border);
        EXPECT_EQ (d.container.getCaption().getBounds(), c.caption);
        // The container width is the widget width plus both side bands, e.g. 40 + 40 + 40 = 120.
        EXPECT_EQ (d.container.getWidth(), c.w + c.border[1] + c.border[3]);
    }
}

TEST (LabelContainerTest, CaptionTextLeansTowardsTheWidget)
{
    // Each placement pairs with the justification of the opposite edge, so the caption text sits
    // next to the widget.
    const std::pair<const char*, int> cases[] {
        { "centredBottom", juce::Justification::centredTop }, { "centredTop", juce::Justification::centredBottom },
        { "centredLeft", juce::Justification::centredRight }, { "centredRight", juce::Justification::centredLeft },
    };

    for (const auto& [placement, justification] : cases)
    {
        Decorated<LabelContainer> d ("<Container type=\"Label\" label=\"X\" justification=\"" + juce::String (placement) + "\"/>", 40, 40);
        EXPECT_EQ (d.container.getCaption().getJustificationType().getFlags(), justification) << placement;
    }
}

TEST (LinearScaleContainerTest, BorderAndAreasByPosition)
{
    // With padding 2 the areas are inset by 2 on each side and start 2 below the widget: y 20 + 2
    // = 22, width 200 - 4 = 196.
    const struct { const char* attributes; int w, h; std::array<int, 4> border; juce::Rectangle<float> ticks, values; } cases[] {
        // Ticks alone below a slider: the tick band of 12 (long ticks present).
        { R"(scale="-....-....-" position="bottom")", 200, 20, { 0, 0, 12, 0 }, { 0, 20, 200, 12 }, {} },
        // Short ticks only make a band of 9.
        { R"(scale="....." position="bottom")", 200, 20, { 0, 0, 9, 0 }, { 0, 20, 200, 9 }, {} },
        // Values alone: a 14-pixel row right below the widget (after the padding).
        { R"(values="0;5;10" position="bottom" padding="2")", 200, 20, { 0, 0, 16, 0 }, { 2, 22, 196, 9 }, { 2, 22, 196, 14 } },
        // Ticks above: the widget moves down by the band.
        { R"(scale="-.-" position="top")", 100, 20, { 12, 0, 0, 0 }, { 0, 0, 100, 12 }, {} },
        // A position that is not a side lays out nothing.
        { R"(scale="-.-" position="centred")", 100, 20, { 0, 0, 0, 0 }, {}, {} },
    };

    for (const auto& c : cases)
    {
        Decorated<LinearScaleContainer> d ("<Container type=\"LinearScale\" " + juce::String (c.attributes) + "/>", c.w, c.h);
        SCOPED_TRACE (c.attributes);
        EXPECT_EQ (borderOf (d.container), c.border);
        EXPECT_EQ (d.container.getTickArea(), c.ticks);
        EXPECT_EQ (d.container.getValueArea(), c.values);
    }
}

TEST (LinearScaleContainerTest, TicksAreDrawnOnlyWithValuesOrCaption)
{
    const auto blackAt = [] (const juce::Image& image, int x, int y) { return gui_test::near (image.getPixelAt (x, y), juce::Colours::black); };

    {
        Decorated<LinearScaleContainer> d (R"(<Container type="LinearScale" scale="-....-....-"/>)", 200, 20);
        auto image = gui_test::render (d.container);
        EXPECT_FALSE (blackAt (image, 100, 25));
    }

    Decorated<LinearScaleContainer> d (R"(<Container type="LinearScale" scale="-....-....-" label="Time"/>)", 200, 20);
    // With no left band, image x and tick x are the same.
    ASSERT_EQ (d.container.getBorder().getLeft(), 0);
    auto image = gui_test::render (d.container);

    // Eleven ticks at 0, 20, ..., 200: the long ones (0, 100, 200) 12 tall, the short ones 9.
    EXPECT_TRUE (blackAt (image, 100, 31));
    EXPECT_TRUE (blackAt (image, 20, 28));
    EXPECT_FALSE (blackAt (image, 20, 30));
    EXPECT_FALSE (blackAt (image, 10, 25));
    EXPECT_TRUE (d.container.getCaption().isVisible());
    EXPECT_GE (d.container.getCaption().getY(), 33);
}

TEST (LinearScaleContainerTest, BackgroundWithoutColourIsTheTextColourBrightened)
{
    Decorated<LinearScaleContainer> d (R"(<Container type="LinearScale" bkgState="1"/>)", 50, 20);
    const auto image = gui_test::render (d.container);
    EXPECT_TRUE (gui_test::near (image.getPixelAt (25, 10), juce::Colour (0xff555555)));
}

TEST (CircularScaleContainerTest, BorderFromTextsAndAngle)
{
    // A 48-wide dial gets an 8-pixel ring on every side, 64 in all, and mid adds a 16-pixel row on
    // top. In these cases the angle stays within -180 to 0: 45 and unparsable text give 0, while
    // -200 and out-of-range negatives give -180.
    const struct { const char* attributes; std::array<int, 4> border; float angle; } cases[] {
        { "", { 8, 8, 8, 8 }, -150.0f },
        { R"(mid="0")", { 24, 8, 8, 8 }, -150.0f },
        { R"(angle="45")", { 8, 8, 8, 8 }, 0.0f },
        { R"(angle="-200")", { 8, 8, 8, 8 }, -180.0f },
        { R"(angle="junk")", { 8, 8, 8, 8 }, 0.0f },
        { R"(angle="-8e99999999999")", { 8, 8, 8, 8 }, -180.0f },
        { R"(angle="-1e300")", { 8, 8, 8, 8 }, -180.0f },
    };

    for (const auto& c : cases)
    {
        Decorated<CircularScaleContainer> d ("<Container type=\"CircularScale\" " + juce::String (c.attributes) + "/>", 48, 48);
        SCOPED_TRACE (c.attributes);
        EXPECT_EQ (borderOf (d.container), c.border);
        EXPECT_EQ (d.container.getAngle(), c.angle);
        // The centre is the middle of the 64-pixel square, (32, 32), moved down by however much
        // the top band exceeds 8, e.g. 24 - 8 = 16 with mid.
        EXPECT_EQ (d.container.getCentre(), juce::Point<float> (32.0f, 32.0f) + juce::Point<float> (0.0f, (float) c.border[0] - 8.0f));
    }

    Decorated<CircularScaleContainer> mid (R"(<Container type="CircularScale" mid="0"/>)", 48, 48);
    EXPECT_EQ (mid.container.getMidArea(), juce::Rectangle<float> (0.0f, 0.0f, 64.0f, 16.0f));
}

TEST (CircularScaleContainerTest, TicksRunFromTheStartAngleAndCaptionWidens)
{
    Decorated<CircularScaleContainer> d (R"(<Container type="CircularScale" label="Gain"/>)", 48, 48);
    // The caption is at least 120 wide, centred under the 64-wide scale.
    EXPECT_EQ (borderOf (d.container), (std::array<int, 4> { 8, 36, 26, 36 }));
    EXPECT_EQ (d.container.getCaption().getBounds(), juce::Rectangle<int> (0, 66, 120, 16));

    // Straight up is tick 5 of eleven, a long one: drawn 3 thick from the centre outwards.
    const auto image = gui_test::render (d.container);
    const auto centre = d.container.getCentre();
    EXPECT_TRUE (gui_test::near (image.getPixelAt ((int) centre.x, (int) centre.y - 30), juce::Colours::black, 60));
}

TEST (ContainerFactoryTest, BuildsEachTypeByItsExactName)
{
    struct Widget : juce::Component, ContainedComponent
    {
        ~Widget() override { deleteContainer(); }
    };

    // Only the three exact names build a container; a lower-case name or a partial one builds
    // none.
    const std::pair<const char*, bool> cases[] {
        { "Label", true }, { "LinearScale", true }, { "CircularScale", true }, { "label", false }, { "Scale", false },
    };

    for (const auto& [type, built] : cases)
    {
        Widget widget;
        widget.createContainer (element ("<W><Container type=\"" + juce::String (type) + "\" label=\"x\"/></W>"), widget);
        EXPECT_EQ (widget.getContainer() != nullptr, built) << type;
    }
}
