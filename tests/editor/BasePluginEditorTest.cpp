/*
 * Tests the base plug-in editor of the test product: its lifetime from set-up to deletion, how a
 * saved "Editor" element restores the system scale, a state round trip into a second instance, a
 * restore from a thread other than the message thread, an AAX host, and which hosts are told of
 * state changes. Each test builds its own SetUpProduct, so no state is shared between tests. State
 * goes in through restoreStateXml and out through createStateXml, and component work left for the
 * message thread is brought in by DeferredUpdater::deliverAllPending.
 */
#include "tests/framework/core/BasePluginTestProduct.h"

#include "framework/core/DeferredUpdater.h"

#include <gtest/gtest.h>

#include <thread>

using namespace base_plugin_test;

namespace
{
// Wraps attribute and child text in one "Editor" element. For example, R"(systemScale="2")" gives
// <Editor systemScale="2"></Editor>, and empty attributes give a bare element.
std::unique_ptr<juce::XmlElement> editorElement (const juce::String& attributes, const juce::String& children = {})
{
    return juce::parseXML ("<Editor " + attributes + ">" + children + "</Editor>");
}
} // namespace

TEST (BasePluginEditor, LivesFromSetUpUntilTheAdapterDeletesIt)
{
    SetUpProduct setUp;
    auto* editor = setUp.product->getEditor();
    ASSERT_NE (editor, nullptr);

    // Its 25 ms timer waits for the editor to show, and the browsers for a first need.
    EXPECT_EQ (editor->getPeer(), nullptr);
    // Before it is shown the editor has no peer, no running timer and no browsers. Making it
    // visible is what starts the timer at timerIntervalMs.
    EXPECT_FALSE (editor->isTimerRunning());
    EXPECT_FALSE (editor->areBrowsersMade());
    editor->setVisible (true);
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), BasePluginEditor::timerIntervalMs);
    EXPECT_EQ (editor->getStateTagName(), "Editor");
    EXPECT_FLOAT_EQ (editor->getSystemScale(), 1.0f);

    // isFirstOpening holds until markOpened is called and stays false afterwards.
    EXPECT_TRUE (editor->isFirstOpening());
    editor->markOpened();
    EXPECT_FALSE (editor->isFirstOpening());

    // deleteEditor leaves the product's editor pointer null.
    setUp.product->deleteEditor();
    EXPECT_EQ (setUp.product->getEditor(), nullptr);
}

TEST (BasePluginEditor, SystemScaleIsClampedWhenRestored)
{
    SetUpProduct setUp;
    auto& editor = *setUp.product->getEditor();

    // Each case pairs a saved attribute with the scale it must restore to. Finite values are held
    // between 1 and 4, so 0.5 gives 1 and 7 gives 4. nan, both infinities and 1e999, which
    // overflows a float, give 1. The cases run in order on one editor; a finite value such as 3
    // comes before inf, so a restore that kept the old scale would fail.
    const struct { const char* attributes; float scale; } cases[] {
        { R"(systemScale="2.5")", 2.5f }, { R"(systemScale="0.5")", 1.0f }, { R"(systemScale="7")", 4.0f },
        // What is no finite number falls back to the default, never through the clamp.
        { R"(systemScale="nan")", 1.0f }, { R"(systemScale="3")", 3.0f }, { R"(systemScale="inf")", 1.0f },
        { R"(systemScale="-inf")", 1.0f }, { R"(systemScale="1e999")", 1.0f },
        { "", 1.0f }, { R"(systemScale="4")", 4.0f },
    };

    for (const auto& c : cases)
    {
        editor.restoreStateXml (editorElement (c.attributes).get());
        EXPECT_FLOAT_EQ (editor.getSystemScale(), c.scale) << c.attributes;
        // The transform scales by the inverse of the system scale: 2.5 gives mat00 0.4, and 4
        // gives 0.25.
        EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.0f / c.scale) << c.attributes;
    }

    // Anything but an "Editor" element is ignored.
    editor.restoreStateXml (juce::parseXML (R"(<Other systemScale="3"/>)").get());
    // After a wrong tag and a null element, the scale is still the 4 from the last case, so both
    // calls left it alone.
    editor.restoreStateXml (nullptr);
    EXPECT_FLOAT_EQ (editor.getSystemScale(), 4.0f);
}

