// Renders the framework's own widgets in both themes. Set VORNAXEL_GALLERY_DIR to keep the
// pictures as PNG files for looking at them.

#include "tests/gui/GuiTestSupport.h"

#include "gui/CheckBox.h"
#include "gui/GuiDrawing.h"
#include "gui/ColourEditor.h"
#include "gui/CreditsText.h"
#include "gui/GuiUtilities.h"
#include "gui/HardLabel.h"
#include "gui/IconButton.h"
#include "gui/LookAndFeelVariants.h"
#include "gui/SmallWidgets.h"
#include "gui/TextButtonWithIcon.h"

#include <gtest/gtest.h>

using namespace gui_test;

namespace
{
// Lays out one of each framework widget at fixed positions on an opaque 512 x 400 component with
// the given look-and-feel, so that one render shows them all side by side.
struct Gallery : public juce::Component
{
    explicit Gallery (DefaultLookAndFeel& lf)
    {
        // The children added below have no look-and-feel of their own, so JUCE finds this one
        // through their parent.
        setLookAndFeel (&lf);
        setOpaque (true);

        button.setBounds (10, 10, 110, 24);
        toggledButton.setBounds (130, 10, 110, 24);
        toggledButton.setToggleState (true, juce::dontSendNotification);
        disabledButton.setBounds (250, 10, 110, 24);
        disabledButton.setEnabled (false);
        accentButton.setBounds (370, 10, 110, 24);
        applyAccentButtonColours (accentButton, lf.getTheme());

        iconTextButton.setBounds (10, 44, 150, 24);
        // The icon is set only when EmbeddedIcon returns a drawable; otherwise the button shows
        // its text alone.
        if (auto folder = EmbeddedIcon ("FolderUp.svg"))
            iconTextButton.setIcon (*folder);

        toggle.setBounds (170, 44, 140, 24);
        toggle.setToggleState (true, juce::dontSendNotification);
        toggleOff.setBounds (320, 44, 140, 24);

        checkOn.setBounds (10, 78, 20, 20);
        checkOn.setToggleState (true, juce::dontSendNotification);
        checkOff.setBounds (40, 78, 20, 20);
        checkCaption.setBounds (70, 78, 200, 20);
        checkCaption.setToggleState (true, juce::dontSendNotification);
        checkDisabled.setBounds (280, 78, 20, 20);
        checkDisabled.setToggleState (true, juce::dontSendNotification);
        checkDisabled.setEnabled (false);

        label.setBounds (10, 108, 200, 22);
        hardLabel.setBounds (220, 108, 260, 22);

        editor.setBounds (10, 140, 200, 24);
        editor.setText ("Text editor");
        readOnlyEditor.setBounds (220, 140, 200, 24);
        readOnlyEditor.setText ("Read-only");
        readOnlyEditor.setReadOnly (true);
        readOnlyEditor.chooseOutlineColour();

        // Item IDs start at 1 because a ComboBox treats ID 0 as no selection.
        combo.addItemList ({ "First item", "Second item" }, 1);
        combo.setSelectedId (1, juce::dontSendNotification);
        combo.setBounds (10, 174, 200, 24);

        // Only the position is set, because the colour editor brings its own size (the factory
        // test expects 100 x 20).
        colourEditor.setTopLeftPosition (220, 174);
        colourEditor.setColourValue (juce::Colour (0xff80c040));

        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setValue (0.3);
        slider.setBounds (10, 208, 200, 20);
        twoValue.setSliderStyle (juce::Slider::TwoValueHorizontal);
        twoValue.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        twoValue.setMinAndMaxValues (0.2, 0.7, juce::dontSendNotification);
        twoValue.setBounds (220, 208, 200, 20);

        line.setBounds (10, 232, 470, 11);

        multiLine.setBounds (10, 250, 220, 20);
        multiLine.setFont (juce::Font (14.0f));
        multiLine.setText ("A multi-line text wraps its words and fits its height to them.", juce::sendNotificationSync);

        // One IconLinkButton per link kind, spaced 32 pixels apart from x 250. The OwnedArray owns
        // these buttons, while the other widgets are plain members.
        for (int kind = 0; kind < numSocialLinkKinds; ++kind)
        {
            auto* link = links.add (new IconLinkButton ("https://example.org", createSocialLinkIcon (kind), {}));
            link->setBounds (250 + kind * 32, 250, 28, 28);
            addAndMakeVisible (link);
        }

        themedIcon.setBounds (250, 284, 28, 28);
        themedIconOn.setBounds (284, 284, 28, 28);
        themedIconOn.setToggleState (true, juce::dontSendNotification);
        heart.setBounds (320, 284, 24, 24);
        pin.setBounds (350, 284, 24, 24);

        scrollBar.setRangeLimits (0.0, 100.0);
        scrollBar.setCurrentRange (20.0, 30.0);
        scrollBar.setBounds (490, 10, 12, 300);

        credits.setBounds (10, 330, 200, 60);
        // Calling timerCallback 40 times directly steps the credits as their timer would, without
        // waiting for real time, so the render shows a moved state.
        for (int i = 0; i < 40; ++i)
            credits.timerCallback();

        // Later children paint on top of earlier ones, and the link buttons added in the loop sit
        // below all of these.
        for (auto* c : std::initializer_list<juce::Component*> { &button, &toggledButton, &disabledButton, &accentButton,
                                                                &iconTextButton, &toggle, &toggleOff, &checkOn, &checkOff,
                                                                &checkCaption, &checkDisabled, &label, &hardLabel, &editor,
                                                                &readOnlyEditor, &combo, &colourEditor, &slider, &twoValue,
                                                                &line, &multiLine, &themedIcon, &themedIconOn, &heart, &pin,
                                                                &scrollBar, &credits })
            addAndMakeVisible (c);

        // 512 x 400 keeps the scroll bar (x 490, width 12) and the credits (bottom at y 390)
        // inside the gallery.
        setSize (512, 400);
    }

