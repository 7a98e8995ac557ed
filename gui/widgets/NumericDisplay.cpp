#include "gui/widgets/NumericDisplay.h"

#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/ValueParsing.h"
#include "framework/parameters/ValueTextFormatter.h"
#include "gui/GuiDrawing.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/Skin.h"
#include "gui/widgets/TextDisplay.h"

#include <cmath>

namespace
{
    int textWidth (const juce::Font& font, const juce::String& text)
    {
        return (int) std::ceil (font.getStringWidthFloat (text));
    }

    int decimalsOfFormat (int format)
    {
        switch (format)
        {
            case ValueTextFormat::decimalNoSign1:
            case ValueTextFormat::decimal1: return 1;
            case ValueTextFormat::decimalNoSign2:
            case ValueTextFormat::decimal2: return 2;
            case ValueTextFormat::decimal3: return 3;
            default: return 0;
        }
    }

    /** The largest magnitude the display's digits show: every whole number below 10^maxDigits
        is exact in a double, so each digit drawn is the number's own. */
    constexpr double largestShown = 999'999'999'999'999.0;
    static_assert (NumericDisplay::maxDigits == 15, "largestShown has maxDigits nines");

    /** The digits before the point of a magnitude shown with the decimals, counted from the
        number as it is rounded for display: 0.5 needs 1, 12.5 needs 2, and 9.96 needs 2 when one
        decimal shows it as 10.0. At most one more than maxDigits. */
    int integerDigitsOf (double magnitude, int decimals)
    {
        const auto scale = std::pow (10.0, decimals);
        const auto whole = std::floor (std::floor (magnitude * scale + 0.5) / scale);
        auto digits = 1;

        for (auto power = 10.0; digits <= NumericDisplay::maxDigits && whole >= power; power *= 10.0)
            ++digits;

        return digits;
    }

    int decimalsOfText (const juce::String& text)
    {
        const auto point = text.indexOfChar ('.');
        return point < 0 ? 0 : text.length() - point - 1;
    }

    /** A "min" or "max" as the skin gives it: its value and its decimals (the characters after
        the first "."). One the display's digits cannot show, a NaN, an infinity or more digits
        than the display has, is malformed and reads as the absent attribute does: 0, no
        decimals. */
    struct SkinBound
    {
        double value = 0.0;
        int decimals = 0;
    };

    SkinBound boundOfText (const juce::String& text)
    {
        const auto value = readDoubleValue (text);
        const auto decimals = decimalsOfText (text);

        if (! std::isfinite (value) || std::abs (value) > largestShown || decimals > NumericDisplay::maxDigits
             || integerDigitsOf (std::abs (value), decimals) + decimals > NumericDisplay::maxDigits)
            return {};

        return { value, decimals };
    }
}

NumericDisplay::NumericDisplay (const juce::String& name)
    : juce::Component (name)
{
    setColour (displayTextColourId, juce::Colours::black);
    setColour (displayShadowColourId, juce::Colours::transparentBlack);
    setColour (displayBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    updateText();
}

NumericDisplay::NumericDisplay (const juce::ValueTree& description, Skin& skin)
    : NumericDisplay (description.getProperty ("name").toString())
{
    if (! description.hasType ("NumericDisplay"))
        return;

    const auto attribute = [&description] (const char* name) { return description.getProperty (name); };

    setTopLeftPosition ((int) attribute ("x"), (int) attribute ("y"));

    const auto fontElement = description.getChildWithName ("font");
    setFont (fontElement.isValid() ? TextDisplay::readFont (fontElement, skin)
                                   : juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain));

    TextDisplay::readColours (*this, description);

    continuous = parseFlag (attribute ("continous"));

    if (! bindFromDescription (description, skin.getParameterManager()))
    {
        const auto low = boundOfText (attribute ("min").toString());
        const auto high = boundOfText (attribute ("max").toString());
        setRange (low.value, high.value, std::max (low.decimals, high.decimals));
        setValue (minimum, false);
    }

    createContainer (description, *this);
}

NumericDisplay::~NumericDisplay()
{
    deleteContainer();
}

bool NumericDisplay::acceptsParameter (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void NumericDisplay::parameterAdded (Parameter* parameter)
{
    if (auto* floatParameter = dynamic_cast<FloatParameter*> (parameter))
        setRange (floatParameter->getMinimum(), floatParameter->getMaximum(), decimalsOfFormat (parameter->getFormat()));
    else if (auto* intParameter = dynamic_cast<IntParameter*> (parameter))
        setRange (intParameter->getMinimum(), intParameter->getMaximum(), 0);
}

void NumericDisplay::updateFromParameter (Parameter* parameter)
{
    if (parameter != nullptr)
        setValue (parameter->getValue(), false);
}

void NumericDisplay::setRange (double bound1, double bound2, int numDecimals)
{
    // Bounds beyond what the digits show are taken as the largest they show, and a NaN as 0.
    const auto shown = [] (double bound) { return std::isnan (bound) ? 0.0 : juce::jlimit (-largestShown, largestShown, bound); };
    minimum = std::min (shown (bound1), shown (bound2));
    maximum = std::max (shown (bound1), shown (bound2));

    // The decimals give way to the integer digits where both would not fit; fewer decimals can
    // round the largest bound up to one more integer digit, hence the loop.
    const auto largest = std::max (std::abs (minimum), std::abs (maximum));
    decimals = juce::jlimit (0, maxDigits, numDecimals);
    integerDigits = integerDigitsOf (largest, decimals);

    while (integerDigits + decimals > maxDigits)
    {
        decimals = maxDigits - integerDigits;
        integerDigits = integerDigitsOf (largest, decimals);
    }

    totalDigits = integerDigits + decimals;
    leadingExponent = integerDigits - 1;

    shadowTemplate = juce::String::repeatedString ("8", minimum < 0.0 ? integerDigits + 1 : integerDigits);

    if (decimals > 0)
        shadowTemplate << "." << juce::String::repeatedString ("8", decimals);

    updateLayout();
    updateText();
}

void NumericDisplay::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    updateLayout();
}

