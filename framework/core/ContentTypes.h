#pragma once

#include <juce_core/juce_core.h>

class BasePlugin;

/** Per-content-type switches of the developer settings. */
namespace ContentTypes
{
    /** The browser leaves the factory package's tag filter out. */
    inline const juce::Identifier ignoreFactoryFilter { "ignoreFactoryFilter" };
    /** The sources pane offers rewriting the items of a user folder. */
    inline const juce::Identifier canRewriteUserContent { "canRewriteUserContent" };

    /** The switch of the "Content" entry named like the content type; false without developer
        settings, without such an entry, without the switch or for a content type the plug-in lacks. */
    [[nodiscard]] bool getFlag (const BasePlugin& plugin, int contentType, const juce::Identifier& flag);
}
