/*
 * Checks the built factory packages against their source folders and the plugin's parameter table.
 * Factory opens every .orvpkg in the package folder with the built-in key. For each package it
 * reads every preset and delay model entry into a Preset, counts the rows of that entry's
 * Parameters element, and keeps any .filter entry. The tests then compare these results with the
 * folders, the parameter ranges and the preset tags, and skip when there is nothing to check.
 */
#include "framework/content/FactoryPackageKey.h"
#include "framework/content/FilterDesign.h"
#include "framework/content/PackageArchive.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/Preset.h"

#include "VornaxelBinaryData.h"

#include <gtest/gtest.h>

#include <map>

// The factory packages the build made from resources/factory, checked with the key built in.
namespace
{
    const juce::File packageFolder { VORNAXEL_FACTORY_PACKAGE_DIR };
    const juce::File sourceFolder = juce::File (VORNAXEL_TEST_SOURCE_DIR).getChildFile ("resources").getChildFile ("factory");

    // Why the value text is outside what the parameter takes; empty when it is inside.
    juce::String rangeProblem (const Parameter& parameter, const juce::String& text)
    {
        if (const auto* f = dynamic_cast<const FloatParameter*> (&parameter))
        {
            // Text with any character other than digits, sign, point or exponent is refused before
            // parsing, so a trailing word is not silently ignored by getDoubleValue.
            if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
                return "not a number";

            const auto value = text.getDoubleValue();
            return value >= f->getMinimum() && value <= f->getMaximum() ? juce::String() : "outside the range";
        }

        if (const auto* e = dynamic_cast<const EnumParameter*> (&parameter))
            return e->getItems().contains (text) ? juce::String() : "not one of the items";

        if (const auto* i = dynamic_cast<const IntParameter*> (&parameter))
        {
            if (text.isEmpty() || ! text.containsOnly ("0123456789-"))
                return "not a whole number";

            const auto value = text.getIntValue();
            return value >= i->getMinimum() && value <= i->getMaximum() ? juce::String() : "outside the range";
        }

        if (dynamic_cast<const BoolParameter*> (&parameter) != nullptr)
        {
            // A clone is set from the text and read back, and the text counts only if it comes
            // back unchanged. The shared parameter itself is never modified.
            const auto copy = parameter.clone (parameter.getIndex(), parameter.getName());
            copy->setFromText (text, false);
            return copy->getText() == text ? juce::String() : "not a switch text";
        }

        // Other parameter types are not checked.
        return {};
    }

    struct FactoryItem
    {
        juce::String package, name;
        Preset preset;
    };

    struct Factory
    {
        Factory()
        {
            manager.loadParameterTable();

            for (const auto& file : packageFolder.findChildFiles (juce::File::findFiles, false, "*.orvpkg"))
            {
                PackageArchive archive (file, getFactoryPackageKey());
                // Recorded per file name even for rejected packages, so the first test can tell
                // "not built" apart from "rejected".
                usable.set (file.getFileName(), archive.isUsable());

                // For a rejected archive this loop does not run, because it reports zero entries.
                for (int i = 0; i < archive.getNumEntries(); ++i)
                {
                    const auto entryName = archive.getEntryName (i);

                    if (! entryName.endsWith (".vxprs") && ! entryName.endsWith (".vxdmprs"))
                        continue;

                    // A null stream means an entry that is listed but cannot be opened, for
                    // example one over the size cap. It is collected for one report instead of
                    // failing here.
                    const auto stream = archive.openEntry (i);

                    if (stream == nullptr)
                    {
                        unreadable.add (entryName);
                        continue;
                    }

                    juce::MemoryBlock bytes;
                    EXPECT_TRUE (SafeXml::readBytes (*stream, bytes));
                    const auto text = SafeXml::decodeText (bytes.getData(), bytes.getSize());

                    FactoryItem item { file.getFileName(), entryName, {} };
                    // A failed read is reported for this entry, but the item is still kept.
                    EXPECT_TRUE (item.preset.readFromXmlText (text, &manager, false)) << entryName;

                    // The raw row count lets a test compare it with the number of entries the
                    // preset kept; a row naming no parameter makes the two differ.
                    if (const auto xml = SafeXml::parseText (text))
                        if (const auto* parameters = xml->getChildByName ("Parameters"))
                            paramRows.set (entryName, parameters->getNumChildElements());

                    items.push_back (std::move (item));
                }

                if (const auto filterStream = archive.openEntry (".filter"))
                    filters[file.getFileName()] = FilterDesign::fromXmlText (filterStream->readEntireStreamAsString());
            }
        }

