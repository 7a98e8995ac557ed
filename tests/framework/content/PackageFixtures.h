#pragma once

#include "framework/content/PackageKeys.h"
#include "framework/content/PackageWriter.h"
#include "tests/support/TemporaryFolder.h"

#include <cstring>
#include <optional>
#include <vector>

/** Packages built and signed at test time with throwaway keys. */
namespace package_fixtures
{
    inline juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    inline PackageWriter::Entry entry (const juce::String& name, const juce::String& text)
    {
        return { name, bytesOf (text) };
    }

    /** Small keys keep the tests fast; the check does not depend on the modulus size. */
    inline const PackageKeys::KeyPair& signingKeys()
    {
        static const auto pair = PackageKeys::createKeyPair (512);
        return pair;
    }

    inline const PackageKeys::KeyPair& otherKeys()
    {
        static const auto pair = PackageKeys::createKeyPair (512);
        return pair;
    }

    inline juce::String description()
    {
        return R"(<PackageDescription product="Vornaxel" module="Core" type="Presets" name="Test" revision="7"
                                     author="Orv Group" organization="Orv Group">
                    <ExtraData><First a="1"><Inner/></First><Second/></ExtraData>
                  </PackageDescription>)";
    }

    inline std::vector<PackageWriter::Entry> presetEntries()
    {
        return { entry ("__desc__", description()),
                 entry ("A.vxprs", R"(<Preset tags="Type:Slapback|Warm" author="Orv Group" desc="Short"><Parameters/></Preset>)"),
                 entry ("B.VXPRS", "<Preset/>"),
                 entry ("Pad.vxdmprs", "<Preset/>"),
                 entry ("Bass/Deep.vxprs", R"(<Preset tags="Warm|Dark"/>)") };
    }

    /** A package of the entries, signed with the key unless the hash text is given. */
    inline juce::MemoryBlock package (const std::vector<PackageWriter::Entry>& entries,
                                      const juce::RSAKey& privateKey = signingKeys().privateKey,
                                      int compressionLevel = 9)
    {
        const auto content = PackageWriter::createArchive (entries, compressionLevel);
        return PackageWriter::createPackage (content, PackageWriter::sign (content, privateKey));
    }

    /** A signed package whose entries named with the placeholder are stored under the raw bytes
        instead (of the same length), which need not be valid text. */
    inline juce::MemoryBlock packageWithRawName (const std::vector<PackageWriter::Entry>& entries,
                                                 const char* placeholder, const char* rawName)
    {
        auto content = PackageWriter::createArchive (entries, 9);
        const auto length = std::strlen (placeholder);
        jassert (std::strlen (rawName) == length);

        auto* bytes = static_cast<char*> (content.getData());

        for (size_t at = 0; at + length <= content.getSize(); ++at)
            if (std::memcmp (bytes + at, placeholder, length) == 0)
                std::memcpy (bytes + at, rawName, length);

        return PackageWriter::createPackage (content, PackageWriter::sign (content, signingKeys().privateKey));
    }

    inline juce::File write (const TestSupport::TemporaryFolder& folder, const juce::String& name,
                             const juce::MemoryBlock& bytes)
    {
        auto file = folder.file (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }
}