    // Detaches the look-and-feel before the component goes away, so nothing still points at it.
    ~Gallery() override  { setLookAndFeel (nullptr); }

    // Defined after the gallery, below the include of the embedded resources it reads.
    static std::unique_ptr<juce::Drawable> EmbeddedIcon (const char* name);

    void paint (juce::Graphics& g) override
    {
        // The tests check this fill where no widget covers it and compare it with the theme's
        // colour.
        g.fillAll (findColour (0x0F001000));
    }

    juce::TextButton button { "Button" }, toggledButton { "On" }, disabledButton { "Disabled" }, accentButton { "OK" };
    TextButtonWithIcon iconTextButton { "Folder up" };
    juce::ToggleButton toggle { "Toggle on" }, toggleOff { "Toggle off" };
    CheckBox checkOn { {} }, checkOff { {} }, checkCaption { "Check box caption" }, checkDisabled { {} };
    juce::Label label { {}, "A label" };
    HardLabel hardLabel { {}, "A hard label, never squeezed" };
    TextEditorEx editor, readOnlyEditor;
    juce::ComboBox combo;
    ColourEditor colourEditor { "colour" };
    juce::Slider slider, twoValue;
    HorizontalLine line;
    MultiLineText multiLine { {} };
    juce::OwnedArray<IconLinkButton> links;
    // Declared before the icon members because their initialisers call theme, and members are
    // built in declaration order.
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    // Each icon gets its own copy of the theme's drawable, so the theme keeps its original.
    IconButton themedIcon { theme->getPinIcon()->createCopy(), nullptr, true };
    IconButton themedIconOn { theme->getPinIcon()->createCopy(), nullptr, true };
    Icon heart { theme->getHeartIcon()->createCopy(), juce::Colour (0xffff0000) };
    Icon pin { theme->getPinIconOff()->createCopy(), juce::Colours::black };
    juce::ScrollBar scrollBar { true };
    CreditsText credits { "Credits\nscroll upwards\nline three\nline four" };
};
} // namespace

#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"

