/*
 * Checks the Vornaxel parameter manager through a ProductRig: the curves that turn normalised
 * values into plain ones, which parameters report a continuous value, how the sync switches and
 * linked partner parameters follow each other, what a preset load changes under the link and the
 * mix padlock, and how tapped intervals become times or note values. Each test builds its own rig,
 * so nothing carries over between tests. The tap test replaces the clock with a counter that the
 * test advances, so every interval is an exact number of milliseconds.
 */
#include "tests/effect/VornaxelProductRig.h"

#include "framework/content/ContentSource.h"
#include "framework/parameters/MidiControl.h"

#include <gtest/gtest.h>

using namespace vornaxel_product_test;

namespace
{
    /** Runs one block carrying a controller message. */
    void sendController (ProductRig& rig, int controller, int value)
    {
        // The controller goes on MIDI channel 1 at the block's first sample. The 64-sample buffer
        // is silent, so only the parameter changes that processBlock makes from the message
        // matter.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        rig.processor->processBlock (buffer, midi);
    }

    // Returns false both when the product has no preset content source and when no item of that
    // name loads. The rig copies in the factory packages by default, so a false result points at
    // the package or at the name.
    bool loadPreset (ProductRig& rig, const juce::String& name)
    {
        auto* presets = rig.product().getFactoryContent (Vornaxel::presetContentType);
        return presets != nullptr && presets->loadItemByName (name);
    }
}

TEST (VornaxelParameterManager, CurvesMeetTheirEndsAndInvertEachOther)
{
    struct Case
    {
        int index;
        // Each tolerance is absolute and in the parameter's own units, which is why it grows with
        // the range, for example 1.0 on a range that ends at 22000.
        float atZero, atFifth, atHalf, atOne, tolerance;
    };

    // Values at n = 0, 0.2, 0.5 and 1 from the curves' closed forms.
    const Case cases[] {
        { 4, 0.1f, (float) ((std::exp (6.815 * 0.2) - 1.0) * 1.0982885115377607 + 0.1), (float) ((std::exp (6.815 * 0.5) - 1.0) * 1.0982885115377607 + 0.1), 1000.0f, 0.5f },
        { 17, 40.0f, (float) ((std::exp (4.089511967383892 * 0.2) - 1.0) * 16.351351351351347 + 40.0), (float) ((std::exp (4.089511967383892 * 0.5) - 1.0) * 16.351351351351347 + 40.0), 1000.0f, 0.01f },
        { 20, 1000.0f, (float) (600.0 * std::pow (36.0, 0.2) + 400.0), (float) (600.0 * 6.0 + 400.0), 22000.0f, 1.0f },
        { 32, -320.0f, (float) (20.0 * std::log10 (4.0 * 0.04)), 0.0f, 12.0f, 1e-3f },
        { 36, 44.1f, 2756.25f, (float) (1378.125 * std::pow (2.0, 2.5)), 44100.0f, 0.05f },
        { 47, 100.0f, (float) ((std::pow (2.0, 1.75) - 1.0) * 50.98489731 + 100.0), (float) ((std::pow (2.0, 4.375) - 1.0) * 50.98489731 + 100.0), 22000.0f, 5.0f },
    };

    ProductRig rig;

    for (const auto& c : cases)
    {
        auto& parameter = rig.parameter (c.index);
        auto* curve = dynamic_cast<FloatParameter*> (&parameter);
        ASSERT_NE (curve, nullptr) << c.index;
        SCOPED_TRACE (parameter.getName());

        EXPECT_NEAR (curve->fromNormalised (0.0f), c.atZero, c.tolerance);
        EXPECT_NEAR (curve->fromNormalised (0.2f), c.atFifth, c.tolerance);
        EXPECT_NEAR (curve->fromNormalised (0.5f), c.atHalf, c.tolerance);
        // The value at n = 1 is clamped to the parameter's range before comparing, so a curve that
        // lands just past its maximum still meets atOne.
        EXPECT_NEAR (juce::jlimit (curve->getMinimum(), curve->getMaximum(), curve->fromNormalised (1.0f)), c.atOne, c.tolerance);

        // These points round-trip between the four anchors. A tolerance of 2e-4 in normalised
        // units leaves room for float rounding through exp and pow.
        for (const float n : { 0.05f, 0.2f, 0.37f, 0.5f, 0.81f, 0.99f })
            EXPECT_NEAR (curve->toNormalised (curve->fromNormalised (n)), n, 2e-4f) << n;

        // Clones keep the curve.
        const auto copy = parameter.clone (900, "copy");
        // The clone must give exactly the same value at 0.5, not just a close one, so the curve
        // travels with the copy.
        EXPECT_EQ (dynamic_cast<FloatParameter&> (*copy).fromNormalised (0.5f), curve->fromNormalised (0.5f));
    }

    // Indices 5 and 21 are checked only for their subclasses, not for their curves.
    EXPECT_EQ (dynamic_cast<VornaxelParameterManager::DelayTimeParameter*> (&rig.parameter (5)) != nullptr, true);
    EXPECT_EQ (dynamic_cast<VornaxelParameterManager::LPFFrequencyParameter*> (&rig.parameter (21)) != nullptr, true);
}

