#pragma once

// Small TrueType files made byte by byte: a face of a few square glyphs with whatever character
// map and kerning tables a test gives it, packed as a plain font, a collection or a WOFF file.

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hand_made_fonts
{
    using Bytes = std::vector<std::uint8_t>;

    /** Tables by tag, in the order a font's directory lists them. */
    using Tables = std::map<std::string, Bytes>;

    struct Writer
    {
        Bytes bytes;

        Writer& u16 (std::uint32_t v)  { bytes.push_back ((std::uint8_t) (v >> 8)); bytes.push_back ((std::uint8_t) v); return *this; }
        Writer& u32 (std::uint32_t v)  { return u16 (v >> 16).u16 (v & 0xffff); }
        Writer& tag (const std::string& t)  { bytes.insert (bytes.end(), t.begin(), t.end()); return *this; }
        Writer& append (const Bytes& b)  { bytes.insert (bytes.end(), b.begin(), b.end()); return *this; }
        Writer& zeros (size_t n)  { bytes.insert (bytes.end(), n, 0); return *this; }
        Writer& pad4()  { return zeros ((4 - bytes.size() % 4) % 4); }
    };

    /** A glyph of one contour: a square of four points on the curve, 34 bytes whatever its size. */
    inline Bytes square (std::uint32_t size)
    {
        return Writer().u16 (1).u16 (0).u16 (0).u16 (size).u16 (size).u16 (3).u16 (0)
                   .append ({ 1, 1, 1, 1 })
                   .u16 (0).u16 (size).u16 (0).u16 (0x10000 - size)
                   .u16 (0).u16 (0).u16 (size).u16 (0).bytes;
    }

    /** head, hhea, maxp, hmtx, loca and glyf of a face whose glyphs 1 and 2 are squares, the
        rest empty; no character map. */
    inline Tables outlineTables (std::uint32_t numGlyphs = 3)
    {
        Tables tables;
        tables["head"] = Writer().u32 (0x00010000).u32 (0x00010000).u32 (0).u32 (0x5f0f3cf5).u16 (0).u16 (1000)
                             .zeros (16).u16 (0).u16 (0).u16 (600).u16 (700).u16 (0).u16 (8).u16 (2)
                             .u16 (0).u16 (0).bytes;
        tables["hhea"] = Writer().u32 (0x00010000).u16 (800).u16 (0x10000 - 200).u16 (0).u16 (700).u16 (0).u16 (0)
                             .u16 (600).u16 (1).u16 (0).u16 (0).zeros (8).u16 (0).u16 (3).bytes;
        tables["maxp"] = Writer().u32 (0x00010000).u16 (numGlyphs).u16 (4).u16 (1).u16 (0).u16 (0).u16 (2).zeros (16).bytes;

        Writer metrics;
        metrics.u16 (500).u16 (0).u16 (600).u16 (0).u16 (700).u16 (0);

        for (std::uint32_t g = 3; g < numGlyphs; ++g)
            metrics.u16 (0);

        tables["hmtx"] = metrics.bytes;

        const auto first = square (500), second = square (600);
        tables["glyf"] = Writer().append (first).append (second).bytes;

        Writer loca;
        loca.u16 (0).u16 (0).u16 ((std::uint32_t) first.size() / 2);

        for (std::uint32_t g = 2; g < numGlyphs; ++g)
            loca.u16 ((std::uint32_t) (first.size() + second.size()) / 2);

        tables["loca"] = loca.bytes;
        return tables;
    }

    /** A cmap table of one subtable under that platform and encoding (3, 1 is Unicode). */
    inline Bytes cmap (const Bytes& subtable, std::uint32_t platform = 3, std::uint32_t encoding = 1)
    {
        return Writer().u16 (0).u16 (1).u16 (platform).u16 (encoding).u32 (12).append (subtable).bytes;
    }

    /** Format 4: each character to its glyph, a segment each. */
    inline Bytes format4 (const std::vector<std::pair<std::uint32_t, std::uint32_t>>& characterToGlyph)
    {
        auto segments = characterToGlyph;
        segments.emplace_back (0xffff, 0);
        const auto count = (std::uint32_t) segments.size();

        Writer ends, starts, deltas, rangeOffsets;

        for (const auto& [c, glyph] : segments)
        {
            ends.u16 (c);
            starts.u16 (c);
            deltas.u16 (c == 0xffff ? 1 : (glyph - c) & 0xffff);
            rangeOffsets.u16 (0);
        }

        return Writer().u16 (4).u16 (16 + 8 * count).u16 (0).u16 (2 * count).u16 (2).u16 (0).u16 (0)
                   .append (ends.bytes).u16 (0).append (starts.bytes).append (deltas.bytes).append (rangeOffsets.bytes).bytes;
    }

    struct Group
    {
        std::uint32_t first, last, glyph;
    };

    /** Format 12 (a run of glyphs from each group's glyph on) or 13 (one glyph for the whole
        group), claiming that many groups. */
    inline Bytes groups (std::uint32_t format, const std::vector<Group>& list, std::uint32_t claimedCount)
    {
        Writer w;
        w.u16 (format).u16 (0).u32 (16 + 12 * (std::uint32_t) list.size()).u32 (0).u32 (claimedCount);

        for (const auto& g : list)
            w.u32 (g.first).u32 (g.last).u32 (g.glyph);

        return w.bytes;
    }

    inline Bytes groups (std::uint32_t format, const std::vector<Group>& list)
    {
        return groups (format, list, (std::uint32_t) list.size());
    }

    struct KerningPair
    {
        std::uint32_t left, right;
        int value;
    };

    /** One horizontal kerning subtable of format 0. */
    inline Bytes kernSubtable (const std::vector<KerningPair>& pairs)
    {
        Writer w;
        w.u16 (0).u16 (14 + 6 * (std::uint32_t) pairs.size()).u16 (1).u16 ((std::uint32_t) pairs.size()).u16 (0).u16 (0).u16 (0);

        for (const auto& p : pairs)
            w.u16 (p.left).u16 (p.right).u16 ((std::uint32_t) p.value & 0xffff);

        return w.bytes;
    }

    inline Bytes kern (const std::vector<Bytes>& subtables)
    {
        Writer w;
        w.u16 (0).u16 ((std::uint32_t) subtables.size());

        for (const auto& s : subtables)
            w.append (s);

        return w.bytes;
    }

    /** The directory of a face whose tables start at that offset of the file. */
    inline Bytes directory (const Tables& tables, std::uint32_t firstTableOffset)
    {
        const auto count = (std::uint32_t) tables.size();
        Writer w;
        w.u32 (0x00010000).u16 (count).u16 (0).u16 (0).u16 (0);
        auto offset = firstTableOffset;

        for (const auto& [tag, data] : tables)
        {
            w.tag (tag).u32 (0).u32 (offset).u32 ((std::uint32_t) data.size());
            offset += ((std::uint32_t) data.size() + 3) & ~3u;
        }

        return w.bytes;
    }

    inline Bytes tableData (const Tables& tables)
    {
        Writer w;

        for (const auto& entry : tables)
            w.append (entry.second).pad4();

        return w.bytes;
    }

    inline std::uint32_t directorySize (const Tables& tables)  { return 12 + 16 * (std::uint32_t) tables.size(); }

    inline Bytes font (const Tables& tables)
    {
        return Writer().append (directory (tables, directorySize (tables))).append (tableData (tables)).bytes;
    }

    /** The font with the directory's offset of that table replaced. */
    inline Bytes withTableOffset (Bytes file, const std::string& tag, std::uint32_t offset)
    {
        for (size_t entry = 12; entry + 16 <= file.size(); entry += 16)
            if (std::equal (tag.begin(), tag.end(), file.begin() + (std::ptrdiff_t) entry))
                for (size_t i = 0; i < 4; ++i)
                    file[entry + 8 + i] = (std::uint8_t) (offset >> (24 - 8 * i));

        return file;
    }

    /** A font collection of those faces, in that order. */
    inline Bytes collection (const std::vector<Tables>& faces)
    {
        Writer header;
        header.tag ("ttcf").u32 (0x00010000).u32 ((std::uint32_t) faces.size());
        auto offset = 12 + 4 * (std::uint32_t) faces.size();
        Writer body;

        for (const auto& tables : faces)
        {
            header.u32 (offset + (std::uint32_t) body.bytes.size());
            const auto start = offset + (std::uint32_t) body.bytes.size();
            body.append (directory (tables, start + directorySize (tables))).append (tableData (tables));
        }

        return header.append (body.bytes).bytes;
    }

    /** The face as a WOFF file, its tables stored uncompressed. */
    inline Bytes woff (const Tables& tables)
    {
        const auto count = (std::uint32_t) tables.size();
        const auto data = tableData (tables);
        const auto length = 44 + 20 * count + (std::uint32_t) data.size();

        Writer w;
        w.tag ("wOFF").u32 (0x00010000).u32 (length).u16 (count).u16 (0)
            .u32 (directorySize (tables) + (std::uint32_t) data.size()).u16 (1).u16 (0).zeros (20);
        auto offset = 44 + 20 * count;

        for (const auto& [tag, table] : tables)
        {
            const auto size = (std::uint32_t) table.size();
            w.tag (tag).u32 (offset).u32 (size).u32 (size).u32 (0);
            offset += (size + 3) & ~3u;
        }

        return w.append (data).bytes;
    }

    /** A face mapping 'A' and 'V' to its two squares, kerned closer together. */
    inline Tables kernedAV()
    {
        auto tables = outlineTables();
        tables["cmap"] = cmap (format4 ({ { 'A', 1 }, { 'V', 2 } }));
        tables["kern"] = kern ({ kernSubtable ({ { 1, 2, -200 } }) });
        return tables;
    }

    /** A face one unit high mapping 'A' to a square 32,000 units wide and 'V' to one a unit wide,
        under that platform and encoding: drawn, its 'A' is 32,000 times as high as the text. */
    inline Tables farReachingA (std::uint32_t platform, std::uint32_t encoding)
    {
        auto tables = outlineTables();
        const auto oneUnitHigh = Writer().u16 (1).u16 (0).bytes;
        std::copy (oneUnitHigh.begin(), oneUnitHigh.end(), tables["hhea"].begin() + 4);
        tables["glyf"] = Writer().append (square (32000)).append (square (1)).bytes;
        tables["cmap"] = cmap (format4 ({ { 'A', 1 }, { 'V', 2 } }), platform, encoding);
        return tables;
    }

    struct NamedFont
    {
        std::string name;
        Bytes data;
    };

    /** Fonts FreeType opens that JUCE's typeface would crash on, or whose tables would make it
        walk or keep without bound. */
    inline std::vector<NamedFont> unusableFonts()
    {
        const auto with = [] (Tables tables, const std::string& tag, Bytes data)
        {
            tables[tag] = std::move (data);
            return tables;
        };

        const auto noCmap = outlineTables();
        const auto everyCode = groups (13, { { 0, 0xffffffff, 1 } });
        const auto oneKerningPair = kern ({ kernSubtable ({ { 1, 2, -100 } }) });

        // Every code to a glyph of its own, as far as 65,535 glyphs go, in 65,536 groups.
        std::vector<Group> runs;

        for (std::uint32_t g = 0; g < 0x10000; ++g)
            runs.push_back ({ g << 16, (g << 16) | 0xffff, 1 });

        const auto manyGlyphs = with (outlineTables (0xffff), "cmap", cmap (groups (12, runs)));

        auto truncated = cmap (format4 ({ { 'A', 1 } }));
        truncated.resize (20);

        // Subtables whose pairs run backwards are searched one by one, for every look-up.
        std::vector<KerningPair> backwards;

        for (std::uint32_t i = 0; i < 10000; ++i)
            backwards.push_back ({ 2, 10000 - i, -10 });

        return {
            { "no cmap table", font (noCmap) },
            { "cmap past the end of the file", withTableOffset (font (kernedAV()), "cmap", 0x01000000) },
            { "truncated cmap", font (with (noCmap, "cmap", truncated)) },
            { "format 12 with more groups than its table", font (with (noCmap, "cmap", cmap (groups (12, { { 'A', 'B', 1 } }, 0x01000000)))) },
            { "collection whose first face has no cmap", collection ({ noCmap, kernedAV() }) },
            { "WOFF without cmap", woff (noCmap) },
            { "format 13 mapping every 32-bit code", font (with (noCmap, "cmap", cmap (everyCode))) },
            { "format 12 of 65,536 groups", font (manyGlyphs) },
            { "format 12 of 65,536 groups, kerned", font (with (manyGlyphs, "kern", oneKerningPair)) },
            { "format 13 mapping every 32-bit code, kerned", font (with (with (noCmap, "cmap", cmap (everyCode)), "kern", oneKerningPair)) },
            { "symbol map of every 32-bit code, kerned", font (with (with (noCmap, "cmap", cmap (everyCode, 3, 0)), "kern", oneKerningPair)) },
            { "every character kerned", font (with (with (noCmap, "cmap", cmap (groups (13, { { 0, 0x10ffff, 1 } }))),
                                                   "kern", kern ({ kernSubtable ({ { 1, 1, -100 } }) }))) },
            { "two thousand characters kerned with each other", font (with (with (noCmap, "cmap", cmap (groups (13, { { 0x20, 0x7ff, 1 } }))),
                                                                            "kern", kern ({ kernSubtable ({ { 1, 1, -100 } }) }))) },
            { "the missing glyph kerned", font (with (kernedAV(), "kern", kern ({ kernSubtable ({ { 0, 1, -100 }, { 0, 2, -100 } }) }))) },
            { "kerning searched one pair at a time", font (with (with (noCmap, "cmap", cmap (groups (13, { { 0x20, 0x7e, 1 } }))),
                                                                "kern", kern (std::vector<Bytes> (32, kernSubtable (backwards))))) },
        };
    }
}
