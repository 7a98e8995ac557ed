// The safe XML reader: bytes in every encoding it decodes, whole documents and outer elements,
// and the text written back from what it accepted, which must read again.
#include "fuzz/FuzzSupport.h"
#include "framework/core/SafeXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto text = SafeXml::decodeText (data, size);
    (void) SafeXml::checkShape (text, SafeXml::Scope::outerElementOnly);

    if (const auto outer = SafeXml::parseBytes (data, size, SafeXml::Scope::outerElementOnly))
        (void) SafeXml::toText (*outer);

    if (const auto document = SafeXml::parseBytes (data, size))
    {
        const auto written = SafeXml::toText (*document);

        if (SafeXml::parseText (written) == nullptr)
            __builtin_trap();   // a document the reader accepted was written as one it refuses
    }

    return 0;
}
