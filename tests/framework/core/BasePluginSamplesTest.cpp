/*
 * Tests sample slots on a product whose sample hooks are overridden by SampleProduct. It covers
 * loading a file or a factory path into a slot, the path-and-MD5 identity kept per slot, and which
 * files are read at all. It also covers the Samples tree written into presets and read back.
 * SampleProduct records every sampleLoaded call in received, so each test inspects what the
 * product was handed. writeWav makes silent WAV files, which keeps the MD5 identities repeatable.
 * SamplePackage serves factory samples from a test package's data entries.
 */
#include "framework/content/PackageContent.h"
#include "framework/content/SamplesContent.h"
#include "framework/parameters/ParameterManager.h"
#include "tests/framework/content/PackageFixtures.h"
#include "tests/framework/content/UserPathsFixture.h"

#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include <filesystem>
#include <sys/stat.h>

using namespace user_paths_test;

namespace
{
    // One sampleLoaded call. Channel and frame counts are copied because the sample itself is not
    // kept.
    struct Received
    {
        int slot;
        bool hasSample;
        int channels;
        int length;
        bool notify;
    };

    // Has two slots, "Left" (0) and "Right" (1), and 4 frames of padding. chooseSampleSlot returns
    // whatever chosenSlot holds, so tests can steer where a slotless load goes.
    class SampleProduct : public base_plugin_test::TestProduct
    {
    public:
        bool usesSampleBrowser() const override                          { return true; }
        int getNumSampleSlots() const override                           { return 2; }
        int chooseSampleSlot() override                                  { return chosenSlot; }
        juce::String getSampleSlotName (int slot) const override         { return slot == 0 ? "Left" : "Right"; }
        // Any name other than "Left" or "Right" maps to -1.
        int getSampleSlotIndex (const juce::String& name) const override { return name == "Left" ? 0 : name == "Right" ? 1 : -1; }
        // Tests expect the padding on both ends of a loaded sample: 100 written frames arrive as
        // 100 + 2 * 4 = 108.
        int getSamplePadding() const override                            { return 4; }
        ContentSource* getFactorySamples() override                      { return factorySamples; }

        // The sample may be null; counts are then recorded as 0 so "read but not decoded" can be
        // told apart.
        void sampleLoaded (int slot, std::unique_ptr<LoadedSample> sample, bool notify) override
        {
            received.push_back ({ slot, sample != nullptr,
                                  sample != nullptr ? sample->buffer.getNumChannels() : 0,
                                  sample != nullptr ? sample->buffer.getNumSamples() : 0, notify });
        }

        int chosenSlot = 1;
        ContentSource* factorySamples = nullptr;
        std::vector<Received> received;
    };

    // Writes a 16-bit, 44.1 kHz WAV of silence with the given channel and frame counts, creating
    // the parent folder as needed.
    juce::File writeWav (const juce::File& file, int channels, int length)
    {
        file.getParentDirectory().createDirectory();
        // The old file is removed first so the output stream starts an empty file instead of
        // adding to existing bytes.
        file.deleteFile();
        juce::WavAudioFormat wav;
        // The writer takes ownership of the released stream.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0,
                                                                              (unsigned int) channels, 16, {}, 0));
        juce::AudioBuffer<float> audio (channels, length);
        // Zeroed audio keeps the file's bytes, and so its MD5, the same on every run.
        audio.clear();
        writer->writeFromAudioSampleBuffer (audio, 0, length);
        return file;
    }

    /** Factory samples: items are the package's data entries. */
    class SamplePackage final : public PackageContent
    {
    public:
        // Items use the ".orv_dat" extension, and the package is given the fixtures' public
        // signing key.
        SamplePackage (const juce::File& file)
            : PackageContent (nullptr, "Samples", file, 0, ".orv_dat", false, package_fixtures::signingKeys().publicKey) {}

        // Only the name is recorded; nothing is read from the stream, so listing does not decode
        // any sample data.
        ContentItem createItemRecord (juce::InputStream&, const juce::String& itemName) override
        {
            ContentItem item;
            item.source = this;
            item.name = itemName;
            return item;
        }

        // Loading an item always fails here; sample data is reached through readItemDataFile and
        // loadSample instead.
        bool loadItemStream (juce::InputStream&, const juce::String&) override { return false; }
    };

    // The cast is only valid for an Instance built with a SampleProduct.
    SampleProduct& sampleProduct (Instance& instance)
    {
        return static_cast<SampleProduct&> (*instance.product);
    }
}

