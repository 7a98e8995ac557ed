/*
 * Icon buttons keep their own normal and on-state drawables and recolour them whenever the colour
 * ids change. colourChanged remembers the colour each image has now, swaps it for the wanted one
 * and hands both images to DrawableButton again. A themed button takes its two background colours
 * from the shared theme, at construction and on every look-and-feel change. IconLinkButton opens
 * its URL on a click only when the scheme is http or https and there is a host, and its icon is
 * white while hovered and the theme colour otherwise.
 */
#include "gui/IconButton.h"

#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

IconButton::IconButton (std::unique_ptr<juce::Drawable> normal, std::unique_ptr<juce::Drawable> on, bool themed)
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted),
      normalImage (std::move (normal)),
      onImage (std::move (on)),
      themedBackground (themed)
{
    // Each state gets a drawable of its own, so the on-state image can be recoloured without
    // touching the normal one.
    if (onImage == nullptr && normalImage != nullptr)
        onImage = normalImage->createCopy();

    if (themedBackground)
    {
        // White on the theme's highlight, whatever the icon colours.
        if (onImage != nullptr)
            onImage->replaceColour (juce::Colours::black, juce::Colours::white);
    }
    else
    {
        // Without a theme, both backgrounds and both outlines become transparent, so only the icon
        // is drawn.
        for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                         (int) GuiColourIds::buttonOutline, (int) GuiColourIds::buttonOutlineOn })
            setColour (id, juce::Colours::transparentBlack);
    }

    setWantsKeyboardFocus (false);
    applyThemedBackground();
    // Runs the first recolouring, which also hands the images to the button before anything is
    // painted.
    colourChanged();
}

void IconButton::applyThemedBackground()
{
    if (! themedBackground)
        return;

    setColour (juce::DrawableButton::backgroundColourId, theme->getColour (7));
    setColour (juce::DrawableButton::backgroundOnColourId, theme->getColour (4));
}

void IconButton::colourChanged()
{
    juce::DrawableButton::colourChanged();

    // The current colour is tracked because replaceColour only finds exact matches: after black
    // becomes white, a later change to grey must replace white, not black.
    const auto recolour = [] (juce::Drawable* image, juce::Colour& current, juce::Colour wanted)
    {
        if (image != nullptr && wanted != current)
            image->replaceColour (current, wanted);

        current = wanted;
    };

    recolour (normalImage.get(), normalImageColour, findRegisteredColour (*this, GuiColourIds::iconButtonIcon, juce::Colours::black));
    recolour (onImage.get(), onImageColour, findRegisteredColour (*this, GuiColourIds::iconButtonIconOn, juce::Colours::black));

    setImages (normalImage.get(), nullptr, nullptr, nullptr, onImage.get());
}

void IconButton::lookAndFeelChanged()
{
    juce::DrawableButton::lookAndFeelChanged();
    applyThemedBackground();
}

void IconButton::resized()
{
    // The edge indent is a fifth of the height, truncated: a 32 px button gets 6 px.
    const auto indent = (int) (0.2f * (float) getHeight());

    if (indent != getEdgeIndent())
        setEdgeIndent (indent);   // repaints and lays the image out again

    juce::DrawableButton::resized();
}

//==============================================================================
IconLinkButton::IconLinkButton (const juce::String& linkText, std::unique_ptr<juce::Drawable> icon,
                                const juce::String& tooltip)
    : IconButton (std::move (icon), nullptr, false),
      link (linkText)
{
    setTooltip (tooltip.isNotEmpty() ? tooltip : linkText);

    // The link is checked on every click, so a link that is not openable simply does nothing.
    onClick = [this]
    {
        if (isOpenableLink (link))
            link.launchInDefaultBrowser();
    };

    // Starts in the non-hover colour; mouseEnter and mouseExit switch between white and this
    // colour.
    setIconColour (theme->getColour (5));
}

bool IconLinkButton::isOpenableLink (const juce::URL& url)
{
    const auto scheme = url.getScheme().toLowerCase();
    // The scheme is lowercased first, so "HTTPS" passes too; an address without a domain fails.
    return (scheme == "http" || scheme == "https") && url.getDomain().isNotEmpty();
}

void IconLinkButton::setIconColour (juce::Colour colour)
{
    setColour (GuiColourIds::iconButtonIcon, colour);
    setColour (GuiColourIds::iconButtonIconOn, colour);
    repaint();
}

void IconLinkButton::mouseEnter (const juce::MouseEvent&)
{
    setIconColour (juce::Colours::white);
}

void IconLinkButton::mouseExit (const juce::MouseEvent&)
{
    setIconColour (theme->getColour (5));
}

void IconLinkButton::lookAndFeelChanged()
{
    IconButton::lookAndFeelChanged();
    setIconColour (isMouseOver() ? juce::Colours::white : theme->getColour (5));
}
