/*
 * Checks how a ParameterController binds to parameters from a small four-entry table, refuses what
 * it cannot show, tells its listeners about user edits, and wraps its writes in gestures. Manager
 * builds the parameter set from the XML table and looks parameters up by exact name.
 * RecordingController logs each binding hook and writes back from inside its own update, so the
 * tests can see that write dropped. Heard logs listener calls into a shared vector and can run a
 * hook mid-notification, which the tests use to remove listeners or delete the controller during
 * the walk. Changes made on the parameter side reach controllers only when
 * DeferredUpdater::deliverAllPending runs.
 */
#include "gui/ParameterController.h"

#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/ParameterManager.h"
#include "tests/framework/parameters/RecordingListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Gain and Mix are the float entries; the tests expect RecordingController to refuse Bypass.
const char* const parameterTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="ControllerTest">
  <param index="0" name="Gain" type="float" min="0" max="1" value="0.5"/>
  <param index="1" name="Mode" type="enum" enum="A;B;C" value="B"/>
  <param index="2" name="Bypass" type="state" value="Off"/>
  <param index="3" name="Mix" type="float" min="0" max="100" value="25"/>
</PluginParameters>)";

struct Manager : ParameterManager
{
    // The table is loaded in the constructor, so every test's lookups find all four parameters.
    Manager() : ParameterManager (parameterTable, (int) std::strlen (parameterTable))  { loadParameterTable(); }
    // The case list below expects "gain" not to be found, so lookups match the exact case.
    Parameter& operator[] (const char* name) const                   { return *getParameterByName (name); }
};

/** Records the hooks in order; accepts float parameters only, like a knob. */
struct RecordingController : ParameterController
{
    // The filter goes by dynamic type: any parameter that is not a FloatParameter ends in
    // parameterRefused.
    bool acceptsParameter (Parameter* p) override      { return dynamic_cast<FloatParameter*> (p) != nullptr; }
    void parameterAdded (Parameter* p) override        { log.push_back ("added " + p->getName().toStdString()); }
    // The refusal hook can get null when the named parameter does not exist, so the name is read
    // only for a non-null pointer.
    void parameterRefused (Parameter* p) override      { log.push_back ("refused " + (p == nullptr ? std::string ("null") : p->getName().toStdString())); }

    // This runs once on binding and once per delivered change. It keeps the value so the tests can
    // compare it with the parameter's value.
    void updateFromParameter (Parameter* p) override
    {
        shown = p->getValue();
        log.push_back ("shown " + p->getName().toStdString());

        // A widget that sets its own state the way user edits do: the write must be dropped.
        writeValue (shown + 0.125f);
    }

    std::vector<std::string> log;
    float shown = -1.0f;
};

struct Heard : ParameterController::Listener
{
    Heard (std::vector<std::string>& logToUse, std::string nameToUse) : log (logToUse), name (std::move (nameToUse)) {}

    // The listener logs first and then runs its optional hook, so a listener that removes others
    // or deletes the controller is already in the log.
    void controllerChanged (ParameterController* c) override
    {
        log.push_back (name);

        if (onCall)
            onCall (c);
    }

    std::vector<std::string>& log;
    std::string name;
    std::function<void (ParameterController*)> onCall;
};

// Builds the ValueTree form that bindFromDescription and bindListFromDescription read from an XML
// snippet.
juce::ValueTree element (const char* xml)
{
    return juce::ValueTree::fromXml (xml);
}
} // namespace

TEST (ParameterController, BindsByNameAndRefusesWhatItCannotShow)
{
    // Each row gives the element, whether binding succeeds, and the hooks expected. With no param
    // attribute, no hook is called at all. A wrong-case or empty name is refused with null. Bypass
    // is found but refused by its type.
    const struct { const char* xml; bool bound; std::vector<std::string> log; } cases[] {
        { R"(<Knob param="Gain"/>)",    true,  { "added Gain", "shown Gain" } },
        { R"(<Knob/>)",                 false, {} },
        { R"(<Knob param="gain"/>)",    false, { "refused null" } },
        { R"(<Knob param="Bypass"/>)",  false, { "refused Bypass" } },
        { R"(<Knob param=""/>)",        false, { "refused null" } },
    };

    Manager manager;

    for (const auto& c : cases)
    {
        // A fresh controller for each row keeps the logs apart.
        RecordingController controller;
        EXPECT_EQ (controller.bindFromDescription (element (c.xml), manager), c.bound) << c.xml;
        EXPECT_EQ (controller.log, c.log) << c.xml;
        EXPECT_EQ (controller.isBound(), c.bound) << c.xml;
    }

    // Shown at once, and the update's own write went nowhere.
    RecordingController knob;
    ASSERT_TRUE (knob.bindFromDescription (element (R"(<Knob param="Mix"/>)"), manager));
    // Mix shows 25 at once, and the parameter stays at 25 rather than 25.125, so the write made
    // inside updateFromParameter was dropped.
    EXPECT_FLOAT_EQ (knob.shown, 25.0f);
    EXPECT_FLOAT_EQ (manager["Mix"].getValue(), 25.0f);

    // The same parameter twice: refused, and still one registration (one update per change).
    knob.log.clear();
    // Adding the bound Mix again returns false and logs a refusal, so a second registration never
    // doubles the updates.
    EXPECT_FALSE (knob.addParameter (&manager["Mix"]));
    EXPECT_EQ (knob.log, std::vector<std::string> { "refused Mix" });
    EXPECT_EQ (knob.getParameters().size(), 1);

    knob.log.clear();
    manager["Mix"].setValue (60.0f, true);
    // The change reaches the controller only when pending updates are delivered. It arrives once,
    // and the self-write again leaves the parameter at 60.
    DeferredUpdater::deliverAllPending();
    EXPECT_EQ (knob.log, std::vector<std::string> { "shown Mix" });
    EXPECT_FLOAT_EQ (knob.shown, 60.0f);
    EXPECT_FLOAT_EQ (manager["Mix"].getValue(), 60.0f);
}

