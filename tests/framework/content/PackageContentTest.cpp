/*
 * Tests of the package-backed preset source. PackageFixture writes a package signed with the test
 * key, opens it as a source named Factory with the .vxprs extension, and refreshes it, so each
 * test starts from a listed package. The tests cover listing and lookup, forged packages that list
 * nothing and refuse edits, splitting user tags from the package's own tags, the factory filter
 * entry, exporting entries into a folder, image decoding, and applying a preset to a plugin.
 */
#include "framework/content/PresetsPackageContent.h"
#include "tests/framework/content/PackageFixtures.h"
#include "tests/framework/core/BasePluginTestProduct.h"
#include "tests/support/DamagedPng.h"

#include <gtest/gtest.h>

using namespace package_fixtures;

namespace
{
    using FactorySource = PresetsPackageContent<Preset>;

    struct PackageFixture
    {
        // Members are built in declaration order: temp exists before file is written into it, and
        // file exists before source opens it.
        explicit PackageFixture (const std::vector<PackageWriter::Entry>& entries = presetEntries(),
                                 BasePlugin* owner = nullptr)
            : file (write (temp, "Factory.orvpkg", package (entries))),
              source (owner, "Factory", file, 0, ".vxprs", true, signingKeys().publicKey)
        {
            // User tags written by a test go to a file in its own temporary folder.
            source.userTagging.setFile (temp.file ("Factory.tagging"));
            source.refresh (true);
        }

        juce::StringArray names() const
        {
            juce::StringArray result;

            for (auto* item : source.getAllItems())
                result.add (item->name);

            return result;
        }

        TestSupport::TemporaryFolder temp;
        juce::File file;
        FactorySource source;
    };
}

TEST (PackageContent, ListsEntriesOfTheExactExtensionWithTheirHeaders)
{
    PackageFixture f;

    // Only names ending exactly in .vxprs are listed. The extension is dropped and any folder part
    // is kept, and findItem ("a") finds "A".
    EXPECT_EQ (f.names(), juce::StringArray ({ "A", "Bass/Deep" }));
    EXPECT_EQ (f.source.getKind(), ContentSource::packageKind);
    // These come from the headers of the listed entries, such as the Warm|Dark tags of Bass/Deep.
    EXPECT_EQ (f.source.getBuiltInTags(), juce::StringArray ({ "Slapback", "Warm", "Dark" }));

    const auto* a = f.source.findItem ("a");
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (a->source, &f.source);
    EXPECT_EQ (a->info.author, "Orv Group");
    EXPECT_EQ (a->info.desc, "Short");
    EXPECT_TRUE (a->info.origin.isEmpty());
    EXPECT_EQ (f.source.readItemText ("A"), presetEntries()[1].data.toString());
}

TEST (PackageContent, ReadOnlyAndUnusablePackagesListNothing)
{
    TestSupport::TemporaryFolder temp;
    // Signed with the other key, so the archive is unusable and the source must behave as empty
    // and refuse every change.
    const auto forged = write (temp, "Forged.orvpkg", package (presetEntries(), otherKeys().privateKey));
    FactorySource source (nullptr, "Factory", forged, 0, ".vxprs", true, signingKeys().publicKey);
    source.refresh (false);

    EXPECT_TRUE (source.getAllItems().isEmpty());
    EXPECT_TRUE (source.readItemText ("A").isEmpty());
    EXPECT_TRUE (source.getFactoryFilter().groups.isEmpty());
    EXPECT_FALSE (source.canRenameItems());
    EXPECT_FALSE (source.canDeleteItems());
    EXPECT_FALSE (source.storesTagsInItems());
    EXPECT_FALSE (source.acceptsImports());
    // An empty File is how export reports failure.
    EXPECT_EQ (source.exportItem ("A", temp.file ("out")), juce::File());
}

