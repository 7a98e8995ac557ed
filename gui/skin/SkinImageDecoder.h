#pragma once

#include "framework/core/ImageDecoder.h"

/** Decodes the images of skin packages through ImageDecoder, with the limit one skin image may take. */
namespace SkinImageDecoder
{
    /** Room for the largest film strips a skin holds (a 256 x 256 knob of 512 frames), far
        below what a forged header could ask for. */
    inline constexpr juce::int64 maxPixels = juce::int64 (1) << 25;

    using ImageDecoder::readImageSize;
    using ImageDecoder::Outcome;
    using ImageDecoder::Decoded;

    [[nodiscard]] inline Decoded decodeImage (const void* data, size_t numBytes)
    {
        return ImageDecoder::decodeImage (data, numBytes, maxPixels);
    }

    /** The decoded image; null when the format is unknown, the size is refused or decoding fails. */
    [[nodiscard]] inline juce::Image decode (const juce::MemoryBlock& bytes)
    {
        return decodeImage (bytes.getData(), bytes.getSize()).image;
    }
}
