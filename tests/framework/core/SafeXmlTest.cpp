/*
 * Exercises SafeXml's byte decoding, shape checks, parsing, file reading and writing, and
 * RegularFile's guarded reads and whole-file replacements. Helpers in the anonymous namespace
 * build raw UTF-8 or UTF-16 buffers and generate deep, wide or attribute-heavy documents. Their
 * sizes are set from SafeXml::Bounds, so a bound is tried one step inside and one step beyond.
 * Most tests run a table of cases through decodeText, checkShape, parseText or readFile and
 * compare the result with an expected string, shape or null. File tests work in a TemporaryFolder,
 * and the failing-write test uses FullDisk to cap how many bytes a file may take.
 */
#include "framework/core/SafeXml.h"

#include <gtest/gtest.h>

#include "framework/core/RegularFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/FullDisk.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/WorkGrowth.h"

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Encodes text as UTF-16 code units in the chosen byte order, optionally led by the matching
    // byte-order mark. Characters outside the basic plane arrive as the surrogate pairs toUTF16
    // produces, and no terminating zero unit is appended.
    Bytes utf16Bytes (const juce::String& text, bool bigEndian, bool withMark = true)
    {
        Bytes bytes;

        if (withMark)
            bytes = bigEndian ? Bytes { 0xfe, 0xff } : Bytes { 0xff, 0xfe };

        // Walks the zero-terminated UTF-16 form and splits each unit into two bytes, high byte
        // first for big-endian and low byte first otherwise; for example unit 0x00e9 gives e9 00
        // little-endian and 00 e9 big-endian.
        for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        {
            const auto value = (uint16_t) *unit;
            bytes.push_back (bigEndian ? (uint8_t) (value >> 8) : (uint8_t) (value & 0xff));
            bytes.push_back (bigEndian ? (uint8_t) (value & 0xff) : (uint8_t) (value >> 8));
        }

        return bytes;
    }

    // Copies the string's bytes unchanged, so cases can feed malformed UTF-8 that a juce::String
    // would not hold; the optional prefix is the three-byte UTF-8 byte-order mark.
    Bytes utf8Bytes (const std::string& text, bool withMark = false)
    {
        Bytes bytes;
        bytes.reserve (text.size() + 3);

        if (withMark)
            bytes = { 0xef, 0xbb, 0xbf };

        for (const auto c : text)
            bytes.push_back ((std::uint8_t) c);

        return bytes;
    }


    // Built in a stream: appending to a juce::String measures it each time.
    juce::String nested (int depth)
    {
        // Opens depth elements, each with one attribute, puts a text node at the innermost level,
        // then closes them all; nested (2) gives two a elements around "text".
        juce::MemoryOutputStream text;

        for (int i = 0; i < depth; ++i)
            text << "<a x=\"1\">";

        text << "text";

        for (int i = 0; i < depth; ++i)
            text << "</a>";

        return text.toString();
    }

    /** A root holding elements that hold the attributes, at most perElement each, named from a
        set of that many names unless every name is to differ. */
    juce::String withAttributes (int count, int perElement, bool distinctNames = false)
    {
        juce::MemoryOutputStream text;
        text << "<r>";

        for (int i = 0; i < count; ++i)
        {
            // A new element starts every perElement attributes, and the previous one is
            // self-closed in the same write; count 5 with perElement 2 gives three e elements
            // holding n0 n1, n0 n1 and n0.
            if (i % perElement == 0)
                text << (i == 0 ? "<e" : "/><e");

            // With distinctNames each attribute gets its own name n0 up to n(count-1); otherwise
            // names repeat in every element, so only perElement attribute names appear.
            text << " n" << (distinctNames ? i : i % perElement) << "=\"\"";
        }

        // A count of zero writes no e element, leaving just an empty r; otherwise the last open e
        // is self-closed here.
        text << (count > 0 ? "/></r>" : "</r>");
        return text.toString();
    }

    // A root holding count empty c elements, so the document has count + 1 elements including the
    // root.
    juce::String withChildren (int count)
    {
        juce::MemoryOutputStream text;
        text << "<r>";

        for (int i = 0; i < count; ++i)
            text << "<c/>";

        text << "</r>";
        return text.toString();
    }

    // "Grinning face" outside the basic plane, written as a surrogate pair in UTF-16.
    const juce::String nonBmpText = juce::String::charToString ((juce::juce_wchar) 0x1f600);
    // Mixes ASCII, a two-byte UTF-8 character and the non-BMP character, so each decoding case
    // covers one-, two- and four-byte UTF-8 and a UTF-16 surrogate pair.
    const juce::String sampleText = juce::String::fromUTF8 ("K\xc3\xa4se ") + nonBmpText;
}

