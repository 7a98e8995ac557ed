#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way XML from outside enters the system, and the one way XML files are written.

    Reading: the bytes are read with a size limit, decoded (UTF-16 with either byte-order mark,
    UTF-8 with its mark skipped, anything else as UTF-8), parsed from the in-memory text, and any
    document holding a DOCTYPE is refused. Parsing from text means the parser has no file to
    resolve external entities against; refusing DOCTYPE means no entity can be declared at all.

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

    enum class Scope
    {
        wholeDocument,
        outerElementOnly    ///< the root's tag and attributes, no children
    };

    /** Decodes raw bytes to text by their byte-order mark. */
    [[nodiscard]] juce::String decodeText (const void* data, size_t numBytes);

    /** True when the text holds a document type declaration anywhere (letter case ignored). */
    [[nodiscard]] bool containsDoctype (const juce::String& text);

    /** Parses text; null when it is not XML or holds a DOCTYPE. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> parseText (const juce::String& text,
                                                               Scope scope = Scope::wholeDocument);

    /** decodeText, then parseText. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t numBytes,
                                                                Scope scope = Scope::wholeDocument);

    /** Reads at most maxBytes from the stream's current position into dest. False when the stream
        holds more than that (dest is then left empty) or is null. */
    [[nodiscard]] bool readBytes (juce::InputStream& stream, juce::MemoryBlock& dest,
                                  juce::int64 maxBytes = defaultMaxBytes);

    /** Reads and parses a whole file; null when it is missing, unreadable, larger than maxBytes,
        not XML or holds a DOCTYPE. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> readFile (const juce::File& file,
                                                              juce::int64 maxBytes = defaultMaxBytes);

    /** Reads only the first numBytes of a file and parses the outer element's tag and attributes.
        Attributes lying beyond those bytes are not seen. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> readFileHeader (const juce::File& file,
                                                                    int numBytes = headerBytes);

    /** The text of a document in the format every XML file of the system is written in. */
    [[nodiscard]] juce::String toText (const juce::XmlElement& element);

    /** Writes the document, replacing the file only once the whole text is on disk. */
    [[nodiscard]] bool writeFile (const juce::XmlElement& element, const juce::File& file);
}
