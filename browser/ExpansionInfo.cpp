/*
 * Builds the pane for one expansion: a title row with an icon, a cover painted directly, two link
 * buttons beside the cover, and a scrolling viewport holding the description, separator, author
 * row, author text and a row of social buttons. The constructor reads every text, link and the
 * cover from the source once. resized lays the parts out top to bottom, each below the previous
 * one's bottom, then sizes the viewed component to end at its last part so the vertical scroll bar
 * covers it all.
 */
#include "browser/ExpansionInfo.h"

#include "browser/BrowserIcons.h"
#include "framework/content/ExpansionContent.h"
#include "gui/EmbeddedFonts.h"
#include "gui/GuiUtilities.h"

namespace
{
    // The icon's column width in caption rows; it is also subtracted from the caption text width.
    constexpr float iconColumn = 26.4f;
    constexpr float iconGap = 13.2f;
    constexpr float titleFontHeight = 17.6f;
    constexpr int numSocialLinks = 7;

    void prepareText (MultiLineText& text, int setting)
    {
        text.setJustificationType (juce::Justification::topLeft);
        // BorderSize takes top, left, bottom, right, so this leaves a 5-pixel gap on the right
        // only.
        text.setBorderSize ({ 0, 0, 0, 5 });
        text.lineSetting = setting;
    }
}

ExpansionInfo::ExpansionInfo (ExpansionContent& sourceToShow)
    : infoIcon (BrowserIcons::information(), juce::Colours::black),
      authorIcon (BrowserIcons::quill(), juce::Colours::black),
      websiteButton (sourceToShow.getText ("WWW"), createSocialLinkIcon (0), "Visit expansion's website"),
      soundDemoButton (sourceToShow.getText ("SoundCloud"), BrowserIcons::soundCloud(), "Listen to expansion's sound demos"),
      source (sourceToShow)
{
    prepareText (title, 2);
    prepareText (description, 16);
    prepareText (authorCaption, 1);
    prepareText (authorText, 16);
    // Loaded once; an invalid image makes paint draw nothing.
    cover = source.loadImage (coverEntry);

    viewport.setScrollBarsShown (true, false, false, false);
    // The viewport does not own content, which is a member.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);

    addAndMakeVisible (infoIcon);
    addAndMakeVisible (title);
    title.setFont (EmbeddedFonts::bold (titleFontHeight));
    title.setText (source.name, juce::dontSendNotification);

    content.addAndMakeVisible (description);
    description.setText (source.getText ("desc"), juce::dontSendNotification);

    content.addAndMakeVisible (separator);
    content.addAndMakeVisible (authorText);
    authorText.setText (source.getAuthorText ("bio"), juce::dontSendNotification);

    // Only non-empty links get a button, so 0 to 7 buttons appear, in kind order.
    for (int kind = 0; kind < numSocialLinks; ++kind)
    {
        const auto link = source.getSocialLink (getSocialLinkName (kind));

        if (link.isNotEmpty())
            socialButtons.add (new IconLinkButton (link, createSocialLinkIcon (kind), {}));
    }

    for (auto* button : socialButtons)
        content.addAndMakeVisible (button);

    // Shown even without an address: the layout keeps its place.
    addAndMakeVisible (websiteButton);
    addAndMakeVisible (soundDemoButton);

    content.addAndMakeVisible (authorIcon);
    content.addAndMakeVisible (authorCaption);
    authorCaption.setFont (EmbeddedFonts::bold (titleFontHeight));
}

ExpansionInfo::~ExpansionInfo()
{
    // content is declared after viewport and so destroyed first; detaching it here keeps the
    // viewport from pointing at a destroyed component.
    viewport.setViewedComponent (nullptr, false);
}

void ExpansionInfo::lookAndFeelChanged()
{
    // Only the title follows the theme colour.
    title.setColour (juce::Label::textColourId, theme->getColour (0));
}

void ExpansionInfo::paint (juce::Graphics& g)
{
    if (! cover.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Stretched to the square coverBounds, without keeping the image's aspect ratio.
    g.drawImage (cover, coverBounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}

void ExpansionInfo::layOutCaptionRow (juce::Component& icon, juce::Label& caption, int y, int textWidth)
{
    // At least 1 pixel wide, even in a very narrow pane.
    fitLabelHeightToText (caption, juce::jmax (1, textWidth));

    juce::Grid grid;
    grid.templateRows = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Px (iconColumn)),
                             juce::Grid::TrackInfo (juce::Grid::Px (caption.getWidth())),
                             juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.items = { juce::GridItem (icon).withMargin (juce::GridItem::Margin (0.0f, iconGap, 0.0f, 0.0f)),
                   juce::GridItem (caption), juce::GridItem() };
    grid.performLayout ({ margin, y, juce::jmax (0, getWidth() - 2 * margin), caption.getHeight() });
}

void ExpansionInfo::resized()
{
    const auto w = getWidth();
    // A width of 300 gives 268 minus 26.4, truncated to 241. A width of 32 or less gives -26,
    // which layOutCaptionRow raises to 1.
    const auto textWidth = (int) ((float) (w > 2 * margin ? w - 2 * margin : 0) - iconColumn);

    layOutCaptionRow (infoIcon, title, 0, textWidth);

    // A width of 300 gives min(226, 160) = 160, and 100 gives 26. Below 74 the side is negative
    // and is clamped to 0 in the cover bounds.
    const auto side = juce::jmin (w - 74, maxCoverSize);
    coverBounds = { margin, title.getBottom() + margin, juce::jmax (0, side), juce::jmax (0, side) };

    // The two buttons stack to the right of the cover, at x = side + 32; that is 192 for a
    // 300-wide pane.
    websiteButton.setBounds (side + 2 * margin, coverBounds.getY(), linkButtonSize, linkButtonSize);
    soundDemoButton.setBounds (side + 2 * margin, coverBounds.getY() + linkButtonSize, linkButtonSize, linkButtonSize);

    const auto viewportTop = coverBounds.getY() + juce::jmax (0, side) + margin;
    viewport.setBounds (0, viewportTop, w, juce::jmax (0, getHeight() - viewportTop));

    // Room is kept for the vertical scroll bar, so the text does not move when it appears.
    const auto contentWidth = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    const auto contentTextWidth = juce::jmax (1, contentWidth - 2 * margin);

    fitLabelHeightToText (description, contentTextWidth);
    description.setTopLeftPosition (margin, 0);

    separator.setInsets ({ margin, 0, margin, 0 });

    // A zero width leaves the separator's previous width as it was.
    if (contentWidth > 0)
        separator.setSize (contentWidth, separator.getHeight());

    separator.setTopLeftPosition (0, description.getBottom());

    // The author row lies in the content, laid out as the title row is.
    layOutCaptionRow (authorIcon, authorCaption, separator.getBottom(), textWidth);

    fitLabelHeightToText (authorText, contentTextWidth);
    authorText.setTopLeftPosition (margin, authorCaption.getBottom() + margin);

    auto x = margin;
    // An 8-pixel gap between the author text and the social buttons.
    const auto buttonsTop = authorText.getBottom() + 8;

    for (auto* button : socialButtons)
    {
        button->setBounds (x, buttonsTop, linkButtonSize, linkButtonSize);
        x += linkButtonSize;
    }

    // The content ends at the social buttons' bottom, or at buttonsTop when there are none.
    content.setSize (contentWidth, socialButtons.isEmpty() ? buttonsTop : socialButtons.getFirst()->getBottom());
    repaint();
}
