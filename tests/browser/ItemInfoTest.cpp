/*
 * Tests for the item info pane, driven through a ListRig that holds a preset folder, a list and
 * the pane. It covers tag editing across several held items, including mixed tags and Cancel. It
 * also covers locked factory tags on a read-only item, author and description writes with length
 * limits, a real window click on OK while the editor has focus, and the bare pane with no item.
 * The helpers build two filter designs (the second extends the first), click a button and then
 * drain the message queue, cycle a tag button to a wanted state, and read an item's tags back
 * after a source refresh.
 */
#include "framework/content/PresetsDirectoryContent.h"
#include "tests/browser/ResultsTestRig.h"

using results_test::ListRig;
using results_test::bytesOf;
using results_test::writePreset;

namespace
{
    // Pressing with this modifier adds the item to the held selection rather than replacing it, as
    // the mixed-tag tests rely on.
    constexpr auto ctrl = juce::ModifierKeys::commandModifier;

    // One group, Type, holding Tape and Ambient. It serves as the factory design and as the start
    // of allGroups, so the locked factory tags appear in the full design.
    FilterDesign factoryGroups()
    {
        FilterDesign design;
        design.addGroup ("Type", { "Tape", "Ambient" }, false);
        return design;
    }

    // The factory group followed by a user group Mine holding A to D; the pane's editor model must
    // equal this once tags mode is entered.
    FilterDesign allGroups()
    {
        auto design = factoryGroups();
        design.addGroup ("Mine", { "A", "B", "C", "D" }, false);
        return design;
    }

    // The message queue is drained after the click so that any asynchronous callbacks run before
    // the caller asserts.
    void click (juce::Button& button)
    {
        button.triggerClick();
        dialog_test::runMessages();
    }

    /** Clicks the tag's button until it shows the state (on, off and mixed cycle). */
    void switchTag (ItemInfo& info, const juce::String& tag, int state)
    {
        // The button cycles through three states, so three clicks are enough to reach any state;
        // if none matches, the loop ends in FAIL.
        for (int i = 0; i < 3; ++i)
        {
            FilterTagComp* button = nullptr;

            // Every group is searched; if a tag name occurs in several groups, the last match
            // wins.
            for (auto* group : info.tagEditor.getGroupComps())
                if (auto* found = group->findTagButton (tag))
                    button = found;

            // ASSERT in a void helper returns from the helper only, so the test goes on after the
            // failure is recorded.
            ASSERT_NE (button, nullptr) << tag;

            if (button->getState() == state)
                return;

            // A release at (3, 3) inside the button advances it one step through the cycle.
            button->mouseUp (browser_test::mouseAt (*button, { 3, 3 }));
        }

        FAIL() << tag << " never reached " << state;
    }

    juce::StringArray tagsOnDisk (ListRig& rig, const juce::String& name)
    {
        // The source is refreshed first so that the tags compared are the ones it holds after the
        // commit, not earlier ones.
        rig.f.source().refresh (true);
        return rig.f.source().findExactItem (name)->info.tags;
    }
}

