/*
 * Tests how Preset reads and writes its XML form. A preset is either captured from a manager's
 * index ranges or filled by hand. It is then saved or turned into XML, read back from files in
 * several encodings and in an older element layout, read as header only, and applied back to the
 * manager. The helpers write raw or UTF-16 files and flatten entries into index and text pairs so
 * presets can be compared. PresetWithExtra overrides the extra-data and loaded hooks to show when
 * Preset calls them.
 */
#include "framework/parameters/Preset.h"

#include "framework/core/SafeXml.h"
#include "tests/framework/parameters/ParameterManagerFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testing_support;

namespace
{
    const ParameterManager::IndexRanges mainRanges { juce::Range<int> (0, 34) };

    // Flattens entries into (index, text) pairs so that two presets compare with a single
    // EXPECT_EQ, in entry order.
    std::vector<std::pair<int, juce::String>> entriesOf (const Preset& preset)
    {
        std::vector<std::pair<int, juce::String>> result;

        for (const auto& e : preset.getEntries())
            result.emplace_back (e.index, e.value);

        return result;
    }

    juce::File writeBytes (const juce::File& file, const void* data, size_t size)
    {
        file.replaceWithData (data, size);
        return file;
    }

    // Writes the byte-order mark for the chosen order, then each UTF-16 code unit in that same
    // order. No terminator is written.
    juce::File writeUtf16 (const juce::File& file, const juce::String& text, bool bigEndian)
    {
        juce::MemoryOutputStream out;
        out.writeByte ((char) (bigEndian ? 0xfe : 0xff));
        out.writeByte ((char) (bigEndian ? 0xff : 0xfe));

        for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
            bigEndian ? out.writeShortBigEndian ((short) *unit) : out.writeShort ((short) *unit);

        return writeBytes (file, out.getData(), out.getDataSize());
    }

    /** A preset that keeps one extra value, to see that the hooks are called. */
    class PresetWithExtra : public Preset
    {
    public:
        void readExtraData (const juce::XmlElement* extraData, ParameterManager*) override
        {
            // Reads the value attribute of the first child of the extra-data element.
            extra = extraData->getChildElement (0)->getStringAttribute ("value");
        }

        void writeExtraData (juce::XmlElement* extraData, ParameterManager*) const override
        {
            // Writes nothing when extra is empty, so a plain preset produces no extra-data child.
            // WritesOnlyWhatIsThere depends on this.
            if (extra.isNotEmpty())
                extraData->createNewChildElement ("Extra")->setAttribute ("value", extra);
        }

        void loaded (ParameterManager*) override { ++loadedCalls; }

        juce::String extra;
        int loadedCalls = 0;
    };

    class PresetTest : public ::testing::Test
    {
    protected:
        std::unique_ptr<LockingParameterManager> manager = makeProductManager();
        TestSupport::TemporaryFolder temp;

        // Captures the indices in mainRanges and sets every attribute. The name "Not Written" is
        // there to show that saving to a file leaves the name out.
        Preset capturedWithAttributes() const
        {
            Preset preset;
            manager->capturePreset (preset, mainRanges);
            preset.setName ("Not Written");
            preset.setApplication ("Vornaxel");
            preset.setCategory ("Echo");
            preset.setVersion ("2");
            preset.setDependency ("Digital 42");
            preset.getInfo().author = "Someone";
            preset.getInfo().desc = "Short & sweet <echo>";
            preset.getInfo().tags = { "Mood", "Warm" };
            return preset;
        }
    };
}

TEST (SplitTagsTest, Cases)
{
    // Without groups, the text is split on '|' and empty tags are kept. In the grouped form, each
    // ';' part gives the '|'-split text between its first and second ':'. A part with no ':', or
    // an empty trailing part, gives nothing; for example "Type:pad:ignored" gives only "pad".
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "", {} },
        { "a|b", { "a", "b" } },
        { "a||b", { "a", "", "b" } },
        { "single", { "single" } },
        { "Mood:dark|warm;Type:pad", { "dark", "warm", "pad" } },
        { "Mood:dark;no group here;Type:pad:ignored", { "dark", "pad" } },
        { "Mood:dark|warm;", { "dark", "warm" } },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (splitTags (text), expected) << text;
}

