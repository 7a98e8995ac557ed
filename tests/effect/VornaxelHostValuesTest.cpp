/*
 * Tests how the plug-in's parameters show their values as text and how they reach the host. A test
 * rig builds the processor; most tests clone a table parameter so the rig's own parameter keeps
 * its state. The tests cover text that formats and parses back to the same text, typed text with
 * and without units, and the step counts and value names that discrete parameters give the host.
 * One test fires host writes, clears what the host heard so far, then delivers deferred updates
 * and checks that only the snapped value is reported back.
 */
#include "tests/effect/VornaxelProductRig.h"

#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/StringParameter.h"

#include <gtest/gtest.h>

using namespace vornaxel_product_test;

namespace
{
    using Index = VornaxelParameterManager::Index;

    // Table rows the product manager does not name.
    constexpr int pingPongIndex = 2;
    constexpr int feedbackLeftIndex = 11;
    constexpr int hpfLeftIndex = 17;
    constexpr int lpfLeftIndex = 20;
    constexpr int panningLeftIndex = 26;

    // The table is the half-open range from firstTableIndex up to but not including endTableIndex,
    // so index 53 itself is never visited.
    constexpr int firstTableIndex = 0;
    constexpr int endTableIndex = 53;

    /** Records what the plug-in tells the host about its parameters. */
    struct HostListener final : juce::AudioProcessorListener
    {
        // Each call adds one (index, value) pair in arrival order, so tests can count replies and
        // check their order.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            changes.emplace_back (index, value);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::vector<std::pair<int, float>> changes;
    };

