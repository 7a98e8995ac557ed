/*
 * Tests of the signed package reader. Each test writes a package to a temporary folder with the
 * shared fixture writer, opens it with the test public key, and checks whether it is usable, which
 * entries it exposes and which description it reports. A rejected package must expose nothing: no
 * inner archive, no entries and an empty description. Other tests cover missing paths, exact entry
 * lookup, names holding broken UTF-8, the caps on entry size and entry count, and how hash text is
 * read as the signed number.
 */
#include "framework/content/PackageArchive.h"
#include "tests/framework/content/PackageFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

using namespace package_fixtures;

namespace
{
    juce::String readAll (std::unique_ptr<juce::InputStream> stream)
    {
        // A null stream becomes the text "<null>", so a failed open shows up in the comparison
        // message instead of crashing the test.
        return stream != nullptr ? stream->readEntireStreamAsString() : juce::String ("<null>");
    }

    juce::MemoryBlock signedWithHash (const std::function<juce::String (const juce::String& signature)>& makeHash)
    {
        // Signs a fresh archive of the preset entries with the test key, then lets the caller
        // rewrite the signature text before it is stored as the hash. This checks which forms of
        // the hash text the reader accepts.
        const auto content = PackageWriter::createArchive (presetEntries(), 9);
        return PackageWriter::createPackage (content, makeHash (PackageWriter::sign (content, signingKeys().privateKey)));
    }

    juce::String spaced (const juce::String& text)
    {
        juce::String result;

        // Adds a space after every second character and a line break after every eighth. For
        // example, "abcdefgh" gives "ab cd ef gh\r\n": at i=7 the line-break test comes first, so
        // no space is added there.
        for (int i = 0; i < text.length(); ++i)
            result << text[i] << (i % 8 == 7 ? "\r\n" : (i % 2 == 1 ? " " : ""));

        return result;
    }
}

