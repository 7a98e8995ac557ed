// The LV2 entry points. JUCE's wrapper reads the host's tempo and position only from its one event
// input, which also takes MIDI; hosts that give that input MIDI only on tracks with MIDI (Ardour
// on an audio track) then send the plug-in no tempo at all. The bundle therefore declares a
// second event input that takes positions alone, which hosts fill on any track, and these entry
// points merge its events into what JUCE's wrapper reads.
//
// JUCE's wrapper declares the parameters as properties set by messages, which hosts such as
// Ardour read only in part (no values back, no named steps). The bundle declares them as control
// input ports instead (see Lv2ParameterPorts.h): the plug-in reads them in every run and before
// every save and takes what the host wrote (see Lv2InstanceParameterPorts.h), and its window
// writes the values the plug-in sets itself to them.
// Everything else goes to JUCE's entry points, whose names the build changes to the ones
// declared here.

// The window's size hints are set through JUCE's own X connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "effect/plugin/PluginEntry.h"
#include "framework/formats/Lv2AtomSequences.h"
#include "framework/formats/Lv2InstanceParameterPorts.h"
#include "gui/XServerLoss.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

extern "C" const LV2_Descriptor* vornaxel_juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* vornaxel_juce_lv2ui_descriptor (uint32_t index);

namespace
{
constexpr uint32_t eventInputPort = VORNAXEL_LV2_EVENT_INPUT_PORT;
constexpr uint32_t eventOutputPort = VORNAXEL_LV2_EVENT_OUTPUT_PORT;
constexpr uint32_t timeInputPort = VORNAXEL_LV2_TIME_INPUT_PORT;
constexpr uint32_t firstParameterPort = VORNAXEL_LV2_FIRST_PARAMETER_PORT;

// Room for what JUCE's event input is declared to need and the positions added to it.
constexpr uint32_t mergedCapacityBytes = 64 * 1024;

constexpr float noValue = std::numeric_limits<float>::quiet_NaN();

const LV2_Descriptor& juceDescriptor()
{
    return *vornaxel_juce_lv2_descriptor (0);
}

const LV2UI_Descriptor& juceUiDescriptor()
{
    return *vornaxel_juce_lv2ui_descriptor (0);
}

struct Instance
{
    LV2_Handle juce = nullptr;
    std::unique_ptr<Lv2InstanceParameterPorts> parameterPorts;
    const LV2_Atom_Sequence* hostEvents = nullptr;
    const LV2_Atom_Sequence* timeEvents = nullptr;
    const LV2_Atom_Sequence* connectedEvents = nullptr;
    std::unique_ptr<uint64_t[]> merged { new uint64_t[mergedCapacityBytes / sizeof (uint64_t)] };

    // JUCE's wrapper still reports every parameter's change as a message about its property,
    // which hosts no longer know for those that are ports: such messages are taken out of its
    // output.
    LV2_Atom_Sequence* outputEvents = nullptr;
    PatchSetUrids patchSetUrids;
    std::vector<LV2_URID> portProperties;

    void findPortProperties (const LV2_Feature* const* features)
    {
        const LV2_URID_Map* map = nullptr;

        for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
                map = static_cast<const LV2_URID_Map*> ((*feature)->data);

        if (map == nullptr)
            return;

        const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
        patchSetUrids = { urid (LV2_ATOM__Object), urid (LV2_ATOM__Blank), urid (LV2_ATOM__URID),
                          urid (LV2_PATCH__Set), urid (LV2_PATCH__property) };

        for (const auto& port : parameterPorts->getPorts())
            portProperties.push_back (urid ((juce::String (JucePlugin_LV2URI) + ":" + port.symbol).toRawUTF8()));

        std::sort (portProperties.begin(), portProperties.end());
    }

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