TEST_F (PresetTest, FileRoundTripKeepsValuesAndAttributes)
{
    manager->setParameterFromText (0, "-3.5");
    manager->setParameterFromText (3, "Mode A");
    auto original = capturedWithAttributes();

    const auto file = temp.file ("Round Trip.vxprs");
    ASSERT_TRUE (original.saveToFile (file, manager.get()));

    const auto text = file.loadFileAsString();
    // The file must open with the UTF-8 declaration followed by a blank CRLF line.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Preset "));
    EXPECT_FALSE (text.contains ("name=\"Not Written\"")) << "the file name is the name";
    EXPECT_TRUE (text.contains ("tags=\"Mood|Warm\""));

    Preset read;
    ASSERT_TRUE (read.loadFromFile (file, manager.get(), false));
    EXPECT_EQ (entriesOf (read), entriesOf (original));
    // The name is read back from the file name, not from any attribute.
    EXPECT_EQ (read.getName(), "Round Trip");
    EXPECT_EQ (read.getApplication(), "Vornaxel");
    EXPECT_EQ (read.getCategory(), "Echo");
    EXPECT_EQ (read.getVersion(), "2");
    EXPECT_EQ (read.getDependency(), "Digital 42");
    EXPECT_EQ (read.getInfo(), original.getInfo());
    // 33 is the last index inside juce::Range (0, 34), because its end is exclusive.
    EXPECT_TRUE (read.covers (33));
}

TEST_F (PresetTest, WritesOnlyWhatIsThere)
{
    Preset preset;
    preset.addEntry (0, "1");
    // No parameter has index 777, so this entry is dropped from the XML. That leaves one param
    // element, written under the parameter's name.
    preset.addEntry (777, "no such parameter");
    preset.setName ("Named");

    const auto xml = preset.createXml (manager.get(), true);
    EXPECT_EQ (xml->getStringAttribute ("name"), "Named");

    for (const auto* absent : { "application", "category", "version", "dependency", "author", "desc", "tags" })
        EXPECT_FALSE (xml->hasAttribute (absent)) << absent;

    const auto* parameters = xml->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    ASSERT_EQ (parameters->getNumChildElements(), 1);
    EXPECT_EQ (parameters->getChildElement (0)->getStringAttribute ("name"), "Input Gain");
    EXPECT_EQ (xml->getNumChildElements(), 1) << "no samples, no empty extra data";

    // With false as the second argument, the name attribute is left out.
    EXPECT_FALSE (preset.createXml (manager.get(), false)->hasAttribute ("name"));

    Preset empty;
    const auto emptyXml = empty.createXml (manager.get(), true);
    EXPECT_NE (emptyXml->getChildByName ("Parameters"), nullptr) << "written even when empty";
}

TEST_F (PresetTest, ReadsEveryFormOfTheSameDocument)
{
    const juce::String body = R"(name="Inside" application="Vornaxel" tags="Mood:dark|warm;Type:pad" author="A")";
    const juce::String current = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Preset " + body + ">"
                                 "<Parameters><param name=\"Input Gain\" value=\"4\"/><param name=\"Unknown\" value=\"1\"/>"
                                 "<param name=\"Sync Mode\" value=\"None\"/></Parameters></Preset>";
    // The older form has a lowercase root and param elements directly under it. The tag "PARAM" in
    // capitals is also accepted. An "other" element is ignored, and so is a param with an unknown
    // name in the current form.
    const juce::String older = "<preset " + body + "><PARAM name=\"Input Gain\" value=\"4\"/>"
                               "<param name=\"Sync Mode\" value=\"None\"/><other name=\"Link Mix\" value=\"Off\"/></preset>";

    // Index 1 is "Sync Mode"; index 0 is "Input Gain".
    const std::vector<std::pair<int, juce::String>> expected { { 0, "4" }, { 1, "None" } };

    const std::pair<const char*, juce::File> files[] = {
        { "UTF-8", writeBytes (temp.file ("utf8.vxprs"), current.toRawUTF8(), current.getNumBytesAsUTF8()) },
        { "UTF-16 little-endian", writeUtf16 (temp.file ("le.vxprs"), current, false) },
        { "UTF-16 big-endian", writeUtf16 (temp.file ("be.vxprs"), current, true) },
        { "older param form", writeBytes (temp.file ("old.vxprs"), older.toRawUTF8(), older.getNumBytesAsUTF8()) },
    };

    for (const auto& [description, file] : files)
    {
        Preset preset;
        ASSERT_TRUE (preset.loadFromFile (file, manager.get(), false)) << description;
        EXPECT_EQ (entriesOf (preset), expected) << description;
        EXPECT_EQ (preset.getInfo().tags, juce::StringArray ({ "dark", "warm", "pad" })) << description;
        EXPECT_EQ (preset.getInfo().author, "A") << description;
        // In every form, the name comes from the file, never from the "Inside" attribute.
        EXPECT_EQ (preset.getName(), file.getFileNameWithoutExtension()) << description;
    }
}

