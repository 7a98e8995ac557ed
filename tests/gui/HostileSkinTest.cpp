// Signed skins whose contents are hostile: damaged images, sizes no screen shows, and more
// images, widgets or includes than any skin needs. Each is refused whole, with a reason, and
// never crashes or runs away. Numbers no widget can use are refused one attribute at a time.

#include "gui/skin/SkinImageDecoder.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/TextDisplay.h"
#include "tests/gui/SkinFixtures.h"
#include "tests/support/DamagedPng.h"
#include "tests/support/GifWriter.h"
#include "tests/support/TestJpeg.h"
#include "tests/support/WorkGrowth.h"

#include <algorithm>
#include <climits>
#include <limits>

using namespace skin_fixtures;
using package_fixtures::entry;
using TestSupport::shortImageDataPng;

namespace
{
    // Blank (cleared) image of w by h in that format, encoded as PNG through SkinMaker. At 5792
    // square it holds 33,547,264 pixels, just under the 33,554,432 total the refusals name.
    juce::MemoryBlock png (int w, int h, juce::Image::PixelFormat format = juce::Image::ARGB)
    {
        return SkinMaker::encodePng (juce::Image (format, w, h, true, juce::SoftwareImageType()));
    }

    // RGB JPEG whose top half is orange and whose bottom half is left as cleared, so the picture
    // has an edge to encode.
    juce::MemoryBlock jpeg (int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, true, juce::SoftwareImageType());
        image.clear (image.getBounds().removeFromTop (h / 2), juce::Colours::orange);
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        juce::JPEGImageFormat().writeImageToStream (image, out);
        out.flush();
        return block;
    }

    /** A sound GIF of random colours, or one whose codes are 14 bits wide. */
    juce::MemoryBlock gif (int w, int h, bool wideCodes = false)
    {
        // Four-colour GIF with a random index per pixel; seeding with w * h gives the same picture
        // for the same size on every run.
        TestSupport::GifPicture picture;
        picture.width = w;
        picture.height = h;
        picture.colours = { 0xff8000, 0x008080, 0x000000, 0xffffff };
        juce::Random random (w * h);

        for (int i = 0; i < w * h; ++i)
            picture.indices.push_back ((juce::uint8) random.nextInt (4));

        // Written with a 14-bit code size and the hand-packed codes given, which the refusal test
        // expects to be reported damaged.
        if (wideCodes)
            return TestSupport::writeGif (picture, 14, TestSupport::packGifCodes ({ { 16384, 15 }, { 1, 15 }, { 2, 15 } }));

        return TestSupport::encodeGif (picture);
    }

    // Compares every pixel within a's size, then requires equal bounds, so images of different
    // sizes never count as the same.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return a.getBounds() == b.getBounds();
    }

    // Wraps a panel in the PluginEditor root element that every description here uses.
    juce::String editorWith (const juce::String& panel)
    {
        return "<PluginEditor gui_ver=\"010101\" application=\"Vornaxel\">" + panel + "</PluginEditor>";
    }

    // Joins item(0) through item(count - 1) into one string; empty when count is 0.
    juce::String repeated (int count, const std::function<juce::String (int)>& item)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text << item (i);

        return text;
    }

    /** Descriptions d0 ... d7, each including the next one four times. */
    std::vector<PackageWriter::Entry> includeFanOut()
    {
        // The root includes d0 once, and each of d0 to d7 includes the next level four times, so
        // fully expanded d7 alone would include d8 4^8 = 65,536 times, far past the 128 includes
        // at which the skin is refused.
        std::vector<PackageWriter::Entry> entries { entry ("gui.orvgui", editorWith ("<Panel w=\"10\" h=\"10\"><controls><Include source=\"d0\"/></controls></Panel>")) };

        for (int level = 0; level < 8; ++level)
            entries.push_back (entry ("d" + juce::String (level) + ".orvgui",
                                      editorWith ("<Panel w=\"10\" h=\"10\"><controls>"
                                                  + repeated (4, [level] (int) { return "<Include source=\"d" + juce::String (level + 1) + "\"/>"; })
                                                  + "</controls></Panel>")));
        return entries;
    }
}

