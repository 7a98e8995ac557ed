/*
 * Shows the about window: the maker logo on the left and, in the part right of a split at 0.9
 * times the window's height, an info pane with the product logo, web link, version line, rights
 * line and close button, plus scrolling credits when the plug-in has them. AboutWindow builds the
 * InfoPane, which builds ExtraInfo from the same plug-in. Layout is fixed in pixels, the split
 * depending only on the height. The credits' timer runs only while the window is visible, and
 * closing just hides the window.
 */
#include "editor/AboutWindow.h"

#include "editor/BasePluginEditor.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/PluginFolders.h"
#include "gui/EmbeddedResources.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

namespace
{
    constexpr juce::uint32 paneColour = 0xff202020;
    constexpr juce::uint32 closeColour = 0xffe6e6e6;
    constexpr juce::uint32 closeHoverColour = 0xffff6c00;
    constexpr int productLogoHeight = 85;
    constexpr int textBlockHeight = 60;

    // Recolours the black parts of the embedded close drawing; when the drawing cannot be made,
    // null is returned and passed on as it is.
    std::unique_ptr<juce::Drawable> closeIcon (juce::Colour colour)
    {
        auto icon = createDrawableFromSvg (EmbeddedResources::get ("WindowClose.svg"));

        if (icon != nullptr)
            icon->replaceColour (juce::Colours::black, colour);

        return icon;
    }
}

//==============================================================================
// The link is built with its address: assigning a URL later copies an empty block through a
// null pointer in this JUCE.
AboutWindow::InfoPane::ExtraInfo::ExtraInfo (BasePlugin& plugin)
    : webLink (plugin.getWebPage(), juce::URL (plugin.getWebPage()))
{
    webLink.setTooltip ({});
    webLink.setWantsKeyboardFocus (false);
    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colours::white);
    webLink.setFont (juce::Font (16.0f, juce::Font::bold), false, juce::Justification::centred);

    versionLabel.setText (versionLine (plugin), juce::dontSendNotification);
    // The year range runs from the plug-in's first year to the year at construction, so a window
    // left open past new year keeps the old one.
    rightsLabel.setText (juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + plugin.getFirstYear() + "-"
                             + juce::String (juce::Time::getCurrentTime().getYear()) + " "
                             + PluginFolders::makerName + ". All rights reserved.",
                         juce::dontSendNotification);

    for (auto* label : { &versionLabel, &rightsLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setFont (juce::Font (16.0f));
    }

    addAndMakeVisible (webLink);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (rightsLabel);
}

void AboutWindow::InfoPane::ExtraInfo::resized()
{
    // Stacks the link (15 px), a 5 px gap and two 20 px labels: 60 px in all, which is
    // textBlockHeight.
    const auto w = getWidth();
    webLink.setBounds (0, 0, w, 15);
    versionLabel.setBounds (0, webLink.getBottom() + 5, w, 20);
    rightsLabel.setBounds (0, versionLabel.getBottom(), w, 20);
}

//==============================================================================
AboutWindow::InfoPane::InfoPane (AboutWindow& window, std::unique_ptr<juce::Drawable> logo)
    : productLogo (std::move (logo)),
      extraInfo (window.plugin)
{
    if (productLogo != nullptr)
        addAndMakeVisible (*productLogo);

    addAndMakeVisible (extraInfo);

    // DrawableButton::setImages keeps its own copies, so these drawables may go when the
    // constructor returns.
    const auto normal = closeIcon (juce::Colour (closeColour));
    const auto over = closeIcon (juce::Colour (closeHoverColour));
    closeButton.setImages (normal.get(), over.get());
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setSize (25, 25);
    closeButton.setEdgeIndent (5);
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (GuiColourIds::buttonOutline, juce::Colours::transparentBlack);
    addAndMakeVisible (closeButton);
}

void AboutWindow::InfoPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (paneColour));
}

