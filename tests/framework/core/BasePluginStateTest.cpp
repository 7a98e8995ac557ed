/*
 * Tests how the plugin writes its state to XML and binary chunks and reads it back. This covers
 * host chunks, a user default state file, and a state dump carried between test-host instances.
 * Most tests build a fresh processor in a scratch folder through createProcessor, change
 * parameters through productOf, and compare chunks or parameter text. Malformed, foreign or
 * oversized documents must leave parameters at their defaults. The files they came from must stay
 * untouched. binaryChunk builds chunks by hand, so the rejection cases do not depend on the writer
 * being tested.
 */
#include "AdapterTestProduct.h"

#include "editor/BasePluginEditor.h"
#include "framework/parameters/MidiControl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace adapter_test;

namespace
{
// Returns exactly the bytes the processor hands a host when asked for its state.
juce::MemoryBlock chunkOf (PluginAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

void restore (PluginAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    // Hands the chunk to the processor as a host would, with its size cast to int.
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

/** A host chunk around any text, made by hand rather than by the code under test. */
juce::MemoryBlock binaryChunk (const juce::String& text, int declaredLength = -1)
{
    // Layout: the 4-byte magic "VC2!", a 32-bit length from writeInt, the UTF-8 text, then a zero
    // byte. A chunk is therefore the text plus 9 bytes; "abc" gives 12. declaredLength lets a test
    // write a length that does not match the text.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (declaredLength >= 0 ? declaredLength : (int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::String stateWithGain (const juce::String& root, const juce::String& application, const juce::String& gain)
{
    // A minimal state that sets "Gain". Root and application are parameters so cases can vary
    // their spelling or value.
    return "<" + root + " application=\"" + application + "\"><ParametersState><Preset name=\"P\"><Parameters>"
         + "<param name=\"Gain\" value=\"" + gain + "\"/></Parameters></Preset></ParametersState></" + root + ">";
}

// Gives the tags of the direct children in document order, so the test can check their order.
juce::StringArray childTags (const juce::XmlElement& element)
{
    juce::StringArray tags;

    for (auto* child : element.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}

juce::StringArray listFiles (const juce::File& folder)
{
    juce::StringArray paths;

    // The walk is recursive and records each path relative to folder.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (folder));

    // Case-insensitive sort, so two listings compare equal whatever order the directory walk
    // returns.
    paths.sort (false);
    return paths;
}
} // namespace

TEST (PluginState, DocumentHoldsEveryPartInOrder)
{
    TestSupport::TemporaryFolder scratch;

    for (const bool automationMap : { false, true })
    {
        Options options;
        options.hostAutomationMap = automationMap;
        const auto processor = createProcessor (scratch, options);
        const auto state = processor->getPlugin().createStateXml (false);

        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getTagName(), "PluginState");
        EXPECT_EQ (state->getStringAttribute ("application"), "AdapterProduct");

        // Children come in a fixed order. HostAutomationMap appears only when that option is set,
        // and Editor is always last.
        juce::StringArray expected { "ProcessingQuality", "ParametersState", "NotPresetableParams", "MidiControlMap" };

        if (automationMap)
            expected.add ("HostAutomationMap");

        expected.add ("Editor");
        EXPECT_EQ (childTags (*state), expected);

        // ProcessingQuality holds a Preset whose Parameters list the two quality settings, both at
        // "Normal" by default.
        const auto* quality = state->getChildByName ("ProcessingQuality")->getChildByName ("Preset");
        ASSERT_NE (quality, nullptr);
        juce::StringArray qualityNames;

        for (auto* param : quality->getChildByName ("Parameters")->getChildIterator())
            qualityNames.add (param->getStringAttribute ("name") + "=" + param->getStringAttribute ("value"));

        EXPECT_EQ (qualityNames, juce::StringArray ({ "Real-time Processing Quality=Normal",
                                                      "Offline Processing Quality=Normal" }));
    }
}

TEST (PluginState, HostChunkIsBinaryXmlThatRestoresAFreshInstance)
{
    TestSupport::TemporaryFolder scratch;
    const auto source = createProcessor (scratch);
    auto& product = productOf (*source);
    product.parameter (0).setFromText ("-3", true);
    product.parameter (3).setFromText ("80", true);
    product.getParameterManager().setParameterFromText (BasePlugin::offlineQualityIndex, "High");
    // Assigns MIDI controller 21 to parameter 1, so the chunk must also carry the MIDI map.
    product.getMidiControl().assign (&product.parameter (1), 21);

    const auto chunk = chunkOf (*source);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The little-endian length at offset 4 counts only the text: total size minus 4 magic, 4
    // length and 1 trailing zero byte.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto target = createProcessor (scratch);
    auto& restored = productOf (*target);
    restore (*target, chunk);

    EXPECT_EQ (restored.parameter (0).getText(), product.parameter (0).getText());
    EXPECT_EQ (restored.parameter (3).getText(), product.parameter (3).getText());
    EXPECT_EQ (restored.getOfflineQualityParameter()->getText(), "High");
    EXPECT_EQ (restored.getMidiControl().getParameterForController (21), &restored.parameter (1));
    // One restore gives a restore count of 1, and re-saving the restored state yields the same
    // bytes.
    EXPECT_EQ (restored.getRestoreCount(), 1);
    EXPECT_EQ (chunkOf (*target), chunk);
}

TEST (PluginState, ChunksThatHoldNoStateOfThisPluginChangeNothing)
{
    struct Case { const char* name; juce::MemoryBlock chunk; const char* expectedGain; };
    // A state spelled in other letter case. Where the header is intact, the cases below expect it
    // to be read, even when the length field claims more bytes than exist.
    const auto accepted = stateWithGain ("pluginstate", "ADAPTERPRODUCT", "6");
    const Case cases[] = {
        { "empty", {}, "0" },
        { "one byte", juce::MemoryBlock (1, true), "0" },
        { "eight bytes", juce::MemoryBlock ("VC2!\x05\0\0\0", 8), "0" },
        { "no magic", [&] { auto c = binaryChunk (accepted); c[0] = 'X'; return c; }(), "0" },
        { "zero length", binaryChunk (accepted, 0), "0" },
        { "not XML", binaryChunk ("this is not a document"), "0" },
        { "other application", binaryChunk (stateWithGain ("PluginState", "Other", "6")), "0" },
        { "other root", binaryChunk (stateWithGain ("Preset", "AdapterProduct", "6")), "0" },
        { "document type", binaryChunk ("<!DOCTYPE x [<!ENTITY e \"6\">]>" + stateWithGain ("PluginState", "AdapterProduct", "&e;")), "0" },
        { "other letter case", binaryChunk (accepted), "6" },
        { "length beyond the data", binaryChunk (accepted, 100000), "6" },
    };

    TestSupport::TemporaryFolder scratch;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto processor = createProcessor (scratch);
        restore (*processor, c.chunk);
        EXPECT_EQ (productOf (*processor).parameter (0).getText(), c.expectedGain);
        // Rejected chunks still count as one restore.
        EXPECT_EQ (processor->getPlugin().getRestoreCount(), 1);
    }
}

TEST (PluginState, AnAaxHostGetsOneZeroByteUntilItRestoredAState)
{
    TestSupport::TemporaryFolder scratch;
    Host aax;
    aax.wrapper = juce::AudioProcessor::wrapperType_AAX;
    const auto processor = createProcessor (scratch, {}, aax);

    juce::MemoryBlock chunk ("leftover", 8);
    processor->getStateInformation (chunk);
    // Before any restore, an AAX host gets one zero byte, and the chunk's previous contents are
    // replaced rather than added to.
    EXPECT_EQ (chunk, juce::MemoryBlock (1, true));

    // Even an empty restore ends that state: the next chunk is a full one.
    processor->setStateInformation (nullptr, 0);
    EXPECT_GT (chunkOf (*processor).getSize(), 9u);
}

TEST (PluginState, ChildrenAreReadByTagAndMissingOnesLeaveTheirPartAlone)
{
    TestSupport::TemporaryFolder scratch;
    const auto processor = createProcessor (scratch);
    auto& product = productOf (*processor);
    product.getMidiControl().assign (&product.parameter (3), 7);

    // Two parameter states differ only in tag case. The first is expected to win, so tags are
    // matched ignoring case in document order. MidiControlMap is absent and HostAutomationMap is
    // empty.
    const auto document = juce::parseXML (R"(<PluginState application="AdapterProduct">
        <parametersstate><Preset name="First"><Parameters><param name="Gain" value="3"/></Parameters></Preset></parametersstate>
        <ParametersState><Preset name="Second"><Parameters><param name="Gain" value="9"/></Parameters></Preset></ParametersState>
        <HostAutomationMap name="AdapterProduct"/>
      </PluginState>)");
    product.setStateXml (document.get());

    EXPECT_EQ (product.parameter (0).getText(), "3");
    EXPECT_EQ (product.getContentNameText (0), "First");
    // The missing MIDI map leaves the assignment made before the restore in place.
    EXPECT_EQ (product.getMidiControl().getParameterForController (7), &product.parameter (3));
    EXPECT_EQ (product.getHostSlotParameter (0), &product.parameter (0));
}

TEST (PluginState, UserDefaultStateIsSavedAndAppliedAtSetUp)
{
    TestSupport::TemporaryFolder scratch;
    {
        const auto processor = createProcessor (scratch);
        productOf (*processor).parameter (0).setFromText ("4", true);
        ASSERT_TRUE (processor->getPlugin().saveUserDefaultState());
        // The user default lives in the user data folder as "<application>.ini".
        EXPECT_EQ (processor->getPlugin().getUserDefaultStateFile(),
                   scratch.userDataFolder ("AdapterProduct").getChildFile ("AdapterProduct.ini"));
    }

    const auto processor = createProcessor (scratch);
    EXPECT_EQ (productOf (*processor).parameter (0).getText(), "4");
    // The host's default follows the saved value, normalised as (4 + 12) / 24, about 0.667.
    EXPECT_FLOAT_EQ (processor->getParameters()[0]->getDefaultValue(), (4.0f + 12.0f) / 24.0f);

    // A write that cannot land is reported.
    const auto file = processor->getPlugin().getUserDefaultStateFile();
    ASSERT_TRUE (file.deleteFile());
    // With a folder at the file's path the write cannot land, and the save must return false.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (processor->getPlugin().saveUserDefaultState());
}

TEST (PluginState, TestHostsCarryTheStateDumpFromInstanceToInstance)
{
    TestSupport::TemporaryFolder scratch;
    Host testHost;
    testHost.executable = "HOST.EXE";
    {
        const auto processor = createProcessor (scratch, {}, testHost);
        productOf (*processor).parameter (3).setFromText ("70", true);
    }

    // The dump exists once the first processor is gone, and the next instance under the same test
    // host reads it.
    EXPECT_TRUE (scratch.userDataFolder ("AdapterProduct").getChildFile ("AdapterProduct.dump").existsAsFile());
    const auto processor = createProcessor (scratch, {}, testHost);
    EXPECT_EQ (productOf (*processor).parameter (3).getText(), "70");

    // Other hosts neither read nor write it.
    const auto ordinary = createProcessor (scratch);
    // An ordinary host ignores the dump and starts from the default of "50".
    EXPECT_EQ (productOf (*ordinary).parameter (3).getText(), "50");

    const auto dump = processor->getPlugin().getStateDumpFile();
    ASSERT_TRUE (dump.deleteFile());
    ASSERT_TRUE (dump.createDirectory());
    EXPECT_FALSE (processor->getPlugin().saveStateDump());
}

TEST (PluginState, TheLv2DescriptionRunTouchesNoUserFiles)
{
    TestSupport::TemporaryFolder scratch;
    {
        const auto processor = createProcessor (scratch);
        productOf (*processor).parameter (0).setFromText ("5", true);
        ASSERT_TRUE (processor->getPlugin().saveUserDefaultState());
    }

    const auto before = listFiles (scratch.root);
    Host describer;
    describer.wrapper = juce::AudioProcessor::wrapperType_LV2;
    describer.executable = "juce_lv2_helper";
    Options options;
    // keepsStateDump is set, yet the run must still leave the scratch folder unchanged.
    options.keepsStateDump = true;
    {
        const auto processor = createProcessor (scratch, options, describer);
        // The saved default of "5" is not applied, and saving a new default is refused; a host
        // chunk can still be made.
        EXPECT_EQ (productOf (*processor).parameter (0).getText(), "0");
        EXPECT_FALSE (processor->getPlugin().saveUserDefaultState());
        EXPECT_GT (chunkOf (*processor).getSize(), 9u);
    }

    EXPECT_EQ (listFiles (scratch.root), before);
}

TEST (PluginState, HostileDocumentsAreRefusedWithoutHarmAndKeptAsTheyWere)
{
    // A state that would set the gain to 6, but for the extra attributes on the root and the
    // extra nested children.
    const auto hostile = [] (int numAttributes, int depth)
    {
        juce::MemoryOutputStream text;
        text << "<PluginState application=\"AdapterProduct\"";

        for (int i = 0; i < numAttributes; ++i)
            text << " a" << i << "=\"\"";

        text << "><ParametersState><Preset name=\"P\"><Parameters><param name=\"Gain\" value=\"6\"/>"
                "</Parameters></Preset></ParametersState>";

        for (int i = 0; i < depth; ++i)
            text << "<a>";

        for (int i = 0; i < depth; ++i)
            text << "</a>";

        text << "</PluginState>";
        return text.toString();
    };

    struct Case { const char* label; juce::String text; };
    const Case cases[] = {
        { "30,000 nested elements", hostile (0, 30000) },
        { "20,000 attributes on the root", hostile (20000, 0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case gets its own scratch folder, so the ini written for one case cannot affect the
        // next.
        TestSupport::TemporaryFolder scratch;
        const auto iniFile = scratch.userDataFolder ("AdapterProduct").getChildFile ("AdapterProduct.ini");
        ASSERT_TRUE (iniFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (iniFile.replaceWithText (c.text, false, false, nullptr));

        // As the user default state, as a host chunk and as the state dump of a test host.
        const auto processor = createProcessor (scratch);
        EXPECT_EQ (productOf (*processor).parameter (0).getText(), "0");

        restore (*processor, binaryChunk (c.text));
        EXPECT_EQ (productOf (*processor).parameter (0).getText(), "0");

        iniFile.copyFileTo (processor->getPlugin().getStateDumpFile());
        // The same text is offered a third time, copied to the dump path and loaded from there.
        processor->getPlugin().loadStateDump();
        EXPECT_EQ (productOf (*processor).parameter (0).getText(), "0");

        // None of the three reads rewrites or removes the file it came from.
        EXPECT_EQ (iniFile.loadFileAsString(), c.text);
    }

    // Something that is no file at the default state's path neither blocks nor is replaced.
    TestSupport::TemporaryFolder scratch;
    const auto iniFile = scratch.userDataFolder ("AdapterProduct").getChildFile ("AdapterProduct.ini");
    ASSERT_TRUE (iniFile.getParentDirectory().createDirectory());
    // Replaces the ini file with a FIFO; building the processor must not wait on it, and the FIFO
    // must still be there afterwards.
    ASSERT_EQ (::mkfifo (iniFile.getFullPathName().toRawUTF8(), 0600), 0);
    {
        const auto processor = createProcessor (scratch);
        EXPECT_EQ (productOf (*processor).parameter (0).getText(), "0");
    }

    struct stat info {};
    // lstat checks the path itself, so the FIFO's survival is confirmed without opening it.
    ASSERT_EQ (::lstat (iniFile.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST (PluginState, ANumberThatIsNotFiniteIsRestoredAndWrittenAsItsDefault)
{
    TestSupport::TemporaryFolder scratch;
    const auto processor = createProcessor (scratch);
    const auto* editor = processor->getPlugin().getEditor();
    ASSERT_NE (editor, nullptr);

    restore (*processor, binaryChunk (R"(<PluginState application="AdapterProduct"><Editor systemScale="nan"/></PluginState>)"));
    // A "nan" system scale is read as the default 1.0.
    EXPECT_FLOAT_EQ (editor->getSystemScale(), 1.0f);

    const auto state = processor->getPlugin().createStateXml (false);
    ASSERT_NE (state, nullptr);
    ASSERT_NE (state->getChildByName ("Editor"), nullptr);
    // The default is then written back as "1.0", not as the non-finite text.
    EXPECT_EQ (state->getChildByName ("Editor")->getStringAttribute ("systemScale"), "1.0");
}

TEST (PluginState, AnEditorStateWithTextAmongItsElementsIsSavedWithoutIt)
{
    // Text before an element with children, anywhere under the browsers' state, once broke the
    // host's next save: the chunk is written on one line, which JUCE's writer cannot do then.
    const auto browsers = R"(<Browsers a="1">text<ContentBrowser name="Presets" leftPane="160">more)"
                          R"(<SourcesManager activeSources="x">deep<Source id="1"/></SourcesManager></ContentBrowser>)"
                          R"(tail<Other first="a long enough value to pass the width of a line" second="2"/></Browsers>)";
    // The expected tree is the same as the input with every text node dropped; elements and
    // attributes are unchanged.
    const auto expected = juce::parseXML (R"(<Browsers a="1"><ContentBrowser name="Presets" leftPane="160">)"
                                          R"(<SourcesManager activeSources="x"><Source id="1"/></SourcesManager></ContentBrowser>)"
                                          R"(<Other first="a long enough value to pass the width of a line" second="2"/></Browsers>)");

    TestSupport::TemporaryFolder scratch;
    const auto processor = createProcessor (scratch);
    restore (*processor, binaryChunk (R"(<PluginState application="AdapterProduct"><Editor>)" + juce::String (browsers)
                                      + "</Editor></PluginState>"));

    const auto chunk = chunkOf (*processor);
    const auto saved = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (saved, nullptr);
    const auto* savedBrowsers = saved->getChildByName ("Editor")->getChildByName ("Browsers");
    ASSERT_NE (savedBrowsers, nullptr);
    // isEquivalentTo is passed false, so attribute order must match as well.
    EXPECT_TRUE (savedBrowsers->isEquivalentTo (expected.get(), false)) << savedBrowsers->toString();

    // What was saved restores to itself.
    const auto again = createProcessor (scratch);
    restore (*again, chunk);
    // Restoring the saved chunk in a fresh processor and saving again gives the same bytes.
    EXPECT_EQ (chunkOf (*again), chunk);
}
