#pragma once

#include "framework/content/ContentSource.h"
#include "framework/content/SamplesContent.h"
#include "framework/core/DeferredUpdater.h"

#include <functional>
#include <map>
#include <memory>

namespace juce { class FileChooser; }

/**
    Any folder of the computer as a content source of one type: the files of the tree with the
    given extensions, walked one folder at a time while the source is selected, with descriptions
    and authors kept in side files beside the usual tags, favourites and pins. A picked file goes
    to the plug-in's sample loading.

    Every item name is a path relative to the root with "/" separators. A name or folder that
    comes from a file or a saved state is resolved and used only when it lies inside the root;
    symbolic links inside the tree are followed, each real folder once.

    Threads: message thread only.
*/
class UserPathContent : public ContentSource,
                        public SamplesContent
{
public:
    static constexpr const char* parentItemName = "[..]";
    static constexpr const char* remapItemText = "Remap";
    /** How deep the tree walk goes below the root. */
    static constexpr int maxFolderDepth = 64;

    //==============================================================================
    /**
        Item name -> text, kept in one side file. Writes save later on the message thread, several
        writes folding into one save.
    */
    class TextSideFile : private DeferredUpdater
    {
    public:
        TextSideFile (const char* rootTag, const char* textAttribute);
        ~TextSideFile() override;

        void setFile (const juce::File& newFile);
        [[nodiscard]] const juce::File& getFile() const noexcept  { return file; }

        /** Reads the file; with a non-empty list, keeps only the names it holds (exact). */
        void load (const juce::StringArray& itemNames);
        /** False when the path is empty, or names something that cannot be read (then kept as
            it is), or the write failed. In the last two cases the texts go back to what the last
            load or save left, and onSaveFailed is told. Entries are written in natural order of
            their names. */
        bool save();
        /** An empty text removes the name. The save follows later. */
        void write (const juce::String& itemName, const juce::String& text);
        /** Runs a pending save now. */
        void flush();
        /** Forgets a pending save. */
        void cancel() noexcept  { cancelPendingUpdate(); }

        [[nodiscard]] juce::String get (const juce::String& itemName) const;
        [[nodiscard]] juce::StringArray getNames() const;
        void removeUnlistedNames (const juce::StringArray& itemNames);

        /** A save failed and the texts went back (see save), with why in words for the user
            (empty when that is not known). */
        std::function<void (const juce::File& file, const juce::String& reason)> onSaveFailed;

    private:
        void handleDeferredUpdate() override  { save(); }
        bool undoChanges (const juce::String& reason);

        const char* const rootTag;
        const char* const textAttribute;
        juce::File file;
        std::map<juce::String, juce::String> entries;
        // What the file held at the last load or save: a save that fails goes back to it.
        std::map<juce::String, juce::String> storedEntries;
    };

    struct UserDesc final : TextSideFile    { UserDesc() : TextSideFile (descTag, "desc") {} };
    struct UserAuthor final : TextSideFile  { UserAuthor() : TextSideFile (authorTag, "author") {} };

    /** Shows a folder chooser and calls back with the chosen folder, or the empty File when the
        user cancelled. Must not block: plug-ins run without modal loops. */
    using FolderChooser = std::function<void (std::function<void (const juce::File&)> onChosen)>;

    //==============================================================================
    UserPathContent (BasePlugin* owner, const juce::String& uuid, int contentType,
                     const juce::File& folder, const juce::StringArray& extensions);
    ~UserPathContent() override;

    [[nodiscard]] const juce::File& getRootFolder() const noexcept      { return rootFolder; }
    [[nodiscard]] const juce::File& getCurrentFolder() const noexcept   { return currentFolder; }
    [[nodiscard]] const juce::StringArray& getExtensions() const noexcept { return fileExtensions; }

    /** Shows the folder only when it lies inside the root; otherwise the root. */
    void setCurrentDirectory (const juce::File& folder);
    /** The "Remap" action: asks for a folder and re-points the source to it. */
    void remap();
    /** The remap's second half, once a folder was chosen. */
    void remapTo (const juce::File& chosen);
    /** Deletes the author, description, tag and favourites files; nothing is written after. */
    void deleteSideFiles();

    /** The item name of a file or folder inside the root ("/" separators); empty outside it. */
    [[nodiscard]] juce::String getRelativeItemName (const juce::File& file) const;
    /** The file an item name names, or the empty File when it would not lie inside the root. */
    [[nodiscard]] juce::File resolveItemName (const juce::String& itemName) const;
    /** The side file with that extension: the file of exactly that name inside the root when it
        exists, else the one named by the source in the type's settings folder. */
    [[nodiscard]] juce::File findSideFile (const juce::String& extension) const;

    [[nodiscard]] const UserDesc& getDescriptions() const noexcept  { return descriptions; }
    [[nodiscard]] const UserAuthor& getAuthors() const noexcept     { return authors; }

    /** Replaced by tests; defaults to the platform's asynchronous folder chooser. */
    FolderChooser chooseFolder;

    //==============================================================================
    juce::ValueTree getState() override;
    void setState (const juce::ValueTree& tree) override;
    int getKind() const override;
    bool canRenameItems() const override;
    bool canDeleteItems() const override;
    bool storesTagsInItems() const override;
    bool isRemovable() const override;
    bool acceptsImports() const override;
    juce::String getFileExtensions() const override;
    juce::String getDefaultItemDescription() const override;
    juce::String getDisplayName() const override;
    void selectionChanged() override;
    juce::StringArray getBuiltInTags() const override;
    juce::StringArray getItemNames() override;
    juce::String getRemoveQuestion() const override;
    void scan (bool force) override;
    bool loadItem (ContentItem* item) override;
    bool writeItemAuthor (const juce::String& itemName, const juce::String& author) override;
    bool writeItemDesc (const juce::String& itemName, const juce::String& desc) override;

    SampleReference getSampleReference (const juce::String& itemName) override;

private:
    void findSideFiles();
    void collectItemNames();
    [[nodiscard]] std::vector<ContentItem> listCurrentFolder();
    [[nodiscard]] std::vector<ContentItem> listAttributedNames();
    [[nodiscard]] ContentItem makeItem (const juce::String& itemName, bool isFolder);
    void launchFolderChooser (std::function<void (const juce::File&)> onChosen);
    /** A side file of texts could not be written: the items show the texts kept again. */
    void textsSaveFailed (const juce::File& file, const juce::String& reason);

    juce::File rootFolder;
    juce::File currentFolder;
    juce::String displayName;
    bool scanned = false;
    juce::Array<juce::File> currentListing;
    const juce::StringArray fileExtensions;
    juce::StringArray itemNames;
    UserAuthor authors;
    UserDesc descriptions;
    const juce::File settingsBase;
    std::unique_ptr<juce::FileChooser> folderChooser;
};