void AboutWindow::InfoPane::resized()
{
    const auto w = getWidth();

    if (productLogo != nullptr)
    {
        const auto area = productLogo->getDrawableBounds();

        // An empty drawing would make the scale divide by zero, so it keeps its old transform.
        if (area.getHeight() > 0.0f && area.getWidth() > 0.0f)
        {
            // Always the same height, whatever the drawing's own size.
            const auto k = (float) productLogoHeight / area.getHeight();
            const auto target = (area * k).getSmallestIntegerContainer().withCentre ({ w / 2, 50 });
            productLogo->setTransformToFit (target.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    }

    // The 60 px text block starts 70 px above the bottom, leaving 10 px below it.
    extraInfo.setBounds (0, getHeight() - 70, w, textBlockHeight);
    // Pins the button's own 25 x 25 size to the top right corner.
    closeButton.setBounds (w - closeButton.getWidth(), 0, closeButton.getWidth(), closeButton.getHeight());
}

//==============================================================================
AboutWindow::AboutWindow (BasePluginEditor& editorToUse, std::unique_ptr<juce::Drawable> productLogo)
    : editor (editorToUse),
      plugin (editorToUse.getPlugin()),
      makerLogo (createDrawableFromSvg (EmbeddedResources::get ("MakerLogo.svg"))),
      infoPane (*this, std::move (productLogo)),
      creditsText (plugin.getCreditsText())
{
    if (makerLogo != nullptr)
        addAndMakeVisible (*makerLogo);

    addAndMakeVisible (infoPane);

    // The build label only appears for a branch other than "master"; the window listens to its
    // mouse events, and toFront keeps it over the logo without taking focus.
    if (plugin.getBranch() != "master")
    {
        addAndMakeVisible (buildLabel);
        buildLabel.setJustificationType (juce::Justification::centredLeft);
        buildLabel.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        buildLabel.setColour (juce::Label::textColourId, juce::Colours::yellow);
        buildLabel.setText (plugin.getVersionDescription(), juce::dontSendNotification);
        buildLabel.addMouseListener (this, false);
        buildLabel.toFront (false);
    }

    infoPane.closeButton.addListener (this);

    if (plugin.hasCredits())
        addAndMakeVisible (creditsText);
}

AboutWindow::~AboutWindow()
{
    // Undoes the listener registrations of the constructor, which are made whether or not the
    // label is shown.
    infoPane.closeButton.removeListener (this);
    buildLabel.removeMouseListener (this);
}

juce::String AboutWindow::versionLine (const BasePlugin& plugin)
{
    // The line ends with a space after the wrapper name.
    return "Version " + plugin.getVersion() + " - " + platformName + " " + plugin.getArchitecture() + " "
         + plugin.getWrapperTypeName() + " ";
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.fillAll (findColour (0, false));
}

void AboutWindow::resized()
{
    const auto h = getHeight();
    // The split follows the height, not the width: with h = 400 it is 360, and the info pane takes
    // everything right of x 360.
    const auto split = (int) (0.9 * h);

    if (makerLogo != nullptr)
    {
        // A square 1.1 times the window's height, centred in the left part, cut by the edges.
        const auto side = 1.1f * (float) h;

        if (side > 0.0f && ! makerLogo->getDrawableBounds().isEmpty())
            makerLogo->setTransformToFit (juce::Rectangle<float> (side, side).withCentre ({ (float) (split / 2), (float) (h / 2) }),
                                          juce::RectanglePlacement::stretchToFit);

        // The build label is as wide as the logo square, or the whole window when there is no
        // logo.
        buildLabel.setSize (juce::roundToInt (side), 20);
    }
    else
    {
        buildLabel.setSize (getWidth(), 20);
    }

    infoPane.setBounds (split, 0, getWidth() - split, h);

    if (plugin.hasCredits())
        creditsText.setBounds (split, 110, getWidth() - split, juce::jmax (0, h - 110 - 75));

    repaint();
}

void AboutWindow::visibilityChanged()
{
    if (! plugin.hasCredits())
        return;

    // Showing the window restarts the credits from their start with a 50 ms timer; hiding it stops
    // the timer so nothing scrolls unseen.
    if (isVisible())
    {
        creditsText.startTimer (50);
        creditsText.restart();
    }
    else
    {
        creditsText.stopTimer();
    }
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    // Closing only hides the window; the owner keeps it and can show it again.
    if (button == &infoPane.closeButton)
        setVisible (false);
}
