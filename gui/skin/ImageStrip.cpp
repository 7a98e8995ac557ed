/*
 * Cuts a skin image into equal frames stacked top to bottom and reads the frame count from the
 * image's file name. setImage keeps the frame width, height and count in step with the image.
 */
#include "gui/skin/ImageStrip.h"

#include "framework/parameters/ValueParsing.h"
#include "gui/skin/Skin.h"

ImageStrip::ImageStrip (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute)
{
    const auto name = element.getProperty (attribute).toString();
    setImage (skin.getImage (name), frameCountFromName (name));
}

int ImageStrip::frameCountFromName (const juce::String& name)
{
    // Packages store folders with "/", older descriptions write "\": both separate folders.
    const auto fileName = name.substring (juce::jmax (name.lastIndexOfChar ('/'), name.lastIndexOfChar ('\\')) + 1);
    const auto dot = fileName.lastIndexOfChar ('.');
    // A dot at position 0 is no extension, so ".5" stays the whole base.
    const auto base = dot > 0 ? fileName.substring (0, dot) : fileName;

    if (base.isEmpty() || ! juce::CharacterFunctions::isDigit (base.getLastCharacter()))
        return 1;

    const auto underscore = base.lastIndexOfChar ('_');

    if (underscore < 0)
        return 1;

    // Example: "knobs\gain_64.png" gives 64; "gain_0.png" and "gain64.png" give 1.
    return juce::jmax (1, leadingInteger (base.substring (underscore + 1)));
}

bool ImageStrip::setImage (const juce::Image& newImage, int count)
{
    if (newImage.isValid() && count > 0)
    {
        // Example: an image 30 rows high with count 64 gives 30 one-row frames; 100 rows with 3
        // frames gives a height of 33, and the last row is never shown.
        count = juce::jmin (count, newImage.getHeight());

        if (newImage == image && count == numFrames)
            return false;

        image = newImage;
        numFrames = count;
        frameWidth = image.getWidth();
        frameHeight = image.getHeight() / numFrames;
        return true;
    }

    // An already empty strip reports no change; any other strip is reset to the empty default.
    if (! image.isValid() && numFrames == 0)
        return false;

    *this = ImageStrip();
    return true;
}

juce::Rectangle<int> ImageStrip::getFrameArea (int frame) const noexcept
{
    if (numFrames < 1)
        return {};

    return { 0, juce::jlimit (0, numFrames - 1, frame) * frameHeight, frameWidth, frameHeight };
}
