/*
 * Tests the filter pane, which shows fixed factory tag groups above user groups read from and
 * saved to a user filter file. FilterPaneRig builds the pane in a layer over a file in a temporary
 * folder and counts filter changes. It also wires every group-edit callback of the FilterComp back
 * into setShownDesign, so edits reach the pane as the browser hands them over. The tests click
 * tags, switch Any/All, and answer tag and group menus and name prompts directly. They read the
 * result through filter_text::describe, where "!=" marks a group in All mode. The last tests cover
 * user files that cannot be read or are too large, and menus answered after their owner is gone.
 */
#include "browser/FiltersEditor.h"
#include "tests/browser/BrowserTestRig.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/content/FilterDesignText.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include "framework/core/SafeXml.h"

#include <unistd.h>

using namespace browser_test;

using filter_text::describe;

namespace
{
    // Two factory groups whose tags stay fixed in the pane; a user group named "type" is hidden by
    // the factory's "Type".
    FilterDesign factoryGroups()
    {
        FilterDesign factory;
        factory.name = "Factory";
        factory.addGroup ("Character", { "Warm", "Dark", "Bright", "Lo-Fi" }, false);
        factory.addGroup ("Type", { "Tape", "Slapback", "Ping-Pong", "Ambient", "Rhythmic" }, false);
        return factory;
    }

    // Favourites is in All mode and holds "Character", which names a factory group but is no
    // factory tag; "type" is the user group the factory hides.
    const char* const userFilterText = R"(<Filter>
        <group name="Favourites" tags="Vocals|Guitar|Character" all="1"/>
        <group name="Projects" tags="Album 2|Live"/>
        <group name="type" tags="Hidden"/>
    </Filter>)";

    /** A filter pane in an editor-like layer, over a user filter file and the factory groups;
        its group edits reach the pane as the browser hands them over. */
    struct FilterPaneRig
    {
        // An empty text writes no file, so that pane starts without a user filter file.
        explicit FilterPaneRig (const juce::String& fileText = userFilterText)
        {
            // Menus really show, on a display without a window manager.
            editor_test::ignoreXErrors();
            // Creates the settings folder so the file can be written into it.
            file.getParentDirectory().createDirectory();

            if (fileText.isNotEmpty())
                file.replaceWithText (fileText);

            // The pane is built over the file first and gets the factory groups afterwards; width
            // 300 fixes the layout the bounds and pixel checks rely on.
            pane = std::make_unique<FiltersEditor> (file);
            layer.addAndMakeVisible (*pane);
            pane->setFactoryDesign (factoryGroups());
            pane->setWidth (300);
            pane->onFilterChanged = [this] { ++filterChanges; };

            // One generic lambda serves every group-edit callback, whatever extra arguments each
            // passes, and hands the edited model back to the pane.
            const auto handOver = [this] (const FilterComp& comp, auto&&...) { pane->setShownDesign (comp.model); };
            auto& comp = pane->filterComp;
            comp.onTagAdded = handOver;
            comp.onTagRenamed = handOver;
            comp.onTagMoved = handOver;
            comp.onGroupAdded = handOver;
            comp.onGroupRenamed = handOver;
            comp.onGroupMoved = handOver;
            comp.onGroupRemoved = handOver;
        }

        // The pane is reset here, after the menu answers have run and before the layer and folder
        // members are destroyed.
        ~FilterPaneRig()
        {
            // Menus the test showed answer (with 0) while their owner is still here.
            juce::PopupMenu::dismissAllActiveMenus();
            dialog_test::runMessages();
            pane.reset();
        }

        FilterGroupComp& group (const juce::String& name) const
        {
            auto* comp = pane->filterComp.findGroupComp (name);
            EXPECT_NE (comp, nullptr) << name;
            return *comp;
        }

        FilterTagComp& tag (const juce::String& groupName, const juce::String& tagName) const
        {
            auto* button = group (groupName).findTagButton (tagName);
            EXPECT_NE (button, nullptr) << tagName;
            return *button;
        }

        juce::String fileBytes() const
        {
            // Raw bytes as base64, so a comparison catches any changed byte, not only changes to
            // readable text.
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            return block.toBase64Encoding();
        }

        // folder must stay declared before file, which is built from it; pane follows layer, so it
        // would also go before the layer without the explicit reset.
        TestSupport::TemporaryFolder folder;
        const juce::File file = folder.file ("settings").getChildFile ("User.filter");
        dialog_test::Layer layer;
        std::unique_ptr<FiltersEditor> pane;
        int filterChanges = 0;
    };

}

