// Reads the factory delay models, presets and tag filter as shipped in resources/factory, through
// the product's own parameter table, so that an authoring slip fails here rather than at load time.

#include "framework/core/SafeXml.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/Preset.h"

#include "VornaxelBinaryData.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>

namespace
{
constexpr int firstPresetIndex = 0;
// Index 33 is shared: presets must cover 0 to 33 and delay models 33 to 47, and the entry at 33
// holds the delay model's name, which for a model file must equal its own file name.
constexpr int delayModelIndex = 33;
constexpr int lastModelIndex = 47;
const juce::String factoryAuthor { "Orv Group" };

juce::File factoryFolder (const juce::String& packageName)
{
    return juce::File (VORNAXEL_TEST_SOURCE_DIR).getChildFile ("resources").getChildFile ("factory").getChildFile (packageName);
}

juce::Array<juce::File> itemFiles (const juce::String& packageName, const juce::String& extension)
{
    // Only the package folder itself is searched, not its subfolders, and the list is sorted so
    // that files are visited and reported in the same order on every run.
    auto files = factoryFolder (packageName).findChildFiles (juce::File::findFiles, false, "*" + extension);
    files.sort();
    return files;
}

std::unique_ptr<ParameterManager> makeManager()
{
    auto manager = std::make_unique<ParameterManager> (VornaxelBinaryData::PluginParameters_xml,
                                                       VornaxelBinaryData::PluginParameters_xmlSize);
    // The table is loaded from the embedded parameter XML before anything is looked up by index;
    // each call builds a new manager, so separate calls share no values.
    manager->loadParameterTable();
    return manager;
}

/** The text must name a value inside the parameter's range that reads back as written: an item or
    state name exactly, or a plain number that the range does not clamp. */
void expectValueFits (ParameterManager& manager, const Preset::Entry& entry, const juce::String& where)
{
    auto* parameter = manager.getParameter (entry.index);
    ASSERT_NE (parameter, nullptr) << where;
    const auto context = where + " / " + parameter->getName() + " = \"" + entry.value + "\"";
    // Setting the parameter also leaves its value in the manager, and the linked-pair check in the
    // preset test reads those values back afterwards.
    parameter->setFromText (entry.value, false);

    if (auto* floatParameter = dynamic_cast<FloatParameter*> (parameter))
    {
        // Only digits, minus and dot are accepted, so "1e3", "+2" or "5 ms" fail even when they
        // would parse to a number in range.
        ASSERT_TRUE (entry.value.isNotEmpty() && entry.value.containsOnly ("-0123456789.")) << context;
        const auto written = entry.value.getFloatValue();
        EXPECT_GE (written, floatParameter->getMinimum()) << context;
        EXPECT_LE (written, floatParameter->getMaximum()) << context;
        // The comparison is exact, so a number that the parameter rounds or clamps on the way in
        // (say "12.5" on a 0 to 10 range) fails here as well as on the bound checks.
        EXPECT_EQ (parameter->getValue(), written) << context;
    }
    else
    {
        // String equality is case-sensitive, so "on" against a state named "On" fails whether or
        // not the parameter accepts it.
        EXPECT_EQ (parameter->getText(), entry.value) << context;
    }
}

/** Every index of [first, last] exactly once, and nothing else. */
void expectCoversExactly (const Preset& preset, int first, int last, const juce::String& where)
{
    // Multisets keep duplicates: a repeated index gives an extra copy that the expected set lacks,
    // so duplicates fail just as gaps or stray indices do. For 33 to 47 the expected set holds 15
    // indices.
    std::multiset<int> indices;

    for (const auto& entry : preset.getEntries())
        indices.insert (entry.index);

    std::multiset<int> expected;

    for (int i = first; i <= last; ++i)
        expected.insert (i);

    EXPECT_EQ (indices, expected) << where;
}

juce::String entryText (const Preset& preset, int index)
{
    // Returns the first entry with that index, or an empty string when none has it.
    for (const auto& entry : preset.getEntries())
        if (entry.index == index)
            return entry.value;

    return {};
}

juce::StringArray delayModelNames()
{
    juce::StringArray names;

    for (const auto& file : itemFiles ("DelayModel", ".vxdmprs"))
        names.add (file.getFileNameWithoutExtension());

    return names;
}
} // namespace

