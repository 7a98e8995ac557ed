#include "gui/SaveDialog.h"

#include "tests/editor/EditorTestRig.h"
#include "tests/gui/FileDialogDriver.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace file_dialog_test;

// JUCE's own dialog, as a system without zenity or kdialog shows it. Keys go through the
// dialog's window to what has the focus there, so the display's focus must stay with the test.
TEST (SaveDialogFocus, TheNameBoxHasTheFocusAsTheDialogOpensAndWhenItsWindowGetsItLater)
{
    GUI_TEST_NEEDS_JUCE_FILE_DIALOG();
    GUI_TEST_NEEDS_OWN_DISPLAY();

    editor_test::ignoreXErrors();
    TestSupport::TemporaryFolder scratch;
    const auto folder = scratch.file ("chosen");
    ASSERT_TRUE (folder.createDirectory());
    juce::FileChooser chooser ("Save it", folder, "*");
    juce::File chosen;
    bool finished = false;

    SaveDialog::launch (chooser, SaveDialog::OverwriteQuestion::byCaller, [&] (const juce::FileChooser& fc)
    {
        chosen = fc.getResult();
        finished = true;
    });

    auto* dialog = findDialog();
    ASSERT_NE (dialog, nullptr);
    auto* browser = findWithin<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    auto* nameBox = SaveDialog::findNameBox (*browser);
    ASSERT_NE (nameBox, nullptr);
    EXPECT_TRUE (nameBox->hasKeyboardFocus (false));

    // Under a window manager the new window is not on the screen yet as it opens: nothing in it
    // gets the focus then. The focus comes once the manager has framed it and gives it the focus.
    juce::Component::unfocusAllComponents();
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    dialog->getPeer()->handleFocusGain();
    EXPECT_TRUE (nameBox->hasKeyboardFocus (false)) << "focused: "
        << (juce::Component::getCurrentlyFocusedComponent() != nullptr ? juce::Component::getCurrentlyFocusedComponent()->getName() : "nothing");

    ASSERT_EQ (typeAtOnce (folder, "late.txt"), juce::String());
    ASSERT_TRUE (waitFor ([&] { return finished; }));
    EXPECT_EQ (chosen, folder.getChildFile ("late.txt"));

    // Escape cancels, also from the name box.
    finished = false;
    SaveDialog::launch (chooser, SaveDialog::OverwriteQuestion::byCaller, [&] (const juce::FileChooser& fc)
    {
        chosen = fc.getResult();
        finished = true;
    });

    ASSERT_NE (findDialog(), nullptr);
    findDialog()->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitFor ([&] { return finished; }));
    EXPECT_EQ (chosen, juce::File());
}