TEST (FiltersEditor, ShowsFactoryThenUserGroups)
{
    // Factory groups come first, then the visible user groups in file order.
    FilterPaneRig rig;
    // "type" is hidden by the factory's "Type"; the factory tag "Character" was never a tag of the
    // user's, so it stays, but a factory tag would go.
    EXPECT_EQ (describe (rig.pane->filterComp.model),
               "Character=Warm,Dark,Bright,Lo-Fi Type=Tape,Slapback,Ping-Pong,Ambient,Rhythmic "
               "Favourites!=Vocals,Guitar,Character Projects=Album 2,Live");

    // Factory groups are fixed, user groups editable; groups of two or more tags show Any/All.
    EXPECT_FALSE (rig.group ("Type").isEditable());
    EXPECT_TRUE (rig.group ("Projects").isEditable());
    EXPECT_TRUE (rig.group ("Projects").anyAllSwitch.isVisible());
    // Favourites' all="1" shows as the switch turned on, with All enabled and Any greyed.
    EXPECT_TRUE (rig.group ("Favourites").anyAllSwitch.switchButton.getToggleState());
    EXPECT_TRUE (rig.group ("Favourites").anyAllSwitch.allLabel.isEnabled());
    EXPECT_FALSE (rig.group ("Favourites").anyAllSwitch.anyLabel.isEnabled());

    // The pane ends where its last group ends.
    EXPECT_EQ (rig.pane->getHeight(), rig.pane->filterComp.getBottom());
    // 5 is the margin below the last group.
    EXPECT_EQ (rig.pane->filterComp.getHeight(), rig.group ("Projects").getBottom() + 5);

    rig.tag ("Type", "Tape").mouseUp (mouseAt (rig.tag ("Type", "Tape"), { 3, 3 }));
    rig.tag ("Favourites", "Guitar").mouseUp (mouseAt (rig.tag ("Favourites", "Guitar"), { 3, 3 }));
    rig.pane->filterComp.setEnabled (false);
    rig.pane->filterComp.setEnabled (true);

    const auto image = renderOnWhite (*rig.pane);
    dialog_test::savePng (image, "vornaxel-tag-filter.png");

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    const auto& tape = rig.tag ("Type", "Tape");
    const auto& slap = rig.tag ("Type", "Slapback");
    // A point 2 from the left and 3 up from the bottom of a tag, in pane coordinates; there the
    // switched-on Tape and the off Slapback must show theme colours 20 and 19.
    const auto inside = [&] (const juce::Component& c) { return rig.pane->getLocalPoint (&c, juce::Point<int> (2, c.getHeight() - 3)); };
    EXPECT_EQ (image.getPixelAt (inside (tape).x, inside (tape).y), theme->getColour (20));
    EXPECT_EQ (image.getPixelAt (inside (slap).x, inside (slap).y), theme->getColour (19));
}

