/*
 * Tests ImageDecoder::decodeImage, which takes raw bytes and a pixel limit and returns an outcome
 * together with an image. GIFs are built from GifPicture descriptions through encodeGif, or from
 * hand-packed LZW codes through writeGif and packGifCodes to reach damaged streams. PNGs get
 * hundreds of text chunks inserted after their header, and progressive JPEGs get custom scan
 * scripts. The tests check exact pixels, refusal as damaged with an invalid image, and that
 * crafted input costs only bounded work.
 */
#include "framework/core/ImageDecoder.h"

#include <gtest/gtest.h>

#include "tests/support/DamagedPng.h"
#include "tests/support/GifWriter.h"
#include "tests/support/TestJpeg.h"
#include "tests/support/WorkGrowth.h"

#include <tuple>

#include <zlib.h>

using ImageDecoder::Outcome;
using TestSupport::GifCode;
using TestSupport::GifPicture;

namespace
{
    // 2^25 = 33,554,432 pixels, well above every image here, so no case below is refused for its
    // size alone.
    constexpr juce::int64 maxPixels = juce::int64 (1) << 25;

    ImageDecoder::Decoded decode (const juce::MemoryBlock& bytes)
    {
        return ImageDecoder::decodeImage (bytes.getData(), bytes.getSize(), maxPixels);
    }

    /** A picture of random indices into a palette of distinct colours. */
    GifPicture randomPicture (int width, int height, int numColours, juce::int64 seed)
    {
        // Seeded so every run builds the same picture; each case below uses its own seed.
        juce::Random random (seed);
        GifPicture picture;
        picture.width = width;
        picture.height = height;

        for (int i = 0; i < numColours; ++i)
            picture.colours.push_back ((juce::uint32) random.nextInt (0x1000000));

        for (int i = 0; i < width * height; ++i)
            picture.indices.push_back ((juce::uint8) random.nextInt (numColours));

        return picture;
    }

    GifPicture solidPicture (int width, int height)
    {
        // Two colours with every pixel at index 1, so LZW builds ever-longer strings of a single
        // value.
        auto picture = randomPicture (width, height, 2, 1);
        std::fill (picture.indices.begin(), picture.indices.end(), (juce::uint8) 1);
        return picture;
    }

    template <typename Change>
    GifPicture changed (GifPicture picture, Change change)
    {
        change (picture);
        return picture;
    }

