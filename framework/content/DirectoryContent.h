#pragma once

#include "framework/content/ContentSource.h"

#include <optional>

/**
    A writable source over the files of one extension lying directly in one folder: each file is
    an item named after the file without its extension. Works on files and names only; the item
    format is left to the further virtual operations below.

    Item names compare ignoring case while the file system may not: an item's file is always
    resolved from its listed record, so "bass" reaches the file "Bass.vxprs". Every name that
    becomes a file name goes through FileNames first.
*/
class DirectoryContent : public ContentSource
{
public:
    DirectoryContent (BasePlugin* owner, const juce::String& name, const juce::File& folder,
                      const juce::String& extension, int contentType, bool readOnly, bool taggingEnabled);
    ~DirectoryContent() override;

    [[nodiscard]] const juce::File& getFolder() const noexcept       { return folder; }
    [[nodiscard]] const juce::String& getExtension() const noexcept  { return extension; }

    /** The file of the item listed under that name (an exact match first, then one ignoring
        case), else the file the name would have; the empty File for a name that cannot be a
        file name here. */
    [[nodiscard]] juce::File getItemFile (const juce::String& itemName) const;

    int getKind() const override;
    bool acceptsImports() const override;
    juce::String getFileExtensions() const override;
    juce::String getNameRefusal (const juce::String& itemName) const override;
    void scan (bool force) override;
    bool loadItem (ContentItem* item) override;
    bool loadFromText (const juce::String& text) override;
    bool writeItemTags (const juce::String& itemName, const juce::StringArray& tags) override;
    bool writeItemAuthor (const juce::String& itemName, const juce::String& author) override;
    bool writeItemDesc (const juce::String& itemName, const juce::String& desc) override;
    bool renameItem (const juce::String& oldName, const juce::String& newName) override;
    bool deleteItem (ContentItem* item) override;
    bool createItem (const juce::String& itemName) override;
    bool overwriteItem (const juce::String& itemName) override;
    bool addItemFromFile (const juce::File& file, const juce::String& itemName) override;
    /** Also when something in the folder (a folder, a file not listed yet) has the item's file
        name. */
    bool isNameTaken (const juce::String& itemName) const override;
    juce::String readItemText (const juce::String& itemName) override;
    juce::File exportItem (const juce::String& itemName, const juce::File& destination) override;
    juce::String getCurrentStateText() override;
    bool clearModifiedMarks (const juce::String& itemName) override;

    bool rewriteItem (const juce::String& itemName) override;

    /** Files to import larger than this are refused unread. */
    static constexpr juce::int64 maxImportBytes = 1024 * 1024;

    juce::StringArray extraExtensions;

protected:
    [[nodiscard]] virtual ContentItem createItemRecord (const juce::File& file) = 0;
    [[nodiscard]] virtual juce::String createCurrentStateText() = 0;
    [[nodiscard]] virtual bool writeCurrentState (const juce::File& file) = 0;
    [[nodiscard]] virtual std::optional<ContentItem> importItemFile (const juce::File& source,
                                                                     const juce::File& destination) = 0;
    [[nodiscard]] virtual bool loadItemFile (const juce::File& file) = 0;
    /** Reads the item file and writes it again in the current format; false, with the file left
        alone, when it cannot be read. Must not touch the plug-in: it runs on a job thread. */
    [[nodiscard]] virtual bool rewriteItemFile (const juce::File& file);
    [[nodiscard]] virtual bool loadItemText (const juce::String& text) = 0;
    [[nodiscard]] virtual bool rewriteItemTags (const juce::File& file, const juce::StringArray& tags) = 0;
    [[nodiscard]] virtual bool rewriteItemAuthor (const juce::File& file, const juce::String& author) = 0;
    [[nodiscard]] virtual bool rewriteItemDesc (const juce::File& file, const juce::String& desc) = 0;
    /** The name of the parameter whose value is the item's name inside an item file; empty when
        items hold none. */
    [[nodiscard]] virtual juce::String getNameParameterName() const;

private:
    [[nodiscard]] juce::File findFileOnDisk (const juce::String& itemName) const;
    [[nodiscard]] bool isItemFile (const juce::File& file) const;

    const juce::File folder;
    const juce::String extension;
    bool scanned = false;
};