TEST (FiltersEditor, ClicksCycleTagsAndAnyAllChangesTheSearch)
{
    FilterPaneRig rig;
    auto& tape = rig.tag ("Type", "Tape");

    // In the filter pane a tag alternates between off and on.
    for (const auto expected : { FilterTagComp::on, FilterTagComp::off, FilterTagComp::on })
    {
        click (tape);
        EXPECT_EQ (tape.getState(), expected);
    }

    // One change per click.
    EXPECT_EQ (rig.filterChanges, 3);
    EXPECT_EQ (describe (rig.pane->getFilterDesign()), "Type=Tape");
    // The search design handed out by the pane is named "State".
    EXPECT_EQ (rig.pane->getFilterDesign().name, "State");

    // Any/All of a group without a switched-on tag changes no search.
    rig.group ("Projects").anyAllSwitch.switchButton.triggerClick();
    dialog_test::runMessages();
    EXPECT_EQ (rig.filterChanges, 3);

    click (rig.tag ("Type", "Ambient"));
    rig.group ("Type").anyAllSwitch.switchButton.triggerClick();
    dialog_test::runMessages();
    // Two more changes: one for Ambient, one for All on Type, which now has switched-on tags.
    EXPECT_EQ (rig.filterChanges, 5);
    EXPECT_EQ (describe (rig.pane->getFilterDesign()), "Type!=Tape,Ambient");
    EXPECT_TRUE (rig.group ("Type").anyAllSwitch.allLabel.isEnabled());

    // Inactive: greyed, ignoring clicks, filtering nothing; active again: the same selection.
    rig.pane->setActive (false);
    EXPECT_TRUE (rig.pane->getFilterDesign().groups.isEmpty());
    click (tape);
    EXPECT_EQ (tape.getState(), FilterTagComp::on);
    rig.pane->setActive (true);
    EXPECT_EQ (describe (rig.pane->getFilterDesign()), "Type!=Tape,Ambient");
    // Going inactive and active again counts one change each, so 5 + 2 = 7.
    EXPECT_EQ (rig.filterChanges, 7);

    // The view state brings back the switched-on tags and Any/All choices that still exist.
    const auto state = rig.pane->getState();
    // A second rig with its own file of the same text takes the first pane's view state.
    FilterPaneRig other;
    other.pane->setState (state);
    EXPECT_EQ (describe (other.pane->getFilterDesign()), "Type!=Tape,Ambient");
    EXPECT_EQ (other.tag ("Type", "Ambient").getState(), FilterTagComp::on);
    EXPECT_TRUE (other.group ("Type").anyAllSwitch.switchButton.getToggleState());
}

TEST (FilterTagComp, StatesCycleFromWhereTheOwnerSetThem)
{
    FilterPaneRig rig;
    auto& comp = rig.pane->filterComp;
    comp.showStateIcons = true;

    // Each case sets Warm's start state, clicks it, and expects the state reached and whether the
    // changed icon shows. The icon shows only when the state differs from the one the owner set,
    // so mixed returns to mixed after three clicks with no icon.
    const struct { const char* start; int clicks; int expected; bool changedIcon; } cases[] {
        { "mixed", 1, FilterTagComp::on,    true },
        { "mixed", 2, FilterTagComp::off,   true },
        { "mixed", 3, FilterTagComp::mixed, false },
        { "on",    1, FilterTagComp::off,   true },
        { "on",    2, FilterTagComp::on,    false },
        { "off",   1, FilterTagComp::on,    true },
        { "locked", 2, FilterTagComp::on,   false },
    };

    for (const auto& c : cases)
    {
        const juce::String start (c.start);
        // After the two flags come the on, mixed and locked tag lists; a locked tag is also passed
        // in the on list.
        comp.setTagStates (true, true, start == "on" || start == "locked" ? juce::StringArray ("Warm") : juce::StringArray(),
                           start == "mixed" ? juce::StringArray ("Warm") : juce::StringArray(),
                           start == "locked" ? juce::StringArray ("Warm") : juce::StringArray());
        // Looked up again after each setTagStates call.
        auto& warm = rig.tag ("Character", "Warm");

        for (int i = 0; i < c.clicks; ++i)
            click (warm);

        EXPECT_EQ (warm.getState(), c.expected) << c.start << " x" << c.clicks;
        EXPECT_EQ (warm.getChangedIcon().isVisible(), c.changedIcon) << c.start << " x" << c.clicks;
        EXPECT_EQ (warm.getLockedIcon().isVisible(), start == "locked") << c.start;
        EXPECT_EQ (comp.tagsInState (c.expected).contains ("Warm"), true) << c.start;
        EXPECT_EQ (comp.mixedTags.contains ("Warm"), c.expected == FilterTagComp::mixed) << c.start;
        EXPECT_EQ (comp.onTags.contains ("Warm"), c.expected == FilterTagComp::on) << c.start;
    }

    // A disabled tag ignores clicks and draws on and off tags as outlines only.
    comp.setTagStates (false, false, { "Warm" }, { "Dark" }, {});
    auto& warm = rig.tag ("Character", "Warm");
    click (warm);
    EXPECT_EQ (warm.getState(), FilterTagComp::on);

    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    const auto centreOf = [] (juce::Component& c) { return juce::Point<int> (2, c.getHeight() / 2 + 3); };
    // The on tag is white at its left edge near the middle, drawn as an outline; the mixed Dark
    // shows theme colour 24 near its bottom and 23 near its top.
    EXPECT_EQ (pixelAt (warm, centreOf (warm)), juce::Colours::white);
    auto& dark = rig.tag ("Character", "Dark");
    EXPECT_EQ (pixelAt (dark, { dark.getWidth() / 2, dark.getHeight() - 3 }), theme->getColour (24));
    EXPECT_EQ (pixelAt (dark, { dark.getWidth() / 2, 3 }), theme->getColour (23));
}