TEST (PackageArchive, FixturesSignedAtTestTime)
{
    struct Case
    {
        const char* label;
        std::function<juce::MemoryBlock()> build;
        bool usable;
    };

    // In the accepted cases only the form of the hash text changes. The rejected cases cover
    // tampering, a wrong key, numbers that cannot be the signature, an oversized hash entry,
    // signed bytes that are no archive, and empty content.
    const Case cases[] = {
        { "valid, inner entries deflated", [] { return package (presetEntries()); }, true },
        { "valid, inner entries stored", [] { return package (presetEntries(), signingKeys().privateKey, 0); }, true },
        { "hash with leading space and breaks between digits",
          [] { return signedWithHash ([] (const juce::String& s) { return "  \n" + spaced (s) + "\n"; }); }, true },
        { "hash in upper case", [] { return signedWithHash ([] (const juce::String& s) { return s.toUpperCase(); }); }, true },
        { "one byte of content changed after signing",
          [] {
              auto content = PackageWriter::createArchive (presetEntries(), 9);
              const auto hash = PackageWriter::sign (content, signingKeys().privateKey);
              auto* bytes = static_cast<char*> (content.getData());
              // Flips the lowest bit of the middle byte after signing. The stored hash is a real
              // signature, but of other bytes.
              bytes[content.getSize() / 2] ^= 0x01;
              return PackageWriter::createPackage (content, hash);
          }, false },
        { "no hash entry",
          [] { return PackageWriter::createPackage (PackageWriter::createArchive (presetEntries(), 9), std::nullopt); }, false },
        { "signed with another key", [] { return package (presetEntries(), otherKeys().privateKey); }, false },
        { "zero hash", [] { return signedWithHash ([] (const juce::String&) { return juce::String ("0"); }); }, false },
        { "empty hash", [] { return signedWithHash ([] (const juce::String&) { return juce::String(); }); }, false },
        { "negative of the right signature", [] { return signedWithHash ([] (const juce::String& s) { return "-" + s; }); }, false },
        { "negative after white space", [] { return signedWithHash ([] (const juce::String& s) { return " \t-" + s; }); }, false },
        { "the digest itself, unsigned",
          [] {
              const auto content = PackageWriter::createArchive (presetEntries(), 9);
              // An unsigned MD5 of the content is what a valid signature decodes to, so storing it
              // as plain text must not pass.
              return PackageWriter::createPackage (content, juce::MD5 (content).toHexString());
          }, false },
        { "hash entry above its size cap",
          [] { return signedWithHash ([] (const juce::String& s)
                                      { return juce::String::repeatedString (" ", (int) PackageArchive::maxHashBytes) + s; }); }, false },
        { "signed content that is no archive",
          [] {
              const auto content = bytesOf ("not a zip at all");
              return PackageWriter::createPackage (content, PackageWriter::sign (content, signingKeys().privateKey));
          }, false },
        { "no package at all", [] { return bytesOf ("PK but not really"); }, false },
        { "empty content, signed",
          [] {
              const juce::MemoryBlock nothing;
              return PackageWriter::createPackage (nothing, PackageWriter::sign (nothing, signingKeys().privateKey));
          }, false },
    };

    TestSupport::TemporaryFolder folder;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The archive object lives for a single iteration, while every case uses the same file
        // name.
        PackageArchive archive (write (folder, "p.orvpkg", c.build()), signingKeys().publicKey);

        EXPECT_EQ (archive.isUsable(), c.usable);
        EXPECT_EQ (archive.getInner() != nullptr, c.usable);

        if (c.usable)
        {
            // The comparison reads index 1 of the fixture list because index 0 is the description
            // entry.
            EXPECT_EQ (readAll (archive.openEntry ("A.vxprs")), presetEntries()[1].data.toString());
            EXPECT_EQ (archive.getDescription().revision, 7);
        }
        else
        {
            EXPECT_EQ (archive.openEntry ("A.vxprs"), nullptr);
            // A rejected package reports zero entries, so its contents cannot be listed either.
            EXPECT_EQ (archive.getNumEntries(), 0);
            EXPECT_TRUE (archive.getDescription().name.isEmpty());
        }
    }
}

TEST (PackageArchive, MissingFileOrEmptyPathIsUnusable)
{
    TestSupport::TemporaryFolder folder;
    EXPECT_FALSE (PackageArchive (folder.file ("missing.orvpkg"), signingKeys().publicKey).isUsable());
    EXPECT_FALSE (PackageArchive (juce::File(), signingKeys().publicKey).isUsable());
    // The folder path exists but is no file.
    EXPECT_FALSE (PackageArchive (folder.root, signingKeys().publicKey).isUsable());

    // A FIFO would block the first read for good.
    const auto fifo = folder.file ("fifo.orvpkg");
    // ASSERT stops the test here if the pipe cannot be created.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (PackageArchive (fifo, signingKeys().publicKey).isUsable());
}

