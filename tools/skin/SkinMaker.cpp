/*
 * Renders a skin's control images from an XML layout and packs them, with description documents
 * and copied resource files, into a signed package. buildPackage calls buildEntries, which writes
 * the package description first, then each Description document, then every element under Images
 * drawn by drawImage and encoded as PNG, then each Resource file, refusing empty or repeated entry
 * names. Every drawer turns one element into a vertical strip of equally sized frames through
 * drawStrip, frame i showing the control at proportionOf (i, n). scaleLayout resizes a layout
 * before drawing, and meterScaleMarks places a meter's printed scale on the same rows as the
 * meter's bar.
 */
#include "tools/skin/SkinMaker.h"

#include "effect/MeterLaw.h"
#include "framework/content/PackageArchive.h"
#include "framework/core/SafeXml.h"
#include "gui/EmbeddedFonts.h"

namespace SkinMaker
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // A meter's bar lies this far inside its frame; the printed scale measures from the bar.
    constexpr float meterInset = 1.0f;

    // Arcs of knobs run from seven o'clock to five o'clock.
    constexpr float knobStartAngle = -0.75f * pi;
    constexpr float knobEndAngle = 0.75f * pi;

    // Reads the attribute as a 32-bit hex ARGB value, so alpha comes first: "ff3a8edb" is opaque,
    // while a six-digit value such as "3a8edb" has alpha 0 and draws nothing. The fallback is used
    // only when the attribute is absent.
    juce::Colour colourAttribute (const juce::XmlElement& e, const char* name, juce::uint32 fallback)
    {
        return e.hasAttribute (name) ? juce::Colour ((juce::uint32) e.getStringAttribute (name).getHexValue32())
                                     : juce::Colour (fallback);
    }

    /** Frame i's place in [0, 1]; a one-frame strip sits at 0. */
    float proportionOf (int frame, int numFrames)
    {
        // For 5 frames, frame 2 gives 2 / 4 = 0.5; with more than one frame the first is always 0
        // and the last 1.
        return numFrames > 1 ? (float) frame / (float) (numFrames - 1) : 0.0f;
    }

    // The height attribute overrides the caller's default; font="brand" picks the brand typeface,
    // otherwise text is bold unless bold is set false. Kerning is applied only when given.
    juce::Font fontOf (const juce::XmlElement& e, float defaultHeight)
    {
        const auto height = (float) e.getDoubleAttribute ("height", defaultHeight);
        auto font = e.getStringAttribute ("font") == "brand" ? juce::Font (EmbeddedFonts::getBrandTypeface()).withHeight (height)
                  : e.getBoolAttribute ("bold", true)        ? EmbeddedFonts::bold (height)
                                                             : EmbeddedFonts::regular (height);

        if (e.hasAttribute ("kerning"))
            font.setExtraKerningFactor ((float) e.getDoubleAttribute ("kerning"));

        return font;
    }

    // Only "left" and "right" are recognised; any other value, or none, centres the text.
    juce::Justification justificationOf (const juce::XmlElement& e)
    {
        const auto name = e.getStringAttribute ("justification", "centred");
        return name == "left" ? juce::Justification::centredLeft
             : name == "right" ? juce::Justification::centredRight
             : juce::Justification::centred;
    }

    // Width, height and frame count of a strip; the default, all zero, is the invalid size that
    // drawStrip turns into an empty image.
    struct StripSize
    {
        int width = 0, height = 0, frames = 0;
        [[nodiscard]] bool isValid() const { return width > 0 && height > 0 && frames > 0; }
    };

    // Caps on what a layout can ask for: each side at most 4096 pixels, at most 1024 frames, and
    // the stacked strip at most 65536 rows tall.
    constexpr int maxSide = 4096;
    constexpr int maxFrames = 1024;

    // "w" and "h" fall back to "size", and a missing "size" gives 0 and so an invalid strip.
    // Example: h 64 with 1024 frames gives 65536 rows and passes, while h 65 with 1024 frames
    // gives 66560 and returns the invalid size. The product is taken in 64 bits so it cannot
    // overflow int.
    StripSize stripSizeOf (const juce::XmlElement& e)
    {
        const auto size = e.getIntAttribute ("size");
        StripSize s { e.getIntAttribute ("w", size), e.getIntAttribute ("h", size), e.getIntAttribute ("frames", 1) };

        if (s.width > maxSide || s.height > maxSide || s.frames > maxFrames || (juce::int64) s.height * s.frames > 65536)
            return {};

        return s;
    }

    /** An image of the strip's frames, each drawn by the function into its own area. */
    template <typename DrawFrame>
    juce::Image drawStrip (const StripSize& size, DrawFrame&& drawFrame)
    {
        if (! size.isValid())
            return {};

        // Frames are stacked top to bottom in a transparent ARGB image, frame i occupying rows i *
        // height up to (i + 1) * height - 1.
        juce::Image image (juce::Image::ARGB, size.width, size.height * size.frames, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        for (int i = 0; i < size.frames; ++i)
        {
            // Saving the state per frame undoes the clip and origin before the next frame; the
            // clip keeps a drawer that strays outside its area from painting into a neighbouring
            // frame, and the origin lets every drawer use local coordinates starting at 0, 0.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, i * size.height, size.width, size.height);
            g.setOrigin (0, i * size.height);
            drawFrame (g, juce::Rectangle<float> (0.0f, 0.0f, (float) size.width, (float) size.height), i, size.frames);
        }

        return image;
    }

    // Text colour defaults to the caller's colour and font height to 60 per cent of the area; the
    // text is fitted onto a single line.
    void drawCaptionText (juce::Graphics& g, const juce::XmlElement& e, juce::Rectangle<float> area, juce::uint32 defaultColour,
                          const juce::String& text)
    {
        g.setColour (colourAttribute (e, "textColour", defaultColour));
        g.setFont (fontOf (e, area.getHeight() * 0.6f));
        g.drawFittedText (text, area.toNearestInt(), justificationOf (e), 1, 1.0f);
    }

    // Takes its text from "text", falling back to "caption", so Caption elements and background
    // children can use either.
    void drawCaptionText (juce::Graphics& g, const juce::XmlElement& e, juce::Rectangle<float> area, juce::uint32 defaultColour)
    {
        drawCaptionText (g, e, area, defaultColour, e.getStringAttribute ("text", e.getStringAttribute ("caption")));
    }

    // Draws the full track arc, then the value arc between arcStart and the frame's angle, then
    // the shaded body and a pointer at that angle. Angles are radians clockwise from twelve
    // o'clock. Example for a bipolar knob in three frames: frame 0 lights from -0.75 pi up to 0,
    // frame 1 points straight up and lights nothing, frame 2 lights from 0 to 0.75 pi.
    juce::Image drawKnob (const juce::XmlElement& e)
    {
        const auto colour = colourAttribute (e, "colour", 0xff3a8edb);
        const auto track = colourAttribute (e, "track", 0xff1c1f22);
        const auto body = colourAttribute (e, "body", 0xff4a4f55);
        const auto pointer = colourAttribute (e, "pointer", 0xffffffff);
        // A bipolar knob lights its arc from the top, where its range has its middle.
        const auto arcStart = e.getBoolAttribute ("bipolar") ? 0.0f : knobStartAngle;

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            const auto side = juce::jmin (area.getWidth(), area.getHeight());
            const auto square = area.withSizeKeepingCentre (side, side);
            const auto radius = side * 0.5f;
            // The stroke is at least 2 pixels; the arc radius keeps half the stroke plus one pixel
            // inside the square so the rounded ends stay within the frame.
            const auto thickness = juce::jmax (2.0f, radius * 0.12f);
            const auto arcRadius = radius - thickness * 0.5f - 1.0f;
            const auto angle = knobStartAngle + proportionOf (i, n) * (knobEndAngle - knobStartAngle);
            const auto centre = square.getCentre();
            const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, knobStartAngle, knobEndAngle, true);
            g.setColour (track);
            g.strokePath (arc, stroke);

            // A value arc of almost zero length is skipped, which leaves only the unlit track on
            // the frame whose angle sits at arcStart.
            if (std::abs (angle - arcStart) > 1.0e-3f)
            {
                juce::Path value;
                value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f,
                                     juce::jmin (arcStart, angle), juce::jmax (arcStart, angle), true);
                g.setColour (colour);
                g.strokePath (value, stroke);
            }

            // The body sits on a soft shadow, lit from above.
            const auto bodyArea = square.reduced (thickness * 2.2f);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillEllipse (bodyArea.translated (0.0f, radius * 0.06f).expanded (radius * 0.04f));
            g.setGradientFill (juce::ColourGradient (body.brighter (0.35f), bodyArea.getCentreX(), bodyArea.getY(),
                                                     body.darker (0.45f), bodyArea.getCentreX(), bodyArea.getBottom(), false));
            g.fillEllipse (bodyArea);
            g.setColour (body.brighter (0.6f).withAlpha (0.5f));
            g.drawEllipse (bodyArea.reduced (0.5f), juce::jmax (1.0f, radius * 0.03f));

            // The pointer runs from 35 to 100 per cent of its length out from the centre, leaving
            // the middle of the body plain.
            const auto pointerLength = bodyArea.getWidth() * 0.42f;
            const auto tip = centre.getPointOnCircumference (pointerLength, angle);
            g.setColour (pointer);
            g.drawLine ({ centre.getPointOnCircumference (pointerLength * 0.35f, angle), tip }, juce::jmax (1.5f, radius * 0.09f));
        });
    }

    /** A small picture for a button, drawn in the area in one colour. The padlock closes on lit frames. */
    void drawIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, bool lit)
    {
        // Icons are sized to the largest centred square in the area and use the colour already set
        // on the graphics; a name not listed here draws nothing.
        const auto s = juce::jmin (area.getWidth(), area.getHeight());
        const auto box = area.withSizeKeepingCentre (s, s);
        const auto line = juce::jmax (1.2f, s * 0.11f);
        juce::Path p;

        if (name == "left" || name == "right")
        {
            const auto sign = name == "left" ? -1.0f : 1.0f;
            const auto c = box.getCentre();
            p.addTriangle (c.x + sign * s * 0.28f, c.y, c.x - sign * s * 0.2f, c.y - s * 0.32f, c.x - sign * s * 0.2f, c.y + s * 0.32f);
            g.fillPath (p);
        }
        else if (name == "menu")
        {
            for (int row = 0; row < 3; ++row)
                g.fillRoundedRectangle (box.getX() + s * 0.15f, box.getY() + s * (0.2f + 0.25f * (float) row), s * 0.7f, line, line * 0.5f);
        }
        else if (name == "save")
        {
            const auto body = box.reduced (s * 0.16f);
            g.drawRoundedRectangle (body, s * 0.06f, line);
            g.fillRect (body.withTrimmedLeft (s * 0.16f).withTrimmedRight (s * 0.16f).withHeight (s * 0.24f));
            g.fillRect (body.withTrimmedLeft (s * 0.12f).withTrimmedRight (s * 0.12f).withTrimmedTop (body.getHeight() * 0.6f).reduced (0.0f, line));
        }
        else if (name == "padlock")
        {
            const auto body = juce::Rectangle<float> (box.getX() + s * 0.22f, box.getY() + s * 0.45f, s * 0.56f, s * 0.42f);
            g.fillRoundedRectangle (body, s * 0.06f);
            const auto r = s * 0.17f;
            // Unlit, the shackle moves right and its right leg stops above the body at 0.36 of the
            // square, so it reads as open; lit, it is centred and both legs meet the body.
            const auto cx = lit ? body.getCentreX() : body.getCentreX() + s * 0.2f;
            p.startNewSubPath (cx - r, body.getY());
            p.lineTo (cx - r, box.getY() + s * 0.3f);
            p.addCentredArc (cx, box.getY() + s * 0.3f, r, r, 0.0f, -0.5f * pi, 0.5f * pi, false);
            p.lineTo (cx + r, lit ? body.getY() : box.getY() + s * 0.36f);
            g.strokePath (p, juce::PathStrokeType (line));
        }
        else if (name == "link")
        {
            const auto w = s * 0.42f, h = s * 0.26f;
            const auto c = box.getCentre();
            g.drawRoundedRectangle ({ c.x - w * 0.9f, c.y - h * 0.5f, w, h }, h * 0.5f, line);
            g.drawRoundedRectangle ({ c.x - w * 0.1f, c.y - h * 0.5f, w, h }, h * 0.5f, line);
        }
    }

    juce::Image drawButton (const juce::XmlElement& e)
    {
        const auto off = colourAttribute (e, "colour", 0xff4a4f55);
        const auto on = colourAttribute (e, "onColour", 0xffe08a2c);

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            // The frame's proportion blends the off colour into the on colour, so a two-frame
            // strip is off then on; the text colour and the padlock flip once the proportion
            // passes 0.5.
            const auto lit = proportionOf (i, n);
            const auto fill = off.interpolatedWith (on, lit);
            const auto box = area.reduced (1.0f);
            g.setGradientFill (juce::ColourGradient (fill.brighter (0.2f), box.getTopLeft(), fill.darker (0.3f), box.getBottomLeft(), false));
            g.fillRoundedRectangle (box, 4.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRoundedRectangle (box, 4.0f, 1.0f);

            const auto text = lit > 0.5f ? colourAttribute (e, "onTextColour", 0xff000000) : colourAttribute (e, "textColour", 0xffe6e6e6);
            auto content = box;

            if (e.hasAttribute ("icon"))
            {
                g.setColour (text);
                auto iconArea = content;

                // With a caption the icon takes a square at the left after a gap of a quarter of
                // the height, and the caption gets what is left; without one the icon is centred
                // in the whole button.
                if (e.hasAttribute ("caption"))
                {
                    content.removeFromLeft (content.getHeight() * 0.25f);
                    iconArea = content.removeFromLeft (content.getHeight());
                }

                drawIcon (g, e.getStringAttribute ("icon"), iconArea, lit > 0.5f);
            }

            if (e.hasAttribute ("caption"))
            {
                g.setColour (text);
                g.setFont (fontOf (e, box.getHeight() * 0.6f));
                g.drawFittedText (e.getStringAttribute ("caption"), content.toNearestInt(), justificationOf (e), 1, 1.0f);
            }
        });
    }

    juce::Image drawSwitch (const juce::XmlElement& e)
    {
        const auto slot = colourAttribute (e, "track", 0xff1c1f22);
        const auto lever = colourAttribute (e, "colour", 0xffd0d4d8);

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            // Orientation follows the frame's shape, and the box is split into one cell per frame,
            // so frame i shows the lever in cell i.
            const bool vertical = area.getHeight() >= area.getWidth();
            const auto box = area.reduced (1.0f);
            g.setColour (slot);
            g.fillRoundedRectangle (box, 3.0f);

            const auto steps = (float) juce::jmax (1, n);
            const auto cellOf = [&] (int index)
            {
                return vertical ? box.withHeight (box.getHeight() / steps).withY (box.getY() + box.getHeight() / steps * (float) index)
                                : box.withWidth (box.getWidth() / steps).withX (box.getX() + box.getWidth() / steps * (float) index);
            };

            g.setColour (lever);
            g.fillRoundedRectangle (cellOf (i).reduced (2.0f), 2.0f);

            // Labelled segments name every position; the chosen one is drawn on the lever.
            const auto labels = juce::StringArray::fromTokens (e.getStringAttribute ("labels"), ";", {});

            // Labels beyond the frame count are ignored and cells without a label stay blank; the
            // label on the lever uses the on-text colour.
            for (int cell = 0; cell < juce::jmin (n, labels.size()); ++cell)
            {
                g.setColour (cell == i ? colourAttribute (e, "onTextColour", 0xff000000) : colourAttribute (e, "textColour", 0xffb8bcc2));
                g.setFont (fontOf (e, box.getHeight() * 0.5f));
                g.drawFittedText (labels[cell], cellOf (cell).reduced (1.0f).toNearestInt(), juce::Justification::centred, 1, 0.8f);
            }
        });
    }

    juce::Image drawSlider (const juce::XmlElement& e)
    {
        const auto track = colourAttribute (e, "track", 0xff1c1f22);
        const auto thumb = colourAttribute (e, "colour", 0xffd0d4d8);
        const bool vertical = e.getBoolAttribute ("vertical", true);

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            // The track is shortened by the thumb's size so the thumb's travel stays inside the
            // frame. Example, vertical, 20 by 100: the thumb is 10 tall and y = 90 * (1 - p), so
            // the first frame puts it at the bottom, y 90, and the last at the top, y 0.
            const auto p = proportionOf (i, n);
            const auto thumbSize = juce::jmin (area.getWidth(), area.getHeight()) * (vertical ? 0.5f : 0.5f);
            g.setColour (track);

            if (vertical)
            {
                g.fillRoundedRectangle (area.withSizeKeepingCentre (4.0f, area.getHeight() - thumbSize), 2.0f);
                const auto y = (area.getHeight() - thumbSize) * (1.0f - p);
                g.setColour (thumb);
                g.fillRoundedRectangle ({ 1.0f, y, area.getWidth() - 2.0f, thumbSize }, 3.0f);
            }
            else
            {
                g.fillRoundedRectangle (area.withSizeKeepingCentre (area.getWidth() - thumbSize, 4.0f), 2.0f);
                const auto x = (area.getWidth() - thumbSize) * p;
                g.setColour (thumb);
                g.fillRoundedRectangle ({ x, 1.0f, thumbSize, area.getHeight() - 2.0f }, 3.0f);
            }
        });
    }

    juce::Image drawMeter (const juce::XmlElement& e)
    {
        const auto low = colourAttribute (e, "colour", 0xff3ccf5a);
        const auto high = colourAttribute (e, "peakColour", 0xffe0412c);
        const auto unlit = colourAttribute (e, "track", 0xff1c1f22);
        // A negative count is treated as 0, which selects the continuous bar below instead of
        // segments.
        const auto segments = juce::jmax (0, e.getIntAttribute ("segments", 12));

        if (segments == 0)
            return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
            {
                const auto bar = area.reduced (meterInset);
                g.setColour (unlit);
                g.fillRect (bar);

                // The gradient runs from the peak colour at the bar's top to the low colour at its
                // bottom, with their midpoint colour 30 per cent of the way down; filling from the
                // bottom by the frame's proportion shows only the lower, low-coloured part at low
                // levels.
                juce::ColourGradient gradient (high, 0.0f, bar.getY(), low, 0.0f, bar.getBottom(), false);
                gradient.addColour (0.3, low.interpolatedWith (high, 0.5f));
                g.setGradientFill (gradient);
                g.fillRect (bar.withTrimmedTop (bar.getHeight() * (1.0f - proportionOf (i, n))));
            });

        // A segment lights when its top edge, (s + 1) / segments, is at or below the frame's
        // level; the small tolerance keeps rounding from dropping a segment that meets the level
        // exactly. Example with 12 segments and 13 frames: frame 6 has level 0.5, so segments 0 to
        // 5 light, and each frame lights one segment more than the one before. Lit segments shade
        // from low toward high by height.
        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            const auto level = proportionOf (i, n);
            const auto segmentHeight = area.getHeight() / (float) segments;

            for (int s = 0; s < segments; ++s)
            {
                const auto position = (float) (s + 1) / (float) segments;
                const auto y = area.getBottom() - segmentHeight * (float) (s + 1);
                g.setColour (position <= level + 1.0e-4f ? low.interpolatedWith (high, position) : unlit);
                // Each segment is inset by one pixel on every side, leaving a two-pixel gap
                // between neighbouring segments.
                g.fillRect (juce::Rectangle<float> (area.getX() + 1.0f, y + 1.0f, area.getWidth() - 2.0f, segmentHeight - 2.0f));
            }
        });
    }

    // Fills each frame with its code colour, so a pixel read back from any frame decodes through
    // frameFromCodeColour to that frame's index.
    juce::Image drawFrameCodes (const juce::XmlElement& e)
    {
        return drawStrip (stripSizeOf (e), [] (juce::Graphics& g, juce::Rectangle<float>, int i, int)
        {
            g.fillAll (frameCodeColour (i));
        });
    }

    // A single frame of w by h, filled with "colour" only when it is given and otherwise left
    // transparent behind the text.
    juce::Image drawCaption (const juce::XmlElement& e)
    {
        StripSize size { e.getIntAttribute ("w"), e.getIntAttribute ("h"), 1 };

        return drawStrip (size, [&] (juce::Graphics& g, juce::Rectangle<float> area, int, int)
        {
            if (e.hasAttribute ("colour"))
                g.fillAll (colourAttribute (e, "colour", 0));

            drawCaptionText (g, e, area, 0xffe6e6e6);
        });
    }

    // The background is flat or a vertical gradient from slightly lighter to slightly darker, and
    // children are then painted over it in document order, so later children cover earlier ones.
    juce::Image drawBackground (const juce::XmlElement& e)
    {
        StripSize size { e.getIntAttribute ("w"), e.getIntAttribute ("h"), 1 };
        const auto colour = colourAttribute (e, "colour", 0xff2b2f33);

        return drawStrip (size, [&] (juce::Graphics& g, juce::Rectangle<float> area, int, int)
        {
            // A flat background lies seamlessly on a box of the same colour, as nested panels do.
            if (e.getBoolAttribute ("flat"))
                g.setColour (colour);
            else
                g.setGradientFill (juce::ColourGradient (colour.brighter (0.1f), 0.0f, 0.0f, colour.darker (0.2f), 0.0f, area.getHeight(), false));

            g.fillAll();

            for (const auto* child : e.getChildIterator())
            {
                // Every child kind reads the same x, y, w and h box; tags other than those handled
                // below are skipped.
                const juce::Rectangle<float> box ((float) child->getIntAttribute ("x"), (float) child->getIntAttribute ("y"),
                                                  (float) child->getIntAttribute ("w"), (float) child->getIntAttribute ("h"));

                const auto corner = (float) child->getDoubleAttribute ("corner", 4.0);

                if (child->hasTagName ("Box"))
                {
                    const auto fill = colourAttribute (*child, "colour", 0xff404448);

                    // A bottomColour turns the box's fill into a vertical gradient from colour at
                    // its top to bottomColour at its bottom.
                    if (child->hasAttribute ("bottomColour"))
                        g.setGradientFill (juce::ColourGradient (fill, 0.0f, box.getY(), colourAttribute (*child, "bottomColour", 0),
                                                                 0.0f, box.getBottom(), false));
                    else
                        g.setColour (fill);

                    g.fillRoundedRectangle (box, corner);

                    if (child->hasAttribute ("borderColour"))
                    {
                        g.setColour (colourAttribute (*child, "borderColour", 0));
                        // The border's rectangle is inset by half a pixel so a one-pixel line
                        // falls on whole pixel rows and columns inside the box.
                        g.drawRoundedRectangle (box.reduced (0.5f), corner, (float) child->getDoubleAttribute ("line", 1.0));
                    }
                }
                else if (child->hasTagName ("Line"))
                {
                    g.setColour (colourAttribute (*child, "colour", 0xff101214));
                    g.fillRect (box);
                }
                else if (child->hasTagName ("Icon"))
                {
                    g.setColour (colourAttribute (*child, "colour", 0xffe6e6e6));
                    drawIcon (g, child->getStringAttribute ("icon"), box, child->getBoolAttribute ("lit", true));
                }
                else if (child->hasTagName ("Caption"))
                {
                    drawCaptionText (g, *child, box, 0xffe6e6e6);
                }
                else if (child->hasTagName ("MeterScale"))
                {
                    // Uses the same marks as meterScaleMarks, so the printed scale lines up with a
                    // Meter drawn at the same y and h.
                    for (const auto& mark : meterScaleMarks (*child))
                    {
                        g.setColour (colourAttribute (*child, "colour", 0xffe6e6e6));
                        g.fillRect (mark.tick);
                        drawCaptionText (g, *child, mark.textArea.toFloat(), 0xffe6e6e6, mark.text);
                    }
                }
            }
        });
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        // The UTF-8 bytes of the text, without a terminating null.
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** A UUID made from the text, so the same skin gets the same description id every time. */
    juce::String stableId (const juce::String& text)
    {
        // The 32 hex digits of the MD5 digest are grouped 8-4-4-4-12 in the UUID style; the same
        // text always gives the same id.
        const auto digest = juce::MD5 (text.toUTF8()).toHexString();
        return digest.substring (0, 8) + "-" + digest.substring (8, 12) + "-" + digest.substring (12, 16) + "-"
             + digest.substring (16, 20) + "-" + digest.substring (20, 32);
    }
}

