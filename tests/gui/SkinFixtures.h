#pragma once

#include "gui/skin/PackageSkin.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/framework/content/PackageFixtures.h"
#include "tests/framework/parameters/ParameterManagerFixtures.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/skin/SkinMaker.h"

#include <gtest/gtest.h>

#include <memory>

/** Skins made by the skin tool's code in memory, signed with the tests' throwaway key. */
namespace skin_fixtures
{
    inline juce::File sourceFile (const juce::String& relativePath)
    {
        return juce::File (VORNAXEL_TEST_SOURCE_DIR).getChildFile (relativePath);
    }

    inline std::unique_ptr<juce::XmlElement> parseLayout (const juce::String& text)
    {
        auto layout = juce::parseXML (text);
        EXPECT_NE (layout, nullptr);
        return layout;
    }

    /** A layout of the given images and one description "gui.orvgui" holding the document. */
    inline juce::String layoutText (const juce::String& images, const juce::String& document,
                                    const juce::String& extraDescriptions = {})
    {
        return "<SkinLayout name=\"T\" product=\"Vornaxel\"><Images>" + images + "</Images>"
             + "<Description entry=\"gui.orvgui\">" + document + "</Description>" + extraDescriptions + "</SkinLayout>";
    }

    inline std::vector<PackageWriter::Entry> entriesOf (const juce::XmlElement& layout)
    {
        juce::String error;
        auto entries = SkinMaker::buildEntries (layout, sourceFile ("tests/gui/skins"), error);
        EXPECT_TRUE (entries.has_value()) << error;
        return entries.value_or (std::vector<PackageWriter::Entry>());
    }

    /** A skin package on disk with its parameter manager. */
    struct TestSkin
    {
        explicit TestSkin (const std::vector<PackageWriter::Entry>& entries,
                           const juce::RSAKey& privateKey = package_fixtures::signingKeys().privateKey)
            : TestSkin (testing_support::makeProductManager(), entries, privateKey)
        {
        }

        /** The skin over a parameter manager of the test's own. */
        TestSkin (std::unique_ptr<testing_support::LockingParameterManager> managerToUse,
                  const std::vector<PackageWriter::Entry>& entries,
                  const juce::RSAKey& privateKey = package_fixtures::signingKeys().privateKey)
            : file (package_fixtures::write (folder, "Test.orvskin", package_fixtures::package (entries, privateKey))),
              manager (std::move (managerToUse)),
              skin (std::make_unique<PackageSkin> (*manager, file, package_fixtures::signingKeys().publicKey))
        {
        }

        explicit TestSkin (const juce::String& layout)
            : TestSkin (entriesOf (*parseLayout (layout)))
        {
        }

        /** The root panel of the first description, as the editor's skin loader builds it. */
        std::unique_ptr<juce::Component> buildRoot()
        {
            const auto description = skin->loadDescription ({});
            return skin->createComponent (findPanelDescription (description));
        }

        Parameter& parameter (const juce::String& name) const
        {
            auto* p = manager->getParameterByName (name);
            EXPECT_NE (p, nullptr) << name;
            return *p;
        }

        TestSupport::TemporaryFolder folder;
        juce::File file;
        std::unique_ptr<testing_support::LockingParameterManager> manager;
        std::unique_ptr<PackageSkin> skin;
    };

    using gui_test::render;

    /** The frame a code strip shows at the point, -1 when the pixel is no frame code. */
    inline int frameAt (const juce::Image& image, int x, int y)
    {
        return SkinMaker::frameFromCodeColour (image.getPixelAt (x, y));
    }
}
