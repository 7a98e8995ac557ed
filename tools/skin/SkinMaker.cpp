#include "tools/skin/SkinMaker.h"

#include "framework/content/PackageArchive.h"
#include "framework/core/SafeXml.h"
#include "gui/EmbeddedFonts.h"

namespace SkinMaker
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // Arcs of knobs run from seven o'clock to five o'clock.
    constexpr float knobStartAngle = -0.75f * pi;
    constexpr float knobEndAngle = 0.75f * pi;

    juce::Colour colourAttribute (const juce::XmlElement& e, const char* name, juce::uint32 fallback)
    {
        return e.hasAttribute (name) ? juce::Colour ((juce::uint32) e.getStringAttribute (name).getHexValue32())
                                     : juce::Colour (fallback);
    }

    /** Frame i's place in [0, 1]; a one-frame strip sits at 0. */
    float proportionOf (int frame, int numFrames)
    {
        return numFrames > 1 ? (float) frame / (float) (numFrames - 1) : 0.0f;
    }

    juce::Font fontOf (const juce::XmlElement& e, float defaultHeight)
    {
        const auto height = (float) e.getDoubleAttribute ("height", defaultHeight);
        return e.getBoolAttribute ("bold", true) ? EmbeddedFonts::bold (height) : EmbeddedFonts::regular (height);
    }

    juce::Justification justificationOf (const juce::XmlElement& e)
    {
        const auto name = e.getStringAttribute ("justification", "centred");
        return name == "left" ? juce::Justification::centredLeft
             : name == "right" ? juce::Justification::centredRight
             : juce::Justification::centred;
    }

    struct StripSize
    {
        int width = 0, height = 0, frames = 0;
        [[nodiscard]] bool isValid() const { return width > 0 && height > 0 && frames > 0; }
    };

    constexpr int maxSide = 4096;
    constexpr int maxFrames = 1024;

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

        juce::Image image (juce::Image::ARGB, size.width, size.height * size.frames, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        for (int i = 0; i < size.frames; ++i)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, i * size.height, size.width, size.height);
            g.setOrigin (0, i * size.height);
            drawFrame (g, juce::Rectangle<float> (0.0f, 0.0f, (float) size.width, (float) size.height), i, size.frames);
        }

        return image;
    }

    void drawCaptionText (juce::Graphics& g, const juce::XmlElement& e, juce::Rectangle<float> area, juce::uint32 defaultColour)
    {
        g.setColour (colourAttribute (e, "textColour", defaultColour));
        g.setFont (fontOf (e, area.getHeight() * 0.6f));
        g.drawFittedText (e.getStringAttribute ("text", e.getStringAttribute ("caption")), area.toNearestInt(),
                          justificationOf (e), 1, 1.0f);
    }

    juce::Image drawKnob (const juce::XmlElement& e)
    {
        const auto colour = colourAttribute (e, "colour", 0xff3a8edb);
        const auto track = colourAttribute (e, "track", 0xff1c1f22);
        const auto body = colourAttribute (e, "body", 0xff4a4f55);

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            const auto square = area.withSizeKeepingCentre (juce::jmin (area.getWidth(), area.getHeight()),
                                                            juce::jmin (area.getWidth(), area.getHeight()));
            const auto radius = square.getWidth() * 0.5f;
            const auto thickness = juce::jmax (2.0f, radius * 0.14f);
            const auto arcRadius = radius - thickness * 0.5f - 1.0f;
            const auto angle = knobStartAngle + proportionOf (i, n) * (knobEndAngle - knobStartAngle);
            const auto centre = square.getCentre();

            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, knobStartAngle, knobEndAngle, true);
            g.setColour (track);
            g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            juce::Path value;
            value.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, knobStartAngle, angle, true);
            g.setColour (colour);
            g.strokePath (value, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            const auto bodyArea = square.reduced (thickness * 2.0f);
            g.setGradientFill (juce::ColourGradient (body.brighter (0.3f), bodyArea.getTopLeft(),
                                                     body.darker (0.4f), bodyArea.getBottomRight(), false));
            g.fillEllipse (bodyArea);

            const auto pointerLength = bodyArea.getWidth() * 0.4f;
            const auto tip = centre.getPointOnCircumference (pointerLength, angle);
            g.setColour (juce::Colours::white);
            g.drawLine ({ centre.getPointOnCircumference (pointerLength * 0.3f, angle), tip }, juce::jmax (1.5f, radius * 0.08f));
        });
    }

    juce::Image drawButton (const juce::XmlElement& e)
    {
        const auto off = colourAttribute (e, "colour", 0xff4a4f55);
        const auto on = colourAttribute (e, "onColour", 0xffe08a2c);

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            const auto lit = proportionOf (i, n);
            const auto fill = off.interpolatedWith (on, lit);
            const auto box = area.reduced (1.0f);
            g.setGradientFill (juce::ColourGradient (fill.brighter (0.2f), box.getTopLeft(), fill.darker (0.3f), box.getBottomLeft(), false));
            g.fillRoundedRectangle (box, 4.0f);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRoundedRectangle (box, 4.0f, 1.0f);

            if (e.hasAttribute ("caption"))
                drawCaptionText (g, e, box, lit > 0.5f ? 0xff000000 : 0xffe6e6e6);
        });
    }

    juce::Image drawSwitch (const juce::XmlElement& e)
    {
        const auto slot = colourAttribute (e, "track", 0xff1c1f22);
        const auto lever = colourAttribute (e, "colour", 0xffd0d4d8);

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            const bool vertical = area.getHeight() >= area.getWidth();
            const auto box = area.reduced (1.0f);
            g.setColour (slot);
            g.fillRoundedRectangle (box, 3.0f);

            const auto steps = (float) juce::jmax (1, n);
            auto cell = vertical ? box.withHeight (box.getHeight() / steps).withY (box.getY() + box.getHeight() / steps * (float) i)
                                 : box.withWidth (box.getWidth() / steps).withX (box.getX() + box.getWidth() / steps * (float) i);
            g.setColour (lever);
            g.fillRoundedRectangle (cell.reduced (2.0f), 2.0f);
        });
    }

    juce::Image drawSlider (const juce::XmlElement& e)
    {
        const auto track = colourAttribute (e, "track", 0xff1c1f22);
        const auto thumb = colourAttribute (e, "colour", 0xffd0d4d8);
        const bool vertical = e.getBoolAttribute ("vertical", true);

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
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
        const auto segments = juce::jmax (1, e.getIntAttribute ("segments", 12));

        return drawStrip (stripSizeOf (e), [&] (juce::Graphics& g, juce::Rectangle<float> area, int i, int n)
        {
            const auto level = proportionOf (i, n);
            const auto segmentHeight = area.getHeight() / (float) segments;

            for (int s = 0; s < segments; ++s)
            {
                const auto position = (float) (s + 1) / (float) segments;
                const auto y = area.getBottom() - segmentHeight * (float) (s + 1);
                g.setColour (position <= level + 1.0e-4f ? low.interpolatedWith (high, position) : unlit);
                g.fillRect (juce::Rectangle<float> (area.getX() + 1.0f, y + 1.0f, area.getWidth() - 2.0f, segmentHeight - 2.0f));
            }
        });
    }

    juce::Image drawFrameCodes (const juce::XmlElement& e)
    {
        return drawStrip (stripSizeOf (e), [] (juce::Graphics& g, juce::Rectangle<float>, int i, int)
        {
            g.fillAll (frameCodeColour (i));
        });
    }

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

    juce::Image drawBackground (const juce::XmlElement& e)
    {
        StripSize size { e.getIntAttribute ("w"), e.getIntAttribute ("h"), 1 };
        const auto colour = colourAttribute (e, "colour", 0xff2b2f33);

        return drawStrip (size, [&] (juce::Graphics& g, juce::Rectangle<float> area, int, int)
        {
            g.setGradientFill (juce::ColourGradient (colour.brighter (0.1f), 0.0f, 0.0f, colour.darker (0.2f), 0.0f, area.getHeight(), false));
            g.fillAll();

            for (const auto* child : e.getChildIterator())
            {
                const juce::Rectangle<float> box ((float) child->getIntAttribute ("x"), (float) child->getIntAttribute ("y"),
                                                  (float) child->getIntAttribute ("w"), (float) child->getIntAttribute ("h"));

                if (child->hasTagName ("Box"))
                {
                    g.setColour (colourAttribute (*child, "colour", 0xff404448));
                    g.fillRoundedRectangle (box, (float) child->getDoubleAttribute ("corner", 4.0));
                }
                else if (child->hasTagName ("Caption"))
                {
                    drawCaptionText (g, *child, box, 0xffe6e6e6);
                }
            }
        });
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** A UUID made from the text, so the same skin gets the same description id every time. */
    juce::String stableId (const juce::String& text)
    {
        const auto digest = juce::MD5 (text.toUTF8()).toHexString();
        return digest.substring (0, 8) + "-" + digest.substring (8, 12) + "-" + digest.substring (12, 16) + "-"
             + digest.substring (16, 20) + "-" + digest.substring (20, 32);
    }
}

