/*
 * Implements the shared part of every skin: loading one description, building widgets through
 * WidgetFactory and registering them by name. Each load is bounded in lengths, widget count,
 * include count and image pixels, and crossing any bound refuses the whole skin. loadDescription
 * must come first, since it resets the per-load counters, the name map and the include cache that
 * createComponent, IncludeScope and findIncludedPanel then fill. Image pixels and cached typefaces
 * are not reset and so carry over from one load to the next.
 */
#include "gui/skin/Skin.h"

#include "framework/core/SafeXml.h"
#include "framework/parameters/ValueParsing.h"
#include "gui/FallbackTypeface.h"
#include "gui/GuiUtilities.h"
#include "gui/skin/AttributeParsers.h"
#include "gui/skin/WidgetFactory.h"

namespace
{
    /** The attributes any widget reads as a position, length or count, alone or as a ";" list. */
    const char* const lengthAttributes[] = { "x", "y", "w", "h", "thumb", "tilesInRow", "left", "right",
                                             "blackKeyShadowOfsX", "blackKeyShadowOfsY", "offset", "height",
                                             "border", "padding", "bkgInset", "imgFrames" };

    /** Whether every length of the element and of the children it reads itself ("Container",
        "font", keys, pictures...) is within the limit; the widgets under "controls" are
        checked as they are built. */
    bool hasBoundedLengths (const juce::ValueTree& element, int limit)
    {
        for (const auto* name : lengthAttributes)
        {
            if (! element.hasProperty (name))
                continue;

            // Each ";" piece is checked by its leading integer, so with the limit 16384 the value
            // "10;20000" fails on its second piece. The cast to int64 keeps std::abs from
            // overflowing on the smallest int.
            for (const auto& piece : juce::StringArray::fromTokens (element.getProperty (name).toString(), ";", {}))
                if (std::abs ((juce::int64) leadingInteger (piece)) > limit)
                    return false;
        }

        // The recursion stops at "controls" because createComponent checks those children again
        // when it builds them.
        for (const auto& child : element)
            if (! child.hasType ("controls") && ! hasBoundedLengths (child, limit))
                return false;

        return true;
    }

    bool fitsScreen (const juce::Rectangle<int>& bounds, int limit)
    {
        return std::abs (bounds.getX()) <= limit && std::abs (bounds.getY()) <= limit
            && bounds.getWidth() <= limit && bounds.getHeight() <= limit;
    }

    juce::String describe (const juce::ValueTree& element)
    {
        const auto name = element.getProperty ("name").toString();
        // An element "Slider" named gain reads as Slider "gain", and an unnamed one reads as its
        // bare type.
        return element.getType().toString() + (name.isNotEmpty() ? " \"" + name + "\"" : juce::String());
    }
}

Skin::Skin (ParameterManager& manager)
    : parameterManager (manager)
{
}

Skin::~Skin() = default;

