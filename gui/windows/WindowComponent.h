#pragma once

#include "gui/GlobalGuiTheme.h"
#include "gui/WindowLookAndFeelMethods.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A framed window drawn inside the editor, never on the desktop: a body, a title bar with the
    title and a close button, a border along the other three edges, and a content area inset from
    the frame. Subclasses fill the content area and may size the window from what their content
    needs (getContentSize, fitToContent).

    Created hidden and without a size; its owner sizes, places, shows and deletes it. The close
    button only hides it.

    Message thread only.
*/
class WindowComponent : public juce::Component,
                        public juce::Button::Listener
{
public:
    using LookAndFeelMethods = WindowLookAndFeelMethods;

    static constexpr const char* closeButtonName = "CloseButton";
    static constexpr juce::uint32 closeIconColour = 0xffe6e6e6;
    static constexpr juce::uint32 closeIconHoverColour = 0xffff6c00;
    static constexpr int minimumWidth = 150;
    static constexpr int minimumHeight = 80;

    WindowComponent();
    ~WindowComponent() override;

    void setWindowTitle (const juce::String& title);
    [[nodiscard]] juce::String getWindowTitle() const  { return titleLabel.getText(); }

    /** Re-lays the window out only when the value changed. */
    void setInsets (juce::BorderSize<int> newInsets);
    void setBorderThickness (int newThickness);
    void setCloseButtonShown (bool shouldBeShown);

    [[nodiscard]] juce::BorderSize<int> getInsets() const noexcept  { return insets; }
    [[nodiscard]] int getBorderThickness() const noexcept          { return borderThickness; }
    [[nodiscard]] int getTitleBarHeight() const noexcept           { return titleBarHeight; }
    [[nodiscard]] bool isCloseButtonShown() const noexcept         { return closeButtonShown; }

    /** The content area of the last layout with a real size, in the window's coordinates. */
    [[nodiscard]] juce::Rectangle<int> getContentArea() const noexcept  { return contentArea; }

    /** What the content needs, in pixels; nothing here. */
    virtual void getContentSize (int& width, int& height);

    /** Sizes the window around getContentSize, keeping its position, at least 150 x 80. */
    void fitToContent();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    /** The close button hides the window; other buttons are left to subclasses. */
    void buttonClicked (juce::Button* button) override;

    [[nodiscard]] juce::Button& getCloseButton() noexcept  { return closeButton; }
    [[nodiscard]] juce::Label& getTitleLabel() noexcept    { return titleLabel; }
    [[nodiscard]] GlobalGuiTheme& getTheme() noexcept      { return *theme; }

private:
    bool closeButtonShown = true;
    juce::Label titleLabel;
    juce::DrawableButton closeButton { closeButtonName, juce::DrawableButton::ImageFitted };
    juce::BorderSize<int> insets { 10 };
    int borderThickness = 3;
    int titleBarHeight = 34;
    juce::Rectangle<int> contentArea;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowComponent)
};
