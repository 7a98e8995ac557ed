/*
 * Tests ParameterManager from end to end: reading a parameter table from XML, and which parameter
 * class each row type builds and how its attributes are parsed. They also cover the nine built-in
 * parameters and the kind questions asked of them, refusals when registering, and capturing and
 * applying presets over index ranges with locks and optional reset. The helpers in the anonymous
 * namespace flatten a manager's parameters and groups into plain vectors, so each case compares
 * with a single EXPECT_EQ. Tests built on makeProductManager depend on the embedded product table
 * for their names, texts, groups and default values.
 */
#include "framework/parameters/ParameterManager.h"

#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/CommonFloatParameters.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/Preset.h"
#include "framework/parameters/StringParameter.h"
#include "framework/parameters/ValueTextFormatter.h"
#include "tests/framework/parameters/ParameterManagerFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

using namespace testing_support;

namespace
{
    // The number of parameters a fresh manager holds before any table is loaded;
    // BuiltInsAndTheirQuestions lists them at indices 100000 to 100008.
    constexpr int numBuiltIns = 9;
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();

    // Encodes text as UTF-16 little-endian behind the FF FE byte-order mark, so the same table
    // text can be loaded a second time as UTF-16. Each code unit is written low byte first, so "<"
    // (0x003C) becomes 3C 00.
    std::vector<uint8_t> asUtf16WithMark (const juce::String& text)
    {
        std::vector<uint8_t> bytes { 0xff, 0xfe };

        // Stops at the terminating zero unit; a character outside the basic plane arrives as two
        // surrogate units and is written as four bytes.
        for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
        {
            bytes.push_back ((uint8_t) ((uint16_t) *unit & 0xff));
            bytes.push_back ((uint8_t) ((uint16_t) *unit >> 8));
        }

        return bytes;
    }

    // Returns (index, name) for table parameters only, dropping every index at or above
    // firstCommonIndex so the built-ins never appear in expectations. The order is the one
    // getParameterAt yields, and the cases expect this to be the order of addition, as in { 9, "y"
    // } before { 2, "x" }.
    std::vector<std::pair<int, juce::String>> tableParameters (const ParameterManager& manager)
    {
        std::vector<std::pair<int, juce::String>> result;

        for (int i = 0; i < manager.getNumParameters(); ++i)
            if (auto* p = manager.getParameterAt (i); p->getIndex() < ParameterManager::firstCommonIndex)
                result.emplace_back (p->getIndex(), p->getName());

        return result;
    }

    // Flattens each group to (name, start, end) with the end exclusive: a group holding only index
    // 5 reads ("G", 5, 6).
    std::vector<std::tuple<juce::String, int, int>> groupsOf (const ParameterManager& manager)
    {
        std::vector<std::tuple<juce::String, int, int>> result;

        for (int i = 0; i < manager.getNumGroups(); ++i)
        {
            const auto& g = manager.getGroup (i);
            result.emplace_back (g.name, g.range.getStart(), g.range.getEnd());
        }

        return result;
    }
}

