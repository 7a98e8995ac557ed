/*
 * Checks how an icon holder fills a widget's missing height, fits and replaces its icon, and how
 * loadStrip hands one image strip to setImageStrip for each attribute the element actually
 * carries.
 */
#include "gui/skin/ImageStripComponent.h"
#include "gui/skin/WidgetIcon.h"
#include "tests/gui/SkinFixtures.h"

using namespace skin_fixtures;

TEST (WidgetIcon, FillsMissingSizesAndReplacesTheIcon)
{
    juce::Component widget;
    // The height of 0 has to be filled in by setIcon, which gives it the default height of 50,
    // while the width of 120 is already set and is kept.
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
    // A width within 1 of 50 in a 50-high area means the placeholder keeps a roughly square shape
    // when it is fitted.
    EXPECT_NEAR (area.getWidth(), 50, 1);

    // A call with a null widget leaves the current icon attached, so the widget still has its one
    // child.
    holder.setIcon (nullptr, WidgetIcon::createPlaceholderIcon(), 60, 50);
    EXPECT_EQ (widget.getNumChildComponents(), 1);

    // A null icon takes the current one off the widget and leaves the holder empty.
    holder.setIcon (&widget, nullptr, 60, 50);
    EXPECT_EQ (holder.getIcon(), nullptr);
    EXPECT_EQ (widget.getNumChildComponents(), 0);
}

namespace
{
    // Records each attribute name with the frame count of its strip, in call order, so the calls
    // can be compared as a whole.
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
    // thumb resolves to 4 frames. slider names a resource the skin does not have and still
    // arrives, with 0 frames. background is absent from the element and produces no call.
    strips.loadStrip (*test.skin, element, "thumb");
    strips.loadStrip (*test.skin, element, "slider");
    strips.loadStrip (*test.skin, element, "background");

    const std::vector<std::pair<juce::String, int>> expected { { "thumb", 4 }, { "slider", 0 } };
    EXPECT_EQ (strips.received, expected);
}
