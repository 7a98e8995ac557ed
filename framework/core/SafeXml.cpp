#include "framework/core/SafeXml.h"

#include "framework/core/RegularFile.h"
#include "framework/parameters/ValueParsing.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace SafeXml
{
namespace
{
    constexpr juce::juce_wchar replacementCharacter = 0xfffd;

    bool isHighSurrogate (uint32_t unit) noexcept  { return unit >= 0xd800 && unit <= 0xdbff; }
    bool isLowSurrogate (uint32_t unit) noexcept   { return unit >= 0xdc00 && unit <= 0xdfff; }

    /** Collects characters as UTF-8 and makes one String of them at the end: a String appended
        to one character at a time measures its whole text each time. */
    class TextBuilder
    {
    public:
        explicit TextBuilder (size_t expectedBytes)  { bytes.reserve (expectedBytes); }

        void add (juce::juce_wchar c)
        {
            char encoded[8];
            juce::CharPointer_UTF8 end (encoded);
            end.write (c);
            bytes.append (encoded, (size_t) (end.getAddress() - encoded));
        }

        /** Appends bytes already known to be well-formed UTF-8. */
        void addBytes (const char* start, size_t numBytes)  { bytes.append (start, numBytes); }

        juce::String toString() const
        {
            if (bytes.empty())
                return {};

            return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
        }

    private:
        std::string bytes;
    };

    // JUCE's own UTF-16 decoding copies surrogates one by one, which leaves invalid text behind
    // for any character outside the basic plane; pairs are joined here.
    juce::String decodeUtf16 (const uint8_t* bytes, size_t numBytes, bool bigEndian)
    {
        const auto numUnits = numBytes / 2;
        auto unitAt = [&] (size_t i) -> uint32_t
        {
            const auto a = bytes[2 * i], b = bytes[2 * i + 1];
            return bigEndian ? (uint32_t) ((a << 8) | b) : (uint32_t) ((b << 8) | a);
        };

        TextBuilder text (numBytes + numBytes / 2);

        for (size_t i = 0; i < numUnits; ++i)
        {
            auto unit = unitAt (i);

            if (unit == 0)
                break;

            if (isHighSurrogate (unit) && i + 1 < numUnits && isLowSurrogate (unitAt (i + 1)))
            {
                const auto low = unitAt (++i);
                text.add ((juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00)));
            }
            else if (isHighSurrogate (unit) || isLowSurrogate (unit))
            {
                text.add (replacementCharacter);
            }
            else
            {
                text.add ((juce::juce_wchar) unit);
            }
        }

        return text.toString();
    }

    /** The length of the well-formed UTF-8 character that starts the bytes, or 0 when they start
        with none: an overlong form, a surrogate, a code point beyond U+10FFFF, a stray
        continuation byte or a character cut short. JUCE's own check lets overlong forms through,
        which its strings then measure by the characters they stand for rather than by their bytes. */
    size_t wellFormedLength (const uint8_t* bytes, size_t numBytes) noexcept
    {
        const auto lead = bytes[0];

        if (lead < 0x80)
            return 1;

        // The second byte's range depends on the lead; the later ones are 0x80..0xbf.
        size_t length = 0;
        uint8_t secondMin = 0x80, secondMax = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
        else if (lead == 0xe0)                  { length = 3; secondMin = 0xa0; }
        else if (lead == 0xed)                  { length = 3; secondMax = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  length = 3;
        else if (lead == 0xf0)                  { length = 4; secondMin = 0x90; }
        else if (lead == 0xf4)                  { length = 4; secondMax = 0x8f; }
        else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
        else                                    return 0;

        if (numBytes < length || bytes[1] < secondMin || bytes[1] > secondMax)
            return 0;

        for (size_t k = 2; k < length; ++k)
            if (bytes[k] < 0x80 || bytes[k] > 0xbf)
                return 0;

        return length;
    }

    /** Where the first byte that starts no well-formed UTF-8 character lies, or numBytes. */
    size_t firstInvalidUtf8 (const uint8_t* bytes, size_t numBytes) noexcept
    {
        size_t i = 0;

        while (i < numBytes)
        {
            const auto length = wellFormedLength (bytes + i, numBytes - i);

            if (length == 0)
                break;

            i += length;
        }

        return i;
    }

    /** Removes the text elements under the element, in time linear in their number: children are
        only ever taken from the front of a list and put back at its front, where JUCE's lists
        need no walk. */
    void dropTextElements (juce::XmlElement& element)
    {
        std::vector<std::unique_ptr<juce::XmlElement>> kept;

        while (auto* child = element.getFirstChildElement())
        {
            element.removeChildElement (child, false);
            std::unique_ptr<juce::XmlElement> owned (child);

            if (! owned->isTextElement())
            {
                dropTextElements (*owned);
                kept.push_back (std::move (owned));
            }
        }

        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            element.prependChildElement (it->release());
    }

    /** One pass over the text in the order JUCE's parser reads it, without recursion: whatever
        this accepts, the parser reads with the same nesting and counts. Anything the parser would
        read differently from this walk (a comment inside a tag, an attribute without a quoted
        value, an unknown entity whose reference runs to the next ';' anywhere) is refused. */
    class ShapeCheck
    {
    public:
        ShapeCheck (const juce::String& text, Scope scopeToUse, const Bounds& boundsToUse)
            : p (text.getCharPointer()), scope (scopeToUse), bounds (boundsToUse) {}

        Shape run()
        {
            if (! skipMarkup() || *p != '<')
                return Shape::notWellFormed;

            ++p;
            auto end = TagEnd::selfClosed;

            if (const auto shape = readStartTag (0, end); shape != Shape::acceptable)
                return shape;

            // The parser hands back a root cut off inside its start tag as far as it got.
            if (end != TagEnd::opened || scope == Scope::outerElementOnly)
                return Shape::acceptable;

            for (int depth = 1; depth > 0;)
            {
                const auto beforeMarkup = p;

                if (! skipMarkup() || p.isEmpty())
                    return Shape::notWellFormed;

                if (*p != '<')
                {
                    p = beforeMarkup;

                    if (const auto shape = readText(); shape != Shape::acceptable)
                        return shape;

                    // Text right after a processing instruction: the parser rolls back to the
                    // instruction and reads nothing, for ever.
                    if (p == beforeMarkup)
                        return Shape::notWellFormed;

                    continue;
                }

                if (p[1] == '/')
                {
                    // The parser closes at the first '>' whatever the name says.
                    const auto close = p.indexOf ((juce::juce_wchar) '>');

                    if (close < 0)
                        return Shape::notWellFormed;

                    p += close + 1;
                    --depth;
                }
                else if (startsWith ("<![CDATA["))
                {
                    p += 9;

                    if (! skipPast ("]]>"))
                        return Shape::notWellFormed;

                    if (! countElement())
                        return Shape::tooManyElements;
                }
                else
                {
                    ++p;

                    if (const auto shape = readStartTag (depth, end); shape != Shape::acceptable)
                        return shape;

                    if (end == TagEnd::endOfText)
                        return Shape::notWellFormed;

                    if (end == TagEnd::opened)
                        ++depth;
                }
            }

            return Shape::acceptable;
        }

    private:
        using Pointer = juce::String::CharPointerType;
        enum class TagEnd { selfClosed, opened, endOfText };

        // The parser's own set: letters and digits, '_', '-', ':' and '.', nothing in 128..159.
        static bool isNameCharacter (juce::juce_wchar c) noexcept
        {
            if (c < 128)
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '_' || c == '-' || c == ':' || c == '.';

            return c >= 160 && juce::CharacterFunctions::isLetterOrDigit (c);
        }

        bool startsWith (const char* ascii) const noexcept
        {
            for (auto q = p; *ascii != 0; ++ascii, ++q)
                if (*q != (juce::juce_wchar) (uint8_t) *ascii)
                    return false;

            return true;
        }

        bool skipPast (const char* terminator) noexcept
        {
            const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

            if (index < 0)
                return false;

            p += index + (int) std::strlen (terminator);
            return true;
        }

        /** White space, comments and processing instructions, as the parser skips them between
            elements. False for one that is never closed. */
        bool skipMarkup() noexcept
        {
            for (;;)
            {
                p.incrementToEndOfWhitespace();

                if (startsWith ("<!--"))
                {
                    p += 4;

                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    p += 2;

                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        Pointer skipName() noexcept
        {
            while (isNameCharacter (*p))
                ++p;

            return p;
        }

        bool countElement() noexcept        { return ++numElements <= bounds.elements; }

        bool countName (Pointer start, Pointer end)
        {
            names.emplace (start.getAddress(), (size_t) (end.getAddress() - start.getAddress()));
            return (int) names.size() <= bounds.distinctNames;
        }

        /** After the '<' of a start tag: its name and attributes, up to its end. */
        Shape readStartTag (int depth, TagEnd& end)
        {
            auto nameStart = p;

            if (skipName() == nameStart)
            {
                p.incrementToEndOfWhitespace();
                nameStart = p;

                if (skipName() == nameStart)
                    return Shape::notWellFormed;
            }

            if (depth + 1 > bounds.depth)
                return Shape::tooDeep;

            if (! countElement())
                return Shape::tooManyElements;

            if (! countName (nameStart, p))
                return Shape::tooManyNames;

            for (int numAttributes = 0;;)
            {
                p.incrementToEndOfWhitespace();

                if (p.isEmpty())
                {
                    end = TagEnd::endOfText;
                    return Shape::acceptable;
                }

                if (startsWith ("/>"))
                {
                    p += 2;
                    end = TagEnd::selfClosed;
                    return Shape::acceptable;
                }

                if (*p == '>')
                {
                    ++p;
                    end = TagEnd::opened;
                    return Shape::acceptable;
                }

                const auto attributeStart = p;

                if (skipName() == attributeStart)
                    return Shape::notWellFormed;

                const auto attributeEnd = p;
                p.incrementToEndOfWhitespace();

                if (*p != '=')
                    return Shape::notWellFormed;

                ++p;
                p.incrementToEndOfWhitespace();
                const auto quote = *p;

                if ((quote != '"' && quote != '\'') || ! skipQuotedValue (quote))
                    return Shape::notWellFormed;

                if (++numAttributes > bounds.attributesPerElement || ++totalAttributes > bounds.attributes)
                    return Shape::tooManyAttributes;

                if (! countName (attributeStart, attributeEnd))
                    return Shape::tooManyNames;
            }
        }

        bool skipQuotedValue (juce::juce_wchar quote) noexcept
        {
            for (++p;;)
            {
                const auto c = *p;

                if (c == 0)
                    return false;

                if (c == quote)
                {
                    ++p;
                    return true;
                }

                if (c == '&')
                {
                    if (! skipEntity())
                        return false;
                }
                else
                {
                    ++p;
                }
            }
        }

        /** At '&': one of the predefined entities, or a reference to a valid character. */
        bool skipEntity() noexcept
        {
            ++p;

            for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const auto length = (int) std::strlen (name);

                if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
                {
                    p += length;
                    return true;
                }
            }

            if (*p != '#')
                return false;

            ++p;
            const bool hex = *p == 'x' || *p == 'X';

            if (hex)
                ++p;

            // The parser's own limits on the digits it reads.
            const int maxDigits = hex ? 8 : 12;
            juce::int64 code = 0;
            int numDigits = 0;

            for (;; ++p)
            {
                const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                       : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);

                if (digit < 0)
                    break;

                if (++numDigits > maxDigits)
                    return false;

                code = code * (hex ? 16 : 10) + digit;
            }

            if (numDigits == 0 || *p != ';')
                return false;

            ++p;

            // Anything else would put text into strings that is not valid Unicode.
            return code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        }

        /** A block of character data between elements, comments skipped inside it. */
        Shape readText()
        {
            bool hasContent = false;

            for (;;)
            {
                const auto c = *p;

                if (c == 0)
                    return Shape::notWellFormed;

                if (c == '<')
                {
                    if (! startsWith ("<!--"))
                        break;

                    p += 4;

                    if (! skipPast ("-->"))
                        return Shape::notWellFormed;
                }
                else if (c == '&')
                {
                    if (! skipEntity())
                        return Shape::notWellFormed;

                    hasContent = true;
                }
                else
                {
                    hasContent = hasContent || ! p.isWhitespace();
                    ++p;
                }
            }

            // White space alone makes no element.
            return hasContent && ! countElement() ? Shape::tooManyElements : Shape::acceptable;
        }

        Pointer p;
        const Scope scope;
        const Bounds bounds;
        int numElements = 0;
        int totalAttributes = 0;
        std::unordered_set<std::string_view> names;
    };
}

Shape checkShape (const juce::String& text, Scope scope, const Bounds& bounds)
{
    return ShapeCheck (text, scope, bounds).run();
}


juce::String decodeUtf8 (const char* start, size_t numBytes)
{
    // The text ends at its first zero byte, as JUCE's strings do.
    if (const auto* zero = std::memchr (start, 0, numBytes))
        numBytes = (size_t) (static_cast<const char*> (zero) - start);

    // JUCE reads the first byte of a range before it compares the range's ends, so an empty
    // range (a text that was a byte-order mark alone) is never handed on.
    if (numBytes == 0)
        return {};

    const auto* bytes = reinterpret_cast<const uint8_t*> (start);
    auto i = firstInvalidUtf8 (bytes, numBytes);

    if (i == numBytes)
        return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + numBytes));

    // The well-formed characters are kept as they are; each byte that starts none is read as
    // one Latin-1 character, so one stray byte leaves the rest of the text as it was.
    TextBuilder text (numBytes * 2);
    text.addBytes (start, i);

    while (i < numBytes)
    {
        text.add ((juce::juce_wchar) bytes[i++]);
        const auto validEnd = i + firstInvalidUtf8 (bytes + i, numBytes - i);
        text.addBytes (start + i, validEnd - i);
        i = validEnd;
    }

    return text.toString();
}

