/*
 * Reads and writes a preset as an XML "Preset" element holding header attributes, parameter rows
 * stored by name, an optional "Samples" tree and an "ExtraData" element. Files, text and streams
 * are all parsed through SafeXml and handed to readFromXml, which clears the entries, reads the
 * attributes and, unless only the header is wanted, reads the children and calls the loaded hook.
 * A ParameterManager turns row names into indices on read and indices back into names on write.
 * Each entry is an index with its value text, and covered records every index that has an entry.
 */
#include "framework/parameters/Preset.h"

#include "framework/core/SafeXml.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"

#include <algorithm>

namespace
{
    // Every part counts, the empty ones too; an empty text has no parts.
    void appendParts (juce::StringArray& dest, const juce::String& text, juce::juce_wchar separator)
    {
        if (text.isEmpty())
            return;

        // Walked once: finding each part by its index would walk the text from its start again.
        auto start = text.getCharPointer();

        // The loop ends only at the terminating null, so a trailing separator yields a trailing
        // empty part: "a|" gives "a" and "".
        for (auto p = start;; ++p)
        {
            const auto c = *p;

            if (c == separator || c == 0)
            {
                dest.add (juce::String (start, p));

                if (c == 0)
                    return;

                // The next part starts just after the separator.
                start = p + 1;
            }
        }
    }

    // Returns the first matching child, or null when none matches.
    const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
    {
        for (auto* child : parent.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tag))
                return child;

        return nullptr;
    }

    const juce::String presetTag ("Preset");
}

// Without a colon, the whole text is one "|" list. With a colon, it is split on ";" and only
// groups that have a colon count; each contributes the text between its first colon and the next
// one, split on "|". For example, "genre:bass|lead;mood:dark" gives bass, lead and dark, and
// "x:a:b" gives only "a".
juce::StringArray splitTags (const juce::String& text)
{
    juce::StringArray tags;

    if (! text.containsChar (':'))
    {
        appendParts (tags, text, '|');
        return tags;
    }

    juce::StringArray groups;
    appendParts (groups, text, ';');

    for (const auto& group : groups)
    {
        const auto colon = group.indexOfChar (':');

        if (colon < 0)
            continue;

        appendParts (tags, group.substring (colon + 1).upToFirstOccurrenceOf (":", false, false), '|');
    }

    return tags;
}

//==============================================================================
Preset::Preset (const juce::File& file, ParameterManager* manager, bool headerOnly)
{
    // The result is dropped: a failed load leaves no entries, but the preset still takes the
    // file's name.
    [[maybe_unused]] const auto ok = loadFromFile (file, manager, headerOnly);
}

Preset Preset::fromXmlText (const juce::String& xmlText, ParameterManager* manager, const juce::String& name)
{
    Preset preset;
    preset.readFromXmlText (xmlText, manager, false);
    // The given name replaces any name attribute that was read.
    preset.name = name;
    return preset;
}

Preset Preset::fromStream (juce::InputStream& stream, ParameterManager* manager, bool headerOnly, const juce::String& name)
{
    Preset preset;
    juce::MemoryBlock bytes;

    // The stream is rewound first; if rewinding or reading fails, the preset stays empty but still
    // gets the name.
    if (stream.setPosition (0) && SafeXml::readBytes (stream, bytes))
        preset.readFromXmlText (SafeXml::decodeText (bytes.getData(), bytes.getSize()), manager, headerOnly);

    preset.name = name;
    return preset;
}

void Preset::clear()
{
    entries.clear();
    covered.clear();
}

bool Preset::loadFromFile (const juce::File& file, ParameterManager* manager, bool headerOnly)
{
    // A header-only read parses just the outer element, so no entries, samples or extra data are
    // read.
    const auto xml = headerOnly ? SafeXml::readFileHeader (file) : SafeXml::readFile (file);
    const auto ok = readFromXml (xml.get(), manager, headerOnly);

    // The file name is the name, whatever the document says and whether or not it could be read.
    name = file.getFileNameWithoutExtension();
    return ok;
}

bool Preset::saveToFile (const juce::File& file, ParameterManager* manager)
{
    const auto xml = createXml (manager, false);
    return SafeXml::writeFile (*xml, file);
}

void Preset::readExtraData (const juce::XmlElement*, ParameterManager*) {}
void Preset::writeExtraData (juce::XmlElement*, ParameterManager*) const {}
void Preset::loaded (ParameterManager*) {}

bool Preset::readFromXml (const juce::XmlElement* element, ParameterManager* manager, bool headerOnly)
{
    // Clearing first keeps entries from an earlier read out of this one; a missing root or a wrong
    // root tag returns false with no entries.
    clear();

    if (element == nullptr || ! element->getTagName().equalsIgnoreCase (presetTag))
        return false;

    readAttributes (*element);

    if (! headerOnly)
        readChildren (*element, manager);

    return true;
}

