/*
 * Implements a content source over one folder's files of one extension, leaving the item format to
 * the subclass's virtual operations. Each name-based operation goes through getItemFile, which
 * asks for the listed record first and then findFileOnDisk, so the spelling of the record or of
 * the file on disk wins over the caller's. scan fills the item list from the folder once until it
 * is forced. createItem, overwriteItem and addItemFromFile add or refresh records directly.
 * Several refusals record an errno value through RegularFile::setLastFailure so that callers can
 * say why.
 */
#include "framework/content/DirectoryContent.h"

#include "framework/content/FileNames.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <cerrno>

namespace
{
    /** Records why nothing is written at a path that something already has, and fails. */
    bool refuseTakenPath (const juce::File& file)
    {
        // EISDIR when a folder holds the path, EEXIST for anything else, so a caller reporting the
        // last failure can tell the two apart.
        RegularFile::setLastFailure (file.isDirectory() ? EISDIR : EEXIST);
        return false;
    }
}

DirectoryContent::DirectoryContent (BasePlugin* ownerToUse, const juce::String& nameToUse, const juce::File& folderToUse,
                                    const juce::String& extensionToUse, int contentTypeToUse, bool readOnlyToUse,
                                    bool taggingEnabledToUse)
    : ContentSource (ownerToUse, nameToUse, contentTypeToUse, readOnlyToUse, taggingEnabledToUse),
      folder (folderToUse),
      extension (extensionToUse)
{
}

DirectoryContent::~DirectoryContent() = default;

int DirectoryContent::getKind() const               { return directoryKind; }
bool DirectoryContent::acceptsImports() const       { return true; }
// Empty by default, so clearModifiedMarks strips only the mark on the item's own name unless a
// subclass names a parameter.
juce::String DirectoryContent::getNameParameterName() const { return {}; }

juce::String DirectoryContent::getFileExtensions() const
{
    // The main extension comes first, then the extra ones: ".vxprs" with an extra ".xml" gives
    // ".vxprs;.xml".
    juce::StringArray all (extension);
    all.addArray (extraExtensions);
    return all.joinIntoString (";");
}

juce::String DirectoryContent::getNameRefusal (const juce::String& itemName) const
{
    // These are the same checks resolveChild applies, so a name accepted here resolves to a file
    // inside the folder.
    return FileNames::getRefusal (folder, itemName, extension);
}

//==============================================================================
bool DirectoryContent::isItemFile (const juce::File& file) const
{
    // An unfinished write the checked writer left behind is no item, whatever its name.
    return file.hasFileExtension (extension) && FileNames::isValidName (file.getFileNameWithoutExtension())
        && ! RegularFile::isTemporaryName (file.getFileName());
}

juce::File DirectoryContent::findFileOnDisk (const juce::String& exactName) const
{
    // An unusable name (the empty File) and an exact existing file are returned at once, without
    // listing the folder.
    const auto expected = FileNames::resolveChild (folder, exactName, extension);

    if (expected == juce::File() || expected.existsAsFile())
        return expected;

    // The extension may be stored in another letter case ("b.VXPRS"); the name never is.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();

        // hasFileExtension in isItemFile ignores the case of the extension, while the stem must
        // match exactly.
        if (isItemFile (file) && file.getFileNameWithoutExtension() == exactName)
            return file;
    }

    // When nothing matches, the expected path is returned, so callers can test whether it exists
    // or create the item there.
    return expected;
}

juce::File DirectoryContent::getItemFile (const juce::String& itemName) const
{
    const auto* record = findRecord (itemName);
    // For example, asking for "bass" when the record is listed as "Bass" looks for "Bass.vxprs" on
    // disk.
    return findFileOnDisk (record != nullptr ? record->name : itemName);
}

