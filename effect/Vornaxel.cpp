/*
 * Builds a delay effect on the product-line plug-in: it creates the delay's core and editor, and
 * names two content types, presets and delay models, with their folders and file extensions. A
 * change to the sync mode, to a side's time, duration or scale, or to the host tempo leads to
 * updateDelayTime. That method takes seconds from the millisecond parameter or from the side's
 * note rate at the host tempo, caps them, and hands them to the core under the core lock together
 * with a tail length. Loading a preset also loads the delay model it names, from a package file in
 * the app-data folder.
 */
#include "effect/Vornaxel.h"

#include "editor/VornaxelEditor.h"
#include "effect/VornaxelCore.h"
#include "effect/VornaxelParameterManager.h"
#include "framework/content/PresetsPackageContent.h"
#include "framework/core/PluginFolders.h"

#include "VornaxelBinaryData.h"
#include "VornaxelBuildInfo.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Index = VornaxelParameterManager::Index;

    const juce::String presetsTypeName ("Presets");
    const juce::String delayModelsTypeName ("Delay Models");

    // Delays are pushed as seconds cut toward zero to this step while not synced.
    constexpr double cutStepsPerSecond = 10000.0;
    // Kept after the longer delay, so the last echo is not cut by the core's gate.
    constexpr double tailMarginSeconds = 0.3;

    constexpr juce::int32 fourCharacters (const char (&code)[5]) noexcept
    {
        // Packs the four characters into an int32, the first in the top byte.
        return (juce::int32) (((juce::uint32) (unsigned char) code[0] << 24) | ((juce::uint32) (unsigned char) code[1] << 16)
                              | ((juce::uint32) (unsigned char) code[2] << 8) | (juce::uint32) (unsigned char) code[3]);
    }
}

Vornaxel::Vornaxel()
    : QuillstoneEffect (std::make_unique<VornaxelParameterManager> (*this))
{
    // Registers the delay-model content type over the index range firstModelIndex to
    // endModelIndex, with delayModelIndex passed alongside.
    setContentTypeInfo (delayModelContentType, { juce::Range<int> (Index::firstModelIndex, Index::endModelIndex) },
                        Index::delayModelIndex, "1.0");
    // Listening lets parameter changes made by MIDI reach the manager's sync and link handling in
    // midiControlParameterChanged.
    getMidiControl().addListener (this);

    auto& parameters = getParameterManager();
    // The parameter pointers are looked up once here, and the code that reads them checks each for
    // null.
    syncMode = parameters.getParameter (Index::syncModeIndex);
    delayTimes = { parameters.getParameter (Index::delayLeftTimeIndex), parameters.getParameter (Index::delayRightTimeIndex) };
    durations = { parameters.getParameter (Index::delayLeftDurationIndex), parameters.getParameter (Index::delayRightDurationIndex) };
    scales = { parameters.getParameter (Index::delayLeftScaleIndex), parameters.getParameter (Index::delayRightScaleIndex) };
}

Vornaxel::~Vornaxel()
{
    // The listener is removed before destruction so that MIDI control no longer calls this object.
    getMidiControl().removeListener (this);
    delayModels.reset();
}

VornaxelParameterManager& Vornaxel::getVornaxelParameters() const noexcept
{
    return static_cast<VornaxelParameterManager&> (getParameterManager());
}

VornaxelCore* Vornaxel::getVornaxelCore() const noexcept
{
    return static_cast<VornaxelCore*> (getEffectCore());
}

std::unique_ptr<QuillstoneEffectCore> Vornaxel::createCore()
{
    return std::make_unique<VornaxelCore> (*this);
}

//==============================================================================
void Vornaxel::createProcessingObjects()
{
    // The core must exist first, because updateDelayTime returns early without it.
    QuillstoneEffect::createProcessingObjects();

    // The set-up's push of every parameter goes to the core directly: the records are read
    // from the parameters here so that they never lag behind them.
    updateNoteRate (0);
    updateNoteRate (1);

    createDelayModelSources();
}

std::unique_ptr<BasePluginEditor> Vornaxel::createEditor()
{
    return std::make_unique<VornaxelEditor> (*this);
}

void Vornaxel::setupCompleted()
{
    // Whatever the default states held, the core starts with the times the parameters give.
    updateNoteRate (0);
    updateNoteRate (1);
    // updateDelayTime skips a side whose seconds already match the core's exact value, so only
    // real differences are pushed.
    updateLeftDelayTime();
    updateRightDelayTime();
}