bool Preset::readFromXmlText (const juce::String& text, ParameterManager* manager, bool headerOnly)
{
    const auto xml = SafeXml::parseText (text, headerOnly ? SafeXml::Scope::outerElementOnly
                                                          : SafeXml::Scope::wholeDocument);
    return readFromXml (xml.get(), manager, headerOnly);
}

void Preset::readAttributes (const juce::XmlElement& element)
{
    name = element.getStringAttribute ("name");
    application = element.getStringAttribute ("application");
    category = element.getStringAttribute ("category");
    version = element.getStringAttribute ("version");
    dependency = element.getStringAttribute ("dependency");
    info.author = element.getStringAttribute ("author");
    info.desc = element.getStringAttribute ("desc");
    info.tags = splitTags (element.getStringAttribute ("tags"));
    info.origin = element.getStringAttribute ("origin");
}

void Preset::readChildren (const juce::XmlElement& element, ParameterManager* manager)
{
    // A "Parameters" child wins; loose "param" rows under the root are read only when it is
    // absent.
    if (const auto* parameters = findChildIgnoringCase (element, "Parameters"))
    {
        for (auto* child : parameters->getChildIterator())
            addEntryFromXml (*child, manager);
    }
    else
    {
        // The older form keeps its values directly under the root.
        for (auto* child : element.getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("param"))
                addEntryFromXml (*child, manager);
    }

    if (const auto* samplesXml = findChildIgnoringCase (element, "Samples"))
        samples = juce::ValueTree::fromXml (*samplesXml);

    if (const auto* extra = findChildIgnoringCase (element, "ExtraData"))
        readExtraData (extra, manager);

    // Runs only on full reads, after entries, samples and extra data are in place.
    loaded (manager);
}

void Preset::addEntryFromXml (const juce::XmlElement& element, ParameterManager* manager)
{
    // Without a manager, names cannot become indices, so no entry is added.
    if (manager == nullptr)
        return;

    const auto index = manager->getParameterIndex (element.getStringAttribute ("name"));

    // Rows naming a parameter the manager does not know are dropped.
    if (index != -1)
        addEntry (index, element.getStringAttribute ("value"));
}

std::unique_ptr<juce::XmlElement> Preset::createXml (ParameterManager* manager, bool includeName) const
{
    auto xml = std::make_unique<juce::XmlElement> (presetTag);

    // Empty fields are left out; reading them back still gives empty strings, because a missing
    // attribute reads as empty.
    auto setIfNotEmpty = [&xml] (const char* attribute, const juce::String& value)
    {
        if (value.isNotEmpty())
            xml->setAttribute (attribute, value);
    };

    if (includeName)
        setIfNotEmpty ("name", name);

    setIfNotEmpty ("application", application);
    setIfNotEmpty ("category", category);
    setIfNotEmpty ("version", version);
    setIfNotEmpty ("dependency", dependency);
    setIfNotEmpty ("author", info.author);
    setIfNotEmpty ("desc", info.desc);

    // Joined with "|", the colon-free form that splitTags reads back.
    if (! info.tags.isEmpty())
        xml->setAttribute ("tags", info.tags.joinIntoString ("|"));

    // Always written, even when empty, so a later read takes the "Parameters" branch rather than
    // the loose-row form.
    auto* parameters = xml->createNewChildElement ("Parameters");

    if (manager != nullptr)
    {
        for (const auto& entry : entries)
        {
            const auto parameterName = manager->getParameterName (entry.index);

            // Indices the manager has no name for are left out of the document.
            if (parameterName.isEmpty())
                continue;

            auto* param = parameters->createNewChildElement ("param");
            param->setAttribute ("name", parameterName);
            param->setAttribute ("value", entry.value);
        }
    }

    if (samples.isValid())
        if (auto samplesXml = samples.createXml())
            xml->addChildElement (samplesXml.release());

    // Attached only when writeExtraData added at least one child.
    auto extra = std::make_unique<juce::XmlElement> ("ExtraData");
    writeExtraData (extra.get(), manager);

    if (extra->getNumChildElements() > 0)
        xml->addChildElement (extra.release());

    return xml;
}

void Preset::addParameter (const Parameter* parameter)
{
    if (parameter != nullptr)
        addEntry (parameter->getIndex(), parameter->getText());
}

void Preset::addEntry (int index, const juce::String& value)
{
    // Duplicate indices are kept as separate entries; covered gains [index, index + 1), and
    // adjacent indices merge into one range.
    entries.push_back ({ index, value });
    covered.addRange ({ index, index + 1 });
}

void Preset::sortEntries()
{
    // The stable sort keeps entries that compare equal in the order they were added.
    std::stable_sort (entries.begin(), entries.end(), Comparator());
}