TEST (BasePluginSamples, LoadsAFileIntoASlotWithItsIdentity)
{
    TestSupport::TemporaryFolder folders;
    Instance instance (folders, std::make_unique<SampleProduct>());
    auto& product = sampleProduct (instance);
    const auto wav = writeWav (folders.file ("kick.wav"), 1, 100);

    ASSERT_EQ (product.getSampleSlotCount(), 2);
    product.loadSampleIntoSlot (0, wav.getFullPathName(), true);

    // A slot is a pair of path and identity. For a readable file the identity is the file's MD5 as
    // 32 hex digits.
    const auto [path, id] = product.getSampleSlot (0);
    EXPECT_EQ (path, wav.getFullPathName());
    EXPECT_EQ (id, juce::MD5 (wav).toHexString());
    EXPECT_EQ (id.length(), 32);
    ASSERT_EQ (product.received.size(), 1u);
    EXPECT_EQ (product.received[0].slot, 0);
    EXPECT_TRUE (product.received[0].hasSample);
    EXPECT_EQ (product.received[0].channels, 1);
    EXPECT_EQ (product.received[0].length, 100 + 2 * 4);
    EXPECT_TRUE (product.received[0].notify);

    // Without a slot, and picked in a user folder: the chosen slot, notified as "Sample Auto Load" says.
    product.getParameterManager().setParameterFromText (ParameterManager::sampleAutoLoadIndex, "On");
    auto* source = product.addUserContentPath (folders.root, { ".wav" }, 0);
    ASSERT_NE (source, nullptr);
    // The source must be selected and refreshed before findItem can see "kick.wav".
    source->selected = true;
    source->refresh (true);
    EXPECT_TRUE (source->loadItem (source->findItem ("kick.wav")));
    ASSERT_EQ (product.received.size(), 2u);
    // The pick carries no slot, so it lands in chosenSlot, which is 1.
    EXPECT_EQ (product.received[1].slot, 1);
    EXPECT_EQ (product.received[1].notify, product.getParameterManager().getParameter (ParameterManager::sampleAutoLoadIndex)->getBoolValue());
    EXPECT_EQ (product.getSampleSlot (1).first, wav.getFullPathName());

    // A slot outside the table is not written and hears nothing.
    for (const auto slot : { 2, -2, 1000 })
    {
        product.chosenSlot = slot;
        product.loadSampleIntoSlot (slot == 1000 ? -1 : slot, wav.getFullPathName(), true);
    }

    EXPECT_EQ (product.received.size(), 2u);
    // Asking for a slot past the table gives an empty path rather than failing.
    EXPECT_TRUE (product.getSampleSlot (2).first.isEmpty());
}

TEST (BasePluginSamples, AProductWithoutSlotsIgnoresAPickedFile)
{
    TestSupport::TemporaryFolder folders;
    // This Instance is built without SampleProduct, so it has the base test product with no sample
    // slots.
    Instance instance (folders);
    writeWav (folders.file ("music/a.wav"), 2, 10);

    auto* source = instance.product->addUserContentPath (folders.file ("music"), { ".wav" }, 0);
    ASSERT_NE (source, nullptr);
    source->selected = true;
    source->refresh (true);

    EXPECT_EQ (instance.product->getSampleSlotCount(), 0);
    // The browser still reports the pick as handled even though there is no slot to put it in.
    EXPECT_TRUE (source->loadItem (source->findItem ("a.wav")));
    instance.product->loadSampleIntoSlot (0, folders.file ("music/a.wav").getFullPathName(), true);
    EXPECT_TRUE (instance.product->getSampleSlot (0).first.isEmpty());
    // The Samples tree lists only filled slots, so it is empty here.
    EXPECT_EQ (instance.product->createSamplesXml().getNumChildren(), 0);
}