    /** A PNG of the image with the chunks put straight after its header. */
    juce::MemoryBlock pngWithChunks (const juce::Image& image, const char* type, const juce::MemoryBlock& data, int count)
    {
        juce::MemoryBlock plain;

        {
            juce::MemoryOutputStream out (plain, false);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        // 33 bytes: the 8-byte PNG signature plus the IHDR chunk (4 length + 4 type + 13 data + 4
        // CRC), so the inserted chunks sit right after IHDR.
        constexpr size_t headerEnd = 8 + 12 + 13;
        juce::MemoryOutputStream out;
        out.write (plain.getData(), headerEnd);

        for (int i = 0; i < count; ++i)
            TestSupport::appendChunk (out, type, data.getData(), data.getSize());

        out.write (static_cast<const char*> (plain.getData()) + headerEnd, plain.getSize() - headerEnd);
        return out.getMemoryBlock();
    }

    /** Zeros in a zlib stream: packed small, or at level 0 stored as they are. */
    juce::MemoryBlock deflated (size_t zeros, int level = 9)
    {
        // compressBound gives the largest size the output can take, so the buffer is big enough at
        // any level.
        std::vector<Bytef> input (zeros), output (compressBound ((uLong) zeros));
        auto size = (uLongf) output.size();
        compress2 (output.data(), &size, input.data(), (uLong) zeros, level);
        return { output.data(), size };
    }
}

TEST (ImageDecoder, GifsDecodeToTheirPixels)
{
    // The 150 × 120 cases have 18,000 pixels of 16 random colours, enough to fill the 4096-entry
    // LZW table. The interlaced heights 1, 3, 9 and 21 reach the four GIF passes in turn: with 3
    // rows, pass 1 gives row 0, pass 2 (starting at row 4) gives nothing, pass 3 gives row 2 and
    // pass 4 gives row 1.
    const struct
    {
        const char* what;
        GifPicture picture;
    } cases[] {
        { "256 colours", randomPicture (40, 30, 256, 2) },
        { "two colours", randomPicture (9, 7, 2, 3) },
        { "a table that fills and is cleared", randomPicture (150, 120, 16, 4) },
        { "a table that fills and is kept", changed (randomPicture (150, 120, 16, 5), [] (auto& p) { p.clearWhenFull = false; }) },
        { "runs of one colour", solidPicture (64, 64) },
        { "local colours", changed (randomPicture (12, 5, 5, 6), [] (auto& p) { p.localColours = true; }) },
        { "transparent", changed (randomPicture (12, 5, 5, 7), [] (auto& p) { p.transparent = 3; }) },
        { "interlaced, 1 row", changed (randomPicture (5, 1, 4, 8), [] (auto& p) { p.interlaced = true; }) },
        { "interlaced, 3 rows", changed (randomPicture (5, 3, 4, 9), [] (auto& p) { p.interlaced = true; }) },
        { "interlaced, 9 rows", changed (randomPicture (5, 9, 4, 10), [] (auto& p) { p.interlaced = true; }) },
        { "interlaced, 21 rows, transparent", changed (randomPicture (7, 21, 4, 11), [] (auto& p) { p.interlaced = true; p.transparent = 0; }) },
    };

    for (const auto& c : cases)
    {
        const auto& picture = c.picture;
        const auto result = decode (TestSupport::encodeGif (picture));
        ASSERT_EQ (result.outcome, Outcome::decoded) << c.what;

        const auto& image = result.image;
        // A negative transparent index means none, and the image is then plain RGB; otherwise it
        // is ARGB with that index fully transparent.
        const bool withAlpha = picture.transparent >= 0;
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (picture.width, picture.height)) << c.what;
        EXPECT_EQ (image.getFormat(), withAlpha ? juce::Image::ARGB : juce::Image::RGB) << c.what;

        for (int y = 0; y < picture.height; ++y)
        {
            for (int x = 0; x < picture.width; ++x)
            {
                const auto index = picture.indices[(size_t) (y * picture.width + x)];
                const auto expected = index == picture.transparent ? juce::Colour()
                                                                   : juce::Colour (0xff000000 | picture.colours[index]);
                ASSERT_EQ (image.getPixelAt (x, y), expected) << c.what << ": " << x << ", " << y;
            }
        }
    }
}

TEST (ImageDecoder, DamagedGifsAreRefused)
{
    const auto picture = randomPicture (10, 10, 4, 12);
    // Wraps writeGif around the same picture, so only the minimum code width and the packed codes
    // vary between cases.
    const auto sound = [&picture] (int minimumWidth, std::vector<GifCode> codes)
    {
        return TestSupport::writeGif (picture, minimumWidth, TestSupport::packGifCodes (codes));
    };

    // With a minimum code width of 2: clear is 4, end is 5, the first new entry 6.
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] {
        { "code width 12", sound (12, { { 4096, 13 }, { 1, 13 }, { 2, 13 }, { 4097, 13 } }) },
        { "code width 14", sound (14, { { 16384, 15 }, { 1, 15 }, { 2, 15 } }) },
        { "code width 30", sound (30, { { 1, 8 }, { 2, 8 }, { 3, 8 } }) },
        { "code width 1", sound (1, { { 2, 2 }, { 1, 2 }, { 0, 2 } }) },
        { "a first code that is no colour", sound (2, { { 4, 3 }, { 6, 3 } }) },
        { "a code past the table", sound (2, { { 4, 3 }, { 1, 3 }, { 7, 3 } }) },
        { "a code after a clear past the table", sound (2, { { 1, 3 }, { 2, 3 }, { 4, 3 }, { 6, 3 } }) },
        { "a colour the palette lacks", TestSupport::writeGif (picture, 3, TestSupport::packGifCodes ({ { 8, 4 }, { 7, 4 } })) },
        { "data ending before the image is whole", sound (2, { { 4, 3 }, { 1, 3 }, { 2, 3 }, { 5, 3 } }) },
        { "no data at all", sound (2, {}) },
        { "no colours at all", TestSupport::encodeGif (changed (picture, [] (auto& p) { p.colours.clear(); })) },
    };

    // With a minimum of 2 the codes start 3 bits wide. After a clear (4), code 6 is not yet
    // defined; after a clear and colour 1 the next entry is 6, so 7 lies beyond it. Minimums 12,
    // 14 and 30 make codes start at 13 bits or more, past the 12-bit GIF maximum, and 1 is below
    // the smallest minimum of 2. With a minimum of 3, clear is 8, and colour 7 lies past the
    // four-colour palette. Clear, 1, 2, end gives only 2 of the 100 pixels.
    for (const auto& c : cases)
    {
        const auto result = decode (c.bytes);
        EXPECT_EQ (result.outcome, Outcome::damaged) << c.what;
        EXPECT_FALSE (result.image.isValid()) << c.what;
    }
}