juce::ValueTree Skin::loadDescription (const juce::String& name)
{
    // Per-load state is cleared before reading, so a failed read still leaves an empty map and
    // fresh counts.
    nameMap.clear();
    refused = false;
    widgetsAsked = 0;
    includesExpanded = 0;
    includedPanels.clear();

    auto tree = readDescription (name);

    if (! tree.isValid())
        return tree;

    readHeader (tree);

    const auto ownVersion = parseGuiVersion (guiVersionText);

    // Any difference refuses the description, whether it is older or newer; the message only tells
    // which side lags.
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
    if (! element.isValid() || refused)
        return nullptr;

    const auto outOfBounds = [this, &element]
    {
        refuse ("Skin element " + describe (element) + " is placed or sized beyond " + juce::String (maxLength) + " pixels.");
        return nullptr;
    };

    // Lengths are checked before the widget is counted or built, so an oversized element never
    // reaches the factory.
    if (! hasBoundedLengths (element, maxLength))
        return outOfBounds();

    ++widgetsAsked;

    // A list makes a row component for every row its height could show, as soon as it is
    // sized; a mixer a column and a display for every parameter it lists.
    if (element.hasType ("ListBox") || element.hasType ("Table"))
        widgetsAsked += juce::jmax (0, (int) element.getProperty ("h")) / listRowHeight;
    else if (element.hasType ("ImgMixer"))
        widgetsAsked += 2 * juce::jmin (maxWidgets, element.getChildWithName ("parameters").getNumChildren());

    // The count is raised before building, so widgets built inside this one's children are counted
    // on top of it.
    if (widgetsAsked > maxWidgets)
    {
        refuse ("Skin has more than " + juce::String (maxWidgets) + " widgets.");
        return nullptr;
    }

    auto component = WidgetFactory::build (element, *this);

    // A refusal while the widget's children were built takes the whole widget with it.
    if (component == nullptr || refused)
        return nullptr;

    // Sizes taken from images are checked here, before the widget reaches a parent.
    if (! fitsScreen (component->getBounds(), maxLength))
        return outOfBounds();

    // An element without a name is registered under the empty string, but only the first such
    // widget.
    const auto name = element.getProperty ("name").toString();
    const auto alreadyEntered = std::any_of (nameMap.begin(), nameMap.end(),
                                             [&component] (const auto& entry) { return entry.second == component.get(); });

    // A component already present under another name is not entered twice, so findComponentByName
    // gives one name per widget.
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

    // A missing resource is never cached, so a font added to the skin later is still found.
    if (! hasResource (name))
        return juce::Font (height);

    // Typefaces are cached in a vector searched linearly, and a cached null still yields the
    // default font of height 14.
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

    return FallbackTypeface::createFor (data.getData(), data.getSize());
}

juce::ValueTree Skin::findIncludedPanel (const juce::String& descriptionName)
{
    // Both found panels and misses are cached for the load, so an unreadable description is parsed
    // only once.
    if (const auto found = includedPanels.find (descriptionName); found != includedPanels.end())
        return found->second;

    const auto xml = SafeXml::parseText (getResourceText (descriptionName));
    const auto panel = xml != nullptr ? findPanelDescription (juce::ValueTree::fromXml (*xml)) : juce::ValueTree();
    includedPanels.emplace (descriptionName, panel);
    return panel;
}

void Skin::refuse (const juce::String& reason)
{
    // Only the first reason is kept, because later refusals usually follow from the first.
    if (! refused)
        errorText = reason;

    refused = true;
    // The widgets registered so far are about to go with the tree that is being dropped.
    nameMap.clear();
}

bool Skin::takeImagePixels (juce::int64 pixels, const juce::String& imageName)
{
    // Comparing against the room left avoids overflowing imagePixels + pixels. With 30,000,000
    // pixels used, a 4,000,000-pixel image exceeds the 3,554,432 left and is refused.
    if (pixels > maxTotalPixels - imagePixels)
    {
        refuse ("Skin images exceed " + juce::String (maxTotalPixels) + " pixels in total at \"" + imageName + "\".");
        return false;
    }

    imagePixels += pixels;
    return true;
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
    // A description that is too deep, cyclic or the root itself is only disallowed; the skin stays
    // usable and the include is skipped.
    allowed = descriptionName != skin.rootDescriptionName
           && ! skin.includesBeingBuilt.contains (descriptionName)
           && skin.includesBeingBuilt.size() < maxIncludeDepth;

    // Only allowed expansions count, so the 129th allowed include in a load refuses the whole
    // skin.
    if (allowed && ++skin.includesExpanded > maxIncludes)
    {
        skin.refuse ("Skin has more than " + juce::String (maxIncludes) + " includes.");
        allowed = false;
    }

    if (allowed)
        skin.includesBeingBuilt.add (descriptionName);
}

Skin::IncludeScope::~IncludeScope()
{
    // Removing the last name assumes scopes nest as stack objects, each ending before its
    // enclosing scope.
    if (allowed)
        skin.includesBeingBuilt.remove (skin.includesBeingBuilt.size() - 1);
}

juce::ValueTree findPanelDescription (const juce::ValueTree& root)
{
    return root.getChildWithName ("Panel");
}
