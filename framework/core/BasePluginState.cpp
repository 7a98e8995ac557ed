/*
 * Builds and reads the plug-in's saved state: a PluginState element tagged with the product name.
 * It holds processing quality, the parameter state, non-presetable parameters, the MIDI control
 * map, the host automation map and the editor state. The same document serves the built-in
 * default, the user default file, a state dump file and the host chunk. Reading goes through
 * setStateXml, which checks the tag and product name ignoring case, then applies each child it
 * finds, so an absent child leaves that part unchanged. User files are touched only when
 * mayTouchUserFiles allows it, and an AAX host receives an empty chunk until it has restored one.
 */
#include "framework/core/BasePlugin.h"

#include "editor/BasePluginEditor.h"
#include "framework/content/FileNames.h"
#include "framework/core/PluginFolders.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/MidiControl.h"
#include "framework/parameters/ParameterManager.h"

namespace
{
const juce::String stateTag ("PluginState");
const juce::String processingQualityTag ("ProcessingQuality");
const juce::String parametersStateTag ("ParametersState");
const juce::String notPresetableTag ("NotPresetableParams");
const juce::String midiControlMapTag ("MidiControlMap");
const juce::String hostAutomationMapTag ("HostAutomationMap");
const juce::String presetTag ("Preset");
const juce::Identifier applicationAttribute ("application");

const juce::String userDefaultStateExtension (".ini");
const juce::String stateDumpExtension (".dump");

// The host chunk: "VC2!", the text length, the single-line UTF-8 document and a zero byte.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
// Magic and length take four bytes each, both little-endian.
constexpr int binaryXmlHeaderSize = 8;

/** The first child with the tag, ignoring case. */
const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    // Tag case is ignored, so documents written with other capitalisation still match.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

const juce::XmlElement* findPresetChild (const juce::XmlElement* parent)
{
    return parent != nullptr ? findChild (*parent, presetTag) : nullptr;
}

void writeEmptyChunk (juce::MemoryBlock& destination)
{
    // A single zero byte is the empty chunk; readHostChunk does not parse any chunk of one byte or
    // less.
    destination.setSize (1);
    destination[0] = 0;
}

/** The document a host chunk holds, read through the safe reader; null for anything else. */
std::unique_ptr<juce::XmlElement> readBinaryXml (const void* data, int sizeInBytes)
{
    // A null pointer, or no more bytes than the header, cannot hold any text.
    if (data == nullptr || sizeInBytes <= binaryXmlHeaderSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    const auto textLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    // A length above SafeXml's limit rejects the chunk rather than parsing part of it.
    if (textLength <= 0 || textLength > SafeXml::defaultMaxBytes)
        return {};

    // A truncated chunk is parsed only up to its end: with 20 bytes and a declared length of 100,
    // 12 bytes go to the parser.
    const auto available = juce::jmin (sizeInBytes - binaryXmlHeaderSize, (int) textLength);
    return SafeXml::parseBytes (bytes + binaryXmlHeaderSize, (size_t) available);
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> BasePlugin::createStateElement (const juce::String& tag) const
{
    auto element = std::make_unique<juce::XmlElement> (tag);
    // This product name is what isValidStateXml compares later.
    element->setAttribute (applicationAttribute, getName());
    return element;
}

std::unique_ptr<juce::XmlElement> BasePlugin::createStateXml (bool forUserDefaultState)
{
    auto state = createStateElement (stateTag);

    // Quality is saved only when both quality parameters exist, as a single preset of the two.
    if (realtimeQuality != nullptr && offlineQuality != nullptr)
    {
        Preset quality;
        quality.addParameter (realtimeQuality);
        quality.addParameter (offlineQuality);
        state->createNewChildElement (processingQualityTag)->addChildElement (quality.createXml (manager.get(), false).release());
    }

    // The section elements are written even when they end up empty.
    auto* parametersState = state->createNewChildElement (parametersStateTag);

    if (auto parameters = createParametersStateXml())
        parametersState->addChildElement (parameters.release());

    auto* notPresetable = state->createNewChildElement (notPresetableTag);

    if (auto parameters = createFlaggedParametersXml (notPresetableContentType))
        notPresetable->addChildElement (parameters.release());

    if (auto midiMap = getMidiControl().createXml())
        state->addChildElement (midiMap.release());

    if (hasHostAutomationMap())
        if (auto automationMap = createHostAutomationMap().createXml())
            state->addChildElement (automationMap.release());

    // forUserDefaultState reaches only the editor.
    if (editor != nullptr)
        if (auto editorState = editor->createStateXml (forUserDefaultState))
            state->addChildElement (editorState.release());

    return state;
}

bool BasePlugin::isValidStateXml (const juce::XmlElement* element) const
{
    return element != nullptr
        && element->getTagName().equalsIgnoreCase (stateTag)
        && element->getStringAttribute (applicationAttribute).equalsIgnoreCase (getName());
}

void BasePlugin::setStateXml (const juce::XmlElement* element)
{
    if (! isValidStateXml (element))
        return;

    if (const auto* quality = findPresetChild (findChild (*element, processingQualityTag)))
    {
        Preset preset;

        // Only the two quality entries are applied, as text, whatever else the preset holds.
        if (preset.readFromXml (quality, manager.get(), false))
            for (const auto& entry : preset.getEntries())
                if (entry.index == realtimeQualityIndex || entry.index == offlineQualityIndex)
                    manager->setParameterFromText (entry.index, entry.value);
    }

    if (const auto* parametersState = findChild (*element, parametersStateTag))
        if (const auto* preset = findPresetChild (parametersState))
            restoreParametersStateXml (preset);

    // findPresetChild and applyPresetXml both accept null, so a missing section changes nothing.
    applyPresetXml (findPresetChild (findChild (*element, notPresetableTag)), notPresetableContentType);

    if (const auto* midiMap = findChild (*element, midiControlMapTag))
        getMidiControl().loadFromXml (midiMap);

    // The map is restored only when the product uses one; otherwise a saved map is ignored.
    if (hasHostAutomationMap())
        if (const auto* automationMap = findChild (*element, hostAutomationMapTag))
            restoreHostAutomationMap (juce::ValueTree::fromXml (*automationMap));

    if (editor != nullptr)
        if (const auto* editorState = findChild (*element, editor->getStateTagName()))
            editor->restoreStateXml (editorState);
}

std::unique_ptr<juce::XmlElement> BasePlugin::createParametersStateXml()
{
    // The parameter state is the preset captured for content type 0, applied back through the same
    // type.
    return createFlaggedParametersXml (0);
}

void BasePlugin::restoreParametersStateXml (const juce::XmlElement* element)
{
    applyPresetXml (element, 0);
}

std::unique_ptr<juce::XmlElement> BasePlugin::createFlaggedParametersXml (int contentType)
{
    Preset preset;
    capturePreset (&preset, contentType);
    return preset.createXml (manager.get(), true);
}

void BasePlugin::applyPresetXml (const juce::XmlElement* element, int contentType)
{
    Preset preset;

    // Anything but a preset would read as an empty one and reset every parameter of the type.
    if (! preset.readFromXml (element, manager.get(), false))
        return;

    // The preset is loaded between beginContentChange and endContentChange for the same content
    // type.
    beginContentChange (contentType);
    loadContentItem (&preset, contentType);
    endContentChange (&preset, contentType, true);
}

//==============================================================================
void BasePlugin::loadDefaultState()
{
    const auto* text = getDefaultStateXml();
    const auto size = getDefaultStateXmlSize();

    // A product without a built-in default does nothing.
    if (text == nullptr || size <= 0)
        return;

    if (const auto state = SafeXml::parseBytes (text, (size_t) size))
    {
        setStateXml (state.get());
        // The hook runs whenever the text parsed, even when setStateXml refused the document.
        defaultStateLoaded();
    }
}

juce::File BasePlugin::getUserDefaultStateFile() const
{
    const auto folder = folders != nullptr ? folders->getUserDataFolder() : juce::File();
    // With no folders object or no user data folder, the result is an empty file, which callers
    // treat as nowhere to read or write.
    return folder == juce::File() ? juce::File() : folder.getChildFile (getName() + userDefaultStateExtension);
}

void BasePlugin::loadUserDefaultState()
{
    if (! mayTouchUserFiles())
        return;

    const auto file = getUserDefaultStateFile();

    if (file == juce::File())
        return;

    const auto state = SafeXml::readFile (file);

    // Unlike the built-in default, the user file's hook runs only for a valid state.
    if (isValidStateXml (state.get()))
    {
        setStateXml (state.get());
        userDefaultStateLoaded();
    }
}

bool BasePlugin::saveUserDefaultState()
{
    const auto file = getUserDefaultStateFile();

    // Without a file (no user folder) there is no folder either, which ensureFolder records as the reason.
    if (! mayTouchUserFiles() || ! FileNames::ensureFolder (file.getParentDirectory()))
        return false;

    // Written with forUserDefaultState set, unlike the dump and the host chunk.
    const auto state = createStateXml (true);
    return state != nullptr && SafeXml::writeFile (*state, file);
}

juce::File BasePlugin::getStateDumpFile() const
{
    const auto folder = folders != nullptr ? folders->getUserDataFolder() : juce::File();
    return folder == juce::File() ? juce::File() : folder.getChildFile (getName() + stateDumpExtension);
}

bool BasePlugin::saveStateDump()
{
    const auto file = getStateDumpFile();

    // The dump checks for an empty file itself before ensuring the folder.
    if (! mayTouchUserFiles() || file == juce::File() || ! FileNames::ensureFolder (file.getParentDirectory()))
        return false;

    const auto state = createStateXml (false);
    return state != nullptr && SafeXml::writeFile (*state, file);
}

void BasePlugin::loadStateDump()
{
    if (! mayTouchUserFiles())
        return;

    const auto file = getStateDumpFile();

    if (file == juce::File())
        return;

    // A dump is applied without the hook that the user default gets.
    if (const auto state = SafeXml::readFile (file))
        setStateXml (state.get());
}

//==============================================================================
void BasePlugin::writeHostChunk (juce::MemoryBlock& destination)
{
    // Until an AAX host has restored a state once, it gets one byte in place of the document.
    if (getHostEnvironment().isAAX() && restoreCount.load() == 0)
    {
        writeEmptyChunk (destination);
        return;
    }

    // copyXmlToBinary writes the header that readBinaryXml checks.
    if (const auto state = createStateXml (false))
        juce::AudioProcessor::copyXmlToBinary (*state, destination);
    else
        writeEmptyChunk (destination);
}

void BasePlugin::readHostChunk (const void* data, int sizeInBytes)
{
    // Chunks of one byte or less, including the empty chunk, are not parsed.
    if (sizeInBytes > 1)
        if (const auto state = readBinaryXml (data, sizeInBytes))
            setStateXml (state.get());

    // The count rises on every call, even when nothing was parsed, so the first restore of any
    // kind ends the AAX empty-chunk period.
    ++restoreCount;
}