        parameterPorts->run (sampleCount);
        juceDescriptor().run (juce, sampleCount);
        (void) removePatchSets (outputEvents, patchSetUrids, portProperties.data(), portProperties.size());
    }
};

Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Instance*> (handle);
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    // A null instance tells the host the plug-in cannot run; nothing may be thrown into it.
    if (! canRunAtSampleRate (sampleRate))
        return nullptr;

    const auto& juce = juceDescriptor();
    LV2_Handle juceHandle = nullptr;

    try
    {
        (void) takeProcessorMadeOnThisThread();
        juceHandle = juce.instantiate (&juce, sampleRate, bundlePath, features);

        if (juceHandle == nullptr)
            return nullptr;

        // JUCE's instance made the processor just now, on this thread, and prepared it.
        auto* processor = takeProcessorMadeOnThisThread();

        if (processor == nullptr || ! isReadyToRun (*processor))
        {
            juce.cleanup (std::exchange (juceHandle, nullptr));
            return nullptr;
        }

        auto instance = std::make_unique<Instance>();
        instance->juce = juceHandle;
        instance->parameterPorts = std::make_unique<Lv2InstanceParameterPorts> (*processor, firstParameterPort, sampleRate);
        instance->findPortProperties (features);

        // JUCE's wrapper has opened its display connection by now, window or not: losing its X
        // server must not take the host down.
        XServerLoss::hold();
        return instance.release();
    }
    catch (...)
    {
        if (juceHandle != nullptr)
            juce.cleanup (juceHandle);

        return nullptr;
    }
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

    if (port == eventOutputPort)
        instance.outputEvents = static_cast<LV2_Atom_Sequence*> (data);

    if (instance.parameterPorts->connect (port, data))
        return;

    juceDescriptor().connect_port (instance.juce, port, data);
}

// JUCE's wrapper prepares its processor only when it makes it. LV2 requires every activation to
// start without the history of the last: deactivate releases the processor, and activate
// prepares it again, which starts it from silence.
void activate (LV2_Handle handle)
{
    // A host that activates from another thread while its audio thread may still run the
    // plug-in must not have the preparation change what a run is using: JUCE's run holds this
    // lock while it processes, so the preparation waits for a run in progress, and the next run
    // waits for the preparation.
    auto& processor = instanceOf (handle).parameterPorts->getProcessor();

    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        prepareAgainIfReleased (processor);
    }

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

    auto& processor = instanceOf (handle).parameterPorts->getProcessor();
    const juce::ScopedLock lock (processor.getCallbackLock());
    processor.releaseResources();
}