TEST (ParameterManagerTest, TableReaderCases)
{
    // One table text, plus the table parameters, groups and application name that both the UTF-8
    // and the UTF-16 manager must end up with.
    struct Case
    {
        const char* description;
        const char* xml;
        std::vector<std::pair<int, juce::String>> parameters;
        std::vector<std::tuple<juce::String, int, int>> groups;
        const char* application;
    };

    // The built-in group every manager reports, covering 100000 to 100008 with an exclusive end of
    // 100009.
    const std::tuple<juce::String, int, int> common { "Common parameters", 100000, 100009 };

    // In the second case, index 5 is already held by "a", so "b" is skipped, and index 12 is
    // skipped because the name "a" is taken; G2 therefore spans only 6 to 7. In the fourth case,
    // the unnamed group covers 2 and 9, giving range 2 to 10. The group that added nothing gets
    // intMax to intMax, which sorts it after the common group at 100000.
    const Case cases[] = {
        { "rows without index, name or one of the nine types create nothing",
          R"(<PluginParameters application="T"><group name="G">
               <param name="no index"/>
               <param index="1"/>
               <param index="2" name="type in other case" type="Float"/>
               <param index="3" name="empty type" type=""/>
               <param index="4" name="unknown type" type="double"/>
               <param index="5" name="kept"/>
               <other index="6" name="other tag"/>
               <!-- a comment -->
             </group></PluginParameters>)",
          { { 5, "kept" } }, { { "G", 5, 6 }, common }, "T" },

        { "a taken index or name is skipped, and the range counts only what was added",
          R"(<PluginParameters><group name="G1"><param index="5" name="a"/></group>
             <group name="G2"><param index="5" name="b"/><param index="6" name="c"/><param index="12" name="a"/></group>
             </PluginParameters>)",
          { { 5, "a" }, { 6, "c" } }, { { "G1", 5, 6 }, { "G2", 6, 7 }, common }, "" },

        { "tags in other letter case are read, and a row outside any group joins none",
          R"(<PLUGINPARAMETERS application="Mixed"><Group name="G"><PARAM index="0" name="x"/></Group>
             <Param index="7" name="loose"/></PLUGINPARAMETERS>)",
          { { 0, "x" }, { 7, "loose" } }, { { "G", 0, 1 }, common }, "Mixed" },

        { "a group that creates nothing gets the empty range at the top; groups sort by start",
          R"(<PluginParameters><group name="Empty"><param name="no index"/></group>
             <group><param index="9" name="y"/><param index="2" name="x"/></group></PluginParameters>)",
          { { 9, "y" }, { 2, "x" } }, { { "", 2, 10 }, common, { "Empty", intMax, intMax } }, "" },

        { "another root adds nothing but still names the application",
          R"(<Parameters application="Other"><param index="0" name="x"/></Parameters>)",
          {}, { common }, "Other" },

        { "text that is not XML adds nothing",
          R"(<PluginParameters><param index="0" name="x")", {}, { common }, "" },

        { "a document type declaration is refused",
          R"(<!DOCTYPE PluginParameters><PluginParameters application="T"><param index="0" name="x"/></PluginParameters>)",
          {}, { common }, "" },
    };

    // Each case loads into two fresh managers, one from UTF-8 text and one from BOM-marked UTF-16
    // bytes, and both must give identical results.
    for (const auto& c : cases)
    {
        ParameterManager utf8;
        loadTableText (utf8, c.xml);

        ParameterManager utf16;
        const auto bytes = asUtf16WithMark (c.xml);
        utf16.loadParameterTable (reinterpret_cast<const char*> (bytes.data()), (int) bytes.size());

        for (const auto* manager : { &utf8, &utf16 })
        {
            EXPECT_EQ (tableParameters (*manager), c.parameters) << c.description;
            EXPECT_EQ (groupsOf (*manager), c.groups) << c.description;
            EXPECT_EQ (manager->getApplicationName(), c.application) << c.description;
            // Confirms nothing beyond the listed rows was added; for the refused documents the
            // count stays at the nine built-ins.
            EXPECT_EQ (manager->getNumParameters(), numBuiltIns + (int) c.parameters.size()) << c.description;
        }
    }
}