// Each case feeds raw bytes to decodeText and expects both the given text and a result whose UTF-8
// form is valid, so malformed input still yields a well-formed juce::String.
TEST (SafeXmlTest, DecodesByByteOrderMark)
{
    struct Case
    {
        const char* description;
        Bytes bytes;
        juce::String expected;
    };

    // Per the labels: in the lone-surrogate case a surrogate unit has no partner and becomes
    // U+FFFD between a and b; the odd-trailing-byte case leaves one byte after the unit x, which
    // is dropped; bytes that start no valid UTF-8 sequence become the character of the same value.
    const Case cases[] = {
        { "UTF-8 without mark", utf8Bytes (sampleText.toStdString()), sampleText },
        { "UTF-8 with mark skipped", utf8Bytes (sampleText.toStdString(), true), sampleText },
        { "UTF-16 little-endian, pair joined", utf16Bytes (sampleText, false), sampleText },
        { "UTF-16 big-endian, pair joined", utf16Bytes (sampleText, true), sampleText },
        { "UTF-16 lone surrogate replaced", { 0xff, 0xfe, 'a', 0, 0x00, 0xd8, 'b', 0 },
          juce::String ("a") + juce::String::charToString ((juce::juce_wchar) 0xfffd) + "b" },
        { "UTF-16 odd trailing byte ignored", { 0xfe, 0xff, 0, 'x', 0 }, "x" },
        { "not UTF-8: bytes kept as characters", { 'a', 0xe9, 'b' },
          juce::String ("a") + juce::String::charToString ((juce::juce_wchar) 0xe9) + "b" },
        { "nothing", {}, {} },
        { "the text ends at a zero byte", { 'a', 0, 0xe9 }, "a" },
    };

    for (const auto& c : cases)
    {
        const auto decoded = SafeXml::decodeText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (decoded, c.expected) << c.description;
        // The validity check runs on the decoded text, not on the input, so it holds for the
        // malformed cases too.
        EXPECT_TRUE (decoded.toUTF8().isValidString (decoded.toRawUTF8(), (int) decoded.getNumBytesAsUTF8()))
            << c.description;
    }

    // Byte sequences of UTF-8's form that are no UTF-8: kept as bytes, each one character, since
    // JUCE's strings measure such a sequence by the character it stands for and write it cut short.
    const Bytes notUtf8[] = {
        { '<', 0xc1, 0x88, '/', '>' },          // an overlong "H"
        { 'a', 0xe0, 0x80, 0xaf },              // an overlong "/"
        { 'a', 0xed, 0xa0, 0x80 },              // a surrogate
        { 'a', 0xf4, 0x90, 0x80, 0x80 },        // beyond Unicode
        { 'a', 0xe2, 0x82 },                    // cut short
        { 'a', 0xf8, 0x88, 0x80, 0x80, 0x80 },  // five bytes
    };

    // Each byte of such a sequence becomes exactly one character, so length equals the byte count;
    // comparing getNumBytesAsUTF8 with strlen catches a UTF-8 form whose measured size disagrees
    // with what was written.
    for (const auto& bytes : notUtf8)
    {
        const auto decoded = SafeXml::decodeText (bytes.data(), bytes.size());
        EXPECT_EQ (decoded.length(), (int) bytes.size()) << juce::String::toHexString (bytes.data(), (int) bytes.size());
        EXPECT_EQ (decoded.getNumBytesAsUTF8(), std::strlen (decoded.toRawUTF8()));
    }
}

TEST (SafeXmlTest, ByteOrderMarksWithNothingAfterThemAreNoText)
{
    // Each held in a buffer of exactly its size, so that a read past the end shows under the
    // address sanitizer.
    const Bytes cases[] = {
        { 0xef, 0xbb, 0xbf },
        { 0xef, 0xbb, 0xbf, 0 },
        { 0xfe, 0xff },
        { 0xff, 0xfe },
        { 0xfe, 0xff, 'x' },
        { 0xff, 0xfe, 'x' },
        { 0xef, 0xbb },
    };

    for (const auto& c : cases)
    {
        const auto bytes = std::make_unique<uint8_t[]> (c.size());
        std::copy (c.begin(), c.end(), bytes.get());
        const auto label = juce::String::toHexString (c.data(), (int) c.size());

        const auto decoded = SafeXml::decodeText (bytes.get(), c.size());
        EXPECT_EQ (decoded.getNumBytesAsUTF8(), std::strlen (decoded.toRawUTF8())) << label;
        // None of these forms a document, so parseBytes returns null even for the bare marks that
        // decode to empty text.
        EXPECT_EQ (SafeXml::parseBytes (bytes.get(), c.size()), nullptr) << label;

        // Two bytes of the three-byte UTF-8 mark are no mark, so they may decode to characters and
        // are left unchecked; the UTF-16 cases with one stray byte decode to nothing because that
        // byte completes no unit.
        if (c[0] != 0xef || c.size() > 2)
            EXPECT_TRUE (decoded.isEmpty()) << label;
    }
}

