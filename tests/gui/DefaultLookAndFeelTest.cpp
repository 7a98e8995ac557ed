/*
 * Tests DefaultLookAndFeel and the resources it draws with: theme colours on a panel of widgets,
 * registered colour ids and their fallback, embedded fonts and SVG icons, and button, slider,
 * menu, tooltip and file browser drawing and metrics. It also checks how JUCE's own file dialog
 * and device settings lay out under it. Pixel tests render a component, or draw into a fresh
 * image, and compare probed pixels. Layout tests compare bounds derived from the component sizes.
 */
#include "tests/gui/GuiTestSupport.h"

#include "gui/CheckBox.h"
#include "gui/EmbeddedFonts.h"
#include "gui/EmbeddedResources.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"
#include "gui/LookAndFeelVariants.h"
#include "gui/SaveDialog.h"
#include "gui/SmallWidgets.h"
#include "tests/gui/FileDialogDriver.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

using namespace gui_test;

namespace
{
/** A panel of widgets under one DefaultLookAndFeel, probed at points whose colour is one theme slot. */
struct ThemedPanel : juce::Component
{
    // Each widget gets its own band of rows, so every probe hits one widget only. The on button
    // and the check box start toggled on, and the scroll bar shows half its range, so the thumb
    // lies in its upper half.
    explicit ThemedPanel (juce::LookAndFeel& lf)
    {
        setLookAndFeel (&lf);
        button.setBounds (0, 0, 100, 24);
        onButton.setBounds (0, 30, 100, 24);
        onButton.setToggleState (true, juce::dontSendNotification);
        editor.setBounds (0, 60, 100, 24);
        combo.setBounds (0, 90, 100, 24);
        line.setBounds (0, 120, 100, 11);
        bar.setRangeLimits (0.0, 100.0);
        bar.setCurrentRange (0.0, 50.0);
        bar.setBounds (110, 0, 12, 200);
        check.setBounds (0, 140, 20, 20);
        check.setToggleState (true, juce::dontSendNotification);
        toggle.setBounds (0, 170, 100, 20);

        for (auto* c : std::initializer_list<juce::Component*> { &button, &onButton, &editor, &combo, &line, &bar, &check, &toggle })
            addAndMakeVisible (c);

        setSize (130, 200);
    }

    ~ThemedPanel() override  { setLookAndFeel (nullptr); }

    // The panel paints the window background itself; it is probed at the bottom-right corner,
    // outside every widget.
    void paint (juce::Graphics& g) override  { g.fillAll (findColour (GuiColourIds::windowBackground)); }

    juce::TextButton button { "b" }, onButton { "b" };
    juce::TextEditor editor;
    juce::ComboBox combo;
    HorizontalLine line;
    juce::ScrollBar bar { true };
    CheckBox check { {} };
    juce::ToggleButton toggle;
};

// One pixel to check: a description for the failure message, its position in the panel and the
// theme slot whose colour it must show.
struct Probe
{
    const char* what;
    int x, y, slot;
};

// Each point lies in a single widget part; for example (50, 0) is the top edge of the first
// button, where its outline is drawn, and (116, 40) is inside the scroll-bar thumb.
const Probe probes[] {
    { "window background", 127, 199, 9 },
    { "text button background", 10, 12, 7 },
    { "text button outline", 50, 0, 8 },
    { "text button background, on", 10, 42, 4 },
    { "text editor background", 50, 72, 13 },
    { "text editor outline", 50, 60, 14 },
    { "combo box background", 30, 102, 13 },
    { "combo box outline", 30, 90, 14 },
    { "combo box arrow", 88, 101, 0 },
    { "separator line", 50, 125, 3 },
    { "scroll-bar thumb", 116, 40, 16 },
    { "check box fill", 3, 150, 13 },
    { "check box outline", 10, 140, 14 },
    { "check box tick", 11, 150, 0 },
    { "toggle box fill", 12, 180, 13 },
    { "toggle dot", 18, 180, 0 },
};
} // namespace

