// Signed packages. The first byte chooses what the rest is: a whole package file, opened with
// the throwaway key (the outer archive, the hash and the signature check), or the content
// archive, signed here so that the inner archive, its description and the package source that
// lists, reads and exports its items are reached.
#include "fuzz/FuzzSupport.h"
#include "effect/Vornaxel.h"
#include "framework/content/PackageContent.h"
#include "framework/content/PresetsPackageContent.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& product = fuzz::product();
    const auto wholeFile = (fuzz::takeByte (data, size) & 1) != 0;
    juce::MemoryBlock bytes (data, size);

    if (! wholeFile)
        bytes = fuzz::signedPackage (bytes);

    const auto file = fuzz::writeScratchFile ("package.orvpkg", bytes.getData(), bytes.getSize());

    PresetsPackageContent<Preset> content (&product, "Fuzz", file, Vornaxel::presetContentType, ".vxprs", true,
                                   fuzz::packagePublicKey());
    content.refresh (true);
    (void) content.getFactoryFilter();
    (void) content.getBuiltInTags();

    auto& archive = content.getArchive();

    for (int i = 0; i < juce::jmin (archive.getNumEntries(), 64); ++i)
    {
        if (const auto stream = archive.openEntry (i))
            (void) stream->getTotalLength();

        (void) content.loadImage (archive.getEntryName (i));
    }

    const auto exportFolder = fuzz::scratchFolder().getChildFile ("export");

    for (int i = 0; i < juce::jmin (content.items.size(), 8); ++i)
    {
        const auto name = content.items[i]->name;
        (void) content.readItemText (name);
        (void) content.loadItem (content.items[i]);
        (void) content.exportItem (name, exportFolder);
    }

    exportFolder.deleteRecursively();
    fuzz::deliverPending();
    return 0;
}