TEST (SafeXmlTest, OnlyTheBytesThatAreNoUtf8AreReadOneByOne)
{
    const auto cafe = juce::String::fromUTF8 ("caf\xc3\xa9");
    // Builds the text expected when each listed byte is read as the character of the same value.
    const auto latin1 = [] (std::initializer_list<int> bytes)
    {
        juce::String text;

        for (const auto b : bytes)
            text += juce::String::charToString ((juce::juce_wchar) b);

        return text;
    };

    struct Case
    {
        const char* description;
        std::string bytes;
        juce::String expected;
    };

    // Expected values keep valid sequences decoded together and turn only the offending bytes into
    // single characters; in the lead-byte case only the lone lead byte stands alone and the
    // complete two-byte character after it still decodes. The explicit length 9 keeps the zero
    // byte and what follows it in the std::string, so decoding has to stop at that byte.
    const Case cases[] = {
        { "a surrogate", "caf\xc3\xa9 \xed\xa0\x80", cafe + " " + latin1 ({ 0xed, 0xa0, 0x80 }) },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80" "caf\xc3\xa9", latin1 ({ 0xf4, 0x90, 0x80, 0x80 }) + cafe },
        { "an overlong form", "caf\xc3\xa9\xc0\xaf" "caf\xc3\xa9", cafe + latin1 ({ 0xc0, 0xaf }) + cafe },
        { "a stray continuation byte", "\xf0\x9f\x98\x80\x80!", nonBmpText + latin1 ({ 0x80 }) + "!" },
        { "a lone Latin-1 byte", "caf\xe9 caf\xc3\xa9", latin1 ({ 'c', 'a', 'f', 0xe9 }) + " " + cafe },
        { "cut short at the end", "caf\xc3\xa9\xe2\x82", cafe + latin1 ({ 0xe2, 0x82 }) },
        { "a lead byte before a character", "\xe2\xc3\xa9", latin1 ({ 0xe2 }) + juce::String::fromUTF8 ("\xc3\xa9") },
        { "ends at a zero byte", std::string ("caf\xc3\xa9\xff\0\xc3\xa9", 9), cafe + latin1 ({ 0xff }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto bytes = utf8Bytes (c.bytes);
        const auto decoded = SafeXml::decodeText (bytes.data(), bytes.size());
        EXPECT_EQ (decoded, c.expected);

        // Written back as UTF-8 and read again, the text stays as it was read.
        const auto written = utf8Bytes (decoded.toStdString());
        // Characters that were single invalid bytes are written back as valid multi-byte UTF-8,
        // and this must decode to the same characters rather than drift on every save and load.
        EXPECT_EQ (SafeXml::decodeText (written.data(), written.size()), decoded);

        // The same through the XML reader and writer.
        auto document = utf8Bytes ("<r name=\"" + c.bytes.substr (0, c.bytes.find ('\0')) + "\"/>");
        // The attribute value is cut at the first zero byte, matching where decodeText stops, so
        // the parsed attribute equals decoded in each case.
        const auto element = SafeXml::parseBytes (document.data(), document.size());
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getStringAttribute ("name"), decoded);

        // toString gives the writer's form; parsing it again shows the writer escapes and encodes
        // these characters so that they survive a round trip.
        const auto rewritten = utf8Bytes (element->toString().toStdString());
        const auto reread = SafeXml::parseBytes (rewritten.data(), rewritten.size());
        ASSERT_NE (reread, nullptr);
        EXPECT_EQ (reread->getStringAttribute ("name"), decoded);
    }
}

TEST (SafeXmlTest, LongTextIsDecodedInTimeLinearInItsLength)
{
    // Two megabytes: appended character by character they took minutes, once made in one piece
    // they take milliseconds.
    constexpr int length = 2000000;
    const auto documentOf = [] (int size) { return "<r>" + std::string ((size_t) size, 'x') + "</r>"; };

    // Each case builds a document of the requested size in a form that cannot be taken as plain
    // UTF-8: UTF-8 broken by one byte, or UTF-16.
    struct Case { const char* label; std::function<Bytes (int)> bytesOf; };
    const Case cases[] = {
        { "UTF-8 with one invalid byte", [&] (int size)
          {
              auto bytes = utf8Bytes (documentOf (size));
              // Offset 10 lies in the run of x's after the three-byte opening tag, so the document
              // stays well formed while the buffer as a whole is no longer valid UTF-8.
              bytes[10] = 0xe9;
              return bytes;
          } },
        { "UTF-16", [&] (int size) { return utf16Bytes (juce::String (documentOf (size)), false); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The bytes are built when the inner lambda is made and captured by value, so the callable
        // it returns does only the parse.
        EXPECT_TRUE (TestSupport::growsInProportion ([&c] (int size)
        {
            return [bytes = c.bytesOf (size)] { (void) SafeXml::parseBytes (bytes.data(), bytes.size()); };
        }, length));

        const auto bytes = c.bytesOf (length);
        const auto element = SafeXml::parseBytes (bytes.data(), bytes.size());
        ASSERT_NE (element, nullptr);
        // The replaced byte still decodes to one character, so the text length equals the
        // requested size in both cases.
        EXPECT_EQ (element->getAllSubText().length(), length);
    }
}

TEST (SafeXmlTest, CopiesWithoutTextKeepElementsAndAttributesInOrder)
{
    const auto source = SafeXml::parseText (R"(<r a="1">t<b x="1" y="2">u<c/>v<d><e/></d></b>w<f/>&amp;</r>)");
    ASSERT_NE (source, nullptr);

    const auto copy = SafeXml::copyWithoutText (*source);
    ASSERT_NE (copy, nullptr);
    // Passing false to isEquivalentTo makes attribute order count, which the name of this test
    // promises.
    EXPECT_TRUE (copy->isEquivalentTo (SafeXml::parseText (R"(<r a="1"><b x="1" y="2"><c/><d><e/></d></b><f/></r>)").get(), false));
    // The first child of source is the text node t; a copy left with no elements at all is null.
    EXPECT_EQ (SafeXml::copyWithoutText (*source->getFirstChildElement()), nullptr) << "a text alone";

    // As a host chunk writes it, on one line: text before an element with children broke the writer.
    EXPECT_EQ (copy->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<r a="1"><b x="1" y="2"><c/><d><e/></d></b><f/></r>)");

    // Text and elements in turn, hundreds of thousands of them, in time linear in their number.
    const auto alternating = [] (int count)
    {
        juce::MemoryOutputStream text;
        text << "<r>";

        for (int i = 0; i < count; ++i)
            text << "t<c/>";

        text << "</r>";
        // Held in a shared_ptr so a lambda capturing the tree can be copied, which a unique_ptr
        // capture would prevent.
        return std::shared_ptr<juce::XmlElement> (SafeXml::parseText (text.toString()));
    };

    EXPECT_TRUE (TestSupport::growsInProportion ([&] (int count)
    {
        return [many = alternating (count)] { (void) SafeXml::copyWithoutText (*many); };
    }, 200000));

    const auto many = alternating (200000);
    ASSERT_NE (many, nullptr);
    const auto manyCopy = SafeXml::copyWithoutText (*many);
    ASSERT_NE (manyCopy, nullptr);
    // Every t text node is dropped and every c kept, leaving one child per repetition.
    EXPECT_EQ (manyCopy->getNumChildElements(), 200000);
}

TEST (SafeXmlTest, RefusesEveryDocumentHoldingADoctype)
{
    // Covers a lower-case doctype, one inside a CDATA section after a comment, and one after the
    // root, so the check refuses the token even where XML would not read it as a declaration.
    const char* refused[] = {
        "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>",
        "<!doctype r><r/>",
        "<r><!-- hidden --><![CDATA[<!DOCTYPE r>]]></r>",
        "<r a=\"1\"/><!DOCTYPE r>",
    };

    for (const auto* text : refused)
    {
        EXPECT_TRUE (SafeXml::containsDoctype (text)) << text;
        EXPECT_EQ (SafeXml::parseText (text), nullptr) << text;
        // The header-only scope is refused as well, so a partial read does not get past the check.
        EXPECT_EQ (SafeXml::parseText (text, SafeXml::Scope::outerElementOnly), nullptr) << text;
    }

    EXPECT_NE (SafeXml::parseText ("<r><c/></r>"), nullptr);
    EXPECT_EQ (SafeXml::parseText ("not xml"), nullptr);
    // Empty input gives null, just as text that is not XML does.
    EXPECT_EQ (SafeXml::parseText ({}), nullptr);
}

TEST (SafeXmlTest, NeverReadsAFileAnEntityNames)
{
    TestSupport::TemporaryFolder temp;
    const auto secret = temp.write ("secret.txt", utf8Bytes ("TOP-SECRET"));

    // Neither the declaration nor a reference to an entity it could declare gets through, so
    // nothing resolves one from disk.
    const auto withDtd = "<!DOCTYPE r SYSTEM \"" + secret.getFullPathName() + "\"><r>&secret;</r>";
    EXPECT_EQ (SafeXml::parseText (withDtd), nullptr);
    // An undeclared entity reference is refused on its own as well.
    EXPECT_EQ (SafeXml::parseText ("<r>&secret;</r>"), nullptr);

    // Only predefined entities, matched regardless of case as &AMP; shows, and decimal and hex
    // character references resolve; &#65; and &#x42; give the A and B in the expected value.
    const auto predefined = SafeXml::parseText ("<r a=\"&lt;&AMP;&#65;&#x42;\">&quot;&apos;&gt;</r>");
    ASSERT_NE (predefined, nullptr);
    EXPECT_EQ (predefined->getStringAttribute ("a"), "<&AB");
    EXPECT_EQ (predefined->getAllSubText(), "\"'>");
}

TEST (SafeXmlTest, OuterElementOnlyReadsTheRootsAttributes)
{
    const auto xml = SafeXml::parseText ("<Root a=\"1\" b=\"two\"><Child/><Child/></Root>",
                                         SafeXml::Scope::outerElementOnly);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Root");
    EXPECT_EQ (xml->getStringAttribute ("b"), "two");
    // Children are not read in this scope, so the two Child elements leave no trace.
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST (SafeXmlTest, ReadsFilesWithinTheirLimits)
{
    TestSupport::TemporaryFolder temp;
    const juce::String doc ("<Root name=\"" + sampleText + "\"><Child/></Root>");

    // The same document as UTF-16 in both byte orders and as UTF-8 with a mark must all read back
    // to the same name and one child.
    for (const auto& [name, bytes] : { std::pair { "le.xml", utf16Bytes (doc, false) },
                                       std::pair { "be.xml", utf16Bytes (doc, true) },
                                       std::pair { "bom.xml", utf8Bytes (doc.toStdString(), true) } })
    {
        const auto xml = SafeXml::readFile (temp.write (name, bytes));
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_EQ (xml->getStringAttribute ("name"), sampleText) << name;
        EXPECT_EQ (xml->getNumChildElements(), 1) << name;
    }

    const auto plain = temp.write ("plain.xml", utf8Bytes (doc.toStdString()));
    // The second argument is a byte limit: a file one byte over it is refused, and one exactly
    // that long is read.
    EXPECT_EQ (SafeXml::readFile (plain, plain.getSize() - 1), nullptr) << "over the size limit";
    EXPECT_NE (SafeXml::readFile (plain, plain.getSize()), nullptr) << "exactly at the limit";
    EXPECT_EQ (SafeXml::readFile (temp.file ("missing.xml")), nullptr);
    // The folder's path exists but holds no document, so readFile returns null rather than reading
    // it.
    EXPECT_EQ (SafeXml::readFile (temp.root), nullptr) << "a folder is no file";
    EXPECT_EQ (SafeXml::readFile (temp.write ("doctype.xml", utf8Bytes ("<!DOCTYPE r><r/>"))), nullptr);
}

TEST (SafeXmlTest, HeaderReadsSeeOnlyTheFirstBytes)
{
    TestSupport::TemporaryFolder temp;
    // Padding of exactly headerBytes spaces pushes whatever follows it beyond the bytes a header
    // read sees.
    const auto padding = std::string (SafeXml::headerBytes, ' ');

    const auto early = temp.write ("early.xml", utf8Bytes ("<Root a=\"1\">" + padding + "<Child/></Root>"));
    // The root's tag ends before the padding, so its attribute is seen while the child after the
    // padding is not.
    const auto header = SafeXml::readFileHeader (early);
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->getIntAttribute ("a"), 1);
    EXPECT_EQ (header->getNumChildElements(), 0);

    const auto late = temp.write ("late.xml", utf8Bytes ("<Root" + padding + " a=\"1\"><Child/></Root>"));
    // Here the padding sits inside the root's open tag, so the header read yields the tag with no
    // attributes, while a full read still finds a.
    const auto lateHeader = SafeXml::readFileHeader (late);
    ASSERT_NE (lateHeader, nullptr);
    EXPECT_EQ (lateHeader->getNumAttributes(), 0);
    EXPECT_EQ (SafeXml::readFile (late)->getIntAttribute ("a"), 1);

    const auto cut = temp.write ("cut.xml", utf8Bytes ("<Root a=\"1\" b=\"" + padding + "\"/>"));
    // The padding falls inside a quoted value, and a header that ends in a half-read value gives
    // null rather than a truncated attribute.
    EXPECT_EQ (SafeXml::readFileHeader (cut), nullptr) << "a value cut off is not handed on in part";
}

TEST (SafeXmlTest, WritesTheStandardFormAndReplacesTheFile)
{
    TestSupport::TemporaryFolder temp;
    const auto target = temp.file ("out.xml");
    // Old contents are put in place first, so the write has to replace an existing file rather
    // than create one.
    target.replaceWithText ("old contents");

    juce::XmlElement root ("Root");
    root.setAttribute ("name", sampleText);
    root.createNewChildElement ("Child")->setAttribute ("value", "1");

    ASSERT_TRUE (SafeXml::writeFile (root, target));

    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (written.getData()), (int) written.getSize());

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << "declaration, no byte-order mark";
    EXPECT_TRUE (text.contains ("\r\n<Root"));
    EXPECT_FALSE (text.replace ("\r\n", {}).containsChar ('\n')) << "every line ends in CR LF";
    // The file bytes equal toText, so writeFile writes exactly the toText form, declaration and CR
    // LF line ends included.
    EXPECT_EQ (text, SafeXml::toText (root));

    const auto reread = SafeXml::readFile (target);
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->isEquivalentTo (&root, false));

    // Only out.xml remains in the folder, so any temporary used for the replacement is gone after
    // success.
    EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary left behind";
}

TEST (SafeXmlTest, AFailedWriteReportsFailureAndKeepsWhatWasThere)
{
    TestSupport::TemporaryFolder temp;
    const juce::XmlElement root ("Root");

    // writeFile returns false when the target's folder does not exist.
    EXPECT_FALSE (SafeXml::writeFile (root, temp.file ("no-such-folder").getChildFile ("out.xml")));

    const auto folderInTheWay = temp.file ("taken.xml");
    folderInTheWay.createDirectory();
    folderInTheWay.getChildFile ("inside.txt").replaceWithText ("kept");
    // A folder at the target path is not replaced: the write fails and the folder's contents
    // survive.
    EXPECT_FALSE (SafeXml::writeFile (root, folderInTheWay));
    EXPECT_EQ (folderInTheWay.getChildFile ("inside.txt").loadFileAsString(), "kept");
}

TEST (SafeXmlTest, AWriteTheDiskTakesOnlyPartOfKeepsTheOldFileWhole)
{
    TestSupport::TemporaryFolder temp;
    const auto target = temp.file ("out.xml");
    const juce::String old = "<?xml version=\"1.0\"?><Old/>";
    ASSERT_TRUE (target.replaceWithText (old));

    juce::XmlElement root ("Root");

    for (int i = 0; i < 300; ++i)
        root.createNewChildElement ("Child")->setAttribute ("value", i);

    const auto text = SafeXml::toText (root);
    const auto size = text.getNumBytesAsUTF8();
    // With 300 children the text exceeds 4096 bytes, so the 1024-byte cap stops the write early
    // and the size-minus-one cap stops it at its last byte.
    ASSERT_GT (size, (size_t) 4096);

    struct Case { const char* label; rlim_t bytesPerFile; };
    // bytesPerFile is the cap FullDisk places on each file written while it is alive; the label
    // gives 0 as a full disk.
    const Case cases[] = {
        { "a full disk", 0 },
        { "a write cut short in its first kilobyte", 1024 },
        { "one byte short", (rlim_t) size - 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        bool written = true, replaced = true, streamed = true;

        {
            // The cap lives only inside this block, so the checks after it and the final write run
            // without it.
            const TestSupport::FullDisk disk (c.bytesPerFile);
            // The stream reads the UTF-8 bytes in place, since false asks for no copy, and the
            // string it points into outlives it.
            juce::MemoryInputStream stream (text.toRawUTF8(), size, false);
            written = SafeXml::writeFile (root, target);
            replaced = RegularFile::replace (target, text);
            streamed = RegularFile::replace (target, stream);
        }

        EXPECT_FALSE (written);
        EXPECT_FALSE (replaced);
        EXPECT_FALSE (streamed);
        // All three failed writes leave the old contents whole and no leftover file beside them.
        EXPECT_EQ (target.loadFileAsString(), old);
        EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary left behind";
    }

    // With room again, the same writes go through.
    juce::MemoryInputStream stream (text.toRawUTF8(), size, false);
    // With the cap gone the stream form of replace succeeds and the folder again holds only the
    // target.
    EXPECT_TRUE (RegularFile::replace (target, stream));
    EXPECT_EQ (target.loadFileAsString(), text);
    EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (SafeXmlTest, HostileDocumentsAreRefusedByTheirShapeBeforeParsing)
{
    using Shape = SafeXml::Shape;
    // Default Bounds are the limits parseText and readFile apply, so the cases below are built one
    // step past them.
    const SafeXml::Bounds bounds;

    struct Case
    {
        const char* label;
        juce::String text;
        Shape shape;
    };

    // withChildren (bounds.elements) holds bounds.elements + 1 elements counting the root, one too
    // many; withAttributes (bounds.attributes + 1, 1000) spreads the document-wide excess over
    // many elements instead of one.
    const Case cases[] = {
        { "30,000 nested elements", nested (30000), Shape::tooDeep },
        { "one level beyond the bound", nested (bounds.depth + 1), Shape::tooDeep },
        { "deep inside a comment-free header", "<?xml version=\"1.0\"?><!-- c -->" + nested (bounds.depth + 1), Shape::tooDeep },
        { "a root with 1.4 million attributes", withAttributes (1400000, 1400000, true), Shape::tooManyAttributes },
        { "one attribute beyond an element's bound", withAttributes (bounds.attributesPerElement + 1, bounds.attributesPerElement + 1),
          Shape::tooManyAttributes },
        { "one attribute beyond the document's bound", withAttributes (bounds.attributes + 1, 1000), Shape::tooManyAttributes },
        { "one name beyond the bound", withAttributes (bounds.distinctNames + 1, 100, true), Shape::tooManyNames },
        { "one element beyond the bound", withChildren (bounds.elements), Shape::tooManyElements },
        { "an entity read up to the next ';' anywhere", "<r a=\"&x\"><b c=\";\"/></r>", Shape::notWellFormed },
        { "text after a processing instruction, read for ever", "<r><?p?>text</r>", Shape::notWellFormed },
        { "a character beyond Unicode", "<r a=\"&#x110000;\"/>", Shape::notWellFormed },
        { "a character reference without digits", "<r>&#;</r>", Shape::notWellFormed },
        { "an attribute without a quoted value", "<r><c a=b/></r>", Shape::notWellFormed },
        { "a comment inside a tag", "<r <!-- c --> a=\"1\"/>", Shape::notWellFormed },
        { "an unclosed child", "<r><c>", Shape::notWellFormed },
    };

    TestSupport::TemporaryFolder temp;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (SafeXml::checkShape (c.text), c.shape);
        EXPECT_EQ (SafeXml::parseText (c.text), nullptr);

        const auto file = temp.file ("hostile.xml");
        // Written as UTF-8 with no byte-order mark and line endings unchanged, so readFile sees
        // the same text checkShape was given.
        ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr));
        EXPECT_EQ (SafeXml::readFile (file), nullptr);
    }

    // Everything up to the bounds is read.
    const Case atTheBounds[] = {
        { "nested to the bound", nested (bounds.depth), Shape::acceptable },
        { "an element with its bound of attributes", withAttributes (bounds.attributesPerElement, bounds.attributesPerElement),
          Shape::acceptable },
        { "the bound of names", withAttributes (bounds.distinctNames - 3, 100, true), Shape::acceptable },
        { "the bound of elements", withChildren (bounds.elements - 1), Shape::acceptable },
    };

    // These mirror the refused cases one step back, such as bounds.depth levels or bounds.elements
    // elements counting the root, and every one must parse.
    for (const auto& c : atTheBounds)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (SafeXml::checkShape (c.text), Shape::acceptable);
        EXPECT_NE (SafeXml::parseText (c.text), nullptr);
    }
}