TEST (FilterGroupComp, TagsWrapIntoRowsAndTheRuleStopsBeforeTheSwitch)
{
    // A bare FilterComp outside any pane, laid out at width 200 with every tag off.
    FilterComp comp;
    comp.model.addGroup ("Wide", { juce::String::repeatedString ("W", 40), "a", "b" }, false);
    comp.model.addGroup ("Rows", { "one", "two", "three", "four", "five", "six", "seven", "eight" }, false);
    comp.showOperators = true;
    comp.rebuildGroups();
    comp.setTagStates (true, false, {}, {}, {});
    comp.setWidth (200);

    auto& wide = *comp.findGroupComp ("Wide");
    // A tag wider than the group is clipped to 200 - 2 * 5 = 190, and the next tag wraps to a row
    // 21 lower: 22 + 21 = 43.
    EXPECT_EQ (wide.getTagButtons()[0]->getBounds(), juce::Rectangle<int> (5, 22, 190, 16));
    EXPECT_EQ (wide.getTagButtons()[1]->getPosition(), juce::Point<int> (5, 43));

    auto& rows = *comp.findGroupComp ("Rows");

    // Each button of the longer group stays within the 5-pixel margins and on the 21-pixel row
    // grid that starts at 22.
    for (const auto* button : rows.getTagButtons())
    {
        EXPECT_GE (button->getX(), 5);
        EXPECT_LE (button->getRight(), 195);
        EXPECT_EQ ((button->getY() - 22) % 21, 0);
    }

    // A group is as high as its last row's y plus one row pitch, and consecutive groups are 5
    // apart.
    EXPECT_EQ (rows.getHeight(), rows.getTagButtons().getLast()->getY() + 21);
    EXPECT_EQ (rows.getY(), wide.getBottom() + 5);

    // The rule runs from the title to one title height before the switch.
    const auto image = renderOnWhite (rows);
    // The rule sits at half the title height and ends 17 left of the switch; that pixel itself is
    // already white.
    const auto ruleY = rows.title.getHeight() / 2;
    const auto ruleEnd = rows.anyAllSwitch.getX() - 17;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    EXPECT_EQ (image.getPixelAt (rows.title.getRight(), ruleY), theme->getColour (3));
    EXPECT_EQ (image.getPixelAt (ruleEnd - 1, ruleY), theme->getColour (3));
    EXPECT_EQ (image.getPixelAt (ruleEnd, ruleY), juce::Colours::white);

    // An unnamed group is "Unassigned" and its title never reacts.
    comp.model.addGroup ("", { "loose" }, false);
    // Even with editable groups set, the unnamed group below stays uneditable.
    comp.editableGroups = true;
    comp.rebuildGroups();
    auto& unnamed = *comp.findGroupComp ("");
    EXPECT_EQ (unnamed.title.getText(), "Unassigned");
    EXPECT_FALSE (unnamed.isEditable());
    EXPECT_FALSE (unnamed.title.isEnabled());
}

