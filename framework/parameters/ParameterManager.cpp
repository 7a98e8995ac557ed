/*
 * Owns every Parameter and finds it by index or by name, with all lookups under a read/write lock.
 * The common switches are created in the constructor. Further parameters come from an XML
 * parameter table: readParameterTable builds each row through createParameterFromXml, adds it with
 * addParameter, and records a group range per group element. Presets are captured as one text per
 * index over index ranges and applied back through setFromText; the apply can also reset indices
 * the preset does not cover to the table defaults. Three sets of defaults are kept in maps that
 * the store methods fill from the current values.
 */
#include "framework/parameters/ParameterManager.h"

#include "framework/core/SafeXml.h"
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/CommonFloatParameters.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/Preset.h"
#include "framework/parameters/StringParameter.h"
#include "framework/parameters/ValueParsing.h"
#include "framework/parameters/ValueTextFormatter.h"

#include <algorithm>
#include <limits>

namespace
{
    // The "no such parameter" marker, which is also the default index for table rows.
    constexpr int noIndex = -1;
    // A group whose rows all fail gets an empty range at the largest int, so after sorting it
    // comes last.
    constexpr int emptyGroupBound = std::numeric_limits<int>::max();

    // The table does not order min and max; a value is clamped the way IntParameter clamps.
    int clampToBounds (int value, int min, int max) noexcept
    {
        // Example with inverted bounds min 10 and max 5: 7 and 3 give 10, while 12 and 20 give 5.
        if (value < min)
            return min;

        return value > max ? max : value;
    }

    int initialIntValue (const juce::String& text, int min, int max)
    {
        // The time in milliseconds, cut to 32 bits and read as int, is clamped. With bounds 0..10,
        // a negative result gives 0 and a large positive one gives 10.
        if (text.equalsIgnoreCase ("random"))
            return clampToBounds ((int) (uint32_t) juce::Time::currentTimeMillis(), min, max);

        return clampToBounds (leadingInteger (text), min, max);
    }
}

ParameterManager::ParameterManager (const char* tableData, int tableDataSize)
    : table (tableData), tableSize (tableDataSize)
{
    byIndex.reserve (256);
    byName.reserve (256);
    // The common parameters exist before any table is read, so table rows that reuse their indices
    // or names are refused by addParameter.
    createCommonParameters();
}

ParameterManager::~ParameterManager() = default;

//==============================================================================
bool ParameterManager::isLocked (int) const
{
    // Base rule: no index is locked. applyPreset asks this for each index it would write.
    return false;
}

bool ParameterManager::isMidiAssignable (const Parameter* parameter) const
{
    if (parameter == nullptr)
        return false;

    const auto index = parameter->getIndex();
    // The settings and preset-save switches cannot be put on a MIDI controller, and MidiControl's
    // loader skips them.
    return index != settingsIndex && index != presetSaveIndex;
}

bool ParameterManager::hasContinuousValue (const Parameter* parameter) const
{
    if (parameter == nullptr)
        return false;

    // Enum and switch parameters, along with the preset previous, next and save buttons, are
    // treated as stepped rather than continuous.
    if (dynamic_cast<const EnumParameter*> (parameter) != nullptr
        || dynamic_cast<const BoolParameter*> (parameter) != nullptr)
        return false;

    const auto index = parameter->getIndex();
    return index != presetPreviousIndex && index != presetNextIndex && index != presetSaveIndex;
}

bool ParameterManager::isFloatParameter (const Parameter* parameter) const
{
    return dynamic_cast<const FloatParameter*> (parameter) != nullptr;
}

std::unique_ptr<Parameter> ParameterManager::createFloatParameter (int index, const juce::String& name,
                                                                   float min, float max, float value,
                                                                   const juce::String& subtype)
{
    using namespace CommonFloatParameters;

    // The subtype must match exactly and case-sensitively; anything else becomes a plain
    // FloatParameter.
    if (subtype == "OutputVolume")  return std::make_unique<OutputVolume> (index, name, min, max, value);
    if (subtype == "AttDec1To500")  return std::make_unique<AttDec1To500> (index, name, min, max, value);
    if (subtype == "AttDec1To1000") return std::make_unique<AttDec1To1000> (index, name, min, max, value);
    if (subtype == "Freq2To22kHz")  return std::make_unique<Freq2To22kHz> (index, name, min, max, value);

    return std::make_unique<FloatParameter> (index, name, min, max, value);
}

