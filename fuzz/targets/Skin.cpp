// Skins as the editor loads them: a signed package whose first GUI description is built into its
// widget tree through the skin's factory, then drawn off screen. The first byte chooses what the
// rest is: the content archive of a whole skin (descriptions, images, fonts), or one GUI
// description packed alone.
#include "fuzz/FuzzSupport.h"
#include "editor/SkinLoader.h"
#include "effect/Vornaxel.h"
#include "framework/content/PackageWriter.h"
#include "gui/skin/PackageSkin.h"
#include "gui/skin/Panel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& manager = fuzz::product().getParameterManager();
    const auto descriptionOnly = (fuzz::takeByte (data, size) & 1) != 0;
    juce::MemoryBlock content (data, size);

    if (descriptionOnly)
        content = PackageWriter::createArchive ({ { "Skin.orvgui", content } }, 0);

    const auto package = fuzz::signedPackage (content);
    const auto file = fuzz::writeScratchFile ("Fuzz.orvskin", package.getData(), package.getSize());

    {
        auto built = SkinLoader::build (manager, fuzz::packagePublicKey(), SkinKey::make ("Fuzz", "Fuzz"), file);

        // Drawn only at sizes a screen shows, where every widget paints from its images.
        if (built.panel != nullptr && built.panel->getWidth() <= 4096 && built.panel->getHeight() <= 4096
            && ! built.panel->getLocalBounds().isEmpty())
            (void) built.panel->createComponentSnapshot (built.panel->getLocalBounds(), true, 1.0f);

        built.panel.reset();
        built.skin.reset();
    }

    fuzz::deliverPending();
    return 0;
}
