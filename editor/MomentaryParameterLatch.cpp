/*
 * Watches up to 32 parameters synchronously: whichever thread switches one on sets that
 * parameter's bit in an atomic mask and requests a deferred update. The message thread later swaps
 * the mask to zero and calls the callback for each set bit, in list order. The constructor adds
 * the listeners and the destructor removes them, then cancels any pending update.
 */
#include "editor/MomentaryParameterLatch.h"

#include <juce_core/juce_core.h>

MomentaryParameterLatch::MomentaryParameterLatch (std::vector<Parameter*> parametersToWatch, Callback callback)
    : onSwitchedOn (std::move (callback))
{
    // Null entries are skipped and entries past the 32nd are dropped, so each bit's position
    // equals its index in parameters.
    for (auto* parameter : parametersToWatch)
        if (parameter != nullptr && parameters.size() < 32)
            parameters.push_back (parameter);

    for (auto* parameter : parameters)
        parameter->addSynchronousListener (this);
}

MomentaryParameterLatch::~MomentaryParameterLatch()
{
    for (auto* parameter : parameters)
        parameter->removeSynchronousListener (this);

    cancelPendingUpdate();
}

void MomentaryParameterLatch::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr || ! parameter->getBoolValue())
        return;

    for (size_t position = 0; position < parameters.size(); ++position)
    {
        if (parameters[position] == parameter)
        {
            latched.fetch_or (std::uint32_t (1) << position);
            triggerUpdate();
            return;
        }
    }
}

void MomentaryParameterLatch::handleDeferredUpdate()
{
    // Taking and zeroing the mask in one step keeps a switch-on that lands during the loop latched
    // for the next dispatch.
    const auto bits = latched.exchange (0);

    for (size_t position = 0; position < parameters.size(); ++position)
        if ((bits & (std::uint32_t (1) << position)) != 0 && onSwitchedOn)
            onSwitchedOn (*parameters[position]);
}
