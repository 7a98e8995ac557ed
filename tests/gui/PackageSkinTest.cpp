/*
 * Tests how a signed skin package is read. It checks that a description is chosen by name and root
 * tag, that its version is checked and its header read, and that resources are found by any case
 * but read only by exact name. It also checks that image sizes are read from headers before
 * decoding, and that fonts fall back to the default. TestSkin packs the entries, signs them and
 * opens them; the helpers below build the entries.
 */
#include "gui/FallbackTypeface.h"
#include "gui/skin/SkinImageDecoder.h"
#include "tests/gui/HandMadeFonts.h"
#include "tests/gui/SkinFixtures.h"

using namespace skin_fixtures;
using package_fixtures::entry;

namespace
{
    // The description is put first, so a request with no name picks it over any other description.
    std::vector<PackageWriter::Entry> withDescription (const juce::String& document,
                                                       std::vector<PackageWriter::Entry> more = {})
    {
        more.insert (more.begin(), entry ("gui.orvgui", document));
        return more;
    }

    // Builds a minimal root with the version in gui_ver; tag lets a test try other root names.
    juce::String editor (const juce::String& version, const juce::String& tag = "PluginEditor")
    {
        return "<" + tag + " gui_ver=\"" + version + "\" application=\"Vornaxel\" id=\"0a1b2c3d-0000-1111-2222-333344445555\">"
               "<Panel w=\"10\" h=\"10\"/></" + tag + ">";
    }

    // Encodes a blank transparent image of the given size as PNG.
    juce::MemoryBlock png (int w, int h)
    {
        return SkinMaker::encodePng (juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()));
    }
}

TEST (PackageSkin, DescriptionVersionMustSpell010101)
{
    // Pairs of version and the error expected; both "01.01.01" and "010101" are accepted, and any
    // other version is reported as older or newer.
    const std::pair<const char*, const char*> cases[] = {
        { "01.01.01", "" },
        { "010101", "" },
        { "1.1.1", "Skin is not compatible. Skin is older than current code." },
        { "01.01.02", "Skin is not compatible. Current code is older than skin." },
        { "", "Skin is not compatible. Skin is older than current code." },
        { "ff00010101", "Skin is not compatible. Current code is older than skin." },
    };

    for (const auto& [version, error] : cases)
    {
        TestSkin test (withDescription (editor (version)));
        const auto tree = test.skin->loadDescription ({});
        // A tree loads exactly when no error text was set.
        EXPECT_EQ (tree.isValid(), juce::String (error).isEmpty()) << version;
        EXPECT_EQ (test.skin->getErrorText(), error) << version;
    }
}

TEST (PackageSkin, ReadsTheHeaderOfTheDescriptionLoaded)
{
    TestSkin test (withDescription (editor ("010101")));
    ASSERT_TRUE (test.skin->loadDescription ({}).isValid());
    EXPECT_EQ (test.skin->getApplication(), "Vornaxel");
    EXPECT_EQ (test.skin->getDescriptionVersion(), 0x010101);
    EXPECT_EQ (test.skin->getDescriptionId(), juce::Uuid ("0a1b2c3d-0000-1111-2222-333344445555"));
}

TEST (PackageSkin, ChoosesDescriptionsByExactNameAndRootTagIgnoringCase)
{
    // Two descriptions qualify. The root "Editor" is rejected, the lower-case root is accepted
    // because case is ignored, and the broken entry does not parse.
    TestSkin test ({ entry ("b.orvgui", editor ("010101").replace ("application=\"Vornaxel\"", "application=\"B\"")),
                     entry ("a.ORVGUI", editor ("010101").replace ("application=\"Vornaxel\"", "application=\"A\"")),
                     entry ("editor.orvgui", editor ("010101", "Editor")),
                     entry ("lower.orvgui", editor ("010101", "plugineditor")),
                     entry ("broken.orvgui", "<PluginEditor gui_ver=\"010101\"><Panel></PluginEditor>") });

    ASSERT_TRUE (test.skin->loadDescription ({}).isValid());
    EXPECT_EQ (test.skin->getApplication(), "B");   // the entry stored first

    EXPECT_TRUE (test.skin->loadDescription ("a.ORVGUI").isValid());
    EXPECT_FALSE (test.skin->loadDescription ("a.orvgui").isValid());
    EXPECT_TRUE (test.skin->loadDescription ("lower.orvgui").isValid());
    EXPECT_FALSE (test.skin->loadDescription ("editor.orvgui").isValid());
    EXPECT_FALSE (test.skin->loadDescription ("broken.orvgui").isValid());
    EXPECT_FALSE (test.skin->loadDescription ("missing.orvgui").isValid());
    // None of these failures sets the error text, which only the version check does.
    EXPECT_TRUE (test.skin->getErrorText().isEmpty()) << test.skin->getErrorText();
}