TEST (DefaultLookAndFeel, WidgetsFollowTheThemeTableWhenItChanges)
{
    ThemeScope scope;
    DefaultLookAndFeel lf;
    ThemedPanel panel (lf);
    // Turns the toggle on so that its dot is drawn for the toggle dot probe.
    panel.toggle.setToggleState (true, juce::dontSendNotification);

    // Switched back and forth: the check box's tick must follow every change, not only the first.
    for (const auto* themeName : { "Light", "Dark", "Light", "Dark" })
    {
        scope.select (themeName, &panel);
        const auto image = render (panel);
        // The combo box's text colour is checked as a colour lookup rather than a pixel.
        EXPECT_EQ (panel.combo.findColour (juce::ComboBox::textColourId), scope.theme->getColour (0)) << themeName;

        for (const auto& probe : probes)
        {
            const auto expected = scope.theme->getColour (probe.slot);
            EXPECT_TRUE (near (image.getPixelAt (probe.x, probe.y), expected, 3))
                << themeName << ": " << probe.what << " is " << image.getPixelAt (probe.x, probe.y).toString()
                << ", expected " << expected.toString();
        }
    }
}

TEST (DefaultLookAndFeel, ConstructedWhileDarkAndOwnColoursKept)
{
    ThemeScope scope;
    scope.select ("Dark");
    DefaultLookAndFeel lf;
    // Built while Dark is selected, the look-and-feel already holds the dark label text colour.
    EXPECT_EQ (lf.findColour (juce::Label::textColourId).getARGB(), 0xffbbbbbbu);

    juce::Label own, plain;
    own.setLookAndFeel (&lf);
    plain.setLookAndFeel (&lf);
    own.setColour (juce::Label::textColourId, juce::Colours::green);

    scope.select ("Light");
    // Switching to Light updates a label that set no colour of its own, while a colour set on the
    // label itself is kept.
    EXPECT_EQ (plain.findColour (juce::Label::textColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (own.findColour (juce::Label::textColourId), juce::Colours::green);
    own.setLookAndFeel (nullptr);
    plain.setLookAndFeel (nullptr);
}

TEST (DefaultLookAndFeel, OwnColourIdsAreRegisteredAndNotJucesOwn)
{
    DefaultLookAndFeel lf;
    juce::LookAndFeel_V4 v4;
    juce::LookAndFeel_V3 v3;

    for (auto id : GuiColourIds::all)
    {
        // Every id in GuiColourIds::all has a colour here and none in JUCE's V4 or V3 tables, so
        // the ids do not collide with JUCE's own.
        EXPECT_TRUE (lf.isColourSpecified (id)) << std::hex << id;
        EXPECT_FALSE (v4.isColourSpecified (id)) << std::hex << id;
        EXPECT_FALSE (v3.isColourSpecified (id)) << std::hex << id;
    }

    // JUCE ids the drawing reads that JUCE's own tables may leave out.
    for (auto id : { (int) juce::HyperlinkButton::textColourId, (int) juce::ScrollBar::backgroundColourId,
                     (int) juce::TooltipWindow::outlineColourId, (int) juce::DrawableButton::backgroundOnColourId,
                     (int) juce::DirectoryContentsDisplayComponent::highlightColourId })
        EXPECT_TRUE (lf.isColourSpecified (id)) << std::hex << id;
}

TEST (DefaultLookAndFeel, OwnIdsOutsideOurLookAndFeelFallBackInsteadOfBlack)
{
    juce::LookAndFeel_V4 v4;
    juce::TextButton button;
    button.setLookAndFeel (&v4);
    // Under a look-and-feel without these ids the lookup gives transparent, or the default passed
    // in.
    EXPECT_TRUE (findRegisteredColour (button, GuiColourIds::buttonOutline).isTransparent());
    EXPECT_EQ (findRegisteredColour (button, GuiColourIds::iconButtonIcon, juce::Colours::red), juce::Colours::red);
    button.setLookAndFeel (nullptr);
}

TEST (EmbeddedFonts, TahomaAndUnknownNamesMeasureAsTheEmbeddedFaces)
{
    // No system fonts: JUCE's font list (when first built in this process) finds an empty folder.
    const auto noFonts = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vornaxel-no-fonts");
    // setenv is POSIX; with the empty folder, only the embedded faces are left to match any name.
    noFonts.createDirectory();
    setenv ("JUCE_FONT_PATH", noFonts.getFullPathName().toRawUTF8(), 1);

    DefaultLookAndFeelScope scope;
    const juce::String text ("The quick brown fox, 0123456789");
    const auto regularWidth = juce::Font (EmbeddedFonts::getRegularTypeface()).withHeight (20.0f).getStringWidthFloat (text);
    const auto boldWidth = juce::Font (EmbeddedFonts::getBoldTypeface()).withHeight (20.0f).getStringWidthFloat (text);
    // The sample must measure wide enough, with bold wider than regular, for the comparisons below
    // to tell the two faces apart.
    ASSERT_GT (regularWidth, 100.0f);
    ASSERT_GT (boldWidth, regularWidth);

    for (const auto* name : { "Tahoma", "No Such Face", "<Sans-Serif>" })
    {
        // Tahoma, an unknown name and JUCE's default sans-serif name must all measure exactly as
        // the embedded regular or bold face.
        EXPECT_FLOAT_EQ (juce::Font (name, 20.0f, juce::Font::plain).getStringWidthFloat (text), regularWidth) << name;
        EXPECT_FLOAT_EQ (juce::Font (name, 20.0f, juce::Font::bold).getStringWidthFloat (text), boldWidth) << name;
    }

    EXPECT_EQ (juce::Font (EmbeddedFonts::brandAlias, 20.0f, juce::Font::plain).getTypefacePtr(), EmbeddedFonts::getBrandTypeface());
    EXPECT_EQ (EmbeddedFonts::getRegularFont().getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (EmbeddedFonts::getBoldFont().getTypefaceStyle(), "Bold");
}

TEST (EmbeddedIcons, EveryIconParsesAndIsDrawnInBlack)
{
    const auto names = EmbeddedResources::list (".svg");
    EXPECT_GE (names.size(), 14);

    for (const auto& name : names)
    {
        const auto drawable = createDrawableFromSvg (EmbeddedResources::get (name));
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;

        // Recolouring works: all of it is opaque black, so nothing black is left afterwards.
        auto copy = drawable->createCopy();
        // replaceColour reports whether it found black to replace; with no black left afterwards,
        // the icon was black throughout.
        EXPECT_TRUE (copy->replaceColour (juce::Colours::black, juce::Colours::red)) << name;
        EXPECT_FALSE (carries (*copy, juce::Colours::black)) << name;
    }
}

TEST (EmbeddedIcons, OnlySvgDocumentsParse)
{
    // A leading byte-order mark is accepted; a root other than svg, a document type declaration,
    // text that is not XML and empty input all give null.
    const struct { const char* what; std::string text; bool parses; } cases[] {
        { "plain svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><path d="M0 0H4V4Z"/></svg>)", true },
        { "byte-order mark", "\xEF\xBB\xBF<svg viewBox=\"0 0 4 4\"><path d=\"M0 0H4V4Z\"/></svg>", true },
        { "other document", R"(<html><path d="M0 0H4V4Z"/></html>)", false },
        { "doctype", R"(<!DOCTYPE svg [<!ENTITY x "y">]><svg viewBox="0 0 4 4"><path d="M0 0H4V4Z"/></svg>)", false },
        { "not xml", "svg?", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (createDrawableFromSvg (c.text.data(), c.text.size()) != nullptr, c.parses) << c.what;
}

TEST (DefaultLookAndFeel, ButtonFontsAndBackgrounds)
{
    DefaultLookAndFeel lf;
    juce::TextButton button ("Text");
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 60, 20);

    // The height is 0.8 of the button height less 2 while an outline is drawn (0.8 x 18 = 14.4),
    // and 0.8 of the whole height once the outline colour is transparent (0.8 x 20 = 16).
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 20).getHeight(), 0.8f * 18.0f);
    button.setColour (GuiColourIds::buttonOutline, juce::Colours::transparentBlack);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 20).getHeight(), 0.8f * 20.0f);
    button.setColour (GuiColourIds::buttonOutline, juce::Colours::blue);

    DialogButtonLF dialog;
    // The dialog button variant gives 14.5 for a 40-pixel button.
    EXPECT_FLOAT_EQ (dialog.getTextButtonFont (button, 40).getHeight(), 14.5f);

    // Draws only the background into a fresh transparent image and returns a centre pixel and a
    // top-edge pixel.
    const auto backgroundAt = [&] (juce::Colour background, bool enabled)
    {
        button.setEnabled (enabled);
        juce::Image image (juce::Image::ARGB, 60, 20, true);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, background, false, false);
        return std::make_pair (image.getPixelAt (30, 10), image.getPixelAt (30, 0));
    };

    const auto quarter = juce::Colour (0x40ff0000);
    // A quarter-alpha red is filled fully opaque when the button is enabled and at alpha 128 when
    // it is disabled.
    EXPECT_EQ (backgroundAt (quarter, true).first.getARGB(), 0xffff0000u);
    EXPECT_EQ (backgroundAt (quarter, false).first.getAlpha(), 128);

    // Nothing is filled for a transparent background, but the outline still is.
    const auto [inside, edge] = backgroundAt (juce::Colours::transparentBlack, true);
    EXPECT_TRUE (inside.isTransparent());
    // The edge pixel carries the blue outline set above.
    EXPECT_EQ (edge.getARGB(), 0xff0000ffu);
    button.setLookAndFeel (nullptr);
}