TEST (ParameterManagerTest, TableRowsBuildTheirTypes)
{
    ParameterManager manager;
    // The millisecond clock, truncated to 32 bits and read as int, is taken before and after the
    // load to bound the value the "random" int row is expected to receive.
    const auto before = (int) (uint32_t) juce::Time::currentTimeMillis();
    loadTableText (manager, R"(<PluginParameters>
        <param index="0" name="f" type="float" min="10" max="-10" value="2.5abc" unit="dB" format="decimal.1"
               auto=" yes" meta="T" affectLatency="1"/>
        <param index="1" name="f bare"/>
        <param index="2" name="i" type="int" min="-5" max="5" value="  -12x"/>
        <param index="3" name="i wide" type="int" value="-2147483648"/>
        <param index="4" name="i random" type="int" value="RaNdOm"/>
        <param index="5" name="s" type="string" value=" spaced text "/>
        <param index="6" name="b" type="bool" value="yes"/>
        <param index="7" name="st" type="state" value="ON"/>
        <param index="8" name="lg" type="logic" value="1"/>
        <param index="9" name="an" type="answer" value="no"/>
        <param index="10" name="e" type="enum" enum="None;Host" value="Host"/>
        <param index="11" name="e number" type="enum" enum="A;B;C" value="0.9"/>
        <param index="12" name="n" type="note" value="A-5"/>
        <param index="13" name="n bad" type="note" value="0.5"/>
        <param index="14" name="vol" type="float" subtype="OutputVolume" min="0" max="1" value="0"/>
        <param index="15" name="odd format" format="Integer" auto="no" meta="0"/>
      </PluginParameters>)");
    const auto after = (int) (uint32_t) juce::Time::currentTimeMillis();

    // Expected display texts. Row 0 shows 2.5 because the letters after the number are ignored,
    // and row 2's -12 is clamped to its minimum of -5. Row 6's "yes" reads "true", and row 7's
    // "ON" reads "On". Row 11's 0.9 ends on the last item C, and row 13's unusable note 0.5 falls
    // back to C-0.
    const std::pair<int, const char*> texts[] = {
        { 0, "2.5" }, { 1, "0" }, { 2, "-5" }, { 3, "-2147483648" }, { 5, " spaced text " },
        { 6, "true" }, { 7, "On" }, { 8, "1" }, { 9, "no" }, { 10, "Host" }, { 11, "C" },
        { 12, "A-5" }, { 13, "C-0" }, { 14, "0" }, { 15, "0" },
    };

    for (const auto& [index, text] : texts)
        EXPECT_EQ (manager.getParameterText (index), text) << "index " << index;

    // Row 0 gave min 10 and max -10, yet the expected range is -10 to 10. Its auto value " yes",
    // leading space included, still counts as true.
    auto* f = dynamic_cast<FloatParameter*> (manager.getParameter (0));
    ASSERT_NE (f, nullptr);
    EXPECT_EQ (f->getMinimum(), -10.0f);
    EXPECT_EQ (f->getMaximum(), 10.0f);
    EXPECT_TRUE (f->isAutomatable());
    EXPECT_TRUE (f->isMeta());
    EXPECT_TRUE (f->affectsLatency());
    EXPECT_EQ (f->getUnit(), "dB");
    EXPECT_EQ (f->getFormat(), formatIdFromName ("decimal.1"));
    EXPECT_NE (f->getFormat(), 0);

    // A float row with no min or max gets a maximum of 1.
    auto* bare = dynamic_cast<FloatParameter*> (manager.getParameter (1));
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (bare->getMaximum(), 1.0f);

    // An int row without bounds spans the whole int range, so the value -2147483648 is kept as
    // written.
    auto* wide = dynamic_cast<IntParameter*> (manager.getParameter (3));
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getMinimum(), intMin);
    EXPECT_EQ (wide->getMaximum(), intMax);

    const auto random = manager.getParameter (4)->getIntValue();
    EXPECT_GE (random, before);
    EXPECT_LE (random, after);

    EXPECT_NE (dynamic_cast<StateParameter*> (manager.getParameter (7)), nullptr);
    EXPECT_NE (dynamic_cast<LogicParameter*> (manager.getParameter (8)), nullptr);
    EXPECT_NE (dynamic_cast<AnswerParameter*> (manager.getParameter (9)), nullptr);
    EXPECT_NE (dynamic_cast<EnumParameter*> (manager.getParameter (10)), nullptr);
    EXPECT_NE (dynamic_cast<NoteParameter*> (manager.getParameter (12)), nullptr);

    // The OutputVolume subtype overrides the row's min of 0 with -320, and a value of 0 sits at
    // normalised 0.5, so the subtype's mapping takes precedence over the table's bounds.
    auto* volume = dynamic_cast<CommonFloatParameters::OutputVolume*> (manager.getParameter (14));
    ASSERT_NE (volume, nullptr);
    EXPECT_EQ (volume->getMinimum(), -320.0f);
    EXPECT_NEAR (volume->getNormalisedValue(), 0.5f, 1e-6f);

    // Format names must match exactly, so "Integer" yields format 0, and auto="no" and meta="0"
    // both read as false.
    auto* odd = manager.getParameter (15);
    EXPECT_EQ (odd->getFormat(), 0) << "format names compare exactly";
    EXPECT_FALSE (odd->isAutomatable());
    EXPECT_FALSE (odd->isMeta());
}

