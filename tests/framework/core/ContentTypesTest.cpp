/*
 * Checks that a product's per-content-type switches come from its developer settings file. Each of
 * two passes builds a fresh product on a non-master branch over fresh temporary folders, one pass
 * with a settings file in the product's user data folder and one without. After initialise,
 * ContentTypes::getFlag is asked for switches of content types 0 and 1.
 */
#include "framework/core/ContentTypes.h"

#include "tests/framework/core/BasePluginTestProduct.h"

#include <gtest/gtest.h>

using namespace base_plugin_test;

namespace
{
    // The passcode and its SHA-256, as in the developer settings tests.
    constexpr const char* passcode = "9CC2AE8A1BA7A93DA39B46FC1019C481";
    constexpr const char* check = "bd8faae227ee77a070af9f5d7c731aa9aff9079aafc3e95b55086b312c013e85";

    // Returns the check paired with the passcode above, so a file holding that passcode is
    // accepted.
    class UnlockedProduct : public TestProduct
    {
    public:
        using TestProduct::TestProduct;
        juce::String getDeveloperPasscodeCheck() const override  { return check; }
    };
}

TEST (ContentTypes, SwitchesComeFromTheEntryNamedAfterTheContentType)
{
    for (const bool withSettings : { true, false })
    {
        TestSupport::TemporaryFolder folders;
        Options options;
        options.branch = "develop";
        UnlockedProduct product (options);

        if (withSettings)
        {
            const auto folder = folders.userDataFolder (product.getName());
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (folder.getChildFile ("superpowers.xml").replaceWithText (
                "<s passcode=\"" + juce::String (passcode) + "\"><ContentTypes>"
                "<Content name=\"" + product.getContentTypeName (0) + "\" canRewriteUserContent=\"1\"/>"
                "</ContentTypes></s>"));
        }

        // The settings file and the folder roots are both in place before initialise is called,
        // and the flags are only read after it.
        product.setFolderRoots (folders.roots());
        product.initialise();

        // Only the switch that the entry sets on type 0 follows the file; a switch it leaves unset
        // and another content type both stay off.
        EXPECT_EQ (ContentTypes::getFlag (product, 0, ContentTypes::canRewriteUserContent), withSettings);
        EXPECT_FALSE (ContentTypes::getFlag (product, 0, ContentTypes::ignoreFactoryFilter));
        EXPECT_FALSE (ContentTypes::getFlag (product, 1, ContentTypes::canRewriteUserContent));
    }
}
