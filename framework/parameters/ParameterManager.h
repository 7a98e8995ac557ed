#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <unordered_map>
#include <vector>

class Preset;

/** One named index range [start, end) of the parameter table. */
struct ParameterGroup
{
    juce::String name;
    juce::Range<int> range;
};

/** Owns every parameter of one plug-in instance: builds them from the product's parameter table
    and the built-ins, finds them by index or name, keeps the table's groups and two snapshots of
    default values, and captures parameter values into a Preset and applies one back.

    Threads: parameters are registered during construction and set-up only (write lock); lookups,
    setParameterFromText, capture and apply may run on any thread and take the read lock per
    parameter. The default snapshots and the groups are written during set-up only.

    A product overrides the virtual hooks to create its own float curves, lock indices against
    preset loads and look its parameters up once the table has been read. */
class ParameterManager : public Parameter::Listener
{
public:
    using IndexRanges = juce::Array<juce::Range<int>>;

    static constexpr int firstCommonIndex = 100000;
    static constexpr int presetNameIndex = 100000;
    static constexpr int settingsIndex = 100001;
    static constexpr int aboutIndex = 100002;
    static constexpr int presetPreviousIndex = 100003;
    static constexpr int presetNextIndex = 100004;
    static constexpr int presetBrowseIndex = 100005;
    static constexpr int presetInitIndex = 100006;
    static constexpr int presetReloadIndex = 100007;
    static constexpr int presetSaveIndex = 100008;
    static constexpr int endCommonIndex = 100009;
    static constexpr int samplePreviewIndex = 100100;
    static constexpr int sampleAutoLoadIndex = 100101;
    static constexpr int samplePreviewVolumeIndex = 100102;
    static constexpr int endSampleBrowserIndex = 100103;

    /** The product hands in its embedded table (UTF-8 or UTF-16 XML); it is read later by
        loadParameterTable(). The built-ins are created here. */
    explicit ParameterManager (const char* tableData = nullptr, int tableSize = 0);
    ~ParameterManager() override;

    //==============================================================================
    void parameterChanged (Parameter*) override {}

    /** Sets the preset's entries that lie inside the ranges, skipping locked indices. With reset,
        every other unlocked index of the ranges returns to its table default. */
    virtual void applyPreset (const Preset& preset, const IndexRanges& ranges, bool reset);

    /** Whether preset loads must leave the index alone. */
    virtual bool isLocked (int index) const;

    virtual bool isMidiAssignable (const Parameter* parameter) const;
    virtual bool hasContinuousValue (const Parameter* parameter) const;
    virtual bool isFloatParameter (const Parameter* parameter) const;

    /** Creates a "float" row of the table; the base knows the framework's common curves by subtype. */
    virtual std::unique_ptr<Parameter> createFloatParameter (int index, const juce::String& name,
                                                             float min, float max, float value,
                                                             const juce::String& subtype);

    /** Creates an "enum" row: items separated by ";", value an item name or else a normalised number. */
    virtual std::unique_ptr<Parameter> createEnumParameter (int index, const juce::String& name,
                                                            const juce::String& items,
                                                            const juce::String& value,
                                                            const juce::String& subtype);

    virtual ParameterTextConverter* getTextConverter (int index);

    /** Called once the table has been read. */
    virtual void parameterTableLoaded();

    //==============================================================================
    /** Takes ownership. Refuses (false) a parameter that is already registered, leaving it
        registered, and deletes a parameter whose index or name is taken. */
    bool addParameter (std::unique_ptr<Parameter> parameter);

    Parameter* getParameter (int index) const;
    Parameter* getParameterByName (const juce::String& name) const;
    int getParameterIndex (const juce::String& name) const;
    juce::String getParameterName (int index) const;
    juce::String getParameterText (int index) const;

    /** Sets the parameter from text with notification, holding the read lock; unknown indices do nothing. */
    void setParameterFromText (int index, const juce::String& text);

    /** Registration order. */
    int getNumParameters() const;
    Parameter* getParameterAt (int position) const;

    int getNumGroups() const noexcept                       { return (int) groups.size(); }
    const ParameterGroup& getGroup (int position) const     { return groups[(size_t) position]; }
    void addGroup (const juce::String& name, juce::Range<int> range);

    void createCommonParameters();
    void createSampleBrowserParameters();

    /** Reads the table handed to the constructor. */
    void loadParameterTable();

    /** Decodes and parses a table through SafeXml and reads it; nothing when there is none. */
    void loadParameterTable (const char* text, int length);

    /** Reads a parsed table: a "PluginParameters" root holding "group" elements of "param" rows
        (and loose "param" rows), tags compared ignoring case. A row without index or name, of an
        unknown type, or whose index or name is taken creates nothing; a group's range spans the
        rows it created. parameterTableLoaded is called at the end. */
    void readParameterTable (const juce::XmlElement& root);

    //==============================================================================
    /** Fills the preset with the current value texts of the ranges' registered parameters, sorted by index. */
    void capturePreset (Preset& preset, const IndexRanges& ranges) const;

    void storeDefaultValues();
    void storeHostDefaults();
    /** Records the current values as the built-in defaults: the host defaults before any state of
        the user's, which is what a format's fixed description of the plug-in declares. */
    void storeBuiltInDefaults();

    /** 0 when the index has no host default. */
    float getHostDefaultNormalised (int index) const;
    /** 0 when the index has no built-in default. */
    float getBuiltInDefaultNormalised (int index) const;
    juce::String getHostDefaultText (int index) const;
    float getTableDefaultNormalised (int index) const;
    juce::String getTableDefaultText (int index) const;

    const juce::String& getApplicationName() const noexcept  { return applicationName; }
    const juce::ReadWriteLock& getLock() const noexcept      { return lock; }
    juce::MidiKeyboardState& getKeyboardState() noexcept     { return keyboardState; }

protected:
    /** Builds the parameter one table row describes, flags and unit included; null when the row creates nothing. */
    std::unique_ptr<Parameter> createParameterFromXml (const juce::XmlElement& param);

private:
    Parameter* findByIndexLocked (int index) const;

    std::vector<std::unique_ptr<Parameter>> parameters;
    juce::String applicationName;
    std::unordered_map<int, Parameter*> byIndex;
    std::unordered_map<juce::String, Parameter*> byName;
    std::unordered_map<int, float> hostDefaultNormalised;
    std::unordered_map<int, juce::String> hostDefaultText;
    std::unordered_map<int, float> builtInDefaultNormalised;
    std::unordered_map<int, float> tableDefaultNormalised;
    std::unordered_map<int, juce::String> tableDefaultText;
    std::vector<ParameterGroup> groups;
    const char* table = nullptr;
    int tableSize = 0;
    juce::ReadWriteLock lock;
    juce::MidiKeyboardState keyboardState;

    JUCE_DECLARE_NON_COPYABLE (ParameterManager)
};