juce::String decodeText (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    const auto* bytes = static_cast<const uint8_t*> (data);

    if (numBytes >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return decodeUtf16 (bytes + 2, numBytes - 2, true);

    if (numBytes >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return decodeUtf16 (bytes + 2, numBytes - 2, false);

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return decodeUtf8 (reinterpret_cast<const char*> (bytes + 3), numBytes - 3);

    return decodeUtf8 (reinterpret_cast<const char*> (bytes), numBytes);
}

bool containsDoctype (const juce::String& text)
{
    // Over the bytes: the markup is ASCII, and no byte of a longer UTF-8 sequence is.
    static constexpr char declaration[] = "<!doctype";
    constexpr auto length = sizeof (declaration) - 1;
    const auto* start = text.toRawUTF8();
    const auto* end = start + text.getNumBytesAsUTF8();

    for (auto* p = start; (p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)))) != nullptr; ++p)
    {
        if ((size_t) (end - p) < length)
            return false;

        size_t i = 1;

        while (i < length && (p[i] >= 'A' && p[i] <= 'Z' ? p[i] + ('a' - 'A') : p[i]) == declaration[i])
            ++i;

        if (i == length)
            return true;
    }

    return false;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, Scope scope)
{
    if (text.isEmpty() || containsDoctype (text) || checkShape (text, scope) != Shape::acceptable)
        return {};

    // Built from text, the document has no input source, so nothing it names is ever opened.
    juce::XmlDocument document (text);
    return document.getDocumentElement (scope == Scope::outerElementOnly);
}

