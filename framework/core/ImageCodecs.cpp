#include "framework/core/ImageCodecs.h"

#include <csetjmp>
#include <cstdio>   // jpeglib.h needs FILE and size_t first
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

// The functions that call setjmp hold nothing with a destructor: a longjmp out of the
// libraries skips destructors, so every buffer is owned by the caller.

namespace ImageCodecs
{
namespace
{
    juce::uint32 bigEndian32 (const juce::uint8* p)
    {
        return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
    }

    //==============================================================================
    struct PngHeader
    {
        juce::uint32 width = 0, height = 0;
        int bitDepth = 0, colourType = 0, interlace = 0;
        bool hasTransparency = false;
    };

    int channelsOf (int colourType)
    {
        switch (colourType)
        {
            case 0: return 1;
            case 2: return 3;
            case 3: return 1;
            case 4: return 2;
            case 6: return 4;
            default: return 0;
        }
    }

    bool isValidDepth (int colourType, int bitDepth)
    {
        switch (colourType)
        {
            case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
            case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
            case 2: case 4: case 6: return bitDepth == 8 || bitDepth == 16;
            default: return false;
        }
    }

    /** The bytes the filtered rows of the image take once inflated, passes of the interlace included. */
    juce::uint64 rawImageBytes (const PngHeader& header)
    {
        const auto bitsPerPixel = (juce::uint64) channelsOf (header.colourType) * (juce::uint64) header.bitDepth;
        const auto rowBytes = [bitsPerPixel] (juce::uint64 width) { return 1 + (width * bitsPerPixel + 7) / 8; };

        if (header.interlace == 0)
            return header.height * rowBytes (header.width);

        static constexpr int passes[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
                                              { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
        juce::uint64 total = 0;

        for (const auto& [x0, y0, dx, dy] : passes)
        {
            const auto w = header.width > (juce::uint32) x0 ? (header.width - (juce::uint32) x0 + (juce::uint32) dx - 1) / (juce::uint32) dx : 0;
            const auto h = header.height > (juce::uint32) y0 ? (header.height - (juce::uint32) y0 + (juce::uint32) dy - 1) / (juce::uint32) dy : 0;

            if (w > 0 && h > 0)
                total += h * rowBytes (w);
        }

        return total;
    }

    /** Inflates the image data chunk by chunk, keeping nothing but the count, and answers
        whether it is one complete stream of exactly the expected size. */
    class ImageDataCheck
    {
    public:
        explicit ImageDataCheck (juce::uint64 expectedBytes) : expected (expectedBytes)
        {
            ready = inflateInit (&stream) == Z_OK;
        }

        ~ImageDataCheck()
        {
            if (ready)
                inflateEnd (&stream);
        }

        bool feed (const juce::uint8* data, juce::uint32 size)
        {
            // Data after the end of the stream is damage too.
            if (! ready || ended)
                return false;

            stream.next_in = const_cast<Bytef*> (data);
            stream.avail_in = size;

            while (stream.avail_in > 0 && ! ended)
            {
                stream.next_out = scratch;
                stream.avail_out = sizeof (scratch);

                const auto result = inflate (&stream, Z_NO_FLUSH);
                produced += sizeof (scratch) - stream.avail_out;

                if (produced > expected)
                    return false;

                if (result == Z_STREAM_END)
                    ended = true;
                else if (result != Z_OK)
                    return false;
            }

            return stream.avail_in == 0;
        }

        [[nodiscard]] bool isComplete() const noexcept  { return ready && ended && produced == expected; }

    private:
        z_stream stream {};
        juce::uint8 scratch[16384];
        juce::uint64 expected = 0, produced = 0;
        bool ready = false, ended = false;
    };

    /** Walks the chunks: each whole and with a matching checksum, the header first and sound,
        a palette where one is needed, the image data in one run that inflates to exactly the
        image, and the end chunk last. */
    std::optional<PngHeader> checkPng (const juce::uint8* p, size_t n)
    {
        static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

        if (n < 8 || std::memcmp (p, signature, 8) != 0)
            return std::nullopt;

        PngHeader header;
        std::unique_ptr<ImageDataCheck> imageData;
        bool hasPalette = false, dataSeen = false, dataEnded = false;

        for (size_t pos = 8, index = 0; pos + 12 <= n; ++index)
        {
            const auto length = bigEndian32 (p + pos);

            if (length > 0x7fffffffu || length > n - pos - 12)
                return std::nullopt;

            const auto* type = p + pos + 4;
            const auto* data = type + 4;

            for (int i = 0; i < 4; ++i)
                if (! juce::CharacterFunctions::isLetter ((char) type[i]))
                    return std::nullopt;

            if (crc32 (crc32 (0, nullptr, 0), type, length + 4) != bigEndian32 (data + length))
                return std::nullopt;

            const auto is = [type] (const char* name) { return std::memcmp (type, name, 4) == 0; };

            if ((index == 0) != is ("IHDR"))
                return std::nullopt;

            if (is ("IHDR"))
            {
                if (length != 13)
                    return std::nullopt;

                header.width = bigEndian32 (data);
                header.height = bigEndian32 (data + 4);
                header.bitDepth = data[8];
                header.colourType = data[9];
                header.interlace = data[12];

                if (header.width == 0 || header.height == 0 || ! isValidDepth (header.colourType, header.bitDepth)
                    || data[10] != 0 || data[11] != 0 || header.interlace > 1)
                    return std::nullopt;

                imageData = std::make_unique<ImageDataCheck> (rawImageBytes (header));
            }
            else if (is ("PLTE"))
            {
                if (length == 0 || length % 3 != 0 || length > 3 * 256 || imageData == nullptr)
                    return std::nullopt;

                hasPalette = true;
            }
            else if (is ("tRNS"))
            {
                header.hasTransparency = true;
            }
            else if (is ("IDAT"))
            {
                if (dataEnded || (header.colourType == 3 && ! hasPalette) || ! imageData->feed (data, length))
                    return std::nullopt;

                dataSeen = true;
            }
            else if (is ("IEND"))
            {
                return length == 0 && imageData->isComplete() ? std::optional<PngHeader> (header) : std::nullopt;
            }

            // The image data chunks follow one another without a break.
            if (dataSeen && ! is ("IDAT"))
                dataEnded = true;

            pos += (size_t) length + 12;
        }

        return std::nullopt;
    }

    //==============================================================================
    struct PngSource
    {
        const juce::uint8* data;
        size_t size;
        size_t position;
    };

    void readPngBytes (png_structp png, png_bytep out, png_size_t count)
    {
        auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

        if (count > source.size - source.position)
            png_error (png, "truncated");

        std::memcpy (out, source.data + source.position, count);
        source.position += count;
    }

    [[noreturn]] void onPngError (png_structp png, png_const_charp)   { png_longjmp (png, 1); }
    void onPngWarning (png_structp, png_const_charp)                   {}

    /** Reads every row into the rows given as 8-bit BGRA (or BGR without alpha), the byte order
        of JUCE's pixels, converting as JUCE's own reader does. */
    bool readPngRows (png_structp png, png_infop info, PngSource* source, png_bytepp rows,
                      juce::uint32 width, juce::uint32 height, bool withAlpha)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_read_fn (png, source, readPngBytes);
        png_set_crc_action (png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
        png_set_benign_errors (png, 0);
        png_set_user_limits (png, width, height);
        png_set_chunk_malloc_max (png, 1 << 24);

        // Text, profiles and private chunks change no pixel; left alone, libpng would inflate
        // every compressed one before the first row. Only the palette and transparency are read.
        png_set_keep_unknown_chunks (png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

        png_read_info (png, info);

        png_uint_32 w = 0, h = 0;
        int bitDepth = 0, colourType = 0;
        png_get_IHDR (png, info, &w, &h, &bitDepth, &colourType, nullptr, nullptr, nullptr);

        if (w != width || h != height)
            return false;

        if (bitDepth == 16)
            png_set_strip_16 (png);

        if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8 || png_get_valid (png, info, PNG_INFO_tRNS) != 0)
            png_set_expand (png);

        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (png);

        if (withAlpha)
            png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);

        png_set_bgr (png);
        png_set_interlace_handling (png);
        png_read_update_info (png, info);

        if (png_get_rowbytes (png, info) != (size_t) width * (withAlpha ? 4 : 3))
            return false;

        png_read_image (png, rows);
        png_read_end (png, nullptr);
        return true;
    }

    //==============================================================================
    struct JpegErrors
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    [[noreturn]] void onJpegError (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
    }

    void onJpegMessage (j_common_ptr info, int level)
    {
        // Level -1 is a warning about the data (a corrupt or truncated stream, a scan that
        // repeats a refinement): the file is refused at once rather than decoded to the end.
        if (level < 0)
            onJpegError (info);
    }

    void onJpegOutput (j_common_ptr) {}

    /** Real progressive files hold a dozen scans or so, and each scan costs up to a pass over
        the image: a file of thousands of tiny scans would make the decoder pass over it
        thousands of times. Small images may hold up to maxJpegScans; large ones as many as
        fit in maxJpegScanPixels, which is 16 scans of 2^25 pixels, the largest skin image. */
    constexpr int maxJpegScans = 500;
    constexpr juce::int64 maxJpegScanPixels = juce::int64 (1) << 29;

    void onJpegProgress (j_common_ptr info)
    {
        if (! info->is_decompressor)
            return;

        const auto* jpeg = reinterpret_cast<j_decompress_ptr> (info);
        const auto scans = (juce::int64) jpeg->input_scan_number;

        if (scans > maxJpegScans || scans * jpeg->image_width * jpeg->image_height > maxJpegScanPixels)
            onJpegError (info);
    }

    /** Decodes into the rows given as BGR bytes, the order of JUCE's RGB pixels; false at the
        first error or warning. */
    bool readJpegRows (jpeg_decompress_struct* jpeg, JpegErrors* errors, jpeg_progress_mgr* progress,
                       const juce::uint8* data, size_t size, JSAMPROW* rows, JDIMENSION width, JDIMENSION height)
    {
        jpeg->err = jpeg_std_error (&errors->manager);
        errors->manager.error_exit = onJpegError;
        errors->manager.emit_message = onJpegMessage;
        errors->manager.output_message = onJpegOutput;

        if (setjmp (errors->jump) != 0)
        {
            jpeg_destroy_decompress (jpeg);
            return false;
        }

        jpeg_create_decompress (jpeg);
        jpeg_mem_src (jpeg, data, (unsigned long) size);
        jpeg->progress = progress;
        progress->progress_monitor = onJpegProgress;

        if (jpeg_read_header (jpeg, TRUE) != JPEG_HEADER_OK)
        {
            jpeg_destroy_decompress (jpeg);
            return false;
        }

        // The output is checked before jpeg_start_decompress, which takes the image's memory.
        jpeg->out_color_space = JCS_EXT_BGR;
        jpeg_calc_output_dimensions (jpeg);

        if (jpeg->output_width != width || jpeg->output_height != height || jpeg->output_components != 3)
        {
            jpeg_destroy_decompress (jpeg);
            return false;
        }

        jpeg_start_decompress (jpeg);

        while (jpeg->output_scanline < height)
        {
            if (jpeg_read_scanlines (jpeg, rows + jpeg->output_scanline, 1) != 1)
            {
                jpeg_destroy_decompress (jpeg);
                return false;
            }
        }

        jpeg_finish_decompress (jpeg);
        jpeg_destroy_decompress (jpeg);
        return true;
    }
}

std::optional<juce::Image> decodePng (const void* data, size_t numBytes, juce::Rectangle<int> size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto header = checkPng (bytes, numBytes);

    if (! header.has_value() || (int) header->width != size.getWidth() || (int) header->height != size.getHeight())
        return std::nullopt;

    // As JUCE's reader: alpha only when the file has some, premultiplied. The rows are decoded
    // straight into the image, so no second copy of the pixels is ever held.
    const bool withAlpha = (header->colourType & PNG_COLOR_MASK_ALPHA) != 0 || header->hasTransparency;
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, size.getWidth(), size.getHeight(), false,
                       juce::SoftwareImageType());
    image.getProperties()->set ("originalImageHadAlpha", withAlpha);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        if (pixels.pixelStride != (withAlpha ? 4 : 3))
            return std::nullopt;