TEST (SafeXmlTest, ShapeIsCountedAsTheParserBuildsTheTree)
{
    using Shape = SafeXml::Shape;

    struct Case
    {
        const char* label;
        const char* text;
        SafeXml::Bounds bounds;
        Shape shape;
        SafeXml::Scope scope = SafeXml::Scope::wholeDocument;
    };

    // Sets the document-wide and per-element attribute bounds to the same value, so each case
    // turns on depth, elements or names.
    const auto limit = [] (int depth, int elements, int attributes = 100, int names = 100)
    {
        SafeXml::Bounds bounds;
        bounds.depth = depth;
        bounds.elements = elements;
        bounds.attributes = bounds.attributesPerElement = attributes;
        bounds.distinctNames = names;
        return bounds;
    };

    // With limit (9, 3), r, c, t and c make four counted items, so text counts as an element,
    // while whitespace leaves three and passes. A CDATA section counts as one: r plus it is two,
    // within limit (9, 2); under limit (1, 1) it is one too many. r, a and b are three names, over
    // a bound of 2.
    const Case cases[] = {
        { "text between elements is an element", "<r><c/>t<c/></r>", limit (9, 3), Shape::tooManyElements },
        { "white space is none", "<r> <c/>\r\n<c/> </r>", limit (9, 3), Shape::acceptable },
        { "a character section is one", "<r><![CDATA[<c><c>]]></r>", limit (9, 2), Shape::acceptable },
        { "markup inside it is not", "<r><![CDATA[<c><c>]]></r>", limit (1, 1), Shape::tooManyElements },
        { "comments and instructions are none", "<!-- <c> --><r><!--<c/>--><?p <c/>?></r>", limit (1, 1), Shape::acceptable },
        { "a close tag closes whatever it names", "<r><a></b><a></b></r>", limit (2, 9), Shape::acceptable },
        { "self-closed children are one level down", "<r><c/></r>", limit (1, 9), Shape::tooDeep },
        { "tag names are names", "<r><a/><b/></r>", limit (9, 9, 9, 2), Shape::tooManyNames },
        { "repeated names are one", "<r a=\"\" b=\"\"><r a=\"\" b=\"\"/></r>", limit (9, 9, 9, 3), Shape::acceptable },
        { "a header read stops after the root's tag", "<r a=\"1\"><c><c><c>", limit (1, 1), Shape::acceptable,
          SafeXml::Scope::outerElementOnly },
        { "a root cut off inside its tag is read so far", "<r a=\"1\" ", limit (1, 1), Shape::acceptable },
        { "a value cut off is not", "<r a=\"1", limit (1, 1), Shape::notWellFormed },
    };

    // checkShape takes the scope and bounds explicitly, so each case runs against its own small
    // limits; with depth 1, c inside r sits at depth 2 and is tooDeep, while with depth 2 each
    // </b> closes the open a and depth never passes 2.
    for (const auto& c : cases)
        EXPECT_EQ (SafeXml::checkShape (c.text, c.scope, c.bounds), c.shape) << c.label;
}