TEST (BasePluginEditor, StateRoundTripsIntoAnotherInstance)
{
    SetUpProduct source, target;

    // Both instances register the range 6 to 7 under the editor content type, which is how
    // parameter 6's value travels in the editor's state.
    for (auto* setUp : { &source, &target })
        setUp->product->setContentTypeInfo (BasePlugin::editorContentType, makeRanges ({ { 6, 7 } }), -1, {});

    source.parameter (6).setValue (0.3f, true);
    auto& sourceEditor = *source.product->getEditor();
    sourceEditor.restoreStateXml (editorElement (R"(systemScale="1.5")").get());

    // The saved element must carry the scale attribute and the "Skin" and "Preset" children.
    const auto state = sourceEditor.createStateXml (false);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "Editor");
    EXPECT_EQ (state->getDoubleAttribute ("systemScale"), 1.5);
    EXPECT_NE (state->getChildByName ("Skin"), nullptr);
    EXPECT_NE (state->getChildByName ("Preset"), nullptr);

    auto& targetEditor = *target.product->getEditor();
    targetEditor.restoreStateXml (state.get());

    EXPECT_FLOAT_EQ (targetEditor.getSystemScale(), 1.5f);
    EXPECT_FLOAT_EQ (target.parameter (6).getValue(), 0.3f);
    // Saving the target again gives an equivalent element, so a restore followed by a save loses
    // nothing here.
    EXPECT_TRUE (targetEditor.createStateXml (false)->isEquivalentTo (state.get(), false));
}

TEST (BasePluginEditor, RestoreOffTheMessageThreadLeavesComponentsToTheMessageThread)
{
    SetUpProduct setUp;
    auto& editor = *setUp.product->getEditor();
    const auto element = editorElement (R"(systemScale="2")");
    std::unique_ptr<juce::XmlElement> savedThere;

    // The host thread restores and then saves at once, without waiting for the message thread.
    std::thread host ([&]
    {
        editor.restoreStateXml (element.get());
        savedThere = editor.createStateXml (false);
    });
    host.join();

    // The values are there at once for the host's next save...
    ASSERT_NE (savedThere, nullptr);
    EXPECT_EQ (savedThere->getDoubleAttribute ("systemScale"), 2.0);

    // ...while the component changes only when the message thread runs.
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 1.0f);
    // Only this delivery on the test's thread applies scale 2 to the component, which makes mat00
    // 0.5.
    DeferredUpdater::deliverAllPending();
    EXPECT_FLOAT_EQ (editor.getTransform().mat00, 0.5f);
}

TEST (BasePluginEditor, AnAaxHostKeepsTheEditorUnscaled)
{
    SetUpProduct setUp ({}, true, std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_AAX));
    auto& editor = *setUp.product->getEditor();

    editor.restoreStateXml (editorElement (R"(systemScale="2")").get());

    // Under AAX the scale of 2 is still kept for saving, but the component transform stays the
    // identity.
    EXPECT_FLOAT_EQ (editor.getSystemScale(), 2.0f);
    EXPECT_TRUE (editor.getTransform().isIdentity());
}

TEST (BasePluginEditor, StateChangesReachTheHostExceptInLive)
{
    // Under a VST3 host that is not Live, one notice is expected; under Live, none.
    const struct { bool live; int notices; } cases[] { { false, 1 }, { true, 0 } };

    for (const auto& c : cases)
    {
        SetUpProduct setUp ({}, true, std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_VST3,
                                                                               "host", c.live));
        setUp.product->getEditor()->notifyHostOfStateChange();
        EXPECT_EQ (setUp.host->stateChanges, c.notices) << "live " << c.live;
    }
}
