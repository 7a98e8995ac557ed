/*
 * Builds PNG files byte by byte for tests: crcOf computes the CRC-32 that ends each chunk,
 * appendChunk writes a chunk's length, type, data and checksum with the numbers big-endian, and
 * shortImageDataPng strings a signature and three such chunks into one block.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace TestSupport
{
    inline juce::uint32 crcOf (const juce::uint8* data, size_t size)
    {
        juce::uint32 crc = 0xffffffffu;

        for (size_t i = 0; i < size; ++i)
        {
            crc ^= data[i];

            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }

        return ~crc;
    }

    inline void appendBigEndian (juce::MemoryOutputStream& out, juce::uint32 value)
    {
        const juce::uint8 bytes[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8), (juce::uint8) value };
        out.write (bytes, 4);
    }

    /** A chunk with a correct length and checksum. */
    inline void appendChunk (juce::MemoryOutputStream& out, const char* type, const void* data, size_t size)
    {
        /* The checksum covers the type and the data but not the length, so both go into one block
           of 4 + size bytes. */
        juce::MemoryBlock body (type, 4);
        body.append (data, size);
        appendBigEndian (out, (juce::uint32) size);
        out.write (body.getData(), body.getSize());
        appendBigEndian (out, crcOf (static_cast<const juce::uint8*> (body.getData()), body.getSize()));
    }

    /** The 68-byte file that crashed the decoder: a sound header claiming 100 x 100 and image
        data cut short, every checksum right. */
    inline juce::MemoryBlock shortImageDataPng()
    {
        const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        const juce::uint8 header[] = { 0, 0, 0, 100, 0, 0, 0, 100, 8, 6, 0, 0, 0 };
        const juce::uint8 data[] = { 0x78, 0x9c, 0xed, 0xc1, 0x31, 0x01, 0x00, 0x00, 0x00, 0xc2, 0xa0 };

        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.write (signature, sizeof (signature));
        appendChunk (out, "IHDR", header, sizeof (header));
        appendChunk (out, "IDAT", data, sizeof (data));
        appendChunk (out, "IEND", nullptr, 0);
        /* Trims the block to the bytes written: 8 + (12 + 13) + (12 + 11) + 12 = 68. */
        out.flush();
        return block;
    }
}