std::unique_ptr<Parameter> ParameterManager::createEnumParameter (int index, const juce::String& name,
                                                                  const juce::String& items,
                                                                  const juce::String& value,
                                                                  const juce::String&)
{
    auto parameter = std::make_unique<EnumParameter> (index, name);
    parameter->setItems (items);

    // The value text is looked up among the item names. If no item matches, the text is read as a
    // normalised number. Example: with items "Off;On", "On" selects position 1, while "0.5" goes
    // through setNormalisedValue.
    const auto position = parameter->getItems().indexOf (value);

    if (position >= 0)
        parameter->setIntValue (position, true);
    else
        parameter->setNormalisedValue (leadingRealNumber (value), true);

    return parameter;
}

ParameterTextConverter* ParameterManager::getTextConverter (int)
{
    // Base rule: no converter, so the parameter's display format is used.
    return nullptr;
}

void ParameterManager::parameterTableLoaded() {}

//==============================================================================
bool ParameterManager::addParameter (std::unique_ptr<Parameter> parameter)
{
    if (parameter == nullptr)
        return false;

    const juce::ScopedWriteLock writeLock (lock);

    // Adding a parameter the manager already owns must not let this unique_ptr delete it. The
    // release keeps its entry in parameters as the only owner.
    const auto alreadyOwned = std::any_of (parameters.begin(), parameters.end(),
                                           [&] (const auto& p) { return p.get() == parameter.get(); });

    if (alreadyOwned)
    {
        // Registered before: it stays owned by its entry in parameters.
        parameter.release();
        return false;
    }

    const auto index = parameter->getIndex();
    const auto& name = parameter->getName();

    // A taken index or name refuses the parameter, and the new parameter is destroyed when the
    // unique_ptr goes out of scope.
    if (byIndex.count (index) != 0 || byName.count (name) != 0)
        return false;

    // Both maps hold raw pointers into objects owned by parameters. Growing the vector moves only
    // the unique_ptrs, so these pointers stay valid.
    byIndex[index] = parameter.get();
    byName[name] = parameter.get();
    parameters.push_back (std::move (parameter));
    return true;
}

// The caller must already hold the lock.
Parameter* ParameterManager::findByIndexLocked (int index) const
{
    const auto it = byIndex.find (index);
    return it != byIndex.end() ? it->second : nullptr;
}

Parameter* ParameterManager::getParameter (int index) const
{
    const juce::ScopedReadLock readLock (lock);
    return findByIndexLocked (index);
}

Parameter* ParameterManager::getParameterByName (const juce::String& name) const
{
    const juce::ScopedReadLock readLock (lock);
    const auto it = byName.find (name);
    return it != byName.end() ? it->second : nullptr;
}

int ParameterManager::getParameterIndex (const juce::String& name) const
{
    const juce::ScopedReadLock readLock (lock);
    const auto it = byName.find (name);
    return it != byName.end() ? it->second->getIndex() : noIndex;
}

juce::String ParameterManager::getParameterName (int index) const
{
    const juce::ScopedReadLock readLock (lock);

    if (auto* parameter = findByIndexLocked (index))
        return parameter->getName();

    return {};
}

juce::String ParameterManager::getParameterText (int index) const
{
    const juce::ScopedReadLock readLock (lock);

    if (auto* parameter = findByIndexLocked (index))
        return parameter->getText();

    return {};
}

void ParameterManager::setParameterFromText (int index, const juce::String& text)
{
    // A read lock is enough because only the parameter's own atomic value changes, never the maps.
    const juce::ScopedReadLock readLock (lock);

    if (auto* parameter = findByIndexLocked (index))
        parameter->setFromText (text, true);
}

