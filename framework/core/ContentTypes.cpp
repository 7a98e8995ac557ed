/*
 * Reads one developer-settings switch for a content type by going through that type's name.
 */
#include "framework/core/ContentTypes.h"

#include "framework/core/BasePlugin.h"
#include "framework/core/DeveloperSettings.h"

bool ContentTypes::getFlag (const BasePlugin& plugin, int contentType, const juce::Identifier& flag)
{
    // Negative or too-large indices read false.
    if (! juce::isPositiveAndBelow (contentType, plugin.getNumContentTypes()))
        return false;

    return plugin.getDeveloperSettings().getContentTypeOption (plugin.getContentTypeName (contentType), flag);
}
