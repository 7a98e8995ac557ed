/*
 * Reads an image's size from its PNG, GIF or JPEG header, refuses a size over the pixel budget
 * before any decoding, then hands the data to the matching ImageCodecs decoder. The header checks
 * run in a fixed order (PNG, then GIF, then JPEG), so data that fits neither of the first two is
 * tried as JPEG. Each successful decode bumps a per-format tally that numDecoded reads.
 */
#include "framework/core/ImageDecoder.h"

#include "framework/core/ImageCodecs.h"

#include <atomic>

namespace ImageDecoder
{
namespace
{
    // One tally per Format, indexed by the enum's value; relaxed ordering suffices because each
    // counter stands alone.
    std::atomic<int> decodedCounts[3] {};

    int bigEndian16 (const juce::uint8* p)  { return (p[0] << 8) | p[1]; }
    int littleEndian16 (const juce::uint8* p) { return p[0] | (p[1] << 8); }

    juce::int64 bigEndian32 (const juce::uint8* p)
    {
        // The first byte is widened to int64 so a value of 0x80 or more does not shift into int's
        // sign bit, e.g. bytes 80 00 00 00 give 2147483648.
        return ((juce::int64) p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    }

    std::optional<juce::Rectangle<int>> sizeOf (juce::int64 width, juce::int64 height)
    {
        // Keeps each side within 1..1048560 (0xffff * 16), so the int cast cannot overflow and
        // width times height fits easily in int64; a PNG claiming 4294967295 columns stops here.
        if (width < 1 || height < 1 || width > 0xffff * 16 || height > 0xffff * 16)
            return std::nullopt;

        return juce::Rectangle<int> ((int) width, (int) height);
    }

    std::optional<juce::Rectangle<int>> pngSize (const juce::uint8* p, size_t n)
    {
        static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

        // The signature, then the IHDR chunk, which must come first.
        if (n < 24 || std::memcmp (p, signature, 8) != 0 || std::memcmp (p + 12, "IHDR", 4) != 0)
            return std::nullopt;

        // IHDR holds the width at offset 16 and the height at offset 20, each big-endian.
        return sizeOf (bigEndian32 (p + 16), bigEndian32 (p + 20));
    }

    std::optional<juce::Rectangle<int>> gifSize (const juce::uint8* p, size_t n)
    {
        if (n < 13 || (std::memcmp (p, "GIF87a", 6) != 0 && std::memcmp (p, "GIF89a", 6) != 0))
            return std::nullopt;

        // The decoder allocates the first image block's size, not the screen size the header
        // gives: skip the palette and the extension blocks to that image block.
        size_t pos = 13;

        // The global colour table has 2 << (low three flag bits) entries of 3 bytes each, e.g.
        // flags 0x87 give 256 entries, 768 bytes.
        if ((p[10] & 0x80) != 0)
            pos += (size_t) 3 * (size_t) (2 << (p[10] & 7));

        while (pos < n)
        {
            if (p[pos] == ',')
                return pos + 9 <= n ? sizeOf (littleEndian16 (p + pos + 5), littleEndian16 (p + pos + 7)) : std::nullopt;

            if (p[pos] != '!' || pos + 2 > n)
                return std::nullopt;

            // Steps past the '!' and label, then hops each sub-block by its length byte until the
            // zero terminator, which the ++pos below skips; running off the end leaves pos >= n
            // and ends the outer loop with no size.
            for (pos += 2; pos < n && p[pos] != 0; pos += (size_t) p[pos] + 1) {}

            ++pos;
        }

        return std::nullopt;
    }

    std::optional<juce::Rectangle<int>> jpegSize (const juce::uint8* p, size_t n)
    {
        if (n < 4 || p[0] != 0xff || p[1] != 0xd8)
            return std::nullopt;

        // Walk the marker segments to the first start-of-frame, which holds the size.
        for (size_t pos = 2; pos + 4 <= n;)
        {
            if (p[pos] != 0xff)
                return std::nullopt;

            const auto marker = p[pos + 1];

            if (marker == 0xff)
            {
                ++pos;
                continue;
            }

            // SOI, TEM and the restart markers carry no length field, so only the two marker bytes
            // are skipped.
            if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            {
                pos += 2;
                continue;
            }

            const auto length = (size_t) bigEndian16 (p + pos + 2);

            if (length < 2)
                return std::nullopt;

            // C0 to CF are start-of-frame markers except C4, C8 and CC.
            const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;

            if (startOfFrame)
            {
                if (pos + 9 > n)
                    return std::nullopt;

                // After length and precision, a frame header holds the height at +5 and the width
                // at +7, hence the swapped order.
                return sizeOf (bigEndian16 (p + pos + 7), bigEndian16 (p + pos + 5));
            }

            // Reaching end-of-image or a scan before any frame leaves no size to report.
            if (marker == 0xd9 || marker == 0xda)
                return std::nullopt;

            pos += 2 + length;
        }

        return std::nullopt;
    }
}

std::optional<juce::Rectangle<int>> readImageSize (const void* data, size_t numBytes)
{
    const auto* p = static_cast<const juce::uint8*> (data);

    if (p == nullptr)
        return std::nullopt;

    if (auto size = pngSize (p, numBytes))
        return size;

    if (auto size = gifSize (p, numBytes))
        return size;

    return jpegSize (p, numBytes);
}

Decoded decodeImage (const void* data, size_t numBytes, juce::int64 maxPixels)
{
    const auto size = readImageSize (data, numBytes);

    if (! size.has_value())
        return {};

    if ((juce::int64) size->getWidth() * size->getHeight() > maxPixels)
        return { {}, Outcome::tooLarge };

    const auto* p = static_cast<const juce::uint8*> (data);
    std::optional<juce::Image> image;
    Format format;

    // The same header checks in the same order as readImageSize, so the chosen decoder matches the
    // format the size came from.
    if (pngSize (p, numBytes).has_value())
    {
        format = Format::png;
        image = ImageCodecs::decodePng (data, numBytes, *size);
    }
    else if (gifSize (p, numBytes).has_value())
    {
        format = Format::gif;
        image = ImageCodecs::decodeGif (data, numBytes, *size);
    }
    else
    {
        format = Format::jpeg;
        image = ImageCodecs::decodeJpeg (data, numBytes, *size);
    }

    // The decoder must agree with the header that was checked.
    if (! image.has_value() || ! image->isValid() || image->getBounds() != *size)
        return { {}, Outcome::damaged };

    decodedCounts[(size_t) format].fetch_add (1, std::memory_order_relaxed);
    return { *image, Outcome::decoded };
}

int numDecoded (Format format) noexcept
{
    return decodedCounts[(size_t) format].load (std::memory_order_relaxed);
}
}