int ParameterManager::getNumParameters() const
{
    const juce::ScopedReadLock readLock (lock);
    return (int) parameters.size();
}

Parameter* ParameterManager::getParameterAt (int position) const
{
    const juce::ScopedReadLock readLock (lock);
    // The position is the order of creation, not the parameter index.
    return juce::isPositiveAndBelow (position, (int) parameters.size()) ? parameters[(size_t) position].get()
                                                                         : nullptr;
}

void ParameterManager::addGroup (const juce::String& name, juce::Range<int> range)
{
    // The stable sort keeps groups that share a start in the order they were added.
    groups.push_back ({ name, range });
    std::stable_sort (groups.begin(), groups.end(),
                      [] (const ParameterGroup& a, const ParameterGroup& b) { return a.range.getStart() < b.range.getStart(); });
}

//==============================================================================
void ParameterManager::createCommonParameters()
{
    addGroup ("Common parameters", { firstCommonIndex, endCommonIndex });

    addParameter (std::make_unique<StringParameter> (presetNameIndex, "Preset Name", "---"));
    addParameter (std::make_unique<BoolParameter> (settingsIndex, "Settings", false));
    addParameter (std::make_unique<BoolParameter> (aboutIndex, "About", false));
    addParameter (std::make_unique<BoolParameter> (presetPreviousIndex, "Preset Previous", false));
    addParameter (std::make_unique<BoolParameter> (presetNextIndex, "Preset Next", false));
    addParameter (std::make_unique<BoolParameter> (presetBrowseIndex, "Preset Browse", false));
    addParameter (std::make_unique<BoolParameter> (presetInitIndex, "Preset Init", false));
    addParameter (std::make_unique<BoolParameter> (presetReloadIndex, "Preset Reload", false));
    addParameter (std::make_unique<BoolParameter> (presetSaveIndex, "Preset Save", false));
}

void ParameterManager::createSampleBrowserParameters()
{
    addGroup ("Sample Browser", { samplePreviewIndex, endSampleBrowserIndex });

    auto preview = std::make_unique<StateParameter> (samplePreviewIndex, "Sample Preview", false);
    // Switched on without notifying, since nothing listens yet.
    preview->setFromText ("on", false);
    addParameter (std::move (preview));

    auto autoLoad = std::make_unique<StateParameter> (sampleAutoLoadIndex, "Sample Auto Load", false);
    autoLoad->setFromText ("on", false);
    addParameter (std::move (autoLoad));

    addParameter (std::make_unique<FloatParameter> (samplePreviewVolumeIndex, "Sample Preview Volume", 0.0f, 125.0f, 100.0f));
}

//==============================================================================
void ParameterManager::loadParameterTable()
{
    loadParameterTable (table, tableSize);
}

void ParameterManager::loadParameterTable (const char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;

    if (const auto root = SafeXml::parseBytes (text, (size_t) length))
        readParameterTable (*root);
}

void ParameterManager::readParameterTable (const juce::XmlElement& root)
{
    // The application name is taken before the tag is checked, so even a table with a foreign root
    // tag sets it.
    applicationName = root.getStringAttribute ("application");

    if (! root.getTagName().equalsIgnoreCase ("PluginParameters"))
        return;

    // Returns the index of the added parameter, or noIndex when the row was unusable or its index
    // or name was already taken.
    auto addFromRow = [this] (const juce::XmlElement& row) -> int
    {
        auto parameter = createParameterFromXml (row);

        if (parameter == nullptr)
            return noIndex;

        const auto index = parameter->getIndex();
        return addParameter (std::move (parameter)) ? index : noIndex;
    };

    for (auto* child : root.getChildIterator())
    {
        const auto& tag = child->getTagName();

        if (tag.equalsIgnoreCase ("group"))
        {
            juce::int64 lowest = emptyGroupBound, highest = noIndex;
            bool createdAny = false;

            for (auto* row : child->getChildIterator())
            {
                if (! row->getTagName().equalsIgnoreCase ("param"))
                    continue;

                const auto index = addFromRow (*row);

                if (index == noIndex)
                    continue;

                // The first row that is created sets both bounds, and later rows widen them.
                // Example: rows at 40, 42 and 41 give the range 40..43. Indices between the bounds
                // may belong to other groups.
                lowest = createdAny ? std::min<juce::int64> (lowest, index) : index;
                highest = createdAny ? std::max<juce::int64> (highest, index) : index;
                createdAny = true;
            }

            // Computed in 64 bits so a row at the largest index cannot overflow the range's end.
            const auto range = createdAny ? juce::Range<int> ((int) lowest, (int) std::min<juce::int64> (highest + 1, emptyGroupBound))
                                          : juce::Range<int> (emptyGroupBound, emptyGroupBound);
            // Groups are kept even when empty.
            addGroup (child->getStringAttribute ("name"), range);
        }
        else if (tag.equalsIgnoreCase ("param"))
        {
            // A param element outside any group is added without a group.
            addFromRow (*child);
        }
    }

    // Called after every row has been processed.
    parameterTableLoaded();
}

