/*
 * Watches the parameters of one content kind and marks its name parameter with a leading "*" when
 * one of them changes. The constructor finds the name parameter and subscribes to each registered
 * parameter in the kind's ranges. parameterChanged ignores null, locked and suppressed changes and
 * otherwise posts one deferred notification. Its callback, markPresetModified, then edits the
 * name. The destructor unsubscribes from every parameter of the manager, then cancels any
 * notification still pending.
 */
#include "framework/parameters/PresetChangeDetector.h"

#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/StringParameter.h"

PresetChangeDetector::PresetChangeDetector (const ContentTypeInfo& contentType, ParameterManager& managerToUse)
    : manager (managerToUse)
{
    nameParameter = dynamic_cast<StringParameter*> (manager.getParameter (contentType.nameParameter));
    notification.setCallback ([this] { markPresetModified(); });

    const juce::ScopedReadLock readLock (manager.getLock());

    // Each range is half-open: its end index is not watched.
    for (const auto& range : contentType.parameterRanges)
        for (auto index = range.getStart(); index < range.getEnd(); ++index)
            if (auto* parameter = manager.getParameter (index))
                parameter->addSynchronousListener (this);
}

PresetChangeDetector::~PresetChangeDetector()
{
    {
        const juce::ScopedReadLock readLock (manager.getLock());

        // Walking all parameters rather than the ranges removes this listener wherever it was
        // added.
        for (int i = 0; i < manager.getNumParameters(); ++i)
            if (auto* parameter = manager.getParameterAt (i))
                parameter->removeSynchronousListener (this);
    }

    notification.cancelPendingUpdate();
}

void PresetChangeDetector::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr || manager.isLocked (parameter->getIndex()) || isSuppressed())
        return;

    notification.triggerUpdate();
}

void PresetChangeDetector::markPresetModified()
{
    if (nameParameter == nullptr)
        return;

    const auto name = nameParameter->getText();

    // The prefix check keeps marking idempotent: a second mark on "*Bass" changes nothing, and so
    // sends no further name notification.
    if (! name.startsWithChar ('*'))
        nameParameter->setFromText ("*" + name, true);
}
