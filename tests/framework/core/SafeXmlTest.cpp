#include "framework/core/SafeXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "tests/support/TemporaryFolder.h"

namespace
{
    using Bytes = std::vector<uint8_t>;

    Bytes utf16Bytes (const juce::String& text, bool bigEndian, bool withMark = true)
    {
        Bytes bytes;

        if (withMark)
            bytes = bigEndian ? Bytes { 0xfe, 0xff } : Bytes { 0xff, 0xfe };

        for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        {
            const auto value = (uint16_t) *unit;
            bytes.push_back (bigEndian ? (uint8_t) (value >> 8) : (uint8_t) (value & 0xff));
            bytes.push_back (bigEndian ? (uint8_t) (value & 0xff) : (uint8_t) (value >> 8));
        }

        return bytes;
    }

    Bytes utf8Bytes (const std::string& text, bool withMark = false)
    {
        Bytes bytes = withMark ? Bytes { 0xef, 0xbb, 0xbf } : Bytes {};
        bytes.insert (bytes.end(), text.begin(), text.end());
        return bytes;
    }


    // "Grinning face" outside the basic plane, written as a surrogate pair in UTF-16.
    const juce::String nonBmpText = juce::String::charToString ((juce::juce_wchar) 0x1f600);
    const juce::String sampleText = juce::String::fromUTF8 ("K\xc3\xa4se ") + nonBmpText;
}

TEST (SafeXmlTest, DecodesByByteOrderMark)
{
    struct Case
    {
        const char* description;
        Bytes bytes;
        juce::String expected;
    };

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
    };

    for (const auto& c : cases)
    {
        const auto decoded = SafeXml::decodeText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (decoded, c.expected) << c.description;
        EXPECT_TRUE (decoded.toUTF8().isValidString (decoded.toRawUTF8(), (int) decoded.getNumBytesAsUTF8()))
            << c.description;
    }
}

TEST (SafeXmlTest, RefusesEveryDocumentHoldingADoctype)
{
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
        EXPECT_EQ (SafeXml::parseText (text, SafeXml::Scope::outerElementOnly), nullptr) << text;
    }

    EXPECT_NE (SafeXml::parseText ("<r><c/></r>"), nullptr);
    EXPECT_EQ (SafeXml::parseText ("not xml"), nullptr);
    EXPECT_EQ (SafeXml::parseText ({}), nullptr);
}

TEST (SafeXmlTest, NeverReadsAFileAnEntityNames)
{
    TestSupport::TemporaryFolder temp;
    const auto secret = temp.write ("secret.txt", utf8Bytes ("TOP-SECRET"));

    // With the declaration refused, an entity reference is only text: nothing resolves it from disk.
    const auto withDtd = "<!DOCTYPE r SYSTEM \"" + secret.getFullPathName() + "\"><r>&secret;</r>";
    EXPECT_EQ (SafeXml::parseText (withDtd), nullptr);

    const auto withoutDtd = SafeXml::parseText ("<r>&secret;</r>");
    ASSERT_NE (withoutDtd, nullptr);
    EXPECT_FALSE (withoutDtd->getAllSubText().contains ("TOP-SECRET"));
}

TEST (SafeXmlTest, OuterElementOnlyReadsTheRootsAttributes)
{
    const auto xml = SafeXml::parseText ("<Root a=\"1\" b=\"two\"><Child/><Child/></Root>",
                                         SafeXml::Scope::outerElementOnly);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Root");
    EXPECT_EQ (xml->getStringAttribute ("b"), "two");
    EXPECT_EQ (xml->getNumChildElements(), 0);
}

TEST (SafeXmlTest, ReadsFilesWithinTheirLimits)
{
    TestSupport::TemporaryFolder temp;
    const juce::String doc ("<Root name=\"" + sampleText + "\"><Child/></Root>");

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
    EXPECT_EQ (SafeXml::readFile (plain, plain.getSize() - 1), nullptr) << "over the size limit";
    EXPECT_NE (SafeXml::readFile (plain, plain.getSize()), nullptr) << "exactly at the limit";
    EXPECT_EQ (SafeXml::readFile (temp.file ("missing.xml")), nullptr);
    EXPECT_EQ (SafeXml::readFile (temp.root), nullptr) << "a folder is no file";
    EXPECT_EQ (SafeXml::readFile (temp.write ("doctype.xml", utf8Bytes ("<!DOCTYPE r><r/>"))), nullptr);
}

TEST (SafeXmlTest, HeaderReadsSeeOnlyTheFirstBytes)
{
    TestSupport::TemporaryFolder temp;
    const auto padding = std::string (SafeXml::headerBytes, ' ');

    const auto early = temp.write ("early.xml", utf8Bytes ("<Root a=\"1\">" + padding + "<Child/></Root>"));
    const auto header = SafeXml::readFileHeader (early);
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->getIntAttribute ("a"), 1);
    EXPECT_EQ (header->getNumChildElements(), 0);

    const auto late = temp.write ("late.xml", utf8Bytes ("<Root" + padding + " a=\"1\"><Child/></Root>"));
    const auto lateHeader = SafeXml::readFileHeader (late);
    ASSERT_NE (lateHeader, nullptr);
    EXPECT_EQ (lateHeader->getNumAttributes(), 0);
    EXPECT_EQ (SafeXml::readFile (late)->getIntAttribute ("a"), 1);

    const auto cut = temp.write ("cut.xml", utf8Bytes ("<Root a=\"1\" b=\"" + padding + "\"/>"));
    EXPECT_EQ (SafeXml::readFileHeader (cut), nullptr) << "a value cut off is not handed on in part";
}

TEST (SafeXmlTest, WritesTheStandardFormAndReplacesTheFile)
{
    TestSupport::TemporaryFolder temp;
    const auto target = temp.file ("out.xml");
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
    EXPECT_EQ (text, SafeXml::toText (root));

    const auto reread = SafeXml::readFile (target);
    ASSERT_NE (reread, nullptr);
    EXPECT_TRUE (reread->isEquivalentTo (&root, false));

    EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary left behind";
}

TEST (SafeXmlTest, AFailedWriteReportsFailureAndKeepsWhatWasThere)
{
    TestSupport::TemporaryFolder temp;
    const juce::XmlElement root ("Root");

    EXPECT_FALSE (SafeXml::writeFile (root, temp.file ("no-such-folder").getChildFile ("out.xml")));

    const auto folderInTheWay = temp.file ("taken.xml");
    folderInTheWay.createDirectory();
    folderInTheWay.getChildFile ("inside.txt").replaceWithText ("kept");
    EXPECT_FALSE (SafeXml::writeFile (root, folderInTheWay));
    EXPECT_EQ (folderInTheWay.getChildFile ("inside.txt").loadFileAsString(), "kept");
}