        juce::HeapBlock<png_bytep> rows (header->height);

        for (int y = 0; y < size.getHeight(); ++y)
            rows[y] = pixels.getLinePointer (y);

        auto* png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
        auto* info = png != nullptr ? png_create_info_struct (png) : nullptr;
        PngSource source { bytes, numBytes, 0 };

        const auto read = info != nullptr && readPngRows (png, info, &source, rows, header->width, header->height, withAlpha);
        png_destroy_read_struct (&png, &info, nullptr);

        if (! read)
            return std::nullopt;

        if (withAlpha)
            for (int y = 0; y < size.getHeight(); ++y)
                for (int x = 0; x < size.getWidth(); ++x)
                    reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
    }

    return image;
}

std::optional<juce::Image> decodeJpeg (const void* data, size_t numBytes, juce::Rectangle<int> size)
{
    if (size.isEmpty())
        return std::nullopt;

    juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), false, juce::SoftwareImageType());
    image.getProperties()->set ("originalImageHadAlpha", false);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        if (pixels.pixelStride != 3)
            return std::nullopt;

        juce::HeapBlock<JSAMPROW> rows ((size_t) size.getHeight());

        for (int y = 0; y < size.getHeight(); ++y)
            rows[y] = pixels.getLinePointer (y);

        jpeg_decompress_struct jpeg {};
        JpegErrors errors {};
        jpeg_progress_mgr progress {};

        if (! readJpegRows (&jpeg, &errors, &progress, static_cast<const juce::uint8*> (data), numBytes, rows,
                            (JDIMENSION) size.getWidth(), (JDIMENSION) size.getHeight()))
            return std::nullopt;
    }

    return image;
}
}
