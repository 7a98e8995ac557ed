#include "tests/editor/EditorTestRig.h"

#include <gtest/gtest.h>

using namespace editor_test;

namespace
{
/** Records its own deletion. */
struct Popup : juce::Component
{
    Popup (bool& deletedFlag, int w = 120, int h = 80) : deleted (deletedFlag)  { setSize (w, h); }
    ~Popup() override  { deleted = true; }

    bool& deleted;
};

/** A widget in the editor that shows a pop-up of its own and hears its closing. */
struct Opener : juce::Component, FrontWindow::Callback
{
    Opener()  { setSize (100, 30); }

    void frontWindowClosed (juce::Component* closed, juce::Component* clicked) override
    {
        closings.push_back ({ closed, clicked });
    }

    std::vector<std::pair<juce::Component*, juce::Component*>> closings;
};
} // namespace

TEST (EditorPopups, APressOutsideClosesATransientPopupAndReportsWhatWasPressed)
{
    EditorRig rig;
    auto& editor = rig.editor();
    rig.openWindow();

    Opener opener, other;
    editor.addAndMakeVisible (opener);
    editor.addAndMakeVisible (other);
    opener.setTopLeftPosition (100, 100);
    other.setTopLeftPosition (400, 400);

    bool deleted = false;
    Popup popup (deleted);
    FrontWindow::showAt (&opener, &popup, &opener, 0, juce::Justification::bottom);
    EXPECT_EQ (popup.getPosition(), juce::Point<int> (100, 130));

    // Presses before the layer starts listening (like the one that opened it) are not seen.
    rig.click (other, { 5, 5 });
    EXPECT_TRUE (editor.isShown (&popup));
    DeferredUpdater::deliverAllPending();

    rig.click (popup, { 5, 5 });
    EXPECT_TRUE (editor.isShown (&popup));

    rig.click (other, { 5, 5 });
    EXPECT_FALSE (editor.isShown (&popup));
    ASSERT_EQ (opener.closings.size(), 1u);
    EXPECT_EQ (opener.closings[0].first, &popup);
    EXPECT_EQ (opener.closings[0].second, &other);

    // No longer listening: a later press does nothing more.
    rig.click (other, { 5, 5 });
    EXPECT_EQ (opener.closings.size(), 1u);
}

TEST (EditorPopups, TheModalCoverTakesPressesMeantForTheContent)
{
    EditorRig rig;
    auto& editor = rig.editor();
    rig.openWindow();

    struct Pressed : juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override  { ++presses; }
        int presses = 0;
    } content;

    editor.addAndMakeVisible (content);
    content.setBounds (0, 0, 200, 200);

    bool deleted = false;
    editor.showPopupCentred (std::make_unique<Popup> (deleted));
    EXPECT_TRUE (editor.isCoverShown());

    rig.click (content, { 10, 10 });
    EXPECT_EQ (content.presses, 0);
}

TEST (EditorPopups, OwnedPopupsAreDeletedAfterTheyClose)
{
    EditorRig rig;
    auto& editor = rig.editor();

    // A dialog that closes itself from one of its own handlers lives until the handler returned.
    bool deleted = false;
    auto* dialog = editor.showPopupCentred (std::make_unique<Popup> (deleted));
    EXPECT_EQ (dialog->getPosition(), juce::Point<int> (340, 260));
    EXPECT_TRUE (editor.getOwnedPopups().owns (dialog));

    dialog->setVisible (false);
    EXPECT_FALSE (deleted);
    EXPECT_FALSE (editor.isShown (dialog));
    EXPECT_FALSE (editor.isCoverShown());

    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (deleted);
    EXPECT_EQ (editor.getOwnedPopups().getNumOpen(), 0);
    EXPECT_EQ (editor.getOwnedPopups().getNumRetired(), 0);

    // A second transient pop-up closes the first, which goes the same way.
    bool firstDeleted = false, secondDeleted = false;
    editor.showPopupAt (std::make_unique<Popup> (firstDeleted), nullptr, 0, 0);
    auto* second = editor.showPopupAt (std::make_unique<Popup> (secondDeleted), nullptr, 0, 0);
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (firstDeleted);
    EXPECT_FALSE (secondDeleted);
    EXPECT_TRUE (editor.isShown (second));
}

TEST (EditorPopups, TheEditorClosesAndReportsEveryPopupWhenItGoes)
{
    auto rig = std::make_unique<EditorRig>();
    auto& editor = rig->editor();

    Opener opener;
    bool ownedDeleted = false, foreignDeleted = false;
    Popup foreign (foreignDeleted);
    editor.addAndMakeVisible (opener);
    editor.showPopupCentred (std::make_unique<Popup> (ownedDeleted));
    FrontWindow::showAt (&opener, &foreign, &opener, 0, 0);

    // The opener belongs to the test and outlives the editor: take it out before the editor goes.
    editor.removeChildComponent (&opener);
    rig.reset();

    EXPECT_TRUE (ownedDeleted);
    ASSERT_EQ (opener.closings.size(), 1u);
    EXPECT_EQ (opener.closings[0].first, &foreign);
    EXPECT_FALSE (foreignDeleted);
    EXPECT_EQ (foreign.getParentComponent(), nullptr);
}
