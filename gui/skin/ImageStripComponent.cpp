/*
 * Keeps an AnimatedComponent's frame index within the strip it holds and draws that frame. Loading
 * goes through ImageStrip's constructor and setImage, and fitToStrip and frameChanged let
 * subclasses react to each step.
 */
#include "gui/skin/ImageStripComponent.h"

#include <cmath>

bool ImageStripComponent::setFrameFromProportion (float proportion)
{
    auto newFrame = 0;

    if (strip.hasImage())
    {
        const auto x = std::isnan (proportion) ? 0.0f : juce::jlimit (0.0f, 1.0f, proportion);
        // Unlike the base, this scales by frames - 1, so 1.0 reaches the last frame: 10 frames at
        // 0.5 give 4.5, which rounds to 5.
        newFrame = (int) std::floor ((float) (strip.getNumFrames() - 1) * x + 0.5f);
    }

    // The qualified call uses this class's setFrame even when a subclass overrides it.
    return ImageStripComponent::setFrame (newFrame);
}

bool ImageStripComponent::setFrame (int newFrame)
{
    // With no frames the range is [0, 0], so the frame becomes 0.
    newFrame = juce::jlimit (0, juce::jmax (0, strip.getNumFrames() - 1), newFrame);

    if (newFrame == frame)
        return false;

    frame = newFrame;
    frameChanged();
    return true;
}

bool ImageStripComponent::loadStrip (const juce::ValueTree& element, Skin& skin)
{
    static const juce::Identifier img ("img");

    if (! element.hasProperty (img))
        return false;

    return setStrip (ImageStrip (skin, element, img));
}

bool ImageStripComponent::setStrip (const ImageStrip& newStrip)
{
    // An unchanged strip returns before fitToStrip, so widgets are not refitted for nothing.
    if (! strip.setImage (newStrip.getImage(), newStrip.getNumFrames()))
        return false;

    fitToStrip();
    return strip.hasImage();
}

void ImageStripComponent::drawFrame (juce::Graphics& g) const
{
    if (! strip.hasImage())
        return;

    // While blinking shows the alternate frame, that frame is drawn instead of the current one.
    const auto shown = isShowingAlternate() ? getAlternateFrame() : frame;
    const auto area = strip.getFrameArea (shown);
    g.drawImage (strip.getImage(), 0, 0, area.getWidth(), area.getHeight(),
                 area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void ImageStrippable::loadStrip (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute)
{
    if (element.hasProperty (attribute))
        setImageStrip (attribute, ImageStrip (skin, element, attribute));
}
