#pragma once

#include "framework/content/ContentTypeInfo.h"
#include "framework/core/AsyncNotification.h"
#include "framework/parameters/Parameter.h"

#include <atomic>

class ParameterManager;
class StringParameter;

/** Marks the current item of one content kind as modified: when a watched parameter (one of the
    kind's index ranges) changes outside a content change and is not locked, a "*" is put in front
    of the kind's name parameter on the message thread.

    Threads: parameterChanged runs on whatever thread wrote the parameter, the audio thread
    included; it reads two flags and posts at most one deferred update, without locking or
    allocating. The name is changed on the message thread only. Construct and destroy on the
    message thread, while no parameter is being written. */
class PresetChangeDetector : public Parameter::Listener
{
public:
    /** Listens synchronously to every registered parameter of the kind's ranges. The manager
        must outlive the detector. */
    PresetChangeDetector (const ContentTypeInfo& contentType, ParameterManager& manager);
    ~PresetChangeDetector() override;

    void parameterChanged (Parameter* parameter) override;

    /** Set while the plug-in is inside a content change: changes then mark nothing. */
    void setSuppressed (bool shouldBeSuppressed) noexcept  { suppressed.store (shouldBeSuppressed ? 1 : 0); }
    [[nodiscard]] bool isSuppressed() const noexcept        { return suppressed.load() != 0; }

    /** A mark posted but not yet delivered; cancelled when a content change ends so that a mark
        posted by the change itself never arrives after it. */
    [[nodiscard]] bool isMarkPending() const noexcept       { return notification.isUpdatePending(); }
    void cancelPendingMark() noexcept                       { notification.cancelPendingUpdate(); }

    /** Message thread: puts "*" in front of the name unless it starts with one already. */
    void markPresetModified();

    /** Null when the kind's name parameter is not a StringParameter; such a detector marks nothing. */
    [[nodiscard]] StringParameter* getNameParameter() const noexcept { return nameParameter; }

private:
    ParameterManager& manager;
    StringParameter* nameParameter = nullptr;
    std::atomic<int> suppressed { 0 };
    AsyncNotification notification;

    JUCE_DECLARE_NON_COPYABLE (PresetChangeDetector)
};