TEST (FactoryContent, DelayModelsNameThemselvesAndHoldEveryModelValueInRange)
{
    auto manager = makeManager();
    const auto files = itemFiles ("DelayModel", ".vxdmprs");
    EXPECT_GE (files.size(), 12);

    juce::StringArray seen;

    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();
        Preset model;
        ASSERT_TRUE (model.loadFromFile (file, manager.get(), false)) << name;
        expectCoversExactly (model, delayModelIndex, lastModelIndex, name);
        EXPECT_EQ (entryText (model, delayModelIndex), name);
        EXPECT_EQ (model.getInfo().author, factoryAuthor) << name;
        EXPECT_TRUE (model.getInfo().desc.isNotEmpty()) << name;
        // The case-insensitive contains means only names that differ in case can trip this check,
        // since one folder cannot hold two identical file names.
        EXPECT_FALSE (seen.contains (name, true)) << "names differing only in case: " << name;
        seen.add (name);

        for (const auto& entry : model.getEntries())
            expectValueFits (*manager, entry, name);
    }

    EXPECT_TRUE (seen.contains ("Digital Delay"));
    EXPECT_TRUE (seen.contains ("Digital 42"));
}

TEST (FactoryContent, CleanDigitalModelLeavesEveryStageAtItsNeutralDefault)
{
    auto fresh = makeManager();
    auto loaded = makeManager();
    Preset model;
    ASSERT_TRUE (model.loadFromFile (factoryFolder ("DelayModel").getChildFile ("Digital Delay.vxdmprs"), loaded.get(), false));

    // Each entry is applied by text, as the model would be loaded, before the model's stages are
    // compared with a manager that was never touched.
    for (const auto& entry : model.getEntries())
        loaded->setParameterFromText (entry.index, entry.value);

    // The loop starts one past the name index, because the name at 33 is expected to differ from
    // the default.
    for (int index = delayModelIndex + 1; index <= lastModelIndex; ++index)
        EXPECT_EQ (loaded->getParameter (index)->getValue(), fresh->getParameter (index)->getValue())
            << loaded->getParameterName (index);
}

TEST (FactoryContent, PresetsHoldEveryMainValueInRangeAndNameShippedModels)
{
    // Left/right pairs and their link switch: a linked pair must agree, or the next edit of one
    // side would silently jump the other.
    constexpr std::array<std::array<int, 3>, 9> linkedPairs { {
        { 10, 4, 5 }, { 10, 6, 8 }, { 10, 7, 9 }, { 14, 11, 12 }, { 19, 17, 18 },
        { 22, 20, 21 }, { 25, 23, 24 }, { 28, 26, 27 }, { 31, 29, 30 } } };

    auto manager = makeManager();
    const auto models = delayModelNames();
    const auto files = itemFiles ("Presets", ".vxprs");
    EXPECT_GE (files.size(), 40);

    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();
        Preset preset;
        ASSERT_TRUE (preset.loadFromFile (file, manager.get(), false)) << name;
        // A preset covers 0 to 33, so it carries the delay model's name at 33, and that name must
        // match a shipped model file.
        expectCoversExactly (preset, firstPresetIndex, delayModelIndex, name);
        EXPECT_TRUE (models.contains (entryText (preset, delayModelIndex))) << name;
        EXPECT_EQ (preset.getInfo().author, factoryAuthor) << name;
        EXPECT_TRUE (preset.getInfo().desc.isNotEmpty()) << name;
        EXPECT_FALSE (preset.getInfo().tags.isEmpty()) << name;

        for (const auto& entry : preset.getEntries())
            expectValueFits (*manager, entry, name);

        for (const auto& [link, left, right] : linkedPairs)
        {
            // This must run after the entries were applied above; the values compared are those
            // the manager now holds. Only the exact text "On" counts as linked.
            if (entryText (preset, link) == "On")
            {
                EXPECT_EQ (manager->getParameter (left)->getValue(), manager->getParameter (right)->getValue())
                    << name << " / " << manager->getParameterName (left);
            }
        }
    }
}