TEST (SafeXmlTest, TheDeepestDocumentAcceptedIsReadOnASmallThreadStack)
{
    // Hosts may restore a state on a thread of their own with little stack. The parser's frames
    // take about a third of this at the deepest nesting accepted; the address sanitizer's
    // instrumented frames are several times larger.
   #if defined (__SANITIZE_ADDRESS__)
    constexpr size_t stackBytes = 4 * 256 * 1024;
   #else
    constexpr size_t stackBytes = 256 * 1024;
   #endif

    class SmallStackThread : public juce::Thread
    {
    public:
        // juce::Thread's second argument sets the thread's stack size, so everything in run
        // executes within stackBytes.
        SmallStackThread() : juce::Thread ("small stack", stackBytes) {}

        void run() override
        {
            // Bounds().depth is the deepest nesting accepted by default, so this is the worst case
            // the parser must handle.
            const auto deepest = SafeXml::parseText (nested (SafeXml::Bounds().depth));

            if (deepest != nullptr)
            {
                // Copying the tree and writing it back as text tries the copy and the writer at
                // full depth on the same small stack.
                const auto copy = std::make_unique<juce::XmlElement> (*deepest);
                deepestRead = SafeXml::parseText (SafeXml::toText (*copy)) != nullptr
                           && deepest->getAllSubText() == "text";
            }

            // The hostile depth must be refused without overflowing this stack.
            hostileRefused = SafeXml::parseText (nested (30000)) == nullptr;
        }

        // Set by the worker and read by the test thread once the worker has exited.
        std::atomic<bool> deepestRead { false }, hostileRefused { false };
    };

    SmallStackThread thread;
    ASSERT_TRUE (thread.startThread());
    // A negative timeout waits for the thread with no time limit.
    ASSERT_TRUE (thread.waitForThreadToExit (-1));
    EXPECT_TRUE (thread.deepestRead);
    EXPECT_TRUE (thread.hostileRefused);
}