juce::Colour frameCodeColour (int frame)
{
    return juce::Colour ((juce::uint8) (frame & 0xff), (juce::uint8) ((frame >> 8) & 0xff), (juce::uint8) 0x5a);
}

int frameFromCodeColour (juce::Colour pixel)
{
    if (pixel.getAlpha() != 0xff || pixel.getBlue() != 0x5a)
        return -1;

    return pixel.getRed() | (pixel.getGreen() << 8);
}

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
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::PNGImageFormat().writeImageToStream (image, out);
    out.flush();
    return bytes;
}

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
    entries.push_back ({ PackageArchive::descriptionEntryName, bytesOf (SafeXml::toText (desc)) });

    const auto hasEntry = [&entries] (const juce::String& name)
    {
        return std::any_of (entries.begin(), entries.end(), [&name] (const auto& e) { return e.name == name; });
    };

    const auto addEntry = [&] (const juce::String& name, juce::MemoryBlock data)
    {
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

        juce::XmlElement document (*root);
        const auto entryName = description->getStringAttribute ("entry");

        // A layout may set these itself, for instance to write a description of another version.
        if (! document.hasAttribute ("gui_ver"))
            document.setAttribute ("gui_ver", "01.01.01");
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
    const auto entries = buildEntries (layout, baseFolder, error);

    if (! entries.has_value())
        return std::nullopt;

    const auto content = PackageWriter::createArchive (*entries, 9);
    const auto hash = PackageWriter::sign (content, privateKey);

    if (hash.isEmpty())
    {
        error = "not a usable private key";
        return std::nullopt;
    }

    return PackageWriter::createPackage (content, hash);
}
}
