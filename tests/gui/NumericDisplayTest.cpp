/*
 * Checks a numeric display widget in three ways. One is how its range and decimals shape the drawn
 * text, the shadow template and the integer digit count. Another is how an element built from a
 * skin binds a parameter or falls back to its min and max attributes, and how malformed bounds
 * read. The last is how presses, drags, the wheel and the enabled state move the value inside one
 * parameter gesture. Some cases set up a bare display with setRange and setValue; others build an
 * element through the WidgetSkin fixture.
 */
#include "gui/widgets/NumericDisplay.h"
#include "tests/gui/SkinWidgetFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace widget_fixtures;

TEST (NumericDisplayTest, TextsFollowRangeDecimalsAndSign)
{
    // Each row gives the bounds, the decimals, the value set, the text expected, the shadow
    // template (an 8 for each digit cell), and the integer digits. A negative minimum adds a cell
    // for the sign. For example, -12..12 with one decimal has two integer digits, so -3.5 becomes
    // "- 3.5" over "888.8". The cap is fifteen digit cells: 0..12345678 with 12 decimals keeps 8
    // integer digits and only 7 decimals.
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
        // Digits counted from the number as shown, not from its text ("1e-05", "1e+14").
        { 0, 0.00001, 5, 0.00001, "0.00001", "8.88888", 1 },
        { 0, 9.96, 1, 9.96, "10.0", "88.8", 2 },
        { -1e14, 0, 0, -1e14, "-100000000000000", "8888888888888888", 15 },
        // Past the digits the display has: the bounds stop at fifteen nines, the decimals give
        // way to the integer digits, and a NaN bound is 0.
        { 0, 1e19, 0, 1e19, "999999999999999", "888888888888888", 15 },
        { -1e308, std::nan (""), 3, -5e307, "-999999999999999", "8888888888888888", 15 },
        { 0, 12345678, 12, 0.5, "       0.5000000", "88888888.8888888", 8 },
        { 0, 99999.99, 11, 99999.99, "99999.9900000000", "88888.8888888888", 5 },
    };

    // A fresh display per row keeps no range or value from the row before, and the range is set
    // first so the value is shown within it.
    for (const auto& c : cases)
    {
        NumericDisplay display ("n");
        display.setRange (c.min, c.max, c.decimals);
        display.setValue (c.value, false);
        // Labels any failure with the expected text, so the failing row can be told apart.
        SCOPED_TRACE (c.text);
        EXPECT_EQ (display.getText(), c.text);
        EXPECT_EQ (display.getShadowTemplate(), c.shadow);
        EXPECT_EQ (display.getIntegerDigits(), c.integerDigits);
    }
}

// Builds each test's element into a minimal editor with one panel; the parameters named below are
// looked up through this skin.
struct NumericDisplayFixture : ::testing::Test
{
    WidgetSkin skin { "<PluginEditor><Panel/></PluginEditor>" };
};

TEST_F (NumericDisplayFixture, BindsFloatAndIntAndFallsBackToMinMax)
{
    // A bound element takes its range and decimals from the parameter. With no parameter, or one
    // it refuses, the min and max attributes are used instead, and the decimals are counted from
    // how min is written: "0.00" gives 2.
    const struct { const char* element; double min, max; int decimals; double value; } cases[] {
        { R"(<NumericDisplay param="Gain"/>)", -12, 12, 1, 0 },
        { R"(<NumericDisplay param="Steps"/>)", 0, 127, 0, 7 },
        { R"(<NumericDisplay param="Shape"/>)", 0, 3, 0, 0 },                     // an enum shows its index
        { R"(<NumericDisplay param="Bypass" min="0.00" max="10"/>)", 0, 10, 2, 0 }, // refused
        { R"(<NumericDisplay min="0.00" max="10"/>)", 0, 10, 2, 0 },
    };

    for (const auto& c : cases)
    {
        auto display = skin.build<NumericDisplay> (c.element);
        SCOPED_TRACE (c.element);
        EXPECT_EQ (display->getMinimum(), c.min);
        EXPECT_EQ (display->getMaximum(), c.max);
        EXPECT_EQ (display->getDecimals(), c.decimals);
        EXPECT_EQ (display->getValue(), c.value);
        // A positive width shows the build sized the display from its digit cells.
        EXPECT_GT (display->getWidth(), 0);
    }
}