TEST (PackageContent, UserTagsKeepOnlyWhatThePackageDoesNotCarry)
{
    PackageFixture f;

    // Tags the package already carries are dropped before storing, so only "Mine" is kept. When
    // nothing remains, the item is removed from the user file instead of being kept with an empty
    // list.
    EXPECT_TRUE (f.source.setItemTags ("A", { "Slapback", "Warm", "Mine" }));
    EXPECT_EQ (f.source.userTagging.get ("A"), juce::StringArray ({ "Mine" }));

    EXPECT_TRUE (f.source.setItemTags ("A", { "Dark" }));
    EXPECT_FALSE (f.source.userTagging.contains ("A"));
}

TEST (PackageContent, FactoryFilterIsReadFromItsEntry)
{
    const auto withFilter = [] (const juce::String& text)
    {
        auto entries = presetEntries();
        // The source reads its factory filter from the fixed entry name ".filter".
        entries.push_back (entry (".filter", text));
        return entries;
    };

    {
        PackageFixture f (withFilter (R"(<Filter name="Factory"><group name="Type" all="0" tags="Slapback|Dub"/></Filter>)"));
        const auto filter = f.source.getFactoryFilter();
        EXPECT_EQ (filter.name, "Factory");
        EXPECT_EQ (filter.groups.size(), 1);
    }

    // Both unparsable text and a root of another type leave the filter empty without making the
    // package unusable.
    for (const auto& broken : { juce::String ("<Filter"), juce::String ("<Other/>") })
    {
        PackageFixture f (withFilter (broken));
        EXPECT_TRUE (f.source.getFactoryFilter().groups.isEmpty());
        EXPECT_TRUE (f.source.getFactoryFilter().name.isEmpty());
    }

    PackageFixture none;
    EXPECT_TRUE (none.source.getFactoryFilter().name.isEmpty());
}

TEST (PackageContent, ExportWritesTheWholeEntryInsideTheDestination)
{
    PackageFixture f;
    const auto destination = f.temp.file ("out");

    const auto target = destination.getChildFile ("Factory").getChildFile ("A.vxprs");
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    // "old text " repeated 100 times is 900 characters, longer than the entry. If the export kept
    // the old tail, the comparison below would fail.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old text ", 100)));

    EXPECT_EQ (f.source.exportItem ("A", destination), target);
    EXPECT_EQ (target.loadFileAsString(), presetEntries()[1].data.toString());

    const auto nested = f.source.exportItem ("Bass/Deep", destination);
    // Folders in the entry name become subfolders under a folder named after the source.
    EXPECT_EQ (nested, destination.getChildFile ("Factory").getChildFile ("Bass").getChildFile ("Deep.vxprs"));
    EXPECT_TRUE (nested.existsAsFile());

    EXPECT_EQ (f.source.exportItem ("Missing", destination), juce::File());
}

TEST (PackageContent, ExportRefusesEntryNamesThatLeaveTheDestination)
{
    // Each name tries a different way out of the destination or an unusual path form. All are
    // listed because the package is signed, but none may be written.
    const char* hostile[] = { "../Escape", "../../Escape", "Bass/../../Escape", "/tmp/Escape", "./Escape", "~/Escape", "Bass//Escape" };

    // A backslash ends the folder part of an entry name, so this one is listed as "Escape".
    std::vector<PackageWriter::Entry> entries { entry ("__desc__", description()), entry ("..\\Escape.vxprs", "<Preset/>") };

    for (const auto* name : hostile)
        entries.push_back (entry (juce::String (name) + ".vxprs", "<Preset/>"));

    PackageFixture f (entries);
    const auto destination = f.temp.file ("deep").getChildFile ("out");

    for (const auto* name : hostile)
    {
        SCOPED_TRACE (name);
        ASSERT_NE (f.source.findItem (name), nullptr) << "listed, since the package is signed";
        EXPECT_EQ (f.source.exportItem (name, destination), juce::File());
    }

    // The backslash entry is refused too, and the checks below confirm that nothing landed above
    // or outside the destination.
    EXPECT_EQ (f.source.exportItem ("Escape", destination), juce::File());
    EXPECT_FALSE (f.temp.file ("deep").getChildFile ("Escape.vxprs").exists());
    EXPECT_FALSE (f.temp.file ("Escape.vxprs").exists());
    EXPECT_FALSE (juce::File ("/tmp/Escape.vxprs").exists());
    EXPECT_EQ (destination.findChildFiles (juce::File::findFiles, true).size(), 0);
}

