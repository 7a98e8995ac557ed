#pragma once

#include "gui/skin/AnimatedComponent.h"
#include "gui/skin/ImageStrip.h"

class Skin;

/** An AnimatedComponent whose frames come from a film strip: the base of the widgets that draw
    one strip. Subclasses size themselves in fitToStrip and repaint in frameChanged. */
class ImageStripComponent : public AnimatedComponent
{
public:
    ImageStripComponent() = default;
    ~ImageStripComponent() override = default;

    /** Clamps to [0, 1] and shows round ((frames - 1) * x), halves up; frame 0 without an image. */
    bool setFrameFromProportion (float proportion) override;
    /** Clamps to the strip's frames; true (after frameChanged) when the frame changed. */
    bool setFrame (int newFrame) override;
    [[nodiscard]] int getFrame() const override     { return frame; }
    [[nodiscard]] int getNumFrames() const override { return strip.getNumFrames(); }

    /** The strip changed; a widget takes the frame size here. */
    virtual void fitToStrip() {}
    /** The frame shown changed; a widget repaints here. */
    virtual void frameChanged() {}

    /** Loads the strip the element's "img" names. Calls fitToStrip when the strip changed and
        answers whether it now has an image; false without "img" or when nothing changed, and
        then the widget shows its placeholder icon. */
    bool loadStrip (const juce::ValueTree& element, Skin& skin);

    /** Takes a strip built elsewhere, as loadStrip does. */
    bool setStrip (const ImageStrip& newStrip);

    /** Draws the frame shown (the alternate one while blinking shows it) unscaled at (0, 0). */
    void drawFrame (juce::Graphics& g) const;

    [[nodiscard]] const ImageStrip& getStrip() const noexcept { return strip; }

private:
    ImageStrip strip;
    int frame = 0;
};

/** A widget that draws several strips, each named by one of its element's attributes. */
class ImageStrippable
{
public:
    virtual ~ImageStrippable() = default;

    /** Receives the strip built for one attribute; the widget copies what it keeps. */
    virtual void setImageStrip (const juce::Identifier& attribute, const ImageStrip& strip) = 0;

    /** Builds the strip the element's attribute names and passes it on; nothing when the
        element has no such attribute. */
    void loadStrip (Skin& skin, const juce::ValueTree& element, const juce::Identifier& attribute);
};