TEST_F (NumericDisplayFixture, ABoundTheDigitsCannotShowReadsAsAnAbsentOne)
{
    // A bound that is not finite, past fifteen digits with its decimals, or with more decimals
    // than the display has, is malformed: it reads as 0 with no decimals, as when absent.
    const auto manyDecimals = "0." + juce::String::repeatedString ("0", 300) + "1";
    // Each row gives the min and max as written, the bounds and decimals they read as, and the
    // text for the value 0. With "-9.2e18" and "10", the min reads as 0 and the max gives two
    // integer digits, so the text is " 0". "12.5" gives one decimal, so 0 draws as " 0.0".
    const struct { juce::String min, max; double minimum, maximum; int decimals; const char* text; } cases[] {
        { "0", "-1e308", 0, 0, 0, "0" },
        { "0", "-inf", 0, 0, 0, "0" },
        { "nan", "5", 0, 5, 0, "0" },
        { "0", "-3.5e38", 0, 0, 0, "0" },
        { "1e19", "1e19", 0, 0, 0, "0" },
        { "-9.2e18", "10", 0, 10, 0, " 0" },
        { "-1e18", "10", 0, 10, 0, " 0" },
        { "-8e99999999999", "12.5", 0, 12.5, 1, " 0.0" },
        { manyDecimals, "10", 0, 10, 0, " 0" },
        { "0.000000000000001", "2", 0, 2, 0, "0" },              // sixteen digits with its units
        { "1000000000000000", "2", 0, 2, 0, "0" },
        // Fifteen digits are shown, each the number's own.
        { "-99999999999999.9", "0", -99999999999999.9, 0, 1, "-99999999999999.9" },
        { "0.00000000000001", "9", 1e-14, 9, 14, "0.00000000000001" },
        { "-1e14", "0", -1e14, 0, 0, "-100000000000000" },
        { "-1e-5", "0", -1e-5, 0, 0, "-0" },                       // "1e-5" has no decimals
    };

    for (const auto& c : cases)
    {
        auto display = skin.build<NumericDisplay> ("<NumericDisplay min=\"" + c.min + "\" max=\"" + c.max + "\"/>");
        // The min is cut to forty characters so that the 300-zero row stays readable in the trace.
        SCOPED_TRACE (c.min.substring (0, 40) + " .. " + c.max);
        EXPECT_EQ (display->getMinimum(), c.minimum);
        EXPECT_EQ (display->getMaximum(), c.maximum);
        EXPECT_EQ (display->getDecimals(), c.decimals);
        EXPECT_EQ (display->getText(), c.text);

        // The largest and the smallest value draw their own digits, rounded to the decimals,
        // and a drag over the leftmost digit far past the range stops at its end.
        for (const auto value : { c.maximum, c.minimum })
        {
            display->setValue (value, false);
            // The sign and padding are stripped and the rest parsed; it must lie within half a
            // step of the last decimal. That is 0.5 with no decimals, so "-0" passes for -1e-5.
            EXPECT_NEAR (display->getText().removeCharacters ("- ").getDoubleValue(), std::abs (value),
                         0.5 * std::pow (10.0, -c.decimals));
        }

        display->mouseDown (mouseAt (*display, { 0, 1 }, { 0, 1 }));
        display->mouseDrag (mouseAt (*display, { 0, -1000 }, { 0, 1 }));
        display->mouseUp (mouseAt (*display, { 0, -1000 }, { 0, 1 }, none));
        // When both bounds read as 0, the maximum is 0 and the drag leaves the value there.
        EXPECT_EQ (display->getValue(), c.maximum);
    }
}

TEST_F (NumericDisplayFixture, ANewRangeDrawsTheDigitsOfTheValueWithinIt)
{
    // The value stays where it was when the range changes; the digits drawn are those of the
    // value within the new range, however far outside it the old value lay.
    NumericDisplay display ("n");
    display.setRange (0, 999999999999999.0, 0);
    display.setValue (999999999999999.0, false);
    // One integer digit plus 14 decimals fills the fifteen cells. The value kept, 999999999999999,
    // is drawn as the maximum 1, giving "1.00000000000000".
    display.setRange (0, 1, 14);
    EXPECT_EQ (display.getValue(), 999999999999999.0);
    EXPECT_EQ (display.getText(), "1.00000000000000");
}