TEST (ParameterManagerTest, TheProductTableBuildsEveryParameter)
{
    // The embedded table fills every index from 0 to 52 and splits them into three groups ahead of
    // the common one.
    const auto manager = makeProductManager();

    EXPECT_EQ (manager->getApplicationName(), "Vornaxel");
    EXPECT_EQ (manager->getNumParameters(), 53 + numBuiltIns);

    for (int index = 0; index < 53; ++index)
        EXPECT_NE (manager->getParameter (index), nullptr) << index;

    const std::vector<std::tuple<juce::String, int, int>> expectedGroups {
        { "Main Parameters", 0, 34 },
        { "Delay Model Parameters", 34, 48 },
        { "Internal", 48, 53 },
        { "Common parameters", 100000, 100009 },
    };
    EXPECT_EQ (groupsOf (*manager), expectedGroups);

    struct Row
    {
        const char* name;
        const char* text;
        bool automatable, meta;
        const char* unit;
        const char* format;
    };

    // Each row is looked up by name and checked against its current text, flags, unit and format
    // id. The current text must also equal the stored table default, since nothing has been
    // changed since storeDefaultValues.
    const Row rows[] = {
        { "Input Gain", "0", true, false, "dB", "decimal.1" },
        { "Sync Mode", "Host", false, false, "", "" },
        { "Delay Left Time", "100", true, true, "ms", "decimal_nosign.1" },
        { "Delay Right Duration", "1/4", true, true, "", "" },
        { "Feedback Left", "55", true, true, "%", "integer" },
        { "LPF Left Frequency", "22000", true, true, "kHz", "decimalKilo.2" },
        { "Panning Right", "100", true, true, "% (L/R)", "crossfade" },
        { "Link Panning", "Off", false, true, "", "" },
        { "Output Volume", "0", true, false, "dB", "decimal.1-inf" },
        { "Delay Model", "Digital Delay", false, false, "", "" },
        { "Decimator Bit Resolution", "Off", false, false, "", "" },
        { "Decimator Frequency", "44100", false, false, "Hz", "decimal_nosign.1" },
        { "Processing Quality", "Normal", false, false, "", "" },
        { "Tempo Tap", "false", false, false, "", "" },
        { "Sync", "On", false, false, "", "" },
    };

    for (const auto& row : rows)
    {
        auto* p = manager->getParameterByName (row.name);
        ASSERT_NE (p, nullptr) << row.name;
        EXPECT_EQ (p->getText(), row.text) << row.name;
        EXPECT_EQ (p->isAutomatable(), row.automatable) << row.name;
        EXPECT_EQ (p->isMeta(), row.meta) << row.name;
        EXPECT_EQ (p->getUnit(), row.unit) << row.name;
        EXPECT_EQ (p->getFormat(), formatIdFromName (row.format)) << row.name;
        EXPECT_EQ (manager->getTableDefaultText (p->getIndex()), row.text) << row.name;
    }
}

