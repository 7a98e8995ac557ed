/*
 * Maps plug-in parameters onto a fixed array of host-visible slots and keeps both directions in
 * step. slots holds the parameter for each slot under slotLock, and slotByIndex maps a parameter
 * index back to its slot. publishHostSlots numbers automatable preset parameters at set-up, or
 * opens all maxHostSlots when a saved map is in use; assignHostSlot and unassignHostSlot then edit
 * single slots. Host writes land in writeHostSlot, which caches the value, sets the parameter
 * behind an echo guard, and queues a deferred report when the parameter ends up holding a
 * different value. The map is saved to and restored from a ValueTree keyed by parameter name.
 */
#include "framework/core/BasePlugin.h"

#include "framework/parameters/ParameterManager.h"

namespace
{
const juce::Identifier mapType ("HostAutomationMap");
const juce::Identifier slotType ("Slot");
const juce::Identifier nameProperty ("name");
const juce::Identifier versionProperty ("ver");
const juce::Identifier indexProperty ("index");
const juce::Identifier paramProperty ("param");
} // namespace

void BasePlugin::publishHostSlots()
{
    if (hasHostAutomationMap())
    {
        // With a map in use, every slot is open but empty until restoreHostAutomationMap or
        // assignHostSlot fills it.
        numHostSlots = maxHostSlots;
        return;
    }

    for (const auto& range : getPresetParameterRanges())
    {
        for (int index = range.getStart(); index < range.getEnd(); ++index)
        {
            auto* parameter = manager->getParameter (index);

            // Once maxHostSlots slots are numbered, the remaining parameters get no slot.
            if (parameter == nullptr || ! parameter->isAutomatable() || numHostSlots >= maxHostSlots)
                continue;

            // A parameter met twice (overlapping ranges) still takes a number; that slot stays empty.
            const auto slot = numHostSlots++;
            // notify is false, so the host is not told about each slot during publishing.
            assignHostSlot (slot, parameter, false);
        }
    }
}

Parameter* BasePlugin::getHostSlotParameter (int slot) const
{
    // Checked against the capacity rather than numHostSlots, so any index within the capacity is
    // read.
    if (! juce::isPositiveAndBelow (slot, maxHostSlots))
        return nullptr;

    const juce::ScopedLock sl (slotLock);
    return slots[(size_t) slot];
}

int BasePlugin::findHostSlot (int parameterIndex) const
{
    const juce::ScopedLock sl (slotByIndex.getLock());
    // -1 means the parameter holds no slot.
    return slotByIndex.contains (parameterIndex) ? slotByIndex[parameterIndex] : -1;
}

float BasePlugin::getHostSlotCachedValue (int slot) const noexcept
{
    // Read without a lock; an index outside the capacity reads as 0.
    return juce::isPositiveAndBelow (slot, maxHostSlots) ? slotCachedValues[(size_t) slot].load() : 0.0f;
}

void BasePlugin::writeHostSlot (int slot, float normalisedValue)
{
    // Writes past the published count are dropped before anything is cached.
    if (! juce::isPositiveAndBelow (slot, numHostSlots))
        return;

    slotCachedValues[(size_t) slot].store (normalisedValue);

    if (auto* parameter = getHostSlotParameter (slot))
    {
        // The parameter's synchronous listeners run inside the setter on this thread and see the
        // guard, so the host does not hear its own value back.
        auto& guard = slotEchoGuards[(size_t) slot];
        guard.store (1);
        parameter->setNormalisedValue (normalisedValue, true);
        guard.store (0);

        // If the parameter holds 0.25 after being given 0.3, the slot is flagged and the host is
        // later sent 0.25 through sendToHost.
        if (parameter->getNormalisedValue() != normalisedValue)
            snappedValueReporter.raise (slot);
    }
}

void BasePlugin::SnappedValueReporter::raise (int slot) noexcept
{
    if (! juce::isPositiveAndBelow (slot, maxHostSlots))
        return;

    // Any number of raises before the deferred update are handled in a single pass.
    flags[(size_t) slot].store (true);
    triggerUpdate();
}

