#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>   // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace TestSupport
{
    /** The DC scan, then every AC coefficient of a grey image on its own, first at the given
        point transform and then refined bit by bit to the last: 1 + 63 x (pointTransform + 1) scans. */
    inline std::vector<jpeg_scan_info> singleCoefficientScans (int pointTransform)
    {
        std::vector<jpeg_scan_info> scans { { 1, { 0 }, 0, 0, 0, 0 } };

        for (int k = 1; k < 64; ++k)
        {
            scans.push_back ({ 1, { 0 }, k, k, 0, pointTransform });

            for (int bit = pointTransform; bit > 0; --bit)
                scans.push_back ({ 1, { 0 }, k, k, bit, bit - 1 });
        }

        return scans;
    }

    /** A grey progressive JPEG of a diagonal ramp, written with the given scans, or with the
        encoder's own progression when none are given. */
    inline juce::MemoryBlock progressiveGreyJpeg (int width, int height, std::vector<jpeg_scan_info> scans = {})
    {
        jpeg_compress_struct jpeg {};
        jpeg_error_mgr errors {};
        jpeg.err = jpeg_std_error (&errors);
        jpeg_create_compress (&jpeg);

        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest (&jpeg, &out, &size);
        jpeg.image_width = (JDIMENSION) width;
        jpeg.image_height = (JDIMENSION) height;
        jpeg.input_components = 1;
        jpeg.in_color_space = JCS_GRAYSCALE;
        jpeg_set_defaults (&jpeg);

        if (scans.empty())
        {
            jpeg_simple_progression (&jpeg);
        }
        else
        {
            jpeg.scan_info = scans.data();
            jpeg.num_scans = (int) scans.size();
        }

        jpeg_start_compress (&jpeg, TRUE);

        std::vector<juce::uint8> row ((size_t) width);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
                row[(size_t) x] = (juce::uint8) (x * 16 + y);

            JSAMPROW rows[] = { row.data() };
            jpeg_write_scanlines (&jpeg, rows, 1);
        }

        jpeg_finish_compress (&jpeg);
        jpeg_destroy_compress (&jpeg);
        juce::MemoryBlock block (out, size);
        std::free (out);
        return block;
    }
}
