#include "gui/SaveDialog.h"

namespace
{
juce::FileBrowserComponent* findBrowser (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
            return browser;

        if (auto* browser = findBrowser (*child))
            return browser;
    }

    return nullptr;
}

/** Makes the name box of the dialog just launched the dialog's focus: the window itself no
    longer takes it, and the box comes first among what does. JUCE's dialog focuses itself
    when it opens and when its window gains the focus with nothing inside focused; from now on
    that focuses the box. A platform dialog is no component of ours: nothing is done. */
void focusNameBoxOfNewDialog()
{
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    auto* browser = dialog != nullptr ? findBrowser (*dialog) : nullptr;
    auto* nameBox = browser != nullptr ? SaveDialog::findNameBox (*browser) : nullptr;

    if (nameBox == nullptr || nameBox->isReadOnly())
        return;

    nameBox->setExplicitFocusOrder (1);
    dialog->setWantsKeyboardFocus (false);
    nameBox->grabKeyboardFocus();

    // The box keeps Escape from the dialog's Cancel; it cancels from the box too, as Return saves.
    nameBox->onEscapeKey = [safeDialog = juce::Component::SafePointer<juce::Component> (dialog)]
    {
        if (safeDialog != nullptr)
            safeDialog->exitModalState (0);
    };
}
} // namespace

namespace SaveDialog
{
void launch (juce::FileChooser& chooser, OverwriteQuestion question, std::function<void (const juce::FileChooser&)> callback)
{
    auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

    if (question == OverwriteQuestion::byDialog)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;

    chooser.launchAsync (flags, std::move (callback));
    focusNameBoxOfNewDialog();
}

juce::TextEditor* findNameBox (juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* box = dynamic_cast<juce::TextEditor*> (child))
            return box;

    return nullptr;
}
} // namespace SaveDialog