TEST (ImageDecoder, AncillaryPngChunksAreNeverExpanded)
{
    // 900 compressed chunks of 15 MB each would take 13 GB if they were inflated. Beside them, as
    // many chunks of the same length that hold only what they take: reading past the large ones
    // is no more work than past these.
    const auto text = deflated (15 << 20);
    // The 11 bytes taken off are what zlib adds around one stored block: a 2-byte header, a 5-byte
    // block header and a 4-byte Adler-32. The stored stream thus comes out as long as the packed
    // one, as the next line checks.
    const auto stored = deflated (text.getSize() - 11, 0);
    ASSERT_EQ (stored.getSize(), text.getSize());

    const auto chunksOf = [] (const juce::MemoryBlock& compressed)
    {
        // Chunk bodies start with the keyword and its null. zTXt then adds a compression method of
        // 0, for 9 bytes. iTXt adds a compression flag of 1, method 0 and two empty null-ended
        // fields for language and translated keyword, for 12 bytes.
        juce::MemoryBlock zText ("Comment\0\0", 9), iText ("Comment\0\1\0\0\0", 12);
        zText.append (compressed.getData(), compressed.getSize());
        iText.append (compressed.getData(), compressed.getSize());
        return std::pair { zText, iText };
    };
    const auto [zText, iText] = chunksOf (text);
    const auto [zStored, iStored] = chunksOf (stored);

    juce::Image image (juce::Image::ARGB, 6, 4, true, juce::SoftwareImageType());
    // Teal fills x 1 to 3 and y 1 to 2, so (2, 2) is teal while (0, 0) keeps the cleared, fully
    // transparent value.
    image.clear ({ 1, 1, 3, 2 }, juce::Colours::teal);

    for (const auto& [type, data, reference] : { std::tuple { "zTXt", zText, zStored }, { "iTXt", iText, iStored } })
    {
        const auto bytes = pngWithChunks (image, type, data, 900);
        // The same 900 chunks holding the stored data make a file of the same size, whose contents
        // inflate to less than their chunk's length.
        const auto referenceBytes = pngWithChunks (image, type, reference, 900);
        const auto result = decode (bytes);

        ASSERT_EQ (result.outcome, Outcome::decoded) << type;
        EXPECT_EQ (result.image.getPixelAt (2, 2), juce::Colours::teal) << type;
        EXPECT_EQ (result.image.getPixelAt (0, 0), juce::Colour()) << type;
        // The decode of the packed chunks is compared with the decode of the stored ones through
        // takesAtMost, with 4.0 as its bound.
        EXPECT_TRUE (TestSupport::takesAtMost (4.0, [&] { (void) decode (bytes); }, [&] { (void) decode (referenceBytes); }))
            << type;
    }
}

TEST (ImageDecoder, ProgressiveJpegScansAreBoundedByTheImageSize)
{
    using TestSupport::progressiveGreyJpeg, TestSupport::singleCoefficientScans;

    // 190 scans: a few passes over a small image, too many over a large one. The encoder's own
    // progression decodes at any size.
    const struct
    {
        int size;
        std::vector<jpeg_scan_info> scans;
        Outcome outcome;
    } cases[] {
        { 256, singleCoefficientScans (2), Outcome::decoded },
        { 2048, singleCoefficientScans (2), Outcome::damaged },
        { 2048, {}, Outcome::decoded },
    };

    for (const auto& c : cases)
    {
        // 256 × 256 is 65,536 pixels and 2048 × 2048 is 4,194,304, both under maxPixels. Refusing
        // the larger image with the same scans therefore comes from the scan count against its
        // size, not from the pixel limit.
        const auto result = decode (progressiveGreyJpeg (c.size, c.size, c.scans));
        EXPECT_EQ (result.outcome, c.outcome) << c.size << " x " << c.size << ", " << c.scans.size() << " scans";
    }
}
