/*
 * Implements a one-line parameter display. The constructors set the default colours, font and
 * text, and the description constructor reads geometry, texts, font and colours before it binds a
 * parameter and builds the decoration. updateFromParameter copies the parameter's formatted text
 * and repaints only when it changes, keeping the truncation tooltip in step. paint layers the
 * rounded background, the shadow text, then the text or placeholder.
 */
#include "gui/widgets/TextDisplay.h"

#include "gui/GuiDrawing.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"

#include <cmath>

namespace
{
    constexpr double minFontHeight = 1.0;
    constexpr double defaultFontHeight = 13.0;

    // Extra kerning is a proportion of the height added after each character: past half the
    // height either way the characters no longer read as one line.
    constexpr double maxExtraKerning = 0.5;

    // Enough of the segment font's all-lit character to fill any display's width.
    juce::String defaultShadowText()
    {
        // A "shadow" property in the description replaces this default.
        return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0xa5), 200);
    }
}

TextDisplay::TextDisplay (const juce::String& name, const juce::String& initialText)
    : juce::Component (name),
      text (initialText),
      shadowText (defaultShadowText()),
      font ("Tahoma", (float) defaultFontHeight, juce::Font::plain)
{
    // Background and shadow start fully transparent, so paint skips both until a colour is given.
    setColour (displayBackgroundColourId, juce::Colours::transparentBlack);
    setColour (displayTextColourId, juce::Colours::black);
    setColour (displayShadowColourId, juce::Colours::transparentBlack);
}

TextDisplay::TextDisplay (const juce::ValueTree& description, Skin& skin)
    : TextDisplay (description.getProperty ("name").toString(), {})
{
    const auto attribute = [&description] (const char* name) { return description.getProperty (name); };

    setTopLeftPosition ((int) attribute ("x"), (int) attribute ("y"));
    setSize ((int) attribute ("w"), (int) attribute ("h"));

    // A missing or non-positive "w" or "h" reads as below 1, and then both sides fall back to 150
    // by 30.
    if (getWidth() < 1 || getHeight() < 1)
        setSize (defaultWidth, defaultHeight);

    placeholder = attribute ("placeholder").toString();

    if (description.hasProperty ("shadow"))
        shadowText = attribute ("shadow").toString();

    if (description.hasProperty ("justification"))
        justification = parseJustification (attribute ("justification").toString());

    // Without a "font" child the Tahoma 13 font from the delegated constructor remains.
    if (const auto fontElement = description.getChildWithName ("font"); fontElement.isValid())
        font = readFont (fontElement, skin);

    readColours (*this, description);

    bindFromDescription (description, skin.getParameterManager());
    createContainer (description, *this);
}

juce::Font TextDisplay::readFont (const juce::ValueTree& fontElement, Skin& skin)
{
    const auto number = [&fontElement] (const char* name, double minimum, double maximum, double fallback)
    {
        return (float) parseBoundedReal (fontElement.getProperty (name).toString(), minimum, maximum, fallback);
    };

    auto font = skin.getTypeface (fontElement.getProperty ("name", "Tahoma").toString())
                    .withHeight (number ("height", minFontHeight, maxFontHeight, defaultFontHeight));
    font.setExtraKerningFactor (number ("kerning", -maxExtraKerning, maxExtraKerning, 0.0));
    return font;
}

void TextDisplay::readColours (juce::Component& display, const juce::ValueTree& description)
{
    const std::pair<const char*, int> colours[] = { { "txtCol", displayTextColourId },
                                                    { "bkgCol", displayBackgroundColourId },
                                                    { "shdCol", displayShadowColourId } };
    // Only colours the element names are set; the rest keep the constructor's defaults.
    for (const auto& [name, id] : colours)
        if (description.hasProperty (name))
            display.setColour (id, parseColour (description.getProperty (name).toString()));
}

TextDisplay::~TextDisplay()
{
    // The decoration built by createContainer is removed before the component goes.
    deleteContainer();
}

juce::Rectangle<float> TextDisplay::getTextArea() const
{
    return getLocalBounds().toFloat();
}

void TextDisplay::updateTooltip()
{
    if (! tooltipWhenTruncated)
        return;

    // The width is rounded up, so a text 99.2 wide in a 99.5 area counts as truncated and gets the
    // tooltip.
    const auto width = std::ceil (font.getStringWidthFloat (text));
    setTooltip (width > getTextArea().getWidth() ? text : juce::String());
}

void TextDisplay::dropRefusedBinding()
{
    auto* parameter = getParameter();

    // A missing parameter or one the display accepts leaves the binding as it is.
    if (parameter == nullptr || acceptsParameter (parameter))
        return;

    clearParameters();
    parameterRefused (parameter);
    // Clearing the text makes paint fall back to the placeholder.
    text.clear();
    repaint();
    updateTooltip();
}

void TextDisplay::updateFromParameter (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    const auto newText = parameter->getFormattedText();

    // An unchanged text skips the repaint and the tooltip measurement.
    if (newText == text)
        return;

    text = newText;
    repaint();
    updateTooltip();
}

void TextDisplay::paint (juce::Graphics& g)
{
    const auto background = findColour (displayBackgroundColourId);

    // A fully transparent background skips the fill; the box corners have radius 3.5.
    if (background.getAlpha() != 0)
        fillRoundedBox (g, getLocalBounds(), 3.5f, background);

    const auto area = getTextArea();
    g.setFont (font);

    const auto shadow = findColour (displayShadowColourId);

    if (shadow.getAlpha() != 0)
    {
        g.setColour (shadow);
        // The shadow is drawn first, in the same area and justification, so the text lies over it.
        drawTextLine (g, shadowText, area, justification, false);
    }

    g.setColour (findColour (displayTextColourId));
    // An empty text shows the placeholder in the text colour.
    drawTextLine (g, text.isEmpty() ? placeholder : text, area, justification, false);
}
