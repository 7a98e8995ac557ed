/*
 * Handles the plugin's content types: each type registers the parameter ranges, name parameter and
 * version that define its items, and the current item's info and dependency are kept per type
 * under a lock. Type 0 is the only type given presets, sources and a change detector here: a user
 * directory source and, when a package file is found, a factory package source. Items are applied
 * to and captured from the parameter manager, and each selection or reload runs inside
 * beginContentChange and endContentChange, which notify the core, suppress the change detector and
 * recapture the current preset. Change notices set per-type flags that a deferred update later
 * turns into callback calls.
 */
#include "framework/core/BasePlugin.h"

#include "framework/content/FileNames.h"
#include "framework/content/PresetsDirectoryContent.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/core/BasePluginCore.h"
#include "framework/core/PluginFolders.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/PresetChangeDetector.h"

//==============================================================================
// Content types and their current items

void BasePlugin::setContentTypeInfo (int contentType, const IndexRanges& ranges, int nameParameter,
                                     const juce::String& version)
{
    // Out-of-range types are ignored, so an unregistered type keeps its default-constructed info.
    if (! isValidContentType (contentType))
        return;

    auto& info = contentTypes[(size_t) contentType];
    info.parameterRanges = ranges;
    info.nameParameter = nameParameter;
    info.version = version;
}

const ContentTypeInfo& BasePlugin::getContentTypeInfo (int contentType) const
{
    // An invalid type gets one shared default info instead of an out-of-range index, so callers
    // such as capturePreset can read its ranges and name parameter without checking first.
    static const ContentTypeInfo unregistered;
    return isValidContentType (contentType) ? contentTypes[(size_t) contentType] : unregistered;
}

ContentItemInfo BasePlugin::getCurrentItemInfo (int contentType) const
{
    if (! isValidContentType (contentType))
        return {};

    // currentItemLock guards both currentInfos and currentDependencies; readers get a copy taken
    // under the lock.
    const juce::ScopedLock sl (currentItemLock);
    return currentInfos[(size_t) contentType];
}

void BasePlugin::setCurrentItemInfo (int contentType, const ContentItemInfo& info)
{
    if (! isValidContentType (contentType))
        return;

    const juce::ScopedLock sl (currentItemLock);
    currentInfos[(size_t) contentType] = info;
}

juce::String BasePlugin::getCurrentDependency (int contentType) const
{
    if (! isValidContentType (contentType))
        return {};

    const juce::ScopedLock sl (currentItemLock);
    return currentDependencies[(size_t) contentType];
}

Preset* BasePlugin::getCurrentPreset (int contentType)
{
    // Every case other than type 0 with presets gives null, and capture and reload treat null as
    // nothing to do.
    return contentType == 0 && hasPresets() ? &currentPreset : nullptr;
}

int BasePlugin::getContentTypeForParameter (int index) const
{
    // The ranges are ascending: the scan stops at the first range that starts above the index.
    for (const auto& range : contentTypes[0].parameterRanges)
    {
        if (range.getStart() > index)
            break;

        // Only type 0's ranges are searched, so any other index gives -1. With ranges 0 to 9 and
        // 20 to 29, index 15 misses the first range, and the scan stops at the second because 20 >
        // 15.
        if (range.contains (index))
            return 0;
    }

    return -1;
}

int BasePlugin::getContentParameterIdBase (int contentType) const
{
    return contentType == 0 ? ParameterManager::presetNameIndex : -1;
}

//==============================================================================
// Folders of a type

juce::File BasePlugin::getUserContentFolder (int contentType) const
{
    return contentType == 0 && hasPresets() ? getFolder (PluginFolders::userPresetsName) : juce::File();
}

juce::File BasePlugin::getContentSettingsFolder (int contentType) const
{
    const auto folder = getUserContentFolder (contentType);
    // An empty user folder yields an empty settings folder rather than a "settings" child of an
    // empty path.
    return folder == juce::File() ? juce::File() : folder.getChildFile ("settings");
}

bool BasePlugin::resetsUnlistedParameters (int) const
{
    return true;
}

//==============================================================================
// Sources

void BasePlugin::createPresetSources()
{
    // Each call rebuilds both sources; the user source is created even when the user folder is
    // empty.
    userPresets.reset();
    userPresets = std::make_unique<PresetsDirectoryContent> (*this, "User", getUserContentFolder (0),
                                                             getPresetFileExtension (0), 0, false, true);

    factoryPresets.reset();
    const auto package = findFactoryPresetPackage();

    // Without a package file, factoryPresets stays null and getFactoryContent returns null for
    // type 0.
    if (package.existsAsFile())
    {
        factoryPresets = std::make_unique<PresetsPackageContent<Preset>> (this, "Factory", package, 0,
                                                                          getPresetFileExtension (0), true);
        // The factory source is scanned at once here, whereas the user source is not scanned in
        // this method.
        factoryPresets->scan (false);
    }
}