TEST (FactoryContent, FilterGroupsAreDistinctAndMatchThePresetTags)
{
    auto filter = SafeXml::readFile (factoryFolder ("Presets").getChildFile (".filter"));
    ASSERT_NE (filter, nullptr);
    ASSERT_TRUE (filter->hasTagName ("Filter"));

    std::map<juce::String, juce::StringArray> groups;
    juce::StringArray allTags;

    for (auto* group : filter->getChildIterator())
    {
        const auto groupName = group->getStringAttribute ("name");
        ASSERT_TRUE (groupName.isNotEmpty());

        // Group names are compared ignoring case, but tags are compared case-sensitively, so
        // "Dark" and "dark" may sit in two groups.
        for (const auto& existing : groups)
            EXPECT_FALSE (existing.first.equalsIgnoreCase (groupName)) << groupName;

        const auto tags = juce::StringArray::fromTokens (group->getStringAttribute ("tags"), "|", {});

        for (const auto& tag : tags)
        {
            EXPECT_FALSE (allTags.contains (tag)) << "tag in two groups: " << tag;
            allTags.add (tag);
        }

        groups[groupName] = tags;
    }

    juce::StringArray usedTags;

    for (const auto& file : itemFiles ("Presets", ".vxprs"))
    {
        auto header = SafeXml::readFileHeader (file);
        ASSERT_NE (header, nullptr) << file.getFileName();
        const auto tagText = header->getStringAttribute ("tags");
        usedTags.addArray (splitTags (tagText));

        // Grouped tag texts must use the filter's own grouping.
        if (! tagText.containsChar (':'))
            continue;

        for (const auto& groupText : juce::StringArray::fromTokens (tagText, ";", {}))
        {
            const auto groupName = groupText.upToFirstOccurrenceOf (":", false, false);
            // count must be exactly 1, so a part naming a group the filter lacks stops this test
            // here.
            ASSERT_EQ (groups.count (groupName), 1u) << file.getFileName() << ": " << groupName;

            for (const auto& tag : juce::StringArray::fromTokens (groupText.fromFirstOccurrenceOf (":", false, false), "|", {}))
                EXPECT_TRUE (groups[groupName].contains (tag)) << file.getFileName() << ": " << groupName << ":" << tag;
        }
    }

    for (const auto& tag : allTags)
        EXPECT_TRUE (usedTags.contains (tag)) << "filter tag no preset carries: " << tag;
}

TEST (FactoryContent, StartupPresetEqualsTheDefaultState)
{
    auto manager = makeManager();
    auto state = SafeXml::parseBytes (VornaxelBinaryData::DefaultState_xml, (size_t) VornaxelBinaryData::DefaultState_xmlSize);
    ASSERT_NE (state, nullptr);
    auto* parametersState = state->getChildByName ("ParametersState");

    // The test is skipped, not failed, while the embedded default state holds no preset.
    if (parametersState == nullptr || parametersState->getChildByName ("Preset") == nullptr)
        GTEST_SKIP() << "the embedded default state holds no parameters yet";

    Preset expected;
    ASSERT_TRUE (expected.readFromXml (parametersState->getChildByName ("Preset"), manager.get(), false));
    Preset shipped;
    // The shipped file is found by the name stored in the default state, so renaming either one
    // breaks the match.
    ASSERT_TRUE (shipped.loadFromFile (factoryFolder ("Presets").getChildFile (expected.getName() + ".vxprs"), manager.get(), false))
        << expected.getName();

    // Entries are compared by position, so the shipped file must keep the same order of indices as
    // the default state, not just the same values.
    ASSERT_EQ (shipped.getNumEntries(), expected.getNumEntries());

    for (int i = 0; i < expected.getNumEntries(); ++i)
    {
        EXPECT_EQ (shipped.getEntry (i).index, expected.getEntry (i).index);
        EXPECT_EQ (shipped.getEntry (i).value, expected.getEntry (i).value) << manager->getParameterName (expected.getEntry (i).index);
    }

    EXPECT_EQ (shipped.getInfo().tags, expected.getInfo().tags);
}
