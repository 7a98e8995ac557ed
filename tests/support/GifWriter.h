#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

/** Writes GIF files for tests, sound ones by a plain LZW encoder and hostile ones from codes
    given by hand. */
namespace TestSupport
{
    struct GifCode
    {
        int code, width;
    };

    struct GifPicture
    {
        int width = 0, height = 0;
        std::vector<juce::uint8> indices;         ///< row by row
        std::vector<juce::uint32> colours;        ///< 0xrrggbb, at most 256
        int transparent = -1;
        bool interlaced = false;
        bool localColours = false;
        bool clearWhenFull = true;                ///< else the encoder keeps the full table
    };

    /** Bits of the table size the colours need, as the header's 3-bit field: 2 << bits entries. */
    inline int colourTableBits (size_t numColours)
    {
        int bits = 0;

        while ((size_t) (2 << bits) < numColours)
            ++bits;

        return bits;
    }

    /** The codes for the indices: a clear code first, and again whenever the table fills unless
        the picture asks otherwise, then the end code. */
    inline std::vector<GifCode> encodeLzw (const std::vector<juce::uint8>& indices, int minimumWidth, bool clearWhenFull)
    {
        const int clear = 1 << minimumWidth;
        std::map<std::pair<int, int>, int> table;
        int next = clear + 2, width = minimumWidth + 1, current = -1;
        std::vector<GifCode> codes { { clear, width } };

        for (const auto index : indices)
        {
            if (current < 0)
            {
                current = index;
                continue;
            }

            if (const auto found = table.find ({ current, index }); found != table.end())
            {
                current = found->second;
                continue;
            }

            codes.push_back ({ current, width });

            if (next < 4096)
            {
                table[{ current, index }] = next++;

                if (next == (1 << width) + 1 && width < 12)
                    ++width;
            }

            if (next == 4096 && clearWhenFull)
            {
                codes.push_back ({ clear, width });
                table.clear();
                next = clear + 2;
                width = minimumWidth + 1;
            }

            current = index;
        }

        if (current >= 0)
            codes.push_back ({ current, width });

        if (next == (1 << width) && width < 12)
            ++width;

        codes.push_back ({ clear + 1, width });
        return codes;
    }

    /** The codes packed least significant bit first into sub-blocks, with the terminator. */
    inline juce::MemoryBlock packGifCodes (const std::vector<GifCode>& codes)
    {
        std::vector<juce::uint8> bytes;
        juce::uint32 bits = 0;
        int count = 0;

        for (const auto& [code, width] : codes)
        {
            bits |= (juce::uint32) code << count;

            for (count += width; count >= 8; count -= 8, bits >>= 8)
                bytes.push_back ((juce::uint8) bits);
        }

        if (count > 0)
            bytes.push_back ((juce::uint8) bits);

        juce::MemoryOutputStream out;

        for (size_t at = 0; at < bytes.size(); at += 255)
        {
            const auto length = juce::jmin ((size_t) 255, bytes.size() - at);
            out.writeByte ((char) length);
            out.write (bytes.data() + at, length);
        }

        out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** A whole file: header, colour table, graphic control extension when a colour is
        transparent, the image block with the given minimum code width and data, and the trailer. */
    inline juce::MemoryBlock writeGif (const GifPicture& picture, int minimumWidth, const juce::MemoryBlock& imageData)
    {
        juce::MemoryOutputStream out;
        const auto tableBits = colourTableBits (picture.colours.size());

        const auto writeColours = [&]
        {
            for (int i = 0; i < (2 << tableBits); ++i)
            {
                const auto rgb = (size_t) i < picture.colours.size() ? picture.colours[(size_t) i] : 0u;
                out.writeByte ((char) (rgb >> 16));
                out.writeByte ((char) (rgb >> 8));
                out.writeByte ((char) rgb);
            }
        };

        out.write ("GIF89a", 6);
        out.writeShort ((short) picture.width);
        out.writeShort ((short) picture.height);
        out.writeByte ((char) (picture.localColours || picture.colours.empty() ? 0 : 0x80 | tableBits));
        out.writeByte (0);
        out.writeByte (0);

        if (! picture.localColours && ! picture.colours.empty())
            writeColours();

        if (picture.transparent >= 0)
        {
            const juce::uint8 control[] = { 0x21, 0xf9, 4, 1, 0, 0, (juce::uint8) picture.transparent, 0 };
            out.write (control, sizeof (control));
        }

        out.writeByte (',');
        out.writeShort (0);
        out.writeShort (0);
        out.writeShort ((short) picture.width);
        out.writeShort ((short) picture.height);
        out.writeByte ((char) ((picture.localColours ? 0x80 | tableBits : 0) | (picture.interlaced ? 0x40 : 0)));

        if (picture.localColours)
            writeColours();

        out.writeByte ((char) minimumWidth);
        out << imageData;
        out.writeByte (';');
        return out.getMemoryBlock();
    }

    /** The picture encoded as a sound file, its rows in the interlaced order when it asks. */
    inline juce::MemoryBlock encodeGif (const GifPicture& picture)
    {
        std::vector<int> rows;

        if (picture.interlaced)
        {
            for (const auto& [start, step] : { std::pair { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } })
                for (int y = start; y < picture.height; y += step)
                    rows.push_back (y);
        }
        else
        {
            for (int y = 0; y < picture.height; ++y)
                rows.push_back (y);
        }

        std::vector<juce::uint8> ordered;

        for (const auto y : rows)
            ordered.insert (ordered.end(), picture.indices.begin() + y * picture.width, picture.indices.begin() + (y + 1) * picture.width);

        const auto minimumWidth = juce::jmax (2, colourTableBits (picture.colours.size()) + 1);
        return writeGif (picture, minimumWidth, packGifCodes (encodeLzw (ordered, minimumWidth, picture.clearWhenFull)));
    }
}