// Encodes the frame index in an opaque colour: red holds the low byte, green the next byte, and
// blue is the fixed marker 0x5a. Example: frame 300 gives red 44 and green 1. Indices above 65535
// lose their higher bits.
juce::Colour frameCodeColour (int frame)
{
    return juce::Colour ((juce::uint8) (frame & 0xff), (juce::uint8) ((frame >> 8) & 0xff), (juce::uint8) 0x5a);
}

int frameFromCodeColour (juce::Colour pixel)
{
    // Anything not fully opaque or without the blue marker is not a code and yields -1; otherwise
    // red and green reassemble the index, 44 | (1 << 8) = 300 in the example.
    if (pixel.getAlpha() != 0xff || pixel.getBlue() != 0x5a)
        return -1;

    return pixel.getRed() | (pixel.getGreen() << 8);
}

// Works in the same inset bar as drawMeter: the bar's top is y plus the inset and its height is h
// minus twice the inset, and each mark, given in decibels, is placed at top + barHeight * (1 -
// proportion). Example: y 10 and h 102 give top 11 and height 100; a proportion of 0.25 lands at
// row 86, and a one-pixel tick starts at round (85.5) = 86.
std::vector<MeterMark> meterScaleMarks (const juce::XmlElement& scale)
{
    const auto x = (float) scale.getIntAttribute ("x");
    const auto top = (float) scale.getIntAttribute ("y") + meterInset;
    const auto barHeight = (float) scale.getIntAttribute ("h") - 2.0f * meterInset;
    const auto tickLength = (float) scale.getIntAttribute ("tick");
    const auto line = (float) scale.getDoubleAttribute ("line", 1.0);
    const auto textHeight = (float) scale.getDoubleAttribute ("height", 9.0);
    // A clear gap, so that a tick never reads as a minus sign of its text.
    const auto textLeft = juce::roundToInt (x + tickLength + textHeight * 0.4f);
    // Text boxes end at the scale's right edge; with x 0, tick 4 and height 9 the text starts at
    // round (0 + 4 + 3.6) = 8.
    const auto textRight = scale.getIntAttribute ("x") + scale.getIntAttribute ("w");

    std::vector<MeterMark> marks;

    for (const auto& text : juce::StringArray::fromTokens (scale.getStringAttribute ("marks"), ";", {}))
    {
        const auto proportion = (float) MeterLaw::proportionOfDecibels (text.getDoubleValue());
        const auto level = top + barHeight * (1.0f - proportion);
        // Whole rows, so that the tick is sharp at every size.
        const auto tickTop = std::round (level - line * 0.5f);
        // The text box is twice the text height and centred vertically on the level, so the
        // label's middle lines up with its tick.
        const auto textTop = juce::roundToInt (level - textHeight);

        // A tick is at least one row tall however thin the line.
        marks.push_back ({ text, { x, tickTop, tickLength, std::max (1.0f, std::round (line)) },
                           { textLeft, textTop, textRight - textLeft, juce::roundToInt (2.0f * textHeight) } });
    }

    return marks;
}