std::unique_ptr<juce::Drawable> Gallery::EmbeddedIcon (const char* name)
{
    return createDrawableFromSvg (EmbeddedResources::get (name));
}

TEST (WidgetGallery, RendersInBothThemes)
{
    ThemeScope themeScope;
    DefaultLookAndFeelScope fonts;
    // lf is declared before the gallery, so it is destroyed after the gallery has let go of it.
    DefaultLookAndFeel lf;
    Gallery gallery (lf);

    const auto outputFolder = juce::SystemStats::getEnvironmentVariable ("VORNAXEL_GALLERY_DIR", {});

    for (const auto* themeName : { "Light", "Dark" })
    {
        // Each pass selects a theme for the gallery, renders it and checks one background pixel.
        themeScope.select (themeName, &gallery);
        const auto image = render (gallery);
        ASSERT_TRUE (image.isValid());

        // The window background shows between the widgets.
        EXPECT_TRUE (near (image.getPixelAt (505, 395), themeScope.theme->getColour (9))) << themeName;

        // Pictures are written only when the variable is set, doubled in size, one file per theme.
        if (outputFolder.isNotEmpty())
            writePng (image.rescaled (image.getWidth() * 2, image.getHeight() * 2, juce::Graphics::lowResamplingQuality),
                      juce::File (outputFolder).getChildFile (juce::String ("gallery-") + themeName + ".png"));
    }
}

TEST (WidgetGallery, ColourSelectorCallOut)
{
    struct Window : juce::Component, FrontWindow
    {
        // The window is both the component that gets rendered and the FrontWindow handed its own
        // component reference; closeAll runs again in the destructor.
        Window() : FrontWindow (static_cast<juce::Component&> (*this))  { setSize (420, 480); }
        ~Window() override                                              { closeAll(); }
        void paint (juce::Graphics& g) override                         { g.fillAll (findColour (0x0F001000)); }
    };

    DefaultLookAndFeelScope fonts;
    DefaultLookAndFeel lf;
    Window window;
    window.setLookAndFeel (&lf);
    ColourEditor editor ("colour");
    window.addAndMakeVisible (editor);
    editor.setTopLeftPosition (20, 20);
    editor.setColourValue (juce::Colour (0xff3070c0));
    // openSelector creates the call-out; the assertion stops the test before the measurements if
    // it is missing.
    editor.openSelector();
    ASSERT_NE (editor.getCallOut(), nullptr);

    const auto image = render (window);
    // The call-out lies inside the window, its arrow at the field it points at.
    EXPECT_TRUE (window.getLocalBounds().contains (editor.getCallOut()->getBounds()));
    // With the editor at y 20, the call-out reaching more than 300 pixels below its bottom edge
    // places it under the field, inside the 480-high window.
    EXPECT_GT (editor.getCallOut()->getBottom(), editor.getBottom() + 300);

    const auto outputFolder = juce::SystemStats::getEnvironmentVariable ("VORNAXEL_GALLERY_DIR", {});

    if (outputFolder.isNotEmpty())
        writePng (image, juce::File (outputFolder).getChildFile ("colour-selector.png"));

    // The call-out is closed before the look-and-feel is cleared.
    window.closeAll();
    window.setLookAndFeel (nullptr);
}

