#pragma once

#include "gui/CreditsText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BasePlugin;
class BasePluginEditor;

/**
    The editor's About panel: the maker's logo on the left, and on the right a dark pane with
    the product's logo, a close button and three lines (web page, version, rights). Builds from
    a branch other than "master" carry a yellow label saying which; plug-ins with credits
    scroll them while the window is shown.

    The close button only hides the window; its owner deletes it once it is reported closed.
*/
class AboutWindow : public juce::Component,
                    public juce::Button::Listener
{
public:
    static constexpr const char* platformName = "Linux";

    class InfoPane : public juce::Component
    {
    public:
        class ExtraInfo : public juce::Component
        {
        public:
            explicit ExtraInfo (BasePlugin& plugin);
            void resized() override;

            juce::HyperlinkButton webLink;
            juce::Label versionLabel, rightsLabel;
        };

        InfoPane (AboutWindow& window, std::unique_ptr<juce::Drawable> productLogo);
        void paint (juce::Graphics& g) override;
        void resized() override;

        std::unique_ptr<juce::Drawable> productLogo;
        juce::DrawableButton closeButton { "CloseButton", juce::DrawableButton::ImageFitted };
        ExtraInfo extraInfo;
    };

    /** productLogo: the product's own logo, may be null. */
    AboutWindow (BasePluginEditor& editor, std::unique_ptr<juce::Drawable> productLogo);
    ~AboutWindow() override;

    /** The version line: version, platform, architecture and plug-in format, ending in a blank. */
    [[nodiscard]] static juce::String versionLine (const BasePlugin& plugin);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void buttonClicked (juce::Button* button) override;

    [[nodiscard]] juce::Drawable* getMakerLogo() const noexcept    { return makerLogo.get(); }
    [[nodiscard]] const juce::Label& getBuildLabel() const noexcept { return buildLabel; }
    [[nodiscard]] InfoPane& getInfoPane() noexcept                 { return infoPane; }
    [[nodiscard]] CreditsText& getCreditsText() noexcept           { return creditsText; }

private:
    BasePluginEditor& editor;
    BasePlugin& plugin;
    std::unique_ptr<juce::Drawable> makerLogo;
    juce::Label buildLabel;
    InfoPane infoPane;
    CreditsText creditsText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
