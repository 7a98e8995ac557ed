#pragma once

#include "framework/core/DeferredUpdater.h"
#include "gui/DefaultLookAndFeel.h"
#include "gui/FrontWindow.h"
#include "gui/GuiColourIds.h"
#include "gui/ScaledGui.h"
#include "gui/windows/AlertWindow.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace juce
{
    // JUCE's own step of its message loop (Linux). The tests have no modal loop to run, and
    // JUCE posts button clicks and text-editor notifications as messages. The plug-in client's
    // Linux message thread declares it too, in the files that include that.
   #pragma GCC diagnostic push
   #pragma GCC diagnostic ignored "-Wredundant-decls"
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
   #pragma GCC diagnostic pop
}

/** An editor's pop-up layer in miniature, an owner inside it, and a way to run what is queued. */
namespace dialog_test
{
    /** Runs every queued JUCE message and deferred update, as the message loop would. */
    inline void runMessages()
    {
        // A few rounds: what one delivery does may queue more.
        for (int round = 0; round < 4; ++round)
        {
            for (int message = 0; message < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++message) {}

            DeferredUpdater::deliverAllPending();
        }
    }

    /** The front-window layer and GUI scale the editor provides. */
    class Layer : public juce::Component,
                  public FrontWindow,
                  public ScaledGui
    {
    public:
        explicit Layer (float scale = 1.0f)
            : FrontWindow (static_cast<juce::Component&> (*this)),
              ScaledGui (scale)
        {
            setLookAndFeel (&lookAndFeel);
            setSize (800, 600);
        }

        ~Layer() override { setLookAndFeel (nullptr); }

        DefaultLookAndFeel lookAndFeel;
    };

    /** Owns the alert it asked, records each answer and deletes the alert when answered. */
    class Owner : public juce::Component,
                  public Orv::AlertWindow::Caller
    {
    public:
        explicit Owner (juce::Component& parent)
        {
            parent.addAndMakeVisible (this);
            setBounds (100, 100, 200, 100);
        }

        ~Owner() override
        {
            alert.reset();   // an owner deletes its alert before it goes
        }

        void alertWindowClosed (Orv::AlertWindow* closed, int code) override
        {
            EXPECT_EQ (closed, alert.get());
            answers.push_back (code);

            if (onAnswer)
                onAnswer (*closed);

            alert.reset();
        }

        template <typename AlertType>
        AlertType& own (std::unique_ptr<AlertType> newAlert)
        {
            auto& result = *newAlert;
            alert = std::move (newAlert);
            return result;
        }

        std::unique_ptr<Orv::AlertWindow> alert;
        std::vector<int> answers;
        std::function<void (Orv::AlertWindow&)> onAnswer;
    };

    /** Writes the picture to the folder named by VORNAXEL_GALLERY_DIR, when it is set, for
        looking at it. */
    inline void savePng (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("VORNAXEL_GALLERY_DIR", {});

        if (folder.isEmpty())
            return;

        gui_test::writePng (image, juce::File (folder).getChildFile (name));
    }
}
