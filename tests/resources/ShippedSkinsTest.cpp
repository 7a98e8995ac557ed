// The skins the build draws and installs, held to what the product's editor expects of them.

#include "framework/content/FactoryPackageKey.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
#include "framework/parameters/Preset.h"
#include "framework/parameters/StringParameter.h"
#include "gui/skin/Include.h"
#include "gui/skin/PackageSkin.h"
#include "gui/skin/Panel.h"
#include "gui/widgets/EnumDisplay.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/NumericDisplay.h"
#include "gui/widgets/PlaceholderWidget.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "gui/widgets/TextDisplay.h"
#include "tests/framework/parameters/ParameterManagerFixtures.h"
#include "tests/gui/DesktopMouse.h"
#include "tests/gui/GuiTestSupport.h"

#include <VornaxelBinaryData.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
    constexpr int baseWidth = 1180;

    juce::File skinsFolder()        { return juce::File (VORNAXEL_SKIN_DIR); }
    juce::File referenceFolder()    { return juce::File (VORNAXEL_TEST_SOURCE_DIR).getChildFile ("tests/resources/skins"); }

    /** Every size of the default skin the build made, smallest first. */
    juce::Array<juce::File> shippedSkins()
    {
        auto files = skinsFolder().getChildFile ("Default").findChildFiles (juce::File::findFiles, false, "*.orvskin");
        std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b)
        {
            return a.getFileNameWithoutExtension().getIntValue() < b.getFileNameWithoutExtension().getIntValue();
        });
        return files;
    }

    /** The product's parameters at the values of its default state. */
    std::unique_ptr<testing_support::LockingParameterManager> defaultStateManager()
    {
        auto manager = testing_support::makeProductManager();
        const auto state = SafeXml::parseBytes (VornaxelBinaryData::DefaultState_xml, (size_t) VornaxelBinaryData::DefaultState_xmlSize);
        const auto* parameters = state != nullptr ? state->getChildByName ("ParametersState") : nullptr;
        const auto* presetXml = parameters != nullptr ? parameters->getChildByName ("Preset") : nullptr;

        Preset preset;
        EXPECT_TRUE (presetXml != nullptr && preset.readFromXml (presetXml, manager.get(), false));
        manager->applyPreset (preset, { juce::Range<int> (0, manager->getNumParameters()) }, false);
        return manager;
    }

    /** One shipped skin, loaded and built as the editor's skin loader does. */
    struct LoadedSkin
    {
        explicit LoadedSkin (const juce::File& file)
            : manager (defaultStateManager()),
              skin (std::make_unique<PackageSkin> (*manager, file, getFactoryPackageKey()))
        {
            const auto description = skin->loadDescription ({});
            root = skin->createComponent (findPanelDescription (description));
        }

        template <typename Widget>
        Widget* find (const juce::String& name) const
        {
            return dynamic_cast<Widget*> (skin->findComponentByName (name));
        }

        std::unique_ptr<testing_support::LockingParameterManager> manager;
        std::unique_ptr<PackageSkin> skin;
        std::unique_ptr<juce::Component> root;
    };

    void forEachDescendant (juce::Component& parent, const std::function<void (juce::Component&)>& visit)
    {
        for (auto* child : parent.getChildren())
        {
            visit (*child);
            forEachDescendant (*child, visit);
        }
    }

    /** The widgets bound to each parameter, by parameter index. */
    std::map<int, juce::Array<juce::Component*>> boundWidgets (juce::Component& root)
    {
        std::map<int, juce::Array<juce::Component*>> result;

        forEachDescendant (root, [&] (juce::Component& c)
        {
            if (auto* controller = dynamic_cast<ParameterController*> (&c))
                for (auto* parameter : controller->getParameters())
                    result[parameter->getIndex()].add (&c);
        });

        return result;
    }

    bool isControl (juce::Component* c)
    {
        // Readouts show a value; everything else that binds a parameter can change it.
        return dynamic_cast<TextDisplay*> (c) == nullptr || dynamic_cast<PresetNameDisplay*> (c) != nullptr;
    }

    /** Whether the widget's class suits the parameter's kind. */
    bool fitsKind (juce::Component* c, Parameter* p)
    {
        if (dynamic_cast<StringParameter*> (p) != nullptr)
            return dynamic_cast<PresetNameDisplay*> (c) != nullptr;
        if (dynamic_cast<BoolParameter*> (p) != nullptr)
            return dynamic_cast<ImgButton*> (c) != nullptr;
        if (dynamic_cast<EnumParameter*> (p) != nullptr)
            return dynamic_cast<ImgSwitch*> (c) != nullptr || dynamic_cast<EnumDisplay*> (c) != nullptr;
        if (dynamic_cast<FloatParameter*> (p) != nullptr)
            return dynamic_cast<ImgKnob*> (c) != nullptr || dynamic_cast<NumericDisplay*> (c) != nullptr;
        return false;
    }

    juce::Image renderAtDefaultState (LoadedSkin& loaded)
    {
        // As the editor does for "Sync Mode": the note-value panel shows while synced to the host.
        const auto synced = loaded.manager->getParameterByName ("Sync Mode")->getIntValue() == 1;
        loaded.find<Panel> ("DelayTimeKnobsPanel")->setVisible (! synced);
        loaded.find<Panel> ("DelayDurationKnobsPanel")->setVisible (synced);
        return gui_test::render (*loaded.root);
    }
}

