#include "editor/BasePluginEditor.h"

#include "framework/core/BasePlugin.h"
#include "framework/core/SafeXml.h"

namespace
{
constexpr int defaultWidth = 600;
constexpr int defaultHeight = 400;

const juce::Identifier systemScaleAttribute ("systemScale");
const juce::String skinTag ("Skin");
const juce::String presetTag ("Preset");
const juce::Identifier themeAttribute ("theme");
const juce::Identifier nameAttribute ("name");

const juce::XmlElement* findFirstChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}
} // namespace

BasePluginEditor::BasePluginEditor (BasePlugin& pluginToUse)
    : FrontWindow (static_cast<juce::Component&> (*this)),
      ScaledGui (1.0f),
      plugin (pluginToUse)
{
    setOpaque (true);
    setSize (defaultWidth, defaultHeight);
    pendingStateNotification.setCallback ([this] { applyPendingState(); });
}

BasePluginEditor::~BasePluginEditor()
{
    // Every open pop-up is reported (and its owner lets go of it) while the editor is whole.
    closeAll();
    stopTimer();
    pendingStateNotification.cancelPendingUpdate();
}

void BasePluginEditor::notifyHostOfStateChange()
{
    if (hostNotification && ! plugin.getHostEnvironment().isAbletonLive())
        hostNotification (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

//==============================================================================
void BasePluginEditor::initialiseSkins()
{
    // No skins are installed yet: there is nothing to find or load.
}

void BasePluginEditor::startSkinLoad (bool inBackground)
{
    juce::ignoreUnused (inBackground);
}

void BasePluginEditor::requestSkin (const juce::String& theme, const juce::String& name)
{
    const juce::ScopedLock sl (skinLock);
    requestedSkin.set (theme, name);
}

//==============================================================================
bool BasePluginEditor::isStateElement (const juce::XmlElement* element)
{
    return element != nullptr && element->getTagName().equalsIgnoreCase (stateTagName);
}

std::unique_ptr<juce::XmlElement> BasePluginEditor::createStateXml (bool forUserDefaultState)
{
    juce::ignoreUnused (forUserDefaultState);

    auto element = std::make_unique<juce::XmlElement> (stateTagName);
    element->setAttribute (systemScaleAttribute, (double) systemScale.load());

    const auto [theme, name] = requestedSkin.get();
    auto* skin = element->createNewChildElement (skinTag);
    skin->setAttribute (themeAttribute, theme);
    skin->setAttribute (nameAttribute, name);

    if (auto parameters = plugin.createFlaggedParametersXml (BasePlugin::editorContentType))
        element->addChildElement (parameters.release());

    return element;
}

void BasePluginEditor::restoreStateXml (const juce::XmlElement* element)
{
    if (! isStateElement (element))
        return;

    const auto scale = SafeXml::getFiniteAttribute (*element, systemScaleAttribute, 1.0, minSystemScale, maxSystemScale);
    systemScale.store ((float) scale);

    if (const auto* skin = findFirstChildIgnoringCase (*element, skinTag))
        requestSkin (skin->getStringAttribute (themeAttribute), skin->getStringAttribute (nameAttribute));

    // Parameters are safe to write from any thread.
    plugin.applyPresetXml (findFirstChildIgnoringCase (*element, presetTag), BasePlugin::editorContentType);

    auto copy = std::make_unique<juce::XmlElement> (*element);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        applyRestoredState (*copy);
        return;
    }

    {
        const juce::ScopedLock sl (pendingStateLock);
        pendingState = std::move (copy);
    }

    pendingStateNotification.triggerUpdate();
}

void BasePluginEditor::applyPendingState()
{
    std::unique_ptr<juce::XmlElement> element;

    {
        const juce::ScopedLock sl (pendingStateLock);
        element = std::move (pendingState);
    }

    if (element != nullptr)
        applyRestoredState (*element);
}

void BasePluginEditor::applyRestoredState (const juce::XmlElement& element)
{
    juce::ignoreUnused (element);
    applyScaleTransform();
    // The skin asked for is built at the next first attach of a host window; browsers' view
    // states arrive with the browsers.
}

void BasePluginEditor::applyScaleTransform()
{
    // An AAX host sizes its window from the editor's own size.
    if (plugin.getHostEnvironment().isAAX())
        return;

    const auto scale = systemScale.load();
    setTransform (juce::AffineTransform::scale (1.0f / scale));
}

//==============================================================================
juce::Component* BasePluginEditor::showPopupAt (std::unique_ptr<juce::Component> popup, juce::Component* anchor,
                                                int popupJustification, int anchorJustification, juce::Point<int> offset)
{
    auto* shown = popups.add (std::move (popup));
    showAt (this, shown, anchor, popupJustification, anchorJustification, offset);
    return shown;
}

juce::Component* BasePluginEditor::showPopupCentred (std::unique_ptr<juce::Component> popup)
{
    auto* shown = popups.add (std::move (popup));
    showCentred (this, shown);
    return shown;
}

void BasePluginEditor::frontWindowClosed (juce::Component* closed, juce::Component*)
{
    popups.retire (closed);
}

//==============================================================================
void BasePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.setFont (18.0f);
    g.drawText (plugin.getName(), getLocalBounds(), juce::Justification::centred);
}