namespace
{
    /** The items of a menu as "text" (enabled) or "(text)" (disabled), sub-menus with their items. */
    juce::String describeMenu (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        // Separators are skipped; a sub-menu's items follow its text in brackets, described
        // recursively.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                continue;

            auto text = item.isEnabled ? item.text : "(" + item.text + ")";

            if (item.subMenu != nullptr)
                text << "[" << describeMenu (*item.subMenu) << "]";

            items.add (text);
        }

        return items.joinIntoString (" ");
    }
}

TEST (FilterComp, MenusOfferOnlyWhatApplies)
{
    FilterPaneRig rig;
    auto& comp = rig.pane->filterComp;
    // The unnamed group is added before "Empty" but listed last, behind every named group.
    comp.model.addGroup ("", { "Loose" }, false);
    comp.model.addGroup ("Empty", {}, false);
    comp.rebuildGroups();
    ASSERT_EQ (comp.model.getGroupNames(), juce::StringArray ("Character", "Type", "Favourites", "Projects", "Empty", ""));

    // Factory tags cannot be edited; "Move to" lists the other named user groups.
    EXPECT_EQ (describeMenu (comp.createTagMenu ("Warm")), "(Rename) (Move to)[] (Remove)");
    // Live's own group, the factory groups and the unnamed group are not offered as targets.
    EXPECT_EQ (describeMenu (comp.createTagMenu ("Live")), "Rename Move to[Favourites Empty] Remove");
    // A tag of the unnamed group has no group to leave, but can move.
    EXPECT_EQ (describeMenu (comp.createTagMenu ("Loose")), "Rename Move to[Favourites Projects Empty] (Remove)");

    // User groups stay below the factory groups and above the unnamed one; only empty ones go.
    EXPECT_EQ (describeMenu (comp.createGroupMenu ("Type")), "(Add tag) (Rename) (Remove) (Move up) (Move down)");
    // Favourites, the first user group, cannot move up past the factory groups and, having tags,
    // cannot be removed; Empty, the last named group, cannot move down past the unnamed one.
    EXPECT_EQ (describeMenu (comp.createGroupMenu ("Favourites")), "Add tag Rename (Remove) (Move up) Move down");
    EXPECT_EQ (describeMenu (comp.createGroupMenu ("Empty")), "Add tag Rename Remove Move up (Move down)");
    EXPECT_EQ (describeMenu (comp.createGroupMenu ("")), "(Add tag) (Rename) (Remove) (Move up) (Move down)");
}

