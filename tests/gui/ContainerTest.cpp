/*
 * Tests the decoration container built from a widget's Container element, and two skin widgets,
 * the frame and the text display. A widget deriving from ContainedComponent gets a container that
 * takes the widget as its child and takes its place in the parent. The container follows the
 * widget's size at once and its moves after flushPendingMove, and goes when the widget deletes it.
 * The frame and the text display are each built from one XML element.
 */
#include "framework/core/DeferredUpdater.h"
#include "gui/widgets/FrameComponent.h"
#include "gui/widgets/TextDisplay.h"
#include "tests/gui/SkinFixtures.h"

using namespace skin_fixtures;

namespace
{
    juce::ValueTree element (const juce::String& xml)
    {
        const auto parsed = juce::parseXML (xml);
        return parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree();
    }

    /** A plain widget carrying a decoration, as the skin widgets do. */
    struct Decorated : public juce::Component, public ContainedComponent
    {
        explicit Decorated (const juce::String& containerXml)
        {
            setSize (100, 40);
            createContainer (element ("<W>" + containerXml + "</W>"), *this);
        }

        // The widget deletes its own container; the deletion test relies on this to find the
        // parent left with no children.
        ~Decorated() override { deleteContainer(); }

        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    };

    // A 5-pixel band on the left and the right, plus a header, which raises the top band to 20
    // (see the frame border cases).
    constexpr auto frameAround = "<Container type=\"Frame\" border=\"0;5;0;5\" header=\"Caption\"/>";
}

TEST (Containers, OnlyKnownTypesInExactCaseBuildOne)
{
    const std::pair<const char*, bool> cases[] = {
        { "<Container type=\"Frame\"/>", true },
        { "<Container type=\"frame\"/>", false },
        { "<Container type=\"Sparkles\"/>", false },
        { "<Container/>", false },
        { "", false },
    };

    // Only the exact type name Frame builds a container; another case, an unknown type, a missing
    // type and no element at all build none.
    for (const auto& [xml, built] : cases)
        EXPECT_EQ (Decorated (xml).getContainer() != nullptr, built) << xml;
}

TEST (Containers, TheContainerWrapsTheWidgetAtThePositionGivenToTheWidget)
{
    juce::Component parent;
    parent.setSize (400, 300);

    Decorated widget (frameAround);
    auto* container = widget.getContainer();
    ASSERT_NE (container, nullptr);

    widget.setTopLeftPosition (50, 60);
    parent.addAndMakeVisible (widget);
    container->flushPendingMove();

    EXPECT_EQ (widget.getParentComponent(), container);
    EXPECT_EQ (container->getParentComponent(), &parent);
    // The widget is at (50, 60), 100 by 40, with bands of 20 on top and 5 on each side: (50 - 5,
    // 60 - 20, 100 + 10, 40 + 20) = (45, 40, 110, 60).
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (45, 40, 110, 60));
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (5, 20, 100, 40));
    // The widget still appears at (50, 60) in the parent's coordinates, although its own bounds
    // are now relative to the container.
    EXPECT_EQ (parent.getLocalPoint (&widget, juce::Point<int>()), juce::Point<int> (50, 60));

    // A resize follows at once, a move one update later; of two moves the first wins.
    widget.setSize (120, 50);
    // 120 + 10 = 130 and 50 + 20 = 70.
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (45, 40, 130, 70));

    widget.setTopLeftPosition (80, 90);
    widget.setTopLeftPosition (10, 10);
    EXPECT_EQ (container->getPosition(), juce::Point<int> (45, 40));
    container->flushPendingMove();
    // The first move, to (80, 90), gives (80 - 5, 90 - 20) = (75, 70), and the widget goes back to
    // (5, 20) inside the container.
    EXPECT_EQ (container->getPosition(), juce::Point<int> (75, 70));
    EXPECT_EQ (widget.getPosition(), juce::Point<int> (5, 20));

    widget.setVisible (false);
    EXPECT_FALSE (container->isVisible());
    widget.setVisible (true);
    EXPECT_TRUE (container->isVisible());
}