TEST (BasePluginSamples, OnlyRegularFilesOfBoundedSizeAreRead)
{
    TestSupport::TemporaryFolder folders;
    Instance instance (folders, std::make_unique<SampleProduct>());
    auto& product = sampleProduct (instance);

    const auto fifo = folders.file ("pipe.wav");
    // A FIFO would block a plain read until a writer appeared; the test expects it to be left
    // unread.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const auto huge = folders.file ("huge.wav");
    makeFile (huge);
    // One byte over SampleFiles::maxFileBytes, to hit the size bound.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) SampleFiles::maxFileBytes + 1);

    const auto folder = folders.file ("folder.wav");
    folder.createDirectory();
    const auto text = makeFile (folders.file ("text.wav"), "not audio");
    // Absolute paths that cannot be read are expected to get this run of 32 "0" characters as
    // their identity. The relative path and the factory path with no package get an empty
    // identity.
    const auto zeros = juce::String::repeatedString ("0", 32);

    const struct { const char* what; juce::String path; bool decoded; juce::String id; } cases[] {
        { "fifo",             fifo.getFullPathName(),            false, zeros },
        { "huge",             huge.getFullPathName(),            false, zeros },
        { "folder",           folder.getFullPathName(),          false, zeros },
        { "missing",          folders.file ("no.wav").getFullPathName(), false, zeros },
        { "relative",         "kick.wav",                        false, {} },
        { "factory, no pack", "Factory/Kick",                    false, {} },
        { "not audio",        text.getFullPathName(),            true,  juce::MD5 (text).toHexString() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        product.received.clear();
        // notify is false; each case must still produce exactly one sampleLoaded call.
        product.loadSampleIntoSlot (0, c.path, false);

        // The path is kept either way; only a readable file is decoded (without channels when
        // no format reads it).
        EXPECT_EQ (product.getSampleSlot (0).first, c.path);
        EXPECT_EQ (product.getSampleSlot (0).second, c.id);
        ASSERT_EQ (product.received.size(), 1u);
        EXPECT_EQ (product.received[0].hasSample, c.decoded);
        // No case is decodable audio, so even the readable text file arrives with no channels.
        EXPECT_EQ (product.received[0].channels, 0);
    }
}

TEST (BasePluginSamples, SamplesTreeRoundTripThroughPresets)
{
    TestSupport::TemporaryFolder folders;
    Instance instance (folders, std::make_unique<SampleProduct>());
    auto& product = sampleProduct (instance);
    const auto wav = writeWav (folders.file ("a.wav"), 2, 50);

    // Only slot 1 is filled, so the tree should hold a single child named after that slot.
    product.loadSampleIntoSlot (1, wav.getFullPathName(), false);
    const auto tree = product.createSamplesXml();
    ASSERT_EQ (tree.getNumChildren(), 1);
    EXPECT_EQ (tree.getChild (0).getProperty ("slot").toString(), "Right");
    EXPECT_EQ (tree.getChild (0).getProperty ("path").toString(), wav.getFullPathName());
    // The "crc" attribute holds the same MD5 hex string as the slot's identity.
    EXPECT_EQ (tree.getChild (0).getProperty ("crc").toString(), juce::MD5 (wav).toHexString());

    Preset preset;
    // Capturing a preset stores the same Samples tree that createSamplesXml builds.
    product.capturePreset (&preset, 0);
    EXPECT_TRUE (preset.getSamples().isEquivalentTo (tree));

    // Restoring empties every slot first, then reloads each one, empty ones included.
    product.restoreSamples ({});
    EXPECT_TRUE (product.getSampleSlot (1).first.isEmpty());
    product.received.clear();
    product.loadContentItem (&preset, 0);
    // Both slots are reported: slot 0 with no sample, and slot 1 with 50 + 2 * 4 = 58 frames and
    // its MD5 recomputed from the file.
    ASSERT_EQ (product.received.size(), 2u);
    EXPECT_FALSE (product.received[0].hasSample);
    EXPECT_TRUE (product.received[1].hasSample);
    EXPECT_EQ (product.received[1].length, 50 + 2 * 4);
    EXPECT_EQ (product.getSampleSlot (1).second, juce::MD5 (wav).toHexString());

    juce::ValueTree samples ("Samples");
    // Each appended entry carries the "crc" value "ignored", which the restore is expected to
    // drop.
    const auto add = [&samples] (const char* slot, const char* path)
    {
        samples.appendChild (juce::ValueTree ("Sample", { { "slot", slot }, { "path", path }, { "crc", "ignored" } }), nullptr);
    };

    // "Left" appears twice and the later path wins. "Nowhere" names no slot and is skipped.
    add ("Left", "/first.wav");
    add ("Left", "/second.wav");
    add ("Nowhere", "/other.wav");
    add ("Right", "/a\\b.wav");
    product.restoreSamples (samples);

    EXPECT_EQ (product.getSampleSlot (0).first, "/second.wav");
    // The stored identity is empty, not the "ignored" value from the tree.
    EXPECT_TRUE (product.getSampleSlot (0).second.isEmpty());
   #if ! JUCE_WINDOWS
    // Outside Windows a backslash is part of a file name.
    EXPECT_EQ (product.getSampleSlot (1).first, "/a\\b.wav");
    // makeSampleId takes a path and an identity and returns them as a pair.
    EXPECT_EQ (makeSampleId ("/x\\y.wav", "given").getFirst(), "/x\\y.wav");
   #else
    // On Windows the backslash is read as a separator and comes back as "/".
    EXPECT_EQ (product.getSampleSlot (1).first, "/a/b.wav");
   #endif
    EXPECT_EQ (makeSampleId ("/x.wav", "given").getSecond(), "given");
    // A factory path given no identity keeps an empty one.
    EXPECT_TRUE (makeSampleId ("Factory/Kick", {}).getSecond().isEmpty());
}

TEST (BasePluginSamples, FactoryPathsReadThePackagesDataEntries)
{
    TestSupport::TemporaryFolder folders;
    Instance instance (folders, std::make_unique<SampleProduct>());
    auto& product = sampleProduct (instance);
    const auto wav = writeWav (folders.file ("kick.wav"), 2, 30);

    juce::MemoryBlock wavBytes;
    ASSERT_TRUE (wav.loadFileAsData (wavBytes));
    // The package holds a description entry, a "Data" element with the WAV bytes in base64, and an
    // "Other" element carrying the same bytes.
    const auto packageFile = package_fixtures::write (folders, "Samples.orvpkg", package_fixtures::package ({
        package_fixtures::entry ("__desc__", package_fixtures::description()),
        package_fixtures::entry ("Kick.orv_dat", "<Data data=\"" + wavBytes.toBase64Encoding() + "\"/>"),
        package_fixtures::entry ("Odd.orv_dat", "<Other data=\"" + wavBytes.toBase64Encoding() + "\"/>") }));

    SamplePackage samples (packageFile);
    samples.refresh (true);
    product.factorySamples = &samples;

    // "kick" finds the "Kick" entry and yields as many bytes as the WAV file.
    EXPECT_EQ (readItemDataFile (&samples, "kick").getSize(), wavBytes.getSize());

    // Any factory path gives a non-null sample. Only a "Data" entry yields channels; an odd or
    // missing entry gives a sample with none.
    const struct { const char* path; int channels; } cases[] {
        { "Factory/Kick", 2 },
        { "Factory/Odd", 0 },      // not a "Data" document: no bytes, a sample without channels
        { "Factory/Missing", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto sample = product.loadSample (c.path);
        ASSERT_NE (sample, nullptr);
        EXPECT_EQ (sample->buffer.getNumChannels(), c.channels);
    }

    product.loadSampleIntoSlot (0, "Factory/Kick", false);
    EXPECT_EQ (product.getSampleSlot (0).first, "Factory/Kick");
    // Factory paths get an empty identity, unlike files on disk.
    EXPECT_TRUE (product.getSampleSlot (0).second.isEmpty());
}
