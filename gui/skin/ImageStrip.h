#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

class Skin;

/** A film strip: one image holding a control's frames stacked top to bottom. Frame i is
    (0, i * frame height, frame width, frame height); rows left over below the last frame are
    never shown. The image is shared with the skin's cache, so a strip outlives its skin. */
class ImageStrip
{
public:
    ImageStrip() = default;

    /** The image the element's attribute names, with the frame count its name gives. */
    ImageStrip (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute);

    virtual ~ImageStrip() = default;

    ImageStrip (const ImageStrip&) = default;
    ImageStrip& operator= (const ImageStrip&) = default;

    /** The number after the last "_" of the name without its folders ("/" or "\") and
        extension; 1 when the name does not end in such a number or it is below 1. */
    [[nodiscard]] static int frameCountFromName (const juce::String& name);

    /** Takes the image cut into count frames (never more frames than the image has rows);
        a null image or a count below 1 empties the strip. False when nothing changed. */
    bool setImage (const juce::Image& newImage, int count);

    [[nodiscard]] bool hasImage() const noexcept             { return image.isValid(); }
    [[nodiscard]] const juce::Image& getImage() const noexcept { return image; }
    [[nodiscard]] int getFrameWidth() const noexcept         { return frameWidth; }
    [[nodiscard]] int getFrameHeight() const noexcept        { return frameHeight; }
    [[nodiscard]] int getNumFrames() const noexcept          { return numFrames; }

    /** Frame i's area of the image; i is clamped to the frames there are. */
    [[nodiscard]] juce::Rectangle<int> getFrameArea (int frame) const noexcept;

private:
    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;
    int numFrames = 0;
};
