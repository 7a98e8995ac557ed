// vornaxel_package: makes signing keys, packs folders into signed packages and checks packages.
// The private key is only ever read from or written to the file named on the command line;
// nothing here prints it.

#include "framework/content/FileNames.h"
#include "framework/content/PackageArchive.h"
#include "framework/content/PackageKeys.h"
#include "framework/content/PackageWriter.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <optional>

namespace
{
    // Printed by main for an unknown or missing command, and passed to fail by each handler that
    // gets too few arguments.
    constexpr const char* usage =
        "usage:\n"
        "  vornaxel_package genkey <private key file> [bits]\n"
        "      makes a key pair (exponent 65537, 2048 bits by default) and writes the private key;\n"
        "      an existing file is kept\n"
        "  vornaxel_package pubkey <private key file>\n"
        "      prints the public key text\n"
        "  vornaxel_package keysource <private key file> <output .cpp>\n"
        "      writes the source defining getFactoryPackageKeyText() with the public key\n"
        "  vornaxel_package pack <folder> <private key file> <output package> [options]\n"
        "      --desc <file>           \"__desc__\" document (default: the folder's own \"__desc__\",\n"
        "                              else one made from the options below)\n"
        "      --product <text> --module <text> --type <text> --name <text> --revision <number>\n"
        "      --author <text> --organization <text>\n"
        "      --store                 store the inner entries instead of deflating them\n"
        "  vornaxel_package verify <package> <public key file or text>\n";

    // Returns the exit status 1, so handlers can end with "return fail (...)"; main uses 2 for an
    // unknown command instead.
    int fail (const juce::String& message)
    {
        std::cerr << "vornaxel_package: " << message << std::endl;
        return 1;
    }