void cleanup (LV2_Handle handle)
{
    std::unique_ptr<Instance> instance (static_cast<Instance*> (handle));
    XServerLoss::release();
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

    if (juce == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    // The host saves its ports beside the state: the state holds every write they hold.
    auto& instance = instanceOf (handle);
    instance.parameterPorts->takeHostWrites();
    return juce->save (instance.juce, store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    const auto* juce = juceStateInterface();

    if (juce == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    auto& instance = instanceOf (handle);
    const auto result = juce->restore (instance.juce, retrieve, state, flags, features);

    if (result == LV2_STATE_SUCCESS)
        instance.parameterPorts->stateRestored();

    return result;
}

// What JUCE's bundle helper asks the library for to write the bundle's description.
constexpr auto turtleRecallUri = "https://lv2-extensions.juce.com/turtle_recall";

struct TurtleRecall
{
    int (*doRecall) (const char* libraryPath);
};

bool rewriteTurtle (const juce::File& file, const std::function<juce::String (const juce::String&)>& rewrite)
{
    const auto text = rewrite (file.loadFileAsString());

    if (text.isEmpty() || ! file.replaceWithText (text, false, false, "\n"))
    {
        std::cerr << file.getFullPathName() << ": the LV2 description could not be completed\n";
        return false;
    }

    return true;
}

/** JUCE's description of the bundle, then the parameters' ports in place of their properties
    and no nameless preset. */
int writeTurtle (const char* libraryPath)
{
    const auto* juce = static_cast<const TurtleRecall*> (juceDescriptor().extension_data (turtleRecallUri));

    if (juce == nullptr || juce->doRecall == nullptr)
        return 1;

    if (const auto result = juce->doRecall (libraryPath); result != 0)
        return result;

    const juce::ScopedJuceInitialiser_GUI scope;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    const std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    (void) takeProcessorMadeOnThisThread();

    const auto path = juce::String (juce::CharPointer_UTF8 (libraryPath));
    const auto library = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                          : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto ports = describeLv2ParameterPorts (*processor);

    const auto wrote = rewriteTurtle (library.getSiblingFile ("dsp.ttl"), [&] (const juce::String& text)
                                      { return addLv2ParameterPorts (text, ports, (int) firstParameterPort); })
                    && rewriteTurtle (library.getSiblingFile ("manifest.ttl"), removeUnnamedLv2Presets);
    return wrote ? 0 : 1;
}

const void* extensionData (const char* uri)
{
    // The state interface takes the instance, which JUCE knows only by its own handle.
    static const LV2_State_Interface stateInterface { saveState, restoreState };
    static const TurtleRecall turtleRecall { writeTurtle };

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return juceStateInterface() != nullptr ? &stateInterface : nullptr;

    if (std::strcmp (uri, turtleRecallUri) == 0)
        return &turtleRecall;

    return juceDescriptor().extension_data (uri);
}

//==============================================================================
/**
    The window's side. JUCE's window reads the processor directly and writes nothing to the host;
    here, on every idle call, a parameter whose value the plug-in changed (its window, a preset,
    a restored state, linking, snapping) is written to its port through the host, as hosts
    expect of a window, so their controls follow and their automation records it. A value that
    changed because the host wrote it is already the port's and is not sent back.
*/
struct UiInstance final : private juce::AudioProcessorListener
{
    LV2UI_Handle juce = nullptr;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    Lv2InstanceParameterPorts* ports = nullptr;
    std::vector<float> hostValues;
    std::vector<float> seenValues;
    // Tells the host when the user takes and lets go of a parameter, for its touch automation.
    LV2UI_Touch touch {};

    ~UiInstance() override
    {
        if (ports != nullptr)
            ports->getProcessor().removeListener (this);
    }

    void listenForGestures()
    {
        if (ports != nullptr && touch.touch != nullptr)
            ports->getProcessor().addListener (this);
    }

    // Gestures come from the window, on this thread; values any thread, and are polled instead.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override
    {
        if (const auto port = ports->findPort (parameterIndex); port >= 0)
            touch.touch (touch.handle, firstParameterPort + (uint32_t) port, true);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override
    {
        // The gesture's last value reaches the host while the parameter is still held.
        sendChangedValues();

        if (const auto port = ports->findPort (parameterIndex); port >= 0)
            touch.touch (touch.handle, firstParameterPort + (uint32_t) port, false);
    }

    // JUCE's window asks the host for its editor's size through the host's resize feature,
    // which passes through here.
    LV2UI_Resize hostResize {};
    LV2UI_Resize resizeThroughHere { this, askHostForSize };
    LV2UI_Widget window = nullptr;
    int wantedWidth = 0;
    int wantedHeight = 0;
    bool sizeRequestPending = false;

    static int askHostForSize (LV2UI_Feature_Handle handle, int width, int height)
    {
        auto& ui = *static_cast<UiInstance*> (handle);
        ui.wantedWidth = width;
        ui.wantedHeight = height;
        ui.sizeRequestPending = true;
        return 0;
    }

    static constexpr long held = PMinSize | PMaxSize | PBaseSize;

    /** Whether the window's size hints already hold the editor's size. */
    bool hintsHoldSize (::Display* display, ::Window xWindow) const
    {
        auto* x11 = juce::X11Symbols::getInstance();
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        if (x11->xGetWindowProperty (display, xWindow, XA_WM_NORMAL_HINTS, 0, 18, False, XA_WM_SIZE_HINTS,
                                     &type, &format, &count, &remaining, &data) != Success || data == nullptr)
            return false;

        // The property's fields in order: flags, four unused, minimum, maximum, increments,
        // aspects, base size, gravity.
        const auto* fields = reinterpret_cast<const long*> (data);
        const auto holds = format == 32 && count >= 17 && (fields[0] & held) == held
                        && fields[5] == wantedWidth && fields[6] == wantedHeight
                        && fields[7] == wantedWidth && fields[8] == wantedHeight
                        && fields[15] == wantedWidth && fields[16] == wantedHeight;
        x11->xFree (data);
        return holds;
    }

    /** Hosts that embed the window through suil's GTK wrapper take its size hints before the
        sizes it asked for, and without hints keep the largest size ever asked for as the
        minimum and the first size as the natural one: the window could grow but never shrink
        back. JUCE rewrites the hints without any limits whenever it moves its window, so on
        every idle call, once JUCE is done, the hints are made to hold the editor's size again,
        and only then is the host asked for a new size. */
    void holdWindowSize()
    {
        if (window != nullptr && wantedWidth > 0 && wantedHeight > 0)
        {
            if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
            {
                auto* x11 = juce::X11Symbols::getInstance();
                const auto xWindow = (::Window) reinterpret_cast<uintptr_t> (window);
                const juce::XWindowSystemUtilities::ScopedXLock lock;

                if (! hintsHoldSize (display, xWindow))
                {
                    if (auto* hints = x11->xAllocSizeHints())
                    {
                        hints->flags = held;
                        hints->min_width = hints->max_width = hints->base_width = wantedWidth;
                        hints->min_height = hints->max_height = hints->base_height = wantedHeight;
                        x11->xSetWMNormalHints (display, xWindow, hints);
                        x11->xFree (hints);
                        // The host reads them through a connection of its own.
                        x11->xFlush (display);
                    }
                }
            }
        }

        if (std::exchange (sizeRequestPending, false) && hostResize.ui_resize != nullptr)
            hostResize.ui_resize (hostResize.handle, wantedWidth, wantedHeight);
    }

    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    {
        const auto index = (size_t) (port - firstParameterPort);

        if (port >= firstParameterPort && index < hostValues.size() && format == 0 && size == sizeof (float) && buffer != nullptr)
            hostValues[index] = *static_cast<const float*> (buffer);
    }

    void sendChangedValues()
    {
        if (ports == nullptr || write == nullptr)
            return;

        for (size_t i = 0; i < ports->size(); ++i)
        {
            const auto value = ports->currentPortValue (i);

            if (Lv2ControlPortTracker::sameValue (value, seenValues[i]))
                continue;

            seenValues[i] = value;

            if (Lv2ControlPortTracker::sameValue (value, hostValues[i]))
                continue;

            hostValues[i] = value;
            ports->markWrittenByWindow (i, value);
            write (controller, firstParameterPort + (uint32_t) i, sizeof (float), 0, &value);
        }
    }
};

UiInstance& uiOf (LV2UI_Handle handle)
{
    return *static_cast<UiInstance*> (handle);
}

LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function writeFunction, LV2UI_Controller controller,
                            LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // A window needs the display JUCE's connection led to.
    if (XServerLoss::isLost())
        return nullptr;

    // The editor reaches the plug-in through the instance the host hands over, which is ours:
    // JUCE's editor is given JUCE's instance inside it.
    auto ui = std::make_unique<UiInstance>();
    std::vector<LV2_Feature> translated;

    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        auto copy = **feature;

        if (std::strcmp (copy.URI, LV2_INSTANCE_ACCESS_URI) == 0 && copy.data != nullptr)
        {
            ui->ports = instanceOf (copy.data).parameterPorts.get();
            copy.data = instanceOf (copy.data).juce;
        }

        if (std::strcmp (copy.URI, LV2_UI__touch) == 0 && copy.data != nullptr)
            ui->touch = *static_cast<const LV2UI_Touch*> (copy.data);

        if (std::strcmp (copy.URI, LV2_UI__resize) == 0 && copy.data != nullptr)
        {
            ui->hostResize = *static_cast<const LV2UI_Resize*> (copy.data);
            copy.data = &ui->resizeThroughHere;
        }

        translated.push_back (copy);
    }

    std::vector<const LV2_Feature*> pointers;

    for (auto& feature : translated)
        pointers.push_back (&feature);

    pointers.push_back (nullptr);

    const auto& juce = juceUiDescriptor();
    ui->juce = juce.instantiate (&juce, pluginUri, bundlePath, writeFunction, controller, widget, pointers.data());

    if (ui->juce == nullptr)
        return nullptr;

    ui->window = *widget;
    ui->write = writeFunction;
    ui->controller = controller;
    const auto numPorts = ui->ports != nullptr ? ui->ports->size() : 0;
    ui->hostValues.assign (numPorts, noValue);
    ui->seenValues.assign (numPorts, noValue);
    ui->listenForGestures();
    return ui.release();
}

void cleanupUi (LV2UI_Handle handle)
{
    std::unique_ptr<UiInstance> ui (static_cast<UiInstance*> (handle));
    juceUiDescriptor().cleanup (ui->juce);
}

void portEventUi (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    auto& ui = uiOf (handle);
    ui.portEvent (port, size, format, buffer);

    if (const auto call = juceUiDescriptor().port_event)
        call (ui.juce, port, size, format, buffer);
}

template <typename Interface>
const Interface* juceUiInterface (const char* uri)
{
    if (const auto call = juceUiDescriptor().extension_data)
        return static_cast<const Interface*> (call (uri));

    return nullptr;
}

int idleUi (LV2UI_Handle handle)
{
    auto& ui = uiOf (handle);
    const auto* juce = juceUiInterface<LV2UI_Idle_Interface> (LV2_UI__idleInterface);
    const auto result = juce != nullptr ? juce->idle (ui.juce) : 0;
    ui.holdWindowSize();
    ui.sendChangedValues();
    return result;
}

int resizeUi (LV2UI_Feature_Handle handle, int width, int height)
{
    const auto* juce = juceUiInterface<LV2UI_Resize> (LV2_UI__resize);
    return juce != nullptr ? juce->ui_resize (uiOf (handle).juce, width, height) : 1;
}

uint32_t getUiOptions (LV2_Handle handle, LV2_Options_Option* options)
{
    const auto* juce = juceUiInterface<LV2_Options_Interface> (LV2_OPTIONS__interface);
    return juce != nullptr ? juce->get (uiOf (handle).juce, options) : LV2_OPTIONS_ERR_UNKNOWN;
}

uint32_t setUiOptions (LV2_Handle handle, const LV2_Options_Option* options)
{
    const auto* juce = juceUiInterface<LV2_Options_Interface> (LV2_OPTIONS__interface);
    return juce != nullptr ? juce->set (uiOf (handle).juce, options) : LV2_OPTIONS_ERR_UNKNOWN;
}

const void* uiExtensionData (const char* uri)
{
    // JUCE's interfaces take JUCE's window, which the host knows only by this wrapper.
    static const LV2UI_Idle_Interface idle { idleUi };
    static const LV2UI_Resize resize { nullptr, resizeUi };
    static const LV2_Options_Interface options { getUiOptions, setUiOptions };

    const auto* juce = juceUiInterface<void> (uri);

    if (juce == nullptr)
        return nullptr;

    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;

    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;

    if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
        return &options;

    // Any other interface would take JUCE's window unwrapped.
    return nullptr;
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
    if (index != 0 || vornaxel_juce_lv2ui_descriptor (index) == nullptr)
        return nullptr;

    static const LV2UI_Descriptor descriptor { juceUiDescriptor().URI, instantiateUi, cleanupUi, portEventUi,
                                               uiExtensionData };
    return &descriptor;
}