// Hand-made damaged files and every truncation or single changed byte of sound PNG, JPEG and GIF
// files go through the skin's own decoder.
TEST (HostileSkin, DamagedImagesAreNeverDecoded)
{
    using SkinImageDecoder::Outcome;

    // The short-data PNG is 68 bytes, and it is reported damaged rather than decoded.
    const auto shortData = shortImageDataPng();
    ASSERT_EQ (shortData.getSize(), 68u);
    EXPECT_EQ (SkinImageDecoder::decodeImage (shortData.getData(), shortData.getSize()).outcome, Outcome::damaged);

    // Every cut of a sound file, and every flipped byte, is damaged or no image: never a crash,
    // never an image with made-up rows. Only the first image of a GIF is read, so one cut after
    // its last pixel still shows it whole.
    for (const auto& [sound, wholeBeforeItsEnd] : { std::pair { png (7, 5), false }, { png (6, 4, juce::Image::RGB), false },
                                                    { jpeg (16, 16), false }, { gif (9, 5), true } })
    {
        const auto* bytes = static_cast<const juce::uint8*> (sound.getData());
        // The whole file decodes first as the reference that cut GIFs are compared against.
        const auto whole = SkinImageDecoder::decode (sound);
        ASSERT_TRUE (whole.isValid());

        // Every prefix from zero bytes up to one byte short of the file.
        for (size_t length = 0; length < sound.getSize(); ++length)
        {
            const auto cut = SkinImageDecoder::decodeImage (bytes, length);

            // Only for the GIF: a prefix that still decodes must give exactly the whole picture.
            if (wholeBeforeItsEnd && cut.outcome == Outcome::decoded)
            {
                EXPECT_TRUE (samePixels (cut.image, whole)) << length;
            }
            else
            {
                EXPECT_FALSE (cut.image.isValid()) << length;
                EXPECT_NE (cut.outcome, Outcome::decoded) << length;
            }
        }

        // Each byte is changed in turn. A changed file may still decode, but the outcome and the
        // image must agree: decoded exactly when the image is valid.
        for (size_t at = 0; at < sound.getSize(); ++at)
        {
            juce::MemoryBlock flipped (sound);
            static_cast<juce::uint8*> (flipped.getData())[at] ^= 0x5a;
            const auto result = SkinImageDecoder::decodeImage (flipped.getData(), flipped.getSize());
            EXPECT_EQ (result.outcome == Outcome::decoded, result.image.isValid()) << at;
        }
    }
}

TEST (HostileSkin, AJpegOfEndlessScansIsRefused)
{
    // 1 + 63 x 5 scans of 16 x 16 decode; 1 + 63 x 11 are more than any real file holds.
    using TestSupport::progressiveGreyJpeg, TestSupport::singleCoefficientScans;
    const auto few = progressiveGreyJpeg (16, 16, singleCoefficientScans (4));
    const auto many = progressiveGreyJpeg (16, 16, singleCoefficientScans (10));
    // Few scans decode to the full 16 by 16 picture; many are reported damaged instead of decoded.
    EXPECT_EQ (SkinImageDecoder::decodeImage (few.getData(), few.getSize()).image.getBounds(), juce::Rectangle<int> (16, 16));
    EXPECT_EQ (SkinImageDecoder::decodeImage (many.getData(), many.getSize()).outcome, SkinImageDecoder::Outcome::damaged);
}

TEST (HostileSkin, SoundImagesDecodeAsJucesOwnReaderDoes)
{
    // A 9 by 7 picture with a semi-transparent orange block, a teal block and a transparent rest,
    // so both alpha and flat colour are compared.
    juce::Image picture (juce::Image::ARGB, 9, 7, true, juce::SoftwareImageType());
    picture.clear ({ 0, 0, 4, 7 }, juce::Colour (0x80ff8000));
    picture.clear ({ 4, 0, 5, 3 }, juce::Colours::teal);

    const auto rgb = picture.convertedToFormat (juce::Image::RGB);

    // PNG with alpha, PNG without alpha, and JPEG: each must match JUCE's own loader in size,
    // format and every pixel.
    for (const auto& encoded : { SkinMaker::encodePng (picture), SkinMaker::encodePng (rgb), jpeg (12, 10) })
    {
        const auto ours = SkinImageDecoder::decode (encoded);
        const auto theirs = juce::ImageFileFormat::loadFrom (encoded.getData(), encoded.getSize());
        ASSERT_TRUE (ours.isValid());
        ASSERT_EQ (ours.getBounds(), theirs.getBounds());
        EXPECT_EQ (ours.getFormat(), theirs.getFormat());

        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                ASSERT_EQ (ours.getPixelAt (x, y), theirs.getPixelAt (x, y)) << x << ", " << y;
    }
}