juce::File BasePlugin::findFactoryPresetPackage() const
{
    const auto appData = getFolder (PluginFolders::appDataName);

    if (appData == juce::File())
        return {};

    const auto presets = appData.getChildFile ("Presets");
    const auto folderName = getPresetsFolderName();

    // A package named after the presets folder wins. Otherwise the first file matching
    // "*Factory*.orvpkg" directly in Presets is used, and the directory iterator's order decides
    // which one.
    if (folderName.isNotEmpty())
        if (const auto named = FileNames::resolveChild (presets, folderName, ".orvpkg"); named.existsAsFile())
            return named;

    if (! presets.isDirectory())
        return {};

    for (const auto& entry : juce::RangedDirectoryIterator (presets, false, "*Factory*.orvpkg", juce::File::findFiles))
        return entry.getFile();

    return {};
}

PresetChangeDetector* BasePlugin::getContentChangeDetector (int contentType)
{
    return contentType == 0 ? presetChangeDetector.get() : nullptr;
}

ContentSource* BasePlugin::getFactoryContent (int contentType)
{
    return contentType == 0 ? factoryPresets.get() : nullptr;
}

ContentSource* BasePlugin::getUserContent (int contentType)
{
    return contentType == 0 ? userPresets.get() : nullptr;
}

juce::Array<ContentSource*> BasePlugin::getExtraContentSources (int)
{
    return {};
}

ContentSource* BasePlugin::findContentSource (const juce::String& name, int contentType)
{
    // The user source wins only when it holds the name. Otherwise the factory source is returned
    // without checking it, and may be null.
    if (auto* user = getUserContent (contentType); user != nullptr && user->findItem (name) != nullptr)
        return user;

    return getFactoryContent (contentType);
}

ContentItem* BasePlugin::findContentItem (const juce::String& name, int contentType)
{
    auto* source = findContentSource (name, contentType);
    return source != nullptr ? source->findItem (name) : nullptr;
}

void BasePlugin::loadContentItemByName (const juce::String& name, int contentType)
{
    auto* source = findContentSource (name, contentType);

    // Listeners are notified only when the source reports a successful load.
    if (source != nullptr && source->loadItemByName (name))
        notifyContentChanged (contentType);
}

bool BasePlugin::usesReducedBrowser (int) const                                   { return false; }

//==============================================================================
// Sample hooks (the slots live in BasePluginSamples.cpp)

bool BasePlugin::usesSampleBrowser() const                                        { return false; }
// These defaults report no sample browser and no slots, so the sample branches in capture and load
// are skipped unless usesSampleBrowser returns true.
ContentSource* BasePlugin::getFactorySamples()                                    { return nullptr; }
int BasePlugin::getNumSampleSlots() const                                         { return 0; }
int BasePlugin::chooseSampleSlot()                                                { return 0; }
juce::String BasePlugin::getSampleSlotName (int) const                            { return {}; }
int BasePlugin::getSampleSlotIndex (const juce::String&) const                    { return -1; }
bool BasePlugin::presetsIncludeSamples() const                                    { return true; }
double BasePlugin::getSampleMaxSeconds() const                                    { return 0.0; }
bool BasePlugin::readsSampleLoops() const                                         { return false; }
int BasePlugin::getSamplePadding() const                                          { return 0; }

//==============================================================================
// Capturing and applying items

void BasePlugin::capturePreset (Preset* target, int contentType)
{
    if (target == nullptr)
        return;

    const auto& info = getContentTypeInfo (contentType);
    // Only the type's registered ranges are captured, and the name comes from the text of its name
    // parameter.
    manager->capturePreset (*target, info.parameterRanges);
    target->setName (manager->getParameterText (info.nameParameter));

    // An empty registered version leaves the preset's existing version as it was.
    if (info.version.isNotEmpty())
        target->setVersion (info.version);

    target->setInfo (getCurrentItemInfo (contentType));
    target->setDependency (getCurrentDependency (contentType));

    if (contentType == 0 && usesSampleBrowser() && presetsIncludeSamples())
        target->setSamples (createSamplesXml());
}

void BasePlugin::loadContentItem (Preset* item, int contentType)
{
    if (item == nullptr)
        return;

    if (contentType == 0 && usesSampleBrowser() && presetsIncludeSamples())
    {
        // Samples are restored, and every slot reloaded, before the parameters are applied.
        restoreSamples (item->getSamples());

        for (int slot = 0; slot < numSampleSlots; ++slot)
            loadSampleIntoSlot (slot, getSampleSlot (slot).first, true);
    }

    // By default resetsUnlistedParameters is true for every type.
    manager->applyPreset (*item, getContentTypeInfo (contentType).parameterRanges,
                          resetsUnlistedParameters (contentType));
    setContentNameText (item->getName(), contentType);

    // Storing the item's info and dependency here lets the next capture write them back into the
    // current preset.
    if (isValidContentType (contentType))
    {
        const juce::ScopedLock sl (currentItemLock);
        currentInfos[(size_t) contentType] = item->getInfo();
        currentDependencies[(size_t) contentType] = item->getDependency();
    }
}

