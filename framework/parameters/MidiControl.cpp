/*
 * Keeps 128 atomic parameter pointers, one per MIDI controller, and turns each controller message
 * into a setNormalisedValue call on whatever parameter that controller's slot holds. assign and
 * findSlot move a parameter between slots. learnStep runs inside handleControllerMessage on the
 * audio thread and moves the learn target to each new controller that is moved, handing back the
 * slot it leaves. beginLearn copies the slots into backup, which cancelLearn restores and endLearn
 * discards. createXml and loadFromXml save and load the map by parameter name, and loading is
 * refused when the application name does not match.
 */
#include "framework/parameters/MidiControl.h"

#include "framework/core/SafeXml.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"

namespace
{
    const juce::Identifier mapTag { "MidiControlMap" };
    const juce::Identifier legacyMapTag { "MidiCCMap" };
    const juce::Identifier assignTag { "assign" };
    const juce::Identifier nameAttribute { "name" };
    const juce::Identifier applicationAttribute { "application" };
    const juce::Identifier ccAttribute { "CC" };
    const juce::Identifier paramAttribute { "param" };

    // Maps the 7-bit controller value onto 0..1: 127 gives 1.0, 64 gives about 0.504, 0 gives 0.
    constexpr float controllerScale = 1.0f / 127.0f;

    bool isValidController (int controller) noexcept
    {
        return controller >= 0 && controller < MidiControl::numControllers;
    }
}

MidiControl::MidiControl (ParameterManager& managerToUse)
    : manager (managerToUse)
{
}

MidiControl::~MidiControl() = default;

//==============================================================================
int MidiControl::findSlot (const Parameter* parameter) const noexcept
{
    // Empty slots hold null, so without this check a null parameter would report the first free
    // controller as its slot.
    if (parameter == nullptr)
        return -1;

    // A linear scan of all 128 slots, returning the lowest controller that holds the parameter.
    for (int c = 0; c < numControllers; ++c)
        if (slots[(size_t) c].load() == parameter)
            return c;

    return -1;
}

int MidiControl::assign (Parameter* parameter, int controller)
{
    const auto oldSlot = findSlot (parameter);

    // Reassigning a parameter to the controller it already holds changes nothing. A controller of
    // -1 or out of range clears the old slot and stores nothing, which unassigns. The previous
    // occupant of a valid target slot is overwritten.
    if (oldSlot != controller)
    {
        if (oldSlot != -1)
            slots[(size_t) oldSlot].store (nullptr);

        if (isValidController (controller))
            slots[(size_t) controller].store (parameter);
    }

    return oldSlot;
}

Parameter* MidiControl::getParameterForController (int controller) const noexcept
{
    return isValidController (controller) ? slots[(size_t) controller].load() : nullptr;
}

int MidiControl::getControllerForParameter (const Parameter* parameter) const noexcept
{
    return findSlot (parameter);
}

void MidiControl::clear() noexcept
{
    for (auto& slot : slots)
        slot.store (nullptr);
}

//==============================================================================
void MidiControl::learnStep (int controller) noexcept
{
    auto* target = learnTarget.load (std::memory_order_acquire);
    const auto session = learnSession.load (std::memory_order_acquire);

    // A new target or a new learn session invalidates the cached state: the target's current slot
    // is read again from the map, and displaced is forgotten because it belongs to the earlier
    // learn.
    if (target != lastTarget || session != lastSession)
    {
        lastTarget = target;
        lastSession = session;
        lastTargetSlot = findSlot (target);
        displaced = nullptr;
    }

    // Nothing moves without a target, or when the target already sits on this controller, as
    // happens with every further message from the same knob.
    if (target == nullptr || lastTargetSlot == controller)
        return;

    // The slot the target leaves gets its previous occupant back.
    if (lastTargetSlot != -1)
        slots[(size_t) lastTargetSlot].store (displaced);

    // The exchange takes the previous occupant in the same step as storing the target. Example:
    // the target T is on CC 7 and CC 10 holding A is moved, so slot 10 becomes T and displaced
    // becomes A. Then CC 11 holding B is moved, so slot 10 gets A back, slot 11 becomes T and
    // displaced becomes B.
    displaced = slots[(size_t) controller].exchange (target);
    lastTargetSlot = controller;
}

void MidiControl::handleControllerMessage (const juce::MidiMessage& message) noexcept
{
    if (! message.isController())
        return;

    const auto* data = message.getRawData();
    // In a controller message, byte 1 is the controller number and byte 2 is its value. The value
    // is masked to 7 bits.
    const int controller = data[1];
    const int value = data[2] & 0x7f;

    if (! isValidController (controller))
        return;

    // Learning runs before the lookup, so the controller that has just taken the target also sets
    // the target's value from this same message.
    learnStep (controller);

    auto* parameter = slots[(size_t) controller].load();

    if (parameter == nullptr)
        return;

    // notify is true, so the parameter's synchronous listeners run here on the audio thread,
    // before this object's own listeners.
    parameter->setNormalisedValue ((float) value * controllerScale, true);
    listeners.call ([this, parameter] (Listener& l) { l.midiControlParameterChanged (this, parameter); });
}