TEST (FilterComp, MenuChoicesEditTheModelAndPersist)
{
    GUI_TEST_NEEDS_DISPLAY();
    FilterPaneRig rig;
    auto& comp = rig.pane->filterComp;
    std::vector<std::string> events;
    // Records each move, then hands the model to the pane as the rig's own handler would.
    comp.onTagMoved = [&] (const FilterComp& c, juce::StringRef tag, juce::StringRef group)
    {
        events.push_back ("moved " + juce::String (tag).toStdString() + " to " + juce::String (group).toStdString());
        rig.pane->setShownDesign (c.model);
    };

    // Move "Live" into "Favourites", then take it out of every group.
    comp.showTagMenu (rig.tag ("Projects", "Live"));
    // askRenameTag takes the chosen id for the last shown tag menu; this choice puts Live at the
    // end of Favourites.
    comp.askRenameTag (FilterComp::moveTagBase + 2);
    EXPECT_EQ (describe (comp.model).fromFirstOccurrenceOf ("Rhythmic ", false, false),
               "Favourites!=Vocals,Guitar,Character,Live Projects=Album 2");
    comp.showTagMenu (rig.tag ("Favourites", "Live"));
    // The removal is reported as a move to an empty group name.
    comp.askRenameTag (FilterComp::removeTag);
    comp.askRenameTag (FilterComp::moveTagBase + 1);      // stale choices change nothing
    comp.askRenameTag (FilterComp::moveTagBase + 99);
    EXPECT_EQ (events, (std::vector<std::string> { "moved Live to Favourites", "moved Live to " }));

    // Moving groups: "Projects" up above "Favourites", but never above the factory's, even
    // when the choice comes from a menu shown before the model changed.
    comp.showGroupMenu (rig.group ("Projects"));
    // The first move puts Projects above Favourites; the second, answered from the same menu,
    // would pass the factory's Type and changes nothing.
    comp.askTagOrGroupName (FilterComp::moveGroupUp);
    comp.askTagOrGroupName (FilterComp::moveGroupUp);
    EXPECT_EQ (comp.model.getGroupNames(), juce::StringArray ("Character", "Type", "Projects", "Favourites"));
    comp.showGroupMenu (rig.group ("Favourites"));
    // Favourites still has tags, so removing it leaves it in place.
    comp.askTagOrGroupName (FilterComp::removeGroup);
    EXPECT_NE (comp.findGroupComp ("Favourites"), nullptr);

    // The edits are in the file, the hidden user group "type" too, the unnamed group never.
    const auto saved = FilterDesign::fromXmlText (rig.file.loadFileAsString());
    // Only user groups are saved; the factory groups shown above them are not in the file.
    EXPECT_EQ (describe (saved), "Projects=Album 2 Favourites!=Vocals,Guitar,Character type=Hidden");
}

TEST (FilterComp, PromptsAddAndRenameOnlyOnOk)
{
    GUI_TEST_NEEDS_DISPLAY();
    FilterPaneRig rig;
    auto& comp = rig.pane->filterComp;
    int added = 0;
    comp.onGroupAdded = [&] (const FilterComp& c) { ++added; rig.pane->setShownDesign (c.model); };

    // Fills the prompt's editor and closes it with the given button code, as a user answering it
    // would.
    const auto answer = [&] (Orv::InputTextWindow* prompt, const juce::String& text, int code)
    {
        ASSERT_NE (prompt, nullptr);
        prompt->getEditor().setText (text, true);
        comp.alertWindowClosed (prompt, code);
    };

    comp.askNewGroup();
    ASSERT_NE (comp.getNewGroupPrompt(), nullptr);
    EXPECT_EQ (comp.getNewGroupPrompt()->getText(), "My Group");
    // Cancelling clears the prompt and adds nothing, whatever text was typed.
    answer (comp.getNewGroupPrompt(), "Cancelled", Orv::AlertWindow::cancel);
    EXPECT_EQ (comp.getNewGroupPrompt(), nullptr);
    EXPECT_EQ (added, 0);

    comp.askNewGroup();
    answer (comp.getNewGroupPrompt(), "Drums", Orv::AlertWindow::ok);
    EXPECT_EQ (added, 1);
    // The new group goes after the last user group.
    EXPECT_EQ (comp.model.getGroupNames().joinIntoString (","), "Character,Type,Favourites,Projects,Drums");

    // "New Tag" proposes a name free anywhere in the model.
    comp.model.groups.getReference (3).tags.add ("My Tag");
    comp.rebuildGroups();
    comp.showGroupMenu (rig.group ("Drums"));
    comp.askTagOrGroupName (FilterComp::addTag);
    ASSERT_NE (comp.getNewTagPrompt(), nullptr);
    EXPECT_EQ (comp.getNewTagPrompt()->getText(), "My Tag (1)");
    answer (comp.getNewTagPrompt(), "Kick", Orv::AlertWindow::ok);
    EXPECT_EQ (rig.group ("Drums").getGroup().tags, juce::StringArray ("Kick"));

    comp.showTagMenu (rig.tag ("Drums", "Kick"));
    comp.askRenameTag (FilterComp::renameTag);
    // A cancelled rename keeps Kick; only the OK answer renames it to Snare.
    answer (comp.getRenameTagPrompt(), "Snare", Orv::AlertWindow::cancel);
    comp.showTagMenu (rig.tag ("Drums", "Kick"));
    comp.askRenameTag (FilterComp::renameTag);
    answer (comp.getRenameTagPrompt(), "Snare", Orv::AlertWindow::ok);
    EXPECT_EQ (rig.group ("Drums").getGroup().tags, juce::StringArray ("Snare"));

    comp.showGroupMenu (rig.group ("Drums"));
    comp.askTagOrGroupName (FilterComp::renameGroup);
    answer (comp.getRenameGroupPrompt(), "Percussion", Orv::AlertWindow::ok);
    EXPECT_NE (comp.findGroupComp ("Percussion"), nullptr);
    // The rename replaces the old name; no group "Drums" remains.
    EXPECT_EQ (comp.findGroupComp ("Drums"), nullptr);
}