TEST (DefaultLookAndFeel, SliderTrackAndThumbs)
{
    DefaultLookAndFeel lf;
    juce::Slider slider;

    const auto draw = [&] (juce::Slider::SliderStyle style, float pos, float minPos, float maxPos)
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        lf.drawLinearSliderThumb (g, 0, 0, 100, 20, pos, minPos, maxPos, style, slider);
        return image;
    };

    juce::Image track (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (track);
        lf.drawLinearSliderBackground (g, 0, 0, 100, 20, 0, 0, 0, juce::Slider::LinearHorizontal, slider);
    }
    // The 6-pixel track covers rows 7 to 12 of the 20, centred, in opaque grey.
    EXPECT_TRUE (track.getPixelAt (50, 6).isTransparent());
    EXPECT_EQ (track.getPixelAt (50, 7).getARGB(), 0xff808080u);
    EXPECT_EQ (track.getPixelAt (50, 12).getARGB(), 0xff808080u);
    EXPECT_TRUE (track.getPixelAt (50, 13).isTransparent());

    // The thumb at 50 covers x 46..53; two-value thumbs end right of the min and start at the max.
    const auto one = draw (juce::Slider::LinearHorizontal, 50.0f, 0, 0);
    EXPECT_TRUE (one.getPixelAt (45, 10).isTransparent());
    EXPECT_FALSE (one.getPixelAt (47, 10).isTransparent());
    EXPECT_FALSE (one.getPixelAt (52, 10).isTransparent());
    EXPECT_TRUE (one.getPixelAt (54, 10).isTransparent());

    const auto two = draw (juce::Slider::TwoValueHorizontal, 0, 30.0f, 60.0f);
    EXPECT_FALSE (two.getPixelAt (29, 10).isTransparent());
    EXPECT_TRUE (two.getPixelAt (32, 10).isTransparent());
    EXPECT_TRUE (two.getPixelAt (58, 10).isTransparent());
    EXPECT_FALSE (two.getPixelAt (61, 10).isTransparent());
}

