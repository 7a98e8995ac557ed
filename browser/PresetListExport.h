#pragma once

#include "framework/content/ContentItem.h"
#include "framework/content/FilterDesign.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ExpansionContent;

/** The list of an expansion's items with their tags sorted into the columns of the tag groups,
    as ";"-separated text. */
namespace PresetListText
{
    /** A header line (";" then the group names), then per item its name and one column per group
        holding the item's tags of that group in the group's order, joined with ", ", or "-".
        Lines end with "\r\n" except the last. A field holding ";", a double quote or a line break
        is quoted, its quotes doubled, so no name or tag can shift the columns. */
    [[nodiscard]] juce::String create (const juce::Array<ContentItem*>& items, const FilterDesign& design);

    [[nodiscard]] juce::String quoteField (const juce::String& field);

    /** "<source name> - List of Presets.csv" in the folder; a name unfit for a file name gives
        "List of Presets.csv". */
    [[nodiscard]] juce::File suggestFile (const juce::String& sourceName, const juce::File& folder);
}

/**
    Exports an expansion's list of presets to a file the user picks. The save dialog is
    asynchronous and owned here: destroying the exporter closes it and nothing is written.
    Message thread only.
*/
class PresetListExporter
{
public:
    /** Asks for the file to write, starting from the suggestion, and later calls back with the
        chosen file, or with an empty File when the user cancelled. */
    using FileAsker = std::function<void (const juce::File& suggested, std::function<void (const juce::File&)> answer)>;

    /** Asks with a save dialog starting in the user's desktop folder, else the home folder. */
    PresetListExporter();
    /** Asks through the given function (tests answer without a dialog). */
    explicit PresetListExporter (FileAsker asker);
    ~PresetListExporter();

    /** Takes the list now, asks for the file and writes the list there. A failed write leaves any
        existing file unchanged. */
    void exportPresetList (ExpansionContent& source, const FilterDesign& design);

    /** Called after the file was written (true) or could not be (false); not on cancel. */
    std::function<void (const juce::File&, bool written)> onFinished;

    /** The desktop folder when there is one, else the home folder. */
    [[nodiscard]] static juce::File getStartFolder();

private:
    void askWithDialog (const juce::File& suggested, std::function<void (const juce::File&)> answer);

    FileAsker asker;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetListExporter)
    JUCE_DECLARE_NON_COPYABLE (PresetListExporter)
};