TEST_F (NumericDisplayFixture, DraggingMovesTheDigitUnderThePressInOneGesture)
{
    // Placed at 5,7 so the end of the test can show that dragging never moves the component.
    auto display = skin.build<NumericDisplay> (R"(<NumericDisplay x="5" y="7" param="Count"/>)");
    auto& count = skin.parameter ("Count");
    ControllerCount listener;
    display->addListener (&listener);
    const auto press = juce::Point<float> (1.0f, 5.0f);   // the tens digit

    // The press alone opens the parameter's gesture, before any drag has moved the value.
    display->mouseDown (mouseAt (*display, press, press));
    EXPECT_TRUE (count.isInGesture());

    // Each offset is measured from the press, not from the drag before it. -9 leaves 42, -25 adds
    // two tens (62), +15 takes one ten from 42 (32), and -200 stops at 99.
    const std::pair<float, double> drags[] { { -9.0f, 42 }, { -25.0f, 62 }, { 15.0f, 32 }, { -200.0f, 99 } };

    for (const auto& [dy, expected] : drags)
    {
        display->mouseDrag (mouseAt (*display, press.translated (0, dy), press));
        EXPECT_EQ (display->getValue(), expected) << dy;
        // The parameter follows every drag, not only the release.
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
    // With continous set, a press at the left edge steps units rather than the pressed digit: 20
    // up takes 42 to 44.
    auto continuous = skin.build<NumericDisplay> (R"(<NumericDisplay param="Count" continous="1"/>)");
    continuous->mouseDown (mouseAt (*continuous, { 0, 0 }));
    continuous->mouseDrag (mouseAt (*continuous, { 0, -20 }, { 0, 0 }));
    continuous->mouseUp (mouseAt (*continuous, { 0, -20 }, { 0, 0 }, none));
    EXPECT_EQ (continuous->getValue(), 44);

    // min "0.0" gives one decimal, so the last cell is the tenths. 30 up adds three tenths, hence
    // EXPECT_DOUBLE_EQ for 0.3 and the text " 0.3" with two integer cells for the max 10.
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

    // A right-button press and drag neither opens a gesture nor changes the value.
    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    display->mouseDrag (mouseAt (*display, { 1, -40 }, { 1, 1 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (count.isInGesture());
    EXPECT_EQ (display->getValue(), 42);

    // While disabled, a press starts no drag and the wheel leaves the value at 42.
    display->setEnabled (false);
    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }));
    EXPECT_FALSE (display->isDragging());
    display->mouseWheelMove (mouseAt (*display, { 1, 1 }, { 1, 1 }, none), juce::MouseWheelDetails { 0, 1.0f, false, false, false });
    EXPECT_EQ (display->getValue(), 42);

    display->setEnabled (true);
    // Once enabled, one wheel notch steps one unit, 42 to 43, and leaves no gesture open.
    display->mouseWheelMove (mouseAt (*display, { 1, 1 }, { 1, 1 }, none), juce::MouseWheelDetails { 0, 1.0f, false, false, false });
    EXPECT_EQ (display->getValue(), 43);
    EXPECT_FALSE (count.isInGesture());
}

TEST_F (NumericDisplayFixture, TheReleaseEndsThePressEvenWhenDisabledAndDeletionEndsIt)
{
    auto& count = skin.parameter ("Count");
    auto display = skin.build<NumericDisplay> (R"(<NumericDisplay param="Count"/>)");

    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }));
    // Disabling in the middle of the press must not stop the release from closing the gesture and
    // clearing the drag.
    display->setEnabled (false);
    display->mouseUp (mouseAt (*display, { 1, 1 }, { 1, 1 }, none));
    EXPECT_FALSE (count.isInGesture());
    EXPECT_FALSE (display->isDragging());

    display->setEnabled (true);
    display->mouseDown (mouseAt (*display, { 1, 1 }, { 1, 1 }));
    ASSERT_TRUE (count.isInGesture());
    // Destroying the display while it is pressed closes the gesture it had open.
    display.reset();
    EXPECT_FALSE (count.isInGesture());
}

TEST_F (NumericDisplayFixture, AFontChangeResizesInPlace)
{
    auto display = skin.build<NumericDisplay> (R"(<NumericDisplay x="3" y="4" param="Gain"/>)");
    const auto before = display->getBounds();
    // A taller font makes every cell wider and the height 30, while the top-left corner stays
    // where it was.
    display->setFont (display->getFont().withHeight (30.0f));
    EXPECT_GT (display->getWidth(), before.getWidth());
    EXPECT_EQ (display->getHeight(), 30);
    EXPECT_EQ (display->getPosition(), before.getPosition());
}