// Returns a copy of the layout with positions and sizes multiplied by scale; at exactly 1 the copy
// is returned untouched. The recursive lambda takes itself as a parameter so it can walk every
// descendant element.
std::unique_ptr<juce::XmlElement> scaleLayout (const juce::XmlElement& layout, double scale)
{
    auto scaled = std::make_unique<juce::XmlElement> (layout);

    const auto scaleElement = [scale] (juce::XmlElement& e, auto& self) -> void
    {
        const auto edge = [scale] (double position) { return juce::roundToInt (position * scale); };

        // A size is the distance between two scaled edges, so boxes that touch keep touching.
        const auto scaleSpan = [&] (const char* start, const char* length)
        {
            if (! e.hasAttribute (length))
                return;

            const auto from = e.getDoubleAttribute (start);
            e.setAttribute (length, edge (from + e.getDoubleAttribute (length)) - edge (from));
        };

        // Spans must be scaled before x and y are overwritten, because scaleSpan reads the
        // unscaled start. Example at 1.3: x 1 and w 3 become edges round (1.3) = 1 and round (5.2)
        // = 5, so w is 4, and a neighbour starting at 4 begins at 5, still touching.
        scaleSpan ("x", "w");
        scaleSpan ("y", "h");

        for (const auto* name : { "x", "y" })
            if (e.hasAttribute (name))
                e.setAttribute (name, edge (e.getDoubleAttribute (name)));

        // These lengths are rounded to whole pixels like positions.
        for (const auto* name : { "size", "thumb", "tick" })
            if (e.hasAttribute (name))
                e.setAttribute (name, edge (e.getDoubleAttribute (name)));

        // Font heights, corner radii and line widths stay fractional.
        for (const auto* name : { "height", "corner", "line" })
            if (e.hasAttribute (name))
                e.setAttribute (name, e.getDoubleAttribute (name) * scale);

        for (auto* child : e.getChildIterator())
            self (*child, self);
    };

    if (scale != 1.0)
        scaleElement (*scaled, scaleElement);

    return scaled;
}

