#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <optional>
#include <vector>

/** Writes packages in the form PackageArchive reads: the inner ZIP of resources and
    "__desc__", its signature, and the outer ZIP holding "hash" and "content".

    Entries get a fixed time stamp, so the same files always give the same bytes and the same
    signature. */
namespace PackageWriter
{
    struct Entry
    {
        juce::String name;      ///< stored path, "/"-separated
        juce::MemoryBlock data;
    };

    /** A ZIP of the entries in the given order; compression level 0 stores them. */
    [[nodiscard]] juce::MemoryBlock createArchive (const std::vector<Entry>& entries, int compressionLevel);

    /** The "hash" text for the content: its MD5 digest, as a number, raised to the private
        exponent modulo the modulus, in lower-case hexadecimal. Empty for an unusable key. */
    [[nodiscard]] juce::String sign (const juce::MemoryBlock& content, const juce::RSAKey& privateKey);

    /** The package file's bytes: "hash" (left out when there is none) and "content", stored. */
    [[nodiscard]] juce::MemoryBlock createPackage (const juce::MemoryBlock& content,
                                                   const std::optional<juce::String>& hashText);

    /** The entries of every file under the folder (hidden ones too, but for temporary files
        the checked writer left behind), named by their path relative to it, in a stable order;
        none when a file cannot be read. */
    [[nodiscard]] std::optional<std::vector<Entry>> collectFolder (const juce::File& folder);
}