TEST (DefaultLookAndFeel, MenuAndTooltipMetrics)
{
    DefaultLookAndFeel lf;
    int w = 0, h = 0;
    lf.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    // Separators have empty text: 11 high with a standard height of 0 and 15 with 30. An item with
    // text is 24 high and 60 wider than its text.
    EXPECT_EQ (h, 11);
    lf.getIdealPopupMenuItemSize ({}, true, 30, w, h);
    EXPECT_EQ (h, 15);
    lf.getIdealPopupMenuItemSize ("Item", false, 0, w, h);
    EXPECT_EQ (h, 24);
    EXPECT_EQ (w, (int) std::ceil (lf.getPopupMenuFont().getStringWidthFloat ("Item")) + 60);

    // Near the bottom-right corner the tooltip opens above and left of the pointer, inside the area.
    const juce::Rectangle<int> area (0, 0, 400, 300);
    const auto tip = lf.getTooltipBounds ("Tip text", { 390, 295 }, area);
    EXPECT_TRUE (area.contains (tip));
    EXPECT_LT (tip.getBottom(), 295);
    EXPECT_LT (tip.getRight(), 390);
    EXPECT_EQ (tip.getHeight(), 24);

    // The look-and-feel reads the scale through this pointer, so a value of 2 doubles the tooltip
    // height to 48.
    float scale = 2.0f;
    lf.setTooltipScaleSource (&scale);
    EXPECT_EQ (lf.getTooltipBounds ("Tip text", { 10, 10 }, area).getHeight(), 48);
}