        ParameterManager manager { VornaxelBinaryData::PluginParameters_xml, VornaxelBinaryData::PluginParameters_xmlSize };
        juce::HashMap<juce::String, bool> usable;
        juce::HashMap<juce::String, int> paramRows;
        std::map<juce::String, FilterDesign> filters;
        juce::StringArray unreadable;
        std::vector<FactoryItem> items;
    };
}

TEST (PackageFactory, EveryFolderIsPackedSignedAndReadable)
{
    const auto folders = sourceFolder.findChildFiles (juce::File::findDirectories, false);

    if (folders.isEmpty())
        GTEST_SKIP() << "no factory content in " << sourceFolder.getFullPathName();

    Factory factory;

    for (const auto& folder : folders)
    {
        const auto name = folder.getFileName() + ".orvpkg";
        SCOPED_TRACE (name);
        ASSERT_TRUE (factory.usable.contains (name)) << "not built";
        EXPECT_TRUE (factory.usable[name]) << "rejected by the built-in key";

        PackageArchive archive (packageFolder.getChildFile (name), getFactoryPackageKey());
        EXPECT_EQ (archive.getDescription().product, "Vornaxel");
        // The one extra entry is the description, which has no file in the source folder.
        EXPECT_EQ (archive.getNumEntries(), folder.getNumberOfChildFiles (juce::File::findFiles) + 1);
    }

    EXPECT_TRUE (factory.unreadable.isEmpty()) << factory.unreadable.joinIntoString (", ");
}

TEST (PackageFactory, EveryValueOfEveryItemLiesInItsParametersRange)
{
    if (! packageFolder.getChildFile ("Presets.orvpkg").existsAsFile())
        GTEST_SKIP() << "no factory packages built";

    Factory factory;
    ASSERT_FALSE (factory.items.empty());
    juce::StringArray delayModels;

    // Delay model names are the .vxdmprs entry names without their extension.
    for (const auto& item : factory.items)
        if (item.name.endsWith (".vxdmprs"))
            delayModels.add (item.name.upToLastOccurrenceOf (".", false, false));

    const auto delayModelIndex = factory.manager.getParameterIndex ("Delay Model");

    for (const auto& item : factory.items)
    {
        SCOPED_TRACE ((item.package + ": " + item.name).toStdString());
        EXPECT_GT (item.preset.getNumEntries(), 0);
        EXPECT_EQ (item.preset.getNumEntries(), factory.paramRows[item.name]) << "a row names no parameter";

        for (const auto& entry : item.preset.getEntries())
        {
            const auto* parameter = factory.manager.getParameter (entry.index);
            ASSERT_NE (parameter, nullptr);
            EXPECT_EQ (rangeProblem (*parameter, entry.value), juce::String())
                << parameter->getName() << " = \"" << entry.value << "\"";

            // Only .vxprs presets are checked against the list of delay models.
            if (entry.index == delayModelIndex && item.name.endsWith (".vxprs"))
            {
                EXPECT_TRUE (delayModels.contains (entry.value)) << "unknown delay model " << entry.value;
            }
        }
    }
}

TEST (PackageFactory, TheFactoryFilterMatchesThePresetTags)
{
    if (! packageFolder.getChildFile ("Presets.orvpkg").existsAsFile())
        GTEST_SKIP() << "no factory packages built";

    Factory factory;
    // filters only holds packages that had a .filter entry, so Presets.orvpkg must carry one.
    ASSERT_EQ (factory.filters.count ("Presets.orvpkg"), 1u);
    const auto& filter = factory.filters["Presets.orvpkg"];
    ASSERT_FALSE (filter.groups.isEmpty());

    juce::StringArray grouped, used;

    // Every preset must carry at least one tag from the filter's groups, and every grouped tag
    // must be used by at least one preset.
    for (const auto& group : filter.groups)
        grouped.addArray (group.tags);

    for (const auto& item : factory.items)
    {
        if (item.package != "Presets.orvpkg")
            continue;

        const auto& tags = item.preset.getInfo().tags;
        used.addArray (tags);
        EXPECT_TRUE (containsAnyOf (grouped, tags)) << item.name << " carries no tag of the filter";
    }

    for (const auto& tag : grouped)
        EXPECT_TRUE (used.contains (tag)) << "no preset carries the filter's tag \"" << tag << "\"";
}
