#pragma once

#include "framework/core/DeferredUpdater.h"

#include <functional>

/** A deferred update that runs a stored callback on the message thread. */
class AsyncNotification : public DeferredUpdater
{
public:
    AsyncNotification() = default;
    explicit AsyncNotification (std::function<void()> callbackToUse);
    ~AsyncNotification() override;

    /** Message thread, or before the first trigger: the callback is not guarded against
        a delivery running at the same time. */
    void setCallback (std::function<void()> callbackToUse);

protected:
    void handleDeferredUpdate() override;

private:
    std::function<void()> callback;
};