TEST (WidgetGallery, MenusTabsTooltipsAndFileRows)
{
    ThemeScope themeScope;
    DefaultLookAndFeelScope fonts;
    DefaultLookAndFeel lf;

    // Menus, tooltips and file rows normally appear in their own windows, so paint calls the
    // look-and-feel drawing methods directly to show them on one sheet.
    struct Sheet : juce::Component
    {
        explicit Sheet (DefaultLookAndFeel& lfToUse) : lf (lfToUse)
        {
            setLookAndFeel (&lf);
            tabs.addTab ("Presets", juce::Colour (0xffd0d0d0), 0);
            tabs.addTab ("Delay Models", juce::Colour (0xffd0d0d0), 1);
            tabs.addTab ("Disabled", juce::Colour (0xffd0d0d0), 2);
            tabs.getTabButton (2)->setEnabled (false);
            tabs.setCurrentTabIndex (0, false);
            tabs.setBounds (10, 10, 400, 28);
            addAndMakeVisible (tabs);

            bar.setSliderStyle (juce::Slider::LinearBar);
            bar.setRange (0.0, 100.0, 1.0);
            bar.setValue (42.0);
            bar.setBounds (10, 300, 200, 24);
            addAndMakeVisible (bar);
            setSize (480, 340);
        }

        ~Sheet() override  { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (findColour (0x0F001000));

            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin ({ 10, 50 });
                lf.drawPopupMenuBackground (g, 200, 110);
                // The empty third entry is drawn as a separator; item 1 is highlighted and item 3
                // is ticked, going by the flags passed below.
                const char* items[] { "Open...", "Highlighted", "", "Ticked" };
                for (int i = 0; i < 4; ++i)
                {
                    juce::Graphics::ScopedSaveState itemState (g);
                    const auto height = i == 2 ? 11 : 24;
                    // Items are 24 high and the separator 11, so the tops fall at 4, 28, 52 and 4
                    // + 59 = 63, and the last item ends at 87, inside the 110-high background.
                    const auto y = 4 + (i == 3 ? 24 * 2 + 11 : i * 24);
                    g.setOrigin ({ 0, y });
                    lf.drawPopupMenuItem (g, { 200, height }, i == 2, true, i == 1, i == 3, false, items[i], {}, nullptr, nullptr);
                }
            }

            {
                juce::Graphics::ScopedSaveState state (g);
                // The tooltip is placed near (230, 60) and kept within the sheet's bounds, then
                // drawn at that origin.
                const auto tip = lf.getTooltipBounds ("A tooltip", { 230, 60 }, getLocalBounds());
                g.setOrigin (tip.getPosition());
                lf.drawTooltip (g, "A tooltip", tip.getWidth(), tip.getHeight());
            }

            for (int i = 0; i < 2; ++i)
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin ({ 10, 180 + i * 30 });
                // Row 0 is drawn as a directory and row 1 as selected; list is passed only as the
                // display component and is never added as a child.
                lf.drawFileBrowserRow (g, 460, 26, {}, i == 0 ? "Folder" : "Preset.vxprs", nullptr, "12 KB", "12 Dec 2026",
                                       i == 0, i == 1, i, list);
            }
        }

        DefaultLookAndFeel& lf;
        juce::TabbedButtonBar tabs { juce::TabbedButtonBar::TabsAtTop };
        juce::Slider bar;
        // filter and thread come before contents, and contents before list, because each is built
        // from the one before it and members are initialised in declaration order.
        juce::WildcardFileFilter filter { "*", "*", "all" };
        juce::TimeSliceThread thread { "list" };
        juce::DirectoryContentsList contents { &filter, thread };
        juce::FileListComponent list { contents };
    };

    Sheet sheet (lf);
    const auto outputFolder = juce::SystemStats::getEnvironmentVariable ("VORNAXEL_GALLERY_DIR", {});

    for (const auto* themeName : { "Light", "Dark" })
    {
        themeScope.select (themeName, &sheet);

        // Tab colours are their owner's choice; the text follows the theme.
        for (int i = 0; i < sheet.tabs.getNumTabs(); ++i)
            sheet.tabs.setTabBackgroundColour (i, themeScope.theme->getColour (7));

        const auto image = render (sheet);

        // The menu's black frame and its background.
        EXPECT_EQ (image.getPixelAt (10, 80).getARGB(), 0xff000000u) << themeName;
        EXPECT_TRUE (near (image.getPixelAt (15, 55), themeScope.theme->getColour (9))) << themeName;

        if (outputFolder.isNotEmpty())
            writePng (image.rescaled (image.getWidth() * 2, image.getHeight() * 2, juce::Graphics::lowResamplingQuality),
                      juce::File (outputFolder).getChildFile (juce::String ("sheet-") + themeName + ".png"));
    }
}
