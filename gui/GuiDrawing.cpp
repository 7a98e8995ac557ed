#include "gui/GuiDrawing.h"

#include "framework/core/SafeXml.h"
#include "gui/FallbackTypeface.h"
#include "gui/GlobalGuiTheme.h"
#include "gui/GuiColourIds.h"

std::unique_ptr<juce::Drawable> createDrawableFromSvg (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    const auto text = SafeXml::decodeText (data, numBytes);
    const auto outer = SafeXml::parseText (text, SafeXml::Scope::outerElementOnly);

    if (outer == nullptr || ! outer->hasTagName ("svg"))
        return {};

    if (const auto svg = SafeXml::parseText (text))
        return juce::Drawable::createFromSVG (*svg);

    return {};
}

std::unique_ptr<juce::Drawable> createDrawableFromSvg (const juce::MemoryBlock& svg)
{
    return createDrawableFromSvg (svg.getData(), svg.getSize());
}

juce::Colour findRegisteredColour (const juce::Component& component, int colourId, juce::Colour fallback)
{
    if (component.isColourSpecified (colourId) || component.getLookAndFeel().isColourSpecified (colourId))
        return component.findColour (colourId);

    return fallback;
}

bool isDrawnDisabled (const juce::Component& component)
{
    const auto* parent = component.getParentComponent();
    return ! component.isEnabled() || (parent != nullptr && ! parent->isEnabled());
}

juce::Colour withOpaqueRule (juce::Colour colour, bool disabled)
{
    return colour.withAlpha ((juce::uint8) (disabled ? 128 : 255));
}

juce::Colour withTextRule (juce::Colour colour, bool disabled)
{
    return disabled ? colour.withMultipliedAlpha (0.5f) : colour;
}

void drawTextLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, bool useEllipsesIfTooBig)
{
    if (text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    const auto& font = g.getCurrentFont();
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), useEllipsesIfTooBig);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);

    // No glyph a typeface of ours draws reaches further than this from its origin.
    const auto reach = FallbackTypeface::maxGlyphReach * font.getHeight();
    const auto painted = g.getClipBounds().toFloat().expanded (reach);

    for (auto i = glyphs.getNumGlyphs(); --i >= 0;)
        if (const auto& glyph = glyphs.getGlyph (i); ! painted.contains (glyph.getLeft(), glyph.getBaselineY()))
            glyphs.removeRangeOfGlyphs (i, 1);

    glyphs.draw (g);
}

void fillRoundedBox (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (area.toFloat(), cornerSize);
}

void drawRoundedOutline (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, float thickness)
{
    const auto half = thickness * 0.5f;
    g.drawRoundedRectangle (area.toFloat().reduced (half), cornerSize - half, thickness);
}

void fillBoxWithRoundedSide (juce::Graphics& g, juce::Rectangle<float> area, int side, juce::Colour colour)
{
    const auto corner = juce::jmin (4.0f, area.getWidth() * 0.5f, area.getHeight() * 0.5f);
    const bool left = side == roundedLeft, right = side == roundedRight, bottom = side == roundedBottom;
    const bool top = ! (left || right || bottom);

    juce::Path box;
    box.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                             top || left, top || right, bottom || left, bottom || right);
    g.setColour (colour);
    g.fillPath (box);
}

void drawSeparatorLine (juce::Graphics& g, juce::Rectangle<int> area, juce::BorderSize<int> insets,
                        juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (insets.getLeft(), insets.getTop(),
                juce::jmax (0, area.getWidth() - insets.getRight() - insets.getLeft()), 1);
}

void drawButtonOutline (juce::Graphics& g, juce::Button& button)
{
    const auto colour = findRegisteredColour (button, button.getToggleState() ? GuiColourIds::buttonOutlineOn
                                                                              : GuiColourIds::buttonOutline);
    if (colour.isTransparent())
        return;

    g.setColour (withOpaqueRule (colour, isDrawnDisabled (button)));
    drawRoundedOutline (g, button.getLocalBounds(), 4.0f, 1.0f);
}

juce::Colour getButtonTextColour (juce::Button& button)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    return isDrawnDisabled (button) ? colour.withAlpha ((juce::uint8) 128) : colour;
}

void drawButtonTextInArea (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> area,
                           const juce::Font& font, juce::Justification justification)
{
    g.setColour (getButtonTextColour (button));
    g.setFont (font);
    g.drawText (button.getButtonText(), area, justification, false);
}

void applyAccentButtonColours (juce::Component& button, const GlobalGuiTheme& theme)
{
    button.setColour (juce::TextButton::buttonColourId, theme.getColour (6));
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
}