TEST (PackageSkin, TamperedOrForeignSignedSkinsOfferNothing)
{
    const auto entries = withDescription (editor ("010101"), { entry ("x.png", "not really") });

    // Re-signed with another key: a valid package, but not ours.
    TestSkin foreign (entries, package_fixtures::otherKeys().privateKey);
    EXPECT_FALSE (foreign.skin->loadDescription ({}).isValid());
    EXPECT_FALSE (foreign.skin->hasResource ("x.png"));

    // One byte of the signed content changed (entries stored, so the text can be found).
    auto bytes = package_fixtures::package (entries, package_fixtures::signingKeys().privateKey, 0);
    auto* begin = static_cast<char*> (bytes.getData());
    const std::string needle ("not really");
    // The entry is stored unpacked, so its text appears as it is in the package bytes; changing
    // one letter breaks the signature.
    auto* found = std::search (begin, begin + bytes.getSize(), needle.begin(), needle.end());
    ASSERT_NE (found, begin + bytes.getSize());
    *found = 'N';

    TestSkin tampered (entries);
    tampered.file.replaceWithData (bytes.getData(), bytes.getSize());
    // Reopened with the right public key, the whole package is refused, not only the changed
    // entry.
    tampered.skin = std::make_unique<PackageSkin> (*tampered.manager, tampered.file, package_fixtures::signingKeys().publicKey);
    EXPECT_FALSE (tampered.skin->loadDescription ({}).isValid());
    EXPECT_FALSE (tampered.skin->hasResource ("x.png"));
    EXPECT_TRUE (tampered.skin->getResourceText ("gui.orvgui").isEmpty());

    // A missing file likewise.
    auto manager = testing_support::makeProductManager();
    PackageSkin missing (*manager, tampered.folder.file ("none.orvskin"), package_fixtures::signingKeys().publicKey);
    EXPECT_FALSE (missing.loadDescription ({}).isValid());
}

TEST (PackageSkin, ResourcesAreFoundIgnoringCaseButReadByExactName)
{
    TestSkin test (withDescription (editor ("010101"), { { "Knob_4.png", png (4, 16) },
                                                         entry ("notes.txt", "hello") }));

    EXPECT_TRUE (test.skin->hasResource ("knob_4.PNG"));
    EXPECT_FALSE (test.skin->hasResource ("__desc__"));
    EXPECT_FALSE (test.skin->getImage ("knob_4.PNG").isValid());
    EXPECT_TRUE (test.skin->getImage ("Knob_4.png").isValid());
    EXPECT_EQ (test.skin->getResourceText ("notes.txt"), "hello");
    EXPECT_TRUE (test.skin->getResourceText ("__desc__").isEmpty());

    juce::MemoryBlock block ("ab", 2);
    // readResource appends to the block, so "ab" comes before "hello"; the wrong-case name leaves
    // the block as it was.
    test.skin->readResource ("notes.txt", block);
    EXPECT_EQ (block.toString(), "abhello");
    test.skin->readResource ("Notes.txt", block);
    EXPECT_EQ (block.toString(), "abhello");

    // Decoded once: both requests share the pixels.
    EXPECT_EQ (test.skin->getImage ("Knob_4.png"), test.skin->getImage ("Knob_4.png"));
}

