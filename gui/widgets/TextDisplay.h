#pragma once

#include "gui/GuiColourIds.h"
#include "gui/ParameterController.h"
#include "gui/widgets/ContainedComponent.h"

class Skin;

/**
    One line of text: the display text of the bound parameter in a skin font, over an optional
    rounded background and an optional "shadow" text (drawn first, so a segment font can show
    its unlit segments). Passive: it never writes to its parameter.
*/
class TextDisplay : public juce::Component,
                    public ParameterController,
                    public juce::SettableTooltipClient,
                    public ContainedComponent
{
public:
    enum ColourIds
    {
        displayBackgroundColourId = GuiColourIds::displayBackground,
        displayTextColourId       = GuiColourIds::displayText,
        displayShadowColourId     = GuiColourIds::displayShadow
    };

    static constexpr int defaultWidth = 150;
    static constexpr int defaultHeight = 30;

    /** The tallest font a display takes: a line of it is taller than a 4K screen's height less a
        window's frame and the host's bars, so no editor at its smallest GUI scale shows a taller
        line whole, and displays sized from their font stay within what a screen shows. */
    static constexpr double maxFontHeight = 2048.0;

    TextDisplay (const juce::String& name, const juce::String& text);

    /** Reads "name", "y", "x", "h", "w", "placeholder", "shadow", "justification", the "font"
        child, "txtCol", "bkgCol" and "shdCol", binds "param" and builds its decoration. */
    TextDisplay (const juce::ValueTree& description, Skin& skin);
    ~TextDisplay() override;

    void paint (juce::Graphics& g) override;
    void colourChanged() override { repaint(); }

    /** The font a display's "font" child describes: the skin's face "name" (default "Tahoma")
        at "height" (1 to maxFontHeight pixels, default 13) with the extra kerning "kerning"
        (-0.5 to 0.5, default 0). A number outside its range, or not finite, gives the default. */
    [[nodiscard]] static juce::Font readFont (const juce::ValueTree& fontElement, Skin& skin);

    /** Sets the display colours "txtCol", "bkgCol" and "shdCol" the element gives. */
    static void readColours (juce::Component& display, const juce::ValueTree& description);

    /** Where the shadow and the text are drawn; the whole widget by default. */
    [[nodiscard]] virtual juce::Rectangle<float> getTextArea() const;

    /** With the tooltip-when-truncated flag: the whole text as tooltip when it does not fit. */
    void updateTooltip();

    void updateFromParameter (Parameter* parameter) override;

    [[nodiscard]] const juce::String& getText() const noexcept        { return text; }
    [[nodiscard]] const juce::String& getPlaceholder() const noexcept { return placeholder; }
    [[nodiscard]] const juce::Font& getFont() const noexcept          { return font; }
    [[nodiscard]] juce::Justification getJustification() const noexcept { return justification; }

protected:
    void setTooltipWhenTruncated (bool shouldShow) noexcept { tooltipWhenTruncated = shouldShow; }

    /** For displays that accept fewer parameter classes: the base binds in its constructor,
        before a derived acceptsParameter exists, so the derived constructor drops a binding it
        refuses here and shows the placeholder again. */
    void dropRefusedBinding();

private:
    juce::String text;
    juce::String placeholder;
    juce::String shadowText;
    bool tooltipWhenTruncated = false;
    juce::Font font;
    juce::Justification justification { juce::Justification::centredLeft };
};
