#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Decodes images that come from outside (skins, package covers): the size is read from the
    file's header first, and images beyond the caller's pixel limit are refused before any pixel
    memory is taken. PNG, JPEG and GIF are decoded by code that no damaged file can crash (ImageCodecs). */
namespace ImageDecoder
{
    /** Width and height from a PNG, GIF or JPEG header; none for anything else or a damaged header. */
    [[nodiscard]] std::optional<juce::Rectangle<int>> readImageSize (const void* data, size_t numBytes);

    /** Why an image was not decoded. */
    enum class Outcome
    {
        decoded,
        notAnImage,     ///< no PNG, GIF or JPEG header
        tooLarge,       ///< beyond the pixel limit
        damaged         ///< a known format whose data does not decode
    };

    struct Decoded
    {
        juce::Image image;
        Outcome outcome = Outcome::notAnImage;
    };

    [[nodiscard]] Decoded decodeImage (const void* data, size_t numBytes, juce::int64 maxPixels);

    /** The formats decodeImage reads. */
    enum class Format
    {
        png,
        gif,
        jpeg
    };

    /** How many images of the format decodeImage has decoded in this process, so that a replay
        of kept inputs can check that they reach each decoder. */
    [[nodiscard]] int numDecoded (Format format) noexcept;
}
