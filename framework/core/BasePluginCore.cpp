/*
 * Gives a product's processing core do-nothing defaults for every hook, plus one concrete routine,
 * pushAllParameters. That routine wraps a sweep of parameters between beginParameterUpdate and
 * endParameterUpdate. The sweep walks the index ranges from getParameterRanges, or every manager
 * position when those ranges are empty. It is skipped when skipsParameterPush returns true.
 */
#include "framework/core/BasePluginCore.h"

#include "framework/core/BasePlugin.h"
#include "framework/parameters/ParameterManager.h"

// Keeps a reference to the plug-in's parameter manager, so the manager must outlive this core.
BasePluginCore::BasePluginCore (BasePlugin& plugin)
    : manager (plugin.getParameterManager())
{
}

void BasePluginCore::prepare (bool, bool) {}
void BasePluginCore::parameterChanged (Parameter*) {}
void BasePluginCore::beginContentChange (int) {}
void BasePluginCore::endContentChange (int) {}
void BasePluginCore::beginParameterUpdate() {}
void BasePluginCore::endParameterUpdate() {}
BasePluginCore::IndexRanges BasePluginCore::getParameterRanges() const { return {}; }
bool BasePluginCore::skipsParameterPush() const { return false; }

void BasePluginCore::pushAllParameters()
{
    beginParameterUpdate();

    // A skipped push still calls both begin and end, so a subclass always sees a matched pair.
    if (! skipsParameterPush())
    {
        const auto ranges = getParameterRanges();

        if (! ranges.isEmpty())
        {
            // Each range's end is exclusive. Indices the manager does not know return null and are
            // passed over.
            for (const auto& range : ranges)
                for (int index = range.getStart(); index < range.getEnd(); ++index)
                    if (auto* parameter = manager.getParameter (index))
                        parameterChanged (parameter);
        }
        else
        {
            // The count is read again after every call: a core may register parameters as it goes.
            for (int position = 0; position < manager.getNumParameters(); ++position)
                if (auto* parameter = manager.getParameterAt (position))
                    parameterChanged (parameter);
        }
    }

    endParameterUpdate();
}