std::unique_ptr<Parameter> ParameterManager::createParameterFromXml (const juce::XmlElement& row)
{
    const auto index = row.getIntAttribute ("index", noIndex);
    const auto name = row.getStringAttribute ("name");
    const auto type = row.getStringAttribute ("type", "float");
    const auto value = row.getStringAttribute ("value");
    const auto subtype = row.getStringAttribute ("subtype");

    // A row needs an index and a non-empty name, and an explicit index of -1 is refused too.
    if (index == noIndex || name.isEmpty())
        return {};

    std::unique_ptr<Parameter> parameter;

    if (type == "float")
    {
        // min and max default to 0 and 1. The value is the real number at the start of the value
        // text.
        parameter = createFloatParameter (index, name,
                                          (float) SafeXml::getFiniteAttribute (row, "min", 0.0),
                                          (float) SafeXml::getFiniteAttribute (row, "max", 1.0),
                                          leadingRealNumber (value), subtype);
    }
    else if (type == "int")
    {
        // Missing bounds give the full int range, which IntParameter handles in 64 bits.
        const auto min = row.getIntAttribute ("min", std::numeric_limits<int>::min());
        const auto max = row.getIntAttribute ("max", std::numeric_limits<int>::max());
        parameter = std::make_unique<IntParameter> (index, name, min, max, initialIntValue (value, min, max));
    }
    else if (type == "string")
    {
        parameter = std::make_unique<StringParameter> (index, name, value);
    }
    else if (type == "bool" || type == "state" || type == "logic" || type == "answer")
    {
        std::unique_ptr<BoolParameter> switchParameter;

        if (type == "bool")       switchParameter = std::make_unique<BoolParameter> (index, name, false);
        else if (type == "state") switchParameter = std::make_unique<StateParameter> (index, name, false);
        else if (type == "logic") switchParameter = std::make_unique<LogicParameter> (index, name, false);
        else                      switchParameter = std::make_unique<AnswerParameter> (index, name, false);

        // Each of the four switch kinds reads its initial state from the value text.
        switchParameter->setFromText (value, false);
        parameter = std::move (switchParameter);
    }
    else if (type == "enum")
    {
        parameter = createEnumParameter (index, name, row.getStringAttribute ("enum"), value, subtype);
    }
    else if (type == "note")
    {
        // A value that is not a note name parses to -1 and is raised to note 0.
        parameter = std::make_unique<NoteParameter> (index, name, std::max (0, NoteParameter::parseNoteName (value)));
    }

    // An unknown type produces no parameter, so the row is skipped.
    if (parameter == nullptr)
        return {};

    // Every flag defaults to false when its attribute is absent.
    parameter->setAutomatable (row.getBoolAttribute ("auto", false));
    parameter->setMeta (row.getBoolAttribute ("meta", false));
    parameter->setAffectsLatency (row.getBoolAttribute ("affectLatency", false));
    parameter->setUnit (row.getStringAttribute ("unit"));
    parameter->setFormat (formatIdFromName (row.getStringAttribute ("format")));
    // The converter is chosen by index through the overridable hook.
    parameter->setTextConverter (getTextConverter (index));
    return parameter;
}

