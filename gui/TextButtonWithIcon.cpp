/*
 * A text button that draws an icon beside its text. It holds six copies of one drawing and shows
 * the one matching enabled, hover and toggle state. Each copy's colour is tracked so that
 * look-and-feel or colour changes can recolour it with replaceColour. resized places the icon
 * square and paintButton keeps the text clear of it; both measure from the button's height with
 * the same ratios.
 */
#include "gui/TextButtonWithIcon.h"

#include "gui/GuiDrawing.h"

namespace
{
    constexpr int iconInset = 6;
}

TextButtonWithIcon::TextButtonWithIcon (const juce::String& buttonText)
    : juce::TextButton (buttonText)
{
    // Until setIcon is called there are no copies; black is the colour a fresh copy is assumed to
    // be drawn in.
    iconColours.fill (juce::Colours::black);
    setWantsKeyboardFocus (false);
}

TextButtonWithIcon::~TextButtonWithIcon()
{
    // Detaches the shown copy before the icons array frees it.
    if (currentIcon != nullptr)
        removeChildComponent (currentIcon);
}

void TextButtonWithIcon::setIcon (const juce::Drawable& icon)
{
    if (currentIcon != nullptr)
        removeChildComponent (currentIcon);

    currentIcon = nullptr;

    for (auto& copy : icons)
    {
        copy = icon.createCopy();
        copy->setInterceptsMouseClicks (false, false);
        copy->setMouseClickGrabsKeyboardFocus (false);
    }

    // The fresh copies are black again, so the tracked colours restart at black before being
    // recoloured.
    iconColours.fill (juce::Colours::black);
    updateIconVisibility();
    updateIconColours();
}

void TextButtonWithIcon::updateIconColours()
{
    const auto off = findColour (juce::TextButton::textColourOffId);
    const auto on = findColour (juce::TextButton::textColourOnId);
    // Entries follow the IconCopy order; disabled copies use the text colours at half alpha.
    const std::array<juce::Colour, numIconCopies> wanted {
        off, on, off, on, off.withAlpha ((juce::uint8) 128), on.withAlpha ((juce::uint8) 128)
    };

    for (size_t i = 0; i < icons.size(); ++i)
    {
        if (icons[i] != nullptr && iconColours[i] != wanted[i])
        {
            // replaceColour needs the copy's current colour, which iconColours records; copies
            // already in the wanted colour are skipped.
            icons[i]->replaceColour (iconColours[i], wanted[i]);
            iconColours[i] = wanted[i];
        }
    }

    repaint();
}

void TextButtonWithIcon::updateIconVisibility()
{
    const auto on = getToggleState();
    // Disabled wins over hover; the toggle state then picks off or on.
    const auto copy = ! isEnabled()                                ? (on ? disabledOn : disabledOff)
                    : isMouseOver (false)                          ? (on ? overOn : overOff)
                                                                   : (on ? normalOn : normalOff);
    auto* chosen = icons[(size_t) copy].get();

    if (chosen != currentIcon)
    {
        if (currentIcon != nullptr)
            removeChildComponent (currentIcon);

        currentIcon = chosen;

        if (currentIcon != nullptr)
            addAndMakeVisible (currentIcon);
    }

    fitCurrentIcon();
}

void TextButtonWithIcon::fitCurrentIcon()
{
    if (currentIcon != nullptr && ! iconArea.isEmpty())
        currentIcon->setTransformToFit (iconArea.toFloat(), juce::RectanglePlacement::centred);
}

int TextButtonWithIcon::getTextOffset (int height) const
{
    // Example: height 20 gives 15 for the icon, ceil(9.75) = 10 of padding, plus the inset of 6,
    // so the text starts 31 pixels in.
    return (int) ((float) height * iconRatio) + (int) std::ceil ((float) height * paddingRatio * 0.75f) + iconInset;
}

void TextButtonWithIcon::fitWidthToText (int height)
{
    const auto h = height < 0 ? getHeight() : height;
    const auto font = getLookAndFeel().getTextButtonFont (*this, h);
    const auto textWidth = font.getStringWidthFloat (getButtonText());
    // Example: height 20 and text 40 wide give 10 + 13 + 40 + 15 + 6 = 84.
    const auto width = (int) std::ceil ((float) h * paddingRatio * 0.75f) + (int) std::ceil ((float) h * paddingRatio)
                     + (int) std::ceil (textWidth) + (int) ((float) h * iconRatio) + iconInset;
    setSize (width, h);
}

void TextButtonWithIcon::lookAndFeelChanged()
{
    juce::TextButton::lookAndFeelChanged();
    updateIconColours();
}

void TextButtonWithIcon::colourChanged()
{
    juce::TextButton::colourChanged();
    updateIconColours();
}

void TextButtonWithIcon::enablementChanged()
{
    juce::TextButton::enablementChanged();
    updateIconVisibility();
}

void TextButtonWithIcon::resized()
{
    const auto h = getHeight();
    const auto s = (int) ((float) h * iconRatio);
    // Example: height 20 gives a 15-pixel square at y 2, either 6 from the left or 6 from the
    // right edge.
    iconArea = { iconOnRight == 1 ? getWidth() - s - iconInset : iconInset, (h - s) / 2, s, s };
    fitCurrentIcon();
}

void TextButtonWithIcon::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    auto& lf = getLookAndFeel();
    const auto background = findColour (getToggleState() ? juce::TextButton::buttonOnColourId
                                                          : juce::TextButton::buttonColourId);
    lf.drawButtonBackground (g, *this, background, isMouseOverButton, isButtonDown);

    const auto h = getHeight();
    const auto offset = getTextOffset (h);
    const auto width = juce::jmax (0, getWidth() - offset);
    // The text area leaves out offset pixels on the icon's side, and is empty rather than negative
    // when the button is narrower than that.
    const auto area = iconOnRight == 1 ? juce::Rectangle<int> (0, 0, width, h) : juce::Rectangle<int> (offset, 0, width, h);
    drawButtonTextInArea (g, *this, area, lf.getTextButtonFont (*this, h),
                          iconOnRight == 1 ? juce::Justification::centredRight : juce::Justification::centredLeft);
}

void TextButtonWithIcon::buttonStateChanged()
{
    // Parameter writes happen on real clicks only (ButtonParameterLink), never on hover.
    updateIconVisibility();
}

void TextButtonWithIcon::updateFromParameter (Parameter*)
{
    parameterLink.showParameter();
    // The toggle state decides between the off and on copies, so the shown copy is re-chosen after
    // the parameter is shown.
    updateIconVisibility();
}
