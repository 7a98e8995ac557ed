#pragma once

#include "browser/ContentItemKey.h"
#include "gui/windows/InputTextWindow.h"
#include "gui/windows/ProgressAlert.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class BasePlugin;
class ContentSource;
class ItemInfo;
class ResultsList;

/**
    What the content browser does that changes content: saving the plug-in's state as an item of
    the user source (name prompt, overwrite question), importing files dropped on the result list
    (an alert names a file the source could not write, and why),
    deleting the confirmed items and rewriting every item of a source. The three last run as jobs
    behind a progress alert; while one runs the content type is marked busy, and the browser
    ignores its sources' callbacks and refuses to remove a source.

    A base of the browser, which must be a juce::Component (alerts show over it) and answers the
    hooks below. Jobs never take the message-manager lock for source work: the items to delete are
    taken on the message thread before the job starts, sources are changed under their item-list
    lock, and the rewrite works file to file without touching the plug-in.

    Message thread only, except the jobs' work, which touches nothing but the sources and the
    job's own inputs (and, under the message-manager lock, the other-kind drop hook). Deleting the
    browser stops a running job and waits for it; the job's completion then never runs.
*/
class ContentBrowserActions : public Orv::AlertWindow::Caller
{
public:
    ContentBrowserActions (BasePlugin& plugin, int contentKind);
    ~ContentBrowserActions() override;

    //==============================================================================
    /** Opens the save prompt with the name (a leading "*", the modified mark, dropped). */
    void askSaveName (const juce::String& name);
    /** Saves the current state as the user source's item; an alert says when that failed. */
    bool saveToUserSource (const juce::String& name);
    /** The alert for a user change (tags, favourites) that a file could not take, with why
        (empty when that is not known). */
    void showSaveFailure (const juce::File& file, const juce::String& reason);
    /** The note for a file that was written after its old version, which could not be backed
        up, was kept aside under another name. */
    void showOldFileKeptAside (const juce::File& file, const juce::File& keptAs);
    /** The alert for changes a file holding no usable data is kept from taking. */
    void showUnusableFileKept (const juce::File& file);

    [[nodiscard]] bool isInterestedInDroppedFiles (const juce::StringArray& files);
    virtual bool filesDropped (const juce::StringArray& files, int x, int y);

    /** Takes the items the list's delete question confirmed, drops them from the list and the
        information pane, then deletes them on the job's thread. */
    void startDeleteJob();
    /** Rewrites every item of the source in the current format, file by file. */
    void startRewriteJob (ContentSource* source);

    [[nodiscard]] bool isJobRunning() const noexcept  { return job != nullptr; }

    /** The browser's answer to a source taken out of its sources pane, before the source goes:
        open menus close, and the list and the information pane let go of its items. */
    void dropSourceFromViews (ContentSource* source);

    void alertWindowClosed (Orv::AlertWindow* alert, int code) override;

    //==============================================================================
    [[nodiscard]] Orv::InputTextWindow* getSavePrompt() const noexcept   { return savePrompt.get(); }
    [[nodiscard]] Orv::AlertWindow* getOverwriteAlert() const noexcept   { return overwriteAlert.get(); }
    [[nodiscard]] Orv::AlertWindow* getMessageAlert() const noexcept     { return messageAlert.get(); }
    [[nodiscard]] Orv::ProgressAlert* getJob() const noexcept            { return job.get(); }

    /** The first word of the save prompt's title and the second ("main" "preset", "delay" "model"). */
    juce::StringArray kindWords { "main", "preset" };
    /** Files of the other content kind that a drop hands to onOtherKindFileDropped. */
    juce::String otherKindExtension;
    /** The item the browser selects at its next refresh; cleared there. */
    juce::String nameToSelect;

    std::function<void (ContentBrowserActions&)> onContentChanged;
    /** Message thread. */
    std::function<void (ContentBrowserActions&, const juce::File&)> onOtherKindFileDropped;
    /** Job thread, before the first item. */
    std::function<void (ContentBrowserActions&)> onRewriteStarted;
    std::function<void (ContentBrowserActions&)> onRewriteFinished;

protected:
    /** Stops and joins a running job without its completion: for a browser whose panes are about
        to go, which the job may still be using. */
    void cancelJob();

    //==============================================================================
    // Answered by the browser

    /** The source saves and imports go to; null when the browser has none. */
    [[nodiscard]] virtual ContentSource* getUserSource() const = 0;
    [[nodiscard]] virtual ResultsList* getResultsList() = 0;
    [[nodiscard]] virtual ItemInfo* getItemInfo() = 0;
    /** Searches again and shows what it found (selecting nameToSelect). */
    virtual void refreshBrowser() = 0;
    virtual void layoutBrowser() {}
    /** A dropped file of the other content kind, on the message thread. */
    virtual void otherKindFileDropped (const juce::File&) {}

    BasePlugin& plugin;
    const int contentKind;

private:
    void startJob (Orv::ProgressAlert::Operation::Work work, std::function<void()> onComplete,
                   const juce::String& title);
    void showFailure (const juce::String& title, const juce::String& message);
    void savePromptClosed (int code);

    bool runImport (Orv::ProgressAlert::Operation& operation);
    void finishImport();
    bool runDelete (Orv::ProgressAlert::Operation& operation);
    void finishDelete();
    bool runRewrite (Orv::ProgressAlert::Operation& operation);
    void finishRewrite();

    [[nodiscard]] juce::Component* getComponent();
    [[nodiscard]] bool isOutsideTemporaryFolder (const juce::File& file) const;

    std::unique_ptr<Orv::InputTextWindow> savePrompt;
    std::unique_ptr<Orv::AlertWindow> overwriteAlert;
    std::unique_ptr<Orv::AlertWindow> messageAlert;
    juce::String pendingSaveName;

    // What a job works on, set on the message thread before it starts and read by it alone
    // until its completion runs.
    juce::StringArray droppedFiles;
    ContentSource* importSource = nullptr;
    juce::String importExtension;
    juce::StringArray importedNames;
    int importedCount = 0;

    /** A dropped file the user source failed to write, with why. */
    struct FailedImport
    {
        juce::File file;
        juce::String reason;
    };

    std::vector<FailedImport> failedImports;
    juce::Array<ContentItemKey> itemsToDelete;
    ContentSource* sourceToRewrite = nullptr;
    juce::StringArray namesToRewrite;

    std::unique_ptr<Orv::ProgressAlert> job;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ContentBrowserActions)
};