void NumericDisplay::updateLayout()
{
    signEnd = minimum < 0.0 ? textWidth (font, "-") : 0;
    integerEnd = signEnd + textWidth (font, juce::String::repeatedString ("9", integerDigits));
    pointEnd = integerEnd + textWidth (font, ".");

    const auto width = decimals > 0 ? pointEnd + textWidth (font, juce::String::repeatedString ("9", decimals)) : integerEnd;
    setSize (width, (int) std::ceil (font.getHeight()));
    repaint();
}

void NumericDisplay::setValue (double newValue, bool notify)
{
    const auto clamped = (std::isnan (newValue) || newValue < minimum) ? minimum : std::min (newValue, maximum);

    if (clamped != value)
    {
        value = clamped;

        if (notify)
        {
            if (isBound())
                writeValue ((float) clamped);
            else
                notifyListeners();
        }

        repaint();
    }

    updateText();
}

void NumericDisplay::updateText()
{
    // The digits of |value| scaled to a whole number, most significant first; zeros before the
    // first significant digit are blank up to the units digit. A new range does not move the
    // value, so the digits come from the value within the range, which they always hold.
    const auto shown = juce::jlimit (minimum, maximum, value);
    auto scaled = (juce::int64) std::floor (std::abs (shown) * std::pow (10.0, decimals) + 0.5);
    juce::String digits;

    for (int i = 0; i < totalDigits; ++i)
    {
        digits = juce::String::charToString ((juce::juce_wchar) ('0' + (int) (scaled % 10))) + digits;
        scaled /= 10;
    }

    juce::String result;

    if (minimum < 0.0)
        result << (shown < 0.0 ? "-" : " ");

    bool significant = false;

    for (int i = 0; i < totalDigits; ++i)
    {
        if (decimals > 0 && i == integerDigits)
            result << ".";

        const auto digit = digits[i];
        significant = significant || digit != '0' || i >= integerDigits - 1;
        result << (significant ? juce::String::charToString (digit) : juce::String (" "));
    }

    text = result;
}

int NumericDisplay::digitIndexAt (int x) const
{
    if (continuous)
        return integerDigits - 1;

    if (x < signEnd)
        return 0;

    if (x < integerEnd)
        return (int) ((double) (x - signEnd) / (double) std::max (1, integerEnd - signEnd) * integerDigits);

    if (x < pointEnd || decimals == 0)
        return std::min (integerDigits, totalDigits - 1);

    const auto index = integerDigits + (int) ((double) (x - pointEnd) / (double) std::max (1, getWidth() - pointEnd) * decimals);
    return std::min (index, totalDigits - 1);
}

void NumericDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown() || isDrawnDisabled (*this))
        return;

    dragging = true;
    beginEdit();
    notifyListeners();
    dragStartValue = value;
    dragStep = std::pow (10.0, leadingExponent - digitIndexAt (e.x));
}

void NumericDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || isDrawnDisabled (*this))
        return;

    const auto steps = e.getDistanceFromDragStartY() / -pixelsPerStep;
    const auto candidate = dragStartValue + steps * dragStep;
    setValue (juce::String (candidate, decimals).getDoubleValue(), true);
}

void NumericDisplay::mouseUp (const juce::MouseEvent&)
{
    // The release ends what the press began, whatever state it finds.
    if (! dragging)
        return;

    dragging = false;
    endEdit();
    notifyListeners();
}

void NumericDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isAnyMouseButtonDown() || wheel.deltaY == 0.0f || isDrawnDisabled (*this))
        return;

    setValue (value + (wheel.deltaY > 0.0f ? 1.0 : -1.0), true);
}

void NumericDisplay::paint (juce::Graphics& g)
{
    g.setFont (font);

    const bool disabled = isDrawnDisabled (*this);
    const auto background = findColour (juce::TextEditor::backgroundColourId);

    if (background.getAlpha() != 0)
        fillRoundedBox (g, getLocalBounds(), 4.0f, withOpaqueRule (background, disabled));

    const auto outline = findColour (juce::TextEditor::outlineColourId);

    if (outline.getAlpha() != 0)
    {
        g.setColour (withOpaqueRule (outline, disabled));
        drawRoundedOutline (g, getLocalBounds(), 4.0f, 1.0f);
    }

    const auto shadow = findColour (displayShadowColourId);

    if (shadow.getAlpha() != 0)
    {
        g.setColour (shadow);
        drawTextLine (g, shadowTemplate, getLocalBounds().toFloat(), justification, false);
    }

    g.setColour (findColour (displayTextColourId));
    drawTextLine (g, text, getLocalBounds().toFloat(), justification, false);
}
