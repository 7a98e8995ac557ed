/*
 * Unit tests for the small GUI helpers and widgets: unique naming, UUID text parsing, the start of
 * today, social link kinds, and the drawing and state of lines, multi-line labels, icons, icon
 * buttons, link buttons, text editors and scrolling credits. Tests that check theme colours open a
 * ThemeScope and compare rendered pixels or found colours with the theme's indexed colours. Each
 * test that attaches a DefaultLookAndFeel detaches it with setLookAndFeel (nullptr) before the
 * look-and-feel goes out of scope.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/CreditsText.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiUtilities.h"
#include "gui/IconButton.h"
#include "gui/SmallWidgets.h"

#include <gtest/gtest.h>

using namespace gui_test;

TEST (GuiUtilities, UniqueNames)
{
    // Each case gives the taken names, the requested name and the expected result. The first free
    // numbered suffix is chosen, so with "A" and "A (1)" taken the answer is "A (2)", while with
    // "A" and "A (2)" taken the gap "A (1)" is filled. The lowercase "a" does not collide with
    // "A".
    const struct { juce::StringArray names; const char* name; const char* expected; } cases[] {
        { { "A", "A (1)" }, "A", "A (2)" },
        { {}, "A", "A" },
        { { "a" }, "A", "A" },
        { { "A", "A (2)" }, "A", "A (1)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeUniqueName (c.names, c.name), c.expected) << c.names.joinIntoString (",");
}

TEST (GuiUtilities, UuidTextAndTodaysStart)
{
    const std::array<juce::uint8, 16> expected { 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                                 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef };
    EXPECT_EQ (parseUuidText ("01234567-89ab-cdef-0123-456789abcdef"), expected);
    // Any character serves as a separator here, and upper-case hex digits parse the same as
    // lower-case ones.
    EXPECT_EQ (parseUuidText ("01234567x89ABxCDEFx0123x456789ABCDEF"), expected);

    // Text shorter than sixteen bytes fills only the leading bytes and leaves the rest zero.
    const auto shortText = parseUuidText ("0102");
    EXPECT_EQ (shortText[0], 0x01);
    EXPECT_EQ (shortText[1], 0x02);
    EXPECT_EQ (shortText[15], 0x00);

    // The start of today is local midnight: hour and minute zero, the same day of month as now,
    // and not after now.
    const juce::Time midnight (getTodayStartMillis());
    const auto now = juce::Time::getCurrentTime();
    EXPECT_EQ (midnight.getHours(), 0);
    EXPECT_EQ (midnight.getMinutes(), 0);
    EXPECT_EQ (midnight.getDayOfMonth(), now.getDayOfMonth());
    EXPECT_LE (midnight, now);
}

TEST (GuiUtilities, SocialLinkKinds)
{
    // Names are looked up by kind, so this array's order must match the kind numbering.
    const char* names[] { "WWW", "FB", "IG", "TikTok", "X-Twitter", "SoundCloud", "LinkedIn" };

    for (int kind = 0; kind < numSocialLinkKinds; ++kind)
    {
        EXPECT_EQ (getSocialLinkName (kind), names[kind]);
        EXPECT_NE (createSocialLinkIcon (kind), nullptr) << kind;
    }

    // Kinds just outside the range of the seven names give an empty name and no icon.
    for (const auto kind : { -1, 7 })
    {
        EXPECT_TRUE (getSocialLinkName (kind).isEmpty());
        EXPECT_EQ (createSocialLinkIcon (kind), nullptr);
    }
}

TEST (HorizontalLine, InsetsSetTheHeightAndTheLine)
{
    ThemeScope scope;
    HorizontalLine line;
    line.setBounds (0, 0, 40, 11);
    // The checks read the insets as top, left, bottom, right around a one-pixel line. The height
    // becomes 2 + 1 + 3 = 6, with the line on row 2, from x 4 up to 34, which is the width 40 less
    // the right inset 6.
    line.setInsets ({ 2, 4, 3, 6 });
    EXPECT_EQ (line.getHeight(), 6);

    const auto image = render (line);
    const auto colour = scope.theme->getColour (3);
    EXPECT_TRUE (near (image.getPixelAt (4, 2), colour));
    EXPECT_TRUE (near (image.getPixelAt (33, 2), colour));
    EXPECT_TRUE (image.getPixelAt (3, 2).isTransparent());
    EXPECT_TRUE (image.getPixelAt (34, 2).isTransparent());
    EXPECT_TRUE (image.getPixelAt (10, 1).isTransparent());
    EXPECT_TRUE (image.getPixelAt (10, 3).isTransparent());

    // The same insets again change nothing.
    line.setSize (40, 20);
    // Re-applying equal insets keeps the manually set height of 20, so the height is recomputed
    // only when the insets change.
    line.setInsets ({ 2, 4, 3, 6 });
    EXPECT_EQ (line.getHeight(), 20);
}

TEST (MultiLineText, BreaksLinesAndFitsItsHeight)
{
    DefaultLookAndFeel lf;
    MultiLineText text ({});
    text.setLookAndFeel (&lf);
    text.setFont (juce::Font (14.0f));
    text.setBounds (0, 0, 300, 10);

    // Counts lines by dividing the label's height, less its look-and-feel border, by the 14-pixel
    // font height. This relies on the label resizing itself on setText.
    const auto linesFor = [&] (const juce::String& content)
    {
        text.setText (content, juce::sendNotificationSync);
        const auto border = lf.getLabelBorderSize (text);
        return juce::roundToInt ((float) (text.getHeight() - border.getTopAndBottom()) / 14.0f);
    };

    EXPECT_EQ (linesFor ("one line"), 1);
    EXPECT_EQ (linesFor ("a\r\nb"), 2);       // CR LF ends a line once
    // The empty line between two newlines still counts as a line.
    EXPECT_EQ (linesFor ("a\n\nb"), 3);
    // A lone CR also ends a line.
    EXPECT_EQ (linesFor ("a\rb"), 2);
    EXPECT_EQ (text.getWidth(), 300);

    // A word longer than the width is broken inside the word; words wrap at spaces.
    EXPECT_EQ (linesFor (juce::String::repeatedString ("W", 60)), 3);
    text.setText (juce::String::repeatedString ("word ", 20), juce::sendNotificationSync);
    // Glyph x positions are measured inside the border, so each right edge must stay within the
    // width less the left and right borders.
    auto wrapped = layOutLabelText (text, 300);
    const auto available = 300.0f - (float) lf.getLabelBorderSize (text).getLeftAndRight();

    for (int i = 0; i < wrapped.getNumGlyphs(); ++i)
    {
        const auto& glyph = wrapped.getGlyph (i);
        EXPECT_LE (glyph.getRight(), available + 0.01f) << i;

        // Every line starts with a whole word.
        if (glyph.getLeft() == 0.0f)
        {
            EXPECT_EQ (glyph.getCharacter(), 'w') << i;
        }
    }

    // Nothing happens at width 0.
    text.setSize (0, 33);
    fitLabelHeightToText (text, 0);
    EXPECT_EQ (text.getHeight(), 33);
    text.setLookAndFeel (nullptr);
}

TEST (MultiLineText, JustificationPlacesEachLine)
{
    DefaultLookAndFeel lf;
    MultiLineText text ("ab");
    text.setLookAndFeel (&lf);
    text.setFont (juce::Font (14.0f));
    text.setSize (200, 20);

    // Returns the left edge of the first glyph and the right edge of the second, the span of "ab",
    // for the given justification.
    const auto firstX = [&] (juce::Justification justification)
    {
        text.setJustificationType (justification);
        auto glyphs = layOutLabelText (text, 200);
        return std::make_pair (glyphs.getGlyph (0).getLeft(), glyphs.getGlyph (1).getRight());
    };

    const auto available = 200.0f - (float) lf.getLabelBorderSize (text).getLeftAndRight();
    const auto left = firstX (juce::Justification::left);
    EXPECT_FLOAT_EQ (left.first, 0.0f);
    // Left-aligned, the span's right edge is its width, so centred text should start at (available
    // − width) / 2.
    EXPECT_NEAR (firstX (juce::Justification::centred).first, (available - left.second) / 2.0f, 0.01f);
    // Right justification puts the last glyph's right edge at the available width.
    EXPECT_NEAR (firstX (juce::Justification::right).second, available, 0.01f);
    text.setLookAndFeel (nullptr);
}

TEST (Icon, RecoloursFromBlackAndFollowsItsColour)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    // Icon replaces black in its drawable with its own colour, as carries observes.
    Icon icon (theme->getPinIcon()->createCopy(), juce::Colours::blue);
    icon.setBounds (0, 0, 24, 32);
    ASSERT_NE (icon.getDrawable(), nullptr);
    EXPECT_TRUE (carries (*icon.getDrawable(), juce::Colours::blue));

    // Changing the colour recolours the drawable already held, leaving no blue behind.
    icon.setColour (juce::Colours::green);
    EXPECT_TRUE (carries (*icon.getDrawable(), juce::Colours::green));
    EXPECT_FALSE (carries (*icon.getDrawable(), juce::Colours::blue));

    icon.setDrawable (theme->getHeartIconOff());
    EXPECT_FALSE (carries (*icon.getDrawable(), juce::Colours::green));   // the copy was not black

    // A null drawable empties the icon and leaves it with no child components.
    icon.setDrawable (nullptr);
    EXPECT_EQ (icon.getDrawable(), nullptr);
    EXPECT_EQ (icon.getNumChildComponents(), 0);
}

TEST (IconButton, ThemedBackgroundAndIconColours)
{
    ThemeScope scope;
    DefaultLookAndFeel lf;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    IconButton button (theme->getPinIcon()->createCopy(), nullptr, true);
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 40, 40);

    // Both themes are checked, so a colour that matches in only one of them fails.
    for (const auto* themeName : { "Light", "Dark" })
    {
        scope.select (themeName, &button);

        button.setToggleState (false, juce::dontSendNotification);
        auto image = render (button);
        // Pixel (3, 20) lies in the background near the left edge, and (20, 12) lies on the pin's
        // head.
        EXPECT_TRUE (near (image.getPixelAt (3, 20), theme->getColour (7))) << themeName;
        EXPECT_TRUE (near (image.getPixelAt (20, 12), theme->getColour (5))) << themeName;   // the pin's head

        button.setToggleState (true, juce::dontSendNotification);
        image = render (button);
        // When toggled on, the background takes theme colour 4, and the icon turns white in both
        // themes.
        EXPECT_TRUE (near (image.getPixelAt (3, 20), theme->getColour (4))) << themeName;
        EXPECT_TRUE (near (image.getPixelAt (20, 12), juce::Colours::white)) << themeName;
    }

    // These values do not depend on the theme, so they are checked once, after the loop.
    EXPECT_EQ (button.getEdgeIndent(), 8);
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    button.setLookAndFeel (nullptr);
}

TEST (IconLinkButton, OpensOnlyWebLinksAndTurnsWhiteUnderTheMouse)
{
    ThemeScope scope;
    DefaultLookAndFeel lf;

    // Only http and https links with a host open, whatever the case of the scheme. An empty link,
    // other schemes, a bare host and a scheme without a host are refused.
    const struct { const char* link; bool opens; } links[] {
        { "https://example.org/page", true }, { "http://example.org", true }, { "HTTPS://example.org", true },
        { "", false }, { "ftp://example.org", false }, { "file:///etc/passwd", false },
        { "javascript:alert(1)", false }, { "example.org", false }, { "https://", false },
    };

    for (const auto& l : links)
        EXPECT_EQ (IconLinkButton::isOpenableLink (juce::URL (l.link)), l.opens) << l.link;

    IconLinkButton withTip ("https://example.org", createSocialLinkIcon (0), "Web");
    IconLinkButton withoutTip ("https://example.org", createSocialLinkIcon (0), {});
    IconLinkButton empty ({}, createSocialLinkIcon (0), {});
    // The tooltip falls back to the link when none is given, and is empty when both are empty.
    EXPECT_EQ (withTip.getTooltip(), "Web");
    EXPECT_EQ (withoutTip.getTooltip(), "https://example.org");
    EXPECT_TRUE (empty.getTooltip().isEmpty());

    withTip.setLookAndFeel (&lf);
    // A synthetic event from the main mouse source is enough to call mouseEnter and mouseExit
    // directly.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &withTip, &withTip, juce::Time(), {}, juce::Time(), 0, false);
    EXPECT_EQ (withTip.findColour (GuiColourIds::iconButtonIcon), scope.theme->getColour (5));
    withTip.mouseEnter (event);
    // Hovering sets the icon colour to white and recolours the normal image to match.
    EXPECT_EQ (withTip.findColour (GuiColourIds::iconButtonIcon), juce::Colours::white);
    EXPECT_TRUE (carries (*withTip.getNormalImage(), juce::Colours::white));
    withTip.mouseExit (event);
    // After the mouse leaves, the colour and the image return to theme colour 5.
    EXPECT_EQ (withTip.findColour (GuiColourIds::iconButtonIconOn), scope.theme->getColour (5));
    EXPECT_TRUE (carries (*withTip.getNormalImage(), scope.theme->getColour (5)));

    // A theme switch alone recolours the image to the new theme's colour 5, without any mouse
    // event.
    scope.select ("Dark", &withTip);
    EXPECT_TRUE (carries (*withTip.getNormalImage(), scope.theme->getColour (5)));
    withTip.setLookAndFeel (nullptr);
}

TEST (TextEditorEx, ColoursFollowReadOnlyAndEnabledState)
{
    ThemeScope scope;
    DefaultLookAndFeel lf;
    TextEditorEx editor;
    editor.setLookAndFeel (&lf);

    // The background starts as theme colour 13. Once the editor is read-only and
    // chooseOutlineColour has run, it turns transparent.
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), scope.theme->getColour (13));
    editor.setReadOnly (true);
    editor.chooseOutlineColour();
    EXPECT_TRUE (editor.findColour (juce::TextEditor::backgroundColourId).isTransparent());

    editor.setEnabled (false);
    // Disabled text keeps its colour at half alpha, 128. Re-enabling restores theme colour 0.
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getAlpha(), 128);
    editor.setEnabled (true);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), scope.theme->getColour (0));

    editor.setText ("x");
    editor.applyDefaultFont();
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 13.6f);
    editor.setLookAndFeel (nullptr);
}

TEST (CreditsText, ScrollsUpAndStartsAgainBelow)
{
    // Both LF and CR LF end a line, which gives three lines.
    CreditsText credits ("one\ntwo\r\nthree");
    credits.setSize (200, 100);
    EXPECT_EQ (credits.getLineCount(), 3);
    // The label starts just below the 100-pixel view, at y 105, and is 39 pixels tall for three
    // lines, 13 per line.
    EXPECT_EQ (credits.getLabel().getBounds(), juce::Rectangle<int> (0, 105, 200, 39));

    // Each tick moves the label up one pixel. At tick 144 it reaches y −39, its full height above
    // the top, and tick 145 puts it back at 105.
    for (int tick = 1; tick <= 145; ++tick)
    {
        credits.timerCallback();
        EXPECT_EQ (credits.getLabel().getY(), tick < 145 ? 105 - tick : 105) << tick;
    }

    // With no text the label has zero height. It reaches y 0 at tick 105 and restarts at 105 on
    // tick 106.
    CreditsText empty ({});
    empty.setSize (200, 100);
    EXPECT_EQ (empty.getLabel().getHeight(), 0);

    for (int tick = 1; tick <= 106; ++tick)
        empty.timerCallback();
    EXPECT_EQ (empty.getLabel().getY(), 105);
}
