#pragma once

#include "framework/content/PackageWriter.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/**
    Draws a skin's images and writes its package from a layout description, an XML document:

        <SkinLayout name="Default" product="Vornaxel" revision="1" author="..." organization="...">
          <Images>
            <Knob resource="knob_64.png" size="64" frames="64" colour="FF3A8EDB"/>
            <Button resource="power_2.png" w="40" h="24" frames="2" caption="ON"/>
            <Switch resource="mode_3.png" w="24" h="60" frames="3"/>
            <Slider resource="fader_32.png" w="24" h="120" frames="32" vertical="1"/>
            <Meter resource="vu_16.png" w="12" h="100" frames="16"/>
            <Caption resource="title.png" w="200" h="30" text="Delay" height="20"/>
            <Background resource="bg.png" w="640" h="400" colour="FF2B2F33">
              <Box x="10" y="10" w="200" h="100" colour="FF404448" corner="4"/>
              <Caption x="10" y="10" w="200" h="20" text="Input"/>
              <MeterScale x="140" y="40" w="40" h="100" tick="5" marks="0;-6;-12;-18;-24" height="9"/>
            </Background>
            <Button resource="prev_2.png" w="24" h="24" frames="2" icon="left"/>
            <Switch resource="scale_3.png" w="96" h="20" frames="3" labels="T;D;F"/>
            <Frames resource="test_8.png" w="10" h="10" frames="8"/>
          </Images>
          <Resource entry="Display.ttf" file="fonts/Display.ttf"/>
          <Description entry="gui.orvgui">
            <PluginEditor> <Panel background="bg.png"> ... </Panel> </PluginEditor>
          </Description>
        </SkinLayout>

    Every strip holds "frames" frames stacked top to bottom; the frame count also belongs at the
    end of the resource name (knob_64.png), which is where the skin reads it from. A "Frames"
    strip fills frame i with frameCodeColour (i), so a test can tell from one pixel which frame
    a widget shows.

    Optional drawing attributes: a Knob "bipolar" lights its arc from the middle; a Button shows
    an "icon" (left, right, menu, save, padlock, link) before or instead of its caption; a Switch
    with "labels" (separated by ";") names each segment; a Meter with segments="0" is one
    continuous bar. Texts take "font" (brand) or bold="0", "height", "kerning" and
    "justification". A Background may hold Box (with "borderColour", "bottomColour" for a
    gradient, "corner", "line"), Line, Caption, Icon and MeterScale elements. A MeterScale prints
    the output meters' dB marks where the meter law (effect/MeterLaw.h) puts them: its "y" and
    "h" are those of the meter widget it stands beside, each mark of "marks" (dB, separated by
    ";") gets a tick "tick" long and "line" thick at "x" in "colour", and its text beside it.

    The same layout always gives the same bytes: drawing is done in software with the embedded
    fonts, images are encoded as PNG without time stamps, and package entries get a fixed time.
*/
namespace SkinMaker
{
    /** The solid colour of frame i of a "Frames" strip: red and green hold i, blue is 0x5A. */
    [[nodiscard]] juce::Colour frameCodeColour (int frame);
    /** The frame a frameCodeColour pixel encodes; -1 when the pixel is no such colour. */
    [[nodiscard]] int frameFromCodeColour (juce::Colour pixel);

    /** A copy of the layout with every length multiplied by the scale: positions and sizes
        ("x", "y", "w", "h", "size", "thumb", "tick"), rounded so that neighbouring edges stay together,
        and text heights, corners and line widths ("height", "corner", "line"). Frame counts,
        colours and borders of widget frames stay as they are. One layout so gives every size of
        a skin, each drawn at its own resolution. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> scaleLayout (const juce::XmlElement& layout, double scale);

    /** One printed mark of a MeterScale: its text, its tick and the box its text is drawn in. */
    struct MeterMark
    {
        juce::String text;
        juce::Rectangle<float> tick;
        juce::Rectangle<int> textArea;
    };

    /** The marks of a MeterScale element, in the order of its "marks", in the coordinates of the
        background it lies on. */
    [[nodiscard]] std::vector<MeterMark> meterScaleMarks (const juce::XmlElement& scale);

    /** One image element of the layout, drawn. Null for an unknown element or a bad size. */
    [[nodiscard]] juce::Image drawImage (const juce::XmlElement& element);

    /** The PNG bytes of an image. */
    [[nodiscard]] juce::MemoryBlock encodePng (const juce::Image& image);

    /** The package entries the layout describes, "__desc__" first, then the descriptions, the
        images and the copied resources in layout order. Files of "Resource" elements are found
        relative to baseFolder. None, with a message, when anything cannot be made. */
    [[nodiscard]] std::optional<std::vector<PackageWriter::Entry>>
        buildEntries (const juce::XmlElement& layout, const juce::File& baseFolder, juce::String& error);

    /** The signed package of the layout; none, with a message, on failure. */
    [[nodiscard]] std::optional<juce::MemoryBlock>
        buildPackage (const juce::XmlElement& layout, const juce::File& baseFolder,
                      const juce::RSAKey& privateKey, juce::String& error);
}
