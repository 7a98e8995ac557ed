/*
 * Maps a GUI-description element's tag to a function that builds the widget for it. The table
 * pairs each tag with one builder. Skin widgets are built from both the element and the Skin.
 * Standard JUCE widgets go through an adapter that ignores the Skin, so both kinds share one
 * function-pointer type. build and isKnownTag both use the same lookup, so a tag is known exactly
 * when build can make something for it.
 */
#include "gui/skin/WidgetFactory.h"

#include "gui/skin/Include.h"
#include "gui/skin/Panel.h"
#include "gui/skin/StandardWidgets.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKeyboard.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgMixer.h"
#include "gui/widgets/ImgPictureDisplay.h"
#include "gui/widgets/ImgSlider.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "gui/widgets/RoomVisualizer.h"
#include "gui/widgets/TextDisplay.h"

namespace WidgetFactory
{
namespace
{
    using Builder = std::unique_ptr<juce::Component> (*) (const juce::ValueTree&, Skin&);

    // Adding a skin widget to the table only needs a constructor taking (const juce::ValueTree&,
    // Skin&); the result is moved out as a plain Component.
    template <typename Widget>
    std::unique_ptr<juce::Component> make (const juce::ValueTree& element, Skin& skin)
    {
        return std::make_unique<Widget> (element, skin);
    }

    // The creator is a template argument, so each instantiation is a separate function whose
    // address matches Builder, which a capturing lambda could not.
    template <std::unique_ptr<juce::Component> (*create) (const juce::ValueTree&)>
    std::unique_ptr<juce::Component> standard (const juce::ValueTree& element, Skin&)
    {
        return create (element);
    }

    // Tags are compared as exact strings, letter case counting. The scan stops at the first match,
    // so if a tag were listed twice only its earlier entry would ever be used.
    const std::pair<const char*, Builder> builders[] = {
        { "Panel",             make<Panel> },
        { "EnumDisplay",       make<EnumDisplay> },
        { "ImgAnim",           make<ImgAnim> },
        { "ImgButton",         make<ImgButton> },
        { "ImgKeyboard",       make<ImgKeyboard> },
        { "ImgKnob",           make<ImgKnob> },
        { "ImgMixer",          make<ImgMixer> },
        { "ImgPictureDisplay", make<ImgPictureDisplay> },
        { "ImgSwitch",         make<ImgSwitch> },
        { "ImgSlider",         make<ImgSlider> },
        { "NumericDisplay",    make<NumericDisplay> },
        { "PresetNameDisplay", make<PresetNameDisplay> },
        { "TextDisplay",       make<TextDisplay> },
        { "Include",           make<Include> },
        { "RoomVisualizer",    make<RoomVisualizer> },
        { "CheckBox",          standard<StandardWidgets::createCheckBox> },
        { "ColourEditor",      standard<StandardWidgets::createColourEditor> },
        { "ComboBox",          standard<StandardWidgets::createComboBox> },
        { "Label",             standard<StandardWidgets::createLabel> },
        { "ListBox",           standard<StandardWidgets::createListBox> },
        { "Table",             standard<StandardWidgets::createTable> },
        { "TextButton",        standard<StandardWidgets::createTextButton> },
        { "TextEditor",        standard<StandardWidgets::createTextEditor> },
        { "TreeView",          standard<StandardWidgets::createTreeView> },
    };

    Builder findBuilder (const juce::String& tag)
    {
        // A linear scan over a couple of dozen entries, done once per element.
        for (const auto& [name, builder] : builders)
            if (tag == name)
                return builder;

        return nullptr;
    }
}

std::unique_ptr<juce::Component> build (const juce::ValueTree& element, Skin& skin)
{
    const auto builder = findBuilder (element.getType().toString());
    // An unknown tag gives null rather than failing, so the caller decides whether to skip the
    // element or refuse the skin.
    return builder != nullptr ? builder (element, skin) : nullptr;
}

bool isKnownTag (const juce::String& tag)
{
    // Shares findBuilder with build, so the two can never disagree about which tags exist.
    return findBuilder (tag) != nullptr;
}
}
