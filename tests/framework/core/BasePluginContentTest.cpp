/*
 * Checks the content sources that PresetProductFixture's product exposes. The first test covers
 * the user preset source and name lookups. The second covers a factory source set up from files in
 * the application data folder. The third checks that the current item's information is read whole
 * while another thread keeps restoring presets. Each test builds its own fixture, so no state
 * carries from one test to the next.
 */
#include "tests/framework/content/PresetProductFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using content_test::PresetProductFixture;

TEST (BasePluginContent, UserPresetSourceAndLookups)
{
    PresetProductFixture f;
    // Content type 0 is the only one with a user source here; index 1 gives null two lines down.
    auto* user = f.product->getUserContent (0);

    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->name, "User");
    EXPECT_EQ (f.source().getFolder(), f.product->getFolder ("UserPresets"));
    EXPECT_EQ (f.source().getExtension(), ".vxprs");
    EXPECT_EQ (f.product->getUserContent (1), nullptr);
    // The default fixture makes no factory source; the next test's setup callback is what adds
    // one.
    EXPECT_EQ (f.product->getFactoryContent (0), nullptr);
    EXPECT_EQ (user->favourites.getFile(),
               f.product->getContentSettingsFolder (0).getChildFile ("User.favorites"));

    ASSERT_TRUE (user->saveCurrentAs ("Lead"));
    // Lookups ignore letter case: "lead" and "LEAD" both reach the item saved as "Lead".
    EXPECT_EQ (f.product->findContentSource ("lead", 0), user);
    EXPECT_EQ (f.product->findContentItem ("LEAD", 0), user->findItem ("Lead"));
    // Not held by the user source: the factory source, which this product has none of.
    EXPECT_EQ (f.product->findContentSource ("Other", 0), nullptr);
    EXPECT_EQ (f.product->findContentItem ("Other", 0), nullptr);

    // The list is cleared so only this load's notifications count. deliverAllPending flushes
    // deferred updates, so an empty list means loading an unknown name sent no change.
    f.changedTypes.clear();
    f.product->loadContentItemByName ("Other", 0);
    DeferredUpdater::deliverAllPending();
    EXPECT_TRUE (f.changedTypes.empty());
}

TEST (BasePluginContent, FactoryPresetSourceComesFromAPackageInTheApplicationDataFolder)
{
    // The callback gets the application data folder before the product is built, so the product
    // sees these files when it is constructed.
    PresetProductFixture f ([] (const juce::File& appData)
    {
        const auto presets = appData.getChildFile ("Presets");
        // This lays out a folder with the package extension, a file of another extension, and a
        // text file with the package extension. The product is expected to end up with one
        // read-only source named "Factory".
        presets.getChildFile ("Factory.orvpkg").createDirectory();
        presets.getChildFile ("Readme.txt").create();
        presets.getChildFile ("Vintage Factory Set.orvpkg").replaceWithText ("not a package");
    });

    auto* factory = f.product->getFactoryContent (0);
    ASSERT_NE (factory, nullptr);
    EXPECT_EQ (factory->name, "Factory");
    EXPECT_TRUE (factory->readOnly);
    // An unusable package gives a source that lists nothing.
    EXPECT_EQ (factory->items.size(), 0);
    // "Anything" is no user item, so the lookup falls through to the factory source even though
    // that source lists nothing.
    EXPECT_EQ (f.product->findContentSource ("Anything", 0), factory);
}

TEST (BasePluginContent, CurrentItemInformationIsReadWholeWhileAnotherThreadRestores)
{
    PresetProductFixture f;
    // The two infos differ in every field, so a snapshot that mixed fields from both loads would
    // match neither.
    ContentItemInfo first { { "A", "B" }, "Author A", "Desc A", "dir/x/A" };
    ContentItemInfo second { { "C" }, "Author B", "Desc B", "dir/x/B" };
    std::atomic<bool> done { false };

    std::thread host ([&]
    {
        Preset preset;
        preset.setName ("Restored");

        for (int i = 0; i < 2000; ++i)
        {
            preset.setInfo (i % 2 == 0 ? first : second);
            // The 2000 loads alternate between first and second, giving the reader many chances to
            // land in the middle of a write.
            f.product->loadContentItem (&preset, 0);
        }

        done = true;
    });

    // Each snapshot must equal first, second, or the empty default seen before the first load
    // finishes. The origin is printed when one fails.
    while (! done)
    {
        const auto info = f.product->getCurrentItemInfo (0);
        const auto consistent = info == first || info == second || info == ContentItemInfo();
        ASSERT_TRUE (consistent) << info.origin;
    }

    host.join();
}
