/*
 * Tests WindowComponent's frame through a subclass that reports a chosen content size and counts
 * layouts. It covers fitToContent sizing, where the content area, close button and title sit, and
 * when layout reruns. It also covers what the close button does and which colour ids paint each
 * part.
 */
#include "gui/windows/WindowComponent.h"

#include "gui/GuiColourIds.h"
#include "tests/gui/windows/DialogTestRig.h"

namespace
{
    // getContentSize answers with the public fields, and layouts counts each resized call.
    class SizedWindow : public WindowComponent
    {
    public:
        void getContentSize (int& width, int& height) override
        {
            width = contentWidth;
            height = contentHeight;
        }

        void resized() override
        {
            ++layouts;
            WindowComponent::resized();
        }

        int contentWidth = 0, contentHeight = 0, layouts = 0;
    };
}

TEST (WindowComponent, FitsAroundItsContentAndLaysOutTheFrame)
{
    // From the first row: width 200 + 2 × (10 inset + 3 border) = 226, height 44 above the content
    // + 100 + 13 below = 157, and content x is 10 + 3 = 13. The content's y of 44 holds for every
    // border.
    const struct { int border; int contentW, contentH; juce::Rectangle<int> bounds, content; } cases[] {
        { 3, 200, 100, { 5, 6, 226, 157 }, { 13, 44, 200, 100 } },
        { 3, 100, 40, { 5, 6, 150, 97 }, { 13, 44, 124, 40 } },    // never narrower than 150
        { 3, 0, 0, { 5, 6, 150, 80 }, { 13, 44, 124, 23 } },       // nor lower than 80
        { 0, 200, 100, { 5, 6, 220, 154 }, { 10, 44, 200, 100 } }, // no border: only insets and title bar
        { 1, 200, 100, { 5, 6, 222, 155 }, { 11, 44, 200, 100 } },
    };

    for (const auto& c : cases)
    {
        SizedWindow window;
        window.setTopLeftPosition (5, 6);
        window.setBorderThickness (c.border);
        window.contentWidth = c.contentW;
        window.contentHeight = c.contentH;
        window.fitToContent();

        EXPECT_EQ (window.getBounds(), c.bounds) << c.border << " " << c.contentW;
        EXPECT_EQ (window.getContentArea(), c.content) << c.border << " " << c.contentW;
        // The close button is a 34-pixel square in the top right corner; the title starts at (10,
        // 7) and is 68 pixels narrower than the window.
        EXPECT_EQ (window.getCloseButton().getBounds(), juce::Rectangle<int> (c.bounds.getWidth() - 34, 0, 34, 34));
        EXPECT_EQ (window.getTitleLabel().getBounds(), juce::Rectangle<int> (10, 7, c.bounds.getWidth() - 68, 20));
    }
}

TEST (WindowComponent, LaysOutOnlyWithARealSizeAndOnlyOnChanges)
{
    SizedWindow window;
    EXPECT_TRUE (window.getContentArea().isEmpty());

    window.setSize (300, 200);
    const auto area = window.getContentArea();
    // With the default frame the content is 300 - 26 = 274 wide and 200 - 44 - 13 = 143 high.
    EXPECT_EQ (area, juce::Rectangle<int> (13, 44, 274, 143));

    // A zero width leaves the last layout in place, close button included.
    window.setSize (0, 200);
    EXPECT_EQ (window.getContentArea(), area);
    EXPECT_EQ (window.getCloseButton().getX(), 300 - 34);

    window.setSize (300, 200);
    const auto layouts = window.layouts;
    // Setting the insets and the border to the values already in use causes no layout.
    window.setInsets (juce::BorderSize<int> (10));
    window.setBorderThickness (3);
    EXPECT_EQ (window.layouts, layouts);

    window.setInsets ({ 0, 1, 2, 3 });
    EXPECT_EQ (window.layouts, layouts + 1);
    // The insets are top 0, left 1, bottom 2 and right 3 around a 3-pixel border. That gives x = 1
    // + 3 and top = 34 + 0, while the right loses 3 + 3 and the bottom loses 2 + 3.
    EXPECT_EQ (window.getContentArea(), juce::Rectangle<int> (4, 34, 300 - 4 - 6, 200 - 5 - 34));
}

TEST (WindowComponent, TheCloseButtonHidesTheWindow)
{
    dialog_test::Layer layer;
    auto window = std::make_unique<SizedWindow>();
    juce::Component::SafePointer<juce::Component> alive (window.get());
    layer.addAndMakeVisible (*window);
    window->setSize (200, 100);

    window->getCloseButton().triggerClick();
    dialog_test::runMessages();

    EXPECT_FALSE (window->isVisible());
    // The close button only hides the window; the SafePointer shows the window was not deleted.
    EXPECT_NE (alive, nullptr);

    window->setCloseButtonShown (false);
    EXPECT_FALSE (window->getCloseButton().isVisible());
}

TEST (WindowComponent, PaintsBodyTitleBarAndBorderFromItsColourIds)
{
    dialog_test::Layer layer;
    SizedWindow window;
    layer.addAndMakeVisible (window);
    window.setBounds (0, 0, 200, 100);

    const auto body = window.findColour (GuiColourIds::windowBackground);
    const auto frame = window.findColour (GuiColourIds::windowFrame);
    ASSERT_NE (body, frame);

    auto image = gui_test::render (window);
    dialog_test::savePng (image, "dialog-window.png");
    // Samples one point per part: y 20 lies in the title bar, x 1, x 198 and y 98 in the 3-pixel
    // border, and y 96 in the body just inside it.
    EXPECT_EQ (image.getPixelAt (100, 60), body);
    EXPECT_EQ (image.getPixelAt (100, 20), frame);   // title bar
    EXPECT_EQ (image.getPixelAt (1, 60), frame);     // left border
    EXPECT_EQ (image.getPixelAt (198, 60), frame);   // right border
    EXPECT_EQ (image.getPixelAt (100, 98), frame);   // bottom border
    EXPECT_EQ (image.getPixelAt (100, 96), body);

    window.setBorderThickness (0);
    window.setColour (GuiColourIds::windowBackground, juce::Colour (0xff123456));
    image = gui_test::render (window);
    EXPECT_EQ (image.getPixelAt (1, 60), juce::Colour (0xff123456));
    EXPECT_EQ (image.getPixelAt (100, 98), juce::Colour (0xff123456));
}
