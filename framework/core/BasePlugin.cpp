/*
 * Implements the framework base's set-up phases, the forwarding of parameter changes to the host,
 * and the hooks' neutral defaults. The constructor loads the parameter table, stores its defaults
 * and clones the quality parameter. initialise then makes folders, settings, the log, sample
 * slots, listeners, presets and user paths. completeSetup fills the core, creates the editor and
 * applies default states before capturing each content type. Every step that touches user files is
 * skipped when the host environment reports a description run. Parameter changes reach the host
 * through the adapter's parameter in the matching slot, unless that slot's echo guard is set.
 */
#include "framework/core/BasePlugin.h"

#include "editor/BasePluginEditor.h"
#include "framework/content/ContentSource.h"
#include "framework/content/UserPathContent.h"
#include "framework/core/ActionLog.h"
#include "framework/core/BasePluginCore.h"
#include "framework/core/DeveloperSettings.h"
#include "framework/core/PluginFolders.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/PresetChangeDetector.h"

#include <iterator>

BasePlugin::BasePlugin (std::unique_ptr<ParameterManager> parameterManager)
    : moduleFile (juce::File::getSpecialLocation (juce::File::currentExecutableFile)),
      folders (std::make_unique<PluginFolders>()),
      manager (std::move (parameterManager)),
      midiControl (std::make_unique<MidiControl> (*manager)),
      developerSettings (std::make_unique<DeveloperSettings>()),
      hostEnvironment (std::make_unique<FixedHostEnvironment>())
{
    // The table must be loaded before defaults are stored and before the quality parameter is
    // looked up by name.
    manager->loadParameterTable();
    manager->storeDefaultValues();
    findQualityParameters();
    audioFormats.registerBasicFormats();
}

BasePlugin::~BasePlugin()
{
    // The editor is deleted, with its timer stopped, before the temporary folder is removed.
    deleteEditor();
    folders->deleteTemporaryFolder();
}

// Clones the product's "Processing Quality" enumeration as a real-time and an offline parameter
// with fixed indices. Raw pointers are taken before the clones are moved into the manager. The
// three members are set only when both additions succeed, so otherwise getQualityParameter stays
// null.
void BasePlugin::findQualityParameters()
{
    auto* quality = dynamic_cast<EnumParameter*> (manager->getParameterByName (qualityParameterName));

    if (quality == nullptr)
        return;

    auto realtime = quality->clone (realtimeQualityIndex, realtimeQualityName);
    auto offlineCopy = quality->clone (offlineQualityIndex, offlineQualityName);
    auto* realtimePointer = realtime.get();
    auto* offlinePointer = offlineCopy.get();

    if (! manager->addParameter (std::move (realtime)) || ! manager->addParameter (std::move (offlineCopy)))
        return;

    qualityParameter = quality;
    realtimeQuality = realtimePointer;
    offlineQuality = offlinePointer;
}

void BasePlugin::setHostEnvironment (std::unique_ptr<HostEnvironment> environment)
{
    // A null environment keeps the current one, so hostEnvironment, made in the constructor, is
    // never null.
    if (environment != nullptr)
        hostEnvironment = std::move (environment);
}

void BasePlugin::setFolderRoots (const FolderRoots& roots)
{
    folderRoots = std::make_unique<FolderRoots> (roots);
}

void BasePlugin::deleteEditor()
{
    if (editor != nullptr)
    {
        editor->stopTimer();
        editor.reset();
    }
}

bool BasePlugin::mayTouchUserFiles() const
{
    // Every user-file step checks this, so a description run reads and writes no user folders.
    return ! hostEnvironment->isDescriptionRun();
}

//==============================================================================
void BasePlugin::initialise()
{
    // Folders come first: the developer settings are read from the user data folder and the log is
    // written into the action log folder.
    initialiseFolders();
    initialiseDeveloperSettings();
    initialiseActionLog();

    if (usesSampleBrowser())
    {
        manager->createSampleBrowserParameters();
        // Clamped to 0..1024, e.g. a product asking for 2000 gets 1024 and a negative count gets
        // 0.
        numSampleSlots = juce::jlimit (0, maxSampleSlots, getNumSampleSlots());
        sampleSlots = std::make_unique<StringPair[]> ((size_t) numSampleSlots);
    }

    // Listening starts after the sample-browser parameters exist, so they are included.
    listenToAllParameters();

    if (hasPresets())
        initialisePresets();

    loadUserContentPaths();

    publishHostSlots();
    midiControl->setApplicationName (getName());
}

void BasePlugin::initialiseFolders()
{
    if (! mayTouchUserFiles())
        return;

    // Roots given through setFolderRoots win; otherwise they come from the environment.
    folders->initialise (getName(), getBuildId(),
                         folderRoots != nullptr ? *folderRoots : FolderRoots::fromEnvironment());
}

void BasePlugin::initialiseDeveloperSettings()
{
    if (! mayTouchUserFiles())
        return;

    *developerSettings = DeveloperSettings::read (getFolder (PluginFolders::userDataName), getBranch(),
                                                  getDeveloperPasscodeCheck());
}