TEST (VornaxelParameterManager, ContinuousValuesAreTheFloats)
{
    ProductRig rig;
    auto& manager = rig.product().getVornaxelParameters();

    // Choices, actions, a switch and preset stepping report no continuous value. Indices 4 and 36
    // in the second list also appear among the curve cases above.
    for (const int index : std::initializer_list<int> { qualityIndex, Index::delayModelNextIndex, Index::tempoTapIndex, Index::syncModeIndex, 2, ParameterManager::presetNextIndex })
        EXPECT_FALSE (manager.hasContinuousValue (&rig.parameter (index))) << index;

    for (const int index : { 4, 11, 36 })
        EXPECT_TRUE (manager.hasContinuousValue (&rig.parameter (index))) << index;
}

TEST (VornaxelParameterManager, SyncSwitchesMirrorEachOtherWithoutConvertingTimes)
{
    ProductRig rig;
    auto& mode = rig.parameter (Index::syncModeIndex);
    auto& sync = rig.parameter (Index::syncIndex);
    // The time is read before any switching, so the last check shows that toggling sync leaves the
    // millisecond value unchanged.
    const auto time = rig.parameter (Index::delayLeftTimeIndex).getValue();

    mode.setFromText ("None", true);
    EXPECT_EQ (sync.getText(), "Off");
    sync.setFromText ("On", true);
    // Turning the switch on from "None" selects "Host".
    EXPECT_EQ (mode.getText(), "Host");
    EXPECT_EQ (rig.parameter (Index::delayLeftTimeIndex).getValue(), time);
}

TEST (VornaxelParameterManager, ControllersAndEditsLinkPartnersButAutomationDoesNot)
{
    ProductRig rig;
    // The rig is prepared at 44100 Hz with the same 64-sample block that sendController uses.
    rig.prepare (44100.0, 64);
    auto& product = rig.product();
    auto& left = rig.parameter (11);
    auto& right = rig.parameter (12);
    // With 14 set to "On", a change to 11 reaches 12. The test switches it off again before its
    // last check.
    rig.setText (14, "On");
    product.getMidiControl().assign (&left, 21);

    sendController (rig, 21, 100);
    EXPECT_FLOAT_EQ (right.getNormalisedValue(), left.getNormalisedValue());

    // Host automation of the left side alone.
    const auto slot = product.findHostSlot (11);
    ASSERT_GE (slot, 0);
    // The slot must be at least 0, or 11 is not exposed to the host. Writing through the
    // host-facing parameter counts as automation, so the partner keeps its value.
    rig.processor->getParameters()[slot]->setValue (0.25f);
    EXPECT_FLOAT_EQ (left.getNormalisedValue(), 0.25f);
    EXPECT_NE (right.getNormalisedValue(), 0.25f);

    // The editor's edit, then a revert of the partner to the preset.
    left.setValue (70.0f, true);
    // followLinkedPartner copies the plain value 70 to the partner. restoreLinkedPartner then
    // returns the partner to 50.
    product.getVornaxelParameters().followLinkedPartner (11);
    EXPECT_FLOAT_EQ (right.getValue(), 70.0f);
    product.getVornaxelParameters().restoreLinkedPartner (11);
    EXPECT_FLOAT_EQ (right.getValue(), 50.0f);     // "Double S"

    rig.setText (14, "Off");
    left.setValue (10.0f, true);
    // With the link off, following leaves the partner at 50 even though the left side changed to
    // 10.
    product.getVornaxelParameters().followLinkedPartner (11);
    EXPECT_FLOAT_EQ (right.getValue(), 50.0f);
}

TEST (VornaxelParameterManager, GesturesSpreadToTheLinkedPartnerOnly)
{
    ProductRig rig;
    auto& left = rig.parameter (Index::delayLeftTimeIndex);
    auto& right = rig.parameter (Index::delayRightTimeIndex);

    // The delay-time link is at its default here, and a gesture on the left opens and closes one
    // on the right.
    left.beginChangeGesture();
    EXPECT_TRUE (right.isInGesture());
    left.endChangeGesture();
    EXPECT_FALSE (right.isInGesture());

    rig.setText (Index::linkDelayIndex, "Off");
    left.beginChangeGesture();
    EXPECT_FALSE (right.isInGesture());
    left.endChangeGesture();
}

