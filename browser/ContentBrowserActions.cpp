/*
 * Runs the browser's content-changing actions: saving the current state under a chosen name,
 * importing dropped files, deleting items and rewriting every item of a source. A save passes
 * through a name prompt, an overwrite question when needed and a failure alert. Each of these is
 * held in its own unique_ptr, and alertWindowClosed tells them apart by pointer. Import, delete
 * and rewrite first store their inputs in members; startJob then marks the content kind busy and
 * builds a ProgressAlert that runs the matching run* method, with its finish* completion guarded
 * by a weak reference. Each entry point returns early while isJobRunning, so at most one job
 * exists.
 */
#include "browser/ContentBrowserActions.h"

#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "framework/content/ContentSource.h"
#include "framework/core/BasePlugin.h"
#include "framework/core/PluginFolders.h"
#include "framework/core/RegularFile.h"
#include "gui/windows/NameInputFilters.h"

ContentBrowserActions::ContentBrowserActions (BasePlugin& pluginToUse, int kind)
    : plugin (pluginToUse), contentKind (kind)
{
}

ContentBrowserActions::~ContentBrowserActions()
{
    // The job is stopped before the alerts and the members it reads go, so its work never outlives
    // the state it uses.
    cancelJob();

    messageAlert.reset();
    overwriteAlert.reset();
    savePrompt.reset();
}

void ContentBrowserActions::cancelJob()
{
    // Stops and joins a running job before anything it works on goes.
    if (job != nullptr)
    {
        job.reset();
        // Once job is reset, alertWindowClosed can no longer match the old pointer, so the busy
        // mark set in startJob is cleared here instead.
        plugin.setContentBusy (contentKind, false);
    }
}

juce::Component* ContentBrowserActions::getComponent()
{
    // Yields null when the object is not also a juce::Component; the save prompt is shown over
    // this component.
    return dynamic_cast<juce::Component*> (this);
}

//==============================================================================
void ContentBrowserActions::askSaveName (const juce::String& name)
{
    // Without a user source there is nowhere to save, so no prompt opens.
    if (getUserSource() == nullptr)
        return;

    // Only one leading star is dropped: "*Warm" becomes "Warm" and "**A" becomes "*A".
    const auto defaultText = name.startsWithChar ('*') ? name.substring (1) : name;
    // With the default kindWords the title reads "Save main preset".
    const auto title = "Save " + kindWords[0] + " " + kindWords[1];

    // The user source is looked up at each check, as it is for the answer: it may change while
    // the prompt is open.
    auto nameFilter = std::make_unique<FileNameInputFilter> ([this] (const juce::String& itemName)
    {
        const auto* source = getUserSource();
        // Returns the source's refusal text for the typed name, or an empty string once the source
        // is gone.
        return source != nullptr ? source->getNameRefusal (itemName) : juce::String();
    });

    // The old prompt is destroyed before a new one is built, so only one exists at a time. This
    // path is also taken when the overwrite question is refused.
    savePrompt.reset();
    savePrompt = std::make_unique<Orv::InputTextWindow> (this, title, "Enter name:", defaultText, juce::StringArray(),
                                                         "File already exists.", std::move (nameFilter));
    savePrompt->show (getComponent());
}

bool ContentBrowserActions::saveToUserSource (const juce::String& name)
{
    auto* source = getUserSource();

    if (source == nullptr)
        return false;

    if (! source->saveCurrentAs (name))
    {
        // A name the folder cannot hold says so; any other failure is the file system's.
        const auto systemReason = RegularFile::describeLastFailure();
        const auto refusal = source->getNameRefusal (name);
        showFailure ("Save failed", Orv::AlertWindow::withReason (Orv::AlertWindow::quoteName (name) + " could not be saved.",
                                                                  refusal.isNotEmpty() ? refusal : systemReason));
        return false;
    }

    // Set only on success; the browser's next refresh selects this name.
    nameToSelect = name;
    return true;
}

void ContentBrowserActions::showSaveFailure (const juce::File& file, const juce::String& reason)
{
    // The whole path: the user has to find the file, or the disk it is on.
    showFailure ("Save failed", Orv::AlertWindow::withReason ("'" + file.getFullPathName() + "' could not be written.", reason)
                                    + "\nThe change was undone.");
}

void ContentBrowserActions::showOldFileKeptAside (const juce::File& file, const juce::File& keptAs)
{
    showFailure ("Old file kept aside", "'" + file.getFullPathName() + "' could not be read to back it up.\n"
                 "It was kept as '" + keptAs.getFullPathName() + "', and the change was saved.");
}

