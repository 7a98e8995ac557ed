#include "gui/FallbackTypeface.h"

#include <juce_events/juce_events.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_set>

//==============================================================================
namespace
{
    // No character lies beyond U+10FFFF: a map reaching further is damaged, and walking it would
    // take as long as its 32-bit codes allow.
    constexpr FT_ULong lastCharacter = 0x10ffff;

    // JUCE's FreeType typeface, for every glyph it loads from a face with a 'kern' table, walks
    // every character the face maps, asks FreeType for the kerning of the glyph with each one and
    // keeps every pair that is not 0. These bound the FreeType steps one glyph costs and the pairs
    // all the face's characters can add (8 bytes each).
    constexpr uint64_t maxKerningStepsPerGlyph = 1 << 18;
    constexpr uint64_t maxKerningPairs = 1 << 20;

    /** The 'kern' table as FreeType reads it: up to 32 subtables, of which the horizontal ones of
        format 0 are used, their pair counts cut to what the table holds. A face kerned otherwise
        (not an sfnt) has none, and is refused: its pairs cannot be counted. */
    struct KerningTable
    {
        /** The glyph pairs with a value other than 0, left glyph first. */
        std::vector<std::pair<FT_UInt, FT_UInt>> pairs;

        /** Steps of one kerning look-up: each subtable is passed, and the pairs of one in strictly
            increasing order are searched by halves, the others one by one. */
        uint64_t stepsPerLookUp = 0;
    };

    std::optional<KerningTable> readKerningTable (FT_Face face)
    {
        FT_ULong size = 0;

        if (! FT_IS_SFNT (face) || FT_Load_Sfnt_Table (face, TTAG_kern, 0, nullptr, &size) != 0)
            return std::nullopt;

        std::vector<FT_Byte> table (size);

        if (FT_Load_Sfnt_Table (face, TTAG_kern, 0, table.data(), &size) != 0 || size < 4)
            return std::nullopt;

        const auto read16 = [&table] (size_t at) { return (unsigned) ((table[at] << 8) | table[at + 1]); };

        KerningTable kerning;
        const auto subtables = std::min (read16 (2), 32u);
        size_t at = 4;

        for (unsigned n = 0; n < subtables && at + 6 <= size; ++n)
        {
            const auto length = read16 (at + 2);
            const auto coverage = read16 (at + 4);

            if (length <= 6 + 8)
                break;

            const auto next = std::min (at + length, (size_t) size);
            ++kerning.stepsPerLookUp;

            if ((coverage >> 8) == 0 && (coverage & 3) == 1 && at + 6 + 8 <= next)
            {
                const auto first = at + 6 + 8;
                const auto count = std::min ((size_t) read16 (at + 6), (next - first) / 6);
                auto ordered = true;
                uint32_t previousKey = 0;

                for (size_t i = 0; i < count; ++i)
                {
                    const auto left = read16 (first + 6 * i), right = read16 (first + 6 * i + 2);
                    const auto key = (uint32_t) ((left << 16) | right);

                    ordered = ordered && (i == 0 || key > previousKey);
                    previousKey = key;

                    if (read16 (first + 6 * i + 4) != 0)
                        kerning.pairs.emplace_back (left, right);
                }

                auto halvings = uint64_t { 0 };

                while ((uint64_t { 1 } << halvings) <= count)
                    ++halvings;

                kerning.stepsPerLookUp += ordered ? halvings : count;
            }

            at = next;
        }

        return kerning;
    }
}

