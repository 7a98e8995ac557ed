#include "gui/windows/InputTextWindow.h"
#include "gui/windows/ProgressAlert.h"

#include "tests/editor/EditorTestRig.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/windows/DialogTestRig.h"

#include <atomic>

using dialog_test::Owner;
using dialog_test::runMessages;

// The dialogs in the plug-in's own editor, which owns pop-ups of its own in the same layer.

TEST (DialogsInTheEditor, TheDefaultButtonOrTheEditorTakesTheFocusAndTheOwnerDeletes)
{
    GUI_TEST_NEEDS_DISPLAY();
    editor_test::EditorRig rig;
    rig.openWindow();
    Owner owner (rig.editor());

    auto& alert = owner.own (Orv::AlertWindow::showOkCancel (owner, "Discard changes?", "The preset was changed."));
    runMessages();
    EXPECT_TRUE (rig.editor().isShown (&alert));
    EXPECT_TRUE (alert.getDefaultButton()->hasKeyboardFocus (false));

    // Escape, as the window hands it to the focused button, reaches the alert through its parents.
    juce::Component::SafePointer<juce::Component> alive (&alert);
    EXPECT_TRUE (rig.editor().getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    runMessages();
    EXPECT_EQ (owner.answers, std::vector<int> { 0 });
    EXPECT_EQ (alive, nullptr);
    EXPECT_EQ (rig.editor().getNumEntries(), 0);

    auto& prompt = owner.own (std::make_unique<Orv::InputTextWindow> (&owner, "Rename item", "New name:", "Tape", juce::StringArray(),
                                                                      "Item already exists.", std::make_unique<FileNameInputFilter>()));
    prompt.show (&owner);
    runMessages();
    EXPECT_TRUE (prompt.getEditor().hasKeyboardFocus (false));
    EXPECT_EQ (prompt.getEditor().getHighlightedText(), "Tape");

    EXPECT_TRUE (rig.editor().getPeer()->handleKeyPress (juce::KeyPress ('x', {}, 'x')));
    EXPECT_TRUE (rig.editor().getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    owner.onAnswer = [] (Orv::AlertWindow& answered) { EXPECT_EQ (static_cast<Orv::InputTextWindow&> (answered).getText(), "x"); };
    runMessages();
    EXPECT_EQ (owner.answers, (std::vector<int> { 0, 3 }));
}

TEST (DialogsInTheEditor, APromptKeepsTheKeyboardWhenTheWindowHandsTheFocusBehindIt)
{
    GUI_TEST_NEEDS_DISPLAY();
    editor_test::EditorRig rig;
    rig.openWindow();
    Owner owner (rig.editor());
    owner.setWantsKeyboardFocus (true);
    auto* peer = rig.editor().getPeer();
    ASSERT_NE (peer, nullptr);

    // A list behind has the focus when a menu of its own window takes it; the menu's answer
    // opens the prompt, and the window given the focus back hands it to the list.
    const auto openedFromAMenu = [&] (auto makeAlert) -> Orv::AlertWindow&
    {
        owner.grabKeyboardFocus();
        peer->handleFocusLoss();
        auto& alert = makeAlert();
        runMessages();
        peer->handleFocusGain();
        runMessages();
        return alert;
    };

    auto& prompt = static_cast<Orv::InputTextWindow&> (openedFromAMenu ([&]() -> Orv::AlertWindow&
    {
        auto& made = owner.own (std::make_unique<Orv::InputTextWindow> (&owner, "Rename item", "New name:", "Tape", juce::StringArray(),
                                                                        "Item already exists.", std::make_unique<FileNameInputFilter>()));
        made.show (&owner);
        return made;
    }));
    EXPECT_TRUE (prompt.getEditor().hasKeyboardFocus (false));
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a')));
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('z', {}, 'z')));
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    owner.onAnswer = [] (Orv::AlertWindow& answered) { EXPECT_EQ (static_cast<Orv::InputTextWindow&> (answered).getText(), "z"); };
    runMessages();
    EXPECT_EQ (owner.answers, std::vector<int> { 3 });
    owner.onAnswer = nullptr;

    // A confirmation answers Return and Escape, also once a click into it gave it the focus.
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        auto& alert = openedFromAMenu ([&]() -> Orv::AlertWindow&
        {
            return owner.own (Orv::AlertWindow::showOkCancel (owner, "Delete confirmation", "Delete?"));
        });
        EXPECT_TRUE (alert.getDefaultButton()->hasKeyboardFocus (false));
        alert.grabKeyboardFocus();
        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (key)));
        runMessages();
        EXPECT_EQ (owner.answers.back(), key == juce::KeyPress::returnKey ? 3 : 0);
    }

    EXPECT_EQ (owner.answers.size(), 3u);
}

TEST (DialogsInTheEditor, ThePlugInGoesWhileAJobRuns)
{
    auto rig = std::make_unique<editor_test::EditorRig>();
    auto owner = std::make_unique<Owner> (rig->editor());
    std::atomic<bool> started { false }, returned { false };

    owner->own (std::make_unique<Orv::ProgressAlert> (
        [&] (Orv::ProgressAlert::Operation& op)
        {
            started = true;

            // An import: items under the message-manager lock, a pause between them.
            while (! op.shouldStop())
                if (op.lockMessageManager() == nullptr || ! op.sleepUnlessStopped (5))
                    break;

            returned = true;
            return true;
        },
        nullptr, owner.get(), "Import in Progress"));

    while (! started)
        juce::Thread::yield();

    // As the editor's members go with it: the owner (a browser) first, then the plug-in.
    owner.reset();
    rig.reset();

    EXPECT_TRUE (returned);
}