TEST (ItemInfo, TagCommitsKeepMixedTagsOnTheirItems)
{
    // B is on both items, while A (only One) and C (only Two) are each on just one, so they come
    // out mixed.
    ListRig rig ({ "One|tags=\"A|B\"", "Two|tags=\"B|C\"" });
    rig.info.setTagDesign (allGroups());
    rig.press ("One");
    rig.press ("Two", ctrl);

    EXPECT_EQ (rig.info.getCommonTags(), juce::StringArray ("B"));
    EXPECT_EQ (rig.info.getMixedTags(), juce::StringArray ("A", "C"));
    // Outside the tags mode only the groups and tags the items carry show.
    EXPECT_EQ (rig.info.tagEditor.model.getGroupNames(), juce::StringArray ("Mine"));
    // Group 0 is Mine, narrowed to A, B and C; D is left out because no held item carries it.
    EXPECT_EQ (rig.info.tagEditor.model.groups[0].tags, juce::StringArray ("A", "B", "C"));

    // Entering tags mode and leaving it with OK should fire this twice.
    auto editModes = 0;
    rig.info.onEditModeChanged = [&] { ++editModes; };
    click (rig.info.tagsHeader.editButton);
    EXPECT_EQ (rig.info.getEditMode(), ItemInfo::tagsMode);
    EXPECT_EQ (rig.info.tagEditor.model, allGroups());
    EXPECT_FALSE (rig.info.authorHeader.isEnabled());
    EXPECT_FALSE (rig.info.authorEditor.isEnabled());
    EXPECT_FALSE (rig.info.deleteButton.isVisible());

    // OK without a change: kept mixed tags first, then the tags that are on.
    click (rig.info.tagsHeader.okButton);
    EXPECT_EQ (editModes, 2);
    // One held mixed A, so it keeps A and then adds the on tag B; Two kept C and then B.
    EXPECT_EQ (tagsOnDisk (rig, "One"), juce::StringArray ("A", "B"));
    EXPECT_EQ (tagsOnDisk (rig, "Two"), juce::StringArray ("C", "B"));

    // A on, C off: both items carry exactly the tags that are on, in the editor's order.
    rig.search();
    click (rig.info.tagsHeader.editButton);
    // After this, A is on and C is off, so both items get A, B in Mine's order.
    switchTag (rig.info, "A", FilterTagComp::on);
    switchTag (rig.info, "C", FilterTagComp::off);
    click (rig.info.tagsHeader.okButton);
    EXPECT_EQ (tagsOnDisk (rig, "One"), juce::StringArray ("A", "B"));
    EXPECT_EQ (tagsOnDisk (rig, "Two"), juce::StringArray ("A", "B"));

    // The pane shows what was written; Cancel writes nothing.
    EXPECT_EQ (rig.info.getCommonTags(), juce::StringArray ("A", "B"));
    // The file bytes are taken before editing so that the test can show Cancel leaves the file
    // untouched byte for byte.
    const auto before = bytesOf (rig.f.presetFile ("One"));
    click (rig.info.tagsHeader.editButton);
    switchTag (rig.info, "D", FilterTagComp::on);
    click (rig.info.tagsHeader.cancelButton);
    EXPECT_EQ (bytesOf (rig.f.presetFile ("One")), before);
    EXPECT_EQ (rig.info.getEditMode(), ItemInfo::viewMode);
}

TEST (ItemInfo, FactoryTagsOfAReadOnlyItemAreLocked)
{
    // The rig's own source holds a user item; the factory item is set up in a separate folder
    // below.
    ListRig rig ({ "Mine|tags=\"Tape\"" });
    const auto factoryFolder = rig.f.folders.file ("factory");
    writePreset (factoryFolder.getChildFile ("Echoes.vxprs"), "tags=\"Tape\"");
    // A second content source over the factory folder, refreshed and marked selected before its
    // items are shown.
    PresetsDirectoryContent factory (*rig.f.product, "Factory", factoryFolder, ".vxprs", 0, true, true);
    factory.refresh (true);
    factory.selected = true;

    // The factory design is given before the full design; the locked tags expected below are
    // exactly its Tape and Ambient.
    rig.info.setFactoryDesign (factoryGroups());
    rig.info.setTagDesign (allGroups());
    rig.list.setItems (factory.getAllItems());
    rig.list.selectItem (factory.findItem ("Echoes"), true, true);

    // Read-only: no author or description edits, no delete; its factory tags cannot switch.
    EXPECT_FALSE (rig.info.authorHeader.editButton.isVisible());
    EXPECT_FALSE (rig.info.descriptionHeader.editButton.isVisible());
    // Tags stay editable on a read-only item, even though author, description and delete are not
    // offered.
    EXPECT_TRUE (rig.info.tagsHeader.editButton.isVisible());
    EXPECT_FALSE (rig.info.deleteButton.isVisible());
    EXPECT_EQ (rig.info.getLockedTags(), juce::StringArray ("Tape", "Ambient"));

    click (rig.info.tagsHeader.editButton);
    auto* tape = rig.info.tagEditor.findGroupComp ("Type")->findTagButton ("Tape");
    EXPECT_TRUE (tape->isLocked());
    // A click on a locked tag must not change it; Tape stays on.
    tape->mouseUp (browser_test::mouseAt (*tape, { 3, 3 }));
    EXPECT_EQ (tape->getState(), FilterTagComp::on);
    switchTag (rig.info, "B", FilterTagComp::on);

    // The bytes are taken before OK to show that the factory file itself is not rewritten.
    const auto fileBytes = bytesOf (factoryFolder.getChildFile ("Echoes.vxprs"));
    click (rig.info.tagsHeader.okButton);

    // The user's tag is kept beside the read-only file, which stays as it was.
    factory.flushPendingSaves();
    factory.refresh (true);
    EXPECT_EQ (factory.findItem ("Echoes")->info.tags, juce::StringArray ("Tape", "B"));
    EXPECT_EQ (bytesOf (factoryFolder.getChildFile ("Echoes.vxprs")), fileBytes);

    // The factory source goes before the rig: nothing may hold its items then.
    rig.info.showItems (nullptr, {});
    rig.list.setItems ({});
}

