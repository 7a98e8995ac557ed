#include "framework/core/DeferredUpdater.h"
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "gui/widgets/PlaceholderWidget.h"
#include "tests/gui/SkinFixtures.h"

using namespace skin_fixtures;

TEST (WidgetIcon, FillsMissingSizesAndReplacesTheIcon)
{
    juce::Component widget;
    widget.setBounds (7, 8, 120, 0);
    WidgetIcon holder;

    holder.setIcon (&widget, WidgetIcon::createPlaceholderIcon(), 60, 50);
    ASSERT_NE (holder.getIcon(), nullptr);
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (7, 8, 120, 50));
    EXPECT_EQ (holder.getIcon()->getParentComponent(), &widget);
    EXPECT_TRUE (holder.getIcon()->isVisible());

    // Fitted keeping its proportions, at the top left.
    const auto area = holder.getIcon()->getBoundsInParent();
    EXPECT_EQ (area.getX(), 0);
    EXPECT_EQ (area.getY(), 0);
    EXPECT_NEAR (area.getWidth(), 50, 1);

    holder.setIcon (nullptr, WidgetIcon::createPlaceholderIcon(), 60, 50);
    EXPECT_EQ (widget.getNumChildComponents(), 1);

    holder.setIcon (&widget, nullptr, 60, 50);
    EXPECT_EQ (holder.getIcon(), nullptr);
    EXPECT_EQ (widget.getNumChildComponents(), 0);
}

namespace
{
    struct Strips : public ImageStrippable
    {
        void setImageStrip (const juce::Identifier& attribute, const ImageStrip& strip) override
        {
            received.emplace_back (attribute.toString(), strip.getNumFrames());
        }

        std::vector<std::pair<juce::String, int>> received;
    };
}

TEST (ImageStrippable, ReceivesTheStripOfEachAttributePresent)
{
    TestSkin test (layoutText ("<Frames resource=\"thumb_4.png\" w=\"8\" h=\"8\" frames=\"4\"/>",
                               "<PluginEditor><Panel/></PluginEditor>"));
    const auto element = juce::ValueTree::fromXml ("<ImgMixer thumb=\"thumb_4.png\" slider=\"missing_9.png\"/>");

    Strips strips;
    strips.loadStrip (*test.skin, element, "thumb");
    strips.loadStrip (*test.skin, element, "slider");
    strips.loadStrip (*test.skin, element, "background");

    const std::vector<std::pair<juce::String, int>> expected { { "thumb", 4 }, { "slider", 0 } };
    EXPECT_EQ (strips.received, expected);
}

TEST (PlaceholderWidget, StandsInVisiblyForWidgetsNotBuiltYet)
{
    TestSkin test (layoutText ("<Frames resource=\"codes_8.png\" w=\"20\" h=\"10\" frames=\"8\"/>",
                               "<PluginEditor><Panel/></PluginEditor>"));
    const auto make = [&test] (const char* xml)
    {
        return std::make_unique<PlaceholderWidget> (juce::ValueTree::fromXml (xml), *test.skin);
    };

    auto sized = make ("<ImgSlider name=\"S\" x=\"3\" y=\"4\" w=\"30\" h=\"90\" param=\"Mix Left\"/>");
    EXPECT_EQ (sized->getBounds(), juce::Rectangle<int> (3, 4, 30, 90));
    EXPECT_EQ (sized->getIcon(), nullptr);
    EXPECT_TRUE (sized->isBound());
    EXPECT_EQ (render (*sized).getPixelAt (0, 45), juce::Colour (0xff000000));

    auto unsized = make ("<RoomVisualizer name=\"R\"/>");
    EXPECT_NE (unsized->getIcon(), nullptr);
    EXPECT_EQ (unsized->getBounds(), juce::Rectangle<int> (PlaceholderWidget::defaultSize, PlaceholderWidget::defaultSize));

    auto missingImage = make ("<ImgKnob name=\"K\" img=\"none_4.png\"/>");
    EXPECT_NE (missingImage->getIcon(), nullptr);

    // A strip widget takes its frame size and shows the bound parameter's frame.
    auto strip = make ("<ImgKnob name=\"K\" img=\"codes_8.png\" param=\"Mix Left\"/>");
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (20, 10));
    test.parameter ("Mix Left").setNormalisedValue (1.0f, true);
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (frameAt (render (*strip), 10, 5), 7);
}
