/*
 * Runs the stored callback when the deferred update is delivered; the destructor cancels a pending
 * delivery.
 */
#include "framework/core/AsyncNotification.h"

AsyncNotification::AsyncNotification (std::function<void()> callbackToUse)
    : callback (std::move (callbackToUse))
{
}

AsyncNotification::~AsyncNotification()
{
    cancelPendingUpdate();
}

void AsyncNotification::setCallback (std::function<void()> callbackToUse)
{
    callback = std::move (callbackToUse);
}

void AsyncNotification::handleDeferredUpdate()
{
    // An unset callback makes a delivery do nothing.
    if (callback)
        callback();
}