std::unique_ptr<CharacterCoverage> CharacterCoverage::read (const void* data, size_t size)
{
    FT_Library library = nullptr;

    if (data == nullptr || size == 0 || FT_Init_FreeType (&library) != 0)
        return nullptr;

    std::unique_ptr<CharacterCoverage> coverage;
    FT_Face face = nullptr;

    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
    {
        coverage = readFace (face);
        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return coverage;
}

std::unique_ptr<CharacterCoverage> CharacterCoverage::readFace (FT_Face face)
{
    // JUCE's typeface takes the face's Unicode map, else its first map, which it reads without
    // asking whether there is one; it divides by the height.
    const auto height = (float) (face->ascender - face->descender);

    if (face->num_charmaps <= 0 || face->charmaps == nullptr || height <= 0.0f)
        return nullptr;

    if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0)
        FT_Set_Charmap (face, face->charmaps[0]);

    std::optional<KerningTable> kerning;

    if (FT_HAS_KERNING (face) && ! (kerning = readKerningTable (face)).has_value())
        return nullptr;

    const auto stepsPerCharacter = 1 + (kerning.has_value() ? kerning->stepsPerLookUp : 0);
    const auto isUnicode = face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_UNICODE;

    std::unique_ptr<CharacterCoverage> coverage (new CharacterCoverage());
    std::vector<uint32_t> charactersOfGlyph (kerning.has_value() ? (size_t) face->num_glyphs : 0);
    uint64_t mapped = 0;
    FT_UInt glyphIndex = 0;

    for (auto code = FT_Get_First_Char (face, &glyphIndex); glyphIndex != 0;
         code = FT_Get_Next_Char (face, code, &glyphIndex))
    {
        ++mapped;

        if (code > lastCharacter || (kerning.has_value() && mapped * stepsPerCharacter > maxKerningStepsPerGlyph))
            return nullptr;

        if (glyphIndex < charactersOfGlyph.size())
            ++charactersOfGlyph[glyphIndex];

        if (! isUnicode)
            continue;

        if (code < basicPlaneSize)
            coverage->basicPlane[code / 64] |= uint64_t { 1 } << (code % 64);
        else
            coverage->beyondBasicPlane.push_back ((juce::juce_wchar) code);
    }

    if (kerning.has_value())
    {
        // A character the face lacks is drawn with the glyph 0, and brings the pairs of that
        // glyph; JUCE's walk never meets glyph 0 on the right.
        const auto charactersOf = [&] (FT_UInt glyph) -> uint64_t
        {
            if (glyph == 0)
                return lastCharacter + 1 - std::min (mapped, (uint64_t) lastCharacter + 1);

            return glyph < charactersOfGlyph.size() ? charactersOfGlyph[glyph] : 0;
        };

        uint64_t pairs = 0;

        for (const auto& [left, right] : kerning->pairs)
        {
            pairs += right != 0 ? charactersOf (left) * charactersOf (right) : 0;

            if (pairs > maxKerningPairs)
                return nullptr;
        }
    }

    std::sort (coverage->beyondBasicPlane.begin(), coverage->beyondBasicPlane.end());
    coverage->mapped = isUnicode && (face->face_flags & FT_FACE_FLAG_SCALABLE) != 0;
    coverage->emPerHeight = (float) face->units_per_EM / height;
    return coverage;
}

bool CharacterCoverage::contains (juce::juce_wchar c) const noexcept
{
    const auto code = (uint32_t) c;

    if (code < basicPlaneSize)
        return ((basicPlane[code / 64] >> (code % 64)) & 1) != 0;

    return std::binary_search (beyondBasicPlane.begin(), beyondBasicPlane.end(), c);
}

//==============================================================================
namespace
{
    // The face's own glyph numbers are its characters (JUCE's FreeType typefaces number them so),
    // all below 2^21; a system face's glyphs are numbered from (slot + 1) << 21 up.
    constexpr int slotShift = 21;
    constexpr int ownGlyphLimit = 1 << slotShift;
    constexpr int codeMask = ownGlyphLimit - 1;

    constexpr size_t maxFaces = 8;
    constexpr juce::int64 maxFaceFileSize = 64 * 1024 * 1024;
    constexpr size_t maxUncoveredRemembered = 4096;

    /** Set while a system face is asked for a glyph, so that a face which fails to load one (and
        asks JUCE's fallback, which is ours again) cannot send the question round in a circle. */
    thread_local bool askingSystemFace = false;

    struct SystemFace
    {
        juce::Typeface::Ptr typeface;
        float emPerHeight = 1.0f;
    };

    /** The system faces loaded for characters our faces lack, found through fontconfig. Made on
        the first character missing, released when JUCE shuts down. Any thread; only the message
        thread looks for and loads new faces. */
    class SystemFallbackFaces : private juce::DeletedAtShutdown
    {
    public:
        SystemFallbackFaces() = default;

        ~SystemFallbackFaces() override
        {
            if (candidates != nullptr)
                FcFontSetDestroy (candidates);

            clearSingletonInstance();
        }

        /** The slot of a loaded face that draws the character, or -1. */
        int findFaceFor (juce::juce_wchar c)
        {
            const std::lock_guard<std::mutex> lock (mutex);

            for (size_t slot = 0; slot < faces.size(); ++slot)
                if (faces[slot].coverage->contains (c))
                    return (int) slot;

            if (faces.size() >= maxFaces || uncovered.count (c) != 0
                 || ! juce::MessageManager::existsAndIsLockedByCurrentThread())
                return -1;

            const auto slot = loadFaceFor (c);

            if (slot < 0 && uncovered.size() < maxUncoveredRemembered)
                uncovered.insert (c);

            return slot;
        }

        [[nodiscard]] std::optional<SystemFace> getFace (int slot)
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (slot < 0 || (size_t) slot >= faces.size())
                return std::nullopt;

            return SystemFace { faces[(size_t) slot].typeface, faces[(size_t) slot].coverage->getEmPerHeight() };
        }

        JUCE_DECLARE_SINGLETON (SystemFallbackFaces, false)

