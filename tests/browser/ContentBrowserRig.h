/*
 * Shared helpers for tests of the content actions. They run on a small browser made of the real
 * sources pane, results list and information pane. writePreset writes a minimal preset XML file,
 * and bytesOf turns a file into text so that file contents compare as strings. TestBrowser places
 * the three panes at fixed bounds, serves them to ContentBrowserActions through its overrides, and
 * routes the panes' delete, remove and rewrite callbacks into the action jobs. ActionsRig writes
 * the named presets, refreshes the source and hosts the browser in a layer. It then drives prompts
 * and alerts by setting text and clicking their default or escape buttons, with messages pumped
 * after each click.
 */
#pragma once

#include "browser/ContentBrowserActions.h"
#include "browser/ItemInfo.h"
#include "browser/ResultsList.h"
#include "browser/SourcesManager.h"
#include "tests/browser/BrowserTestRig.h"
#include "tests/framework/content/PresetProductFixture.h"
#include "tests/support/Waiting.h"

/** A browser in miniature over a product's user presets: its sources pane, result list,
    information pane and content actions, wired as the browser wires them. */
namespace browser_rig
{
    /* The parent folder is created first. attributes goes inside the Preset start tag and
       parameters inside Parameters: with attributes tags="Warm" the file reads <Preset
       tags="Warm"><Parameters></Parameters></Preset>. */
    inline void writePreset (const juce::File& file, const juce::String& attributes = {}, const juce::String& parameters = {})
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<Preset " + attributes + "><Parameters>"
                                           + parameters + "</Parameters></Preset>"));
    }

    /* Base64 text lets raw file contents be compared with EXPECT_EQ and printed on failure. */
    inline juce::String bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.toBase64Encoding();
    }

    /* A results-list owner that refuses every external drag and drop and has no export folder.
       This keeps the list from touching the disk on its own. */
    struct ListOwner : ResultsList::Owner
    {
        bool isExternalDragEnabled() const override  { return false; }
        bool isExternalDragAllowed() const override  { return false; }
        juce::File getExportFolder() const override  { return {}; }
        bool isInterestedInDroppedFiles (const juce::StringArray&) override  { return false; }
        bool filesDropped (const juce::StringArray&, int, int) override      { return false; }
    };

    /** The browser's share of the actions: its user source, result list and information pane. */
    class TestBrowser : public juce::Component,
                        public ContentBrowserActions,
                        public SourcesManager::Owner
    {
    public:
        /* Callbacks are connected before addSources, so the pane's first notifications already
           reach the actions. The user source is also the one the pane may offer to rewrite. */
        explicit TestBrowser (content_test::PresetProductFixture& fixture)
            : ContentBrowserActions (*fixture.product, 0), f (fixture)
        {
            addAndMakeVisible (pane);
            addAndMakeVisible (list);
            addAndMakeVisible (info);
            pane.paneWidth = 700;
            pane.setTopLeftPosition (0, 0);
            list.setBounds (0, 110, 420, 200);
            info.setBounds (420, 110, 260, 400);
            list.onDeleteConfirmed = [this] { startDeleteJob(); };
            pane.onSourceRemoved = [this] (ContentSource* source) { dropSourceFromViews (source); };
            pane.onRewriteRequested = [this] (ContentSource* source) { startRewriteJob (source); };
            pane.addSources ({ &f.source() });
            pane.setRewritableSource (&f.source());
            setBounds (0, 0, 700, 520);
        }

        /* Kind 0 is the only content kind these tests use. getPlugin hands out the fixture's
           product. */
        BasePlugin& getPlugin() const override          { return *f.product; }
        int getContentKind() const override             { return 0; }

        /* Setting withSource to false makes the actions see no user source, even though the pane
           still lists it. */
        ContentSource* getUserSource() const override   { return withSource ? &f.source() : nullptr; }
        ResultsList* getResultsList() override          { return &list; }
        ItemInfo* getItemInfo() override                { return &info; }

        /* Counts each refresh so tests can check how often the actions asked for one. The list is
           then refilled from the pane's current sources. */
        void refreshBrowser() override
        {
            ++refreshes;
            list.setItems (pane.findItems ({}, {}, false, false));
        }

        /** Pumps the message loop until the job has answered (false if the test seems hung);
            reader runs between messages. */
        bool waitForJob (const std::function<void()>& reader = {})
        {
            /* The loop gives up once the time that TestSupport counts as hung has passed. */
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) TestSupport::hungAfterMs;

            while (juce::Time::getMillisecondCounter() < deadline)
            {
                if (! isJobRunning())
                    return true;

                /* The system queue is drained first, then deferred updates are delivered, so that
                   a finished job's callbacks run and isJobRunning can turn false. */
                while (juce::dispatchNextMessageOnSystemQueue (true)) {}
                DeferredUpdater::deliverAllPending();

                if (reader)
                    reader();

                /* A short sleep keeps the loop from spinning while the job's thread works. */
                juce::Thread::sleep (5);
            }

            return false;
        }

        juce::StringArray shownNames() const
        {
            juce::StringArray names;

            for (const auto& key : list.getShownKeys())
                names.add (key.name);

            return names;
        }

        /* Members are constructed in declaration order. listOwner and info therefore exist before
           list, whose initializer uses both, and pane gets this browser as its owner. */
        content_test::PresetProductFixture& f;
        bool withSource = true;
        int refreshes = 0;
        ListOwner listOwner;
        SourcesManager pane { *this };
        ItemInfo info;
        ResultsList list { &listOwner, info };
    };

    struct ActionsRig
    {
        explicit ActionsRig (std::initializer_list<const char*> presets)
        {
            for (const juce::String name : presets)
                writePreset (f.presetFile (name));

            /* The source rescans its folder so the presets just written are found before
               refreshBrowser fills the list. */
            f.source().refresh (true);
            layer.addAndMakeVisible (browser);
            browser.refreshBrowser();
        }

        /* Pending messages run in the destructor's body, while the browser and layer still exist.
           Members are destroyed only after that. */
        ~ActionsRig()
        {
            dialog_test::runMessages();
        }

        Orv::InputTextWindow& prompt() const
        {
            auto* window = browser.getSavePrompt();
            EXPECT_NE (window, nullptr);
            return *window;
        }

        /* setText notifies listeners, as typing would. ok picks the default (OK) button, otherwise
           the escape button. */
        void answerPrompt (const juce::String& text, bool ok)
        {
            auto& window = prompt();
            window.getEditor().setText (text, true);
            (ok ? window.getDefaultButton() : window.getEscapeButton())->triggerClick();
            dialog_test::runMessages();
        }

        void answer (Orv::AlertWindow* alert, bool ok)
        {
            ASSERT_NE (alert, nullptr);
            (ok ? alert->getDefaultButton() : alert->getEscapeButton())->triggerClick();
            dialog_test::runMessages();
        }

        /** Saves under the name through the save prompt, saying yes when asked to save over;
            the alert this leaves, if any. */
        Orv::AlertWindow* saveThroughPrompt (const juce::String& name)
        {
            /* The "x" prefill is overwritten by answerPrompt straight away. */
            browser.askSaveName ("x");
            answerPrompt (name, true);

            /* An overwrite question comes up only when the name is already taken. It is answered
               yes. */
            if (auto* question = browser.getOverwriteAlert())
                answer (question, true);

            return browser.getMessageAlert();
        }

        /** Drops the files on the browser and waits for their import; the alert this leaves, if any. */
        Orv::AlertWindow* importDropped (const juce::StringArray& paths)
        {
            /* The drop position is irrelevant here. The import runs as a job, so its result alert
               exists only after waitForJob returns. */
            EXPECT_TRUE (browser.filesDropped (paths, 0, 0));
            EXPECT_TRUE (browser.waitForJob());
            return browser.getMessageAlert();
        }

        content_test::PresetProductFixture f;
        dialog_test::Layer layer;
        TestBrowser browser { f };
    };
}