TEST (FiltersEditor, AnUnusableUserFilterSurvivesEditsAndTheUserIsToldOnce)
{
    // The file text breaks off inside its first group element, so only the factory groups are
    // shown.
    FilterPaneRig rig ("\xef\xbb\xbf<Filter><group name=\"Broken\" tags=\"x\"");
    const auto before = rig.fileBytes();
    EXPECT_EQ (rig.pane->filterComp.model.getGroupNames(), juce::StringArray ("Character", "Type"));

    juce::Array<juce::File> told;
    rig.pane->onUnusableFileKept = [&] (const juce::File& file) { told.add (file); };

    // A change with no group of the user's loses nothing.
    auto design = rig.pane->getShownDesign();
    design.addGroup ("", { "Loose" }, false);
    rig.pane->setShownDesign (design);
    EXPECT_TRUE (told.isEmpty());

    auto& comp = rig.pane->filterComp;

    // Each new group saves: the unreadable file keeps every byte, no .filter.bak appears, and the
    // user is told once for both saves.
    for (const auto* name : { "Mine", "Second" })
    {
        comp.askNewGroup();
        comp.getNewGroupPrompt()->getEditor().setText (name, true);
        comp.alertWindowClosed (comp.getNewGroupPrompt(), Orv::AlertWindow::ok);
    }

    // The unnamed group set earlier stays last in the shown design.
    EXPECT_EQ (rig.pane->getShownDesign().getGroupNames(), juce::StringArray ("Character", "Type", "Mine", "Second", ""));
    EXPECT_EQ (rig.fileBytes(), before);
    EXPECT_FALSE (rig.file.withFileExtension (".filter.bak").exists());
    EXPECT_EQ (told, juce::Array<juce::File> { rig.file });

    // Read again, the file is told of again at the next change.
    rig.pane->loadUserFilter();
    design = rig.pane->getShownDesign();
    design.addGroup ("Third", { "T" }, false);
    rig.pane->setShownDesign (design);
    // Two notices in all, one for each read of the file.
    EXPECT_EQ (told.size(), 2);
}