void ContentBrowserActions::showUnusableFileKept (const juce::File& file)
{
    showFailure ("Changes not saved", "'" + file.getFullPathName() + "' cannot be read as it is, so it is not written over.\n"
                 "Changes are not saved until it is mended, moved or removed.");
}

void ContentBrowserActions::savePromptClosed (int code)
{
    // The text is read before the reset, because the reset destroys the prompt.
    const auto name = savePrompt->getText();
    savePrompt.reset();

    auto* source = getUserSource();

    // A cancelled prompt, an empty name or a vanished source ends the save quietly.
    if (code != Orv::AlertWindow::ok || source == nullptr || name.isEmpty())
        return;

    // The name waits in pendingSaveName until the overwrite question is answered in
    // alertWindowClosed.
    if (source->findItem (name) != nullptr)
    {
        pendingSaveName = name;
        overwriteAlert.reset();
        overwriteAlert = Orv::AlertWindow::showOkCancel (*this, "Overwrite confirmation",
                                                         Orv::AlertWindow::quoteName (name) + "  already exists.\nDo you want to overwrite it?");
        return;
    }

    saveToUserSource (name);
}

void ContentBrowserActions::showFailure (const juce::String& title, const juce::String& message)
{
    // A newer failure replaces any message alert still open, so only the latest shows.
    messageAlert.reset();
    messageAlert = Orv::AlertWindow::showMessage (*this, title, message);
}

void ContentBrowserActions::alertWindowClosed (Orv::AlertWindow* alert, int code)
{
    if (alert == nullptr)
        return;

    // Each alert is recognised by comparing it with the owned pointers; an alert matching none of
    // them is ignored.
    if (alert == savePrompt.get())
    {
        savePromptClosed (code);
    }
    else if (alert == overwriteAlert.get())
    {
        // The question is released first, so askSaveName below can open a fresh prompt without it
        // still around.
        overwriteAlert.reset();

        if (getUserSource() == nullptr)
            return;

        // OK saves over the existing item; any other answer reopens the prompt with the same name
        // so another can be chosen.
        if (code == Orv::AlertWindow::ok)
            saveToUserSource (pendingSaveName);
        else
            askSaveName (pendingSaveName);
    }
    else if (alert == messageAlert.get())
    {
        messageAlert.reset();
    }
    else if (alert == job.get())
    {
        // The job's alert closed: the job is dropped and the busy mark from startJob is cleared.
        job.reset();
        plugin.setContentBusy (contentKind, false);
    }
}

//==============================================================================
void ContentBrowserActions::startJob (Orv::ProgressAlert::Operation::Work work, std::function<void()> onComplete,
                                      const juce::String& title)
{
    // Callers check isJobRunning first; a second job would replace the running one.
    jassert (job == nullptr);
    plugin.setContentBusy (contentKind, true);

    // If this object is gone when the work ends, the weak reference is null and the completion is
    // skipped.
    const juce::WeakReference<ContentBrowserActions> self (this);
    job = std::make_unique<Orv::ProgressAlert> (std::move (work),
                                                [self, onComplete = std::move (onComplete)]
                                                {
                                                    if (self != nullptr)
                                                        onComplete();
                                                },
                                                this, title);
}

bool ContentBrowserActions::isOutsideTemporaryFolder (const juce::File& file) const
{
    const auto& temporary = plugin.getFolders().getTemporaryFolder();
    // A default (unset) temporary folder counts as outside, so every file passes.
    return temporary == juce::File() || ! file.isAChildOf (temporary);
}

//==============================================================================
bool ContentBrowserActions::isInterestedInDroppedFiles (const juce::StringArray& files)
{
    auto* source = getUserSource();

    if (source == nullptr || ! source->acceptsImports())
        return false;

    // Without an other kind there is no empty entry: that would make files without any
    // extension interesting, only for the import to skip them.
    juce::StringArray extensions;
    // For example, an empty otherKindExtension and source extensions ".x;.y" give the tokens "",
    // ".x" and ".y"; dropping the empty one leaves the pattern ".x;.y".
    extensions.addTokens (otherKindExtension + ";" + source->getFileExtensions(), ";", {});
    extensions.removeEmptyStrings();
    const auto pattern = extensions.joinIntoString (";");

    if (pattern.isEmpty())
        return false;

    for (const auto& path : files)
    {
        const juce::File file (path);

        // One matching file not taken from this browser's temporary folder is enough.
        if (isOutsideTemporaryFolder (file) && file.hasFileExtension (pattern))
            return true;
    }

    return false;
}

