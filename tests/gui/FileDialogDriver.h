#pragma once

#include "gui/SaveDialog.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/Waiting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Drives JUCE's own file dialog (the one a system without zenity or kdialog shows) as a user
    would: through clicks where its parts are drawn and keys typed into its name box. */
namespace file_dialog_test
{
/** Whether a chooser shows JUCE's own dialog here: a platform dialog runs outside the process,
    out of a test's reach. */
inline bool showsOwnDialog()
{
    return ! juce::FileChooser::isPlatformDialogAvailable();
}

/** The file dialog shown now, a window of its own on the desktop; null when none is. */
inline juce::FileChooserDialogBox* findDialog()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)); dialog != nullptr && dialog->isVisible())
            return dialog;

    return nullptr;
}

/** The first component of the type under root, depth first, that accept takes. */
template <typename Type>
Type* findWithin (juce::Component& root, const std::function<bool (Type&)>& accept = {})
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child); found != nullptr && (! accept || accept (*found)))
            return found;

        if (auto* found = findWithin<Type> (*child, accept))
            return found;
    }

    return nullptr;
}

/** JUCE's own question box shown now (the dialog's "File already exists"); null when none is. */
inline juce::AlertWindow* findJuceAlert()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); alert != nullptr && alert->isVisible())
            return alert;

    return nullptr;
}

/** Whether a click at the middle of target, inside its window, lands on it (or on a part of it). */
inline bool clickLandsOn (juce::Component& window, juce::Component& target)
{
    const auto centre = window.getLocalPoint (&target, target.getLocalBounds().getCentre());
    auto* hit = window.getComponentAt (centre);
    return ! target.getLocalBounds().isEmpty() && hit != nullptr && (hit == &target || target.isParentOf (hit));
}

/** A left click at the middle of target through its window's peer, as the display sends it. */
inline void click (juce::Component& window, juce::Component& target)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    const auto at = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto time = juce::Time::currentTimeMillis();
    const auto send = [&] (juce::ModifierKeys mods, juce::int64 when)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);
    };

    send (juce::ModifierKeys(), time);
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), time + 1);
    send (juce::ModifierKeys(), time + 2);
}

/** Pumps the message loop until the condition holds; false when the test would call itself hung. */
inline bool waitFor (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) TestSupport::hungAfterMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        gui_test::pumpMessages();
        juce::Thread::sleep (1);
    }

    return true;
}

/** What a user does in the open save dialog: goes to the folder, clicks into the name box, types
    the name and clicks Save. Returns what stood in the way, empty when Save was clicked. */
inline juce::String saveAs (const juce::File& folder, const juce::String& name)
{
    auto* dialog = findDialog();

    if (dialog == nullptr)
        return "no file dialog is shown";

    auto* browser = findWithin<juce::FileBrowserComponent> (*dialog);
    auto* nameBox = browser != nullptr ? SaveDialog::findNameBox (*browser) : nullptr;

    if (nameBox == nullptr)
        return "the dialog has no name box";

    browser->setRoot (folder);

    if (! nameBox->isShowing() || ! clickLandsOn (*dialog, *nameBox))
        return "the name box is not where a click reaches it: " + nameBox->getBounds().toString();

    click (*dialog, *nameBox);
    nameBox->setHighlightedRegion ({ 0, nameBox->getTotalNumChars() });

    // The keys a focused name box receives; a window manager may give the window focus late.
    for (auto character : name)
        nameBox->keyPressed (juce::KeyPress ((int) character, {}, character));

    if (nameBox->getText() != name)
        return "the name box holds '" + nameBox->getText() + "' after typing '" + name + "'";

    auto* save = findWithin<juce::TextButton> (*dialog, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; });

    if (save == nullptr || ! clickLandsOn (*dialog, *save))
        return "no Save button to click";

    // The box tells the dialog of the new name by a message of its own.
    if (! waitFor ([save] { return save->isEnabled(); }))
        return "Save stays disabled with the name '" + name + "'";

    click (*dialog, *save);
    return {};
}

/** What a user does who types the name as soon as the save dialog shows and presses Return, in
    the folder the dialog shows: the keys go through the dialog's window to its focused part.
    Returns what stood in the way, empty when Return was pressed. */
inline juce::String typeAtOnce (const juce::File& folder, const juce::String& name)
{
    auto* dialog = findDialog();
    auto* browser = dialog != nullptr ? findWithin<juce::FileBrowserComponent> (*dialog) : nullptr;
    auto* nameBox = browser != nullptr ? SaveDialog::findNameBox (*browser) : nullptr;
    auto* peer = dialog != nullptr ? dialog->getPeer() : nullptr;

    if (nameBox == nullptr || peer == nullptr)
        return "no file dialog with a name box is shown";

    browser->setRoot (folder);

    for (auto character : name)
        peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));

    if (nameBox->getText() != name)
        return "the name box holds '" + nameBox->getText() + "' after typing '" + name + "'";

    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    return {};
}
} // namespace file_dialog_test

/** First line of a test that drives JUCE's own file dialog: skipped without a display, and where
    a platform dialog (zenity or kdialog) would show instead. */
#define GUI_TEST_NEEDS_JUCE_FILE_DIALOG()                                                                       \
    GUI_TEST_NEEDS_DISPLAY();                                                                                  \
    if (! file_dialog_test::showsOwnDialog())                                                                  \
        GTEST_SKIP() << "a platform file dialog (zenity or kdialog) is installed; it runs outside the test's reach"