TEST (ParameterManagerTest, BuiltInsAndTheirQuestions)
{
    ParameterManager manager;

    struct BuiltIn
    {
        int index;
        const char* name;
        const char* text;
        bool midiAssignable, continuous;
    };

    // Expected built-ins in storage order. Preset Name is the only continuous one, and Settings
    // and Preset Save are the only two that MIDI cannot be assigned to.
    const BuiltIn builtIns[] = {
        { 100000, "Preset Name", "---", true, true },
        { 100001, "Settings", "false", false, false },
        { 100002, "About", "false", true, false },
        { 100003, "Preset Previous", "false", true, false },
        { 100004, "Preset Next", "false", true, false },
        { 100005, "Preset Browse", "false", true, false },
        { 100006, "Preset Init", "false", true, false },
        { 100007, "Preset Reload", "false", true, false },
        { 100008, "Preset Save", "false", false, false },
    };

    ASSERT_EQ (manager.getNumParameters(), numBuiltIns);

    for (int i = 0; i < numBuiltIns; ++i)
    {
        const auto& b = builtIns[i];
        auto* p = manager.getParameterAt (i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getIndex(), b.index);
        EXPECT_EQ (p->getName(), b.name);
        EXPECT_EQ (p->getText(), b.text) << b.name;
        EXPECT_EQ (manager.isMidiAssignable (p), b.midiAssignable) << b.name;
        EXPECT_EQ (manager.hasContinuousValue (p), b.continuous) << b.name;
        EXPECT_FALSE (manager.isFloatParameter (p)) << b.name;
    }

    // Adds a further built-in group at 100100 to 100102, which becomes the last group, with its
    // range end at 100103.
    manager.createSampleBrowserParameters();
    EXPECT_EQ (manager.getParameterText (100100), "On");
    EXPECT_EQ (manager.getParameterText (100101), "On");
    EXPECT_EQ (manager.getParameter (100102)->getValue(), 100.0f);
    EXPECT_EQ (manager.getGroup (manager.getNumGroups() - 1).name, "Sample Browser");
    EXPECT_EQ (manager.getGroup (manager.getNumGroups() - 1).range, juce::Range<int> (100100, 100103));

    // Loaded after the built-ins and the sample-browser group exist, so the table rows join a
    // manager that already holds them.
    loadTableText (manager, R"(<PluginParameters>
        <param index="0" name="f"/><param index="1" name="curved" subtype="Freq2To22kHz" min="2" max="22000" value="2"/>
        <param index="2" name="i" type="int"/><param index="3" name="e" type="enum" enum="a;b"/>
        <param index="4" name="st" type="state"/></PluginParameters>)");

    // Floats, including a subtype with its own curve, and plain ints count as continuous, while
    // enums and states do not. Only the float rows answer true to isFloatParameter.
    const std::tuple<int, bool, bool> kinds[] = {
        // index, float, continuous
        { 0, true, true }, { 1, true, true }, { 2, false, true }, { 3, false, false }, { 4, false, false },
    };

    for (const auto& [index, isFloat, continuous] : kinds)
    {
        EXPECT_EQ (manager.isFloatParameter (manager.getParameter (index)), isFloat) << index;
        EXPECT_EQ (manager.hasContinuousValue (manager.getParameter (index)), continuous) << index;
    }
}

