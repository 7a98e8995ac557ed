/*
 * Test scaffolding for content tests. One part is a product whose core checks, at each
 * content-change begin and end, whether the core lock is held. The other is a fixture that builds
 * that product in temporary folders, runs its set-up steps in a fixed order, records each content
 * type reported as changed, and refreshes and selects the first user content source. Tests read
 * unlockedCalls through lockCheckingCore to see whether any change notice arrived without the
 * lock.
 */
#pragma once

#include "framework/content/PresetsDirectoryContent.h"
#include "tests/framework/core/BasePluginTestProduct.h"

#include <atomic>
#include <thread>

namespace content_test
{
    /** Records whether the core lock was held while the core heard of a content change: another
        thread tries to take it. */
    class LockCheckingCore : public base_plugin_test::TestCore
    {
    public:
        LockCheckingCore (BasePlugin& pluginToUse, std::vector<std::string>& logToUse)
            : TestCore (pluginToUse, logToUse), plugin (pluginToUse) {}

        void beginContentChange (int type) override { check(); TestCore::beginContentChange (type); }
        void endContentChange (int type) override   { check(); TestCore::endContentChange (type); }

        std::atomic<int> unlockedCalls { 0 };

    private:
        BasePlugin& plugin;

        /* Trying from this thread would prove nothing if the lock lets its owner re-enter. From
           another thread tryEnter succeeds only when no one holds the lock, so each success counts
           one unlocked call. */
        void check()
        {
            auto& lock = plugin.getCoreLock();
            std::thread other ([this, &lock]
            {
                if (lock.tryEnter())
                {
                    ++unlockedCalls;
                    lock.exit();
                }
            });
            /* Joining before returning keeps the captured references valid and makes the count
               final before the notice is passed on. */
            other.join();
        }
    };

    class PresetProduct : public base_plugin_test::TestProduct
    {
    public:
        juce::String getPresetFileExtension (int) const override { return ".vxprs"; }

        void createProcessingObjects() override
        {
            /* lockCheckingCore's static_cast relies on the core being the one made here. */
            core = std::make_unique<LockCheckingCore> (*this, log);
        }

        LockCheckingCore& lockCheckingCore() { return static_cast<LockCheckingCore&> (*core); }
    };

    /** A product set up in scratch folders, with its user preset source. */
    struct PresetProductFixture
    {
        /** prepareAppData may lay files into the product's application-data folder before set-up. */
        explicit PresetProductFixture (const std::function<void (const juce::File&)>& prepareAppData = {})
        {
            /* The callback runs before setFolderRoots and initialise, so what it writes is present
               when the product first reads its data. */
            if (prepareAppData)
                prepareAppData (folders.root.getChildFile ("share").getChildFile (PluginFolders::makerName)
                                       .getChildFile (product->getName()));

            product->setFolderRoots (folders.roots());
            product->initialise();
            product->createProcessingObjects();
            product->completeSetup();
            product->setupCompleted();
            /* Installed after set-up, so changes reported during initialisation are not recorded. */
            product->setContentChangedCallback ([this] (int type) { changedTypes.push_back (type); });
            source().refresh (true);
            source().selected = true;
        }

        ~PresetProductFixture()
        {
            product->deleteEditor();
            /* The product is reset explicitly, after its editor. Members are destroyed in reverse
               order, so folders, declared first, would outlive it anyway. */
            product.reset();
        }

        PresetsDirectoryContent& source() const
        {
            return dynamic_cast<PresetsDirectoryContent&> (*product->getUserContent (0));
        }

        juce::File folder() const                        { return product->getUserContentFolder (0); }
        juce::File presetFile (const juce::String& name) const { return folder().getChildFile (name + ".vxprs"); }
        Parameter& gain() const                          { return *product->getParameterManager().getParameter (0); }
        juce::String presetName() const                  { return product->getContentNameText (0); }

        /** The file names, sorted with letter case counting, joined with "|". */
        juce::String filesInFolder() const
        {
            juce::StringArray names;

            for (const auto& file : folder().findChildFiles (juce::File::findFiles, false))
                names.add (file.getFileName());

            /* sort(false) counts letter case, so the listing keeps "Bass.vxprs" and "bass.vxprs"
               apart in a fixed order. */
            names.sort (false);
            return names.joinIntoString ("|");
        }

        TestSupport::TemporaryFolder folders;
        std::unique_ptr<PresetProduct> product = std::make_unique<PresetProduct>();
        std::vector<int> changedTypes;
    };
}
