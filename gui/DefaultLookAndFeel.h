#pragma once

#include "gui/DefaultSliderLAF.h"
#include "gui/GlobalGuiTheme.h"
#include "gui/HardLabel.h"
#include "gui/WindowLookAndFeelMethods.h"

#include <memory>

/**
    The look-and-feel of every window, dialog and standard widget the framework draws itself.

    It answers every font with the embedded DejaVu faces, registers the framework's own colour ids
    (GuiColourIds.h) beside JUCE's, keeps the colours in step with the shared GlobalGuiTheme, and
    draws JUCE's widgets in a flat style: rounded boxes with corner 4, 1-pixel outlines, colours
    from colour ids under the opaque rule (see GuiDrawing.h).

    Each owner creates its own instance; it must outlive the components that use it. Message
    thread only.
*/
class DefaultLookAndFeel : public GlobalGuiTheme::Listener,
                           public DefaultSliderLAF,
                           public WindowLookAndFeelMethods,
                           public HardLabel::LookAndFeelMethods
{
public:
    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    void themeChanged() override;

    /** Copies the theme's colours into the colour ids. Repaints nothing. */
    virtual void applyTheme();

    virtual juce::Font getRegularFont();
    virtual juce::Font getBoldFont();
    virtual juce::Font getTextFont();
    /** Text height as a share of a button's height. */
    virtual float getTextHeightRatio();
    /** Horizontal text padding of buttons and tabs as a share of their height. */
    virtual float getTextPaddingRatio();

    /** Tooltips are scaled by the value this points to (the editor's GUI scale); null is 1. */
    void setTooltipScaleSource (const float* scale) noexcept  { tooltipScaleSource = scale; }

    [[nodiscard]] GlobalGuiTheme& getTheme() noexcept  { return *theme; }

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Font getTitleFont() override;
    void drawHardLabel (juce::Graphics&, HardLabel&) override;

    //==============================================================================
    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool, bool) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool, bool) override;
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    // Text editors
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Scroll bars and shapes
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar&) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
    juce::Path getTickShape (float height) override;

    // Pop-up menus
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isMouseButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Labels
    juce::Font getLabelFont (juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Windows
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    // Tooltips
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Tabs
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    void createTabButtonShape (juce::TabBarButton&, juce::Path&, bool isMouseOver, bool isMouseDown) override;
    void fillTabButtonShape (juce::TabBarButton&, juce::Graphics&, const juce::Path&, bool isMouseOver,
                             bool isMouseDown) override;
    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

    // File browsers
    const juce::Drawable* getDefaultFolderImage() override;
    const juce::Drawable* getDefaultDocumentFileImage() override;
    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    // Shown by the framework's own widgets instead
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double, const juce::String&) override {}
    void drawLevelMeter (juce::Graphics&, int, int, float) override {}

private:
    void registerConstantColours();
    void buildArrowPaths();
    [[nodiscard]] float getTooltipScale() const noexcept;

    const float* tooltipScaleSource = nullptr;
    std::unique_ptr<juce::Drawable> folderImage, documentImage;
    juce::Path upArrow, downArrow, leftArrow, rightArrow;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    std::unique_ptr<juce::Drawable> comboArrow;
    juce::Colour comboArrowColour { juce::Colours::black };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};

/**
    While held, one DefaultLookAndFeel is JUCE's default look-and-feel, so that every font in the
    process (also those of components with no look-and-feel of their own, and fonts measured away
    from any component) resolves to the embedded faces. Hold it through
    juce::SharedResourcePointer<DefaultLookAndFeelScope>; the editor does. Message thread only.
*/
class DefaultLookAndFeelScope
{
public:
    DefaultLookAndFeelScope();
    ~DefaultLookAndFeelScope();

    [[nodiscard]] DefaultLookAndFeel& getLookAndFeel() noexcept  { return *lookAndFeel; }

private:
    std::unique_ptr<DefaultLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeelScope)
};