TEST (SafeXmlTest, OnlyRegularFilesAreOpened)
{
    TestSupport::TemporaryFolder temp;
    const auto document = temp.file ("real.xml");
    ASSERT_TRUE (document.replaceWithText ("<r a=\"1\"/>"));

    const auto fifo = temp.file ("fifo.xml");
    // mkfifo makes a named pipe; opening one for reading with no writer blocks, so a reader that
    // followed it would hang.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Creates a symbolic link at name pointing to target and expects success; the link's own path
    // is returned.
    const auto link = [&] (const char* name, const juce::String& target)
    {
        const auto file = temp.file (name);
        EXPECT_EQ (::symlink (target.toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
        return file;
    };

    struct Case { const char* label; juce::File file; bool read; };
    // Links are followed: a link to the regular file reads, while links to the FIFO, to /dev/zero
    // or to nothing do not, and an empty juce::File fails too.
    const Case cases[] = {
        { "a regular file", document, true },
        { "a link to one", link ("link.xml", document.getFullPathName()), true },
        { "a FIFO without a writer", fifo, false },
        { "a link to the FIFO", link ("fifo-link.xml", fifo.getFullPathName()), false },
        { "a folder", temp.root, false },
        { "a device that never ends", link ("zero.xml", "/dev/zero"), false },
        { "a link to nothing", link ("dangling.xml", temp.file ("missing").getFullPathName()), false },
        { "no path", juce::File(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::MemoryBlock bytes;
        // The four checks agree case by case, so one rule decides RegularFile::read, isRegular and
        // both SafeXml readers.
        EXPECT_EQ (RegularFile::read (c.file, bytes, 1024), c.read);
        EXPECT_EQ (RegularFile::isRegular (c.file), c.read);
        EXPECT_EQ (SafeXml::readFile (c.file) != nullptr, c.read);
        EXPECT_EQ (SafeXml::readFileHeader (c.file) != nullptr, c.read);
    }

    // The reads must not remove or replace the FIFO.
    EXPECT_TRUE (fifo.exists()) << "left as it was";
}

TEST (SafeXmlTest, NumbersThatAreNotFiniteFallBackBeforeClamping)
{
    struct Case { const char* attributes; double expected; };
    // With default 3 and range 1 to 4, finite values are clamped (7 gives 4, 0.5 gives 1); NaN,
    // infinities, overflow to infinity and a missing attribute give the default 3. Text with no
    // number is finite and clamps to 1, and a leading space and trailing junk around 25e-1 still
    // give 2.5.
    const Case cases[] = {
        { R"(v="2.5")", 2.5 },     { R"(v="7")", 4.0 },       { R"(v="0.5")", 1.0 },
        { R"(v="nan")", 3.0 },     { R"(v="NaN")", 3.0 },     { R"(v="-nan")", 3.0 },
        { R"(v="inf")", 3.0 },     { R"(v="-inf")", 3.0 },    { R"(v="1e999")", 3.0 },
        { "", 3.0 },               { R"(v="junk")", 1.0 },    { R"(v=" 25e-1x")", 2.5 },
        // Exponents too long for an int: infinite or zero, never an overflow.
        { R"(v="8.2E99999999999")", 3.0 },  { R"(v="-8.2e+99999999999")", 3.0 },
        { R"(v="8.2e-99999999999")", 1.0 }, { R"(v="2.5e000000000000000")", 2.5 },
    };

    for (const auto& c : cases)
    {
        const auto element = SafeXml::parseText (juce::String ("<e ") + c.attributes + "/>");
        ASSERT_NE (element, nullptr) << c.attributes;
        EXPECT_EQ (SafeXml::getFiniteAttribute (*element, "v", 3.0, 1.0, 4.0), c.expected) << c.attributes;
    }

    // Without a range, any finite value stays within a float's.
    const auto huge = SafeXml::parseText ("<e v=\"1e300\"/>");
    // 1e300 is beyond a float's range, so with no range given it is clamped to float's maximum
    // rather than kept or replaced by the default 0.
    EXPECT_EQ (SafeXml::getFiniteAttribute (*huge, "v", 0.0), (double) std::numeric_limits<float>::max());
}
