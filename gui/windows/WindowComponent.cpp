/*
 * Draws and lays out a framed window inside the editor. The constructor builds the title label and
 * a close button from an embedded icon recoloured for its normal and hover states. Setters store
 * insets, border thickness and close-button visibility, and lay out or repaint only when the value
 * changes. fitToContent sizes the window around what a subclass reports from getContentSize.
 * resized turns the current size into the content area and places the title and button, and paint
 * draws the frame around them.
 */
#include "gui/windows/WindowComponent.h"

#include "gui/EmbeddedResources.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

namespace
{
    // Null when the embedded SVG yields no drawable; otherwise its black parts take the given
    // colour, so one file serves both button states.
    std::unique_ptr<juce::Drawable> makeCloseIcon (juce::Colour colour)
    {
        auto icon = createDrawableFromSvg (EmbeddedResources::get ("WindowClose.svg"));

        if (icon != nullptr)
            icon->replaceColour (juce::Colours::black, colour);

        return icon;
    }
}

WindowComponent::WindowComponent()
{
    titleLabel.setBorderSize (juce::BorderSize<int> (0));
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);

    const auto normal = makeCloseIcon (juce::Colour (closeIconColour));
    const auto over = makeCloseIcon (juce::Colour (closeIconHoverColour));
    closeButton.setImages (normal.get(), over.get());
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (GuiColourIds::buttonOutline, juce::Colours::transparentBlack);
    // With the default 34-pixel title bar this is (34 - 14) / 2 = 10 pixels on each side, leaving
    // the icon a 14-pixel square inside the 34-pixel button.
    closeButton.setEdgeIndent ((titleBarHeight - 14) / 2);
    closeButton.setSize (titleBarHeight, titleBarHeight);
    closeButton.setWantsKeyboardFocus (false);
    closeButton.addListener (this);

    addChildComponent (closeButton);
    addChildComponent (titleLabel);
    setOpaque (true);
    closeButton.setVisible (closeButtonShown);
    titleLabel.setVisible (true);
    // The window has no size yet, so this layout returns at once; the real layout comes when its
    // owner sizes it.
    resized();
}

WindowComponent::~WindowComponent()
{
    closeButton.removeListener (this);
}

void WindowComponent::setWindowTitle (const juce::String& title)
{
    titleLabel.setText (title, juce::dontSendNotification);
}

void WindowComponent::setInsets (juce::BorderSize<int> newInsets)
{
    if (newInsets == insets)
        return;

    insets = newInsets;
    resized();
}

void WindowComponent::setBorderThickness (int newThickness)
{
    if (newThickness == borderThickness)
        return;

    borderThickness = newThickness;
    resized();
}

void WindowComponent::setCloseButtonShown (bool shouldBeShown)
{
    if (shouldBeShown == closeButtonShown)
        return;

    closeButtonShown = shouldBeShown;
    closeButton.setVisible (shouldBeShown);
    repaint();
}

void WindowComponent::getContentSize (int& width, int& height)
{
    width = 0;
    height = 0;
}

// With the defaults (insets 10, border 3, title bar 34) and content of 200 x 20: width 200 + 20 +
// 6 = 226, height 20 + 34 + 20 + 3 = 77, raised to the 80-pixel minimum.
void WindowComponent::fitToContent()
{
    int width = 0, height = 0;
    getContentSize (width, height);

    // The title bar stands in for a top border.
    const auto frameWidth = borderThickness >= 1 ? 2 * borderThickness : 0;
    const auto frameHeight = borderThickness >= 1 ? borderThickness : 0;

    width += insets.getLeftAndRight() + frameWidth;
    height += titleBarHeight + insets.getTopAndBottom() + frameHeight;

    setSize (juce::jmax (width, minimumWidth), juce::jmax (height, minimumHeight));
}

void WindowComponent::resized()
{
    const auto w = getWidth(), h = getHeight();

    // Before a size is given the layout is skipped, and contentArea keeps its last value.
    if (w < 1 || h < 1)
        return;

    const auto b = borderThickness, t = titleBarHeight;
    // For 226 x 80 with the defaults: x 3 + 10 = 13, y 34 + 10 = 44, width 226 - 13 - 13 = 200,
    // height 80 - 13 - 44 = 23.
    contentArea = { b + insets.getLeft(), t + insets.getTop(),
                    w - (b + insets.getLeft()) - (b + insets.getRight()),
                    h - (b + insets.getBottom()) - (t + insets.getTop()) };

    closeButton.setTopLeftPosition (w - closeButton.getWidth(), 0);
    // With a 34-pixel bar the label starts at (10, 7), is 20 pixels high and is 68 pixels narrower
    // than the window, which keeps it clear of the close button.
    titleLabel.setBounds ((t - 14) / 2, (t - 20) / 2, w - 2 * t, 20);
}

void WindowComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight(), b = borderThickness;

    g.fillAll (findColour (GuiColourIds::windowBackground));

    g.setColour (findColour (GuiColourIds::windowFrame));
    // The title bar, filled across the whole width, forms the top edge of the frame, so only the
    // other three edges get border bars.
    g.fillRect (0, 0, w, juce::jmax (titleBarHeight, 0));

    if (b >= 1)
    {
        g.fillRect (0, h - b, w, b);
        g.fillRect (0, 0, b, h);
        g.fillRect (w - b, 0, b, h);
    }
}

void WindowComponent::lookAndFeelChanged()
{
    // Only a look-and-feel that implements the window methods sets the title font; any other
    // look-and-feel leaves the label's font as it was.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        titleLabel.setFont (methods->getTitleFont());
}

void WindowComponent::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}
