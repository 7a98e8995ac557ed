#include "gui/widgets/NumericDisplay.h"
#include "tests/gui/SkinWidgetFixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace widget_fixtures;

TEST (NumericDisplayTest, TextsFollowRangeDecimalsAndSign)
{
    const struct { double min, max; int decimals; double value; const char* text; const char* shadow; int integerDigits; } cases[] {
        { -12, 12, 1, -3.5, "- 3.5", "888.8", 2 },
        { -12, 12, 1, 5, "  5.0", "888.8", 2 },
        { 0, 127, 0, 7, "  7", "888", 3 },
        { 0, 127, 0, 0, "  0", "888", 3 },
        { 0, 100, 1, 5, "  5.0", "888.8", 3 },
        { 0, 100, 1, 123.45, "100.0", "888.8", 3 },   // clamped to the maximum
        { 0, 999, 1, 123.45, "123.5", "888.8", 3 },
        { 0, 12.5, 0, 12, "12", "88", 2 },
        { 0, 0.5, 2, 0.25, "0.25", "8.88", 1 },
        { 10, -10, 0, -100, "-10", "888", 2 },         // bounds ordered, value clamped up
        { 0, 10, 0, std::nan (""), " 0", "88", 2 },
    };

    for (const auto& c : cases)
    {
        NumericDisplay display ("n");
        display.setRange (c.min, c.max, c.decimals);
        display.setValue (c.value, false);
        SCOPED_TRACE (c.text);
        EXPECT_EQ (display.getText(), c.text);
        EXPECT_EQ (display.getShadowTemplate(), c.shadow);
        EXPECT_EQ (display.getIntegerDigits(), c.integerDigits);
    }
}

struct NumericDisplayFixture : ::testing::Test
{
    WidgetSkin skin { "<PluginEditor><Panel/></PluginEditor>" };
};

TEST_F (NumericDisplayFixture, BindsFloatAndIntAndFallsBackToMinMax)
{
    const struct { const char* element; double min, max; int decimals; double value; } cases[] {
        { R"(<NumericDisplay param="Gain"/>)", -12, 12, 1, 0 },
        { R"(<NumericDisplay param="Steps"/>)", 0, 127, 0, 7 },
        { R"(<NumericDisplay param="Shape"/>)", 0, 3, 0, 0 },                     // an enum shows its index
        { R"(<NumericDisplay param="Bypass" min="0.00" max="10"/>)", 0, 10, 2, 0 }, // refused
        { R"(<NumericDisplay min="0.00" max="10"/>)", 0, 10, 2, 0 },
        // What no float holds reads as the largest float, or 0 for a NaN.
        { R"(<NumericDisplay min="-8e99999999999" max="nan"/>)", -std::numeric_limits<float>::max(), 0, 0, -std::numeric_limits<float>::max() },
    };

    for (const auto& c : cases)
    {
        auto display = skin.build<NumericDisplay> (c.element);
        SCOPED_TRACE (c.element);
        EXPECT_EQ (display->getMinimum(), c.min);
        EXPECT_EQ (display->getMaximum(), c.max);
        EXPECT_EQ (display->getDecimals(), c.decimals);
        EXPECT_EQ (display->getValue(), c.value);
        EXPECT_GT (display->getWidth(), 0);
    }
}

TEST_F (NumericDisplayFixture, DraggingMovesTheDigitUnderThePressInOneGesture)
{
    auto display = skin.build<NumericDisplay> (R"(<NumericDisplay x="5" y="7" param="Count"/>)");
    auto& count = skin.parameter ("Count");
    ControllerCount listener;
    display->addListener (&listener);
    const auto press = juce::Point<float> (1.0f, 5.0f);   // the tens digit

    display->mouseDown (mouseAt (*display, press, press));
    EXPECT_TRUE (count.isInGesture());

    const std::pair<float, double> drags[] { { -9.0f, 42 }, { -25.0f, 62 }, { 15.0f, 32 }, { -200.0f, 99 } };

    for (const auto& [dy, expected] : drags)
    {
        display->mouseDrag (mouseAt (*display, press.translated (0, dy), press));
        EXPECT_EQ (display->getValue(), expected) << dy;
        EXPECT_EQ (count.getIntValue(), (int) expected) << dy;
    }

    display->mouseUp (mouseAt (*display, press, press, none));
    EXPECT_FALSE (count.isInGesture());
    EXPECT_GE (listener.count, 2);
    EXPECT_EQ (display->getPosition(), juce::Point<int> (5, 7));
    display->removeListener (&listener);
}