TEST (PackageArchive, AnEmptyBlockHasTheDigestOfNoBytes)
{
    // The expected strings fix the lower-case, 32-digit hex form of the digest for an empty block
    // and for a three-byte block.
    EXPECT_EQ (PackageKeys::digestOf ({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ (PackageKeys::digestOf (juce::MemoryBlock ("abc", 3)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST (PackageArchive, EntriesAreFoundByExactNameAndNeverTheDescription)
{
    TestSupport::TemporaryFolder folder;
    PackageArchive archive (write (folder, "p.orvpkg", package (presetEntries())), signingKeys().publicKey);
    ASSERT_TRUE (archive.isUsable());

    EXPECT_EQ (readAll (archive.openEntry ("Bass/Deep.vxprs")), R"(<Preset tags="Warm|Dark"/>)");
    // Lookup is exact and case-sensitive, and the reserved description entry cannot be opened
    // either by name or by index 0. The count of five includes the description.
    EXPECT_EQ (archive.openEntry ("a.vxprs"), nullptr);
    EXPECT_EQ (archive.openEntry ("B.vxprs"), nullptr);
    EXPECT_EQ (archive.openEntry ("__desc__"), nullptr);
    EXPECT_EQ (archive.openEntry (0), nullptr) << "position 0 is the description";
    EXPECT_EQ (archive.openEntry ("missing"), nullptr);
    EXPECT_EQ (archive.getNumEntries(), 5);
    EXPECT_EQ (archive.getEntryName (4), "Bass/Deep.vxprs");
}

TEST (PackageArchive, EntryNamesAreValidTextWhateverTheArchiveHolds)
{
    // Names that stop inside a UTF-8 sequence, or hold a byte no sequence starts with, are read
    // byte by byte; a sound name stays as it is.
    const struct
    {
        // In the first three cases each byte of the broken name becomes the character with that
        // byte's value. For example, the lone byte \xf0 is re-encoded as the two bytes \xc3\xb0.
        // The last case is valid UTF-8 and is kept unchanged.
        const char* raw;
        juce::String name;
    } cases[] {
        { "Name-\xf0", juce::String (juce::CharPointer_UTF8 ("Name-\xc3\xb0")) },
        { "Name\xe2\x82", juce::String (juce::CharPointer_UTF8 ("Name\xc3\xa2\xc2\x82")) },
        { "Name\x80\xc3", juce::String (juce::CharPointer_UTF8 ("Name\xc2\x80\xc3\x83")) },
        { "Nam\xc3\xa9" "e", juce::String (juce::CharPointer_UTF8 ("Nam\xc3\xa9" "e")) },
    };

    for (const auto& c : cases)
    {
        TestSupport::TemporaryFolder folder;
        const auto entries = { entry ("__desc__", description()), entry ("PLACEH", "named") };
        PackageArchive archive (write (folder, "p.orvpkg", packageWithRawName (entries, "PLACEH", c.raw)), signingKeys().publicKey);
        ASSERT_TRUE (archive.isUsable()) << c.name;

        const auto name = archive.getEntryName (1);
        EXPECT_EQ (name, c.name);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (name.toRawUTF8(), (int) std::strlen (name.toRawUTF8()))) << c.name;
        EXPECT_FALSE (name.matchesWildcard ("*.orvgui", true)) << c.name;
        // The decoded name must also work for lookup, not only for display.
        EXPECT_EQ (readAll (archive.openEntry (name)), "named") << c.name;
        // The description is still found, so an odd name in another entry does not disturb it.
        EXPECT_EQ (archive.getDescription().revision, 7) << c.name;
    }
}

TEST (PackageArchive, DescriptionIsReadFromItsEntry)
{
    TestSupport::TemporaryFolder folder;
    PackageArchive archive (write (folder, "p.orvpkg", package (presetEntries())), signingKeys().publicKey);
    const auto& d = archive.getDescription();

    EXPECT_EQ (d.product, "Vornaxel");
    EXPECT_EQ (d.module, "Core");
    EXPECT_EQ (d.type, "Presets");
    EXPECT_EQ (d.name, "Test");
    EXPECT_EQ (d.revision, 7);
    EXPECT_EQ (d.author, "Orv Group");
    EXPECT_EQ (d.organization, "Orv Group");
    ASSERT_TRUE (d.extraData.isValid());
    EXPECT_TRUE (d.extraData.hasType ("First"));
    EXPECT_EQ (d.extraData.getProperty ("a").toString(), "1");
    EXPECT_EQ (d.extraData.getNumChildren(), 1) << "deep copy of the first element only";
}

TEST (PackageArchive, MissingOrBrokenDescriptionLeavesItEmptyButUsable)
{
    // In these contents the description is missing, fails to parse, uses a DOCTYPE entity, or has
    // no product data. In each case the preset entry must still open, and the description fields
    // keep their defaults.
    const std::vector<std::vector<PackageWriter::Entry>> contents = {
        { entry ("A.vxprs", "<Preset/>") },
        { entry ("__desc__", "<not xml"), entry ("A.vxprs", "<Preset/>") },
        { entry ("__desc__", R"(<!DOCTYPE d [<!ENTITY e "x">]><D name="&e;"/>)"), entry ("A.vxprs", "<Preset/>") },
        { entry ("__desc__", R"(<D name="N"><ExtraData/></D>)"), entry ("A.vxprs", "<Preset/>") },
    };

    TestSupport::TemporaryFolder folder;

    for (size_t i = 0; i < contents.size(); ++i)
    {
        SCOPED_TRACE (i);
        PackageArchive archive (write (folder, "p.orvpkg", package (contents[i])), signingKeys().publicKey);

        ASSERT_TRUE (archive.isUsable());
        EXPECT_EQ (readAll (archive.openEntry ("A.vxprs")), "<Preset/>");
        EXPECT_TRUE (archive.getDescription().product.isEmpty());
        EXPECT_EQ (archive.getDescription().revision, 0);
        EXPECT_FALSE (archive.getDescription().extraData.isValid());
    }
}

TEST (PackageArchive, OversizedEntriesAndTooManyEntriesAreRefused)
{
    TestSupport::TemporaryFolder folder;

    {
        // The entry is one byte over the cap and zero-filled. Only this entry is refused; the
        // package stays usable and its other entry still opens.
        juce::MemoryBlock big ((size_t) PackageArchive::maxEntryBytes + 1, true);
        PackageArchive archive (write (folder, "big.orvpkg", package ({ { "Big.vxprs", big }, entry ("A.vxprs", "<Preset/>") },
                                                                      signingKeys().privateKey, 1)),
                                signingKeys().publicKey);
        ASSERT_TRUE (archive.isUsable());
        EXPECT_EQ (archive.openEntry ("Big.vxprs"), nullptr);
        EXPECT_NE (archive.openEntry ("A.vxprs"), nullptr);
    }

    {
        std::vector<PackageWriter::Entry> many;

        // Using <= builds maxEntries + 1 entries, one past the cap. Unlike an oversized entry,
        // this rejects the whole package.
        for (int i = 0; i <= PackageArchive::maxEntries; ++i)
            many.push_back ({ juce::String (i), {} });

        PackageArchive archive (write (folder, "many.orvpkg", package (many, signingKeys().privateKey, 0)),
                                signingKeys().publicKey);
        EXPECT_FALSE (archive.isUsable());
    }
}

TEST (PackageArchive, HashTextIsReadAsTheSignedNumber)
{
    const auto& keys = signingKeys();
    const auto content = bytesOf ("anything");
    const auto signature = PackageWriter::sign (content, keys.privateKey);
    const auto digest = juce::MD5 (content).toHexString();

    // Decoding the signature with the public key yields the MD5 hex of the content. Non-hex
    // characters around and inside the text, such as x, z, spaces and line breaks, are skipped.
    EXPECT_EQ (PackageArchive::digestFromHashText (signature, keys.publicKey), digest);
    EXPECT_EQ (PackageArchive::digestFromHashText ("x" + spaced (signature) + "z", keys.publicKey), digest);
    // The result is left-padded to 32 digits. "0" gives 32 zeros, and "-1f" keeps its sign ahead
    // of 30 zeros and the two digits.
    EXPECT_EQ (PackageArchive::digestFromHashText ("0", keys.publicKey), juce::String::repeatedString ("0", 32));
    EXPECT_EQ (PackageArchive::digestFromHashText ("-1f", keys.publicKey), "-" + juce::String::repeatedString ("0", 30) + "1f");
    // An empty key gives an empty string instead of a digest.
    EXPECT_EQ (PackageArchive::digestFromHashText (signature, juce::RSAKey()), juce::String());
    // Negative zero parses as plain zero.
    EXPECT_EQ (PackageArchive::parseHashNumber (" -0"), juce::BigInteger());
}
