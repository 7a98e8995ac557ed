#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class PluginAudioProcessor;
class UserPathContent;
class Vornaxel;

/** The entry point every target defines, named as libFuzzer calls it. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

/** What the fuzz targets share: JUCE set up as in a host, a scratch folder, one product
    instance, and packages signed at run time. Everything is made once per process on first use;
    the calling thread is the message thread throughout. */
namespace fuzz
{
    /** JUCE's message manager and the rest of its GUI set-up, made once. */
    void initialiseJuce();

    /** Deletes the product, then JUCE, for a main of our own to call before it returns. Without
        it (under libFuzzer's main) both live until the process ends. */
    void shutdown();

    /** A folder of this process's own, removed at exit. */
    [[nodiscard]] const juce::File& scratchFolder();

    /** Writes the bytes to the file under the scratch folder, replacing what was there. */
    juce::File writeScratchFile (const juce::String& relativePath, const void* data, size_t size);

    /** Writes the bytes to the file (its folder made), replacing what was there. A file that
        cannot be named stops the run: the target's set-up is broken, not the input. */
    void writeFile (const juce::File& file, const void* data, size_t size);

    /** The product as a host runs it: the adapter over the delay, set up in scratch folders. */
    [[nodiscard]] PluginAudioProcessor& processor();
    [[nodiscard]] Vornaxel& product();

    /** Another instance of the product over the same folders, for readers that run once per
        instance; released before JUCE shuts down by its owner. */
    [[nodiscard]] std::unique_ptr<PluginAudioProcessor> makeProcessor();

    /** A user folder source of the product over a scratch folder of three items, added once. */
    [[nodiscard]] UserPathContent& userFolderSource();

    /** A throwaway key made once per process; packages are signed with its private half. */
    [[nodiscard]] const juce::RSAKey& packagePublicKey();

    /** A package file's bytes: the content archive signed with the throwaway key. */
    [[nodiscard]] juce::MemoryBlock signedPackage (const juce::MemoryBlock& content);

    /** Runs every pending deferred update and message now, as the message loop would. */
    void deliverPending();

    /** A byte from the front of the input, taken off it; 0 for an empty input. */
    [[nodiscard]] std::uint8_t takeByte (const std::uint8_t*& data, size_t& size);
}