void Vornaxel::createDelayModelSources()
{
    // Any earlier source is dropped first, so a missing package leaves no factory delay models.
    delayModels.reset();
    const auto appData = getFolder (PluginFolders::appDataName);

    if (appData != juce::File())
    {
        const auto package = appData.getChildFile ("Presets").getChildFile (delayModelPackageName);

        if (package.existsAsFile())
        {
            delayModels = std::make_unique<PresetsPackageContent<Preset>> (this, "Factory", package, delayModelContentType,
                                                                           getPresetFileExtension (delayModelContentType), true);
            delayModels->scan (false);
        }
    }

}

//==============================================================================
void Vornaxel::parameterChanged (Parameter* parameter)
{
    // The base runs first, so the core gets the parameter before the delay times derived from it
    // are worked out again.
    QuillstoneEffect::parameterChanged (parameter);

    if (parameter == nullptr)
        return;

    // Sync mode affects both sides. A duration or scale change first refreshes that side's note
    // rate, which updateDelayTime reads in synced mode.
    switch (parameter->getIndex())
    {
        case Index::syncModeIndex:
            updateLeftDelayTime();
            updateRightDelayTime();
            break;

        case Index::delayLeftTimeIndex:
            updateLeftDelayTime();
            break;

        case Index::delayRightTimeIndex:
            updateRightDelayTime();
            break;

        case Index::delayLeftDurationIndex:
        case Index::delayLeftScaleIndex:
            updateNoteRate (0);
            updateLeftDelayTime();
            break;

        case Index::delayRightDurationIndex:
        case Index::delayRightScaleIndex:
            updateNoteRate (1);
            updateRightDelayTime();
            break;

        default:
            break;
    }
}

// Duration item 2 maps to index 12 - 2 = 10 ("1/16"). Scale item 0 maps to Triplet, 1 to Dotted
// and any other to Full.
void Vornaxel::updateNoteRate (int side)
{
    const auto* duration = durations[(size_t) side];
    const auto* scale = scales[(size_t) side];
    auto& rate = noteRates[(size_t) side];

    if (duration != nullptr)
        rate.setNoteIndex (NoteRate::noteIndexForDurationItem (duration->getIntValue()));

    if (scale != nullptr)
        rate.setModifier (NoteRate::modifierForScaleItem (scale->getIntValue()));
}

void Vornaxel::tempoChanged (double)
{
    // Both sides are worked out again; an unsynced side yields the seconds the core already holds
    // and returns early.
    updateLeftDelayTime();
    updateRightDelayTime();
}

double Vornaxel::getSyncedDelaySeconds (int side) const noexcept
{
    return getNoteRate (side).getSeconds ((double) getHostTempo());
}

void Vornaxel::updateDelayTime (int side)
{
    auto* vornaxelCore = getVornaxelCore();

    if (vornaxelCore == nullptr || syncMode == nullptr)
        return;

    double seconds = 0.0;

    // Only the two known sync modes produce a time; any other mode leaves the core as it is.
    switch (syncMode->getIntValue())
    {
        case VornaxelParameterManager::syncHost:
            seconds = getSyncedDelaySeconds (side);
            break;

        case VornaxelParameterManager::syncNone:
            if (auto* time = delayTimes[(size_t) side])
                seconds = time->getValue() * 0.001;
            break;

        default:
            return;
    }

    // The negated test also rejects NaN, along with zero and negative times.
    if (! (seconds > 0.0))
        return;

    // A long note at a slow tempo would overrun the line: it holds at the line's longest delay.
    seconds = std::min (seconds, VornaxelCore::maximumDelaySeconds);

    const juce::ScopedLock lock (getCoreLock());

    // Comparing with the exact, uncut value skips the core's updates when nothing changed.
    if (seconds == vornaxelCore->getExactDelaySeconds (side))
        return;

    // The core gets the exact seconds and a copy cut toward zero at 1/10000 s, so 0.123456 s also
    // gives 0.1234 s.
    vornaxelCore->setDelaySeconds (side, seconds, std::trunc (seconds * cutStepsPerSecond) / cutStepsPerSecond);

    if (side == 0)
        vornaxelCore->updateLeftDelayTime();
    else
        vornaxelCore->updateRightDelayTime();

    // The tail is the longer exact delay plus 0.3 s, so delays of 0.5 s and 1.2 s give 1.5 s.
    vornaxelCore->setTailLength (std::max (vornaxelCore->getExactDelaySeconds (0), vornaxelCore->getExactDelaySeconds (1)) + tailMarginSeconds);
}

void Vornaxel::midiControlParameterChanged (MidiControl*, Parameter* parameter)
{
    if (parameter == nullptr)
        return;

    auto& parameters = getVornaxelParameters();

    // The sync parameter calls syncChanged; any other parameter moved by MIDI goes to
    // followLinkedPartner by its index.
    if (parameter->getIndex() == Index::syncIndex)
        parameters.syncChanged();
    else
        parameters.followLinkedPartner (parameter->getIndex());
}