TEST (HostileSkin, IsRefusedWholeWithAReason)
{
    // One such image fits the skin's pixel total and serves as the timing baseline below. Two
    // exceed it (2 × 33,547,264 = 67,094,528), which is why the error names big1.png, the second
    // image.
    const auto blank = png (5792, 5792);
    // Named labels l0, l1 and so on; 3000 of them pass the 2048-widget limit, and the check for
    // "l0" shows none stay reachable after a refusal.
    const auto label = [] (int i) { return "<Label name=\"l" + juce::String (i) + "\" x=\"1\" y=\"1\" w=\"5\" h=\"5\"/>"; };

    // Each case gives a label for failure messages, the package entries, and the exact error text
    // the refusal must give.
    const struct
    {
        const char* what;
        std::vector<PackageWriter::Entry> entries;
        const char* error;
    } cases[] {
        { "damaged background",
          { entry ("gui.orvgui", editorWith ("<Panel background=\"bg.png\"/>")), { "bg.png", shortImageDataPng() } },
          "Skin image \"bg.png\" is damaged." },
        { "GIF of 14-bit codes",
          { entry ("gui.orvgui", editorWith ("<Panel background=\"bg.gif\"/>")), { "bg.gif", gif (20, 20, true) } },
          "Skin image \"bg.gif\" is damaged." },
        { "damaged knob strip",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"50\" h=\"50\"><controls><ImgKnob name=\"k\" img=\"k_4.png\"/></controls></Panel>")),
            { "k_4.png", shortImageDataPng() } },
          "Skin image \"k_4.png\" is damaged." },
        { "root of 30000 x 30000",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"30000\" h=\"30000\"/>")) },
          "Skin element Panel is placed or sized beyond 16384 pixels." },
        { "root of INT_MAX",
          { entry ("gui.orvgui", editorWith ("<Panel name=\"Root\" w=\"2147483647\" h=\"2147483647\"/>")) },
          "Skin element Panel \"Root\" is placed or sized beyond 16384 pixels." },
        { "inner panel of INT_MAX",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls><Panel name=\"In\" w=\"2147483647\" h=\"5\"/></controls></Panel>")) },
          "Skin element Panel \"In\" is placed or sized beyond 16384 pixels." },
        { "list box of INT_MAX",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls><ListBox name=\"List\" w=\"100\" h=\"2147483647\"/></controls></Panel>")) },
          "Skin element ListBox \"List\" is placed or sized beyond 16384 pixels." },
        { "position past 64 bits",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls><Label name=\"L\" x=\"-99999999999999999999999\" w=\"5\" h=\"5\"/></controls></Panel>")) },
          "Skin element Label \"L\" is placed or sized beyond 16384 pixels." },
        { "border list in a decoration",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls><ImgKnob name=\"K\"><Container type=\"Frame\" border=\"1;1;1;99999\"/></ImgKnob></controls></Panel>")) },
          "Skin element ImgKnob \"K\" is placed or sized beyond 16384 pixels." },
        { "size taken from a one-frame strip",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls><ImgKnob name=\"Tall\" img=\"tall.png\"/></controls></Panel>")),
            { "tall.png", png (1, 20000) } },
          "Skin element ImgKnob \"Tall\" is placed or sized beyond 16384 pixels." },
        { "images past the total",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls>"
                                             + repeated (3, [] (int i) { return "<ImgKnob img=\"big" + juce::String (i) + ".png\"/>"; })
                                             + "</controls></Panel>")),
            { "big0.png", blank }, { "big1.png", blank }, { "big2.png", blank } },
          "Skin images exceed 33554432 pixels in total at \"big1.png\"." },
        { "include fan-out",
          includeFanOut(),
          "Skin has more than 128 includes." },
        { "too many widgets",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls>" + repeated (3000, label) + "</controls></Panel>")) },
          "Skin has more than 2048 widgets." },
        { "lists whose rows are too many widgets",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls>"
                                             + repeated (3, [] (int) { return "<ListBox w=\"16384\" h=\"16384\"/>"; })
                                             + "</controls></Panel>")) },
          "Skin has more than 2048 widgets." },
        { "a mixer whose columns are too many widgets",
          { entry ("gui.orvgui", editorWith ("<Panel w=\"20\" h=\"20\"><controls><ImgMixer><parameters>"
                                             + repeated (1100, [] (int) { return "<param name=\"Level\"/>"; })
                                             + "</parameters></ImgMixer></controls></Panel>")) },
          "Skin has more than 2048 widgets." },
    };

    // Never runs away: no refusal takes more than a few times what building a sound skin with
    // the largest image a skin may hold takes, measured beside it (the least of two builds).
    auto soundMs = std::numeric_limits<double>::max();

    // The baseline is the smaller of two builds of a sound skin whose background is the largest
    // image allowed, so one slow build does not loosen the bound.
    for (int round = 0; round < 2; ++round)
    {
        TestSkin sound ({ entry ("gui.orvgui", editorWith ("<Panel background=\"big.png\"/>")), { "big.png", blank } });
        std::unique_ptr<juce::Component> root;
        soundMs = std::min (soundMs, TestSupport::threadMillisecondsTaken ([&] { root = sound.buildRoot(); }));
        ASSERT_NE (root, nullptr);
    }

    for (const auto& c : cases)
    {
        TestSkin test (c.entries);
        std::unique_ptr<juce::Component> root;
        const auto refusalMs = TestSupport::threadMillisecondsTaken ([&] { root = test.buildRoot(); });

        // A refused skin builds no root, reports itself refused, and gives exactly the expected
        // reason.
        EXPECT_EQ (root, nullptr) << c.what;
        EXPECT_TRUE (test.skin->isRefused()) << c.what;
        EXPECT_EQ (test.skin->getErrorText(), c.error) << c.what;
        // Nothing built before the refusal stays reachable by name.
        EXPECT_EQ (test.skin->findComponentByName ("l0"), nullptr) << c.what;
        // Each refusal must take under four times the baseline; with a 50 ms baseline, for
        // example, up to 200 ms.
        EXPECT_LT (refusalMs, 4.0 * soundMs) << c.what << ": " << refusalMs << " ms against " << soundMs << " ms";
    }
}

