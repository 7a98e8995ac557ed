#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <memory>

/** The one way XML from outside enters the system, and the one way XML files are written.

    Reading: the bytes are read with a size limit, decoded (UTF-16 with either byte-order mark,
    UTF-8 with its mark skipped, anything else as UTF-8), parsed from the in-memory text, and any
    document holding a DOCTYPE is refused. Parsing from text means the parser has no file to
    resolve external entities against; refusing DOCTYPE means no entity can be declared at all.
    Before the parser sees it, the text's shape is checked in one pass without recursion: its
    nesting, elements, attributes and names are bounded (so that any document under the size
    limit parses quickly, even on a host thread with a small stack), and a reference to any
    entity but the predefined ones and character references is refused. Files are read only
    when they are regular files.

    Writing: the standard XML declaration, "\r\n" line ends, line width 60, UTF-8 without a
    byte-order mark, written to a temporary sibling first so a failed write never destroys the
    file it was meant to replace.

    All functions are safe on any thread; none touches shared state.
*/
namespace SafeXml
{
    /** Files larger than this are refused by the whole-document readers. */
    inline constexpr juce::int64 defaultMaxBytes = 16 * 1024 * 1024;

    /** How much of a file a header read looks at. */
    inline constexpr int headerBytes = 8192;

    /** Bounds on a document's shape, far above anything the system writes. Each element the
        parser makes costs a few calls of stack while nested, each distinct tag or attribute
        name goes into a pool whose filling cost grows with the square of its size, and looking
        an attribute up walks all of its element's. */
    struct Bounds
    {
        int depth = 256;
        int elements = 500000;
        int attributes = 500000;
        int attributesPerElement = 1024;
        int distinctNames = 10000;
    };

    enum class Scope
    {
        wholeDocument,
        outerElementOnly    ///< the root's tag and attributes, no children
    };

    enum class Shape
    {
        acceptable,
        notWellFormed,      ///< not XML the parser would read as the check does (unknown entities included)
        tooDeep,
        tooManyElements,
        tooManyAttributes,
        tooManyNames
    };

    /** Checks the text's shape against the bounds, reading it as the parser will: up to the end
        of the root element, or of its start tag for the outer element only. Text elements count
        as elements. */
    [[nodiscard]] Shape checkShape (const juce::String& text, Scope scope = Scope::wholeDocument,
                                    const Bounds& bounds = {});

    /** Bytes meant as UTF-8 as valid text, up to the first zero byte: every well-formed UTF-8
        character is read as such, and each byte that starts none (an overlong form, a surrogate,
        a code point beyond U+10FFFF, a stray or missing continuation byte) as one Latin-1
        character. */
    [[nodiscard]] juce::String decodeUtf8 (const char* start, size_t numBytes);

    /** Decodes raw bytes to text by their byte-order mark. */
    [[nodiscard]] juce::String decodeText (const void* data, size_t numBytes);

    /** True when the text holds a document type declaration anywhere (letter case ignored). */
    [[nodiscard]] bool containsDoctype (const juce::String& text);

    /** Parses text; null when it is not XML, holds a DOCTYPE or is not of an acceptable shape. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> parseText (const juce::String& text,
                                                               Scope scope = Scope::wholeDocument);

    /** decodeText, then parseText. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t numBytes,
                                                                Scope scope = Scope::wholeDocument);

    /** Reads at most maxBytes from the stream's current position into dest. False when the stream
        holds more than that (dest is then left empty) or is null. */
    [[nodiscard]] bool readBytes (juce::InputStream& stream, juce::MemoryBlock& dest,
                                  juce::int64 maxBytes = defaultMaxBytes);

    /** Reads and parses a whole file; null when it is missing, no regular file, unreadable,
        larger than maxBytes, or its text is refused by parseText. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> readFile (const juce::File& file,
                                                              juce::int64 maxBytes = defaultMaxBytes);

    /** Reads only the first numBytes of a file and parses the outer element's tag and attributes.
        Attributes lying beyond those bytes are not seen. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> readFileHeader (const juce::File& file,
                                                                    int numBytes = headerBytes);

    /** The attribute's number clamped to the range; the fallback when the attribute is missing
        or its number is not finite ("nan", "inf" or too large for a double), so that such a
        value never reaches a clamp, which would let NaN through. */
    [[nodiscard]] double getFiniteAttribute (const juce::XmlElement& element, const juce::Identifier& name,
                                             double fallback,
                                             double minimum = std::numeric_limits<float>::lowest(),
                                             double maximum = std::numeric_limits<float>::max());

    /** A copy of the element's tree of elements and their attributes, its text left out: the
        form ValueTrees take, and the only one a one-line document (a host chunk) can always be
        written in, since JUCE's writer breaks on an element with children or long attributes
        that follows text. For outside XML that is kept and written back later. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> copyWithoutText (const juce::XmlElement& element);

    /** The text of a document in the format every XML file of the system is written in. */
    [[nodiscard]] juce::String toText (const juce::XmlElement& element);

    /** Writes the document, replacing the file only once the whole text is on disk. */
    [[nodiscard]] bool writeFile (const juce::XmlElement& element, const juce::File& file);

    /** As writeFile, the new file getting these permission bits (see RegularFile::replace). */
    [[nodiscard]] bool writeFile (const juce::XmlElement& element, const juce::File& file, int permissions);
}
