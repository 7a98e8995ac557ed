// The host chunk as the product's setStateInformation takes it, editor state included, and the
// chunk it then writes, which must restore as well.
#include "fuzz/FuzzSupport.h"
#include "framework/core/PluginAudioProcessor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& processor = fuzz::processor();
    processor.setStateInformation (data, (int) size);
    fuzz::deliverPending();

    juce::MemoryBlock written;
    processor.getStateInformation (written);
    processor.setStateInformation (written.getData(), (int) written.getSize());
    fuzz::deliverPending();
    return 0;
}
