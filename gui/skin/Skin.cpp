#include "gui/skin/Skin.h"

#include "gui/GuiUtilities.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/WidgetFactory.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
    // JUCE hands font bytes straight to FreeType and crashes when FreeType cannot open them,
    // so a damaged font in a skin is tried here first.
    bool isReadableFont (const juce::MemoryBlock& data)
    {
        FT_Library library = nullptr;

        if (data.isEmpty() || FT_Init_FreeType (&library) != 0)
            return false;

        FT_Face face = nullptr;
        const auto opened = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data.getData()),
                                                (FT_Long) data.getSize(), 0, &face) == 0;
        if (opened)
            FT_Done_Face (face);

        FT_Done_FreeType (library);
        return opened;
    }
}

Skin::Skin (ParameterManager& manager)
    : parameterManager (manager)
{
}

Skin::~Skin() = default;

juce::ValueTree Skin::loadDescription (const juce::String& name)
{
    nameMap.clear();

    auto tree = readDescription (name);

    if (! tree.isValid())
        return tree;

    readHeader (tree);

    const auto ownVersion = parseGuiVersion (guiVersionText);

    if (descriptionVersion != ownVersion)
    {
        errorText = juce::String ("Skin is not compatible. ")
                  + (descriptionVersion < ownVersion ? "Skin is older than current code." : "Current code is older than skin.");
        return {};
    }

    return tree;
}

void Skin::readHeader (const juce::ValueTree& root)
{
    descriptionId = juce::Uuid (parseUuidText (root.getProperty ("id").toString()).data());
    descriptionVersion = parseDescriptionVersion (root.getProperty ("gui_ver").toString());
    application = root.getProperty ("application").toString();
}

std::unique_ptr<juce::Component> Skin::createComponent (const juce::ValueTree& element)
{
    if (! element.isValid())
        return nullptr;

    auto component = WidgetFactory::build (element, *this);

    if (component == nullptr)
        return nullptr;

    const auto name = element.getProperty ("name").toString();
    const auto alreadyEntered = std::any_of (nameMap.begin(), nameMap.end(),
                                             [&component] (const auto& entry) { return entry.second == component.get(); });

    if (nameMap.count (name) == 0 && ! alreadyEntered)
    {
        nameMap.emplace (name, component.get());
        component->setComponentID (name);
    }

    componentCreated (component.get());
    return component;
}

juce::Font Skin::getTypeface (const juce::String& name)
{
    constexpr float height = 14.0f;

    if (! hasResource (name))
        return juce::Font (height);

    for (const auto& [cachedName, typeface] : typefaces)
        if (cachedName == name)
            return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);

    const auto typeface = makeTypeface (name);
    typefaces.emplace_back (name, typeface);
    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : juce::Font (height);
}

juce::Typeface::Ptr Skin::makeTypeface (const juce::String& name)
{
    juce::MemoryBlock data;
    readResource (name, data);

    return isReadableFont (data) ? juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()) : nullptr;
}

juce::Component* Skin::findComponentByName (const juce::String& name) const
{
    const auto found = nameMap.find (name);
    return found != nameMap.end() ? found->second : nullptr;
}

//==============================================================================
Skin::IncludeScope::IncludeScope (Skin& owner, const juce::String& descriptionName)
    : skin (owner)
{
    allowed = descriptionName != skin.rootDescriptionName
           && ! skin.includesBeingBuilt.contains (descriptionName)
           && skin.includesBeingBuilt.size() < maxIncludeDepth;

    if (allowed)
        skin.includesBeingBuilt.add (descriptionName);
}

Skin::IncludeScope::~IncludeScope()
{
    if (allowed)
        skin.includesBeingBuilt.remove (skin.includesBeingBuilt.size() - 1);
}

juce::ValueTree findPanelDescription (const juce::ValueTree& root)
{
    return root.getChildWithName ("Panel");
}
