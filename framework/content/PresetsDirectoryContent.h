#pragma once

#include "framework/content/DirectoryContent.h"

#include <memory>

class ParameterManager;
class Preset;

/**
    A directory source whose items are preset files. Loads go through the plug-in's content-change
    sequence; a file that cannot be read loads nothing and answers false.
*/
class PresetsDirectoryContent : public DirectoryContent
{
public:
    PresetsDirectoryContent (BasePlugin& owner, const juce::String& name, const juce::File& folder,
                             const juce::String& extension, int contentType, bool readOnly, bool taggingEnabled);

    /** The folder's own name, used in item origins. */
    [[nodiscard]] const juce::String& getFolderName() const noexcept   { return folderName; }

    /** The origin text of an item of this source: "dir/" + folder name + "/" + item name. */
    [[nodiscard]] juce::String makeOrigin (const juce::String& itemName) const;

protected:
    /** A product whose items are a Preset subclass makes them here. */
    [[nodiscard]] virtual std::unique_ptr<Preset> createPreset() const;

    ContentItem createItemRecord (const juce::File& file) override;
    juce::String createCurrentStateText() override;
    bool writeCurrentState (const juce::File& file) override;
    std::optional<ContentItem> importItemFile (const juce::File& source, const juce::File& destination) override;
    bool loadItemFile (const juce::File& file) override;
    bool loadItemText (const juce::String& text) override;
    bool rewriteItemFile (const juce::File& file) override;
    bool rewriteItemTags (const juce::File& file, const juce::StringArray& tags) override;
    bool rewriteItemAuthor (const juce::File& file, const juce::String& author) override;
    bool rewriteItemDesc (const juce::File& file, const juce::String& desc) override;
    juce::String getNameParameterName() const override;

private:
    [[nodiscard]] ParameterManager* getManager() const;
    [[nodiscard]] bool rewriteInfo (const juce::File& file, const std::function<void (ContentItemInfo&)>& edit);

    BasePlugin& plugin;
    const juce::String folderName;
};