    std::optional<juce::RSAKey> readPrivateKey (const juce::String& path)
    {
        // Relative paths resolve against the working directory, and absolute ones pass through
        // unchanged; an empty optional means PackageKeys did not accept the file.
        return PackageKeys::readKeyFile (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    }

    // Same text: only the time stamp moves, so the build sees the file up to date without
    // compiling it again.
    bool writeIfChanged (const juce::File& file, const juce::String& text)
    {
        // A failed touch counts as a failed write, so the caller reports it.
        if (file.existsAsFile() && file.loadFileAsString() == text)
            return file.setLastModificationTime (juce::Time::getCurrentTime());

        // Short-circuits: nothing is replaced when the folder cannot be made.
        return FileNames::ensureFolder (file.getParentDirectory()) && RegularFile::replace (file, text);
    }

    // The file is created readable by its owner only, before anything is written into it.
    // The whole file appears at once, readable by its owner only, and never replaces another:
    // parallel builds may run two of these for the same key, and the first one wins.
    enum class WriteResult { written, alreadyThere, failed };

    // Writes under a sibling name made unique with a Uuid and opened with O_EXCL and mode 0600, so
    // the key bytes never sit in a file that others can read. The finished file is then published
    // with link(), which, unlike rename(), fails with EEXIST instead of replacing a file already
    // at the final name. Whatever happens, the temporary name is unlinked before returning; on
    // success the content lives on under the final name only.
    WriteResult writePrivateFile (const juce::File& file, const juce::String& text)
    {
        const auto temporary = file.getSiblingFile (file.getFileName() + "." + juce::Uuid().toString() + ".tmp");
        const auto fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

        if (fd < 0)
            return WriteResult::failed;

        // A short write counts as failure; there is no retry loop, and the partial temporary file
        // is removed below.
        const auto size = (ssize_t) text.getNumBytesAsUTF8();
        const auto written = ::write (fd, text.toRawUTF8(), (size_t) size) == size;
        const auto closed = ::close (fd) == 0;
        auto result = WriteResult::failed;

        if (written && closed)
        {
            // Only EEXIST means another writer got there first; any other link error leaves the
            // result as failed.
            if (::link (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
                result = WriteResult::written;
            else if (errno == EEXIST)
                result = WriteResult::alreadyThere;
        }

        ::unlink (temporary.getFullPathName().toRawUTF8());
        return result;
    }

    // Running it again on the same path is harmless: an existing file ends the command with 0 when
    // it reads as a key, and fails otherwise, without being overwritten.
    int generateKey (const juce::StringArray& args)
    {
        if (args.size() < 2)
            return fail (usage);

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);

        if (file.exists())
            return PackageKeys::readKeyFile (file).has_value() ? 0 : fail ("not a key file: " + file.getFullPathName());

        // A non-numeric bits argument gives getIntValue's 0, which the check below rejects, as it
        // rejects "1023" for being odd.
        const auto bits = args.size() > 2 ? args[2].getIntValue() : PackageKeys::defaultModulusBits;

        if (bits < 512 || bits % 2 != 0)
            return fail ("the modulus needs an even number of bits, at least 512");

        const auto pair = PackageKeys::createKeyPair (bits);

        if (! FileNames::ensureFolder (file.getParentDirectory()))
            return fail ("cannot write " + file.getFullPathName());

        switch (writePrivateFile (file, pair.privateKey.toString() + "\n"))
        {
            case WriteResult::written:       break;
            // A parallel run wrote the file between the exists() check and the link, so its key is
            // accepted if it reads as one.
            case WriteResult::alreadyThere:  return PackageKeys::readKeyFile (file).has_value() ? 0 : fail ("not a key file: " + file.getFullPathName());
            case WriteResult::failed:        return fail ("cannot write " + file.getFullPathName());
        }

        std::cout << "wrote a " << bits << "-bit private key to " << file.getFullPathName() << std::endl;
        return 0;
    }

    // Empty when the file is no key, or when publicKeyFor refuses the key; the callers report the
    // second case as a key whose exponent is not 65537.
    std::optional<juce::RSAKey> publicKeyFromPrivateFile (const juce::String& path)
    {
        const auto privateKey = readPrivateKey (path);
        return privateKey.has_value() ? PackageKeys::publicKeyFor (*privateKey) : std::nullopt;
    }

    int printPublicKey (const juce::StringArray& args)
    {
        if (args.size() < 2)
            return fail (usage);

        const auto publicKey = publicKeyFromPrivateFile (args[1]);

        if (! publicKey.has_value())
            return fail ("not a private key of exponent 65537: " + args[1]);

        std::cout << publicKey->toString() << std::endl;
        return 0;
    }

    // args[1] is the private key file and args[2] the .cpp to write; only the public key's text
    // goes into the output.
    int writeKeySource (const juce::StringArray& args)
    {
        if (args.size() < 3)
            return fail (usage);

        const auto publicKey = publicKeyFromPrivateFile (args[1]);

        if (! publicKey.has_value())
            return fail ("not a private key of exponent 65537: " + args[1]);

        // Plain C++ without includes: the library turns the text into its key.
        const auto text = juce::String()
            + "// Generated by vornaxel_package from the build's signing key. Holds the public half only.\n"
            + "const char* getFactoryPackageKeyText() noexcept;\n"
            + "\n"
            + "const char* getFactoryPackageKeyText() noexcept\n"
            + "{\n"
            + "    return \"" + publicKey->toString() + "\";\n"
            + "}\n";

        const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);
        // An unchanged key leaves the output as it was, apart from its time stamp, and still
        // returns 0.
        return writeIfChanged (output, text) ? 0 : fail ("cannot write " + output.getFullPathName());
    }

    // Takes the argument after the first occurrence of the option, whatever it is: "--name
    // --store" gives "--store". An option given last, or not at all, gives an empty string, which
    // callers treat as not given.
    juce::String optionValue (const juce::StringArray& args, const juce::String& option)
    {
        const auto index = args.indexOf (option);
        return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
    }

    // A --desc file must parse through SafeXml, but its own bytes are stored unchanged rather than
    // re-serialised. Without --desc, a PackageDescription element gets one attribute per non-empty
    // option. The name falls back to the folder's name, so packing "./Drums" with no options gives
    // an element whose only attribute is name="Drums".
    std::optional<juce::MemoryBlock> describe (const juce::StringArray& args, const juce::File& folder)
    {
        const auto descPath = optionValue (args, "--desc");

        if (descPath.isNotEmpty())
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (descPath);

            if (SafeXml::readFile (file) == nullptr)
                return std::nullopt;

            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            return bytes;
        }

        juce::XmlElement desc ("PackageDescription");

        for (auto attribute : { "product", "module", "type", "name", "revision", "author", "organization" })
        {
            auto value = optionValue (args, juce::String ("--") + attribute);

            if (value.isEmpty() && juce::String (attribute) == "name")
                value = folder.getFileName();

            if (value.isNotEmpty())
                desc.setAttribute (attribute, value);
        }

        const auto text = SafeXml::toText (desc);
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Checks the arguments, the folder and the key before doing any work. It then collects the
    // folder's files, settles the description entry, builds, signs and writes the package, and
    // finally re-opens it with the public key.
    int pack (const juce::StringArray& args)
    {
        if (args.size() < 4)
            return fail (usage);

        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);
        const auto privateKey = readPrivateKey (args[2]);
        const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (args[3]);

        if (! folder.isDirectory())
            return fail ("not a folder: " + folder.getFullPathName());

        if (! privateKey.has_value())
            return fail ("not a key file: " + args[2]);

        const auto publicKey = PackageKeys::publicKeyFor (*privateKey);

        if (! publicKey.has_value())
            return fail ("not a private key of exponent 65537: " + args[2]);

        auto collected = PackageWriter::collectFolder (folder);

        if (! collected.has_value())
            return fail ("cannot read every file in " + folder.getFullPathName());

        auto entries = std::move (*collected);
        const auto hasOwnDesc = std::any_of (entries.begin(), entries.end(), [] (const PackageWriter::Entry& e)
                                             { return e.name == PackageArchive::descriptionEntryName; });

        // The folder's own description is kept only when there is one and no --desc is given.
        // Otherwise every copy is removed and the new one is put first, so the package holds
        // exactly one description entry.
        if (! hasOwnDesc || optionValue (args, "--desc").isNotEmpty())
        {
            const auto desc = describe (args, folder);

            if (! desc.has_value())
                return fail ("the description is not an XML document");

            entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const PackageWriter::Entry& e)
                                           { return e.name == PackageArchive::descriptionEntryName; }),
                           entries.end());
            entries.insert (entries.begin(), { PackageArchive::descriptionEntryName, *desc });
        }

        // --store selects level 0 for the inner entries, and deflating uses 9.
        const auto content = PackageWriter::createArchive (entries, args.contains ("--store") ? 0 : 9);
        // The signature covers the archive bytes made just above, so any change to the entries
        // after this point would break it.
        const auto package = PackageWriter::createPackage (content, PackageWriter::sign (content, *privateKey));

        if (! FileNames::ensureFolder (output.getParentDirectory()) || ! RegularFile::replace (output, package))
            return fail ("cannot write " + output.getFullPathName());

        // A package that fails its own check is deleted, so a failed run leaves no package at the
        // output path.
        if (! PackageArchive (output, *publicKey).isUsable())
        {
            output.deleteFile();
            return fail ("the written package does not pass its own check: " + output.getFullPathName());
        }

        // The count includes the description entry.
        std::cout << "packed " << (int) entries.size() << " entries into " << output.getFullPathName() << std::endl;
        return 0;
    }

    int verify (const juce::StringArray& args)
    {
        if (args.size() < 3)
            return fail (usage);

        const auto keyFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);
        // An existing file is read as a key file; any other argument is taken as the key's text
        // itself.
        const auto key = keyFile.existsAsFile() ? PackageKeys::readKeyFile (keyFile) : std::optional<juce::RSAKey> (juce::RSAKey (args[2]));

        // A key that cannot be read, or whose split parts are unusable, is refused before any
        // package is opened.
        if (! key.has_value() || ! PackageKeys::split (*key).isUsable())
            return fail ("not a key: " + args[2]);

        PackageArchive archive (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]), *key);

        if (! archive.isUsable())
            return fail ("rejected: " + args[1]);

        const auto& desc = archive.getDescription();
        std::cout << "ok: " << desc.name << " (" << desc.product << " " << desc.type << ", revision "
                  << desc.revision << "), " << archive.getNumEntries() << " entries" << std::endl;

        // Lists each entry name after the summary line, one per line.
        for (int i = 0; i < archive.getNumEntries(); ++i)
            std::cout << "  " << archive.getEntryName (i) << std::endl;

        return 0;
    }
}

// The program's own name is left out of args, so args[0] is the command. With no arguments,
// StringArray's operator[] gives an empty string, which matches no command and leads to the usage
// text and exit status 2.
int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    const auto command = args[0];

    if (command == "genkey")     return generateKey (args);
    if (command == "pubkey")     return printPublicKey (args);
    if (command == "keysource")  return writeKeySource (args);
    if (command == "pack")       return pack (args);
    if (command == "verify")     return verify (args);

    std::cerr << usage;
    return 2;
}