TEST (PackageContent, ImagesAreDecodedFromTheirEntries)
{
    // A 3x2 transparent image with one red pixel, encoded to PNG in memory, so the decoded size
    // and pixel can be compared exactly.
    juce::Image image (juce::Image::ARGB, 3, 2, true);
    image.setPixelAt (1, 1, juce::Colours::red);
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, png));

    auto entries = presetEntries();
    entries.push_back ({ "Images/Cover.png", png.getMemoryBlock() });
    PackageFixture f (entries);

    const auto loaded = f.source.loadImage ("Images/Cover.png");
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getWidth(), 3);
    EXPECT_EQ (loaded.getPixelAt (1, 1), juce::Colours::red);
    // An entry that is not an image, the description entry and a missing name all give an invalid
    // Image.
    EXPECT_FALSE (f.source.loadImage ("A.vxprs").isValid());
    EXPECT_FALSE (f.source.loadImage ("__desc__").isValid());
    EXPECT_FALSE (f.source.loadImage ("missing.png").isValid());
}

TEST (PackageContent, ADamagedCoverGivesNoImage)
{
    // The PNG whose short image data crashed JUCE's own reader.
    auto entries = presetEntries();
    entries.push_back ({ "Images/Cover.png", TestSupport::shortImageDataPng() });
    PackageFixture f (entries);

    EXPECT_FALSE (f.source.loadImage ("Images/Cover.png").isValid());
    // The damaged cover must not change which presets are listed.
    EXPECT_EQ (f.names(), juce::StringArray ({ "A", "Bass/Deep" }));
}

TEST (PackageContent, LoadingAnItemAppliesItsPresetWithItsOrigin)
{
    base_plugin_test::SetUpProduct setUp;
    PackageFixture f ({ entry ("Lead.vxprs", R"(<Preset tags="T"><Parameters><param name="Gain" value="0.25"/></Parameters></Preset>)") },
                      setUp.product.get());

    // Lookup ignores case here too. The origin recorded is the source name plus the entry name
    // without its extension.
    ASSERT_TRUE (f.source.loadItemByName ("lead"));
    EXPECT_FLOAT_EQ (setUp.parameter (0).getValue(), 0.25f);
    EXPECT_EQ (setUp.product->getCurrentItemInfo (0).origin, "Factory/Lead");
    EXPECT_FALSE (f.source.loadItemByName ("Missing"));
}

TEST (PackageContent, ACorruptEntryFailsToLoadAndChangesNothing)
{
    base_plugin_test::SetUpProduct setUp;
    // The XML is cut off before its closing tags, so the load fails and neither the parameter nor
    // the recorded origin may change.
    PackageFixture f ({ entry ("Broken.vxprs", "<Preset><Parameters><param name=\"Gain\" value=\"0.25\"/>") },
                      setUp.product.get());
    const auto before = setUp.parameter (0).getValue();

    EXPECT_FALSE (f.source.loadItemByName ("Broken"));
    EXPECT_EQ (setUp.parameter (0).getValue(), before);
    EXPECT_TRUE (setUp.product->getCurrentItemInfo (0).origin.isEmpty());
}

TEST (PackageContent, DataElementsDecodeFromBase64)
{
    const juce::MemoryBlock original ("\x01\x02\xff", 3);
    juce::MemoryBlock block ("keep", 4);

    // Only an element named Data is decoded; any other type leaves the block as it was.
    decodeDataElement (block, juce::ValueTree ("Other", { { "data", original.toBase64Encoding() } }));
    EXPECT_EQ (block, juce::MemoryBlock ("keep", 4));

    decodeDataElement (block, juce::ValueTree ("Data", { { "data", original.toBase64Encoding() } }));
    EXPECT_EQ (block, original);
}
