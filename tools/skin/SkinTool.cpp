// vornaxel_skin: draws a skin's film strips and backgrounds from a layout description, writes its
// GUI descriptions, and packs and signs the skin. Needs no display. The same layout always gives
// the same bytes.

#include "framework/content/FileNames.h"
#include "framework/content/PackageArchive.h"
#include "framework/content/PackageKeys.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"
#include "tools/skin/SkinMaker.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    // Printed through fail, so it goes to standard error with exit status 1 whenever the command
    // is unknown or has too few arguments.
    constexpr const char* usage =
        "usage:\n"
        "  vornaxel_skin build <layout.xml> <private key file> <output .orvskin> [--images <folder>] [--scale <factor>]\n"
        "      draws the images, writes the descriptions, packs and signs the skin;\n"
        "      --images also writes every drawn image as a PNG file into the folder;\n"
        "      --scale multiplies every length of the layout before anything is drawn\n"
        "  vornaxel_skin images <layout.xml> <folder> [--scale <factor>]\n"
        "      writes the drawn images only, to look at\n";

    // Prefixes the tool name and returns 1, so every command can hand its result straight back to
    // main as the exit status.
    int fail (const juce::String& message)
    {
        std::cerr << "vornaxel_skin: " << message << std::endl;
        return 1;
    }

    // Relative paths resolve against the current working directory, while getChildFile keeps an
    // absolute path as it is.
    juce::File argumentFile (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** The layout file, scaled by the "--scale" option; null with a message when either is bad. */
    std::unique_ptr<juce::XmlElement> readLayout (const juce::StringArray& args, juce::String& error)
    {
        const auto layoutFile = argumentFile (args[1]);
        const auto layout = SafeXml::readFile (layoutFile);

        if (layout == nullptr)
        {
            error = "not an XML document: " + layoutFile.getFullPathName();
            return nullptr;
        }

        auto scale = 1.0;

        // The index must be above 0 because args[0] is the command itself.
        if (const auto index = args.indexOf ("--scale"); index > 0)
        {
            const auto text = args[index + 1].trim();
            scale = text.getDoubleValue();

            // The character check rejects signs, exponents and trailing text that getDoubleValue
            // would quietly accept: "2x" parses as 2 but fails here, and "-1" fails even before
            // the range test.
            if (! text.containsOnly ("0123456789.") || scale < 0.25 || scale > 4.0)
            {
                error = "--scale wants a factor from 0.25 to 4: \"" + text + "\"";
                return nullptr;
            }
        }

        // Without --scale the factor stays 1.0, and the layout still goes through scaleLayout.
        return SkinMaker::scaleLayout (*layout, scale);
    }

    bool writeImages (const juce::XmlElement& layout, const juce::File& folder, juce::String& error)
    {
        const auto* images = layout.getChildByName ("Images");

        if (images == nullptr)
            return true;

        if (! FileNames::ensureFolder (folder))
        {
            error = "cannot make " + folder.getFullPathName();
            return false;
        }

        // Every child of Images is drawn and written in order. The loop stops at the first
        // failure, and files written before it stay in the folder.
        for (const auto* element : images->getChildIterator())
        {
            // Resource names may hold package folders; the file keeps only the last part.
            const auto name = element->getStringAttribute ("resource").fromLastOccurrenceOf ("/", false, false);
            // A default File from resolveChild means the name cannot be placed in the folder; that
            // case is checked together with the write below.
            const auto file = FileNames::resolveChild (folder, name);
            const auto image = SkinMaker::drawImage (*element);

            // An image that cannot be drawn is never handed to the PNG writer, which aborts on it.
            if (! image.isValid())
            {
                error = "cannot draw <" + element->getTagName() + "> \"" + name + "\": unknown element or bad size";
                return false;
            }

            const auto png = SkinMaker::encodePng (image);

            if (file == juce::File() || ! RegularFile::replace (file, png))
            {
                error = "cannot write the image \"" + name + "\" into " + folder.getFullPathName();
                return false;
            }
        }

        return true;
    }

    int build (const juce::StringArray& args)
    {
        if (args.size() < 4)
            return fail (usage);

        juce::String error;
        // Kept apart from the parsed layout because the files of Resource elements are looked up
        // relative to its folder.
        const auto layoutFile = argumentFile (args[1]);
        const auto layout = readLayout (args, error);

        if (layout == nullptr)
            return fail (error);

        const auto privateKey = PackageKeys::readKeyFile (argumentFile (args[2]));
        // Deriving the public key both checks that the private key is usable and gives the key
        // that verifies the written package afterwards.
        const auto publicKey = privateKey.has_value() ? PackageKeys::publicKeyFor (*privateKey) : std::nullopt;

        if (! publicKey.has_value())
            return fail ("not a private key of exponent 65537: " + args[2]);

        const auto package = SkinMaker::buildPackage (*layout, layoutFile.getParentDirectory(), *privateKey, error);

        if (! package.has_value())
            return fail (error);

        const auto output = argumentFile (args[3]);

        if (! FileNames::ensureFolder (output.getParentDirectory()) || ! RegularFile::replace (output, *package))
            return fail ("cannot write " + output.getFullPathName());

        // The package is reopened from disk with the matching public key. A file that fails this
        // check is deleted so that no unusable skin stays at the output path.
        if (! PackageArchive (output, *publicKey).isUsable())
        {
            output.deleteFile();
            return fail ("the written skin does not pass its own check: " + output.getFullPathName());
        }

        // Images are written only after the package has passed its check. A failure here still
        // returns 1, but the package stays written.
        if (const auto imagesIndex = args.indexOf ("--images"); imagesIndex > 0)
            if (! writeImages (*layout, argumentFile (args[imagesIndex + 1]), error))
                return fail (error);

        std::cout << "wrote " << output.getFullPathName() << std::endl;
        return 0;
    }

    int images (const juce::StringArray& args)
    {
        if (args.size() < 3)
            return fail (usage);

        juce::String error;
        const auto layout = readLayout (args, error);

        if (layout == nullptr)
            return fail (error);

        // The images command reads no key and writes no package; it shares the layout reading and
        // the scaling with build.
        return writeImages (*layout, argumentFile (args[2]), error) ? 0 : fail (error);
    }
}

int main (int argc, char* argv[])
{
    // Fonts and images need JUCE's GUI classes set up, though nothing is shown.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    // Arguments start at argv[1], so args[0] is the command, args[1] the layout, and the
    // positional arguments after it follow the order shown in the usage text.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Anything other than the two known commands, including no argument at all, ends with the
    // usage text.
    if (args[0] == "build")
        return build (args);

    if (args[0] == "images")
        return images (args);

    return fail (usage);
}