bool ContentBrowserActions::filesDropped (const juce::StringArray& files, int, int)
{
    auto* source = getUserSource();

    // A drop during another job is refused and returns false.
    if (source == nullptr || ! source->acceptsImports() || isJobRunning())
        return false;

    // The inputs are copied into members because the job reads them later; they stay untouched
    // until finishImport.
    droppedFiles = files;
    importSource = source;
    // Only the part before the first ";" is kept: ".x;.y" gives ".x", and runImport imports only
    // files with that extension.
    importExtension = source->getFileExtensions().upToFirstOccurrenceOf (";", false, false);
    importedNames.clear();
    failedImports.clear();

    // Set and cleared here on the message thread, so the job never touches the list.
    if (auto* list = getResultsList())
        ++list->rowUpdatesSuspended;

    // Counts files handed to the source, whether or not the import succeeded.
    importedCount = 0;

    // The lambdas capture this directly; the destructor stops the job before this object goes.
    startJob ([this] (Orv::ProgressAlert::Operation& operation) { return runImport (operation); },
              [this] { finishImport(); },
              "Import in Progress");
    return true;
}

bool ContentBrowserActions::runImport (Orv::ProgressAlert::Operation& operation)
{
    // This uses the source taken in filesDropped rather than getUserSource(), since the job
    // touches only its own inputs.
    auto* source = importSource;
    operation.setProgress (0.0f);

    const auto count = droppedFiles.size();

    // A stop request ends the loop, and the remaining files are ignored.
    for (int k = 0; k < count && ! operation.shouldStop(); ++k)
    {
        // Progress moves before each file's work and also for skipped files: with 4 files it reads
        // 0.25 at the first and 1.0 at the last.
        operation.setProgress ((float) (k + 1) / (float) count);
        const juce::File file (droppedFiles[k]);

        // Items dragged out of this very browser come back from its temporary folder.
        if (! isOutsideTemporaryFolder (file))
            continue;

        if (importExtension.isNotEmpty() && file.hasFileExtension (importExtension))
        {
            // The source checks the file (a regular file within the size limit, a readable item)
            // and keeps the copy inside its folder; its list has its own lock.
            ++importedCount;
            const auto newName = source->importFile (file);

            // A file the source refuses for what it holds is skipped without a word; a write
            // that failed is reported, with its reason read here on the job's thread.
            if (newName.isNotEmpty())
                importedNames.add (newName);
            else if (const auto reason = RegularFile::describeLastFailure(); reason.isNotEmpty())
                failedImports.push_back ({ file, reason });
        }
        else if (otherKindExtension.isNotEmpty() && file.hasFileExtension (otherKindExtension))
        {
            // Only this touches the browser's components.
            if (auto lock = operation.lockMessageManager())
            {
                // Both the virtual hook and the callback run while the message-manager lock is
                // held.
                otherKindFileDropped (file);

                if (onOtherKindFileDropped)
                    onOtherKindFileDropped (*this, file);
            }
        }
    }

    // The result is true even when the loop stopped early or imports failed; failures travel in
    // failedImports.
    return true;
}

void ContentBrowserActions::finishImport()
{
    // Balances the increment in filesDropped before the browser refreshes.
    if (auto* list = getResultsList())
        --list->rowUpdatesSuspended;

    // The refresh comes first so the new items exist in the list before they are selected.
    refreshBrowser();

    auto* source = getUserSource();

    if (! importedNames.isEmpty() && source != nullptr)
    {
        juce::Array<ContentItem*> imported;

        for (const auto& importedName : importedNames)
            if (auto* item = source->findExactItem (importedName))
                imported.add (item);

        if (auto* list = getResultsList())
            list->selectItems (imported);

        importedNames.clear();
    }

    if (! failedImports.empty())
    {
        const auto& first = failedImports.front();
        // Three failures show the first with its reason, then "2 more files could not be imported
        // either."; a single failure adds nothing.
        const auto others = (int) failedImports.size() - 1;
        showFailure ("Import failed",
                     Orv::AlertWindow::withReason ("'" + first.file.getFullPathName() + "' could not be imported.", first.reason)
                         + (others > 0 ? "\n" + juce::String (others) + (others == 1 ? " more file" : " more files")
                                             + " could not be imported either." : juce::String()));
        failedImports.clear();
    }

    if (onContentChanged)
        onContentChanged (*this);
}