TEST (ParameterController, BindsAParameterListInDocumentOrder)
{
    Manager manager;
    // The base controller has no type filter, so Bypass binds here even though RecordingController
    // refuses it.
    ParameterController any;

    // Only <param> children with a known name count, in document order. Nothing is unknown,
    // <other> is ignored and the second Mix is a duplicate, which leaves Mix then Bypass.
    any.bindListFromDescription (element (R"(<parameters><param name="Mix"/><param name="Nothing"/><other name="Gain"/>
                                             <param name="Bypass"/><param name="Mix"/></parameters>)"), manager);
    EXPECT_EQ (any.getParameters(), (juce::Array<Parameter*> { &manager["Mix"], &manager["Bypass"] }));

    ParameterController none;
    // A root other than <parameters> binds nothing.
    none.bindListFromDescription (element (R"(<controls><param name="Mix"/></controls>)"), manager);
    EXPECT_FALSE (none.isBound());

    // Unbinding stops the notifications.
    any.clearParameters();
    EXPECT_FALSE (any.isBound());
}

TEST (ParameterController, ListenersHearUserEditsLastAddedFirst)
{
    Manager manager;
    ParameterController controller;
    controller.addParameter (&manager["Gain"]);

    std::vector<std::string> log;
    Heard first (log, "first"), second (log, "second"), third (log, "third");

    // second is added twice and nullptr once; the expected log shows second called once and the
    // null entry ignored.
    controller.addListener (&first);
    controller.addListener (&second);
    controller.addListener (&second);
    controller.addListener (&third);
    controller.addListener (nullptr);

    // The last added removes itself and the first one during the walk: the walk goes on with
    // those still there and calls no one twice.
    third.onCall = [&] (ParameterController* c) { c->removeListener (&third); c->removeListener (&first); };

    // Listeners run from the last added. third runs first and removes itself and first, then
    // second runs, and first is never reached. The call returns true because 0.75 changes Gain.
    EXPECT_TRUE (controller.writeNormalisedValue (0.75f));
    EXPECT_EQ (log, (std::vector<std::string> { "third", "second" }));

    // No change, no notice; a change from the parameter is never a user edit.
    log.clear();
    // Writing the same value again returns false and notifies no one.
    EXPECT_FALSE (controller.writeNormalisedValue (0.75f));
    // A change made on the parameter side, even with notification and delivery, reaches none of
    // the listeners; they hear only writes made through the controller.
    manager["Gain"].setNormalisedValue (0.1f, true);
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (log.empty());
}

TEST (ParameterController, AListenerMayDeleteTheWidget)
{
    Manager manager;
    // The controller is held in a unique_ptr so a listener can delete it by calling reset during
    // the notification.
    auto controller = std::make_unique<ParameterController>();
    controller->addParameter (&manager["Gain"]);

    std::vector<std::string> log;
    Heard later (log, "later"), deleting (log, "deleting");
    controller->addListener (&later);
    controller->addListener (&deleting);
    deleting.onCall = [&] (ParameterController*) { controller.reset(); };

    // deleting runs first, being added last, and destroys the controller. later is never called,
    // so the walk has to stop without touching the freed object.
    controller->writeNormalisedValue (0.9f);
    EXPECT_EQ (log, std::vector<std::string> { "deleting" });
    EXPECT_EQ (controller, nullptr);
}

TEST (ParameterController, EveryWriteSitsInsideOneGesture)
{
    Manager manager;
    auto& gain = manager["Gain"];
    // Records gain's gesture events in order as "begin", "value" and "end".
    GestureLog gestures (gain);

    {
        ParameterController controller;
        controller.addParameter (&gain);

        // A drag: one gesture around every step; a step that changes nothing writes nothing.
        controller.beginEdit();
        // The beginEdit calls nest: the log expects one begin and one end for both pairs.
        controller.beginEdit();
        controller.writeNormalisedValue (0.6f);
        // The repeated 0.6 writes nothing, so three writes give two value events.
        controller.writeNormalisedValue (0.6f);
        controller.writeNormalisedValue (0.7f);
        controller.endEdit();
        controller.endEdit();
        EXPECT_EQ (gestures.events, (std::vector<std::string> { "begin", "value", "value", "end" }));

        // A one-off edit brings its own gesture.
        gestures.events.clear();
        // Outside a drag, the write opens and closes its own gesture.
        controller.writeBoolValue (false);
        EXPECT_EQ (gestures.events, (std::vector<std::string> { "begin", "value", "end" }));

        // A widget destroyed mid-drag ends what it began.
        gestures.events.clear();
        controller.beginEdit();
        controller.writeNormalisedValue (0.2f);
    }

    // Destroying the controller mid-drag produced the closing end, and gain is left outside any
    // gesture.
    EXPECT_EQ (gestures.events, (std::vector<std::string> { "begin", "value", "end" }));
    EXPECT_FALSE (gain.isInGesture());

    // Unbound: nothing is written and no gesture begins.
    ParameterController unbound;
    // With no parameter bound, beginEdit leaves isEditing false and writeValue returns false.
    unbound.beginEdit();
    EXPECT_FALSE (unbound.isEditing());
    EXPECT_FALSE (unbound.writeValue (1.0f));
}
