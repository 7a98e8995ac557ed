// The skins the build draws and installs, held to what the product's editor expects of them.

#include "framework/content/FactoryPackageKey.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/FloatParameter.h"
#include "framework/parameters/IntParameter.h"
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
#include "gui/widgets/PresetNameDisplay.h"
#include "gui/widgets/TextDisplay.h"
#include "tests/effect/VornaxelProductRig.h"
#include "tests/gui/DesktopMouse.h"
#include "tests/gui/GuiTestSupport.h"
#include "tools/skin/SkinMaker.h"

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

    /** One shipped skin, loaded and built as the editor's skin loader does, over the product's
        own parameters at their default state, so that curved parameters show where the editor
        shows them. */
    struct LoadedSkin
    {
        explicit LoadedSkin (const juce::File& file)
            : skin (std::make_unique<PackageSkin> (manager(), file, getFactoryPackageKey()))
        {
            const auto description = skin->loadDescription ({});
            root = skin->createComponent (findPanelDescription (description));
        }

        template <typename Widget>
        Widget* find (const juce::String& name) const
        {
            return dynamic_cast<Widget*> (skin->findComponentByName (name));
        }

        [[nodiscard]] ParameterManager& manager() const { return rig.product().getParameterManager(); }

        vornaxel_product_test::ProductRig rig;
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
        const auto synced = loaded.manager().getParameterByName ("Sync Mode")->getIntValue() == 1;
        loaded.find<Panel> ("DelayTimeKnobsPanel")->setVisible (! synced);
        loaded.find<Panel> ("DelayDurationKnobsPanel")->setVisible (synced);
        return gui_test::render (*loaded.root);
    }

    /** WCAG relative luminance. */
    double luminance (juce::Colour c)
    {
        const auto linear = [] (juce::uint8 channel)
        {
            const auto v = channel / 255.0;
            return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
        };

        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    }

    double contrast (juce::Colour a, juce::Colour b)
    {
        const auto la = luminance (a), lb = luminance (b);
        return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
    }

    struct TextReading
    {
        double contrast = 1.0;   // of the text's strongest pixel against what is behind it
        int inkHeight = 0;       // rows from the first to the last that the text covers at least half
    };

    /** Reads a text from the pixels of an area that holds nothing else. What lies behind each
        row is its most common colour, so flat fills and vertical gradients both read right. */
    TextReading readText (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());
        std::vector<juce::Colour> behind;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            std::map<juce::uint32, int> counts;

            for (int x = area.getX(); x < area.getRight(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];

            const auto most = std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; });
            behind.push_back (juce::Colour (most->first));
        }

        TextReading reading;
        juce::Colour ink, inkBehind;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = contrast (image.getPixelAt (x, y), behind[(size_t) (y - area.getY())]); c > reading.contrast)
                {
                    reading.contrast = c;
                    ink = image.getPixelAt (x, y);
                    inkBehind = behind[(size_t) (y - area.getY())];
                }

        // Half covered: at least half way from the background to the ink on the luminance scale.
        const auto halfway = 0.5 * (luminance (ink) + luminance (inkBehind));
        const auto inkIsLighter = luminance (ink) > luminance (inkBehind);
        int first = -1, last = -1;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (reading.contrast > 1.0 && (luminance (image.getPixelAt (x, y)) > halfway) == inkIsLighter
                    && ! gui_test::near (image.getPixelAt (x, y), behind[(size_t) (y - area.getY())], 0))
                {
                    first = first < 0 ? y : first;
                    last = y;
                }

        reading.inkHeight = first < 0 ? 0 : last - first + 1;
        return reading;
    }

    /** Whether the component and every parent up to the root are visible. */
    bool shows (juce::Component& c, juce::Component& root)
    {
        for (auto* p = &c; p != &root; p = p->getParentComponent())
            if (p == nullptr || ! p->isVisible())
                return false;

        return true;
    }

    std::unique_ptr<juce::XmlElement> productLayout (double scale)
    {
        const auto layout = SafeXml::readFile (juce::File (VORNAXEL_TEST_SOURCE_DIR).getChildFile ("resources/skins/Default.layout.xml"));
        return layout != nullptr ? SkinMaker::scaleLayout (*layout, scale) : nullptr;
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

        // No widget that binds a parameter hides in an include.
        forEachDescendant (*root, [&] (juce::Component& c)
        {
            if (auto* include = dynamic_cast<Include*> (&c))
                forEachDescendant (*include, [&] (juce::Component& inner)
                {
                    auto* controller = dynamic_cast<ParameterController*> (&inner);
                    EXPECT_TRUE (controller == nullptr || controller->getParameters().isEmpty()) << inner.getName();
                });
        });

        // Every main parameter has a control that suits its kind.
        const auto bound = boundWidgets (*root);
        const auto& main = loaded.manager().getGroup (0);
        ASSERT_EQ (main.name, "Main Parameters");

        for (int index = main.range.getStart(); index < main.range.getEnd(); ++index)
        {
            auto* parameter = loaded.manager().getParameter (index);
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
            const auto found = bound.find (loaded.manager().getParameterByName (name)->getIndex());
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

TEST (ShippedSkins, EveryTextStandsOutFromWhatIsBehindIt)
{
    for (const auto& file : shippedSkins())
    {
        SCOPED_TRACE (file.getFileName());
        LoadedSkin loaded (file);
        ASSERT_NE (loaded.root, nullptr);
        const auto scale = (double) loaded.root->getWidth() / baseWidth;
        const auto layout = productLayout (scale);
        ASSERT_NE (layout, nullptr);
        const auto* images = layout->getChildByName ("Images");
        ASSERT_NE (images, nullptr);

        const auto expectReadable = [&] (const juce::Image& image, juce::Rectangle<int> area, const juce::String& text, bool isCaption)
        {
            const auto reading = readText (image, area);
            EXPECT_GE (reading.contrast, 4.5) << text.quoted() << " at " << area.toString();

            // Captions in capitals are at least 8 pixels tall at the base size.
            if (isCaption && scale == 1.0 && text.containsAnyOf ("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            {
                EXPECT_GE (reading.inkHeight, 8) << text.quoted() << " at " << area.toString();
            }
        };

        // The texts drawn on the backgrounds, each where its panel shows it: the time panel at
        // the default state, the note-value panel while synced.
        std::map<juce::String, juce::Component*> panelOf;
        const auto* description = layout->getChildByName ("Description");
        ASSERT_NE (description, nullptr);
        const std::function<void (const juce::XmlElement&)> findPanels = [&] (const juce::XmlElement& e)
        {
            if (e.hasTagName ("Panel"))
                panelOf[e.getStringAttribute ("background")] = e.getStringAttribute ("name") == "Main" ? loaded.root.get()
                                                                                                       : loaded.skin->findComponentByName (e.getStringAttribute ("name"));
            for (const auto* child : e.getChildIterator())
                findPanels (*child);
        };
        findPanels (*description);

        int captions = 0;

        for (const auto synced : { false, true })
        {
            loaded.find<Panel> ("DelayTimeKnobsPanel")->setVisible (! synced);
            loaded.find<Panel> ("DelayDurationKnobsPanel")->setVisible (synced);
            const auto image = gui_test::render (*loaded.root);

            for (const auto* background : images->getChildWithTagNameIterator ("Background"))
            {
                auto* panel = panelOf[background->getStringAttribute ("resource")];
                ASSERT_NE (panel, nullptr) << background->getStringAttribute ("resource");

                // The root's own texts are read once.
                if (panel == loaded.root.get() ? synced : ! panel->isVisible())
                    continue;

                const auto origin = loaded.root->getLocalPoint (panel, juce::Point<int>());

                for (const auto* child : background->getChildIterator())
                {
                    if (child->hasTagName ("Caption"))
                    {
                        const juce::Rectangle<int> area (child->getIntAttribute ("x"), child->getIntAttribute ("y"),
                                                         child->getIntAttribute ("w"), child->getIntAttribute ("h"));
                        expectReadable (image, area + origin, child->getStringAttribute ("text"), true);
                        ++captions;
                    }
                    else if (child->hasTagName ("MeterScale"))
                    {
                        for (const auto& mark : SkinMaker::meterScaleMarks (*child))
                            expectReadable (image, mark.textArea + origin, mark.text, false);
                    }
                }
            }

            // The readouts, as the default state fills them.
            forEachDescendant (*loaded.root, [&] (juce::Component& c)
            {
                if (auto* display = dynamic_cast<TextDisplay*> (&c); display != nullptr && shows (c, *loaded.root) && display->getText().isNotEmpty())
                    expectReadable (image, loaded.root->getLocalArea (&c, c.getLocalBounds()), display->getText(), false);
            });
        }

        EXPECT_GE (captions, 30);

        // The buttons' captions and the switches' labels in every frame of their strips.
        for (const auto* strip : images->getChildIterator())
        {
            const auto isButton = strip->hasTagName ("Button") && strip->hasAttribute ("caption");
            const auto isSwitch = strip->hasTagName ("Switch") && strip->hasAttribute ("labels");

            if (! isButton && ! isSwitch)
                continue;

            const auto image = loaded.skin->getImage (strip->getStringAttribute ("resource"));
            const auto frames = strip->getIntAttribute ("frames");
            const auto w = strip->getIntAttribute ("w"), h = strip->getIntAttribute ("h");
            const auto labels = juce::StringArray::fromTokens (strip->getStringAttribute ("labels", strip->getStringAttribute ("caption")), ";", {});

            for (int frame = 0; frame < frames; ++frame)
            {
                const juce::Rectangle<int> area (0, frame * h, w, h);

                // Each label is read in its own cell, inside the lever's or the slot's edge.
                for (int cell = 0; cell < labels.size(); ++cell)
                    expectReadable (image, isButton ? area.reduced (2) : area.withWidth (w / labels.size()).withX (cell * w / labels.size()).reduced (3),
                                    labels[cell] + " in frame " + juce::String (frame), false);
            }
        }
    }
}

TEST (ShippedSkins, TheMeterMarksSitWhereTheLawPutsTheirLevels)
{
    // The meter law: 0 dBFS at 0.8 of the bar's height, each 6 dB below it one fifth lower.
    const std::pair<double, double> law[] = { { 0.0, 0.8 }, { -6.0, 0.6 }, { -12.0, 0.4 }, { -18.0, 0.2 }, { -24.0, 0.0 } };

    // The levels the DSP publishes keep to it (entry i of the curve is the sample value (i - 200) / 100).
    EXPECT_NEAR (QuillstoneEffectCore::getMeterCurve()[300], 0.8, 1.0e-9);
    EXPECT_NEAR (QuillstoneEffectCore::getMeterCurve()[250], 0.6, 0.002);
    EXPECT_EQ (QuillstoneEffectCore::getMeterCurve()[206], 0.0);

    for (const auto& file : shippedSkins())
    {
        SCOPED_TRACE (file.getFileName());
        LoadedSkin loaded (file);
        ASSERT_NE (loaded.root, nullptr);
        const auto scale = (double) loaded.root->getWidth() / baseWidth;
        auto* meter = loaded.find<ImgAnim> ("RightVUMeter");
        ASSERT_NE (meter, nullptr);

        // The bar's extent, read from the meter full and empty.
        meter->setFrameFromProportion (0.0f);
        const auto empty = gui_test::render (*meter);
        meter->setFrameFromProportion (1.0f);
        const auto full = gui_test::render (*meter);
        int barTop = -1, barBottom = -1;

        for (int y = 0; y < full.getHeight(); ++y)
            if (! gui_test::near (full.getPixelAt (meter->getWidth() / 2, y), empty.getPixelAt (meter->getWidth() / 2, y), 24))
            {
                barTop = barTop < 0 ? y : barTop;
                barBottom = y + 1;
            }

        ASSERT_GE (barTop, 0);
        EXPECT_GT (barBottom - barTop, (int) (300 * scale));

        // The ticks just right of the meter, each a run of rows standing out from the panel.
        meter->setFrameFromProportion (0.0f);
        const auto image = gui_test::render (*loaded.root);
        const auto panel = image.getPixelAt (meter->getRight() + 2, meter->getY() - 2);
        std::vector<double> ticks;
        int runStart = -1;

        for (int y = meter->getY() - 4; y <= meter->getBottom() + 4; ++y)
        {
            bool marked = false;

            for (int x = meter->getRight() + 1; x <= meter->getRight() + (int) (4 * scale); ++x)
                marked = marked || contrast (image.getPixelAt (x, y), panel) >= 3.0;

            if (marked && runStart < 0)
                runStart = y;

            if (! marked && runStart >= 0)
            {
                ticks.push_back (0.5 * (runStart + y));
                runStart = -1;
            }
        }

        ASSERT_EQ (ticks.size(), std::size (law));

        for (size_t i = 0; i < ticks.size(); ++i)
        {
            const auto level = meter->getY() + barTop + (barBottom - barTop) * (1.0 - law[i].second);
            EXPECT_NEAR (ticks[i], level, 1.0) << law[i].first << " dB";
        }
    }
}
