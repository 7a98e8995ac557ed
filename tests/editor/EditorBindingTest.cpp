/*
 * Tests how controls bound through ParameterController carry edits to the host and take values
 * back from it. TestFader and TestToggle stand in for skin controls. Drags and real clicks must
 * wrap their writes in exactly one host gesture. Values that come from the parameter instead,
 * whether from host automation on another thread or delivered later by
 * DeferredUpdater::deliverAllPending, must be drawn without being written back and without a
 * listener notice. Each test builds its own EditorRig.
 */
#include "tests/editor/EditorTestRig.h"

#include "framework/parameters/FloatParameter.h"
#include "gui/ParameterController.h"

#include <gtest/gtest.h>

#include <thread>

using namespace editor_test;

namespace
{
/** A minimal fader: a horizontal drag sets its parameter; it shows its value as a white bar
    over black, in eighths the way a film strip shows frames. The bar is set through the same
    path a drag uses, so a missing guard would write the rounded value back. */
class TestFader : public juce::Component,
                  public ParameterController
{
public:
    // At 160 pixels wide, each eighth of the value is 20 pixels of bar.
    TestFader()  { setSize (160, 20); }

    // Binding accepts only FloatParameter instances.
    bool acceptsParameter (Parameter* p) override      { return dynamic_cast<FloatParameter*> (p) != nullptr; }
    // Parameter updates take the same show path as a drag and so also reach writeNormalisedValue;
    // the tests check that this causes no host write and no listener notice.
    void updateFromParameter (Parameter* p) override   { show (p->getNormalisedValue()); }

    void mouseDown (const juce::MouseEvent&) override
    {
        // beginEdit opens the gesture that endEdit closes on mouseUp. dragStart keeps the value
        // shown at the press, so every drag event is measured from the press rather than from the
        // previous event.
        beginEdit();
        dragStart = shown;
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // The value moves by the drag distance as a fraction of the width. From 0.5, a drag of 40
        // pixels out of 160 adds 0.25, giving 0.75.
        show (dragStart + (float) e.getDistanceFromDragStartX() / (float) getWidth());
    }

    void mouseUp (const juce::MouseEvent&) override  { endEdit(); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        // The bar is shown times the width: 0.25 lights pixels 0 to 39.
        g.fillRect (getLocalBounds().toFloat().withWidth ((float) getWidth() * shown));
    }

    float shown = 0.0f;

private:
    void show (float value)
    {
        // The value is clamped to 0..1 and rounded to eighths: 0.3 times 8 is 2.4, which rounds to
        // 2, giving 0.25. std::round rounds halves up, so 4.5 eighths become 5.
        shown = std::round (juce::jlimit (0.0f, 1.0f, value) * 8.0f) / 8.0f;
        repaint();
        writeNormalisedValue (shown);
    }

    float dragStart = 0.0f;
};

// Counts the edits the controller reports to its listeners.
struct EditsHeard : ParameterController::Listener
{
    void controllerChanged (ParameterController*) override  { ++count; }
    int count = 0;
};

bool isLitAt (juce::Component& c, int x)
{
    // Reads the red channel of the middle row at x. The white bar has red 255 and the black
    // background 0, so a value above 128 means lit.
    return c.createComponentSnapshot (c.getLocalBounds()).getPixelAt (x, c.getHeight() / 2).getRed() > 128;
}
} // namespace

TEST (EditorBinding, ADragReachesTheHostInsideOneGesture)
{
    EditorRig rig;
    auto& gain = rig.parameter (0);
    gain.setNormalisedValue (0.5f, false);

    TestFader fader;
    ASSERT_TRUE (fader.bindFromDescription (juce::ValueTree::fromXml (R"(<Fader param="Gain"/>)"),
                                            rig.processor->getPlugin().getParameterManager()));
    EditsHeard heard;
    fader.addListener (&heard);
    rig.editor().addAndMakeVisible (fader);

    const juce::Point<float> start (80.0f, 10.0f);
    // The press at x 80 records dragStart 0.5 and opens the gesture.
    fader.mouseDown (mouseEventAt (fader, start, start));

    // The drag steps add 10, 20, 30 and 40 pixels, which round to 0.625, 0.625, 0.75 and 0.75.
    // Only two steps change the value, matching the count of 2 heard below.
    for (const auto x : { 90.0f, 100.0f, 110.0f, 120.0f })
        fader.mouseDrag (mouseEventAt (fader, { x, 10.0f }, start));

    fader.mouseUp (mouseEventAt (fader, { 120.0f, 10.0f }, start, false));

    EXPECT_FLOAT_EQ (gain.getNormalisedValue(), 0.75f);
    EXPECT_FLOAT_EQ (rig.hostParameter (0).getValue(), 0.75f);
    // A single begin and end for slot 0 wrap every write of the drag.
    EXPECT_EQ (rig.host.gestures, (std::vector<std::string> { "begin 0", "end 0" }));
    ASSERT_FALSE (rig.host.changes.empty());
    EXPECT_FLOAT_EQ (rig.host.changes.back().second, 0.75f);
    EXPECT_EQ (heard.count, 2);

    // The echo of its own edit arriving later changes nothing.
    const auto changesSeen = rig.host.changes.size();
    // The update that the fader's own writes queued for the message thread arrives here and must
    // neither write nor notify.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (rig.host.changes.size(), changesSeen);
    EXPECT_EQ (heard.count, 2);
}