    private:
        struct LoadedFace
        {
            juce::Typeface::Ptr typeface;
            std::unique_ptr<CharacterCoverage> coverage;
        };

        /** Fontconfig's faces in its order of preference for sans-serif text, asked for once. */
        FcFontSet* getCandidates()
        {
            if (! candidatesAsked)
            {
                candidatesAsked = true;

                if (auto* pattern = FcNameParse (reinterpret_cast<const FcChar8*> ("sans-serif")))
                {
                    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
                    FcDefaultSubstitute (pattern);
                    FcResult result = FcResultNoMatch;
                    candidates = FcFontSort (nullptr, pattern, FcFalse, nullptr, &result);
                    FcPatternDestroy (pattern);
                }
            }

            return candidates;
        }

        static bool isDrawable (FcPattern* pattern)
        {
            FcBool flag = FcFalse;

            // Bitmap faces don't scale, and JUCE draws no colour glyphs.
            if (FcPatternGetBool (pattern, FC_SCALABLE, 0, &flag) != FcResultMatch || ! flag)
                return false;

            return FcPatternGetBool (pattern, FC_COLOR, 0, &flag) != FcResultMatch || ! flag;
        }

        int loadFaceFor (juce::juce_wchar c)
        {
            auto* set = getCandidates();

            if (set == nullptr)
                return -1;

            for (int i = 0; i < set->nfont; ++i)
            {
                auto* pattern = set->fonts[i];
                FcCharSet* charSet = nullptr;
                FcChar8* file = nullptr;

                if (FcPatternGetCharSet (pattern, FC_CHARSET, 0, &charSet) != FcResultMatch
                     || ! FcCharSetHasChar (charSet, (FcChar32) c)
                     || ! isDrawable (pattern)
                     || FcPatternGetString (pattern, FC_FILE, 0, &file) != FcResultMatch)
                    continue;

                const auto path = juce::String::fromUTF8 (reinterpret_cast<const char*> (file));

                if (! triedFiles.insert (path).second)
                    continue;

                if (auto face = load (juce::File (path), c))
                {
                    faces.push_back (std::move (*face));
                    return (int) faces.size() - 1;
                }
            }

            return -1;
        }

        /** The file's first face, when it is a readable outline face that draws the character. */
        static std::optional<LoadedFace> load (const juce::File& file, juce::juce_wchar c)
        {
            juce::MemoryBlock data;

            if (! file.existsAsFile() || file.getSize() > maxFaceFileSize || ! file.loadFileAsData (data))
                return std::nullopt;

            auto coverage = CharacterCoverage::read (data.getData(), data.getSize());

            if (coverage == nullptr || ! coverage->isMapped() || ! coverage->contains (c))
                return std::nullopt;

            auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

            if (typeface == nullptr || typeface->getName().isEmpty())
                return std::nullopt;

            return LoadedFace { std::move (typeface), std::move (coverage) };
        }

        std::mutex mutex;
        std::vector<LoadedFace> faces;
        std::set<juce::String> triedFiles;
        std::unordered_set<juce::juce_wchar> uncovered;
        FcFontSet* candidates = nullptr;
        bool candidatesAsked = false;
    };

    JUCE_IMPLEMENT_SINGLETON (SystemFallbackFaces)

    /** JUCE makes a glyph's edge table as large as the glyph, whatever part of it is drawn. No
        face's glyph reaches more than a few times its height from its origin (the units JUCE
        gives its outlines); one reaching further, from a damaged face, is not drawn. */
    bool isWithinReach (const juce::Path& glyph)
    {
        constexpr auto maxReach = FallbackTypeface::maxGlyphReach;
        return juce::Rectangle<float> (-maxReach, -maxReach, 2.0f * maxReach, 2.0f * maxReach).contains (glyph.getBounds());
    }

    struct FallbackGlyph
    {
        int number = 0;
        float width = 0.0f;
    };

    struct AskingSystemFace
    {
        AskingSystemFace() noexcept   { askingSystemFace = true; }
        ~AskingSystemFace() noexcept  { askingSystemFace = false; }
    };

    /** A system face's glyph for the character, its width scaled to an em of emPerHeight. */
    std::optional<FallbackGlyph> findFallbackGlyph (juce::juce_wchar c, float emPerHeight)
    {
        auto& faces = *SystemFallbackFaces::getInstance();
        const auto slot = faces.findFaceFor (c);
        const auto face = faces.getFace (slot);

        if (! face.has_value())
            return std::nullopt;

        juce::Array<int> glyphs;
        juce::Array<float> offsets;

        {
            const AskingSystemFace asking;
            face->typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        }

        if (glyphs.size() != 1 || glyphs[0] < 0 || glyphs[0] >= ownGlyphLimit)
            return std::nullopt;

        return FallbackGlyph { ((slot + 1) << slotShift) | glyphs[0], offsets[1] * emPerHeight / face->emPerHeight };
    }
}