//==============================================================================
void DirectoryContent::scan (bool force)
{
    // Forcing only clears the flag, so the folder is read again below.
    if (force)
        scanned = false;

    if (scanned)
        return;

    std::vector<ContentItem> records;

    // A missing folder gives an empty list rather than a failure, and the source still counts as
    // scanned.
    if (folder.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (isItemFile (entry.getFile()))
                records.push_back (createItemRecord (entry.getFile()));

    // The list is replaced in one call instead of being emptied and filled entry by entry.
    items.assign (records);
    scanned = true;
}

bool DirectoryContent::loadItem (ContentItem* item)
{
    if (item == nullptr)
        return false;

    const auto file = getItemFile (item->name);
    // loadItemFile is only handed a file that exists.
    return file.existsAsFile() && loadItemFile (file);
}

bool DirectoryContent::loadFromText (const juce::String& text)
{
    return loadItemText (text);
}

bool DirectoryContent::writeItemTags (const juce::String& itemName, const juce::StringArray& tags)
{
    // The author and description writers below follow the same pattern: resolve the file through
    // its record, then let the subclass rewrite it.
    const auto file = getItemFile (itemName);
    return file.existsAsFile() && rewriteItemTags (file, tags);
}

bool DirectoryContent::writeItemAuthor (const juce::String& itemName, const juce::String& author)
{
    const auto file = getItemFile (itemName);
    return file.existsAsFile() && rewriteItemAuthor (file, author);
}

bool DirectoryContent::writeItemDesc (const juce::String& itemName, const juce::String& desc)
{
    const auto file = getItemFile (itemName);
    return file.existsAsFile() && rewriteItemDesc (file, desc);
}

bool DirectoryContent::renameItem (const juce::String& oldName, const juce::String& newName)
{
    // A refusal of the name leaves no reason of the file system, nor one of an earlier call.
    RegularFile::setLastFailure (0);

    // The names are compared exactly, so a change of letter case alone ("bass" to "Bass") gets
    // past this check.
    if (readOnly || oldName == newName || ! FileNames::isValidName (newName))
        return false;

    // The record is kept so that the collision check below can ignore the item itself on a
    // case-only rename.
    const auto* record = findRecord (oldName);
    const auto oldFile = getItemFile (oldName);

    if (! oldFile.existsAsFile())
    {
        RegularFile::setLastFailure (ENOENT);
        return false;
    }

    // Another item may already answer to the new name ignoring case; two such items could not be
    // told apart by name any more.
    if (const auto* other = findRecord (newName); other != nullptr && other != record)
        return false;

    const auto newFile = FileNames::resolveChild (folder, newName, extension);

    // This refuses a name that is too long in bytes for this folder; the last failure stays 0, as
    // set above.
    if (newFile == juce::File())
        return false;

    // Also for a change of letter case only: on a case-sensitive file system the target may be
    // another item's file, which a move would destroy.
    if (newFile.exists() && newFile != oldFile)
        return refuseTakenPath (newFile);

    return RegularFile::renameWithoutReplacing (oldFile, newFile);
}

bool DirectoryContent::deleteItem (ContentItem* item)
{
    if (readOnly || item == nullptr)
        return false;

    const auto file = getItemFile (item->name);

    if (file == juce::File())
        return false;

    // Success is judged by whether the path still exists afterwards. The item list is left
    // unchanged here.
    file.deleteFile();
    return ! file.exists();
}

bool DirectoryContent::createItem (const juce::String& itemName)
{
    if (readOnly)
        return false;

    const auto file = FileNames::resolveChild (folder, itemName, extension);

    if (file == juce::File())
        return false;

    if (file.exists())
        return refuseTakenPath (file);

    // The exact path may be free while a file with a differently cased extension holds the name,
    // so that is refused as well.
    if (const auto onDisk = findFileOnDisk (itemName); onDisk.exists())
        return refuseTakenPath (onDisk);

    // The folder is made only after the name has passed, so a refused name leaves no empty folder.
    // A failed write leaves the list unchanged.
    if (! FileNames::ensureFolder (folder) || ! writeCurrentState (file))
        return false;

    items.add (createItemRecord (file));
    return true;
}

bool DirectoryContent::overwriteItem (const juce::String& itemName)
{
    if (readOnly)
        return false;

    auto file = getItemFile (itemName);

    if (! file.existsAsFile())
    {
        // EISDIR when a folder sits at the path, otherwise ENOENT.
        RegularFile::setLastFailure (file.isDirectory() ? EISDIR : ENOENT);
        return false;
    }

    // The content is written first and the spelling changed afterwards, so a failed move still
    // leaves the new state saved.
    if (! writeCurrentState (file))
        return false;

    // Saving "bass" over "Bass" gives the item the new spelling, as it would a new item.
    if (file.getFileNameWithoutExtension() != itemName && file.getFileNameWithoutExtension().equalsIgnoreCase (itemName))
    {
        const auto renamed = FileNames::resolveChild (folder, itemName, extension);

        // With "Bass.vxprs" on disk and the name "bass", the state goes into Bass.vxprs and is
        // then moved to bass.vxprs if that path is free. Where the file system ignores case, the
        // new path already exists, so the old spelling stays.
        if (renamed != juce::File() && ! renamed.exists() && file.moveFileTo (renamed))
            file = renamed;
    }

    // The lookup and the replacement of the record happen under the list's lock.
    const juce::ScopedLock sl (items.getLock());

    // An unlisted item still gets its file written, but no record changes.
    if (auto* record = findRecord (itemName))
        *record = createItemRecord (file);

    return true;
}

bool DirectoryContent::addItemFromFile (const juce::File& source, const juce::String& itemName)
{
    if (readOnly)
        return false;

    const auto destination = FileNames::resolveChild (folder, itemName, extension);

    // A link could lead anywhere: only the regular file itself is taken.
    if (destination == juce::File() || source.isSymbolicLink() || ! RegularFile::isRegular (source)
        || source.getSize() > maxImportBytes || isNameTaken (itemName))
        return false;

    // The folder is made only once every check has passed.
    if (! FileNames::ensureFolder (folder))
        return false;

    auto record = importItemFile (source, destination);

    // An empty result from the subclass means nothing was imported and nothing is listed.
    if (! record.has_value())
        return false;

    items.add (*record);
    return true;
}

bool DirectoryContent::isNameTaken (const juce::String& itemName) const
{
    if (ContentSource::isNameTaken (itemName))
        return true;

    // This catches a folder, or a file not listed yet, under the exact spelling.
    const auto file = FileNames::resolveChild (folder, itemName, extension);
    return file != juce::File() && file.exists();
}

bool DirectoryContent::rewriteItem (const juce::String& itemName)
{
    if (readOnly)
        return false;

    const auto file = getItemFile (itemName);
    // Links and anything other than a regular file are refused. Without an override,
    // rewriteItemFile makes every rewrite fail.
    return ! file.isSymbolicLink() && RegularFile::isRegular (file) && rewriteItemFile (file);
}

bool DirectoryContent::rewriteItemFile (const juce::File&)
{
    return false;
}

juce::String DirectoryContent::readItemText (const juce::String& itemName)
{
    juce::MemoryBlock bytes;

    // The read is capped at SafeXml::defaultMaxBytes. Any failure gives empty text, the same as an
    // empty item.
    if (! RegularFile::read (getItemFile (itemName), bytes, SafeXml::defaultMaxBytes))
        return {};

    return SafeXml::decodeText (bytes.getData(), bytes.getSize());
}

juce::File DirectoryContent::exportItem (const juce::String& itemName, const juce::File& destination)
{
    // Items are exported into a subfolder named after the source. For example, source "User" with
    // destination "/tmp/out" gives "/tmp/out/User/Bass.vxprs".
    const auto targetFolder = FileNames::resolveChild (destination, name);

    if (targetFolder == juce::File() || ! FileNames::ensureFolder (targetFolder))
        return {};

    const auto itemFile = getItemFile (itemName);
    // The stem of the file on disk is used, so the copy keeps the file's spelling.
    const auto target = FileNames::resolveChild (targetFolder, itemFile.getFileNameWithoutExtension(), extension);

    if (target == juce::File() || itemFile == juce::File())
        return {};

    // Copying a file onto itself is skipped and reported as done.
    if (target == itemFile)
        return target;

    // The copy keeps the item's permission bits: a private preset stays private.
    return RegularFile::copy (itemFile, target) ? target : juce::File();
}

juce::String DirectoryContent::getCurrentStateText()
{
    return createCurrentStateText();
}

bool DirectoryContent::clearModifiedMarks (const juce::String& itemName)
{
    const auto file = getItemFile (itemName);

    if (readOnly || ! file.existsAsFile())
        return false;

    // The whole file is parsed, edited in memory and written back.
    auto xml = SafeXml::readFile (file);

    if (xml == nullptr)
        return false;

    const auto dropMark = [] (juce::XmlElement& element, const char* attribute)
    {
        const auto value = element.getStringAttribute (attribute);

        // Only one leading mark is dropped: "*Bass" becomes "Bass", and "**Bass" becomes "*Bass".
        if (value.startsWithChar ('*'))
            element.setAttribute (attribute, value.substring (1));
    };

    // Only the leading mark of the item's own name and of its name parameter's value: other
    // values may really start with "*".
    dropMark (*xml, "name");

    // Groups count as parameters whenever their tag is "Parameters" in any letter case.
    if (const auto parameterName = getNameParameterName(); parameterName.isNotEmpty())
        for (auto* group : xml->getChildIterator())
            if (group->hasTagName ("Parameters") || group->getTagName().equalsIgnoreCase ("Parameters"))
                for (auto* parameter : group->getChildIterator())
                    if (parameter->getStringAttribute ("name") == parameterName)
                        dropMark (*parameter, "value");

    // The file is written even when no mark was found.
    return SafeXml::writeFile (*xml, file);
}