//==============================================================================
void MidiControl::setApplicationName (const juce::String& name)
{
    const std::lock_guard<std::mutex> guard (applicationNameLock);
    applicationName = name;
}

juce::String MidiControl::getApplicationName() const
{
    const std::lock_guard<std::mutex> guard (applicationNameLock);
    return applicationName;
}

std::unique_ptr<juce::XmlElement> MidiControl::createXml() const
{
    auto map = std::make_unique<juce::XmlElement> (mapTag);
    // The name attribute is what loadFromXml compares against the application name.
    map->setAttribute (nameAttribute, getApplicationName());

    for (int c = 0; c < numControllers; ++c)
    {
        // Slots are read one at a time, so a learn running at the same moment can show in the
        // saved map half-applied.
        if (auto* parameter = slots[(size_t) c].load())
        {
            auto* entry = map->createNewChildElement (assignTag);
            entry->setAttribute (ccAttribute, c);
            entry->setAttribute (paramAttribute, parameter->getName());
        }
    }

    return map;
}

void MidiControl::loadFromXml (const juce::XmlElement* element)
{
    if (element == nullptr)
        return;

    const auto& tag = element->getTagName();

    // The current tag and the legacy tag are both accepted, ignoring case.
    if (! tag.equalsIgnoreCase (mapTag.toString()) && ! tag.equalsIgnoreCase (legacyMapTag.toString()))
        return;

    const auto expectedName = getApplicationName();

    // With no application name set, a map from any application is accepted.
    if (expectedName.isNotEmpty())
    {
        // The name attribute takes precedence, and the application attribute is the fallback for
        // maps that lack it.
        const auto mapName = element->hasAttribute (nameAttribute.toString())
                                  ? element->getStringAttribute (nameAttribute)
                                  : element->getStringAttribute (applicationAttribute);

        if (! mapName.equalsIgnoreCase (expectedName))
            return;
    }

    // The map is cleared only after every check has passed, so a refused element leaves the
    // current map untouched.
    clear();

    for (auto* entry : element->getChildIterator())
    {
        if (! entry->getTagName().equalsIgnoreCase (assignTag.toString()))
            continue;

        auto* parameter = manager.getParameterByName (entry->getStringAttribute (paramAttribute));

        // Entries naming an unknown parameter, or one the manager rules out, are dropped.
        if (parameter == nullptr || ! manager.isMidiAssignable (parameter))
            continue;

        // A missing CC attribute reads as controller 0.
        const auto controller = entry->getIntAttribute (ccAttribute, 0);

        // Because assign moves a parameter, a parameter listed twice ends on its later controller,
        // and a controller listed twice keeps its later parameter.
        if (isValidController (controller))
            assign (parameter, controller);
    }
}

void MidiControl::loadFromFile (const juce::File& file)
{
    // A file that cannot be read or parsed leaves the map unchanged.
    if (auto xml = SafeXml::readFile (file))
        loadFromXml (xml.get());
}

//==============================================================================
void MidiControl::beginLearn (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    // The backup is taken only for the first target. Retargeting keeps that snapshot, so a cancel
    // restores the map from before the whole learn.
    if (learnTarget.load() == nullptr)
    {
        for (size_t c = 0; c < slots.size(); ++c)
            backup[c] = slots[c].load();

        // Raising the session before publishing the target makes the audio thread reset its cached
        // state even when the same parameter is learned again.
        learnSession.fetch_add (1, std::memory_order_release);
    }

    learnTarget.store (parameter, std::memory_order_release);

    if (learnStarted)
        learnStarted();
}

void MidiControl::endLearn()
{
    // The exchange makes this a no-op when no learn is running, so learnEnded fires once per
    // learn.
    if (learnTarget.exchange (nullptr) == nullptr)
        return;

    if (learnEnded)
        learnEnded();
}

void MidiControl::cancelLearn()
{
    if (learnTarget.exchange (nullptr) == nullptr)
        return;

    // Every slot is rewritten from the snapshot, which undoes all learn steps and also any assign
    // made during the learn.
    for (size_t c = 0; c < slots.size(); ++c)
        slots[c].store (backup[c]);

    if (learnEnded)
        learnEnded();
}

//==============================================================================
void MidiControl::addListener (Listener* listener)
{
    listeners.add (listener);
}

void MidiControl::removeListener (Listener* listener)
{
    listeners.remove (listener);
}
