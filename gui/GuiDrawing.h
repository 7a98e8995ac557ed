#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GlobalGuiTheme;

/**
    Drawing helpers shared by the look-and-feels, the small widgets and the in-editor windows.

    The opaque rule: a background or outline colour with alpha 0 is not drawn at all; any other is
    drawn fully opaque, or at half alpha while the component (or its parent) is disabled.
*/

/** Parses an SVG document: null when it is not an "svg" document or holds a DOCTYPE. A byte-order
    mark is skipped. */
[[nodiscard]] std::unique_ptr<juce::Drawable> createDrawableFromSvg (const void* data, size_t numBytes);
[[nodiscard]] std::unique_ptr<juce::Drawable> createDrawableFromSvg (const juce::MemoryBlock& svg);

/** The component's colour for the id (its own, else its look-and-feel's), or the fallback when
    neither has one: JUCE asserts and answers black for an id its look-and-feel never registered,
    which happens to our own ids under any look-and-feel but ours. */
[[nodiscard]] juce::Colour findRegisteredColour (const juce::Component& component, int colourId,
                                                 juce::Colour fallback = {});

/** True when the component's own flag is off or its parent is not enabled. */
[[nodiscard]] bool isDrawnDisabled (const juce::Component& component);

/** The opaque rule: alpha 255, or 128 when disabled. Check isTransparent first. */
[[nodiscard]] juce::Colour withOpaqueRule (juce::Colour colour, bool disabled);

/** Text colours keep their alpha, halved when disabled. */
[[nodiscard]] juce::Colour withTextRule (juce::Colour colour, bool disabled);

/** Draws one line of text in the current font exactly as juce::Graphics::drawText does, at a
    cost bounded by the area being painted rather than by the text and its size:
    - a glyph is drawn only where its outline's bounds reach the painted area (JUCE places each
      glyph it draws in fixed point, which a glyph millions of pixels away overflows);
    - a glyph taller than a few hundred device rows is drawn from an edge table of only the rows
      that can be painted, which draws the same pixels (JUCE makes a table of the whole glyph,
      and copies all of it for every glyph it draws);
    - glyphs stacked at one place (marks of no width, or glyphs whose extra kerning takes back
      their width) are drawn a few dozen deep at most: a deeper stack, which no text a reader
      takes in has, draws as that much of it. */
void drawTextLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, bool useEllipsesIfTooBig);

void fillRoundedBox (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, juce::Colour colour);

/** Strokes a rounded rectangle inset by half the thickness, in the current colour. */
void drawRoundedOutline (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize, float thickness);

/** Side flags of fillBoxWithRoundedSide; any other value rounds the top corners. */
enum RoundedSide { roundedLeft = 1, roundedRight = 2, roundedTop = 8, roundedBottom = 16 };

/** Fills the box with only one side's corners rounded (4, at most half the width and height). */
void fillBoxWithRoundedSide (juce::Graphics& g, juce::Rectangle<float> area, int side, juce::Colour colour);

/** A 1-pixel line at y = top inset, from the left inset to width - right inset. Only the area's
    width is used. */
void drawSeparatorLine (juce::Graphics& g, juce::Rectangle<int> area, juce::BorderSize<int> insets,
                        juce::Colour colour);

/** The button's outline colour (on-state colour while toggled on) under the opaque rule, corner 4. */
void drawButtonOutline (juce::Graphics& g, juce::Button& button);

/** The text colour by toggle state, at alpha 128 when disabled. */
[[nodiscard]] juce::Colour getButtonTextColour (juce::Button& button);

void drawButtonTextInArea (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> area,
                           const juce::Font& font, juce::Justification justification);

/** Marks a text button as the default one: accent background, white text. */
void applyAccentButtonColours (juce::Component& button, const GlobalGuiTheme& theme);
