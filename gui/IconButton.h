#pragma once

#include "gui/GlobalGuiTheme.h"

#include <memory>

/**
    A drawable button showing a single-colour icon (drawn in opaque black) recoloured from the
    colour ids GuiColourIds::iconButtonIcon and iconButtonIconOn. With a themed background its
    background follows the theme and its on-state image stays white; without one it draws neither
    background nor outline. Takes no keyboard focus.
*/
class IconButton : public juce::DrawableButton
{
public:
    /** Takes both drawables; a null on-state image becomes a copy of the normal one. */
    IconButton (std::unique_ptr<juce::Drawable> normalImage, std::unique_ptr<juce::Drawable> onImage,
                bool themedBackground);

    void colourChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

protected:
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

private:
    void applyThemedBackground();

    // Our own copies, recoloured in place and handed to the button again after each change.
    std::unique_ptr<juce::Drawable> normalImage, onImage;
    juce::Colour onImageColour { juce::Colours::black };
    juce::Colour normalImageColour { juce::Colours::black };
    bool themedBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

/**
    An icon button that opens a web page in the system's browser (http and https only) and turns
    its icon white while the mouse is over it.
*/
class IconLinkButton : public IconButton
{
public:
    /** An empty tooltip shows the link. */
    IconLinkButton (const juce::String& link, std::unique_ptr<juce::Drawable> icon, const juce::String& tooltip);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** Takes the theme's icon colour again (the theme may have changed). */
    void lookAndFeelChanged() override;

    [[nodiscard]] const juce::URL& getLink() const noexcept  { return link; }

    /** Whether a link may be opened: an http or https address with a host. */
    [[nodiscard]] static bool isOpenableLink (const juce::URL& url);

private:
    void setIconColour (juce::Colour colour);

    juce::URL link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconLinkButton)
};
