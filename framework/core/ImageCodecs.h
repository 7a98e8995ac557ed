#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** PNG and JPEG decoding that survives any input: the libraries' errors jump back here instead
    of returning into them, and a PNG's chunks, checksums and image data are checked whole before
    a pixel is decoded. The images match what JUCE's own readers make of a sound file. */
namespace ImageCodecs
{
    /** The image, or none when the data is not a whole, sound PNG of the given size. */
    [[nodiscard]] std::optional<juce::Image> decodePng (const void* data, size_t numBytes, juce::Rectangle<int> size);

    /** The image, or none when the data is not a JPEG of the given size that decodes without a
        complaint (a truncated or corrupt stream counts as damaged). */
    [[nodiscard]] std::optional<juce::Image> decodeJpeg (const void* data, size_t numBytes, juce::Rectangle<int> size);
}
