/*
 * Tests the text prompt: which names it accepts and which warning it shows, how a characters
 * filter drops and reports forbidden input, how keys and buttons answer its owner, and its layout,
 * focus and handling of scripts the default face lacks. PromptRig builds a shown prompt with the
 * existing names Alpha and Beta and, unless told otherwise, Beta as the initial text. Each edit
 * goes through the editor's caret insertion followed by runMessages, because text-editor
 * notifications arrive as queued messages. The cases then read acceptance from the prompt, the OK
 * button's enabled state and the warning label.
 */
#include "gui/windows/InputTextWindow.h"

#include "framework/content/FileNames.h"

#include "tests/gui/FallbackFaces.h"
#include "tests/gui/windows/DialogTestRig.h"

using dialog_test::Layer;
using dialog_test::Owner;
using dialog_test::runMessages;
using Orv::InputTextWindow;

namespace
{
    // Only widens access to getInitialFocusComponent for the layout test.
    class Prompt : public InputTextWindow
    {
    public:
        using InputTextWindow::InputTextWindow;
        using InputTextWindow::getInitialFocusComponent;
    };

    /** A prompt shown by its owner, with a file-name filter whose reports are counted. */
    struct PromptRig
    {
        // A null filter gives a prompt with no character filtering at all.
        explicit PromptRig (const juce::String& initialText = "Beta",
                            std::unique_ptr<CharactersInputFilter> filter = std::make_unique<FileNameInputFilter>())
        {
            filterReports = 0;
            // The raw pointer is taken before the filter moves into the prompt, which owns it from
            // then on.
            auto* f = filter.get();
            prompt = &owner.own (std::make_unique<Prompt> (&owner, "Save Preset", "Name of the new preset:", initialText,
                                                           juce::StringArray ("Alpha", "Beta"), "Item already exists.",
                                                           std::move (filter)));

            if (f != nullptr)
            {
                // Count the filter's reports beside the prompt's own use of them.
                auto promptsOwn = f->onForbiddenCharacter;
                // Wraps the prompt's handler rather than replacing it, so the prompt still shows
                // its warning.
                f->onForbiddenCharacter = [this, promptsOwn] { ++filterReports; promptsOwn(); };
            }

            // runMessages delivers what showing queued before any case starts editing.
            prompt->show (&owner);
            runMessages();
        }

        /** Types or pastes the text over the selection, as the keyboard or the clipboard would. */
        void enter (const juce::String& text)
        {
            prompt->getEditor().insertTextAtCaret (text);
            // Without this, the prompt would not yet have reacted to the change when a case checks
            // it.
            runMessages();
        }

        // Selecting everything first makes the inserted text replace the whole content, since
        // enter only replaces the selection.
        void replaceAll (const juce::String& text)
        {
            prompt->getEditor().selectAll();
            enter (text);
        }

        // Acceptance shows in two places, the default button's enabled state and the warning
        // label's visibility, and the cases check both.
        [[nodiscard]] bool okEnabled() const      { return prompt->getDefaultButton()->isEnabled(); }
        [[nodiscard]] bool warningShown() const   { return prompt->getWarningLabel().isVisible(); }
        [[nodiscard]] juce::String warning() const { return prompt->getWarningLabel().getText(); }

        Layer layer;
        Owner owner { layer };
        Prompt* prompt = nullptr;
        // Counts reports over the rig's whole life; a paste with several forbidden characters adds
        // only one.
        int filterReports = 0;
    };
}

// Existing names match ignoring case and trailing spaces, but the exact initial text is exempt.
// Leading spaces are stripped from the editor itself. An empty or blank name is refused with an
// empty warning, and a name that cannot be a file gets the file-name message.
TEST (InputTextWindow, RefusesEmptyExistingAndUnusableNames)
{
    const struct { const char* text; bool accepted; const char* warning; } cases[] {
        { "Gamma", true, nullptr },
        { "Beta", true, nullptr },                  // the initial text itself
        { "  Gamma  ", true, nullptr },             // leading spaces go, trailing ones do not count
        { "alpha", false, "Item already exists." },
        { "beta", false, "Item already exists." },  // only the initial text exactly is exempt
        { "ALPHA ", false, "Item already exists." },
        { "", false, "" },
        { "   ", false, "" },
        { "..", false, FileNames::notAFileNameMessage },
        { "~home", false, FileNames::notAFileNameMessage },
    };

    for (const auto& c : cases)
    {
        PromptRig rig;
        rig.replaceAll (c.text);

        EXPECT_EQ (rig.prompt->isTextAcceptable(), c.accepted) << c.text;
        EXPECT_EQ (rig.okEnabled(), c.accepted) << c.text;
        EXPECT_EQ (rig.warningShown(), ! c.accepted) << c.text;

        if (! c.accepted)
        {
            EXPECT_EQ (rig.warning(), c.warning) << c.text;
        }

        EXPECT_FALSE (rig.prompt->getEditor().getText().startsWithChar (' ')) << c.text;
    }
}