TEST_F (NumericDisplayFixture, ContinuousDragsInUnitsAndDecimalsDragInTheirPlace)
{
    auto continuous = skin.build<NumericDisplay> (R"(<NumericDisplay param="Count" continous="1"/>)");
    continuous->mouseDown (mouseAt (*continuous, { 0, 0 }));
    continuous->mouseDrag (mouseAt (*continuous, { 0, -20 }, { 0, 0 }));
    continuous->mouseUp (mouseAt (*continuous, { 0, -20 }, { 0, 0 }, none));
    EXPECT_EQ (continuous->getValue(), 44);

    auto decimal = skin.build<NumericDisplay> (R"(<NumericDisplay min="0.0" max="10"/>)");
    const auto lastCell = juce::Point<float> ((float) decimal->getWidth() - 1.0f, 2.0f);
    decimal->mouseDown (mouseAt (*decimal, lastCell, lastCell));
    decimal->mouseDrag (mouseAt (*decimal, lastCell.translated (0, -30), lastCell));
    decimal->mouseUp (mouseAt (*decimal, lastCell, lastCell, none));
    EXPECT_DOUBLE_EQ (decimal->getValue(), 0.3);
    EXPECT_EQ (decimal->getText(), " 0.3");
}

TEST_F (NumericDisplayFixture, OnlyTheLeftButtonDragsAndNothingActsWhileDisabled)
{
    auto display = skin.build<NumericDisplay> (R"(<NumericDisplay param="Count"/>)");
    auto& count = skin.parameter ("Count");

    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    display->mouseDrag (mouseAt (*display, { 1, -40 }, { 1, 1 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (count.isInGesture());
    EXPECT_EQ (display->getValue(), 42);

    display->setEnabled (false);
    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }));
    EXPECT_FALSE (display->isDragging());
    display->mouseWheelMove (mouseAt (*display, { 1, 1 }, { 1, 1 }, none), juce::MouseWheelDetails { 0, 1.0f, false, false, false });
    EXPECT_EQ (display->getValue(), 42);

    display->setEnabled (true);
    display->mouseWheelMove (mouseAt (*display, { 1, 1 }, { 1, 1 }, none), juce::MouseWheelDetails { 0, 1.0f, false, false, false });
    EXPECT_EQ (display->getValue(), 43);
    EXPECT_FALSE (count.isInGesture());
}

TEST_F (NumericDisplayFixture, TheReleaseEndsThePressEvenWhenDisabledAndDeletionEndsIt)
{
    auto& count = skin.parameter ("Count");
    auto display = skin.build<NumericDisplay> (R"(<NumericDisplay param="Count"/>)");

    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }));
    display->setEnabled (false);
    display->mouseUp (mouseAt (*display, { 1, 1 }, { 1, 1 }, none));
    EXPECT_FALSE (count.isInGesture());
    EXPECT_FALSE (display->isDragging());

    display->setEnabled (true);
    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }));
    ASSERT_TRUE (count.isInGesture());
    display.reset();
    EXPECT_FALSE (count.isInGesture());
}

TEST_F (NumericDisplayFixture, AFontChangeResizesInPlace)
{
    auto display = skin.build<NumericDisplay> (R"(<NumericDisplay x="3" y="4" param="Gain"/>)");
    const auto before = display->getBounds();
    display->setFont (display->getFont().withHeight (30.0f));
    EXPECT_GT (display->getWidth(), before.getWidth());
    EXPECT_EQ (display->getHeight(), 30);
    EXPECT_EQ (display->getPosition(), before.getPosition());
}