TEST (ItemInfo, AuthorAndDescriptionAreWrittenToEveryHeldItem)
{
    // Three is never pressed, so its empty author must survive the edit.
    ListRig rig ({ "One|author=\"Old\"", "Two|author=\"Other\"", "Three" });
    rig.press ("One");
    rig.press ("Two", ctrl);
    // The editor shows the last pressed item's author, and the label counts the other held items:
    // two held minus one shown gives "+ 1 more".
    EXPECT_EQ (rig.info.authorEditor.getText(), "Other");
    EXPECT_TRUE (rig.info.moreLabel.isVisible());
    EXPECT_EQ (rig.info.moreLabel.getText(), "+ 1 more");

    click (rig.info.authorHeader.editButton);
    EXPECT_FALSE (rig.info.authorEditor.isReadOnly());
    // While the author is edited, the description section is disabled.
    EXPECT_FALSE (rig.info.descriptionEditor.isEnabled());
    // Padded with spaces; the stored author is expected to be the trimmed "Someone".
    rig.info.authorEditor.setText ("  Someone  ", true);
    click (rig.info.authorHeader.okButton);
    rig.f.source().refresh (true);

    for (const auto* name : { "One", "Two" })
        EXPECT_EQ (rig.f.source().findItem (name)->info.author, "Someone") << name;

    EXPECT_EQ (rig.f.source().findItem ("Three")->info.author, "");
    EXPECT_TRUE (rig.info.authorEditor.isReadOnly());

    // OK without a change writes nothing.
    const auto before = bytesOf (rig.f.presetFile ("One"));
    click (rig.info.authorHeader.editButton);
    click (rig.info.authorHeader.okButton);
    EXPECT_EQ (bytesOf (rig.f.presetFile ("One")), before);

    // Limits, and a description with new lines; Escape restores the stored text.
    click (rig.info.authorHeader.editButton);
    // 65 characters are more than the field keeps; once messages run, the text is cut to
    // maxAuthorLength.
    rig.info.authorEditor.setText (juce::String::repeatedString ("x", 65), true);
    dialog_test::runMessages();
    EXPECT_EQ (rig.info.authorEditor.getText().length(), ItemInfo::maxAuthorLength);
    // Escape leaves edit mode and puts back the stored author, not the truncated text.
    rig.info.authorEditor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    dialog_test::runMessages();
    EXPECT_EQ (rig.info.getEditMode(), ItemInfo::viewMode);
    EXPECT_EQ (rig.info.authorEditor.getText(), "Someone");

    click (rig.info.descriptionHeader.editButton);
    // The same cut applies to the description, at maxDescriptionLength.
    rig.info.descriptionEditor.setText (juce::String::repeatedString ("y", 1100), true);
    dialog_test::runMessages();
    EXPECT_EQ (rig.info.descriptionEditor.getText().length(), ItemInfo::maxDescriptionLength);
    rig.info.descriptionEditor.setText ("Line one\nLine two", true);
    click (rig.info.descriptionHeader.okButton);
    rig.f.source().refresh (true);
    EXPECT_EQ (rig.f.source().findItem ("One")->info.desc, "Line one\nLine two");

    // A held item removed meanwhile is skipped; the others are still written.
    click (rig.info.authorHeader.editButton);
    // One's file is removed while the author edit is open; OK must still write Two and must not
    // recreate One.
    ASSERT_TRUE (rig.f.source().removeItem ("One"));
    rig.info.authorEditor.setText ("Later", true);
    click (rig.info.authorHeader.okButton);
    rig.f.source().refresh (true);
    EXPECT_EQ (rig.f.source().findItem ("Two")->info.author, "Later");
    EXPECT_EQ (rig.f.filesInFolder(), "Three.vxprs|Two.vxprs");
}

