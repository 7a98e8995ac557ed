#pragma once

#include "framework/content/ContentItemInfo.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

class Parameter;
class ParameterManager;

/** Reads a tag-list text: tags separated by "|", or groups separated by ";", each a group name,
    ":" and tags separated by "|" (the group names are dropped). */
[[nodiscard]] juce::StringArray splitTags (const juce::String& text);

/** A set of parameter values held as their value texts, with descriptive attributes, and its
    "Preset" XML form used by preset files, package entries and the plug-in state.

    Files refer to parameters by name and memory by index: reading maps names through the manager
    (unknown names are dropped), writing maps indices back (unregistered indices are dropped).
    A Preset is not thread-safe; it belongs to whoever is reading, writing or applying it. */
class Preset
{
public:
    struct Entry
    {
        int index = -1;
        juce::String value;
    };

    /** Orders entries by parameter index. */
    struct Comparator
    {
        static int compareElements (const Entry& a, const Entry& b) noexcept
        {
            return a.index < b.index ? -1 : (a.index > b.index ? 1 : 0);
        }

        bool operator() (const Entry& a, const Entry& b) const noexcept  { return compareElements (a, b) < 0; }
    };

    Preset() = default;
    Preset (const Preset&) = default;
    Preset& operator= (const Preset&) = default;
    Preset (Preset&&) = default;
    Preset& operator= (Preset&&) = default;

    /** Reads the file (see loadFromFile); whether that worked is not reported here. */
    Preset (const juce::File& file, ParameterManager* manager, bool headerOnly);

    // Named rather than constructors: a text constructor beside the file one would make calls
    // with a juce::String and a literal name ambiguous (String converts to File, a literal to bool).

    /** Reads a whole document from text, then takes the given name. */
    [[nodiscard]] static Preset fromXmlText (const juce::String& xmlText, ParameterManager* manager, const juce::String& name);

    /** Reads the stream whole from its start (within SafeXml's size limit), then takes the given name. */
    [[nodiscard]] static Preset fromStream (juce::InputStream& stream, ParameterManager* manager, bool headerOnly,
                                            const juce::String& name);

    virtual ~Preset() = default;

    /** Deletes all entries; attributes, info and samples stay. */
    virtual void clear();

    /** Reads a preset file; only its outer element's attributes when headerOnly (and then only
        from the file's first SafeXml::headerBytes bytes). The name is always taken from the file
        name afterwards. Returns false when the file is missing, unreadable, not XML or not a
        preset: the entries are then cleared and the other attributes kept. */
    [[nodiscard]] virtual bool loadFromFile (const juce::File& file, ParameterManager* manager, bool headerOnly);

    /** Writes the preset file (without a "name" attribute: the file name is the name). */
    [[nodiscard]] virtual bool saveToFile (const juce::File& file, ParameterManager* manager);

    /** Hooks for subclasses that keep more than parameters. */
    virtual void readExtraData (const juce::XmlElement* extraData, ParameterManager* manager);
    virtual void writeExtraData (juce::XmlElement* extraData, ParameterManager* manager) const;

    /** Called after a complete (not header-only) read. */
    virtual void loaded (ParameterManager* manager);

    /** Clears, then reads a "Preset" element. Returns false for a null element or another tag,
        which leaves the preset cleared with its attributes untouched. */
    bool readFromXml (const juce::XmlElement* element, ParameterManager* manager, bool headerOnly);

    /** Parses the text through SafeXml, then readFromXml. */
    bool readFromXmlText (const juce::String& text, ParameterManager* manager, bool headerOnly);

    [[nodiscard]] std::unique_ptr<juce::XmlElement> createXml (ParameterManager* manager, bool includeName) const;

    /** Appends the parameter's current value text. */
    void addParameter (const Parameter* parameter);

    /** Appends an entry as it stands. */
    void addEntry (int index, const juce::String& value);

    int getNumEntries() const noexcept                          { return (int) entries.size(); }
    const Entry& getEntry (int position) const                  { return entries[(size_t) position]; }
    const std::vector<Entry>& getEntries() const noexcept       { return entries; }
    void sortEntries();

    /** The indices that have an entry. */
    const juce::SparseSet<int>& getCoveredIndices() const noexcept { return covered; }
    bool covers (int index) const                                  { return covered.contains (index); }

    ContentItemInfo& getInfo() noexcept                         { return info; }
    const ContentItemInfo& getInfo() const noexcept             { return info; }
    void setInfo (const ContentItemInfo& newInfo)               { info = newInfo; }

    const juce::String& getName() const noexcept                { return name; }
    void setName (const juce::String& newName)                  { name = newName; }
    const juce::String& getApplication() const noexcept         { return application; }
    void setApplication (const juce::String& text)              { application = text; }
    const juce::String& getCategory() const noexcept            { return category; }
    void setCategory (const juce::String& text)                 { category = text; }
    const juce::String& getDependency() const noexcept          { return dependency; }
    void setDependency (const juce::String& text)               { dependency = text; }
    const juce::String& getVersion() const noexcept             { return version; }
    void setVersion (const juce::String& text)                  { version = text; }

    const juce::ValueTree& getSamples() const noexcept          { return samples; }
    void setSamples (const juce::ValueTree& tree)               { samples = tree; }

private:
    void readAttributes (const juce::XmlElement& element);
    void readChildren (const juce::XmlElement& element, ParameterManager* manager);
    void addEntryFromXml (const juce::XmlElement& element, ParameterManager* manager);

    std::vector<Entry> entries;
    juce::SparseSet<int> covered;
    ContentItemInfo info;
    juce::String name;
    juce::String application;
    juce::String category;
    juce::String dependency;
    juce::String version;
    juce::ValueTree samples;
};