//==============================================================================
void ContentBrowserActions::startDeleteJob()
{
    auto* list = getResultsList();

    if (list == nullptr || isJobRunning())
        return;

    // Keys rather than records, so the job looks each item up again under the source's lock.
    itemsToDelete = list->getItemsToDelete();

    if (itemsToDelete.isEmpty())
        return;

    // The rows and the pane let go of the items before any of them is removed.
    juce::Array<ContentItem*> remaining;

    // Remaining are the shown items whose key is not among those to delete.
    for (auto* item : list->getShownItems())
        if (! itemsToDelete.contains (ContentItemKey::of (item)))
            remaining.add (item);

    if (auto* info = getItemInfo())
        info->showItems (nullptr, {});

    list->setItems (remaining);

    startJob ([this] (Orv::ProgressAlert::Operation& operation) { return runDelete (operation); },
              [this] { finishDelete(); },
              "Delete in Progress");
}

bool ContentBrowserActions::runDelete (Orv::ProgressAlert::Operation& operation)
{
    const auto count = itemsToDelete.size();

    for (int k = 0; k < count && ! operation.shouldStop(); ++k)
    {
        const auto& key = itemsToDelete.getReference (k);

        if (key.source != nullptr)
        {
            // Under the lock the list's readers take, so nothing replaces the record between the
            // look-up and its removal, and an item of another letter case is never taken.
            const juce::ScopedLock sl (key.source->items.getLock());

            if (key.source->findExactItem (key.name) != nullptr)
                (void) key.source->removeItem (key.name);
        }

        // Progress follows each item, whether or not the item was still there: with 2 items it
        // reads 0.5, then 1.0.
        operation.setProgress ((float) (k + 1) / (float) count);
    }

    return true;
}

void ContentBrowserActions::finishDelete()
{
    // The keys are cleared before the refresh, which builds the list again from what the sources
    // now hold.
    itemsToDelete.clear();
    refreshBrowser();
    layoutBrowser();

    if (onContentChanged)
        onContentChanged (*this);
}

//==============================================================================
void ContentBrowserActions::startRewriteJob (ContentSource* source)
{
    if (source == nullptr || isJobRunning())
        return;

    sourceToRewrite = source;
    // The names are taken once, here; items added while the job runs are not rewritten.
    namesToRewrite = source->getItemNames();

    startJob ([this] (Orv::ProgressAlert::Operation& operation) { return runRewrite (operation); },
              [this] { finishRewrite(); },
              "Rewrite in Progress");
}

bool ContentBrowserActions::runRewrite (Orv::ProgressAlert::Operation& operation)
{
    if (onRewriteStarted)
        onRewriteStarted (*this);

    operation.setProgress (0.0f);
    const auto count = namesToRewrite.size();

    // File to file: the plug-in's state is never touched, and an item that cannot be read is
    // left as it is.
    for (int k = 0; k < count && ! operation.shouldStop(); ++k)
    {
        (void) sourceToRewrite->rewriteItem (namesToRewrite[k]);
        operation.setProgress ((float) (k + 1) / (float) count);
    }

    return true;
}

void ContentBrowserActions::finishRewrite()
{
    // Null when dropSourceFromViews took the source away during the job; no refresh is asked for
    // then.
    if (sourceToRewrite != nullptr)
        sourceToRewrite->requestRefresh (true);

    sourceToRewrite = nullptr;
    namesToRewrite.clear();

    if (onRewriteFinished)
        onRewriteFinished (*this);
}

//==============================================================================
void ContentBrowserActions::dropSourceFromViews (ContentSource* source)
{
    if (source == nullptr)
        return;

    // A menu answers later with the items it was opened for; dismissed, it answers nothing.
    juce::PopupMenu::dismissAllActiveMenus();

    if (auto* info = getItemInfo())
        info->showItems (nullptr, {});

    if (auto* list = getResultsList())
    {
        juce::Array<ContentItem*> remaining;

        // Only items of other sources stay in the list.
        for (auto* item : list->getShownItems())
            if (item->source != source)
                remaining.add (item);

        // The selection is cleared before the items are replaced, so nothing selected belongs to
        // the dropped source.
        list->clearSelection();
        list->setItems (remaining);
    }

    // Forgets the source, so finishRewrite does not ask it to refresh.
    if (sourceToRewrite == source)
        sourceToRewrite = nullptr;
}