TEST (DefaultLookAndFeel, FileBrowserRowShowsDetailsFrom451Pixels)
{
    DefaultLookAndFeel lf;
    juce::WildcardFileFilter filter ("*", "*", "all");
    juce::TimeSliceThread thread ("list");
    juce::DirectoryContentsList contents (&filter, thread);
    juce::FileListComponent list (contents);
    list.setLookAndFeel (&lf);

    for (const auto width : { 450, 451 })
    {
        juce::Image image (juce::Image::ARGB, width, 20, true);
        juce::Graphics g (image);
        lf.drawFileBrowserRow (g, width, 20, {}, "name", nullptr, "1 MB", "today", false, false, 0, list);

        bool detailsDrawn = false;
        // Looks for any drawn pixel in the right fifth of the row, stopping 8 short of the edge;
        // at 450 it must be empty, at 451 the size and date show.
        for (int x = juce::roundToInt (0.8f * (float) width); x < width - 8; ++x)
            for (int y = 0; y < 20; ++y)
                detailsDrawn = detailsDrawn || ! image.getPixelAt (x, y).isTransparent();

        EXPECT_EQ (detailsDrawn, width == 451) << width;
    }

    list.setLookAndFeel (nullptr);
}

namespace
{
struct BlankPreview : juce::FilePreviewComponent
{
    // A preview that shows nothing, only so that the browser reserves a side for it.
    void selectedFileChanged (const juce::File&) override {}
};
}

TEST (DefaultLookAndFeel, FileBrowserPlacesTheNameBoxUnderTheList)
{
    // A save dialog takes the name typed into the name box: it and its label must be on show,
    // below the list and beside the preview, at every size the dialog can have.
    DefaultLookAndFeel lf;
    TestSupport::TemporaryFolder folder;
    juce::WildcardFileFilter filter ("*.png", "*", "PNG");

    struct Case { int width, height; bool preview; };
    constexpr Case cases[] = { { 584, 412, false }, { 584, 412, true }, { 300, 150, false },
                               { 300, 150, true }, { 1200, 900, false }, { 1200, 900, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.preview ? " with preview" : ""));
        BlankPreview preview;
        juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                            folder.file ({}), &filter, c.preview ? &preview : nullptr);
        browser.setLookAndFeel (&lf);
        browser.setSize (c.width, c.height);
        browser.setVisible (true);

        auto* nameBox = SaveDialog::findNameBox (browser);
        auto* list = file_dialog_test::findWithin<juce::Component> (browser, [] (juce::Component& comp)
                                                                    { return dynamic_cast<juce::DirectoryContentsDisplayComponent*> (&comp) != nullptr; });
        auto* label = file_dialog_test::findWithin<juce::Label> (browser, [] (juce::Label& l) { return l.getAttachedComponent() != nullptr; });
        auto* pathBox = file_dialog_test::findWithin<juce::ComboBox> (browser);
        ASSERT_TRUE (nameBox != nullptr && list != nullptr && label != nullptr && pathBox != nullptr);

        // With a preview the list side loses a third of the width and 4 more: for 584, 584 - 194 -
        // 4 = 386.
        const auto w = c.preview ? c.width - c.width / 3 - 4 : c.width;
        const auto box = nameBox->getBounds();
        // The path box is at the top, 56 short of the width; the list runs from y 26 down to 30
        // above the bottom; the name box fills the last 26 rows, from x 50 after its label.
        EXPECT_EQ (pathBox->getBounds(), juce::Rectangle<int> (0, 0, w - 56, 22));
        EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (0, 26, w, c.height - 56));
        EXPECT_EQ (box, juce::Rectangle<int> (50, c.height - 26, w - 50, 22));
        EXPECT_TRUE (browser.getLocalBounds().contains (box));
        EXPECT_TRUE (file_dialog_test::clickLandsOn (browser, *nameBox));

        if (c.preview)
        {
            // The preview takes the last third: for 584 it starts at x 390, 194 wide, at full
            // height.
            EXPECT_EQ (preview.getBounds(), juce::Rectangle<int> (c.width - c.width / 3, 0, c.width / 3, c.height));
        }

        // The label, left of the box in the same row, shows its text whole.
        const auto room = lf.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds());
        EXPECT_TRUE (label->isVisible());
        EXPECT_EQ (label->getRight(), box.getX());
        EXPECT_EQ (label->getY(), box.getY());
        EXPECT_GE (label->getX(), 0);
        // The label's text, in the label's font, must fit the label's bounds less its border, with
        // one pixel of slack.
        EXPECT_LE (lf.getLabelFont (*label).getStringWidthFloat (label->getText()), (float) room.getWidth() + 1.0f);

        browser.setLookAndFeel (nullptr);
    }
}