//==============================================================================
void ParameterManager::capturePreset (Preset& preset, const IndexRanges& ranges) const
{
    // Any earlier content of the preset is discarded.
    preset.clear();

    for (const auto& range : ranges)
    {
        for (auto index = range.getStart(); index < range.getEnd(); ++index)
        {
            // The lock is taken once per index, so writers are never held off for a whole range.
            const juce::ScopedReadLock readLock (lock);

            if (auto* parameter = findByIndexLocked (index))
                preset.addEntry (index, parameter->getText());
        }
    }

    // Entries are sorted once all ranges have been read, so overlapping or unordered ranges still
    // give an ordered preset.
    preset.sortEntries();
}

void ParameterManager::applyPreset (const Preset& preset, const IndexRanges& ranges, bool reset)
{
    auto inRanges = [&ranges] (int index)
    {
        return std::any_of (ranges.begin(), ranges.end(), [index] (const auto& r) { return r.contains (index); });
    };

    // Entries outside the ranges, and entries at locked indices, are ignored. Applied values
    // notify their listeners.
    for (const auto& entry : preset.getEntries())
        if (inRanges (entry.index) && ! isLocked (entry.index))
            setParameterFromText (entry.index, entry.value);

    if (! reset)
        return;

    // Only the ranges are reset: a preset of one kind never touches the parameters of another.
    juce::SparseSet<int> unlisted;

    // Starts from all indices in the ranges and removes those the preset covers. Example: ranges
    // 10..20 with 10..15 covered leave 15..19 to be reset.
    for (const auto& range : ranges)
        if (! range.isEmpty())
            unlisted.addRange (range);

    const auto& covered = preset.getCoveredIndices();

    for (int i = 0; i < covered.getNumRanges(); ++i)
        unlisted.removeRange (covered.getRange (i));

    for (int i = 0; i < unlisted.getNumRanges(); ++i)
    {
        const auto range = unlisted.getRange (i);

        for (auto index = range.getStart(); index < range.getEnd(); ++index)
            if (! isLocked (index))
                setParameterFromText (index, getTableDefaultText (index));
    }
}

void ParameterManager::storeDefaultValues()
{
    // Records each parameter's current normalised value and text as its table default, keyed by
    // index; a later call overwrites them.
    for (const auto& parameter : parameters)
    {
        tableDefaultNormalised[parameter->getIndex()] = parameter->getNormalisedValue();
        tableDefaultText[parameter->getIndex()] = parameter->getText();
    }
}

void ParameterManager::storeHostDefaults()
{
    for (const auto& parameter : parameters)
    {
        // The same snapshot, kept apart as the host defaults.
        hostDefaultNormalised[parameter->getIndex()] = parameter->getNormalisedValue();
        hostDefaultText[parameter->getIndex()] = parameter->getText();
    }
}

void ParameterManager::storeBuiltInDefaults()
{
    // Only the normalised value is kept for built-in defaults.
    for (const auto& parameter : parameters)
        builtInDefaultNormalised[parameter->getIndex()] = parameter->getNormalisedValue();
}

namespace
{
    template <typename Map>
    typename Map::mapped_type lookupOr (const Map& map, int index, typename Map::mapped_type fallback)
    {
        const auto it = map.find (index);
        // An index that was never stored gives the fallback.
        return it != map.end() ? it->second : fallback;
    }
}

// Missing indices read as 0 for normalised values and as empty text.
float ParameterManager::getHostDefaultNormalised (int index) const      { return lookupOr (hostDefaultNormalised, index, 0.0f); }
juce::String ParameterManager::getHostDefaultText (int index) const     { return lookupOr (hostDefaultText, index, {}); }
float ParameterManager::getBuiltInDefaultNormalised (int index) const  { return lookupOr (builtInDefaultNormalised, index, 0.0f); }
float ParameterManager::getTableDefaultNormalised (int index) const     { return lookupOr (tableDefaultNormalised, index, 0.0f); }
juce::String ParameterManager::getTableDefaultText (int index) const    { return lookupOr (tableDefaultText, index, {}); }
