#include "framework/core/ImageCodecs.h"

#include <array>
#include <cstring>

// Our own GIF decoder: the first image of the file, read as JUCE's reader reads a sound file (the
// image block's size, its local colour table or else the global one, and alpha only when a
// graphic control extension names a transparent colour), and every step checked against the
// data. The work is linear in the file and the image: each code costs at most the pixels it
// places, and the code table's entries only ever point to older entries.

namespace ImageCodecs
{
namespace
{
    int littleEndian16 (const juce::uint8* p)  { return p[0] | (p[1] << 8); }

    /** The file's blocks, read front to back; nothing is read past the end. */
    class GifBlocks
    {
    public:
        GifBlocks (const juce::uint8* dataToRead, size_t sizeOfData) : data (dataToRead), size (sizeOfData) {}

        [[nodiscard]] const juce::uint8* take (size_t count)
        {
            if (count > size - position)
                return nullptr;

            const auto* start = data + position;
            position += count;
            return start;
        }

        /** Skips a run of sub-blocks up to its terminator; false when the file ends first. */
        bool skipSubBlocks()
        {
            for (;;)
            {
                const auto* length = take (1);

                if (length == nullptr)
                    return false;

                if (*length == 0)
                    return true;

                if (take (*length) == nullptr)
                    return false;
            }
        }

        [[nodiscard]] const juce::uint8* getData() const noexcept  { return data; }
        [[nodiscard]] size_t getPosition() const noexcept           { return position; }

    private:
        const juce::uint8* data;
        size_t size, position = 0;
    };

    struct GifPalette
    {
        std::array<juce::PixelARGB, 256> colours {};
        int size = 0;

        bool read (GifBlocks& blocks, int sizeBits)
        {
            size = 2 << (sizeBits & 7);
            const auto* rgb = blocks.take ((size_t) size * 3);

            if (rgb == nullptr)
                return false;

            for (int i = 0; i < size; ++i, rgb += 3)
                colours[(size_t) i].setARGB (0xff, rgb[0], rgb[1], rgb[2]);

            return true;
        }
    };

    /** The image data's sub-blocks as one run of codes, least significant bit first. */
    class GifCodeReader
    {
    public:
        explicit GifCodeReader (GifBlocks& blocksToRead) : blocks (blocksToRead) {}

        /** The next code, or -1 when the data ends. */
        int read (int width)
        {
            while (bitCount < width)
            {
                if (blockLeft == 0)
                {
                    const auto* length = ended ? nullptr : blocks.take (1);

                    if (length == nullptr || *length == 0)
                    {
                        ended = true;
                        return -1;
                    }

                    blockLeft = *length;
                }

                const auto* byte = blocks.take (1);

                if (byte == nullptr)
                {
                    ended = true;
                    return -1;
                }

                bits |= (juce::uint32) *byte << bitCount;
                bitCount += 8;
                --blockLeft;
            }

            const auto code = (int) (bits & ((1u << width) - 1));
            bits >>= width;
            bitCount -= width;
            return code;
        }

    private:
        GifBlocks& blocks;
        juce::uint32 bits = 0;
        int bitCount = 0, blockLeft = 0;
        bool ended = false;
    };

    /** Places colour indices in the rows, in the interlaced order when asked. */
    class GifPixelSink
    {
    public:
        GifPixelSink (const juce::Image::BitmapData& pixelsToFill, const GifPalette& paletteToUse, bool interlacedRows)
            : pixels (pixelsToFill), palette (paletteToUse), interlaced (interlacedRows),
              withAlpha (pixelsToFill.pixelFormat == juce::Image::ARGB)
        {
        }

        /** False for an index the palette does not hold. */
        bool put (const juce::uint8* indices, int count)
        {
            for (int i = 0; i < count && ! isFull(); ++i)
            {
                if (indices[i] >= palette.size)
                    return false;

                auto* pixel = pixels.getPixelPointer (x, y);
                const auto& colour = palette.colours[indices[i]];

                if (withAlpha)
                    reinterpret_cast<juce::PixelARGB*> (pixel)->set (colour);
                else
                    reinterpret_cast<juce::PixelRGB*> (pixel)->set (colour);

                if (++x == pixels.width)
                    nextRow();
            }

            return true;
        }

        [[nodiscard]] bool isFull() const noexcept  { return full; }

    private:
        void nextRow()
        {
            static constexpr int firstRow[] = { 0, 4, 2, 1 }, rowStep[] = { 8, 8, 4, 2 };

            x = 0;
            y += interlaced ? rowStep[pass] : 1;

            while (y >= pixels.height)
            {
                if (! interlaced || ++pass == 4)
                {
                    full = true;
                    return;
                }

                y = firstRow[pass];
            }
        }

        const juce::Image::BitmapData& pixels;
        const GifPalette& palette;
        const bool interlaced, withAlpha;
        int x = 0, y = 0, pass = 0;
        bool full = false;
    };

    /** The LZW decoder. Every entry made points to an entry made before it, so no string can loop,
        and each is at most as long as the table. */
    class GifLzw
    {
    public:
        static constexpr int maxCodeWidth = 12;
        static constexpr int maxCodes = 1 << maxCodeWidth;