TEST (EditorBinding, AValueFromAnotherThreadIsDrawnWithoutWritingBack)
{
    EditorRig rig;
    auto& gain = rig.parameter (0);
    gain.setNormalisedValue (0.0f, false);

    TestFader fader;
    fader.addParameter (&gain);
    EditsHeard heard;
    fader.addListener (&heard);
    EXPECT_FALSE (isLitAt (fader, 60));

    // Automation from the host's thread: 0.3, which the fader shows as 0.25.
    std::thread automation ([&] { rig.hostParameter (0).setValueNotifyingHost (0.3f); });
    automation.join();

    // Before delivery nothing is drawn, because the automation thread does not touch the
    // component.
    EXPECT_FALSE (isLitAt (fader, 30));
    DeferredUpdater::deliverAllPending();

    // After delivery the 0.3 is drawn as 0.25, a bar 40 pixels wide, so x 30 is lit and x 60 is
    // not.
    EXPECT_TRUE (isLitAt (fader, 30));
    EXPECT_FALSE (isLitAt (fader, 60));
    EXPECT_FLOAT_EQ (fader.shown, 0.25f);
    // The parameter keeps 0.3, so the rounded 0.25 was not written back, and no gesture or notice
    // followed.
    EXPECT_FLOAT_EQ (gain.getNormalisedValue(), 0.3f);
    EXPECT_TRUE (rig.host.gestures.empty());
    EXPECT_EQ (heard.count, 0);
}

//==============================================================================
namespace
{
/** A toggle bound through the button link. */
class TestToggle : public juce::ToggleButton,
                   public ParameterController
{
public:
    TestToggle()  { setSize (60, 24); }

    // Parameter values reach the button only through the link's showParameter.
    void updateFromParameter (Parameter*) override   { link.showParameter(); }

private:
    // The link is given this toggle both as the button and as the controller.
    ButtonParameterLink link { *this, *this };
};
} // namespace

TEST (EditorBinding, AButtonWritesOnlyOnARealClick)
{
    EditorRig rig;
    rig.openWindow();
    auto& level = rig.parameter (3);
    // The host slot number, as text, to match against the gesture strings.
    const auto slot = std::to_string (rig.hostSlotOf (level));
    const auto before = level.getValue();

    TestToggle toggle;
    toggle.setClickingTogglesState (true);
    toggle.addParameter (&level);
    rig.editor().addAndMakeVisible (toggle);
    toggle.setTopLeftPosition (100, 100);

    // Hover, press state and silent toggle changes write nothing.
    toggle.setState (juce::Button::buttonOver);
    toggle.setState (juce::Button::buttonDown);
    toggle.setState (juce::Button::buttonNormal);
    // Even a toggle change without a notification must not write.
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_FLOAT_EQ (level.getValue(), before);
    EXPECT_TRUE (rig.host.gestures.empty());

    // A change from the parameter is shown, not written back.
    level.setBoolValue (true, true);
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_TRUE (rig.host.gestures.empty());

    // A real click: one gesture around one write.
    rig.host.changes.clear();
    rig.click (toggle, { 10, 10 });
    // The click turns the toggle from on to off, and the parameter follows with one write inside
    // one gesture.
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_FALSE (level.getBoolValue());
    EXPECT_EQ (rig.host.gestures, (std::vector<std::string> { "begin " + slot, "end " + slot }));
    EXPECT_EQ (rig.host.changes.size(), 1u);
}
