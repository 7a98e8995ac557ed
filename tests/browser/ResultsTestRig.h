/*
 * Builds a result list and its information pane over presets written into a scratch user folder,
 * and drives them as a user would. writePreset and bytesOf make and fingerprint files, and
 * TestOwner stands in for the browser, sending drags to a scratch folder and recording drops.
 * ListRig writes the presets, rescans the fixture's source, lays the list and pane out on one
 * layer and fills the list from a search. It then offers presses, keys and answers to the rename
 * and delete prompts, while the list's callbacks fill counters that tests check.
 */
#pragma once

#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "tests/browser/BrowserTestRig.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/content/PresetProductFixture.h"

/** A result list and its information pane over a product's user presets, as the browser holds them. */
namespace results_test
{
    inline void writePreset (const juce::File& file, const juce::String& attributes = {})
    {
        /* The parent folder is made first, so a preset can go into a folder that does not exist
           yet; attributes are pasted into the Preset tag as given. */
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<Preset " + attributes
                                           + "><Parameters></Parameters></Preset>"));
    }

    /* Base64 of the whole file, compared as strings to prove a file was not touched; a file that
       cannot be loaded leaves the block empty. */
    inline juce::String bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.toBase64Encoding();
    }

    /** The browser's side of the list: drags out into a scratch folder, records drops. */
    struct TestOwner : ResultsList::Owner
    {
        /* Both drag switches answer yes, so the list's external drag path is always open here. */
        bool isExternalDragEnabled() const override          { return true; }
        bool isExternalDragAllowed() const override          { return true; }
        juce::File getExportFolder() const override          { return exportFolder; }
        bool isInterestedInDroppedFiles (const juce::StringArray&) override { return true; }
        /* Accepts every drop and appends its paths in order, ignoring the drop position. */
        bool filesDropped (const juce::StringArray& files, int, int) override { dropped.addArray (files); return true; }

        juce::File exportFolder;
        juce::StringArray dropped;
    };

    struct ListRig
    {
        /** Each entry "name" or "name|attributes" becomes a preset file of the user folder. */
        explicit ListRig (std::initializer_list<const char*> presets, int rowsPerColumn = 4)
        {
            editor_test::ignoreXErrors();
            owner.exportFolder = f.folders.file ("instance");

            /* An entry without a bar gives the whole text as the name and empty attributes;
               "Lead|a=\"1\"" writes Lead's file with a="1" in its Preset tag. */
            for (const juce::String entry : presets)
                writePreset (f.presetFile (entry.upToFirstOccurrenceOf ("|", false, false)),
                             entry.fromFirstOccurrenceOf ("|", false, false));

            /* Rescanned once all files are written, so the first search sees every preset. */
            f.source().refresh (true);
            layer.addAndMakeVisible (list);
            layer.addAndMakeVisible (info);
            setRowsPerColumn (rowsPerColumn);
            /* The pane sits at x 420, just right of the 420-wide list. */
            info.setBounds (420, 0, 260, 400);
            /* Counts every selection notification, so a test can check how many one gesture sent. */
            list.onSelectionChanged = [this] { ++selectionChanges; };
            list.onItemRenamed = [this] (ContentItem*, const juce::String& oldName) { renamedFrom.add (oldName); };
            search();
        }

        ~ListRig()
        {
            juce::PopupMenu::dismissAllActiveMenus();
            dialog_test::runMessages();
        }

        void setRowsPerColumn (int rows)
        {
            /* Fits the given rows plus the scrollbar and 9 pixels; 4 rows give 9 + scrollbar
               thickness + 4 × rowHeight. */
            list.setBounds (0, 0, 420, 4 + list.getViewport().getScrollBarThickness() + rows * ResultsList::rowHeight + 5);
        }

        /** The browser's search over the user source, shown in the list. */
        void search (const juce::String& text = {})
        {
            list.setItems (f.source().search ({}, text, false, false));
        }

        ResultsList::Item& row (const juce::String& name) const
        {
            /* Rows are looked up by key, the user source plus the name; a missing row fails the
               test with its name. */
            auto* found = list.findRow ({ &f.source(), name });
            EXPECT_NE (found, nullptr) << name;
            return *found;
        }

        void press (const juce::String& name, juce::ModifierKeys mods = {}, bool release = true)
        {
            auto& r = row (name);
            /* The left button is always added, so a press with shift is a left click with shift
               held. */
            const auto buttons = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
            r.mouseDown (browser_test::mouseAt (r, { 10, 10 }, buttons));

            /* With release false only mouseDown is sent and the row stays mid-press. */
            if (release)
                r.mouseUp (browser_test::mouseAt (r, { 10, 10 }, buttons));
        }

        void key (int code, juce::ModifierKeys mods = {})
        {
            list.keyPressed (juce::KeyPress (code, mods, 0));
        }

        /* Joins names with a bar in the given order: keys A and B give "A|B", no keys give an
           empty string. */
        static juce::String names (const juce::Array<ContentItemKey>& keys)
        {
            juce::StringArray result;

            for (const auto& k : keys)
                result.add (k.name);

            return result.joinIntoString ("|");
        }

        /** Answers the open rename prompt with OK and the name. */
        void answerRename (const juce::String& newName)
        {
            /* The prompt must already be open; messages run afterwards so the rename completes
               before the test checks it. */
            auto* prompt = list.getRenameWindow();
            ASSERT_NE (prompt, nullptr);
            prompt->getEditor().setText (newName, true);
            prompt->getDefaultButton()->triggerClick();
            dialog_test::runMessages();
        }

        void answerDelete (bool ok)
        {
            /* ok clicks the alert's default button, otherwise its escape button. */
            auto* alert = list.getDeleteAlert();
            ASSERT_NE (alert, nullptr);
            (ok ? alert->getDefaultButton() : alert->getEscapeButton())->triggerClick();
            dialog_test::runMessages();
        }

        /* Declared first, so its folders and source exist before the constructor body writes
           presets and the list is built. */
        content_test::PresetProductFixture f;
        TestOwner owner;
        dialog_test::Layer layer;
        ItemInfo info;
        /* Built after owner and info, which it takes; declaration order guarantees they exist. */
        ResultsList list { &owner, info };
        int selectionChanges = 0;
        /* Old names of renamed items, in the order the renames happened. */
        juce::StringArray renamedFrom;
    };
}