//==============================================================================
juce::Typeface::Ptr FallbackTypeface::createFor (const void* data, size_t size)
{
    // JUCE hands font bytes straight to FreeType and crashes when FreeType cannot open them or
    // finds no character map in them, so they are read here first.
    auto coverage = CharacterCoverage::read (data, size);

    if (coverage == nullptr)
        return nullptr;

    auto primary = juce::Typeface::createSystemTypefaceFor (data, size);

    if (primary == nullptr)
        return nullptr;

    return new FallbackTypeface (std::move (primary), std::move (coverage));
}

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primaryToUse, std::unique_ptr<CharacterCoverage> coverageOfPrimary)
    : juce::Typeface (primaryToUse->getName(), primaryToUse->getStyle()),
      primary (std::move (primaryToUse)),
      coverage (std::move (coverageOfPrimary))
{
}

FallbackTypeface::~FallbackTypeface() = default;

bool FallbackTypeface::hasFallbackFor (juce::juce_wchar c)
{
    return SystemFallbackFaces::getInstance()->findFaceFor (c) >= 0;
}

bool FallbackTypeface::drawsItself (juce::juce_wchar c) const noexcept
{
    return ! coverage->isMapped() || c < 0x20 || (c >= 0x7f && c < 0xa0) || coverage->contains (c);
}

bool FallbackTypeface::drawsAllOf (const juce::String& text) const noexcept
{
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        if (! drawsItself (t.getAndAdvance()))
            return false;

    return true;
}

float FallbackTypeface::getAscent() const                 { return primary->getAscent(); }
float FallbackTypeface::getDescent() const                { return primary->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const   { return primary->getHeightToPointsFactor(); }
bool FallbackTypeface::isSuitableForFont (const juce::Font& font) const  { return primary->isSuitableForFont (font); }
bool FallbackTypeface::isHinted() const                   { return primary->isHinted(); }

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    if (askingSystemFace || drawsAllOf (text))
        return primary->getStringWidth (text);

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    return offsets.getLast();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    if (askingSystemFace || drawsAllOf (text))
    {
        primary->getGlyphPositions (text, glyphs, xOffsets);
        return;
    }

    // Runs the face draws go to it whole, so their kerning holds; each character it lacks goes
    // to a system face. A character no system face draws stays in the run, as the face's box.
    xOffsets.add (0.0f);
    auto x = 0.0f;
    auto runStart = text.getCharPointer();

    const auto addRunUpTo = [&] (juce::String::CharPointerType runEnd)
    {
        if (runStart == runEnd)
            return;

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        primary->getGlyphPositions (juce::String (runStart, runEnd), runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add (runGlyphs.getUnchecked (i));
            xOffsets.add (x + runOffsets[i + 1]);
        }

        x += runOffsets.getLast();
    };

    for (auto t = text.getCharPointer(); ! t.isEmpty();)
    {
        const auto here = t;
        const auto c = t.getAndAdvance();

        if (drawsItself (c))
            continue;

        if (const auto glyph = findFallbackGlyph (c, coverage->getEmPerHeight()))
        {
            addRunUpTo (here);
            glyphs.add (glyph->number);
            x += glyph->width;
            xOffsets.add (x);
            runStart = t;
        }
    }

    addRunUpTo (text.getCharPointer().findTerminatingNull());
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if (! getFaceOutline (glyphNumber, path) || ! isWithinReach (path))
    {
        path.clear();
        return false;
    }

    return true;
}

bool FallbackTypeface::getFaceOutline (int glyphNumber, juce::Path& path)
{
    if (glyphNumber < ownGlyphLimit)
        return primary->getOutlineForGlyph (glyphNumber, path);

    const auto face = SystemFallbackFaces::getInstance()->getFace ((glyphNumber >> slotShift) - 1);

    if (! face.has_value())
        return false;

    const AskingSystemFace asking;

    if (! face->typeface->getOutlineForGlyph (glyphNumber & codeMask, path))
        return false;

    // Both are normalised to their own height with the baseline at 0: one scale sets the system
    // face's em to ours on the same baseline.
    const auto scale = coverage->getEmPerHeight() / face->emPerHeight;
    path.applyTransform (juce::AffineTransform::scale (scale));
    return true;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                        float fontHeight)
{
    juce::ignoreUnused (fontHeight);
    juce::Path path;

    // The outline as it is, as JUCE's FreeType typefaces draw their own glyphs (no hinting), so
    // the face's glyphs come out exactly as unwrapped, and a system face's the same way.
    if (! getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;

    return new juce::EdgeTable (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                path, transform);
}