    // Compares each host parameter's name, cut to 100 characters, with the given name and returns
    // the first match. Returns nullptr when no name matches, which the callers check with
    // ASSERT_NE.
    juce::AudioProcessorParameter* hostParameter (const ProductRig& rig, const juce::String& name)
    {
        for (auto* parameter : rig.processor->getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }
}

//==============================================================================
// Every text a parameter shows reads back as the value it shows: formatting the value read
// from the text gives the same text again.
TEST (VornaxelHostValues, EveryShownTextOfEveryParameterReadsBack)
{
    ProductRig rig;
    constexpr int points = 40;

    // String parameters are left out of the sweep, and every other table row is tested.
    for (int index = firstTableIndex; index < endTableIndex; ++index)
    {
        const auto& parameter = rig.parameter (index);

        if (dynamic_cast<const StringParameter*> (&parameter) != nullptr)
            continue;

        // There are two separate clones, so the parameter being parsed does not already hold the
        // shown value and the rig's parameters are not changed.
        auto shown = parameter.clone (index, parameter.getName());
        auto typed = parameter.clone (index, parameter.getName());

        for (int point = 0; point <= points; ++point)
        {
            // With 40 points this steps through 41 normalised values, 0, 0.025 and so on up to
            // 1.0.
            shown->setNormalisedValue ((float) point / (float) points, false);
            const auto text = shown->getFormattedText();

            // Start elsewhere, so that a text the parser ignores cannot pass.
            typed->setNormalisedValue (point < points / 2 ? 1.0f : 0.0f, false);
            typed->setFromFormattedText (text, false);
            EXPECT_EQ (typed->getFormattedText(), text) << parameter.getName() << " at " << point << "/" << points;
        }
    }
}

// Through the host, only the normalised value travels: the text typed still shows again.
TEST (VornaxelHostValues, EveryShownTextReadsBackThroughTheHostParameters)
{
    ProductRig rig;
    constexpr int points = 40;

    for (auto* host : rig.processor->getParameters())
    {
        for (int point = 0; point <= points; ++point)
        {
            // A length of 1024 is large enough that a cut-off text does not make the comparison
            // fail.
            const auto text = host->getText ((float) point / (float) points, 1024);
            EXPECT_EQ (host->getText (host->getValueForText (text), 1024), text) << host->getName (100) << " at " << point;
        }
    }
}

TEST (VornaxelHostValues, TypedTextsWithAndWithoutUnits)
{
    ProductRig rig;

    struct Case { int index; const char* typed; float value; };
    // Each expected value is a plain value, not a normalised one. Pan text gives its right-hand
    // share, so "75/25% (L/R)" reads as 25. The duration "1/2" reads as item 5, and "dotted" as
    // item 1.
    const Case cases[] = {
        { Index::outputVolumeIndex,     "-inf.",         -320.0f },
        { Index::outputVolumeIndex,     "-6",            -6.0f },
        { Index::outputVolumeIndex,     "-6.0 DB",       -6.0f },
        { Index::inputGainIndex,        "+3.5dB",        3.5f },
        { Index::inputGainIndex,        "3.5",           3.5f },
        { lpfLeftIndex,          "22kHz",         22000.0f },
        { lpfLeftIndex,          "5.00kHz",       5000.0f },
        { lpfLeftIndex,          "5.5 KHZ",       5500.0f },
        { lpfLeftIndex,          "5k",            5000.0f },
        { lpfLeftIndex,          "5000",          5000.0f },
        { hpfLeftIndex,          "250Hz",         250.0f },
        { panningLeftIndex,      "75/25% (L/R)",  25.0f },
        { panningLeftIndex,      "0/100% (l/r)",  100.0f },
        { panningLeftIndex,      "40",            40.0f },
        { feedbackLeftIndex,     "55%",           55.0f },
        { Index::delayLeftTimeIndex,    "250.5ms",       250.5f },
        { Index::delayLeftDurationIndex, "1/2",          5.0f },
        { Index::delayLeftScaleIndex,   "dotted",        1.0f },
        { pingPongIndex,         "On",            1.0f },
        { pingPongIndex,         "off",           0.0f },
    };

    for (const auto& c : cases)
    {
        auto typed = rig.parameter (c.index).clone (c.index, "typed");
        typed->setFromFormattedText (c.typed, false);
        // The tolerance of 1e-3 allows for float rounding when a value is parsed and converted.
        EXPECT_NEAR (typed->getValue(), c.value, 1.0e-3f) << rig.parameter (c.index).getName() << " from \"" << c.typed << '"';
    }
}

//==============================================================================
TEST (VornaxelHostValues, DiscreteParametersReachTheHostAsStepsWithTheirNames)
{
    ProductRig rig;
    int discrete = 0;

    for (auto* host : rig.processor->getParameters())
    {
        // Host names must match the manager's names. The assert stops the test at the first host
        // parameter that cannot be found.
        const auto* parameter = rig.product().getParameterManager().getParameterByName (host->getName (100));
        ASSERT_NE (parameter, nullptr) << host->getName (100);
        SCOPED_TRACE (parameter->getName());

        if (const auto* enumeration = dynamic_cast<const EnumParameter*> (parameter))
        {
            ++discrete;
            EXPECT_TRUE (host->isDiscrete());
            EXPECT_FALSE (host->isBoolean());
            // An enumeration gives the host one step per item, and its value names are the items
            // in the same order.
            EXPECT_EQ (host->getNumSteps(), enumeration->getItems().size());
            EXPECT_EQ (host->getAllValueStrings(), enumeration->getItems());
        }
        else if (dynamic_cast<const BoolParameter*> (parameter) != nullptr)
        {
            ++discrete;
            EXPECT_TRUE (host->isDiscrete());
            EXPECT_TRUE (host->isBoolean());
            EXPECT_EQ (host->getNumSteps(), 2);
            EXPECT_EQ (host->getAllValueStrings(), juce::StringArray ({ "Off", "On" }));
        }
        else
        {
            EXPECT_FALSE (host->isDiscrete());
            EXPECT_FALSE (host->isBoolean());
            // A continuous parameter keeps the library's default step count and names no values.
            EXPECT_EQ (host->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
            EXPECT_TRUE (host->getAllValueStrings().isEmpty());
        }
    }

    // Ping pong, spread, the durations and scales, analog feedback and the phase switches.
    EXPECT_EQ (discrete, 9);
}

// The write to "Delay Left Duration" is snapped to an item, so the plug-in reports it back. The
// write to "Input Gain" is not snapped, so the plug-in stays silent about it.
TEST (VornaxelHostValues, TheHostHearsTheValueThePluginSnappedItsWriteTo)
{
    ProductRig rig;
    auto* duration = hostParameter (rig, "Delay Left Duration");
    auto* gain = hostParameter (rig, "Input Gain");
    ASSERT_NE (duration, nullptr);
    ASSERT_NE (gain, nullptr);
    const auto durationIndex = duration->getParameterIndex();

    HostListener listener;
    rig.processor->addListener (&listener);

    // 0.75 lies between "1/4" and "1/2" of seven items; the plug-in takes "1/2".
    duration->setValueNotifyingHost (0.75f);
    gain->setValueNotifyingHost (0.3f);
    // setValueNotifyingHost already notifies the processor's listeners. Clearing here drops those
    // calls, so only replies sent when the deferred updates are delivered are counted.
    listener.changes.clear();
    DeferredUpdater::deliverAllPending();

    EXPECT_EQ (rig.parameter (Index::delayLeftDurationIndex).getText(), "1/2");
    ASSERT_EQ (listener.changes.size(), 1u) << "only the snapped write is answered";
    EXPECT_EQ (listener.changes[0].first, durationIndex);
    EXPECT_FLOAT_EQ (listener.changes[0].second, 5.0f / 6.0f);
    EXPECT_FLOAT_EQ (duration->getValue(), 5.0f / 6.0f);

    // The listener is a local that is destroyed before the rig, so it must be removed before the
    // processor could call it again.
    rig.processor->removeListener (&listener);
}

TEST (VornaxelHostValues, ProductInformation)
{
    ProductRig rig;
    auto& product = rig.product();
    // The version and the release version are expected to be the same string.
    EXPECT_EQ (product.getVersion(), "1.2.5");
    EXPECT_EQ (product.getReleaseVersion(), "1.2.5");
    EXPECT_TRUE (product.getWebPage().startsWith ("https://")) << product.getWebPage();
    EXPECT_TRUE (juce::URL (product.getWebPage()).isWellFormed());
}
