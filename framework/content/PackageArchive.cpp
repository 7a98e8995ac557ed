/*
 * Opens a signed package: an outer zip holding a hash entry and a content entry that is itself a
 * zip. The constructor requires a regular file; checkAndOpen then reads both entries under size
 * caps, raises the hash number with the public key and compares the result with the content's
 * digest. Only on a match is the inner zip opened over the in-memory content and its names
 * indexed; otherwise every member is reset and no entry is offered. Entries are read whole into
 * memory, and the description entry fills description but cannot be opened.
 */
#include "framework/content/PackageArchive.h"

#include "framework/content/PackageKeys.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <cstring>
#include <map>
#include <mutex>

namespace
{
    // Lower-case hex, padded to at least 32 digits, with any sign in front: 255 gives 30 zeros
    // then "ff".
    juce::String toDigestText (const juce::BigInteger& value)
    {
        auto magnitude = value;
        magnitude.setNegative (false);
        const auto digits = magnitude.toString (16).toLowerCase().paddedLeft ('0', 32);
        return value.isNegative() ? "-" + digits : digits;
    }

    /** The entry names as valid text. JUCE keeps a name's bytes as the archive has them, and its
        string functions read on past the end of a name that stops inside a UTF-8 sequence. */
    juce::StringArray readEntryNames (const juce::ZipFile& zip)
    {
        juce::StringArray names;
        names.ensureStorageAllocated (zip.getNumEntries());

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            // Each name stays at its entry's index, so indexOf on this list gives the zip index.
            const auto* bytes = zip.getEntry (i)->filename.toRawUTF8();
            names.add (SafeXml::decodeUtf8 (bytes, std::strlen (bytes)));
        }

        return names;
    }

    bool readEntry (juce::ZipFile& zip, int index, juce::int64 maxBytes, juce::MemoryBlock& dest)
    {
        const auto* entry = zip.getEntry (index);

        // The declared size is checked before anything is decompressed, and the read gets the same
        // cap.
        if (entry == nullptr || entry->uncompressedSize > maxBytes)
            return false;

        const std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
        return stream != nullptr && SafeXml::readBytes (*stream, dest, maxBytes);
    }
}

juce::BigInteger PackageArchive::parseHashNumber (const juce::String& hashText)
{
    // Leading whitespace is skipped, and only a '-' right after it makes the value negative. Every
    // hex digit adds four bits and other characters are skipped, so " -1a x2" gives -0x1a2.
    auto p = hashText.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    juce::BigInteger value;

    for (; ! p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue (*p);

        if (digit >= 0)
        {
            value <<= 4;
            value += digit;
        }
    }

    value.setNegative (negative && ! value.isZero());
    return value;
}

juce::String PackageArchive::digestFromHashText (const juce::String& hashText, const juce::RSAKey& publicKey)
{
    // Raising the number is most of a package's check, and every instance in a process checks
    // the same few packages: each answer is kept for the process (a bounded number of them).
    static std::mutex answersLock;
    static std::map<juce::String, juce::String> answers;
    constexpr size_t maxAnswers = 64;

    // The key's text is part of the question, so answers stay apart per key.
    const auto question = publicKey.toString() + "\n" + hashText;

    {
        const std::lock_guard<std::mutex> guard (answersLock);

        if (const auto found = answers.find (question); found != answers.end())
            return found->second;
    }

    // Raised outside the lock; two threads may work out the same answer, and emplace keeps the
    // first.
    const auto answer = raiseHashNumber (hashText, publicKey);

    const std::lock_guard<std::mutex> guard (answersLock);

    // Cleared whole when full, which bounds the cache at 64 answers.
    if (answers.size() >= maxAnswers)
        answers.clear();

    answers.emplace (question, answer);
    return answer;
}

juce::String PackageArchive::raiseHashNumber (const juce::String& hashText, const juce::RSAKey& publicKey)
{
    const auto key = PackageKeys::split (publicKey);

    if (! key.isUsable())
        return {};

    auto value = parseHashNumber (hashText);

    // Zero and negative values print unraised. An unusable key gives empty text, which
    // checkAndOpen refuses.
    if (value > 0)
        value.exponentModulo (key.exponent, key.modulus);

    return toDigestText (value);
}

PackageArchive::PackageArchive (const juce::File& file, const juce::RSAKey& publicKey)
{
    // A FIFO or device at the path would block or never end when read.
    if (! RegularFile::isRegular (file))
        return;

    // checkAndOpen reads through outer, so it must exist first.
    outer = std::make_unique<juce::ZipFile> (file);

    if (! checkAndOpen (publicKey))
    {
        // Undoes whatever a partial check set, so a refused package shows no entries and no
        // digest. inner goes before the stream and bytes it reads.
        entryIndices.clear();
        entryNames.clear();
        inner.reset();
        contentStream.reset();
        contentBytes.reset();
        contentDigest = {};
        outer.reset();
    }
}

