/*
 * Holds the GUI's colour slots and its icon drawables, filling the slots from one of two constant
 * tables. The constructor loads the icons before applying the light set, because each apply ends
 * with recolourOffIcons, which needs the off-state copies to exist. selectTheme maps a name to a
 * set, records the name even when it matches neither set, and notifies listeners only when a set
 * was applied.
 */
#include "gui/GlobalGuiTheme.h"

#include "gui/EmbeddedResources.h"
#include "gui/GuiDrawing.h"

namespace
{
    // Slot 17 belongs to neither set; 0 there stands for "not written".
    constexpr std::array<juce::uint32, GlobalGuiTheme::numColours> lightColours {
        0xff000000, 0xff7d7d7d, 0xffff0000, 0xff838383, 0xfff25e0d, 0xff871d1d, 0xff72833f, 0xffe5e5e5,
        0xff514747, 0xffb6b6b6, 0xff000000, 0xffffffff, 0xff766b68, 0xffffffff, 0xff747474, 0xffa4a4a4,
        0xff6e6e6e, 0,          0xff838383, 0xff655753, 0xffd76f00, 0xffffffff, 0xff838383, 0xffb4b4b4,
        0xffd2d2d2, 0xff252525, 0xffcdcdcd, 0xff000000, 0xffffffff, 0xffffffff, 0xfff2af0d, 0xff766b68,
        0xff7d7d7d
    };

    constexpr std::array<juce::uint32, GlobalGuiTheme::numColours> darkColours {
        0xffbbbbbb, 0xff878787, 0xffff4444, 0xffb7b7b7, 0xfff25e0d, 0xfff06464, 0xffa7b96e, 0xff484848,
        0xff998c8c, 0xff5e5e5e, 0xff000000, 0xffffffff, 0,          0xff494949, 0xff8a8a8a, 0xff777777,
        0xff979797, 0,          0xffb7b7b7, 0xff4d4d4d, 0xfff25e0d, 0xffdedede, 0xffb7b7b7, 0xff6f6f6f,
        0xff838383, 0xffe9e9e9, 0xff4c4c4c, 0xffbbbbbb, 0xffffffff, 0xff6d6d6d, 0xffb6730a, 0xff5e5e5e,
        0xff878787
    };

    constexpr int unusedSlot = 17;
    // The dark set leaves this slot as the light set last wrote it; its dark table entry is never
    // read.
    constexpr int darkKeepsLightSlot = 12;
    constexpr int offIconSlot = 32;
    constexpr juce::uint32 darkPinColour = 0xffbbbbbb;
}

GlobalGuiTheme::GlobalGuiTheme()
{
    createIcons();
    applyLightColours();
}

GlobalGuiTheme::~GlobalGuiTheme() = default;

juce::Colour GlobalGuiTheme::getColour (int index) const noexcept
{
    jassert (juce::isPositiveAndBelow (index, numColours));
    // An index out of range asserts in debug builds and gives a default Colour otherwise.
    return juce::isPositiveAndBelow (index, numColours) ? colours[(size_t) index] : juce::Colour();
}

void GlobalGuiTheme::createIcons()
{
    pinIcon = createDrawableFromSvg (EmbeddedResources::get ("Pin.svg"));
    heartIcon = createDrawableFromSvg (EmbeddedResources::get ("Heart.svg"));
    jassert (pinIcon != nullptr && heartIcon != nullptr);

    // The off-state copies are taken before the heart is recoloured, so they keep the drawing's
    // original colours.
    if (pinIcon != nullptr)
        pinIconOff = pinIcon->createCopy();

    if (heartIcon != nullptr)
    {
        heartIconOff = heartIcon->createCopy();
        heartIcon->replaceColour (juce::Colours::black, juce::Colour (heartColour));
    }
}

void GlobalGuiTheme::recolourOffIcons()
{
    // replaceColour swaps only the colour the icons show now, so offIconColour must track it; it
    // is updated after the swap for the next call.
    const auto newColour = colours[(size_t) offIconSlot];

    for (auto* icon : { pinIconOff.get(), heartIconOff.get() })
        if (icon != nullptr)
            icon->replaceColour (offIconColour, newColour);

    offIconColour = newColour;
}

void GlobalGuiTheme::applyLightColours()
{
    for (size_t i = 0; i < lightColours.size(); ++i)
        if ((int) i != unusedSlot)
            colours[i] = juce::Colour (lightColours[i]);

    recolourOffIcons();
}

void GlobalGuiTheme::applyDarkColours()
{
    // The pin keeps the dark colour from here on: only the off-state copies follow the sets.
    if (pinIcon != nullptr)
        pinIcon->replaceColour (pinColour, juce::Colour (darkPinColour));

    // Slots 17 and 12 keep whatever they held before.
    for (size_t i = 0; i < darkColours.size(); ++i)
        if ((int) i != unusedSlot && (int) i != darkKeepsLightSlot)
            colours[i] = juce::Colour (darkColours[i]);

    recolourOffIcons();
}

void GlobalGuiTheme::notifyListeners()
{
    listeners.call ([] (Listener& l) { l.themeChanged(); });
}

bool GlobalGuiTheme::selectTheme (const juce::String& themeName)
{
    // Selecting the current name again reapplies nothing and notifies no one.
    if (themeName == name)
        return false;

    name = themeName;

    // An empty name and "." both select the light set.
    if (themeName.isEmpty() || themeName == "." || themeName == "Light")
        applyLightColours();
    else if (themeName == "Dark")
        applyDarkColours();
    else
        return false;

    notifyListeners();
    return true;
}
