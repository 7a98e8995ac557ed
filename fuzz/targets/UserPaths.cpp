// The user folder records and the texts kept for their items. The first byte chooses the file
// the rest is: a content type's ".userpaths", read by a new instance of the product as it starts
// (which adds the sources it names), or a user folder source's ".desc" or ".author", read when the
// source refreshes and merged into when an item's text is changed and saved.
#include "fuzz/FuzzSupport.h"
#include "effect/Vornaxel.h"
#include "framework/content/UserPathContent.h"
#include "framework/core/PluginAudioProcessor.h"

#include <cstddef>
#include <cstdint>

namespace
{
    void readUserPaths (int contentType, const std::uint8_t* data, size_t size)
    {
        fuzz::writeFile (fuzz::product().getUserPathsFile (contentType), data, size);

        // A fresh instance each time: the sources added stay with it and go with it.
        auto adapter = fuzz::makeProcessor();
        auto& plugin = adapter->getPlugin();
        plugin.loadUserContentPaths();

        for (auto* source : plugin.getContentSourcesOfKind (contentType))
            (void) source->getDescriptions().getNames();

        adapter->releaseResources();
        adapter.reset();
        fuzz::deliverPending();
        fuzz::product().getUserPathsFile (contentType).deleteFile();
    }

    void readItemTexts (bool authors, const std::uint8_t* data, size_t size)
    {
        auto& source = fuzz::userFolderSource();
        const auto& file = authors ? source.getAuthors().getFile() : source.getDescriptions().getFile();
        fuzz::writeFile (file, data, size);

        source.refresh (true);
        (void) (authors ? source.writeItemAuthor ("a.wav", "Someone") : source.writeItemDesc ("a.wav", "Some text"));
        fuzz::deliverPending();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Made at the first input whichever file it is, so that none pays for it alone.
    (void) fuzz::userFolderSource();

    switch (fuzz::takeByte (data, size) % 4)
    {
        case 0:  readUserPaths (Vornaxel::presetContentType, data, size); break;
        case 1:  readUserPaths (Vornaxel::delayModelContentType, data, size); break;
        case 2:  readItemTexts (false, data, size); break;
        default: readItemTexts (true, data, size); break;
    }

    return 0;
}