std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t numBytes, Scope scope)
{
    return parseText (decodeText (data, numBytes), scope);
}

bool readBytes (juce::InputStream& stream, juce::MemoryBlock& dest, juce::int64 maxBytes)
{
    dest.reset();
    const auto remaining = stream.getNumBytesRemaining();

    if (remaining > maxBytes)
        return false;

    // Grown with the bytes the stream really gives, never sized first from the length it
    // reports, so that the work follows what is read.
    juce::MemoryOutputStream out (dest, false);
    const auto numRead = out.juce::OutputStream::writeFromInputStream (stream, maxBytes + 1);
    out.flush();

    if (numRead > maxBytes)
    {
        dest.reset();
        return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file, juce::int64 maxBytes)
{
    juce::MemoryBlock bytes;

    if (! RegularFile::read (file, bytes, maxBytes))
        return {};

    return parseBytes (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> readFileHeader (const juce::File& file, int numBytes)
{
    juce::MemoryBlock bytes;

    if (numBytes <= 0 || ! RegularFile::read (file, bytes, numBytes, RegularFile::Extent::prefix))
        return {};

    return parseBytes (bytes.getData(), bytes.getSize(), Scope::outerElementOnly);
}

double getFiniteAttribute (const juce::XmlElement& element, const juce::Identifier& name,
                           double fallback, double minimum, double maximum)
{
    if (! element.hasAttribute (name.toString()))
        return fallback;

    const auto value = readDoubleValue (element.getStringAttribute (name));
    return std::isfinite (value) ? juce::jlimit (minimum, maximum, value) : fallback;
}

std::unique_ptr<juce::XmlElement> copyWithoutText (const juce::XmlElement& element)
{
    if (element.isTextElement())
        return {};

    auto copy = std::make_unique<juce::XmlElement> (element);
    dropTextElements (*copy);
    return copy;
}

juce::String toText (const juce::XmlElement& element)
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = true;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return element.toString (format);
}

bool writeFile (const juce::XmlElement& element, const juce::File& file)
{
    return RegularFile::replace (file, toText (element));
}

bool writeFile (const juce::XmlElement& element, const juce::File& file, int permissions)
{
    const auto text = toText (element);
    return RegularFile::replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8(), permissions);
}
}
