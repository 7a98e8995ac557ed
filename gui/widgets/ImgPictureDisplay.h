#pragma once

#include "gui/skin/AnimatedComponent.h"

class Skin;

/** One of several whole skin pictures, unscaled at the top-left corner; the pictures are its
    frames. Shows a grey box when none of them loaded. */
class ImgPictureDisplay : public juce::Component,
                          public AnimatedComponent
{
public:
    /** Reads "y", "x", "h", "w" and the "file" of every child of the "pictures" child; pictures
        the skin lacks are skipped. */
    ImgPictureDisplay (const juce::ValueTree& description, Skin& skin);

    void paint (juce::Graphics& g) override;

    /** Clamps into the pictures and repaints; false without pictures. */
    bool setFrame (int index) override;
    [[nodiscard]] int getFrame() const override     { return current; }
    [[nodiscard]] int getNumFrames() const override { return pictures.size(); }

private:
    juce::Array<juce::Image> pictures;
    int current = 0;
};
