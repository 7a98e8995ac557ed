#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    Save dialogs shown through juce::FileChooser.

    JUCE's own dialog (the one shown where no platform dialog is installed) gives the keyboard
    focus to its window, not to the box where the file's name is typed: a name typed as the
    dialog opens goes nowhere. Launched here, the name box takes the focus as the dialog opens,
    as desktop save dialogs do, and again whenever the dialog's window gains the focus with
    nothing inside it focused: a window manager focuses a new window only once it has framed
    it, after JUCE's own attempt found it not yet on the screen. In the box Return saves and
    Escape cancels, as the dialog's buttons do.

    Message thread only.
*/
namespace SaveDialog
{
    /** Who asks before a file is replaced: the dialog, about the name typed; or the caller,
        which writes a name of its own making (one with its extension forced) and asks about
        that. */
    enum class OverwriteQuestion
    {
        byDialog,
        byCaller
    };

    /** Launches the chooser to save one file; the callback is the chooser's own. */
    void launch (juce::FileChooser& chooser, OverwriteQuestion question, std::function<void (const juce::FileChooser&)> callback);

    /** The box of a file browser where the name is typed: its one text editor of its own. */
    [[nodiscard]] juce::TextEditor* findNameBox (juce::FileBrowserComponent& browser);
}