TEST (HostileSkin, AnEntryNameCutInsideACharacterLeavesTheSkinReadable)
{
    // The name ends in the first byte of a four-byte sequence: matching the descriptions'
    // pattern against it must not read on past its end.
    TestSupport::TemporaryFolder folder;
    const auto manager = testing_support::makeProductManager();
    // The entry's name ends in the lone lead byte "\xf0", the cut the comment above describes.
    const auto bytes = package_fixtures::packageWithRawName ({ entry ("gui.orvgui", editorWith ("<Panel w=\"10\" h=\"10\"/>")),
                                                               entry ("QQQQQQQQ", "x") },
                                                             "QQQQQQQQ", "Skin.or\xf0");
    // Opened with the signing public key, so it is a signed package that only its entry name makes
    // hostile.
    PackageSkin skin (*manager, package_fixtures::write (folder, "Test.orvskin", bytes), package_fixtures::signingKeys().publicKey);

    EXPECT_TRUE (skin.loadDescription ({}).isValid());
    // The lone 0xf0 byte is read as the character U+00F0, looked up here through its two-byte
    // UTF-8 form, and the rest of the skin stays readable.
    EXPECT_TRUE (skin.hasResource (juce::String (juce::CharPointer_UTF8 ("Skin.or\xc3\xb0"))));
}

