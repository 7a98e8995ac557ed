/*
 * Sets JUCE's colour ids from two tables. constantColours is registered once. themeColours is
 * re-read from the shared GlobalGuiTheme by applyTheme on every themeChanged, each entry taking a
 * theme slot or one of two sentinel colours. The constructor loads the drawables, subscribes to
 * the theme, registers the constants, builds the arrow paths and applies the theme; the destructor
 * unsubscribes. Fonts and typefaces are answered from EmbeddedFonts. DefaultLookAndFeelScope
 * installs one instance as JUCE's default and clears the typeface cache when it starts and when it
 * ends.
 */
#include "gui/DefaultLookAndFeel.h"

#include "gui/EmbeddedFonts.h"
#include "gui/EmbeddedResources.h"
#include "gui/GuiColourIds.h"
#include "gui/GuiDrawing.h"

namespace
{
    struct IdColour
    {
        int id;
        juce::uint32 argb;
    };

    // Colours that do not follow the theme.
    constexpr IdColour constantColours[] = {
        { GuiColourIds::spareBlack, 0xff000000 },
        { juce::DirectoryContentsDisplayComponent::textColourId, 0xff000000 },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xffeb6e2a },
        { juce::HyperlinkButton::textColourId, 0x00000000 },   // also the skin frames' background
        { GuiColourIds::frameBorder, 0xff000000 },
        { GuiColourIds::frameHeaderText, 0xffffffff },
        { GuiColourIds::spareKeyHover, 0xffffa35f },
        { GuiColourIds::spareKeyDown, 0xffff6c00 },
        { GuiColourIds::spareWhite, 0xffffffff },
        { GuiColourIds::spareText, 0xff000000 },
        { GuiColourIds::pickerSelection, 0xffff8000 },
        { juce::DrawableButton::backgroundColourId, 0xfff0f0f0 },
        { juce::DrawableButton::backgroundOnColourId, 0xfff0f0f0 },
        { juce::DrawableButton::textColourId, 0xff000000 },
        { GuiColourIds::small0, 0xff000000 },
        { GuiColourIds::small1, 0xff808080 },
        { GuiColourIds::small2, 0xffffffff },
        { GuiColourIds::small3, 0xffffff00 },
        { GuiColourIds::spareGrey, 0xffe3e3e3 },
        // The keyboard's key under the mouse and key held down (juce_audio_utils is not included here).
        { 0x1005003, 0xffffa35f },
        { 0x1005004, 0xffff6c00 },
        // Read by the skin's text displays; no colour unless a skin gives one.
        { GuiColourIds::displayBackground, 0x00000000 },
        { GuiColourIds::displayShadow, 0x00000000 }
    };

    // The theme slot each id takes its colour from, or one of the two constants below.
    struct IdSlot
    {
        int id;
        int slot;
    };

    // Negative sentinels cannot clash with theme slots, which are all 0 or above in the table.
    constexpr int transparent = -1;
    constexpr int black = -2;

    constexpr IdSlot themeColours[] = {
        { GuiColourIds::buttonOutline, 8 },
        { GuiColourIds::buttonOutlineOn, 8 },
        { GuiColourIds::windowBackground, 9 },
        { GuiColourIds::windowFrame, 10 },
        { GuiColourIds::windowSpare, 11 },
        { GuiColourIds::activityIcon, 5 },
        { GuiColourIds::textFieldText, 0 },
        { GuiColourIds::textFieldBackground, 13 },
        { GuiColourIds::textFieldReadOnlyBackground, transparent },
        { juce::Label::textColourId, 0 },
        { juce::Label::outlineColourId, transparent },
        { juce::Label::backgroundColourId, transparent },
        { juce::TextEditor::backgroundColourId, 13 },
        { juce::TextEditor::textColourId, 0 },
        { juce::TextEditor::outlineColourId, 14 },
        { juce::TextEditor::highlightColourId, 4 },
        { juce::TextEditor::highlightedTextColourId, black },
        { juce::CaretComponent::caretColourId, 0 },
        { juce::ComboBox::backgroundColourId, 13 },
        // Not in the original table: without it a combo box keeps black text in the Dark set.
        { juce::ComboBox::textColourId, 0 },
        { juce::ComboBox::outlineColourId, 14 },
        { GuiColourIds::checkBoxOutline, 14 },
        { GuiColourIds::checkBoxFill, 13 },
        { GuiColourIds::checkBoxSpare, 0 },
        { juce::TextButton::buttonColourId, 7 },
        { juce::TextButton::buttonOnColourId, 4 },
        { juce::TextButton::textColourOnId, 5 },
        { juce::TextButton::textColourOffId, 5 },
        { juce::PopupMenu::backgroundColourId, 9 },
        { juce::PopupMenu::highlightedBackgroundColourId, 4 },
        { juce::PopupMenu::textColourId, 0 },
        { GuiColourIds::displayText, 0 },
        { juce::ScrollBar::thumbColourId, 16 },
        { juce::TooltipWindow::backgroundColourId, 0 },
        { juce::TooltipWindow::textColourId, 13 },
        { juce::TooltipWindow::outlineColourId, 14 },
        { GuiColourIds::iconButtonIcon, 5 },
        { GuiColourIds::iconButtonIconOn, 5 }
    };
}

