/*
 * Turns an expansion's items into ";"-separated text with one column per tag group, and writes
 * that text to a file the user picks. The text and the suggested file name are worked out before
 * anything is asked. The file is then asked for through the injected FileAsker, or else through an
 * asynchronous save dialog that the exporter owns. The answer callback holds only a weak reference
 * to the exporter. An empty file or a destroyed exporter ends the export; otherwise the text is
 * written with RegularFile::replace and onFinished reports the outcome.
 */
#include "browser/PresetListExport.h"

#include "framework/content/ExpansionContent.h"
#include "framework/content/FileNames.h"
#include "framework/core/RegularFile.h"
#include "gui/SaveDialog.h"

namespace PresetListText
{
juce::String quoteField (const juce::String& field)
{
    // A field without ";", a double quote, CR or LF is returned as it stands; for example a"b
    // becomes "a""b" with the outer quotes added.
    if (! field.containsAnyOf (";\"\r\n"))
        return field;

    return "\"" + field.replace ("\"", "\"\"") + "\"";
}

juce::String create (const juce::Array<ContentItem*>& items, const FilterDesign& design)
{
    // With no groups every line is the name followed by ";", the header ";" alone.
    const auto joinLine = [] (const juce::String& first, const juce::StringArray& columns)
    {
        juce::StringArray fields;

        for (const auto& column : columns)
            fields.add (quoteField (column));

        // The name comes first and the group columns follow it, each field quoted as needed.
        return quoteField (first) + ";" + fields.joinIntoString (";");
    };

    juce::StringArray lines { joinLine ({}, design.getGroupNames()) };

    for (const auto* item : items)
    {
        // Each item works on its own copy of the design, so narrowing it to the item's tags never
        // changes the shared design or the next item's columns.
        auto itemDesign = design;
        itemDesign.retainTags (item->info.tags, false);

        juce::StringArray columns;

        for (const auto& group : itemDesign.groups)
            columns.add (group.tags.isEmpty() ? juce::String ("-") : group.tags.joinIntoString (", "));

        lines.add (joinLine (item->name, columns));
    }

    // Lines are separated by CRLF, with no line break after the last one.
    return lines.joinIntoString ("\r\n");
}

juce::File suggestFile (const juce::String& sourceName, const juce::File& folder)
{
    const auto named = FileNames::resolveChild (folder, sourceName + " - List of Presets", ".csv");
    // An empty File from resolveChild means the source name could not serve as a file name, so the
    // generic name is used instead.
    return named != juce::File() ? named : folder.getChildFile ("List of Presets.csv");
}
}

//==============================================================================
PresetListExporter::PresetListExporter()
    : PresetListExporter (FileAsker())
{
}

PresetListExporter::PresetListExporter (FileAsker fileAsker)
    : asker (std::move (fileAsker))
{
}

PresetListExporter::~PresetListExporter() = default;

juce::File PresetListExporter::getStartFolder()
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    return desktop.isDirectory() ? desktop : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void PresetListExporter::exportPresetList (ExpansionContent& source, const FilterDesign& design)
{
    // The list is taken now: the source may change or go away while the dialog is open.
    const auto text = PresetListText::create (source.getAllItems(), design);
    const auto suggested = PresetListText::suggestFile (source.name, getStartFolder());

    auto answer = [weakThis = juce::WeakReference<PresetListExporter> (this), text] (const juce::File& file)
    {
        // An empty File is a cancel; nothing is written and onFinished is not called. Nothing is
        // written either once the exporter has been destroyed.
        if (weakThis == nullptr || file == juce::File())
            return;

        const auto written = RegularFile::replace (file, text);

        // The exporter is checked again before onFinished is called.
        if (weakThis != nullptr && weakThis->onFinished)
            weakThis->onFinished (file, written);
    };

    // An injected asker takes the place of the dialog.
    if (asker)
        asker (suggested, std::move (answer));
    else
        askWithDialog (suggested, std::move (answer));
}

void PresetListExporter::askWithDialog (const juce::File& suggested, std::function<void (const juce::File&)> answer)
{
    // A second export replaces a dialog still open; the old one's answer is dropped with it.
    chooser = std::make_unique<juce::FileChooser> ("Save Expansion List of Presets in CSV", suggested, "*.csv");

    // The list is written under the name chosen, so the dialog's own question asks about it.
    SaveDialog::launch (*chooser, SaveDialog::OverwriteQuestion::byDialog,
                        [weakThis = juce::WeakReference<PresetListExporter> (this), answer = std::move (answer)] (const juce::FileChooser& fc)
    {
        // If the exporter was destroyed before the dialog answered, the answer is dropped and
        // nothing is written.
        if (weakThis != nullptr)
            answer (fc.getResult());
    });
}