TEST (PackageSkin, ImagesAreCheckedBeforeDecoding)
{
    // A PNG whose header claims far more pixels than any skin holds.
    auto huge = png (8, 8);
    auto* bytes = static_cast<juce::uint8*> (huge.getData());
    const juce::uint8 size[] = { 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00 };   // 32768 x 32768
    // Overwrites the width and height in the PNG header, which start at byte 16, after the
    // signature and the IHDR chunk's length and type.
    std::memcpy (bytes + 16, size, sizeof (size));

    TestSkin test (withDescription (editor ("010101"), { { "huge.png", huge },
                                                         entry ("text.png", "no image at all"),
                                                         { "fine.png", png (3, 5) } }));

    EXPECT_FALSE (test.skin->getImage ("huge.png").isValid());
    EXPECT_FALSE (test.skin->getImage ("text.png").isValid());
    EXPECT_FALSE (test.skin->getImage ("missing.png").isValid());
    EXPECT_EQ (test.skin->getImage ("fine.png").getBounds(), juce::Rectangle<int> (3, 5));

    EXPECT_EQ (SkinImageDecoder::readImageSize (bytes, huge.getSize()), juce::Rectangle<int> (32768, 32768));
    // The claimed size is over maxPixels, so the image is refused on its header alone.
    EXPECT_GT (32768ll * 32768ll, SkinImageDecoder::maxPixels);

    // JPEG and GIF headers are read as well.
    juce::MemoryBlock jpeg, gif;
    {
        juce::MemoryOutputStream out (jpeg, false);
        // The stream writes into jpeg and is closed at the end of the scope, before the header is
        // read.
        juce::JPEGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 7, 9, true), out);
    }
    const juce::uint8 gifBytes[] = { 'G', 'I', 'F', '8', '9', 'a', 100, 0, 100, 0, 0x00, 0, 0,
                                     '!', 0xf9, 4, 0, 0, 0, 0, 0,
                                     ',', 0, 0, 0, 0, 0x10, 0x27, 0x10, 0x27, 0 };
    EXPECT_EQ (SkinImageDecoder::readImageSize (jpeg.getData(), jpeg.getSize()), juce::Rectangle<int> (7, 9));
    EXPECT_EQ (SkinImageDecoder::readImageSize (gifBytes, sizeof (gifBytes)), juce::Rectangle<int> (10000, 10000));
    // Only the header is enough for the size to be read, and decode yields no image from these
    // bytes.
    EXPECT_FALSE (SkinImageDecoder::decode (juce::MemoryBlock (gifBytes, sizeof (gifBytes))).isValid());
}

TEST (PackageSkin, FontsComeFromTheSkinOrAreTheDefault)
{
    juce::MemoryBlock fontData;
    // The test needs this system font file on the machine.
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf").loadFileAsData (fontData));

    // Fonts FreeType opens but JUCE's typeface would crash on or work on without bound are
    // damaged fonts too (the small ones here: packing the large ones takes seconds).
    std::vector<PackageWriter::Entry> fonts { { "Mono.ttf", fontData }, entry ("Bad.ttf", "not a font") };
    // A name with no entry in the package falls back just as a damaged font does.
    juce::StringArray damaged { "Tahoma", "Bad.ttf" };

    for (const auto& hostile : hand_made_fonts::unusableFonts())
    {
        if (hostile.data.size() > 4096)
            continue;

        // Each hostile font is named by its place in the list, so the names never clash.
        damaged.add ("Hostile" + juce::String (damaged.size()) + ".ttf");
        fonts.push_back ({ damaged[damaged.size() - 1], juce::MemoryBlock (hostile.data.data(), hostile.data.size()) });
    }

    TestSkin test (withDescription (editor ("010101"), fonts));

    const auto font = test.skin->getTypeface ("Mono.ttf");
    // A font from the skin comes at the default height of 14.
    EXPECT_EQ (font.getHeight(), 14.0f);
    EXPECT_TRUE (font.getTypefacePtr()->getName().containsIgnoreCase ("Mono"));
    // A second request gives back the same typeface object.
    EXPECT_EQ (test.skin->getTypeface ("Mono.ttf").getTypefacePtr(), font.getTypefacePtr());
    EXPECT_NE (dynamic_cast<FallbackTypeface*> (font.getTypefacePtr().get()), nullptr)
        << "what the skin's face lacks is drawn from a system face";

    for (const auto& name : damaged)
    {
        const auto fallback = test.skin->getTypeface (name);
        // Every damaged or missing name gives the default font's typeface at height 14.
        EXPECT_EQ (fallback.getTypefaceName(), juce::Font().getTypefaceName()) << name;
        EXPECT_EQ (fallback.getHeight(), 14.0f) << name;
    }
}
