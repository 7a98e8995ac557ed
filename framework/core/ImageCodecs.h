#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** PNG, JPEG and GIF decoding that survives any input and whose work is bounded: the libraries'
    errors jump back here instead of returning into them, a PNG's chunks, checksums and image data
    are checked whole before a pixel is decoded and its ancillary chunks are never expanded, a
    JPEG's scans are bounded by its size, and GIF has a decoder of our own. The images match what
    JUCE's own readers make of a sound file. */
namespace ImageCodecs
{
    /** The image, or none when the data is not a whole, sound PNG of the given size. */
    [[nodiscard]] std::optional<juce::Image> decodePng (const void* data, size_t numBytes, juce::Rectangle<int> size);

    /** The image, or none when the data is not a JPEG of the given size that decodes without a
        complaint (a truncated or corrupt stream counts as damaged). */
    [[nodiscard]] std::optional<juce::Image> decodeJpeg (const void* data, size_t numBytes, juce::Rectangle<int> size);

    /** The first image of a GIF, or none when it is not of the given size, has no colours, or its
        code stream is damaged or ends before the image is whole. */
    [[nodiscard]] std::optional<juce::Image> decodeGif (const void* data, size_t numBytes, juce::Rectangle<int> size);
}