// Each label has width 16384 and y of -16384, exactly at the size bound, and there are
// Skin::maxWidgets - 1 of them, so both limits are inclusive and none is refused.
TEST (HostileSkin, SkinsJustInsideTheBoundsBuild)
{
    const auto label = [] (int i) { return "<Label x=\"" + juce::String (i % 100) + "\" y=\"-16384\" w=\"16384\" h=\"5\"/>"; };

    TestSkin test ({ entry ("gui.orvgui", editorWith ("<Panel w=\"16384\" h=\"16\"><controls>" + repeated (Skin::maxWidgets - 1, label)
                                                     + "</controls></Panel>")) });
    const auto root = test.buildRoot();
    ASSERT_NE (root, nullptr) << test.skin->getErrorText();
    EXPECT_EQ (root->getNumChildComponents(), Skin::maxWidgets - 1);
    EXPECT_FALSE (test.skin->isRefused());

    // A second load starts its counts afresh.
    EXPECT_NE (test.buildRoot(), nullptr) << test.skin->getErrorText();
}

TEST (HostileSkin, FontNumbersNoFontCanTakeGiveTheAttributesDefaults)
{
    juce::MemoryBlock face;
    // Reads a DejaVu font from the system; the test stops if the file is missing.
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf").loadFileAsData (face));

    // Both displays read their font alike; the text display draws its 200-character shadow too.
    const auto skinWithFont = [&face] (const juce::String& attributes)
    {
        const auto font = "<font name=\"Face.ttf\" " + attributes + "/>";
        return std::make_unique<TestSkin> (std::vector<PackageWriter::Entry> {
            entry ("gui.orvgui", editorWith ("<Panel w=\"400\" h=\"100\"><controls>"
                                             "<TextDisplay name=\"Text\" x=\"5\" y=\"5\" w=\"390\" h=\"40\" placeholder=\"Placeholder\" "
                                             "shdCol=\"FF808080\">" + font + "</TextDisplay>"
                                             "<NumericDisplay name=\"Number\" x=\"5\" y=\"50\" w=\"390\" h=\"40\" min=\"0\" max=\"100\">"
                                             + font + "</NumericDisplay></controls></Panel>")),
            { "Face.ttf", face } });
    };

    // The same skin with no height or kerning attribute gives the reference image that every bad
    // value must match.
    const auto plain = skinWithFont ({});
    const auto plainRoot = plain->buildRoot();
    ASSERT_NE (plainRoot, nullptr) << plain->skin->getErrorText();
    const auto plainImage = render (*plainRoot);

    // Strings that are not finite numbers, or whose magnitude no font size can take.
    const char* const notFinite[] = { "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e30", "-1e30",
                                      "1e99999999999", "-8e99999999999", "1e-99999999999" };
    // Finite values out of range: zero, negative, fractional or too tall heights, and kerning
    // beyond what is accepted.
    std::vector<std::pair<juce::String, juce::String>> cases { { "height", "0" }, { "height", "-13" }, { "height", "0.5" },
                                                               { "height", "2048.5" }, { "height", "4096" },
                                                               { "height", "16384" }, { "kerning", "-0.6" }, { "kerning", "2" } };

    // Each string in that list is tried for both attributes: 11 × 2 more cases, 30 in all.
    for (const auto* value : notFinite)
        for (const auto* attribute : { "height", "kerning" })
            cases.emplace_back (attribute, value);

    for (const auto& [attribute, value] : cases)
    {
        const auto what = attribute + "=\"" + value + "\"";
        const auto test = skinWithFont (what);
        const auto root = test->buildRoot();
        ASSERT_NE (root, nullptr) << what << ": " << test->skin->getErrorText();

        const auto* text = dynamic_cast<TextDisplay*> (test->skin->findComponentByName ("Text"));
        const auto* number = dynamic_cast<NumericDisplay*> (test->skin->findComponentByName ("Number"));
        ASSERT_NE (text, nullptr) << what;
        ASSERT_NE (number, nullptr) << what;

        for (const auto& font : { text->getFont(), number->getFont() })
        {
            // Both displays fall back to height 13 and no extra kerning for any refused value.
            EXPECT_EQ (font.getHeight(), 13.0f) << what;
            EXPECT_EQ (font.getExtraKerningFactor(), 0.0f) << what;
        }

        // Same pixels as the plain skin, so a refused value changes nothing drawn.
        EXPECT_TRUE (samePixels (render (*root), plainImage)) << what;
    }
}