void BasePlugin::SnappedValueReporter::handleDeferredUpdate()
{
    // exchange clears each flag as it is read, so a slot raised again during the pass is reported
    // on the next update.
    for (int slot = 0; slot < owner.getNumHostSlots(); ++slot)
        if (flags[(size_t) slot].exchange (false))
            if (auto* parameter = owner.getHostSlotParameter (slot))
                owner.sendToHost (parameter);
}

void BasePlugin::assignHostSlot (int slot, Parameter* parameter, bool notify)
{
    if (parameter == nullptr)
        return;

    // The hook runs before any check, so it also sees requests that are then refused.
    willAssignHostSlot (slot, parameter, notify);

    // A parameter that already has a slot, a slot past the published count, or a non-automatable
    // parameter leaves everything unchanged.
    if (findHostSlot (parameter->getIndex()) >= 0
        || ! juce::isPositiveAndBelow (slot, numHostSlots)
        || ! parameter->isAutomatable())
        return;

    {
        const juce::ScopedLock sl (slotLock);

        // An occupied slot is never overwritten; it must be unassigned first.
        if (slots[(size_t) slot] != nullptr)
            return;

        slots[(size_t) slot] = parameter;
    }

    // slotByIndex is updated after slotLock is released, under its own lock, so a reader can
    // briefly see the slot filled before the reverse entry exists.
    slotByIndex.set (parameter->getIndex(), slot);

    if (notify)
        notifyHostParameterInfoChanged();
}

void BasePlugin::unassignHostSlot (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    const auto slot = findHostSlot (parameter->getIndex());

    if (! juce::isPositiveAndBelow (slot, numHostSlots))
        return;

    Parameter* held = nullptr;

    {
        const juce::ScopedLock sl (slotLock);
        held = slots[(size_t) slot];

        if (held == nullptr)
            return;

        slots[(size_t) slot] = nullptr;
    }

    // The index comes from the held parameter, which matches the one passed in whenever the two
    // maps agree.
    slotByIndex.remove (held->getIndex());
    notifyHostParameterInfoChanged();
}

void BasePlugin::notifyHostParameterInfoChanged()
{
    if (adapter != nullptr)
        adapter->updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withParameterInfoChanged (true));
}

juce::ValueTree BasePlugin::createHostAutomationMap() const
{
    juce::ValueTree map (mapType);
    map.setProperty (nameProperty, getName(), nullptr);
    map.setProperty (versionProperty, getVersion(), nullptr);

    for (int slot = 0; slot < numHostSlots; ++slot)
    {
        if (const auto* parameter = getHostSlotParameter (slot))
        {
            juce::ValueTree entry (slotType);
            // Slots are stored one-based; restoreHostAutomationMap subtracts one.
            entry.setProperty (indexProperty, juce::String (slot + 1), nullptr);
            entry.setProperty (paramProperty, parameter->getName(), nullptr);
            map.appendChild (entry, nullptr);
        }
    }

    return map;
}

void BasePlugin::restoreHostAutomationMap (const juce::ValueTree& map)
{
    // A map saved under another product name (compared ignoring case) is ignored, and the current
    // slots are kept.
    if (! map.isValid() || ! map.hasType (mapType) || ! map[nameProperty].toString().equalsIgnoreCase (getName()))
        return;

    {
        const juce::ScopedLock sl (slotLock);
        slots.fill (nullptr);
    }

    slotByIndex.clear();

    // An entry naming an unknown parameter passes null, which assignHostSlot ignores. If two
    // entries name the same slot, the first one wins.
    for (const auto& entry : map)
        if (entry.hasType (slotType))
            assignHostSlot ((int) entry[indexProperty] - 1,
                            manager->getParameterByName (entry[paramProperty].toString()), false);

    notifyHostParameterInfoChanged();
}