DefaultLookAndFeel::DefaultLookAndFeel()
{
    folderImage = createDrawableFromSvg (EmbeddedResources::get ("Folder.svg"));
    documentImage = createDrawableFromSvg (EmbeddedResources::get ("Document.svg"));
    comboArrow = createDrawableFromSvg (EmbeddedResources::get ("ComboArrow.svg"));
    theme->addListener (this);

    // Fitted text is never squeezed sideways unless a component asks for it.
    juce::Font::setDefaultMinimumHorizontalScaleFactor (1.0f);

    registerConstantColours();
    // The arrow paths depend on nothing else, so they are built once here and never again.
    buildArrowPaths();
    // This comes last so the theme colours and combo arrow are set before any widget asks for
    // them.
    applyTheme();
}

DefaultLookAndFeel::~DefaultLookAndFeel()
{
    theme->removeListener (this);
}

void DefaultLookAndFeel::registerConstantColours()
{
    // Registered only here; applyTheme never rewrites these ids.
    for (const auto& entry : constantColours)
        setColour (entry.id, juce::Colour (entry.argb));
}

void DefaultLookAndFeel::applyTheme()
{
    for (const auto& entry : themeColours)
    {
        // transparent maps to 0x00000000 and black to 0xff000000; every other slot is looked up in
        // the theme at each call.
        const auto colour = entry.slot == transparent ? juce::Colour (0x00000000u)
                          : entry.slot == black       ? juce::Colour (0xff000000u)
                                                      : theme->getColour (entry.slot);
        setColour (entry.id, colour);
    }

    // The combo arrow is drawn in the text colour, so it stays visible in the Dark set.
    if (comboArrow != nullptr)
    {
        const auto arrowColour = theme->getColour (0);
        // replaceColour swaps only pixels of the colour the arrow carries now, so comboArrowColour
        // must track it for the next theme change.
        comboArrow->replaceColour (comboArrowColour, arrowColour);
        comboArrowColour = arrowColour;
    }
}

void DefaultLookAndFeel::themeChanged()
{
    applyTheme();
}

void DefaultLookAndFeel::buildArrowPaths()
{
    // One arrow in a 13 x 13 box, turned about its centre for the other three directions.
    upArrow.clear();
    // The arrow is a shaft from y 11 up to 8, then a head from x 1.75 to 11.25 with its tip at
    // (6.5, 1.6).
    upArrow.startNewSubPath (4.0f, 11.0f);
    upArrow.lineTo (4.0f, 8.0f);
    upArrow.lineTo (1.75f, 8.0f);
    upArrow.lineTo (6.5f, 1.6f);
    upArrow.lineTo (11.25f, 8.0f);
    upArrow.lineTo (9.0f, 8.0f);
    upArrow.lineTo (9.0f, 11.0f);
    upArrow.closeSubPath();

    const auto turned = [this] (float degrees)
    {
        auto path = upArrow;
        // The rotation is about (6.5, 6.5), the box centre, so the turned arrows stay inside the
        // same 13 x 13 box. Positive angles turn clockwise on screen, so 90 gives the right arrow
        // and 270 the left.
        path.applyTransform (juce::AffineTransform::rotation (juce::degreesToRadians (degrees), 6.5f, 6.5f));
        return path;
    };

    downArrow = turned (180.0f);
    leftArrow = turned (270.0f);
    rightArrow = turned (90.0f);
}

juce::Font DefaultLookAndFeel::getRegularFont()   { return EmbeddedFonts::getRegularFont(); }
juce::Font DefaultLookAndFeel::getBoldFont()      { return EmbeddedFonts::getBoldFont(); }
juce::Font DefaultLookAndFeel::getTextFont()      { return getRegularFont(); }
// For a 20-pixel button, text is 16 pixels high.
float DefaultLookAndFeel::getTextHeightRatio()    { return 0.8f; }
// For a 20-pixel button, the padding is 10 pixels.
float DefaultLookAndFeel::getTextPaddingRatio()   { return 0.5f; }

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return EmbeddedFonts::getTypefaceFor (font);
}

juce::Font DefaultLookAndFeel::getTitleFont()
{
    return getBoldFont().withHeight (15.0f);
}

float DefaultLookAndFeel::getTooltipScale() const noexcept
{
    // Without a source tooltips are unscaled.
    return tooltipScaleSource != nullptr ? *tooltipScaleSource : 1.0f;
}

//==============================================================================
DefaultLookAndFeelScope::DefaultLookAndFeelScope()
    : lookAndFeel (std::make_unique<DefaultLookAndFeel>())
{
    // From here on, fonts resolved anywhere in the process go through this instance's
    // getTypefaceForFont.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    // Fonts already resolved through the previous default would otherwise stay cached.
    juce::Typeface::clearTypefaceCache();
}

DefaultLookAndFeelScope::~DefaultLookAndFeelScope()
{
    // The default is reset only if it is still this instance, so a default installed later by
    // other code is left in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // Drops typefaces cached through this instance before it is destroyed.
    juce::Typeface::clearTypefaceCache();
}