TEST_F (PresetTest, NameComesFromTheFileName)
{
    const auto file = temp.file ("My Preset.old.vxprs");
    file.replaceWithText (R"(<Preset name="Something Else"><Parameters/></Preset>)");

    Preset preset (file, manager.get(), false);
    // Only the last extension is removed from the file name.
    EXPECT_EQ (preset.getName(), "My Preset.old");
}

TEST_F (PresetTest, HeaderReadsTakeOnlyTheRootsAttributes)
{
    const auto file = temp.file ("Header.vxprs");
    file.replaceWithText (R"(<Preset author="Early" category="Echo"><Parameters><param name="Input Gain" value="4"/></Parameters></Preset>)");

    Preset header;
    // A header-only read takes the root's attributes but no parameter entries.
    ASSERT_TRUE (header.loadFromFile (file, manager.get(), true));
    EXPECT_EQ (header.getInfo().author, "Early");
    EXPECT_EQ (header.getCategory(), "Echo");
    EXPECT_EQ (header.getNumEntries(), 0);

    const auto late = temp.file ("Late.vxprs");
    // Pushes the root's attributes past the first SafeXml::headerBytes bytes.
    late.replaceWithText ("<Preset" + juce::String::repeatedString (" ", SafeXml::headerBytes) + R"( author="Late"><Parameters/></Preset>)");

    Preset lateHeader;
    lateHeader.getInfo().author = "Stale";
    EXPECT_TRUE (lateHeader.loadFromFile (late, manager.get(), true)) << "a preset, whose attributes lie out of sight";
    // A header read that cannot see the attributes still succeeds. It resets the author, so the
    // old value "Stale" is gone.
    EXPECT_EQ (lateHeader.getInfo().author, "");
    EXPECT_EQ (lateHeader.getName(), "Late");

    Preset lateWhole;
    ASSERT_TRUE (lateWhole.loadFromFile (late, manager.get(), false));
    EXPECT_EQ (lateWhole.getInfo().author, "Late");
}

TEST_F (PresetTest, FailedLoadsReportFailureAndLeaveNoOldEntries)
{
    const auto notXml = temp.file ("Not Xml.vxprs");
    notXml.replaceWithText ("just text");
    const auto otherRoot = temp.file ("Other Root.vxprs");
    otherRoot.replaceWithText (R"(<PluginState><param name="Input Gain" value="4"/></PluginState>)");
    const auto doctype = temp.file ("Doctype.vxprs");
    // A DOCTYPE that declares an entity must fail to load, even though the root is Preset.
    doctype.replaceWithText (R"(<!DOCTYPE Preset [<!ENTITY x "4">]><Preset><param name="Input Gain" value="&x;"/></Preset>)");
    const auto folder = temp.file ("Folder.vxprs");
    folder.createDirectory();

    // The failure cases are a missing file, a directory, text that is not XML, another root, and a
    // document with a DOCTYPE.
    const juce::File failures[] = { temp.file ("Missing.vxprs"), folder, notXml, otherRoot, doctype };

    for (const auto& file : failures)
    {
        for (const auto headerOnly : { false, true })
        {
            Preset preset;
            preset.addEntry (0, "9");
            preset.setCategory ("kept");
            preset.getInfo().author = "kept too";

            EXPECT_FALSE (preset.loadFromFile (file, manager.get(), headerOnly)) << file.getFileName();
            // Entries are cleared and the name is taken from the file name even when loading
            // fails, while category and author are left as they were.
            EXPECT_EQ (preset.getNumEntries(), 0) << file.getFileName();
            EXPECT_FALSE (preset.covers (0)) << file.getFileName();
            EXPECT_EQ (preset.getName(), file.getFileNameWithoutExtension());
            EXPECT_EQ (preset.getCategory(), "kept");
            EXPECT_EQ (preset.getInfo().author, "kept too");
        }
    }
}