TEST (DefaultLookAndFeel, SaveDialogShowsItsNameRow)
{
    // JUCE's own save dialog under the process-wide look-and-feel, rendered: the name row is drawn
    // between the list and the buttons.
    DefaultLookAndFeelScope scope;
    TestSupport::TemporaryFolder folder;
    juce::WildcardFileFilter filter ("*.png", "*", "PNG");
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                        folder.file ("shot.png"), &filter, nullptr);
    juce::Component holder;
    juce::FileChooserDialogBox dialog ("Save snapshot as", {}, browser, true, juce::Colours::lightgrey, &holder);
    dialog.setSize (600, 500);
    auto* nameBox = SaveDialog::findNameBox (browser);
    ASSERT_NE (nameBox, nullptr);
    // The name box starts with the file name given to the browser.
    EXPECT_EQ (nameBox->getText(), "shot.png");

    const auto image = render (dialog);
    const auto row = dialog.getLocalArea (nameBox, nameBox->getLocalBounds());
    int dark = 0;

    // The name's glyphs are drawn in the box.
    for (int y = row.getY(); y < row.getBottom(); ++y)
        for (int x = row.getX(); x < row.getRight(); ++x)
            dark += image.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;

    EXPECT_GT (dark, 20);

    // When the gallery variable names a folder, the rendered dialog is also saved there as a PNG.
    if (const auto gallery = juce::SystemStats::getEnvironmentVariable ("VORNAXEL_GALLERY_DIR", {}); gallery.isNotEmpty())
        writePng (image, juce::File (gallery).getChildFile ("save-dialog.png"));
}

TEST (DefaultLookAndFeel, LabelsJuceAttachesBesideAListKeepTheirFontAndFit)
{
    // JUCE's device settings, as the Standalone shows them under the process-wide look-and-feel:
    // every label it attaches beside a box or a list is drawn in its own font, whole.
    DefaultLookAndFeelScope scope;
    juce::AudioDeviceManager devices;
    // Zero to two input and output channels, MIDI input options on and the MIDI output selector
    // off, so the MIDI inputs label is among the children.
    juce::AudioDeviceSelectorComponent selector (devices, 0, 2, 0, 2, true, false, true, false);
    selector.setSize (500, 450);

    auto& lf = scope.getLookAndFeel();
    juce::StringArray checked;

    for (auto* child : selector.getChildren())
    {
        auto* label = dynamic_cast<juce::Label*> (child);

        // Only visible labels attached to another component are checked.
        if (label == nullptr || label->getAttachedComponent() == nullptr || ! label->isVisible())
            continue;

        const auto font = lf.getLabelFont (*label);
        const auto room = lf.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds());
        EXPECT_FLOAT_EQ (font.getHeight(), label->getFont().getHeight()) << label->getText();
        EXPECT_LE (font.getStringWidthFloat (label->getText()), (float) room.getWidth() + 1.0f) << label->getText();
        checked.add (label->getText());
    }

    // The MIDI inputs label must have been checked, so the loop cannot pass by checking nothing.
    EXPECT_TRUE (checked.contains ("Active MIDI inputs:")) << checked.joinIntoString (", ");

    // A label of its own still takes its font from its height.
    juce::Label own ({}, "Text");
    own.setBounds (0, 0, 100, 40);
    // 0.8 of the height less 2: 0.8 x 38 = 30.4.
    EXPECT_FLOAT_EQ (lf.getLabelFont (own).getHeight(), 0.8f * 38.0f);
}