PackageArchive::~PackageArchive()
{
    // inner reads through contentStream, which reads contentBytes in place, so inner is released
    // first.
    inner.reset();
    contentStream.reset();
}

bool PackageArchive::checkAndOpen (const juce::RSAKey& publicKey)
{
    if (outer->getNumEntries() > maxEntries)
        return false;

    const auto outerNames = readEntryNames (*outer);
    const auto hashIndex = outerNames.indexOf (hashEntryName);
    const auto contentIndex = outerNames.indexOf (contentEntryName);
    juce::MemoryBlock hashBytes;

    if (hashIndex < 0 || contentIndex < 0
        || ! readEntry (*outer, hashIndex, maxHashBytes, hashBytes)
        || ! readEntry (*outer, contentIndex, maxContentBytes, contentBytes))
        return false;

    // A zero or negative number is never raised, so it could only match by the digest's own
    // accident; such a text is refused outright.
    const auto hashText = SafeXml::decodeText (hashBytes.getData(), hashBytes.getSize());

    if (parseHashNumber (hashText) <= 0)
        return false;

    const auto expected = digestFromHashText (hashText, publicKey);
    const auto digest = PackageKeys::digestOf (contentBytes);

    if (expected.isEmpty() || digest != expected)
        return false;

    // The stream reads contentBytes without copying, so that member must outlive inner.
    contentStream = std::make_unique<juce::MemoryInputStream> (contentBytes, false);
    inner = std::make_unique<juce::ZipFile> (*contentStream);

    if (inner->getNumEntries() == 0 || inner->getNumEntries() > maxEntries)
        return false;

    entryNames = readEntryNames (*inner);

    // A name found twice opens its first entry.
    for (int i = entryNames.size(); --i >= 0;)
        entryIndices[entryNames[i]] = i;

    contentDigest = digest;

    // A missing or unreadable description leaves description at its defaults without failing the
    // open.
    readDescription();
    return true;
}

int PackageArchive::indexOfEntry (const juce::String& name) const
{
    const auto found = entryIndices.find (name);
    return found != entryIndices.end() ? found->second : -1;
}

void PackageArchive::readDescription()
{
    const auto index = indexOfEntry (descriptionEntryName);
    juce::MemoryBlock bytes;

    if (index < 0 || ! readEntry (*inner, index, maxEntryBytes, bytes))
        return;

    const auto root = SafeXml::parseBytes (bytes.getData(), bytes.getSize());

    if (root == nullptr)
        return;

    description.product = root->getStringAttribute ("product");
    description.module = root->getStringAttribute ("module");
    description.type = root->getStringAttribute ("type");
    description.name = root->getStringAttribute ("name");
    description.revision = root->getStringAttribute ("revision").getIntValue();
    description.author = root->getStringAttribute ("author");
    description.organization = root->getStringAttribute ("organization");

    for (const auto* child : root->getChildIterator())
    {
        // Only the first ExtraData child, matched ignoring case, is read; its first element
        // becomes the tree.
        if (child->getTagName().equalsIgnoreCase ("ExtraData"))
        {
            if (const auto* first = child->getFirstChildElement())
                description.extraData = juce::ValueTree::fromXml (*first);

            break;
        }
    }
}

std::unique_ptr<juce::InputStream> PackageArchive::openEntry (const juce::String& name)
{
    if (inner == nullptr || name == descriptionEntryName)
        return {};

    return openEntry (indexOfEntry (name));
}

std::unique_ptr<juce::InputStream> PackageArchive::openEntry (int index)
{
    // The name at the index is checked too, so the description cannot be opened by index either.
    if (inner == nullptr || index < 0 || index >= inner->getNumEntries()
        || getEntryName (index) == descriptionEntryName)
        return {};

    juce::MemoryBlock bytes;

    if (! readEntry (*inner, index, maxEntryBytes, bytes))
        return {};

    // The stream owns the entry's bytes, read whole up to maxEntryBytes.
    return std::make_unique<juce::MemoryInputStream> (std::move (bytes));
}

int PackageArchive::getNumEntries() const noexcept
{
    return inner != nullptr ? inner->getNumEntries() : 0;
}

juce::String PackageArchive::getEntryName (int index) const
{
    return inner != nullptr ? entryNames[index] : juce::String();
}
