/*
 * Draws linear sliders as a flat grey track with small rounded thumbs, and sets the two rotary
 * slider colours when constructed. drawLinearSliderThumb places one or two thumbs by style and
 * hands each box to drawSliderThumbShape, which shades it from the TextButton colour. Thumb width
 * comes from getSliderThumbRadius, capped by maxThumbWidth; other styles and the text box start
 * from LookAndFeel_V3.
 */
#include "gui/DefaultSliderLAF.h"

namespace
{
    constexpr juce::uint32 trackColour = 0xff808080;
    constexpr int trackHeight = 6;
    constexpr int maxThumbWidth = 8;
}

DefaultSliderLAF::DefaultSliderLAF()
{
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff808080));
}

void DefaultSliderLAF::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                   float, float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    g.setColour (juce::Colour (trackColour));
    // Centres the 6-pixel track vertically: for height 20 it spans y + 7 to y + 13.
    g.fillRect (x, y + height / 2 - trackHeight / 2, width, trackHeight);
}

void DefaultSliderLAF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // With the radius fixed at 10, this is always 8 pixels.
    const auto m = juce::jmin (getSliderThumbRadius (slider), maxThumbWidth);

    switch (style)
    {
        case juce::Slider::LinearHorizontal:
            drawSliderThumbShape (g, (int) sliderPos - m / 2, y, m, height);
            break;

        case juce::Slider::TwoValueHorizontal:
            // The min thumb ends where the max thumb starts: at 50 with m = 8 they cover 43–50 and
            // 50–57.
            drawSliderThumbShape (g, (int) minSliderPos - m + 1, y, m, height);
            drawSliderThumbShape (g, (int) maxSliderPos, y, m, height);
            break;

        default:
            juce::LookAndFeel_V3::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos,
                                                        maxSliderPos, style, slider);
            break;
    }
}

int DefaultSliderLAF::getSliderThumbRadius (juce::Slider&)
{
    return 10;
}

juce::Label* DefaultSliderLAF::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V3::createSliderTextBox (slider);

    // Only LinearBar gets bold text; other styles keep the base label as created.
    if (slider.getSliderStyle() == juce::Slider::LinearBar)
        label->setFont (label->getFont().boldened());

    return label;
}

void DefaultSliderLAF::drawSliderThumbShape (juce::Graphics& g, int x, int y, int width, int height)
{
    juce::Path outline;
    // The half-pixel inset puts the 1-pixel strokes below on pixel centres.
    outline.addRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, (float) width - 1.0f, (float) height - 1.0f, 2.0f);

    const auto base = findColour (juce::TextButton::buttonColourId);
    const auto h = (float) height;
    const auto brightness = base.getBrightness();
    const auto alpha = base.getFloatAlpha();

    // The gradient runs from 0 to h whatever y is, as JUCE's own button shape does.
    g.setGradientFill (juce::ColourGradient::vertical (base.brighter (0.2f), 0.0f, base.darker (0.25f), h));
    g.fillPath (outline);

    // Highlight alpha scales with brightness squared: an opaque white base gives 0.4, and darker
    // bases fade it. The transform moves it down 1 pixel and squeezes it to (h − 1.6) / h, guarded
    // against zero height.
    g.setColour (juce::Colours::white.withAlpha (0.4f * alpha * brightness * brightness));
    g.strokePath (outline, juce::PathStrokeType (1.0f),
                  juce::AffineTransform::translation (0.0f, 1.0f).scaled (1.0f, h > 0.0f ? (h - 1.6f) / h : 1.0f));

    g.setColour (juce::Colours::black.withAlpha (0.4f * alpha));
    g.strokePath (outline, juce::PathStrokeType (1.0f));
}