// Picks the drawer by tag name; an unknown tag gives an invalid image, which buildEntries reports
// as an error.
juce::Image drawImage (const juce::XmlElement& element)
{
    using Draw = juce::Image (*) (const juce::XmlElement&);

    static const std::pair<const char*, Draw> drawers[] = {
        { "Knob", drawKnob },         { "Button", drawButton },   { "Switch", drawSwitch },
        { "Slider", drawSlider },     { "Meter", drawMeter },     { "Caption", drawCaption },
        { "Background", drawBackground }, { "Frames", drawFrameCodes },
    };

    for (const auto& [tag, draw] : drawers)
        if (element.hasTagName (tag))
            return draw (element);

    return {};
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    // The stream writes straight into bytes; flushing before the return makes sure the block holds
    // the written PNG.
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return bytes;
}

// Collects the package's entries in order: the package description, each Description document,
// each drawn image, then each copied Resource. On the first failure it sets error and returns
// nothing, so a caller never gets a partial list.
std::optional<std::vector<PackageWriter::Entry>>
    buildEntries (const juce::XmlElement& layout, const juce::File& baseFolder, juce::String& error)
{
    if (! layout.hasTagName ("SkinLayout"))
    {
        error = "the layout's root is not \"SkinLayout\"";
        return std::nullopt;
    }

    const auto skinName = layout.getStringAttribute ("name", "Skin");

    juce::XmlElement desc ("PackageDescription");
    desc.setAttribute ("product", layout.getStringAttribute ("product"));
    desc.setAttribute ("type", "Skin");
    desc.setAttribute ("name", skinName);
    desc.setAttribute ("revision", layout.getIntAttribute ("revision"));
    desc.setAttribute ("author", layout.getStringAttribute ("author"));
    desc.setAttribute ("organization", layout.getStringAttribute ("organization"));

    std::vector<PackageWriter::Entry> entries;
    // The description entry is pushed first, so no later entry may reuse its name.
    entries.push_back ({ PackageArchive::descriptionEntryName, bytesOf (SafeXml::toText (desc)) });

    const auto hasEntry = [&entries] (const juce::String& name)
    {
        return std::any_of (entries.begin(), entries.end(), [&name] (const auto& e) { return e.name == name; });
    };

    const auto addEntry = [&] (const juce::String& name, juce::MemoryBlock data)
    {
        // An empty or already used name fails the whole build, since this check runs before every
        // push.
        if (name.isEmpty() || hasEntry (name))
        {
            error = "missing or repeated entry name: \"" + name + "\"";
            return false;
        }

        entries.push_back ({ name, std::move (data) });
        return true;
    };

    for (const auto* description : layout.getChildWithTagNameIterator ("Description"))
    {
        const auto* root = description->getFirstChildElement();

        if (root == nullptr)
        {
            error = "a description without its document";
            return std::nullopt;
        }

        // Works on a copy of the description's first child, leaving the layout unchanged.
        juce::XmlElement document (*root);
        const auto entryName = description->getStringAttribute ("entry");

        // A layout may set these itself, for instance to write a description of another version.
        if (! document.hasAttribute ("gui_ver"))
            document.setAttribute ("gui_ver", "01.01.01");
        // The default id hashes the skin name and entry name, so rebuilding the same skin keeps
        // the id, while entries with different names get different ids.
        if (! document.hasAttribute ("id"))
            document.setAttribute ("id", stableId (skinName + "/" + entryName));
        if (! document.hasAttribute ("application"))
            document.setAttribute ("application", layout.getStringAttribute ("product"));

        if (! addEntry (entryName, bytesOf (SafeXml::toText (document))))
            return std::nullopt;
    }

    if (const auto* images = layout.getChildByName ("Images"))
    {
        for (const auto* element : images->getChildIterator())
        {
            const auto name = element->getStringAttribute ("resource");
            // The element's resource attribute names its entry; the image is drawn before that
            // name is checked.
            const auto image = drawImage (*element);

            if (! image.isValid())
            {
                error = "cannot draw <" + element->getTagName() + "> \"" + name + "\": unknown element or bad size";
                return std::nullopt;
            }

            if (! addEntry (name, encodePng (image)))
                return std::nullopt;
        }
    }

    for (const auto* resource : layout.getChildWithTagNameIterator ("Resource"))
    {
        // Resource paths are resolved against baseFolder, and the file's bytes are stored
        // unchanged.
        const auto file = baseFolder.getChildFile (resource->getStringAttribute ("file"));
        juce::MemoryBlock data;

        if (! file.existsAsFile() || ! file.loadFileAsData (data))
        {
            error = "cannot read " + file.getFullPathName();
            return std::nullopt;
        }

        if (! addEntry (resource->getStringAttribute ("entry"), std::move (data)))
            return std::nullopt;
    }

    return entries;
}

std::optional<juce::MemoryBlock> buildPackage (const juce::XmlElement& layout, const juce::File& baseFolder,
                                               const juce::RSAKey& privateKey, juce::String& error)
{
    // Entries must be complete before the archive is created; the signature is made over the whole
    // archive content, and the package is built from content and signature together.
    const auto entries = buildEntries (layout, baseFolder, error);

    if (! entries.has_value())
        return std::nullopt;

    const auto content = PackageWriter::createArchive (*entries, 9);
    const auto hash = PackageWriter::sign (content, privateKey);

    // An empty signature is taken to mean the key could not sign, and no package is produced.
    if (hash.isEmpty())
    {
        error = "not a usable private key";
        return std::nullopt;
    }

    return PackageWriter::createPackage (content, hash);
}
}