TEST (ShippedSkins, BothSizesOfTheDefaultSkinAreBuilt)
{
    const auto skins = shippedSkins();
    ASSERT_EQ (skins.size(), 2) << skinsFolder().getFullPathName();
    EXPECT_EQ (skins[0].getFileName(), "1180.orvskin");
    EXPECT_EQ (skins[1].getFileName(), "1475.orvskin");

    // Nothing lies directly in the skins folder: a state's skin of theme "." and name "1180"
    // must reach the Default theme's file through the editor's fallback, never another skin.
    EXPECT_TRUE (skinsFolder().findChildFiles (juce::File::findFiles, false, "*.orvskin").isEmpty());
}

TEST (ShippedSkins, EverySkinKeepsTheEditorsContract)
{
    for (const auto& file : shippedSkins())
    {
        SCOPED_TRACE (file.getFullPathName());
        LoadedSkin loaded (file);
        auto* root = dynamic_cast<Panel*> (loaded.root.get());
        ASSERT_NE (root, nullptr) << loaded.skin->getErrorText();

        // Far inside what a skin may use, so that a hostile skin is refused long before.
        EXPECT_LT (loaded.skin->getImagePixels() * 8, Skin::maxTotalPixels);
        EXPECT_LT (loaded.skin->getWidgetCount() * 8, Skin::maxWidgets);
        EXPECT_LE (loaded.skin->getIncludeCount() * 8, Skin::maxIncludes);

        // The name is the width; the height leaves room for the preset browser on a 1080-line screen.
        const auto width = file.getFileNameWithoutExtension().getIntValue();
        const auto scale = (double) width / baseWidth;
        EXPECT_EQ (root->getWidth(), width);
        EXPECT_NEAR (root->getHeight() / scale, 470.0, 15.0);
        EXPECT_LE (2 * root->getHeight() + 10, juce::roundToInt (1080 * scale));

        // The widgets the editors look up by name, of the class they take them as.
        const std::pair<const char*, std::function<bool (juce::Component*)>> named[] = {
            { "Settings",                [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
            { "PresetName",              [] (auto* c) { return dynamic_cast<PresetNameDisplay*> (c) != nullptr; } },
            { "PresetPrevious",          [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
            { "PresetNext",              [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
            { "PresetSave",              [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
            { "LeftVUMeter",             [] (auto* c) { return dynamic_cast<ImgAnim*> (c) != nullptr; } },
            { "RightVUMeter",            [] (auto* c) { return dynamic_cast<ImgAnim*> (c) != nullptr; } },
            { "DelayModelDisplay",       [] (auto* c) { return dynamic_cast<PresetNameDisplay*> (c) != nullptr; } },
            { "DelayTimeKnobsPanel",     [] (auto* c) { return dynamic_cast<Panel*> (c) != nullptr; } },
            { "DelayDurationKnobsPanel", [] (auto* c) { return dynamic_cast<Panel*> (c) != nullptr; } },
            { "MixPadlock",              [] (auto* c) { return dynamic_cast<ImgButton*> (c) != nullptr; } },
        };

        for (const auto& [name, hasClass] : named)
            EXPECT_TRUE (hasClass (loaded.skin->findComponentByName (name))) << name;

        for (const auto* meter : { "LeftVUMeter", "RightVUMeter" })
        {
            if (auto* anim = loaded.find<ImgAnim> (meter))
            {
                EXPECT_GE (anim->getNumFrames(), 64) << meter;
            }
        }

        // The delay-model browser opens inside the editor, half a display height below the display.
        if (auto* display = loaded.find<PresetNameDisplay> ("DelayModelDisplay"))
        {
            EXPECT_EQ (display->getParentComponent(), root);
            const juce::Rectangle<int> browser (display->getX(), display->getBottom() + display->getHeight() / 2,
                                                (int) (725 * scale), (int) (210 * scale));
            EXPECT_TRUE (root->getLocalBounds().contains (browser)) << browser.toString();
        }

        auto* timePanel = loaded.find<Panel> ("DelayTimeKnobsPanel");
        auto* durationPanel = loaded.find<Panel> ("DelayDurationKnobsPanel");

        if (timePanel != nullptr && durationPanel != nullptr)
        {
            EXPECT_EQ (timePanel->getBounds(), durationPanel->getBounds());
            EXPECT_EQ (timePanel->getParentComponent(), root);
            EXPECT_EQ (durationPanel->getParentComponent(), root);
        }

        // Every widget is built, and none that binds a parameter hides in an include.
        juce::StringArray placeholders;
        forEachDescendant (*root, [&] (juce::Component& c)
        {
            if (dynamic_cast<PlaceholderWidget*> (&c) != nullptr)
                placeholders.add (c.getName());

            if (auto* include = dynamic_cast<Include*> (&c))
                forEachDescendant (*include, [&] (juce::Component& inner)
                {
                    auto* controller = dynamic_cast<ParameterController*> (&inner);
                    EXPECT_TRUE (controller == nullptr || controller->getParameters().isEmpty()) << inner.getName();
                });
        });
        EXPECT_TRUE (placeholders.isEmpty()) << placeholders.joinIntoString (", ");

        // Every main parameter has a control that suits its kind.
        const auto bound = boundWidgets (*root);
        const auto& main = loaded.manager->getGroup (0);
        ASSERT_EQ (main.name, "Main Parameters");

        for (int index = main.range.getStart(); index < main.range.getEnd(); ++index)
        {
            auto* parameter = loaded.manager->getParameter (index);
            const auto found = bound.find (index);
            const auto controls = found != bound.end() ? found->second : juce::Array<juce::Component*>();
            EXPECT_TRUE (std::any_of (controls.begin(), controls.end(), isControl)) << parameter->getName();

            for (auto* control : controls)
            {
                if (isControl (control))
                {
                    EXPECT_TRUE (fitsKind (control, parameter)) << parameter->getName() << " on " << control->getName();
                }
            }
        }

        // The product's own buttons: tap and model steps are momentary, sync toggles.
        const auto buttonFor = [&] (const char* name) -> ImgButton*
        {
            const auto found = bound.find (loaded.manager->getParameterByName (name)->getIndex());
            return found != bound.end() ? dynamic_cast<ImgButton*> (found->second.getFirst()) : nullptr;
        };

        for (const auto* momentary : { "Tempo Tap", "Delay Model Next", "Delay Model Prev" })
        {
            auto* button = buttonFor (momentary);
            ASSERT_NE (button, nullptr) << momentary;
            EXPECT_FALSE (button->getClickingTogglesState()) << momentary;
        }

        auto* sync = buttonFor ("Sync");
        ASSERT_NE (sync, nullptr);
        EXPECT_TRUE (sync->getClickingTogglesState());
    }
}

TEST (ShippedSkins, ASegmentedSwitchTakesTheValueOfTheSegmentClicked)
{
    for (const auto& file : shippedSkins())
    {
        SCOPED_TRACE (file.getFileName());
        LoadedSkin loaded (file);
        ASSERT_NE (loaded.root, nullptr);
        renderAtDefaultState (loaded);
        gui_test::DesktopMouse mouse (*loaded.root);
        int switches = 0;

        forEachDescendant (*loaded.root, [&] (juce::Component& c)
        {
            auto* segments = dynamic_cast<ImgSwitch*> (&c);

            if (segments == nullptr || ! segments->isShowing() || segments->getParameter() == nullptr)
                return;

            ++switches;
            const auto cells = segments->getNumFrames();

            // Backwards, so that every click changes the value.
            for (int cell = cells - 1; cell >= 0; --cell)
            {
                const auto cellWidth = (float) segments->getWidth() / (float) cells;
                mouse.click (mouse.at (*segments, { cellWidth * ((float) cell + 0.5f), segments->getHeight() * 0.5f }));
                EXPECT_EQ (segments->getParameter()->getIntValue(), cell) << c.getName();
            }
        });

        EXPECT_EQ (switches, 6);
    }
}

TEST (ShippedSkins, TheSizesShareOneLayout)
{
    const auto skins = shippedSkins();
    ASSERT_GE (skins.size(), 2);
    LoadedSkin base (skins[0]);
    ASSERT_NE (base.root, nullptr);

    for (int i = 1; i < skins.size(); ++i)
    {
        SCOPED_TRACE (skins[i].getFileName());
        LoadedSkin larger (skins[i]);
        ASSERT_NE (larger.root, nullptr);
        const auto scale = (float) larger.root->getWidth() / (float) base.root->getWidth();

        std::map<juce::String, juce::Rectangle<int>> baseBounds;
        forEachDescendant (*base.root, [&] (juce::Component& c) { if (c.getName().isNotEmpty()) baseBounds[c.getName()] = c.getBounds(); });

        int compared = 0;
        forEachDescendant (*larger.root, [&] (juce::Component& c)
        {
            if (c.getName().isEmpty())
                return;

            const auto found = baseBounds.find (c.getName());
            ASSERT_NE (found, baseBounds.end()) << c.getName();
            const auto expected = found->second.toFloat() * scale;
            const auto actual = c.getBounds().toFloat();
            EXPECT_NEAR (actual.getX(), expected.getX(), 1.0f) << c.getName();
            EXPECT_NEAR (actual.getY(), expected.getY(), 1.0f) << c.getName();
            EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0f) << c.getName();
            EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0f) << c.getName();
            ++compared;
        });

        EXPECT_EQ (compared, (int) baseBounds.size());
    }
}

TEST (ShippedSkins, EachSizeLooksAsItsReferencePicture)
{
    for (const auto& file : shippedSkins())
    {
        SCOPED_TRACE (file.getFullPathName());
        LoadedSkin loaded (file);
        ASSERT_NE (loaded.root, nullptr);
        const auto image = renderAtDefaultState (loaded);

        const auto pictureName = "Default-" + file.getFileNameWithoutExtension() + ".png";
        const auto reference = juce::ImageFileFormat::loadFrom (referenceFolder().getChildFile (pictureName));

        // The render is written beside the build for a look, never over the reference.
        const auto actualFile = skinsFolder().getSiblingFile ("skin-renders").getChildFile (pictureName);
        gui_test::writePng (image, actualFile);

        ASSERT_TRUE (reference.isValid()) << pictureName;
        ASSERT_EQ (reference.getBounds(), image.getBounds());

        // Text and curves may round differently by a step or two; a moved, missing or recoloured
        // widget, even a small icon, changes more pixels than this allows.
        int differing = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! gui_test::near (image.getPixelAt (x, y), reference.getPixelAt (x, y), 24))
                    ++differing;

        EXPECT_LE (differing, image.getWidth() * image.getHeight() / 20000)
            << differing << " pixels differ; the render is at " << actualFile.getFullPathName();
    }
}