TEST (VornaxelParameterManager, PresetLoadsNeitherLinkNorCrossTheClosedPadlock)
{
    ProductRig rig;
    // The test starts from a different preset and then sets values that differ from "Double S", so
    // each check can tell whether the load changed that value.
    ASSERT_TRUE (loadPreset (rig, "Tape Echo Classic"));
    rig.setText (14, "On");
    rig.setText (11, "40");
    rig.setText (12, "40");

    // "Double S": feedback 28.3797 and 50 with the link off, mix 100 and 100 linked.
    auto& padlock = rig.product().getVornaxelParameters().getMixPadlock();
    // While the padlock is closed, the values of 29, 30 and 31 set below must survive the next
    // load unchanged.
    padlock.setClosed (true);
    rig.setText (31, "Off");
    rig.setText (29, "30");
    rig.setText (30, "60");

    ASSERT_TRUE (loadPreset (rig, "Double S"));
    // Link 14 is on before the load, yet 11 and 12 arrive with different values, so the load does
    // not copy one to the other.
    EXPECT_NEAR (rig.parameter (11).getValue(), 28.3797f, 1e-4f);
    EXPECT_FLOAT_EQ (rig.parameter (12).getValue(), 50.0f);
    EXPECT_EQ (rig.parameter (3).getText(), "Mode A");
    EXPECT_EQ (rig.parameter (Index::delayModelIndex).getText(), "Digital 42");
    EXPECT_FLOAT_EQ (rig.parameter (29).getValue(), 30.0f);
    EXPECT_FLOAT_EQ (rig.parameter (30).getValue(), 60.0f);
    EXPECT_EQ (rig.parameter (31).getText(), "Off");

    // With the padlock open, the same two loads replace 29 and 31 with the preset's values.
    padlock.setClosed (false);
    ASSERT_TRUE (loadPreset (rig, "Tape Echo Classic"));
    ASSERT_TRUE (loadPreset (rig, "Double S"));
    EXPECT_FLOAT_EQ (rig.parameter (29).getValue(), 100.0f);
    EXPECT_EQ (rig.parameter (31).getText(), "On");
}

TEST (VornaxelParameterManager, TappedIntervalsSetTimesOrNotesBySyncMode)
{
    ProductRig rig;
    auto& manager = rig.product().getVornaxelParameters();
    juce::uint32 now = 0;
    // The clock returns now, and only tapEvery advances it, by exactly one interval after each
    // tap.
    manager.setTapClock ([&now] { return now; });

    // Returns what the last tap() gives. For example, 4 taps 375 ms apart return 375.
    auto tapEvery = [&] (juce::uint32 interval, int taps)
    {
        int result = 0;

        for (int i = 0; i < taps; ++i, now += interval)
            result = manager.getTapTempo().tap();

        return result;
    };

    // 375 ms at 120 bpm is a dotted eighth.
    EXPECT_EQ (tapEvery (375, 4), 375);
    // At the play head's 120 bpm a quarter note lasts 500 ms, an eighth 250 ms and a dotted eighth
    // 375 ms. Both sides' note and modifier parameters, 6 to 9, take that value.
    manager.applyTappedInterval (375);
    EXPECT_EQ (rig.parameter (6).getText(), "1/8");
    EXPECT_EQ (rig.parameter (7).getText(), "Dotted");
    EXPECT_EQ (rig.parameter (8).getText(), "1/8");
    EXPECT_EQ (rig.parameter (9).getText(), "Dotted");
    EXPECT_DOUBLE_EQ (rig.core().getExactDelaySeconds (1), 0.375);

    // A pause restarts the sequence; a new tempo replaces the old one in milliseconds.
    rig.setText (Index::syncModeIndex, "None");
    now += 5000;
    EXPECT_EQ (tapEvery (610, 1), 0);
    manager.applyTappedInterval (0);
    // Three more taps join the single tap after the pause, making four taps 610 ms apart, which
    // give 610.
    EXPECT_EQ (tapEvery (610, 3), 610);
    manager.applyTappedInterval (610);
    // With sync set to "None", the interval goes straight into both times in milliseconds, and the
    // core's exact delay follows to within 1e-6 s.
    EXPECT_FLOAT_EQ (rig.parameter (Index::delayLeftTimeIndex).getValue(), 610.0f);
    EXPECT_FLOAT_EQ (rig.parameter (Index::delayRightTimeIndex).getValue(), 610.0f);
    EXPECT_NEAR (rig.core().getExactDelaySeconds (0), 0.61, 1e-6);
}