TEST (HostileSkin, TextAndPickersOfFontsWithinRangeStayWithinTheSkinsBounds)
{
    juce::MemoryBlock face;
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").loadFileAsData (face));

    const auto skinWith = [&face] (const juce::String& controls)
    {
        return std::make_unique<TestSkin> (std::vector<PackageWriter::Entry> {
            entry ("gui.orvgui", editorWith ("<Panel w=\"400\" h=\"100\"><controls>" + controls + "</controls></Panel>")),
            { "Face.ttf", face } });
    };

    // The largest font height a TextDisplay accepts, used to push text sizes to their limit.
    const auto tallest = juce::String (TextDisplay::maxFontHeight);

    {
        // Marks of no width at the tightest kerning: each one lies further left than the last,
        // the last ones millions of pixels away from the display.
        const auto marks = juce::String::repeatedString (juce::String::charToString (0x301), 3000);
        // 3000 zero-width combining marks as both placeholder and shadow text, at the tallest
        // height and kerning -0.5.
        const auto test = skinWith ("<TextDisplay name=\"Text\" x=\"5\" y=\"5\" w=\"390\" h=\"90\" placeholder=\"" + marks
                                    + "\" shadow=\"" + marks + "\" shdCol=\"FF808080\"><font name=\"Face.ttf\" height=\"" + tallest + "\" "
                                      "kerning=\"-0.5\"/></TextDisplay>");
        const auto root = test->buildRoot();
        ASSERT_NE (root, nullptr) << test->skin->getErrorText();
        // Rendering succeeds and yields an image of exactly the component's size, however far away
        // the marks are placed.
        EXPECT_EQ (render (*root).getBounds(), root->getLocalBounds());
    }

    {
        // An enum display sizes itself to its text and draws its own picker strip from it: a tall
        // font and a long text make a strip far past the skin's images' total, which refuses it.
        const auto test = skinWith ("<EnumDisplay name=\"Picker\" param=\"Stereo Spread\" shadow=\""
                                    + juce::String::repeatedString ("W", 400) + "\"><font name=\"Face.ttf\" height=\"" + tallest + "\"/></EnumDisplay>");
        // The oversized strip is refused, and the error names the widget rather than an image
        // file.
        EXPECT_EQ (test->buildRoot(), nullptr);
        EXPECT_EQ (test->skin->getErrorText(), "Skin images exceed 33554432 pixels in total at \"Picker\".");
    }

    {
        // Longer text than a length holds, in the tallest font.
        const auto test = skinWith ("<EnumDisplay name=\"Picker\" param=\"Stereo Spread\" shadow=\""
                                    + juce::String::repeatedString ("W", 200000) + "\"><font name=\"Face.ttf\" height=\"" + tallest + "\"/></EnumDisplay>");
        // Only the start of the message is checked, since the text alone is long enough to pass
        // the total.
        EXPECT_EQ (test->buildRoot(), nullptr);
        EXPECT_TRUE (test->skin->getErrorText().startsWith ("Skin images exceed")) << test->skin->getErrorText();
    }

    {
        // Within the bounds the strip is drawn and the display placed as its text asks.
        const auto test = skinWith ("<EnumDisplay name=\"Picker\" param=\"Stereo Spread\" x=\"5\" y=\"5\">"
                                    "<font name=\"Face.ttf\" height=\"20\"/></EnumDisplay>");
        // A 20-pixel font within every limit builds normally.
        const auto root = test->buildRoot();
        ASSERT_NE (root, nullptr) << test->skin->getErrorText();
        const auto* picker = test->skin->findComponentByName ("Picker");
        ASSERT_NE (picker, nullptr);
        // The picker's height follows its font height, 20.
        EXPECT_EQ (picker->getHeight(), 20);
        // The drawn strip counts towards the skin's image pixel total.
        EXPECT_GT (test->skin->getImagePixels(), 0);
    }
}
