/*
 * Adapts preset files to the directory source. Each read or write makes a fresh Preset through
 * createPreset, loads or saves it through the plug-in's parameter manager, and hands the result to
 * the plug-in by content type. A record takes the file's name, but its origin is built from the
 * name stored in the preset. The tag, author and description edits share rewriteInfo: it refuses
 * read-only sources, saves the file, and updates the plug-in's current information only when the
 * origins match.
 */
#include "framework/content/PresetsDirectoryContent.h"

#include "framework/core/BasePlugin.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/Preset.h"

PresetsDirectoryContent::PresetsDirectoryContent (BasePlugin& ownerToUse, const juce::String& nameToUse,
                                                  const juce::File& folderToUse, const juce::String& extensionToUse,
                                                  int contentTypeToUse, bool readOnlyToUse, bool taggingEnabledToUse)
    : DirectoryContent (&ownerToUse, nameToUse, folderToUse, extensionToUse, contentTypeToUse, readOnlyToUse,
                        taggingEnabledToUse),
      plugin (ownerToUse),
      folderName (folderToUse.getFileName())
{
}

juce::String PresetsDirectoryContent::makeOrigin (const juce::String& itemName) const
{
    // Folder "User" and item "Warm" give "dir/User/Warm".
    return "dir/" + folderName + "/" + itemName;
}

std::unique_ptr<Preset> PresetsDirectoryContent::createPreset() const
{
    return std::make_unique<Preset>();
}

ParameterManager* PresetsDirectoryContent::getManager() const
{
    return &plugin.getParameterManager();
}

juce::String PresetsDirectoryContent::getNameParameterName() const
{
    return getManager()->getParameterName (plugin.getContentTypeInfo (contentType).nameParameter);
}

ContentItem PresetsDirectoryContent::createItemRecord (const juce::File& file)
{
    auto preset = createPreset();
    // An unreadable file still gets a record, named after the file, with empty information.
    (void) preset->loadFromFile (file, getManager(), true);

    ContentItem record;
    record.source = this;
    record.name = file.getFileNameWithoutExtension();
    record.info = preset->getInfo();
    // The origin uses the name stored inside the preset, which can differ from the file name that
    // record.name takes.
    record.info.origin = makeOrigin (preset->getName());
    return record;
}

juce::String PresetsDirectoryContent::createCurrentStateText()
{
    auto preset = createPreset();
    plugin.capturePreset (preset.get(), contentType);
    // This captures the state the same way as writeCurrentState, but returns it as text instead of
    // saving a file.
    return SafeXml::toText (*preset->createXml (getManager(), false));
}

bool PresetsDirectoryContent::writeCurrentState (const juce::File& file)
{
    auto preset = createPreset();
    plugin.capturePreset (preset.get(), contentType);
    return preset->saveToFile (file, getManager());
}

std::optional<ContentItem> PresetsDirectoryContent::importItemFile (const juce::File& source,
                                                                    const juce::File& destination)
{
    auto preset = createPreset();

    if (! preset->loadFromFile (source, getManager(), false))
        return std::nullopt;

    // The content type's version is stamped on only when one is set; otherwise the preset keeps
    // its own version.
    if (const auto& version = plugin.getContentTypeInfo (contentType).version; version.isNotEmpty())
        preset->setVersion (version);

    if (! preset->saveToFile (destination, getManager()))
        return std::nullopt;

    ContentItem record;
    record.source = this;
    // The record is named after the destination file and gets no origin here.
    record.name = destination.getFileNameWithoutExtension();
    record.info = preset->getInfo();
    return record;
}

bool PresetsDirectoryContent::loadItemFile (const juce::File& file)
{
    auto preset = createPreset();

    if (! preset->loadFromFile (file, getManager(), false))
        return false;

    // The origin is set before selection, so the plug-in receives it together with the preset.
    preset->getInfo().origin = makeOrigin (preset->getName());
    plugin.selectContentItem (preset.get(), contentType, true);
    return true;
}

bool PresetsDirectoryContent::loadItemText (const juce::String& text)
{
    auto preset = createPreset();

    if (! preset->readFromXmlText (text, getManager(), false))
        return false;

    // A text load wraps the load in the begin and end of a content change, where loadItemFile
    // selects the item instead.
    plugin.beginContentChange (contentType);
    plugin.loadContentItem (preset.get(), contentType);
    plugin.endContentChange (preset.get(), contentType, true);
    return true;
}

bool PresetsDirectoryContent::rewriteItemFile (const juce::File& file)
{
    auto preset = createPreset();

    if (readOnly || ! preset->loadFromFile (file, getManager(), false))
        return false;

    // Read through today's parameter table (unknown names dropped), stamped with today's
    // version, and without the modified mark on the name.
    const auto& typeInfo = plugin.getContentTypeInfo (contentType);

    if (typeInfo.version.isNotEmpty())
        preset->setVersion (typeInfo.version);

    const auto entries = preset->getEntries();
    // The entries are copied out before clear so that they can be added back one at a time.
    preset->clear();

    // A name value such as "*Warm" is written back as "Warm". Every other entry, and a name
    // without the mark, keeps its value.
    for (const auto& entry : entries)
        preset->addEntry (entry.index, entry.index == typeInfo.nameParameter && entry.value.startsWithChar ('*')
                                           ? entry.value.substring (1) : entry.value);

    return preset->saveToFile (file, getManager());
}

bool PresetsDirectoryContent::rewriteInfo (const juce::File& file, const std::function<void (ContentItemInfo&)>& edit)
{
    auto preset = createPreset();

    if (readOnly || ! preset->loadFromFile (file, getManager(), false))
        return false;

    edit (preset->getInfo());

    // Nothing follows an edit the file could not take: the browser keeps showing what is stored.
    if (! preset->saveToFile (file, getManager()))
    {
        saveFailed (file, RegularFile::describeLastFailure());
        return false;
    }

    // Only the current item's information follows the edit: another item's would otherwise be
    // written into every later capture of the current one.
    if (plugin.getCurrentItemInfo (contentType).origin == makeOrigin (preset->getName()))
    {
        auto info = preset->getInfo();
        // The origin is set again so that the current information keeps pointing at this item.
        info.origin = makeOrigin (preset->getName());
        plugin.setCurrentItemInfo (contentType, info);
    }

    return true;
}

bool PresetsDirectoryContent::rewriteItemTags (const juce::File& file, const juce::StringArray& tags)
{
    // Each edit replaces the whole field: the tags become the given list and are not merged with
    // the old ones.
    return rewriteInfo (file, [&tags] (ContentItemInfo& info) { info.tags = tags; });
}

bool PresetsDirectoryContent::rewriteItemAuthor (const juce::File& file, const juce::String& author)
{
    return rewriteInfo (file, [&author] (ContentItemInfo& info) { info.author = author; });
}

bool PresetsDirectoryContent::rewriteItemDesc (const juce::File& file, const juce::String& desc)
{
    return rewriteInfo (file, [&desc] (ContentItemInfo& info) { info.desc = desc; });
}