void BasePlugin::setContentNameText (const juce::String& text, int contentType)
{
    manager->setParameterFromText (getContentTypeInfo (contentType).nameParameter, text);
}

juce::String BasePlugin::getContentNameText (int contentType) const
{
    return manager->getParameterText (getContentTypeInfo (contentType).nameParameter);
}

void BasePlugin::captureCurrentContent (int contentType)
{
    capturePreset (getCurrentPreset (contentType), contentType);
}

bool BasePlugin::reloadCurrentContent (int contentType)
{
    auto* current = getCurrentPreset (contentType);

    if (current == nullptr)
        return false;

    // The bracket suppresses the change detector during the load, and its recapture copies the
    // applied state back into the current preset.
    beginContentChange (contentType);
    loadContentItem (current, contentType);
    endContentChange (current, contentType, true);
    return true;
}

void BasePlugin::selectContentItem (Preset* item, int contentType, bool skipIfUnchanged)
{
    if (item == nullptr)
        return;

    if (skipIfUnchanged)
    {
        auto* detector = getContentChangeDetector (contentType);
        // The item is skipped only when no edit mark is pending and both the name text and the
        // origin match. A pending mark means the parameters may differ from the item, so it is
        // loaded again.
        const auto unchanged = (detector == nullptr || ! detector->isMarkPending())
                            && getContentNameText (contentType) == item->getName()
                            && getCurrentItemInfo (contentType).origin == item->getInfo().origin;

        if (unchanged)
            return;
    }

    beginContentChange (contentType);
    loadContentItem (item, contentType);
    endContentChange (item, contentType, true);
}

void BasePlugin::reloadParameterFromPreset (int index)
{
    // Locked parameters keep their value.
    if (manager->isLocked (index))
        return;

    const auto contentType = getContentTypeForParameter (index);

    if (contentType < 0)
        return;

    // The first entry with this index is applied; if the current preset has no such entry, the
    // parameter is left unchanged.
    if (const auto* current = getCurrentPreset (contentType))
    {
        for (const auto& entry : current->getEntries())
        {
            if (entry.index == index)
            {
                manager->setParameterFromText (index, entry.value);
                return;
            }
        }
    }
}

//==============================================================================
// Content-change brackets

void BasePlugin::beginContentChange (int contentType)
{
    if (auto* core = getCore())
    {
        // Core calls are serialised with coreLock.
        const juce::ScopedLock sl (coreLock);
        core->beginContentChange (contentType);
    }

    // Suppression keeps the load's own parameter writes from marking the content as edited.
    if (auto* detector = getContentChangeDetector (contentType))
        detector->setSuppressed (true);
}

void BasePlugin::endContentChange (Preset*, int contentType, bool recapture)
{
    if (auto* core = getCore())
    {
        const juce::ScopedLock sl (coreLock);
        core->endContentChange (contentType);
    }

    // With recapture, the current preset then holds exactly what was applied.
    if (recapture)
        captureCurrentContent (contentType);

    const auto name = getContentNameText (contentType);

    // Only one leading '*' is removed, so "*Lead" becomes "Lead" and "**Lead" becomes "*Lead".
    if (name.startsWithChar ('*'))
        setContentNameText (name.substring (1), contentType);

    // A mark posted by the change's own writes must never arrive after it.
    if (auto* detector = getContentChangeDetector (contentType))
    {
        detector->cancelPendingMark();
        detector->setSuppressed (false);
    }

    // Sent after the detector is re-enabled; the callback runs later through the deferred update.
    notifyContentChanged (contentType);
}

//==============================================================================
// Content-change notification

void BasePlugin::notifyContentChanged (int contentType) noexcept
{
    // Invalid types are dropped here, so raise can index flags without a check.
    if (isValidContentType (contentType))
        notificator.raise (contentType);
}

void BasePlugin::setContentChangedCallback (std::function<void (int)> callback)
{
    // Replaces any earlier callback; handleDeferredUpdate reads it when the pending flags are
    // delivered.
    contentChangedCallback = std::move (callback);
}

void BasePlugin::ContentChangeNotificator::raise (int contentType) noexcept
{
    // The flag is set before the update is triggered, so the update always sees it. Several raises
    // before one update give one callback for that type.
    flags[(size_t) contentType].store (1);
    triggerUpdate();
}

void BasePlugin::ContentChangeNotificator::handleDeferredUpdate()
{
    // exchange clears each flag as it is read, so a type is reported once per raise batch. Flags
    // are cleared even when no callback is set.
    for (int type = 0; type < numContentTypes; ++type)
        if (flags[(size_t) type].exchange (0) == 1 && owner.contentChangedCallback)
            owner.contentChangedCallback (type);
}