TEST (ItemInfo, ClickingOkCommitsWhileTheEditorHasTheFocus)
{
    ListRig rig ({ "One|author=\"Old\"" });
    rig.press ("One");
    // The layer goes onto the desktop so that it has a peer to deliver real mouse events.
    rig.layer.setVisible (true);
    rig.layer.addToDesktop (0);

    click (rig.info.authorHeader.editButton);
    // The editor holds the keyboard focus, so the click on OK also takes the focus from it; the
    // new text must still be committed.
    rig.info.authorEditor.grabKeyboardFocus();
    rig.info.authorEditor.setText ("New", true);

    // A real press and release through the window, as a user clicks.
    auto& ok = rig.info.authorHeader.okButton;
    ASSERT_TRUE (ok.isShowing());
    auto* peer = rig.layer.getPeer();
    const auto at = rig.layer.getLocalPoint (&ok, ok.getLocalBounds().getCentre()).toFloat();
    const auto time = juce::Time::currentTimeMillis();

    // Three events at one point, one millisecond apart: a move with no button, a left-button
    // press, and a release.
    for (const auto& [mods, offset] : { std::pair<juce::ModifierKeys, int> { {}, 0 },
                                        { juce::ModifierKeys::leftButtonModifier, 1 }, { {}, 2 } })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time + offset);

    dialog_test::runMessages();
    rig.f.source().refresh (true);
    EXPECT_EQ (rig.f.source().findItem ("One")->info.author, "New");
    EXPECT_EQ (rig.info.getEditMode(), ItemInfo::viewMode);
    // Taken off the desktop so that no window outlives the test.
    rig.layer.removeFromDesktop();
}

TEST (ItemInfo, ShowsNothingWithoutACurrentItem)
{
    // A bare pane with no items shown: only the icon is visible.
    ItemInfo info;
    info.setBounds (0, 0, 260, 400);
    EXPECT_TRUE (info.itemIcon.isVisible());

    for (auto* part : std::initializer_list<juce::Component*> { &info.nameText, &info.topSeparator, &info.sectionsViewport,
                                                                &info.deleteButton, &info.moreLabel })
        EXPECT_FALSE (part->isVisible());

    // A collapsed section hides its body and moves the next one up; editing it expands it again.
    const auto authorTop = info.authorHeader.getY();
    // This collapses the tags section.
    info.tagsHeader.expandButton.triggerClick();
    dialog_test::runMessages();
    EXPECT_FALSE (info.tagEditor.isVisible());
    // LE rather than LT, since the author section may sit above the tags and then not move.
    EXPECT_LE (info.authorHeader.getY(), authorTop);
    // Entering tags mode must expand the collapsed section again.
    info.enterEditMode (ItemInfo::tagsMode);
    EXPECT_TRUE (info.tagEditor.isVisible());
}