//==============================================================================
int Vornaxel::getLatencySamples() const
{
    const auto* vornaxelCore = getVornaxelCore();
    // The latency depends only on the core's processing quality, and is 0 before the core exists.
    return vornaxelCore != nullptr ? VornaxelCore::getLatencyForQuality (vornaxelCore->getProcessingQuality()) : 0;
}

double Vornaxel::getTailLengthSeconds() const
{
    const auto* vornaxelCore = getVornaxelCore();

    if (vornaxelCore == nullptr)
        return 0.0;

    // The lock guards the core's state, not this object: taking it changes nothing here.
    const juce::ScopedLock lock (const_cast<Vornaxel*> (this)->getCoreLock());
    return vornaxelCore->getTailSeconds();
}

//==============================================================================
juce::String Vornaxel::getContentTypeName (int contentType) const
{
    switch (contentType)
    {
        case presetContentType:     return presetsTypeName;
        case delayModelContentType: return delayModelsTypeName;
        default:                    return {};
    }
}

int Vornaxel::getContentTypeIndex (const juce::String& name) const
{
    // This is the inverse of getContentTypeName, with -1 for any other name.
    if (name == presetsTypeName)
        return presetContentType;

    if (name == delayModelsTypeName)
        return delayModelContentType;

    return -1;
}

juce::File Vornaxel::getUserContentFolder (int contentType) const
{
    const auto name = getContentTypeName (contentType);
    const auto store = getFolder (PluginFolders::userStoreName);

    // An unknown content type or a missing user store gives an empty File.
    if (name.isEmpty() || store == juce::File())
        return {};

    return store.getChildFile (name);
}

juce::String Vornaxel::getPresetFileExtension (int contentType) const
{
    switch (contentType)
    {
        case presetContentType:     return ".vxprs";
        case delayModelContentType: return ".vxdmprs";
        default:                    return {};
    }
}

void Vornaxel::loadContentItem (Preset* item, int contentType)
{
    QuillstoneEffect::loadContentItem (item, contentType);

    if (item == nullptr || contentType != presetContentType)
        return;

    juce::String modelName;

    // If several entries carry the model index the last one wins, and with none the name stays
    // empty.
    for (const auto& entry : item->getEntries())
        if (entry.index == Index::delayModelIndex)
            modelName = entry.value;

    loadContentItemByName (modelName, delayModelContentType);
}

juce::String Vornaxel::getDefaultPresetName (int) const
{
    return "- Init -";
}

ContentSource* Vornaxel::getFactoryContent (int contentType)
{
    if (contentType == delayModelContentType)
        return delayModels.get();

    // Delay models come from the package source, which is null when the file was absent; presets
    // come from the base, and other types have no factory content.
    return contentType == presetContentType ? QuillstoneEffect::getFactoryContent (contentType) : nullptr;
}

const char* Vornaxel::getDefaultStateXml() const
{
    return VornaxelBinaryData::DefaultState_xml;
}

int Vornaxel::getDefaultStateXmlSize() const
{
    return VornaxelBinaryData::DefaultState_xmlSize;
}

//==============================================================================
juce::int32 Vornaxel::getPluginIDForMainBusConfig (const juce::AudioChannelSet& input,
                                                  const juce::AudioChannelSet& output,
                                                  bool idForAudioSuite) const
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();

    // Stereo and mono layouts each get their own identifiers, with separate ones when
    // idForAudioSuite is set. Any other pairing, such as mono into stereo, gives 0.
    if (input == stereo && output == stereo)
        return idForAudioSuite ? fourCharacters ("jyaa") : fourCharacters ("jcaa");

    if (input == mono && output == mono)
        return idForAudioSuite ? fourCharacters ("jyab") : fourCharacters ("jcab");

    return 0;
}

juce::String Vornaxel::getDescription() const    { return "Vintage Modelled Delay"; }
juce::String Vornaxel::getVersion() const        { return VornaxelBuildInfo::version; }
juce::String Vornaxel::getWebPage() const        { return VornaxelBuildInfo::webPage; }
juce::String Vornaxel::getFirstYear() const      { return "2016"; }
juce::String Vornaxel::getBuildDate() const      { return VornaxelBuildInfo::buildDate; }
juce::String Vornaxel::getBuildId() const        { return VornaxelBuildInfo::buildId; }
juce::String Vornaxel::getBranch() const         { return VornaxelBuildInfo::branch; }
juce::String Vornaxel::getReleaseVersion() const { return VornaxelBuildInfo::releaseVersion; }

juce::String Vornaxel::getDeveloperPasscodeCheck() const
{
    return VornaxelBuildInfo::developerPasscodeSha256;
}
