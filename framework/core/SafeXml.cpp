#include "framework/core/SafeXml.h"

namespace SafeXml
{
namespace
{
    constexpr juce::juce_wchar replacementCharacter = 0xfffd;

    bool isHighSurrogate (uint32_t unit) noexcept  { return unit >= 0xd800 && unit <= 0xdbff; }
    bool isLowSurrogate (uint32_t unit) noexcept   { return unit >= 0xdc00 && unit <= 0xdfff; }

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

        juce::String text;
        text.preallocateBytes (numBytes + numBytes / 2);

        for (size_t i = 0; i < numUnits; ++i)
        {
            auto unit = unitAt (i);

            if (unit == 0)
                break;

            if (isHighSurrogate (unit) && i + 1 < numUnits && isLowSurrogate (unitAt (i + 1)))
            {
                const auto low = unitAt (++i);
                text += (juce::juce_wchar) (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
            }
            else if (isHighSurrogate (unit) || isLowSurrogate (unit))
            {
                text += replacementCharacter;
            }
            else
            {
                text += (juce::juce_wchar) unit;
            }
        }

        return text;
    }

    juce::String decodeUtf8 (const char* start, size_t numBytes)
    {
        if (juce::CharPointer_UTF8::isValidString (start, (int) numBytes))
            return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + numBytes));

        // Not UTF-8 after all: keep the bytes readable rather than handing invalid text on.
        juce::String text;
        text.preallocateBytes (numBytes * 2);

        for (size_t i = 0; i < numBytes && start[i] != 0; ++i)
            text += (juce::juce_wchar) (uint8_t) start[i];

        return text;
    }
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
    return text.containsIgnoreCase ("<!DOCTYPE");
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, Scope scope)
{
    if (text.isEmpty() || containsDoctype (text))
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

    juce::MemoryOutputStream out (dest, false);
    const auto numRead = out.writeFromInputStream (stream, maxBytes + 1);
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
    if (! file.existsAsFile() || file.getSize() > maxBytes)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock bytes;

    if (! readBytes (in, bytes, maxBytes) || in.getStatus().failed())
        return {};

    return parseBytes (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> readFileHeader (const juce::File& file, int numBytes)
{
    if (! file.existsAsFile() || numBytes <= 0)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::HeapBlock<char> bytes ((size_t) numBytes);
    const auto numRead = in.read (bytes, numBytes);

    if (numRead <= 0)
        return {};

    return parseBytes (bytes, (size_t) numRead, Scope::outerElementOnly);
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
    if (file.isDirectory())
        return false;

    juce::TemporaryFile temp (file);

    {
        juce::FileOutputStream out (temp.getFile());

        if (! out.openedOk())
            return false;

        const auto text = toText (element);

        if (! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}
}
