// The typed-value parser: a text typed into a host's field read back into a parameter, for the
// parameter the first byte picks, and the number readers under it. A value that is not finite
// or leaves the normalised range after a read is a fault.
#include "fuzz/FuzzSupport.h"
#include "effect/Vornaxel.h"
#include "framework/core/SafeXml.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/ValueParsing.h"
#include "framework/parameters/ValueTextParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& manager = fuzz::product().getParameterManager();
    const auto numParameters = manager.getNumParameters();

    if (numParameters <= 0)
        __builtin_trap();

    const auto index = fuzz::takeByte (data, size) % numParameters;
    // Hosts and the editor hand over valid text: the bytes are decoded as outside text is.
    const auto text = SafeXml::decodeText (data, juce::jmin (size, (size_t) 4096));

    (void) leadingRealNumber (text);
    (void) leadingInteger (text);

    for (int start = 0; start < juce::jmin (text.length(), 64); ++start)
        if (const auto number = scanRealNumber (text, start); number.has_value() && number->end <= start)
            __builtin_trap();   // a number found must end past where the scan began

    auto* parameter = manager.getParameter (index);

    if (parameter == nullptr)
        return 0;

    const auto before = parameter->getText();

    for (const auto fromDisplay : { true, false })
    {
        if (fromDisplay)
            setParameterFromDisplayText (*parameter, text, false);
        else
            parameter->setFromText (text, false);

        const auto normalised = parameter->getNormalisedValue();

        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            __builtin_trap();

        (void) parameter->getText();
    }

    parameter->setFromText (before, false);
    return 0;
}