TEST (FiltersEditor, AUserFilterUnreadableAtTheReadIsKeptAsideByTheFirstGroupAndTheUserIsTold)
{
    FilterPaneRig rig;
    juce::File told, keptAs;
    int failures = 0, unusable = 0;
    rig.pane->onOldFileKeptAside = [&] (const juce::File& file, const juce::File& aside) { told = file; keptAs = aside; };
    rig.pane->onSaveFailed = [&] (const juce::File&, const juce::String&) { ++failures; };
    rig.pane->onUnusableFileKept = [&] (const juce::File&) { ++unusable; };

    // Grows the file to one byte past what SafeXml reads whole, so loading it yields only the
    // factory groups.
    ASSERT_EQ (::truncate (rig.file.getFullPathName().toRawUTF8(), SafeXml::defaultMaxBytes + 1), 0);
    rig.pane->loadUserFilter();
    EXPECT_EQ (rig.pane->filterComp.model.getGroupNames(), juce::StringArray ("Character", "Type"));

    auto& comp = rig.pane->filterComp;
    // The first user group saves: the oversize file is moved aside to .filter.old at full size and
    // the new file holds only Mine, with no save failure and no unusable-file notice.
    comp.askNewGroup();
    comp.getNewGroupPrompt()->getEditor().setText ("Mine", true);
    comp.alertWindowClosed (comp.getNewGroupPrompt(), Orv::AlertWindow::ok);

    EXPECT_EQ (failures + unusable, 0);
    EXPECT_EQ (told, rig.file);
    EXPECT_EQ (keptAs, rig.file.withFileExtension (".filter.old"));
    EXPECT_EQ (keptAs.getSize(), SafeXml::defaultMaxBytes + 1);
    EXPECT_EQ (FilterDesign::fromXmlText (rig.file.loadFileAsString()).getGroupNames(), juce::StringArray ("Mine"));
    EXPECT_NE (comp.findGroupComp ("Mine"), nullptr);
}

TEST (FiltersEditor, AnOldFileThatCannotBeBackedUpIsKeptAsideAndTheUserIsTold)
{
    FilterPaneRig rig;
    juce::File told, keptAs;
    int failures = 0;
    rig.pane->onOldFileKeptAside = [&] (const juce::File& file, const juce::File& aside) { told = file; keptAs = aside; };
    rig.pane->onSaveFailed = [&] (const juce::File&, const juce::String&) { ++failures; };

    // Grown past what is read whole after the pane read it.
    ASSERT_EQ (::truncate (rig.file.getFullPathName().toRawUTF8(), SafeXml::defaultMaxBytes + 1), 0);

    // The pane read the file at its normal size; saving now meets the grown file, keeps it aside
    // as .filter.old and writes the design including Mine.
    auto design = rig.pane->getShownDesign();
    design.addGroup ("Mine", { "Z" }, false);
    rig.pane->setShownDesign (design);

    EXPECT_EQ (failures, 0);
    EXPECT_EQ (told, rig.file);
    EXPECT_EQ (keptAs, rig.file.withFileExtension (".filter.old"));
    EXPECT_EQ (keptAs.getSize(), SafeXml::defaultMaxBytes + 1);
    EXPECT_TRUE (rig.pane->getShownDesign().getGroupNames().contains ("Mine"));
    EXPECT_TRUE (FilterDesign::fromXmlText (rig.file.loadFileAsString()).getGroupNames().contains ("Mine"));
}

TEST (FilterComp, MenuAnswerAfterItsOwnerIsGoneDoesNothing)
{
    GUI_TEST_NEEDS_DISPLAY();
    // On the heap so the pane can be destroyed while its menus are open.
    auto rig = std::make_unique<FilterPaneRig>();
    rig->layer.setVisible (true);
    // Put on the desktop so the menus really open from a shown window.
    rig->layer.addToDesktop (0);

    rig->pane->filterComp.showTagMenu (rig->tag ("Projects", "Live"));
    rig->pane->filterComp.showGroupMenu (rig->group ("Projects"));
    // The pane goes while both menus are still open.
    rig->pane.reset();

    // The menus close (their target and owner died) and answer nobody.
    juce::PopupMenu::dismissAllActiveMenus();
    dialog_test::runMessages();

    // Taken off the desktop before the rig, and with it the layer, is destroyed.
    rig->layer.removeFromDesktop();
}