TEST_F (PresetTest, ReadingReplacesAttributesButKeepsSamplesWhenAbsent)
{
    PresetWithExtra preset;
    preset.setCategory ("old");
    preset.getInfo().tags = { "old" };
    preset.setSamples (juce::ValueTree ("Samples").setProperty ("slot", "kick", nullptr));

    // Attributes that are absent are reset to empty. Samples survive when the document has no
    // samples element. The loaded hook runs once after a full read.
    ASSERT_TRUE (preset.readFromXmlText (R"(<Preset><Parameters/></Preset>)", manager.get(), false));
    EXPECT_EQ (preset.getCategory(), "");
    EXPECT_TRUE (preset.getInfo().tags.isEmpty());
    EXPECT_EQ (preset.getSamples().getProperty ("slot").toString(), "kick");
    EXPECT_EQ (preset.loadedCalls, 1);

    // The lowercase "extradata" element is read here, while createXml below writes "ExtraData".
    // The origin attribute is read but never written back.
    ASSERT_TRUE (preset.readFromXmlText (R"(<Preset origin="Factory"><samples slot="snare"/><extradata><Extra value="x"/></extradata></Preset>)",
                                         manager.get(), false));
    EXPECT_EQ (preset.getInfo().origin, "Factory");
    EXPECT_EQ (preset.getSamples().getProperty ("slot").toString(), "snare");
    EXPECT_EQ (preset.extra, "x");

    const auto xml = preset.createXml (manager.get(), false);
    ASSERT_NE (xml->getChildByName ("samples"), nullptr);
    ASSERT_NE (xml->getChildByName ("ExtraData"), nullptr);
    EXPECT_FALSE (xml->hasAttribute ("origin")) << "never written";

    ASSERT_TRUE (preset.readFromXmlText (R"(<Preset/>)", manager.get(), true));
    // A header-only read does not call loaded, so the count stays at 2.
    EXPECT_EQ (preset.loadedCalls, 2) << "not after a header read";

    // Text that is not XML makes the read return false.
    EXPECT_FALSE (preset.readFromXmlText ("no xml", manager.get(), false));
}

TEST_F (PresetTest, TextAndStreamConstructorsNameTheirPreset)
{
    const juce::String xml = R"(<Preset name="Inner"><Parameters><param name="Input Gain" value="2"/></Parameters></Preset>)";

    // The name given to fromXmlText wins over the name attribute inside the text.
    const auto fromText = Preset::fromXmlText (xml, manager.get(), "Given");
    EXPECT_EQ (fromText.getName(), "Given");
    EXPECT_EQ (fromText.getNumEntries(), 1);

    juce::MemoryInputStream stream (xml.toRawUTF8(), xml.getNumBytesAsUTF8(), false);
    // The stream is moved off its start to show that fromStream still reads the whole document
    // from position 0.
    stream.setPosition (5);
    const auto fromStream = Preset::fromStream (stream, manager.get(), false, "Entry");
    EXPECT_EQ (fromStream.getName(), "Entry");
    EXPECT_EQ (entriesOf (fromStream), entriesOf (fromText)) << "read from the stream's start";
}

TEST_F (PresetTest, ALoadedPresetAppliesBack)
{
    const auto file = temp.file ("Twice.vxprs");
    file.replaceWithText (R"(<Preset><Parameters><param name="Feedback Left" value="10"/><param name="Feedback Left" value="20"/></Parameters></Preset>)");

    Preset preset;
    ASSERT_TRUE (preset.loadFromFile (file, manager.get(), false));
    // Duplicate entries for one parameter are both kept when the file is loaded.
    EXPECT_EQ (preset.getNumEntries(), 2);

    manager->setParameterFromText (0, "7");
    // With true as the last argument, parameter 0, which the preset does not contain, is reset, as
    // the checks below show.
    manager->applyPreset (preset, mainRanges, true);
    EXPECT_EQ (manager->getParameterText (11), "20") << "the later of two entries wins";
    EXPECT_EQ (manager->getParameterText (0), "0") << "reset to its table default";
}
