#include "fuzz/FuzzSupport.h"

#include "effect/Vornaxel.h"
#include "framework/content/PackageKeys.h"
#include "framework/content/PackageWriter.h"
#include "framework/content/UserPathContent.h"
#include "framework/core/DeferredUpdater.h"
#include "framework/core/HostEnvironment.h"
#include "framework/core/PluginAudioProcessor.h"
#include "framework/core/PluginFolders.h"

#include <juce_events/juce_events.h>

#include <filesystem>
#include <utility>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace fuzz
{
namespace
{
    struct Scratch
    {
        Scratch()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("vornaxel-fuzz-" + juce::Uuid().toString()))
        {
            root.createDirectory();
        }

        // Plain file system calls: JUCE may be gone by the time static objects are destroyed.
        ~Scratch()
        {
            std::error_code ignored;
            std::filesystem::remove_all (root.getFullPathName().toStdString(), ignored);
        }

        const juce::File root;
    };
}

std::unique_ptr<PluginAudioProcessor> makeProcessor()
{
    initialiseJuce();
    const auto& root = scratchFolder();

    FolderRoots roots;
    roots.sharedData.add (root.getChildFile ("share"));
    roots.userData = root.getChildFile ("config");
    roots.temporary = root.getChildFile ("tmp");

    return std::make_unique<PluginAudioProcessor> (
        std::make_unique<Vornaxel>(), Vornaxel::createBusesProperties(),
        [roots] (BasePlugin& plugin)
        {
            plugin.setHostEnvironment (std::make_unique<FixedHostEnvironment> (juce::AudioProcessor::wrapperType_VST3, "fuzz"));
            plugin.setFolderRoots (roots);
        });
}

namespace
{
    // Made on first use. A fuzzer ends the process from anywhere, and at exit the order of static
    // destruction is not one JUCE can rely on: they live until shutdown, or else for good, and
    // what they hold stays reachable, so the leak checker does not count it.
    juce::ScopedJuceInitialiser_GUI* juceInstance = nullptr;
    PluginAudioProcessor* productInstance = nullptr;
}

void initialiseJuce()
{
    if (juceInstance == nullptr)
        juceInstance = new juce::ScopedJuceInitialiser_GUI();
}

void shutdown()
{
    if (productInstance != nullptr)
    {
        productInstance->releaseResources();
        delete std::exchange (productInstance, nullptr);
    }

    if (juceInstance != nullptr)
    {
        deliverPending();
        delete std::exchange (juceInstance, nullptr);
    }
}

const juce::File& scratchFolder()
{
    static const Scratch scratch;
    return scratch.root;
}

juce::File writeScratchFile (const juce::String& relativePath, const void* data, size_t size)
{
    auto file = scratchFolder().getChildFile (relativePath);
    writeFile (file, data, size);
    return file;
}

void writeFile (const juce::File& file, const void* data, size_t size)
{
    if (file == juce::File())
        __builtin_trap();

    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
}

PluginAudioProcessor& processor()
{
    if (productInstance == nullptr)
        productInstance = makeProcessor().release();

    return *productInstance;
}

Vornaxel& product()
{
    return static_cast<Vornaxel&> (processor().getPlugin());
}

UserPathContent& userFolderSource()
{
    const auto folder = scratchFolder().getChildFile ("user-folder");

    for (const auto* name : { "a.wav", "b.wav", "sub/c.wav" })
        if (! folder.getChildFile (name).existsAsFile())
            writeScratchFile (juce::String ("user-folder/") + name, "x", 1);

    // Added once; the product finds it again by its folder.
    for (auto* source : product().getContentSourcesOfKind (Vornaxel::presetContentType))
        if (source->getRootFolder() == folder)
            return *source;

    auto* source = product().addUserContentPath (folder, { ".wav" }, Vornaxel::presetContentType);

    if (source == nullptr)
        __builtin_trap();   // the scratch folder could not be added

    return *source;
}

namespace
{
    const PackageKeys::KeyPair& signingKeys()
    {
        // Small: signing runs for every input, and the check does not depend on the size.
        static const auto pair = PackageKeys::createKeyPair (512);
        return pair;
    }
}

const juce::RSAKey& packagePublicKey()
{
    return signingKeys().publicKey;
}

juce::MemoryBlock signedPackage (const juce::MemoryBlock& content)
{
    return PackageWriter::createPackage (content, PackageWriter::sign (content, signingKeys().privateKey));
}

void deliverPending()
{
    // Without JUCE's run loop the dispatch below would wait for one for ever.
    initialiseJuce();
    DeferredUpdater::deliverAllPending();

    // Bounded: a message that posts another must not keep one input running for ever.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

std::uint8_t takeByte (const std::uint8_t*& data, size_t& size)
{
    if (size == 0)
        return 0;

    const auto byte = *data++;
    --size;
    return byte;
}
}
