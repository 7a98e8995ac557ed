#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

struct FT_FaceRec_;

/**
    Which characters a font file maps to a glyph of its own, and its em size. Read once with
    FreeType from the file's first face, the face JUCE's typeface takes.

    It also answers whether JUCE's typeface can be given the file at all: JUCE reads the face's
    first character map without asking whether there is one, divides by the face's height, and
    for a face with a 'kern' table walks every character the face maps for each glyph it loads,
    keeping every pair whose kerning is not 0. A face it would crash on, or whose tables would make
    that walk or its pairs grow without bound, is refused here.
*/
class CharacterCoverage
{
public:
    /** The coverage of the font file in that data; null when FreeType cannot open it, or when its
        face has no character map, no height, a character map reaching past U+10FFFF or a
        kerning table that would cost JUCE more than a bounded amount of work and memory. */
    [[nodiscard]] static std::unique_ptr<CharacterCoverage> read (const void* data, size_t size);

    /** False for a face with no Unicode character map or no outlines: it covers nothing here. */
    [[nodiscard]] bool isMapped() const noexcept  { return mapped; }

    [[nodiscard]] bool contains (juce::juce_wchar c) const noexcept;

    /** The em square as a share of the height JUCE normalises the face to (ascender to
        descender), so faces of different proportions can be drawn at one em size. */
    [[nodiscard]] float getEmPerHeight() const noexcept  { return emPerHeight; }

private:
    CharacterCoverage() = default;

    [[nodiscard]] static std::unique_ptr<CharacterCoverage> readFace (FT_FaceRec_* face);

    static constexpr size_t basicPlaneSize = 0x10000;

    std::vector<uint64_t> basicPlane = std::vector<uint64_t> (basicPlaneSize / 64);
    std::vector<juce::juce_wchar> beyondBasicPlane;  // sorted
    float emPerHeight = 1.0f;
    bool mapped = false;
};

/**
    A typeface that draws the characters its face lacks with a system face that has them.

    It wraps the typeface JUCE makes from a font file. Text the face covers goes to that typeface
    alone (the same glyphs, widths, kerning and hinting), so it draws exactly as it would
    unwrapped. A character the face lacks is drawn with a face fontconfig names for it, scaled to
    the same em size and set on the same baseline; its glyph numbers lie in a range of their own.
    Where no system face covers a character, the face's own "missing" box stays. A face with no
    Unicode character map (a symbol face) draws every character itself, as JUCE maps it.

    A glyph reaching many times the face's height from its origin, which only a damaged face
    has, has no outline here and is not drawn: JUCE would make its edge table as large as the
    whole glyph.

    System faces are found and loaded only for characters the face lacks, once each, and only on
    the message thread (or a thread holding its lock); other threads use the faces already loaded.
    At most a few faces are loaded, each kept until JUCE shuts down. Nothing here is for the
    audio thread.
*/
class FallbackTypeface : public juce::Typeface
{
public:
    /** How far, in heights of the font, a glyph this typeface draws may reach from its origin. */
    static constexpr float maxGlyphReach = 16.0f;

    /** The typeface of the font file in that data, wrapped; null when FreeType cannot open the
        data or CharacterCoverage::read refuses it. */
    [[nodiscard]] static juce::Typeface::Ptr createFor (const void* data, size_t size);

    FallbackTypeface (juce::Typeface::Ptr primary, std::unique_ptr<CharacterCoverage> coverage);
    ~FallbackTypeface() override;

    /** The typeface the face's own glyphs come from. */
    [[nodiscard]] const juce::Typeface::Ptr& getPrimary() const noexcept  { return primary; }

    /** Whether a system face drawing that character is loaded (or, on the message thread, can be
        found and loaded). */
    [[nodiscard]] static bool hasFallbackFor (juce::juce_wchar c);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                          float fontHeight) override;
    bool isSuitableForFont (const juce::Font& font) const override;
    bool isHinted() const override;

private:
    /** Whether the face draws this character itself: those it covers, and the control characters,
        which keep whatever the face made of them (every one, for a face with no Unicode map). */
    [[nodiscard]] bool drawsItself (juce::juce_wchar c) const noexcept;
    [[nodiscard]] bool drawsAllOf (const juce::String& text) const noexcept;

    /** The outline the face, or the system face the glyph comes from, gives, however far it reaches. */
    bool getFaceOutline (int glyphNumber, juce::Path& path);

    const juce::Typeface::Ptr primary;
    const std::unique_ptr<CharacterCoverage> coverage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackTypeface)
};
