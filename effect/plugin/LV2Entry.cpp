// The LV2 entry points. JUCE's wrapper reads the host's tempo and position only from its one event
// input, which also takes MIDI; hosts that give that input MIDI only on tracks with MIDI (Ardour
// on an audio track) then send the plug-in no tempo at all. The bundle therefore declares a
// second event input that takes positions alone, which hosts fill on any track, and these entry
// points merge its events into what JUCE's wrapper reads. Everything else goes to JUCE's entry
// points, whose names the build changes to the ones declared here.

#include "framework/formats/AtomSequenceMerge.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <memory>
#include <vector>

extern "C" const LV2_Descriptor* vornaxel_juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* vornaxel_juce_lv2ui_descriptor (uint32_t index);

namespace
{
constexpr uint32_t eventInputPort = VORNAXEL_LV2_EVENT_INPUT_PORT;
constexpr uint32_t timeInputPort = VORNAXEL_LV2_TIME_INPUT_PORT;

// Room for what JUCE's event input is declared to need and the positions added to it.
constexpr uint32_t mergedCapacityBytes = 64 * 1024;

const LV2_Descriptor& juceDescriptor()
{
    return *vornaxel_juce_lv2_descriptor (0);
}

struct Instance
{
    LV2_Handle juce = nullptr;
    const LV2_Atom_Sequence* hostEvents = nullptr;
    const LV2_Atom_Sequence* timeEvents = nullptr;
    const LV2_Atom_Sequence* connectedEvents = nullptr;
    std::unique_ptr<uint64_t[]> merged { new uint64_t[mergedCapacityBytes / sizeof (uint64_t)] };

    void connectEvents (const LV2_Atom_Sequence* events)
    {
        if (events == connectedEvents)
            return;

        connectedEvents = events;
        juceDescriptor().connect_port (juce, eventInputPort, const_cast<LV2_Atom_Sequence*> (events));
    }

    void run (uint32_t sampleCount)
    {
        auto* mergedEvents = reinterpret_cast<LV2_Atom_Sequence*> (merged.get());

        if (hasAtomEvents (timeEvents) && mergeAtomSequences (hostEvents, timeEvents, mergedEvents, mergedCapacityBytes))
            connectEvents (mergedEvents);
        else
            connectEvents (hostEvents);

        juceDescriptor().run (juce, sampleCount);
    }
};

Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Instance*> (handle);
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const auto& juce = juceDescriptor();
    auto juceHandle = juce.instantiate (&juce, sampleRate, bundlePath, features);

    if (juceHandle == nullptr)
        return nullptr;

    auto instance = std::make_unique<Instance>();
    instance->juce = juceHandle;
    return instance.release();
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = instanceOf (handle);

    if (port == timeInputPort)
    {
        instance.timeEvents = static_cast<const LV2_Atom_Sequence*> (data);
        return;
    }

    if (port == eventInputPort)
    {
        instance.hostEvents = static_cast<const LV2_Atom_Sequence*> (data);
        instance.connectEvents (instance.hostEvents);
        return;
    }

    juceDescriptor().connect_port (instance.juce, port, data);
}

void activate (LV2_Handle handle)
{
    if (const auto call = juceDescriptor().activate)
        call (instanceOf (handle).juce);
}

void run (LV2_Handle handle, uint32_t sampleCount)
{
    instanceOf (handle).run (sampleCount);
}

void deactivate (LV2_Handle handle)
{
    if (const auto call = juceDescriptor().deactivate)
        call (instanceOf (handle).juce);
}

void cleanup (LV2_Handle handle)
{
    std::unique_ptr<Instance> instance (static_cast<Instance*> (handle));
    juceDescriptor().cleanup (instance->juce);
}

const LV2_State_Interface* juceStateInterface()
{
    return static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
}

LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                            uint32_t flags, const LV2_Feature* const* features)
{
    const auto* juce = juceStateInterface();
    return juce != nullptr ? juce->save (instanceOf (handle).juce, store, state, flags, features) : LV2_STATE_ERR_UNKNOWN;
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    const auto* juce = juceStateInterface();
    return juce != nullptr ? juce->restore (instanceOf (handle).juce, retrieve, state, flags, features) : LV2_STATE_ERR_UNKNOWN;
}

const void* extensionData (const char* uri)
{
    // The state interface takes the instance, which JUCE knows only by its own handle.
    static const LV2_State_Interface stateInterface { saveState, restoreState };

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return juceStateInterface() != nullptr ? &stateInterface : nullptr;

    return juceDescriptor().extension_data (uri);
}

LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function writeFunction, LV2UI_Controller controller,
                            LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // The editor reaches the plug-in through the instance the host hands over, which is ours:
    // JUCE's editor is given JUCE's instance inside it.
    std::vector<LV2_Feature> translated;

    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        auto copy = **feature;

        if (std::strcmp (copy.URI, LV2_INSTANCE_ACCESS_URI) == 0 && copy.data != nullptr)
            copy.data = instanceOf (copy.data).juce;

        translated.push_back (copy);
    }

    std::vector<const LV2_Feature*> pointers;

    for (auto& feature : translated)
        pointers.push_back (&feature);

    pointers.push_back (nullptr);

    const auto* juce = vornaxel_juce_lv2ui_descriptor (0);
    return juce->instantiate (juce, pluginUri, bundlePath, writeFunction, controller, widget, pointers.data());
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0 || vornaxel_juce_lv2_descriptor (index) == nullptr)
        return nullptr;

    static const LV2_Descriptor descriptor { juceDescriptor().URI, instantiate, connectPort, activate, run,
                                             deactivate, cleanup, extensionData };
    return &descriptor;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    const auto* juce = vornaxel_juce_lv2ui_descriptor (index);

    if (juce == nullptr)
        return nullptr;

    static const LV2UI_Descriptor descriptor = [juce]
    {
        auto copy = *juce;
        copy.instantiate = instantiateUi;
        return copy;
    }();

    return &descriptor;
}