// A paste with three forbidden characters drops them all and raises a single report. The warning
// then lists the filter's characters while OK stays enabled, because the remaining text is
// acceptable. The next clean keystroke adds no report and hides the warning.
TEST (InputTextWindow, ForbiddenCharactersAreDroppedAndReportedOncePerPaste)
{
    PromptRig rig ("");
    EXPECT_EQ (rig.prompt->getCharactersMessage(), "Characters not allowed: \\ / : * ? \" < > |");

    rig.enter ("Lead/Bass:*Warm");
    EXPECT_EQ (rig.prompt->getEditor().getText(), "LeadBassWarm");
    EXPECT_EQ (rig.filterReports, 1);
    EXPECT_TRUE (rig.warningShown());
    EXPECT_EQ (rig.warning(), rig.prompt->getCharactersMessage());
    EXPECT_TRUE (rig.okEnabled());

    rig.enter ("2");
    EXPECT_EQ (rig.filterReports, 1);
    EXPECT_FALSE (rig.warningShown());

    // The tag filter forbids its own set of characters, including the comma, so "Deep:Sub, Bass"
    // loses its colon and comma.
    PromptRig tags ("", std::make_unique<TagAndGroupNamesInputFilter>());
    tags.enter ("Deep:Sub, Bass");
    EXPECT_EQ (tags.prompt->getEditor().getText(), "DeepSub Bass");
    EXPECT_EQ (tags.warning(), "Characters not allowed: | ; , / \\ ' \" < > :");
    dialog_test::savePng (gui_test::render (*tags.prompt), "dialog-prompt-characters.png");
}

// The initial text is filtered like typed text but raises no warning, so "Drums/Kick: Tight"
// becomes "DrumsKick Tight". With no filter the text stays as given and the characters message is
// empty.
TEST (InputTextWindow, TheInitialTextPassesThroughTheFilter)
{
    PromptRig rig ("Drums/Kick: Tight");
    EXPECT_EQ (rig.prompt->getEditor().getText(), "DrumsKick Tight");
    EXPECT_FALSE (rig.warningShown());
    EXPECT_TRUE (rig.okEnabled());

    PromptRig unfiltered ("Any/thing", nullptr);
    EXPECT_EQ (unfiltered.prompt->getEditor().getText(), "Any/thing");
    EXPECT_TRUE (unfiltered.prompt->getCharactersMessage().isEmpty());
}

// Return and OK answer 3 only for acceptable text, while refused text leaves Return unanswered and
// the prompt still shown. Escape and the close button answer 0. onAnswer reads the text before the
// owner deletes the prompt.
TEST (InputTextWindow, KeysAndButtonsAnswerItsOwner)
{
    enum class Action { returnKey, escapeKey, closeButton, ok };

    const struct { const char* text; Action action; std::vector<int> answers; } cases[] {
        { "Gamma", Action::returnKey, { 3 } },
        { "alpha", Action::returnKey, {} },
        { "", Action::returnKey, {} },
        { "Gamma", Action::escapeKey, { 0 } },
        { "Gamma", Action::closeButton, { 0 } },
        { "Gamma", Action::ok, { 3 } },
    };

    for (const auto& c : cases)
    {
        PromptRig rig;
        juce::String textAtAnswer;
        rig.owner.onAnswer = [&textAtAnswer] (Orv::AlertWindow& alert) { textAtAnswer = static_cast<InputTextWindow&> (alert).getText(); };
        rig.replaceAll (c.text);

        switch (c.action)
        {
            // Calls the text-editor listener callbacks directly, as the editor does for those
            // keys.
            case Action::returnKey:   rig.prompt->textEditorReturnKeyPressed (rig.prompt->getEditor()); break;
            case Action::escapeKey:   rig.prompt->textEditorEscapeKeyPressed (rig.prompt->getEditor()); break;
            case Action::closeButton: rig.prompt->getCloseButton().triggerClick(); break;
            case Action::ok:          rig.prompt->getDefaultButton()->triggerClick(); break;
        }

        runMessages();
        EXPECT_EQ (rig.owner.answers, c.answers) << c.text << " " << (int) c.action;

        if (! c.answers.empty())
            EXPECT_EQ (textAtAnswer, c.text) << c.text;
        else
            EXPECT_TRUE (rig.layer.isShown (rig.prompt)) << c.text;
    }
}

// The editor sits 10 below the message label, spans the content width and is 25 high, with the
// 16-pixel warning directly beneath it. The warning ends at least 10 above the buttons, which sit
// at the content's bottom, and the editor rather than a button takes the initial focus.
TEST (InputTextWindow, LaysOutEditorAndWarningUnderTheMessageAndFocusesTheEditor)
{
    PromptRig rig;
    auto& prompt = *rig.prompt;
    const auto content = prompt.getContentArea();
    const auto& editor = prompt.getEditor();

    EXPECT_EQ (prompt.getInitialFocusComponent(), &editor);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (content.getX(), prompt.getMessageLabel().getBottom() + 10,
                                                         content.getWidth(), 25));
    EXPECT_EQ (prompt.getWarningLabel().getBounds(), juce::Rectangle<int> (content.getX(), editor.getBottom(),
                                                                          content.getWidth(), 16));
    EXPECT_LE (prompt.getWarningLabel().getBottom() + 10, prompt.getDefaultButton()->getY());
    EXPECT_EQ (prompt.getDefaultButton()->getBottom(), content.getBottom());

    rig.replaceAll ("alpha");
    dialog_test::savePng (gui_test::render (prompt), "dialog-prompt.png");
}

TEST (InputTextWindow, ANameInAScriptTheFaceLacksIsDrawnWithRealGlyphs)
{
    // Skipped when no CJK fallback face is available. The helper enters ideographs through
    // replaceAll and checks that they are drawn as separate glyphs.
    SKIP_WITHOUT_CJK_FACE();
    PromptRig rig;
    auto& editor = rig.prompt->getEditor();

    EXPECT_TRUE (fallback_faces::drawsIdeographsApart (*rig.prompt, [&rig] (const juce::String& text) { rig.replaceAll (text); }));
    EXPECT_TRUE (rig.okEnabled());

    // 78 of them, as a long preset name, scroll the editor rather than squeeze.
    rig.replaceAll (fallback_faces::ideographs (fallback_faces::firstIdeograph, 78));
    // The length counts characters, so all 78 ideographs are kept.
    EXPECT_EQ (rig.prompt->getText().length(), 78);
    EXPECT_GT (editor.getTextWidth(), editor.getWidth());
}
