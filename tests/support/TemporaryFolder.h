#pragma once

#include "framework/core/PluginFolders.h"

#include <juce_core/juce_core.h>

namespace TestSupport
{
/** A fresh folder under the system's temporary folder, removed with everything in it. It can
    also stand in for every folder root, so tests never touch the real home folder. */
class TemporaryFolder
{
public:
    TemporaryFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("vornaxel-test-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }

    ~TemporaryFolder() { root.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    juce::File file (const juce::String& name) const { return root.getChildFile (name); }

    template <typename Bytes>
    juce::File write (const juce::String& name, const Bytes& bytes) const
    {
        auto written = file (name);
        written.replaceWithData (bytes.data(), bytes.size());
        return written;
    }

    /** Shared data, user data and temporary roots inside this folder. */
    FolderRoots roots() const
    {
        FolderRoots result;
        result.sharedData.add (root.getChildFile ("share"));
        result.userData = root.getChildFile ("config");
        result.temporary = root.getChildFile ("tmp");
        return result;
    }

    /** The shared-data (AppData) folder a product of the given name gets under roots(). */
    juce::File sharedDataFolder (const juce::String& productName) const
    {
        return root.getChildFile ("share").getChildFile (PluginFolders::makerName).getChildFile (productName);
    }

    /** The user-data folder a product of the given name gets under roots(). */
    juce::File userDataFolder (const juce::String& productName) const
    {
        return root.getChildFile ("config").getChildFile (PluginFolders::makerName).getChildFile (productName);
    }

    const juce::File root;
};
} // namespace TestSupport
