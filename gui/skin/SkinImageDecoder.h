#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Decodes the images of skin packages: the size is read from the file's header first, and
    images beyond maxPixels are refused before any pixel memory is taken. PNG and JPEG are
    decoded by code that no damaged file can crash (SkinImageCodecs). */
namespace SkinImageDecoder
{
    /** Room for the largest film strips a skin holds (a 256 x 256 knob of 512 frames), far
        below what a forged header could ask for. */
    inline constexpr juce::int64 maxPixels = juce::int64 (1) << 25;

    /** Width and height from a PNG, GIF or JPEG header; none for anything else or a damaged header. */
    [[nodiscard]] std::optional<juce::Rectangle<int>> readImageSize (const void* data, size_t numBytes);

    /** Why an image was not decoded. */
    enum class Outcome
    {
        decoded,
        notAnImage,     ///< no PNG, GIF or JPEG header
        tooLarge,       ///< beyond maxPixels
        damaged         ///< a known format whose data does not decode
    };

    struct Decoded
    {
        juce::Image image;
        Outcome outcome = Outcome::notAnImage;
    };

    [[nodiscard]] Decoded decodeImage (const void* data, size_t numBytes);

    /** The decoded image; null when the format is unknown, the size is refused or decoding fails. */
    [[nodiscard]] juce::Image decode (const juce::MemoryBlock& bytes);
}