TEST (Containers, ClicksOnTheBorderPassThroughAndDeletingTheWidgetRemovesTheDecoration)
{
    juce::Component parent;
    parent.setSize (400, 300);

    parent.setVisible (true);
    auto widget = std::make_unique<Decorated> (frameAround);
    widget->setTopLeftPosition (50, 60);
    parent.addAndMakeVisible (*widget);
    widget->getContainer()->flushPendingMove();

    // x 47 lies in the container's left band (45 to 49), and the hit test falls through to the
    // parent instead of the container.
    EXPECT_EQ (parent.getComponentAt (47, 70), &parent);       // on the left band
    EXPECT_EQ (parent.getComponentAt (60, 70), widget.get());

    widget.reset();
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST (FrameComponent, HeaderRaisesItsBandAndBordersParse)
{
    struct Case { const char* attributes; juce::BorderSize<int> border; };
    // Borders read as top;left;bottom;right, with missing values 0 and a single value used on all
    // four sides. A header raises the band on its side (top by default, or the side hdrPos names)
    // to 20. centredTop raises nothing, an empty header counts as none, and a band of 30 stays 30.
    const Case cases[] = {
        { "header=\"Input\"", { 20, 0, 0, 0 } },
        { "header=\"Input\" hdrPos=\"centredTop\"", { 0, 0, 0, 0 } },
        { "border=\"3\"", { 3, 3, 3, 3 } },
        { "border=\"2;4\"", { 2, 4, 0, 0 } },
        { "border=\"2;4\" header=\"In\" hdrPos=\"left\"", { 2, 20, 0, 0 } },
        { "border=\"30\" header=\"In\" hdrPos=\"bottom\"", { 30, 30, 30, 30 } },
        { "border=\"1\" header=\"\"", { 1, 1, 1, 1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FrameComponent (element ("<F " + juce::String (c.attributes) + "/>")).getEffectiveBorder(), c.border)
            << c.attributes;
}

TEST (FrameComponent, PaintsBandsBackgroundAndHeader)
{
    FrameComponent frame (element ("<F header=\"Input\" border=\"2\" bkgCol=\"FF0000FF\" borderCol=\"FF00FF00\" textCol=\"FFFF0000\"/>"));
    frame.setSize (120, 60);
    auto image = render (frame);

    // With border 2 in a 60-high frame, the bottom band covers rows 58 and 59.
    EXPECT_EQ (image.getPixelAt (60, 58), juce::Colour (0xff00ff00));   // bottom band
    EXPECT_EQ (image.getPixelAt (60, 30), juce::Colour (0xff0000ff));   // background

    auto redInHeader = 0;
    for (int x = 4; x < 60; ++x)
        for (int y = 2; y < 18; ++y)
            redInHeader += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getGreen() < 80 ? 1 : 0;
    EXPECT_GT (redInHeader, 20);

    FrameComponent transparent (element ("<F bkgCol=\"00FF0000\"/>"));
    transparent.setSize (10, 10);
    EXPECT_EQ (render (transparent).getPixelAt (5, 5).getAlpha(), 0);
}

TEST (TextDisplay, ReadsItsElementAndShowsTheParameterText)
{
    TestSkin test (layoutText ("", "<PluginEditor><Panel/></PluginEditor>"));

    TextDisplay bare (element ("<TextDisplay name=\"T\" x=\"4\" y=\"5\" w=\"100\" placeholder=\"none\"/>"), *test.skin);
    EXPECT_EQ (bare.getBounds(), juce::Rectangle<int> (4, 5, 150, 30));
    EXPECT_EQ (bare.getName(), "T");
    // With no justification attribute the text sits centred left; the empty attribute in the next
    // case gives top left.
    EXPECT_EQ (bare.getJustification(), juce::Justification::centredLeft);
    EXPECT_FALSE (bare.isBound());

    TextDisplay bound (element ("<TextDisplay w=\"60\" h=\"20\" param=\"Mix Left\" justification=\"\" txtCol=\"FFFF0000\" "
                                "bkgCol=\"FF000000\"><font height=\"17\" kerning=\"0.1\"/></TextDisplay>"),
                       *test.skin);
    auto& mix = test.parameter ("Mix Left");
    EXPECT_EQ (bound.getText(), mix.getFormattedText());
    EXPECT_EQ (bound.getJustification(), juce::Justification::topLeft);
    EXPECT_EQ (bound.getFont().getHeight(), 17.0f);
    // The font element sets only the height here; the typeface stays the default one.
    EXPECT_EQ (bound.getFont().getTypefaceName(), juce::Font().getTypefaceName());

    mix.setValue (25.0f, true);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (bound.getText(), mix.getFormattedText());
    EXPECT_EQ (mix.getValue(), 25.0f);

    const auto image = render (bound);
    EXPECT_EQ (image.getPixelAt (30, 18), juce::Colour (0xff000000));
}

namespace
{
    struct TruncatingDisplay : public TextDisplay
    {
        // Takes no element, turns on tooltips for truncated text and is only 40 wide, so a long
        // name cannot fit.
        TruncatingDisplay() : TextDisplay ("t", {}) { setTooltipWhenTruncated (true); setSize (40, 20); }
    };
}

TEST (TextDisplay, TooltipCarriesTheWholeTextOnlyWhenItDoesNotFit)
{
    TestSkin test (layoutText ("", "<PluginEditor><Panel/></PluginEditor>"));
    auto& name = test.parameter ("Delay Model");

    TruncatingDisplay display;
    display.addParameter (&name);

    name.setFromText ("A very long delay model name indeed", true);
    DeferredUpdater::deliverAllPending();
    // The long name overflows the 40 pixels, so the tooltip holds the whole text; the one-letter
    // name fits and leaves the tooltip empty.
    EXPECT_EQ (display.getTooltip(), display.getText());

    name.setFromText ("X", true);
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (display.getTooltip().isEmpty());
}