void BasePlugin::initialiseActionLog()
{
    if (! developerSettings->canLogActions())
        return;

    actionLog = ActionLog::create (folders->getActionLogFolder(),
                                   { getName(), getBuildId(), getBuildDate(), getBranch(), getReleaseVersion() });
}

void BasePlugin::listenToAllParameters()
{
    for (int position = 0; position < manager->getNumParameters(); ++position)
        if (auto* parameter = manager->getParameterAt (position))
            parameter->addSynchronousListener (this);
}

void BasePlugin::initialisePresets()
{
    // Type 0 is the presets type; its name parameter is the manager's preset name index.
    setContentTypeInfo (0, createPresetParameterRanges(), ParameterManager::presetNameIndex, getPresetVersion());

    // The old detector is destroyed before the new one is built on contentTypes[0].
    presetChangeDetector.reset();
    presetChangeDetector = std::make_unique<PresetChangeDetector> (contentTypes[0], *manager);

    // The current preset is captured from the live parameters before the host defaults are stored.
    capturePreset (&currentPreset, 0);
    manager->storeHostDefaults();

    if (mayTouchUserFiles())
        addFolder (PluginFolders::userPresetsName,
                   getFolder (PluginFolders::userStoreName).getChildFile (getPresetsFolderName()), true);

    createPresetSources();
}

void BasePlugin::completeSetup()
{
    // When getCore gives null, no parameters are pushed.
    if (auto* core = getCore())
        core->pushAllParameters();

    createEditorOnce();
    // The built-in defaults are stored after the embedded state and before the user's default
    // state; the host defaults are stored after both, so only they include the user's defaults.
    loadDefaultState();
    manager->storeBuiltInDefaults();

    if (mayTouchUserFiles())
        loadUserDefaultState();

    manager->storeHostDefaults();

    for (int type = 0; type < getNumContentTypes(); ++type)
        captureCurrentContent (type);

    // The state dump applies only where user files may be touched, and only when the product keeps
    // dumps or the host is a test host.
    if (mayTouchUserFiles() && (keepsStateDump() || hostEnvironment->isTestHost()))
        loadStateDump();
}

void BasePlugin::createEditorOnce()
{
    // A second call returns without creating another editor.
    if (editor != nullptr)
        return;

    editor = createEditor();

    if (editor == nullptr)
        return;

    // The adapter is checked at each call, so notifications before setAdapter or without one are
    // dropped.
    editor->hostNotification = [this] (const juce::AudioProcessorListener::ChangeDetails& details)
    {
        if (adapter != nullptr)
            adapter->updateHostDisplay (details);
    };

    // Its timer starts when it first shows.
    editor->initialiseSkins();
    editor->sendLookAndFeelChange();
}

//==============================================================================
void BasePlugin::parameterChanged (Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    // Quality or latency changes are reported at once on the message thread; from any other
    // thread, such as the audio thread for automation, the report is posted through
    // latencyReporter.
    if (parameter == qualityParameter || parameter->affectsLatency())
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            reportLatency();
        else
            latencyReporter.triggerUpdate();
    }
    else if (parameter->getIndex() == realtimeQualityIndex)
    {
        // The real-time clone copies the setting that applies now into the product's quality
        // parameter.
        applyProcessingQuality();
    }

    sendToHost (parameter);
}

void BasePlugin::sendToHost (Parameter* parameter)
{
    const auto slot = findHostSlot (parameter->getIndex());

    // Nothing is sent when the parameter has no slot, when the slot's echo guard is non-zero, or
    // without an adapter.
    if (slot < 0 || slotEchoGuards[(size_t) slot].load() != 0 || adapter == nullptr)
        return;

    // JUCE's Array index gives null outside the array, so a slot past the host's parameters sends
    // nothing.
    if (auto* hostParameter = adapter->getParameters()[slot])
        hostParameter->sendValueChangedMessageToListeners (parameter->getNormalisedValue());
}

void BasePlugin::parameterGestureBegin (Parameter* parameter)
{
    // Gestures reach the host only for a parameter that holds a slot, with an adapter set.
    const auto slot = parameter != nullptr ? findHostSlot (parameter->getIndex()) : -1;

    if (slot >= 0 && adapter != nullptr)
        if (auto* hostParameter = adapter->getParameters()[slot])
            hostParameter->beginChangeGesture();
}

void BasePlugin::parameterGestureEnd (Parameter* parameter)
{
    const auto slot = parameter != nullptr ? findHostSlot (parameter->getIndex()) : -1;

    if (slot >= 0 && adapter != nullptr)
        if (auto* hostParameter = adapter->getParameters()[slot])
            hostParameter->endChangeGesture();
}

void BasePlugin::reportLatency()
{
    if (adapter == nullptr)
        return;

    // JUCE's setter tells the host only when the value differs.
    adapter->setLatencySamples (getLatencySamples());
}

//==============================================================================
// Hook defaults

