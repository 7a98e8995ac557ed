// Preset and delay-model files: read as the browser lists them (the header only) and as they
// load, applied to the product as an item of either kind, and written back.
#include "fuzz/FuzzSupport.h"
#include "effect/Vornaxel.h"
#include "framework/parameters/Preset.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& product = fuzz::product();
    auto* manager = &product.getParameterManager();
    const auto contentType = (fuzz::takeByte (data, size) & 1) != 0 ? Vornaxel::delayModelContentType
                                                                     : Vornaxel::presetContentType;
    const auto file = fuzz::writeScratchFile ("item.vxprs", data, size);

    const Preset header (file, manager, true);
    Preset preset;

    if (preset.loadFromFile (file, manager, false))
    {
        product.selectContentItem (&preset, contentType, false);
        (void) preset.saveToFile (fuzz::scratchFolder().getChildFile ("written.vxprs"), manager);
    }

    fuzz::deliverPending();
    return 0;
}