TEST (ParameterManagerTest, RegistrationRefusesTakenIndicesNamesAndRepeats)
{
    ParameterManager manager;
    auto first = std::make_unique<FloatParameter> (1, "one", 0.0f, 1.0f, 0.0f);
    auto* firstPointer = first.get();

    EXPECT_TRUE (manager.addParameter (std::move (first)));
    // Refused first because index 1 is in use, then because the name "one" is in use, even though
    // the other field is free each time.
    EXPECT_FALSE (manager.addParameter (std::make_unique<FloatParameter> (1, "other name", 0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE (manager.addParameter (std::make_unique<FloatParameter> (2, "one", 0.0f, 1.0f, 0.0f)));
    // The object already registered is refused when handed in again, and the lookups below still
    // find it at index 1.
    EXPECT_FALSE (manager.addParameter (std::unique_ptr<Parameter> (firstPointer))) << "already registered";
    EXPECT_FALSE (manager.addParameter (nullptr));

    EXPECT_EQ (manager.getParameter (1), firstPointer);
    EXPECT_EQ (manager.getParameterByName ("one"), firstPointer);
    EXPECT_EQ (manager.getParameter (2), nullptr);
    EXPECT_EQ (manager.getNumParameters(), numBuiltIns + 1);

    // Unknown names and indices fall back to -1 or to empty text, and writing text to an unknown
    // index is expected to have no effect.
    EXPECT_EQ (manager.getParameterIndex ("One"), -1) << "names compare exactly";
    EXPECT_EQ (manager.getParameterName (99), "");
    EXPECT_EQ (manager.getParameterText (99), "");
    manager.setParameterFromText (99, "1");
}

TEST (ParameterManagerTest, CaptureSortsTheRangesValues)
{
    const auto manager = makeProductManager();
    Preset preset;
    // An entry outside the captured ranges; covers (7) being false afterwards shows that capture
    // clears earlier entries.
    preset.addEntry (7, "left over");

    // The ranges arrive out of order and have exclusive ends; 200 to 210 holds no parameters, so
    // the capture is 0, 1, 2 and 30 to 33 in ascending order.
    manager->capturePreset (preset, ranges ({ { 30, 34 }, { 0, 3 }, { 200, 210 } }));

    std::vector<int> indices;

    for (const auto& entry : preset.getEntries())
    {
        indices.push_back (entry.index);
        // Each captured value is the parameter's current text.
        EXPECT_EQ (entry.value, manager->getParameterText (entry.index));
    }

    EXPECT_EQ (indices, (std::vector<int> { 0, 1, 2, 30, 31, 32, 33 }));
    EXPECT_FALSE (preset.covers (7));
    EXPECT_TRUE (preset.covers (33));
}

TEST (ParameterManagerTest, ApplyWritesTheRangesAndResetsOnlyThem)
{
    struct Case
    {
        const char* description;
        bool reset;
        const char* expectedSyncMode;      // index 1: not in the preset
        const char* expectedStereoSpread;  // index 3: not in the preset
    };

    const Case cases[] = {
        { "without reset the unlisted keep their values", false, "None", "Mode B" },
        { "with reset the unlisted return to their table defaults", true, "Host", "Off" },
    };

    for (const auto& c : cases)
    {
        const auto manager = makeProductManager();
        // Indices 2 and 4 are locked, so applyPreset must leave their edited values untouched.
        manager->locked = { 2, 4 };

        // Moves each target away from its table default first, so that both an applied value and a
        // reset are visible; index 40 lies outside the applied range of 0 to 34.
        const std::pair<int, const char*> edits[] = {
            { 0, "3" }, { 1, "None" }, { 2, "On" }, { 3, "Mode B" }, { 4, "500" }, { 40, "70" },
        };

        for (const auto& [index, text] : edits)
            manager->setParameterFromText (index, text);

        Preset preset;
        preset.addEntry (0, "5");
        preset.addEntry (2, "Off");     // locked: keeps "On"
        preset.addEntry (40, "20");     // outside the ranges: neither applied nor reset
        preset.addEntry (4, "250");     // locked
        preset.addEntry (0, "6");       // a repeated index: the later entry wins

        // With reset, indices 1 and 3, which are in the range but absent from the preset, return
        // to their table defaults Host and Off. Without reset they keep None and Mode B. Locked 2
        // and 4, and out-of-range 40, keep their edits in both cases.
        manager->applyPreset (preset, ranges ({ { 0, 34 } }), c.reset);

        EXPECT_EQ (manager->getParameterText (0), "6") << c.description;
        EXPECT_EQ (manager->getParameterText (1), c.expectedSyncMode) << c.description;
        EXPECT_EQ (manager->getParameterText (2), "On") << c.description;
        EXPECT_EQ (manager->getParameterText (3), c.expectedStereoSpread) << c.description;
        EXPECT_EQ (manager->getParameterText (4), "500") << c.description;
        EXPECT_EQ (manager->getParameterText (40), "70") << c.description;
    }
}

TEST (ParameterManagerTest, DefaultSnapshots)
{
    const auto manager = makeProductManager();

    // Before storeHostDefaults is called, the host snapshot is empty and reads as 0.
    EXPECT_EQ (manager->getHostDefaultNormalised (0), 0.0f) << "none taken yet";
    manager->setParameterFromText (0, "12");
    // The host snapshot is taken after the edit, so it records text 12 at normalised 1. The table
    // snapshot from makeProductManager still holds text 0 at normalised 0.5.
    manager->storeHostDefaults();

    EXPECT_FLOAT_EQ (manager->getHostDefaultNormalised (0), 1.0f);
    EXPECT_EQ (manager->getHostDefaultText (0), "12");
    EXPECT_FLOAT_EQ (manager->getTableDefaultNormalised (0), 0.5f);
    EXPECT_EQ (manager->getTableDefaultText (0), "0");
    // An index with no parameter reads 0.
    EXPECT_EQ (manager->getHostDefaultNormalised (12345), 0.0f);
}