        /** False when the data is no valid code stream or ends before the image is full. */
        bool decode (int minimumCodeWidth, GifCodeReader& codes, GifPixelSink& sink)
        {
            const int clearCode = 1 << minimumCodeWidth, endCode = clearCode + 1;

            for (int i = 0; i < clearCode; ++i)
            {
                prefix[(size_t) i] = 0;
                suffix[(size_t) i] = first[(size_t) i] = (juce::uint8) i;
                length[(size_t) i] = 1;
            }

            int width = minimumCodeWidth + 1, next = clearCode + 2, previous = -1;

            while (! sink.isFull())
            {
                const auto code = codes.read (width);

                if (code < 0 || code == endCode)
                    return false;

                if (code == clearCode)
                {
                    width = minimumCodeWidth + 1;
                    next = clearCode + 2;
                    previous = -1;
                    continue;
                }

                if (previous < 0)
                {
                    if (code >= clearCode)
                        return false;
                }
                else
                {
                    // A code one past the table is the previous string and its own first colour.
                    if (code > next)
                        return false;

                    if (next < maxCodes)
                    {
                        add (next, previous, first[(size_t) (code == next ? previous : code)]);

                        if (++next == (1 << width) && width < maxCodeWidth)
                            ++width;
                    }
                }

                if (! sink.put (stringOf (code), length[(size_t) code]))
                    return false;

                previous = code;
            }

            return true;
        }

    private:
        void add (int code, int prefixCode, juce::uint8 colour)
        {
            prefix[(size_t) code] = (juce::uint16) prefixCode;
            suffix[(size_t) code] = colour;
            first[(size_t) code] = first[(size_t) prefixCode];
            length[(size_t) code] = (juce::uint16) (length[(size_t) prefixCode] + 1);
        }

        const juce::uint8* stringOf (int code)
        {
            for (int i = length[(size_t) code]; --i >= 0; code = prefix[(size_t) code])
                text[(size_t) i] = suffix[(size_t) code];

            return text.data();
        }

        std::array<juce::uint16, maxCodes> prefix {}, length {};
        std::array<juce::uint8, maxCodes> suffix {}, first {}, text {};
    };

    /** Skips a graphic control extension, answering the transparent index it names (-1 for
        none), or the one in force when it holds too little to say. */
    bool readGraphicControl (GifBlocks& blocks, int& transparent)
    {
        const auto start = blocks.getPosition();

        if (! blocks.skipSubBlocks())
            return false;

        // A sound extension's first sub-block holds 4 bytes: flags, delay, transparent index.
        if (const auto* p = blocks.getData() + start; p[0] >= 4)
            transparent = (p[1] & 1) != 0 ? p[4] : -1;

        return true;
    }
}

std::optional<juce::Image> decodeGif (const void* data, size_t numBytes, juce::Rectangle<int> size)
{
    if (data == nullptr || size.isEmpty())
        return std::nullopt;

    GifBlocks blocks (static_cast<const juce::uint8*> (data), numBytes);
    const auto* header = blocks.take (13);

    if (header == nullptr || (std::memcmp (header, "GIF87a", 6) != 0 && std::memcmp (header, "GIF89a", 6) != 0))
        return std::nullopt;

    GifPalette global, local;

    if ((header[10] & 0x80) != 0 && ! global.read (blocks, header[10]))
        return std::nullopt;

    // Extensions up to the first image block; only the graphic control extension matters.
    int transparent = -1;

    for (;;)
    {
        const auto* introducer = blocks.take (1);

        if (introducer != nullptr && *introducer == ',')
            break;

        const auto* label = introducer != nullptr && *introducer == '!' ? blocks.take (1) : nullptr;

        if (label == nullptr || ! (*label == 0xf9 ? readGraphicControl (blocks, transparent) : blocks.skipSubBlocks()))
            return std::nullopt;
    }

    const auto* descriptor = blocks.take (9);

    if (descriptor == nullptr || littleEndian16 (descriptor + 4) != size.getWidth() || littleEndian16 (descriptor + 6) != size.getHeight())
        return std::nullopt;

    const auto flags = descriptor[8];

    if ((flags & 0x80) != 0 && ! local.read (blocks, flags))
        return std::nullopt;

    const auto& palette = (flags & 0x80) != 0 ? local : global;
    const auto* codeWidth = blocks.take (1);

    // Without a colour table there is nothing to show. The format's code widths start at 2 bits
    // and end at 8: wider ones name no colour, and their codes run past the table.
    if (palette.size == 0 || codeWidth == nullptr || *codeWidth < 2 || *codeWidth > 8)
        return std::nullopt;

    const bool withAlpha = transparent >= 0;
    auto colours = palette;

    if (withAlpha && transparent < colours.size)
        colours.colours[(size_t) transparent] = juce::PixelARGB (0, 0, 0, 0);

    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, size.getWidth(), size.getHeight(), withAlpha,
                       juce::SoftwareImageType());
    image.getProperties()->set ("originalImageHadAlpha", withAlpha);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        if (pixels.pixelStride != (withAlpha ? 4 : 3))
            return std::nullopt;

        GifCodeReader codes (blocks);
        GifPixelSink sink (pixels, colours, (flags & 0x40) != 0);
        const auto lzw = std::make_unique<GifLzw>();

        if (! lzw->decode (*codeWidth, codes, sink))
            return std::nullopt;
    }

    return image;
}
}
