#pragma once

#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/Parameter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

/**
    Catches every switch-on of momentary parameters (buttons a host or MIDI pulses on and off)
    and reports it once on the message thread.

    The parameters' asynchronous delivery folds the changes made between two dispatches into
    one, so a pulse on then off before the dispatch reaches a listener as "off" and is lost.
    This listens synchronously instead: the thread that sets a parameter on latches a bit
    (lock-free, no allocation) and the message thread reports each latched parameter once.

    Being a synchronous listener, it must be created and destroyed while no thread sets the
    parameters (the editor is, at the plug-in's set-up and teardown). At most 32 parameters.
*/
class MomentaryParameterLatch final : private Parameter::Listener,
                                      private DeferredUpdater
{
public:
    /** Message thread: called once per latched switch-on, in the order the parameters were given. */
    using Callback = std::function<void (Parameter&)>;

    MomentaryParameterLatch (std::vector<Parameter*> parametersToWatch, Callback callback);
    ~MomentaryParameterLatch() override;

    /** Message thread: reports what is latched now instead of at the next dispatch. */
    void deliverNow()  { handleUpdateNowIfNeeded(); }

    /** Drops what is latched and not yet reported. */
    void clear() noexcept  { latched.store (0); }

private:
    void parameterChanged (Parameter* parameter) override;
    void handleDeferredUpdate() override;

    std::vector<Parameter*> parameters;
    Callback onSwitchedOn;
    std::atomic<std::uint32_t> latched { 0 };

    JUCE_DECLARE_NON_COPYABLE (MomentaryParameterLatch)
};