bool BasePlugin::producesMidi() const                                 { return false; }
int BasePlugin::getLatencySamples() const                             { return 0; }
double BasePlugin::getTailLengthSeconds() const                       { return 0.0; }
BasePlugin::IndexRanges BasePlugin::getPresetParameterRanges() const  { return contentTypes[0].parameterRanges; }
bool BasePlugin::hasHostAutomationMap() const                         { return false; }
bool BasePlugin::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout&) const { return true; }
juce::String BasePlugin::getPresetsFolderName() const                 { return "Presets"; }
int BasePlugin::getNumPresetParameters() const                        { return 0; }

BasePlugin::IndexRanges BasePlugin::createPresetParameterRanges() const
{
    IndexRanges ranges;
    // jmax turns a negative count into the empty range 0..0.
    ranges.add ({ 0, juce::jmax (getNumPresetParameters(), 0) });
    return ranges;
}

juce::String BasePlugin::getPresetVersion() const                     { return {}; }
int BasePlugin::getNumContentTypes() const                            { return hasPresets() ? 1 : 0; }
juce::String BasePlugin::getContentTypeName (int) const               { return getPresetsFolderName(); }

int BasePlugin::getContentTypeIndex (const juce::String& name) const
{
    // Only an exact, case-sensitive match of the presets folder name gives type 0.
    return name == getPresetsFolderName() ? 0 : -1;
}

juce::String BasePlugin::getDefaultPresetName (int) const             { return {}; }
void BasePlugin::willAssignHostSlot (int, Parameter*, bool)           {}
void BasePlugin::createProcessingObjects()                            {}
void BasePlugin::setupCompleted()                                     {}
void BasePlugin::prepare (bool, bool)                                 {}
void BasePlugin::releaseResources()                                   {}
void BasePlugin::processBlock (ProcessContext&)                       {}
bool BasePlugin::keepsStateDump() const                               { return false; }

std::unique_ptr<BasePluginEditor> BasePlugin::createEditor()
{
    return std::make_unique<BasePluginEditor> (*this);
}

juce::String BasePlugin::getName() const                              { return "BasePlugin"; }
juce::String BasePlugin::getProductCode() const                       { return "XX"; }

bool BasePlugin::isValidUserSettingsXml (const juce::XmlElement* element) const
{
    // Both the tag and the "application" attribute are compared ignoring case.
    return element != nullptr
        && element->getTagName().equalsIgnoreCase ("UserSettings")
        && element->getStringAttribute ("application").equalsIgnoreCase (getName());
}

const char* BasePlugin::getDefaultStateXml() const                    { return nullptr; }
int BasePlugin::getDefaultStateXmlSize() const                        { return 0; }
void BasePlugin::defaultStateLoaded()                                 {}
void BasePlugin::userDefaultStateLoaded()                             {}
juce::String BasePlugin::getParameterName (int index) const           { return manager->getParameterName (index); }
bool BasePlugin::hasCredits() const                                   { return false; }
juce::String BasePlugin::getCreditsText() const                       { return {}; }
juce::String BasePlugin::getPresetFileExtension (int) const           { return {}; }
juce::String BasePlugin::getDeveloperPasscodeCheck() const            { return {}; }

//==============================================================================
// Product information

juce::String BasePlugin::getWrapperTypeName() const
{
    // The names follow the order of JUCE's wrapper type enumeration, so its value indexes this
    // table; a value outside it gives the empty string.
    static constexpr const char* names[] { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };

    const auto type = (int) hostEnvironment->getWrapperType();
    return juce::isPositiveAndBelow (type, (int) std::size (names)) ? juce::String (names[type]) : juce::String();
}

juce::String BasePlugin::getVersionDescription() const
{
    const auto branch = getBranch();
    auto versionWord = branch;

    // A release branch that has a release version shows the version, e.g. branch "release/2" with
    // version "2.0.1" shows "2.0.1"; otherwise the branch name is shown.
    if (branch.containsIgnoreCase ("release") && getReleaseVersion().isNotEmpty())
        versionWord = getReleaseVersion();

    return getWrapperTypeName() + " | " + getArchitecture() + " | " + versionWord + " | "
         + getBuildDate() + " | " + getBuildId();
}

juce::String BasePlugin::getLibraryFile() const
{
    return moduleFile.getFullPathName();
}

//==============================================================================
// Owned parts

bool BasePlugin::addFolder (const juce::String& name, const juce::File& folder, bool create)
{
    return folders->addFolder (name, folder, create);
}

juce::File BasePlugin::getFolder (const juce::String& name) const
{
    return folders->getFolder (name);
}

bool BasePlugin::isContentBusy (int contentType) const noexcept
{
    // Types outside 0..31 report not busy, and the setter ignores them, so busyFlags is only
    // indexed within range.
    return isValidContentType (contentType) && busyFlags[(size_t) contentType].load();
}

void BasePlugin::setContentBusy (int contentType, bool busy) noexcept
{
    if (isValidContentType (contentType))
        busyFlags[(size_t) contentType].store (busy);
}
