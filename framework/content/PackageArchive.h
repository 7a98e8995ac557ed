#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <unordered_map>

/** What a package's "__desc__" entry says about it. Missing attributes stay empty (0 for the
    revision); extraData is a copy of the first element inside "ExtraData", or invalid. */
struct PackageDescription
{
    juce::String product;
    juce::String module;
    juce::String type;
    juce::String name;
    int revision = 0;
    juce::String author;
    juce::String organization;
    juce::ValueTree extraData;
};

/** An opened, signature-checked package: an outer ZIP holding "hash" and "content", where
    "content" is the inner ZIP of resources with its "__desc__".

    The "content" bytes are read once into memory, checked against the signature, and the inner
    archive reads only those bytes: nothing read later can differ from what was checked. Sizes
    and counts are capped so that a forged file cannot exhaust memory before its check fails.

    One thread at a time. */
class PackageArchive
{
public:
    static constexpr const char* hashEntryName = "hash";
    static constexpr const char* contentEntryName = "content";
    static constexpr const char* descriptionEntryName = "__desc__";

    static constexpr juce::int64 maxContentBytes = 128 * 1024 * 1024;
    static constexpr juce::int64 maxEntryBytes = 32 * 1024 * 1024;
    static constexpr juce::int64 maxHashBytes = 4096;
    static constexpr int maxEntries = 16384;

    /** Opens the file and checks it against the public key; see isUsable. */
    PackageArchive (const juce::File& file, const juce::RSAKey& publicKey);

    ~PackageArchive();

    /** True when the signature matched and the inner archive could be read. */
    [[nodiscard]] bool isUsable() const noexcept          { return inner != nullptr; }

    /** The bytes of the inner entry of exactly this name (letter case counting), as a stream
        the caller owns. Null when unusable, for "__desc__", a missing entry or one above
        maxEntryBytes. */
    [[nodiscard]] std::unique_ptr<juce::InputStream> openEntry (const juce::String& name);

    /** Same as openEntry, by position in the inner archive. */
    [[nodiscard]] std::unique_ptr<juce::InputStream> openEntry (int index);

    /** Entries of the inner archive, "__desc__" included; 0 when unusable. */
    [[nodiscard]] int getNumEntries() const noexcept;

    /** Name of the inner entry at the position, as valid text; empty when out of range. */
    [[nodiscard]] juce::String getEntryName (int index) const;

    /** The inner archive, or null when unusable. Read entries through openEntry, which caps them,
        and their names through getEntryName: the archive's own may not be valid text. */
    [[nodiscard]] juce::ZipFile* getInner() const noexcept  { return inner.get(); }

    [[nodiscard]] const PackageDescription& getDescription() const noexcept  { return description; }

    /** The digest of the checked content, which names what the package holds; empty when unusable. */
    [[nodiscard]] const juce::String& getContentDigest() const noexcept      { return contentDigest; }

    /** The text a "hash" entry is compared with: the hexadecimal number it holds (white space
        first skipped, a leading "-" making it negative, any non-digit ignored) raised to the
        key's exponent modulo its modulus when positive, as lower-case hexadecimal of at least
        32 digits. Empty when the key is unusable. */
    [[nodiscard]] static juce::String digestFromHashText (const juce::String& hashText, const juce::RSAKey& publicKey);

    /** The number a "hash" text holds, read as digestFromHashText describes. */
    [[nodiscard]] static juce::BigInteger parseHashNumber (const juce::String& hashText);

private:
    [[nodiscard]] static juce::String raiseHashNumber (const juce::String& hashText, const juce::RSAKey& publicKey);
    bool checkAndOpen (const juce::RSAKey& publicKey);
    void readDescription();
    [[nodiscard]] int indexOfEntry (const juce::String& name) const;

    // Released in reverse: the inner archive first, the description last.
    PackageDescription description;
    std::unique_ptr<juce::ZipFile> outer;
    juce::MemoryBlock contentBytes;
    juce::String contentDigest;
    std::unique_ptr<juce::InputStream> contentStream;
    std::unique_ptr<juce::ZipFile> inner;
    juce::StringArray entryNames;
    std::unordered_map<juce::String, int> entryIndices;

    JUCE_DECLARE_NON_COPYABLE (PackageArchive)
};
